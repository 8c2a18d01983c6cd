#pragma once

#include "chem/calc_options.h"
#include "chem/constants.h"
#include "core/document.h"
#include "core/ions.h"

namespace ostreva {

/// What the main window owns and every window works on: the open document with the ion
/// property table, the constants table and the calculation options of the run.
struct Workspace {
    Document document = new_document();
    IonTable ions = table_ions_defaut();
    ConstantsTable constants = builtin_constants(true);
    CalcOptions options;
};

} // namespace ostreva
