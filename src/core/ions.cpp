/*
 * Supplies the default property table of the ions and converts concentrations between mg/L, mmol/L
 * and meq/L. A conversion looks its species up by trimmed name, then divides or multiplies by the
 * molar mass and, for meq/L, weighs the result by the charge. A heading that names no species
 * passes its number through unchanged, so callers need not sort out such columns first. No state
 * is kept here: the table comes in as an argument.
 */
#include "core/ions.h"

#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/text.h"

#include <cmath>

namespace ostreva {

namespace {

// Holds the mass and the conductivity both as a number and as text, since the text cannot be
// rebuilt from the number: "44.00" would come back as 44, and a blank conductivity as 0.
struct DefaultIon {
    const char* name;
    double molar_mass;
    const char* molar_mass_text;
    int charge;
    double molar_conductivity;
    const char* molar_conductivity_text; // empty where the table leaves the value blank
    double ion_size;
    double b;
};

// "Mn" at +4 and "SO4" with an ion size of 16 are the established defaults: results of existing
// tables depend on them, so they stay as they are.
constexpr DefaultIon k_default_ions[k_ion_count] = {
    {"Cl", 35.453, "35.453", -1, 68, "68", 5, 0.05},
    {"F", 18.998403, "18.998403", -1, 55.4, "55.4", 3.5, 0.0},
    {"Br", 79.904, "79.904", -1, 78.1, "78.1", 4, 0.0},
    {"SO4", 96.0576, "96.0576", -2, 76, "76", 16, -0.04},
    {"PO4", 94.97136, "94.97136", -3, 57, "57", 5, 0.0},
    {"NO3", 62.0049, "62.0049", -1, 71.44, "71.44", 2.5, 0.0},
    {"NO2", 46.0055, "46.0055", -1, 72, "72", 2.5, 0.0},
    {"NH4", 18.0383, "18.0383", 1, 73.4, "73.4", 2.5, 0},
    {"Ca", 40.08, "40.08", 2, 56, "56", 5, 0.165},
    {"Mg", 24.305, "24.305", 2, 53.1, "53.1", 5.5, 0.20},
    {"Na", 22.98977, "22.98977", 1, 50.11, "50.11", 4, 0.075},
    {"K", 39.0983, "39.0983", 1, 73.5, "73.5", 3.5, 0.015},
    {"Fer", 55.847, "55.847", 3, 70, "70", 9, 0},
    {"Fe(II)", 55.847, "55.847", 2, 70, "70", 9, 0},
    {"Fe(III)", 55.847, "55.847", 3, 70, "70", 9, 0},
    {"Mn", 54.9, "54.9", 4, 0, "", 9, 0.0},
    {"Sr", 87.62, "87.62", 2, 59.45, "59.45", 0, 0.0},
    {"Li+", 6.941, "6.941", 1, 38.7, "38.7", 0, 0.0},
    {"SiO2", 60.0843, "60.0843", 0, 0, "", 0, 0},
    {"HCO3", 61.0171, "61.0171", -1, 44.5, "44.5", 5.4, 0.0},
    {"CO3", 60.0092, "60.0092", -2, 72, "72", 5.4, 0.0},
    {"H2CO3", 62.025, "62.025", 0, 0, "", 0, 0},
    {"H3O+", 19.02322, "19.02322", 1, 349.85, "349.85", 0, 0},
    {"OH-", 17.00734, "17.00734", -1, 199.18, "199.18", 0, 0},
    {"CO2", 44.00, "44.00", 0, 0, "", 0, 0},
    {"Al", 26.9815, "26.9815", 3, 70, "70", 0, 0},
    {"H2SiO4", 94.0843, "94.0843", -2, 70, "70", 0, 0},
    {"H3SiO4", 95.0843, "95.0843", -1, 45, "45", 0, 0},
    {"H4SiO4", 96.0843, "96.0843", 0, 0, "", 0, 0},
    {"HS-", 33.073, "33.073", -1, 70, "70", 0, 0},
    {"S2-", 32.065, "32.065", -2, 70, "70", 0, 0},
};

} // namespace

IonTable table_ions_defaut() {
    IonTable table;
    for (int i = 0; i < k_ion_count; ++i) {
        const DefaultIon& d = k_default_ions[i];
        // Row i fills entry i + 1: Cl, row 0, lands at position 1 and S2-, row 30, at 31. Entry 0
        // keeps its empty name and zeros, because position 0 stands for no species.
        IonProperties& ion = table.entries[static_cast<std::size_t>(i) + 1];
        ion.name = d.name;
        ion.molar_mass = d.molar_mass;
        ion.molar_mass_text = d.molar_mass_text;
        ion.charge = d.charge;
        ion.molar_conductivity = d.molar_conductivity;
        ion.molar_conductivity_text = d.molar_conductivity_text;
        ion.ion_size = d.ion_size;
        ion.b = d.b;
    }
    return table;
}

// The first match wins. Nothing is trimmed, so " Ca" gives 0 here although find_species would find
// it.
int indice_ion(const IonTable& table, std::string_view name) {
    for (int i = 1; i <= k_ion_count; ++i)
        if (table.entries[static_cast<std::size_t>(i)].name == name)
            return i;
    return 0;
}

// The result points into the caller's table: it must not outlive that table, and a later edit of
// the entry shows through it. With duplicate names the lowest position wins.
const IonProperties* find_species(const IonTable& table, std::string_view name) {
    const std::string_view wanted = trim_view(name);
    for (int i = 1; i <= k_ion_count; ++i) {
        const IonProperties& ion = table.entries[static_cast<std::size_t>(i)];
        if (trim_view(ion.name) == wanted)
            return &ion;
    }
    return nullptr;
}

// A result of 0 is ambiguous: an unknown species, an unknown letter or a real value such as the
// charge of SiO2. A caller that must tell them apart needs find_species.
double propriete_ion(const IonTable& table, char letter, std::string_view name) {
    const IonProperties* ion = find_species(table, name);
    if (ion == nullptr)
        return 0;
    switch (letter) {
    case 'M':
        return ion->molar_mass;
    case 'Q':
        return ion->charge;
    case 'X':
        return ion->molar_conductivity;
    case 'A':
        return ion->ion_size;
    case 'B':
        return ion->b;
    default:
        return 0;
    }
}

double mg_to_mmol(const IonTable& table, std::string_view heading, double mg_l) {
    const double molar_mass = propriete_ion(table, 'M', heading);
    // Catches an unknown species and an entry without a mass alike, and keeps the division below
    // from being by zero.
    if (molar_mass == 0)
        return mg_l;
    return mg_l / molar_mass;
}

double mg_to_meq(const IonTable& table, std::string_view heading, double mg_l) {
    return mg_to_meq(find_species(table, heading), mg_l);
}

double mg_to_meq(const IonProperties* species, double mg_l) {
    if (species == nullptr || species->molar_mass == 0)
        return mg_l;
    // For Ca, 80.16 mg/L / 40.08 gives 2 mmol/L, and the charge of 2 then makes it 4 meq/L.
    const double mmol_l = mg_l / species->molar_mass;
    // Multiplying by a charge of 0 would turn any amount into 0; 60.0843 mg/L of SiO2 stays 1
    // mmol/L instead.
    if (species->charge == 0)
        return mmol_l;
    // The magnitude keeps anions positive: 1 mmol/L of SO4, charge -2, is 2 meq/L.
    return std::abs(static_cast<double>(species->charge)) * mmol_l;
}

double mmol_to_mg(const IonTable& table, std::string_view heading, double mmol_l) {
    const double molar_mass = propriete_ion(table, 'M', heading);
    // The same test as in mg_to_mmol, so that a value passed through unchanged there also comes
    // back unchanged here.
    if (molar_mass == 0)
        return mmol_l;
    return mmol_l * molar_mass;
}

std::string_view unit_name(Unit unit) {
    switch (unit) {
    case Unit::mg_l:
        return "mg/L";
    case Unit::meq_l:
        return "meq/L";
    case Unit::mmol_l:
        return "mmol/L";
    }
    return "mg/L";
}

double value_in_unit(const AnalysisTable& analyses, const IonTable& table, int row,
                     std::string_view heading, Unit unit) {
    const int col = indice_grid(analyses.grid, heading);
    // A negative column means the heading was not found. Both indices are tested before the cell
    // is read.
    if (col < 0 || row < 0 || row >= analyses.grid.row_count())
        return 0;
    const double mg_l = lire_nombre(analyses.grid.cell(row, col));
    switch (unit) {
    case Unit::mg_l:
        return mg_l;
    case Unit::meq_l:
        return mg_to_meq(table, heading, mg_l);
    case Unit::mmol_l:
        return mg_to_mmol(table, heading, mg_l);
    }
    return mg_l;
}

} // namespace ostreva
