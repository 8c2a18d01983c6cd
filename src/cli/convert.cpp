#include "cli/convert.h"
