#include "chem/corrections.h"
