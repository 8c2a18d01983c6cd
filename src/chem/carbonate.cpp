#include "chem/carbonate.h"
