#pragma once

#include "core/ions.h"
#include "core/text_grid.h"

#include <array>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

class LanguageTexts;
struct NumberErrors;

/// The table of equilibrium constants: row 0 the 13 headings ("n°", "minéral_ions",
/// "équilibre", "cste", "Log(K(T))", "Log(K(25))", "K(T)", "dH[kcal/Mol]", "A" .. "E"), one
/// reaction per further row. Columns are found by heading.
struct ConstantsTable {
    TextGrid grid;
    std::string source_label; // "de wateq4f_comma.dat", "de wateq4f.dat" or empty
    int last_species_row = 0; // last row before the "PHASES" part of a database, 0 when none
    friend bool operator==(const ConstantsTable&, const ConstantsTable&) = default;
};

inline constexpr int k_constant_column_count = 13;
/// The headings of the constants table, in their order.
inline constexpr std::array<std::string_view, k_constant_column_count> k_constant_headings = {
    "n°",   "minéral_ions", "équilibre", "cste", "Log(K(T))", "Log(K(25))",
    "K(T)", "dH[kcal/Mol]", "A",         "B",    "C",         "D",
    "E"};

/// Columns of the constants table, found by heading (-1 when absent).
struct ConstantColumns {
    int number = -1, name = -1, reaction = -1, short_name = -1, log_k_t = -1, log_k25 = -1;
    int k_t = -1, dh = -1, a = -1, b = -1, c = -1, d = -1, e = -1;
};
/// The columns of a constants grid by their headings.
ConstantColumns find_constant_columns(const TextGrid& grid);

/// An empty table holding only the heading row.
ConstantsTable empty_constants_table();

/// The built-in table: rows 1 to 3 (K0, K1, K2) always, and the fallback mineral and silica
/// rows when `with_fallback` (no database file).
ConstantsTable builtin_constants(bool with_fallback);

/// log10 K of a data row at tk kelvin by the three rules; 0 for row -1, the heading row or a row
/// beyond the table.
double calcul_log_K(const ConstantsTable& table, int row, double tk);
/// First data row whose "cste" equals the name exactly, or -1.
int constant_row(const ConstantsTable& table, std::string_view name);
/// log10 K of the constant of that name at tk kelvin; 0 when absent. Cells that are no number
/// are told to errors when it is given.
double log_k(const ConstantsTable& table, std::string_view name, double tk,
             NumberErrors* errors = nullptr);
/// The "Log(K(25))" cell of the named constant, or "non trouvée " when absent.
std::string log_k25_text(const ConstantsTable& table, std::string_view name);

/// Fills "Log(K(T))" ("0.####") and "K(T)" ("0.##########", the general form below 0.001) of
/// every data row at t_celsius (298.15 K when the kelvin temperature is not above 0). A |log K|
/// above 4000 is shown as ±4000; returns the last such row, 0 when none.
int calcul_tous_les_KT(ConstantsTable& table, double t_celsius);
/// The warning that names the row `calcul_tous_les_KT` returned, in the given language; empty
/// for row 0.
std::string log_k_limit_warning(int row, const LanguageTexts& texts);

/// Next data row after from_row (forward) or before it (backward) whose "minéral_ions" or
/// "équilibre" holds the trimmed text, ASCII letters compared in upper case; -1 when none.
int find_constant(const ConstantsTable& table, std::string_view text, int from_row, bool forward);

/// The log K rule of one row, its cells read once, for evaluation at many temperatures.
struct ConstantExpression {
    enum class Rule {
        absent,     // no such row: log K is 0
        van_t_hoff, // "A" empty, "dH" present: from log K(25) and the enthalpy
        constant,   // "dH" empty, "Log(K(25))" present: log K(25) at every temperature
        analytical, // A + B·T + C/T + D·log10(T) + E/T², 0 when A is 0
    };
    Rule rule = Rule::absent;
    double log_k25 = 0; // log10 K at 25 °C
    double dh = 0;      // kcal/mol
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    /// log10 K at tk kelvin, the same value as `calcul_log_K` of its row.
    double at(double tk) const;
};
/// The expression of a data row; `Rule::absent` for row -1, the heading row or beyond. Cells
/// that are no number are told to errors when it is given.
ConstantExpression constant_expression(const ConstantsTable& table, int row,
                                       NumberErrors* errors = nullptr);

/// The constants a calculation run asks for, each looked up by name once per run (an absent
/// name evaluates to 0, as `log_k` does). Evaluate with `set.kc.at(tk)`, tk = °C + 273.15.
struct ConstantSet {
    ConstantExpression k0, k1, k2; // CO2/H2CO3, first and second carbonic acidity
    ConstantExpression kc, kr, kd; // calcite, aragonite, dolomite
    ConstantExpression kg, ka;     // gypsum, anhydrite
    ConstantExpression ki13, ki14; // H3SiO4-, H2SiO4-2 from H4SiO4
};
/// A constant the calculation run asks for: its "cste" name and, for messages, what it is.
struct RunConstant {
    std::string_view short_name;
    std::string_view what;
};
/// Every constant of `ConstantSet`, in its order.
inline constexpr std::array<RunConstant, 10> k_run_constants = {{
    {"K0", "CO2 dissolution"},
    {"K1", "first acidity of H2CO3"},
    {"K2", "second acidity of H2CO3"},
    {"Kc", "Calcite"},
    {"Kr", "Aragonite"},
    {"Kd", "Dolomite"},
    {"Kg", "Gypsum"},
    {"Ka", "Anhydrite"},
    {"Ki13", "H3SiO4- (species 13)"},
    {"Ki14", "H2SiO4-2 (species 14)"},
}};

/// Looks up "K0", "K1", "K2", "Kc", "Kr", "Kd", "Kg", "Ka", "Ki13" and "Ki14"; cells that are
/// no number are told to errors when it is given.
ConstantSet find_run_constants(const ConstantsTable& table, NumberErrors* errors = nullptr);

/// Headings of the ion property grid: "espèce", "g/Mol", "charge", "Cond Mol.", "R[nm]",
/// "coef-b".
inline constexpr std::array<std::string_view, 6> k_ion_grid_headings = {
    "espèce", "g/Mol", "charge", "Cond Mol.", "R[nm]", "coef-b"};
/// The ion property grid holding the defaults of `table_ions_defaut`: row 0 the headings, row k
/// species k; charges signed ("+2", "-1", "0"), blank values left blank.
TextGrid default_ion_grid();
/// The ion table of an ion property grid, row k into entry k, columns found by heading; a
/// blank or non-numeric value reads as 0, the charge is the number rounded.
IonTable lire_cond_specifique(const TextGrid& ion_grid);

} // namespace ostreva
