#include "chem/indices.h"
