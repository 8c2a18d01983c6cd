#include "io/qzd.h"
