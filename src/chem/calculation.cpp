#include "chem/calculation.h"
