/*
 * Turns species names into positions in the ion table, then clears the shared record in two
 * stages: one for a row's results, one for its sums.
 */
#include "chem/row_state.h"

namespace ostreva {

IonIndex find_ion_index(const IonTable& ions) {
    IonIndex i;
    i.ca = indice_ion(ions, "Ca");
    i.mg = indice_ion(ions, "Mg");
    i.na = indice_ion(ions, "Na");
    i.k = indice_ion(ions, "K");
    i.fe = indice_ion(ions, "Fer");
    i.sr = indice_ion(ions, "Sr");
    i.al = indice_ion(ions, "Al");
    i.nh4 = indice_ion(ions, "NH4");
    i.h3o = indice_ion(ions, "H3O+");
    i.oh = indice_ion(ions, "OH-");
    i.hco3 = indice_ion(ions, "HCO3");
    i.co3 = indice_ion(ions, "CO3");
    i.cl = indice_ion(ions, "Cl");
    i.so4 = indice_ion(ions, "SO4");
    i.po4 = indice_ion(ions, "PO4");
    i.no3 = indice_ion(ions, "NO3");
    i.no2 = indice_ion(ions, "NO2");
    i.f = indice_ion(ions, "F");
    i.br = indice_ion(ions, "Br");
    i.co2 = indice_ion(ions, "CO2");
    i.sio2 = indice_ion(ions, "SiO2");
    i.h2co3 = indice_ion(ions, "H2CO3");
    i.h4sio4 = indice_ion(ions, "H4SiO4");
    i.h3sio4 = indice_ion(ions, "H3SiO4");
    i.h2sio4 = indice_ion(ions, "H2SiO4");
    return i;
}

// Leaves the ion sums, the TDS and the ionic strength as they were; reset_sums clears those.
void RowContext::start_row(int r) {
    row = r;
    balance.reset();
    deviation.reset();
    carbonate = {};
    measured_c = 0;
    ccalc = 0;
    // Resetting the count alone forgets the old columns, since written_plain reads only the first
    // plain_count entries.
    plain_count = 0;
    // Index 0 stands for an absent species, so the test keeps entry 0 all zeros.
    for (const int ion : {index.h3o, index.oh})
        if (ion > 0)
            species[static_cast<std::size_t>(ion)].gamma = 1;
}

void RowContext::reset_sums() {
    cations = 0;
    anions = 0;
    tds = 0;
    conductivity_sum = 0;
    ionic_strength = 0;
    measured_c = 0;
}

} // namespace ostreva
