#include "app/analysis_table_model.h"
