#include "chem/constants.h"
