#include "core/table_flags.h"

#include "core/analysis_table.h"
#include "core/document.h"

namespace ostreva {

} // namespace ostreva
