#include "io/data_file.h"
