#include "core/analysis_table.h"
