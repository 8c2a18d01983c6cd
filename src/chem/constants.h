#pragma once

#include "core/text_grid.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// The table of equilibrium constants: row 0 the 13 headings ("n°", "minéral_ions",
/// "équilibre", "cste", "Log(K(T))", "Log(K(25))", "K(T)", "dH[kcal/Mol]", "A" .. "E"), one
/// reaction per further row. Columns are found by heading.
struct ConstantsTable {
    TextGrid grid;
    std::string source_label;  // "de wateq4f_comma.dat", "de wateq4f.dat" or empty
    int last_species_row = 0;  // last row before the "PHASES" part of a database, 0 when none
    friend bool operator==(const ConstantsTable&, const ConstantsTable&) = default;
};

/// The built-in table: rows 1 to 3 (K0, K1, K2) always, and the fallback mineral and silica
/// rows when `with_fallback` (no database file).
ConstantsTable builtin_constants(bool with_fallback);

/// log10 K of a data row at tk kelvin by the three rules; 0 for row -1, the heading row or a row
/// beyond the table.
double calcul_log_K(const ConstantsTable& table, int row, double tk);
/// First data row whose "cste" equals the name exactly, or -1.
int constant_row(const ConstantsTable& table, std::string_view name);
/// log10 K of the constant of that name at tk kelvin; 0 when absent.
double log_k(const ConstantsTable& table, std::string_view name, double tk);
/// The "Log(K(25))" cell of the named constant, or "non trouvée " when absent.
std::string log_k25_text(const ConstantsTable& table, std::string_view name);

} // namespace ostreva
