#include "core/table_edit.h"
