#include "core/ions.h"
