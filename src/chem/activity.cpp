#include "chem/activity.h"
