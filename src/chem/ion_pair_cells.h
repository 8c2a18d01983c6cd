#pragma once

#include "chem/carbonate.h"
#include "chem/indices.h"
#include "chem/ion_pair_model.h"
#include "core/ions.h"
#include "core/text_grid.h"

#include <vector>

namespace ostreva {

struct RowContext;

/// The cells the ion-pair model writes, with the species of the model each one shows; found
/// once per run.
struct IonPairCells {
    struct ActivityCell {
        int column = -1;
        int species = -1; // in the model
    };
    std::vector<ActivityCell> activity; // columns of the activity range the model has a species of
    int co2 = -1, hco3 = -1, co3 = -1;  // species of the carbonate system, -1 when absent
    int fi = -1;                        // "FI"
};
/// The columns of the activity range whose species the model carries ("Ca" shows Ca+2, "H3O+"
/// shows H+), and "FI".
IonPairCells find_ion_pair_cells(const TextGrid& table, const IonTable& ions,
                                 const SpeciationModel& model);

/// Rewrites what the row's activities give with the values of its speciation: γ and activity
/// (mmol/kgw) of the free ions, "FI", the saturation indices and pHs, Ryznar and Langelier and
/// the carbonate system. A row without a speciation gets those cells emptied; a row whose
/// alkalinity is below its non-carbonate part keeps its activities and gypsum, anhydrite.
void write_ion_pair_cells(RowContext& row, const CarbonateColumns& columns,
                          const IndexColumns& index_columns, const IonPairCells& cells,
                          const SpeciationResult& result);

} // namespace ostreva
