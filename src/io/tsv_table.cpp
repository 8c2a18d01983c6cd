#include "io/tsv_table.h"
