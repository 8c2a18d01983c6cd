#pragma once

#include "chem/calc_options.h"
#include "chem/constants.h"
#include "chem/ion_pair_model.h"
#include "core/document.h"
#include "core/ions.h"

#include <optional>

namespace ostreva {

/// What the main window owns and every window works on: the open document with the ion
/// property table, the constants table, the ion-pair speciation model of the database and the
/// calculation options of the run.
struct Workspace {
    Document document = new_document();
    IonTable ions = table_ions_defaut();
    ConstantsTable constants = builtin_constants(true);
    std::optional<SpeciationModel> speciation; // none when the database gives none
    CalcOptions options;

    /// The speciation model, or null when there is none.
    const SpeciationModel* speciation_model() const { return speciation ? &*speciation : nullptr; }
};

} // namespace ostreva
