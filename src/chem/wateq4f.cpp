#include "chem/wateq4f.h"
