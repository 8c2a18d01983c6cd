/*
 * Holds the equilibrium constants as a grid of text under a heading row, and turns its rows into
 * log K at a temperature. Columns are located by heading, then expression_of picks a formula from
 * which cells of a row are filled, and ConstantExpression::at evaluates it. Single lookups repeat
 * that search and parsing on each call, whereas find_run_constants does it once for a whole run.
 * calcul_tous_les_KT writes the results back into the grid for display. The last functions do the
 * like for ions: they build a default grid of text and read such a grid into an IonTable.
 */
#include "chem/constants.h"

#include "core/analysis_table.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ostreva {

namespace {

constexpr double k_t25 = 298.15;
// Largest |log K| that calcul_tous_les_KT writes; a row beyond it is clamped and reported.
constexpr double k_log_k_limit = 4000;

// Values are kept as text because they are shown in the grid, and because an empty string matters:
// it leaves the cell blank, and blank cells decide which formula expression_of picks.
struct BuiltinRow {
    const char* name;
    const char* reaction;
    const char* short_name;
    const char* log_k25; // "x" for the rows whose value comes from their expression
    // Reaction enthalpy in kcal/mol: at() multiplies it by 1000 and 4.18 to get joules.
    const char* dh;
    // Coefficients of log K = a + b·T + c/T + d·log10(T) + e/T², with T in kelvin.
    const char* a;
    const char* b;
    const char* c;
    const char* d;
    const char* e;
};

// builtin_constants adds these first and then computes log K25 for rows 1 to 3, so a row added or
// moved here means changing that loop too.
constexpr BuiltinRow k_carbon_rows[] = {
    {"Carbone", "H2O + CO2  <=> H2CO3", "K0", "x", "-4.776", "108.3865", "0.01985076", "-6919.53",
     "-40.45154", "669365.0"},
    {"Carbone", "H2CO3 + H2O <=> H3O+  +  HCO3-", "K1", "x", "2.247", "-356.3094", "-0.06091960",
     "21834.37", "126.8339", "-1684915.0"},
    {"Carbone", "HCO3- + H2O <=> H3O+  +  CO3--", "K2", "x", "3.561", "-107.8871", "-0.03252849",
     "5151.79", "38.92561", "-563713.9"},
};

// The silica rows are part of the fallback so that silica is speciated without a database:
// with log K = 0 nearly all of it would be taken for H2SiO4 at any pH.
constexpr BuiltinRow k_fallback_rows[] = {
    {"calcite", "CaCO3(c) <=> Ca++   +   CO3--", "Kc", "-8.48", "-2.297", "-171.9065", "-0.077993",
     "2839.319", "71.595", "0.0"},
    {"aragonite", "CaCO3(c) <=> Ca++   +   CO3--", "Kr", "-8.336", "-2.589", "-171.9773",
     "-0.077993", "2903.293", "71.595", "0.0"},
    {"dolomite", "CaMg(CO3)2 <=> Ca++ + Mg++  + 2 CO3--", "Kd", "-16.54", "-11.09", "", "", "", "",
     ""},
    {"gypse", "CaSO4.H2O(g) <=> Ca++  +  SO4--", "Kg", "-4.58", "-0.109", "68.2401", "0.0",
     "-3221.51", "-25.0627", "0.0"},
    {"anhydrite", "CaSO4(an) <=> Ca++  +  SO4--", "Ka", "-4.36", "-1.71", "197.52", "0.0",
     "-8669.8", "-69.835", "0.0"},
    {"H3SiO4-", "H4SiO4 = H3SiO4- + H+", "Ki13", "-9.83", "6.12", "-302.3724", "-0.050698",
     "15669.69", "108.18466", "-1119669"},
    {"H2SiO4-2", "H4SiO4 = H2SiO4-2 + 2 H+", "Ki14", "-23", "17.6", "-294.0184", "-0.07265",
     "11204.49", "108.18466", "-1119669"},
};

// Only the column is checked, so that a missing heading reads as an empty cell; the row must
// exist. The reference may point into the grid and lasts only until that cell changes.
const std::string& cell_or_empty(const TextGrid& grid, int row, int col) {
    static const std::string empty;
    if (col < 0 || col >= grid.col_count())
        return empty;
    return grid.cell(row, col);
}

void set_cell(TextGrid& grid, int row, int col, std::string text) {
    if (col >= 0 && col < grid.col_count())
        grid.set(row, col, std::move(text));
}

void add_builtin_row(ConstantsTable& table, const ConstantColumns& columns,
                     const BuiltinRow& source) {
    TextGrid& grid = table.grid;
    const int row = grid.row_count();
    grid.set_row_count(row + 1);
    // The numbers follow the system separator, like every number the table shows.
    set_cell(grid, row, columns.number, std::to_string(row));
    set_cell(grid, row, columns.name, source.name);
    set_cell(grid, row, columns.reaction, source.reaction);
    set_cell(grid, row, columns.short_name, source.short_name);
    // This x and the one for K(T) are placeholders until calcul_tous_les_KT overwrites them.
    set_cell(grid, row, columns.log_k_t, "x");
    set_cell(grid, row, columns.log_k25, normalise_separator(source.log_k25));
    set_cell(grid, row, columns.k_t, "x");
    set_cell(grid, row, columns.dh, normalise_separator(source.dh));
    set_cell(grid, row, columns.a, normalise_separator(source.a));
    set_cell(grid, row, columns.b, normalise_separator(source.b));
    set_cell(grid, row, columns.c, normalise_separator(source.c));
    set_cell(grid, row, columns.d, normalise_separator(source.d));
    set_cell(grid, row, columns.e, normalise_separator(source.e));
}

// The filled cells choose the rule. An enthalpy without coefficient a gives van 't Hoff, as for
// the built-in dolomite. A log K25 without enthalpy gives a fixed value, even when a is filled.
// Anything else is analytical: the built-in calcite has both enthalpy and a, so its -8.48 is not
// used in the calculation. Row 0 holds the headings, so it and the -1 of a failed search yield a
// default expression.
ConstantExpression expression_of(const TextGrid& grid, const ConstantColumns& columns, int row,
                                 NumberErrors* errors = nullptr) {
    ConstantExpression expression;
    if (row < 1 || row >= grid.row_count())
        return expression;
    const std::string_view log_k25 = trim_view(cell_or_empty(grid, row, columns.log_k25));
    const std::string_view dh = trim_view(cell_or_empty(grid, row, columns.dh));
    const std::string_view a = trim_view(cell_or_empty(grid, row, columns.a));
    if (a.empty() && !dh.empty()) {
        expression.rule = ConstantExpression::Rule::van_t_hoff;
        expression.log_k25 = lire_nombre(log_k25, errors);
        expression.dh = lire_nombre(dh, errors);
    } else if (dh.empty() && !log_k25.empty()) {
        expression.rule = ConstantExpression::Rule::constant;
        expression.log_k25 = lire_nombre(log_k25, errors);
    } else {
        expression.rule = ConstantExpression::Rule::analytical;
        expression.a = lire_nombre(a, errors);
        expression.b = lire_nombre(cell_or_empty(grid, row, columns.b), errors);
        expression.c = lire_nombre(cell_or_empty(grid, row, columns.c), errors);
        expression.d = lire_nombre(cell_or_empty(grid, row, columns.d), errors);
        expression.e = lire_nombre(cell_or_empty(grid, row, columns.e), errors);
    }
    return expression;
}

// The match is exact, including case and spaces, and the first of several equal names wins.
int row_of(const TextGrid& grid, int short_name_col, std::string_view name) {
    if (short_name_col < 0)
        return -1;
    for (int row = 1; row < grid.row_count(); ++row)
        if (grid.cell(row, short_name_col) == name)
            return row;
    return -1;
}

// Only a to z change, so an accented letter matches only in the same case.
char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Folds the searched text as it goes, but upper_wanted must already be in upper case or nothing
// with a small letter in it can match.
bool contains_upper(std::string_view text, std::string_view upper_wanted) {
    if (upper_wanted.size() > text.size())
        return false;
    for (std::size_t at = 0; at + upper_wanted.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < upper_wanted.size() && ascii_upper(text[at + i]) == upper_wanted[i])
            ++i;
        if (i == upper_wanted.size())
            return true;
    }
    return false;
}

// Entry i belongs to grid row i + 1, and through lire_cond_specifique to ion number i + 1, so the
// order must not change.
struct DefaultIonText {
    const char* name;
    const char* molar_mass;
    const char* charge;
    const char* conductivity;
    const char* size;
    const char* b;
};

// The grid shows the defaults as they are usually typed; `lire_cond_specifique` of this grid
// gives `table_ions_defaut` back (the tests hold the two together).
constexpr DefaultIonText k_default_ion_texts[k_ion_count] = {
    {"Cl", "35.453", "-1", "68", "5", "0.05"},
    {"F", "18.998403", "-1", "55.4", "3.5", "0.0"},
    {"Br", "79.904", "-1", "78.1", "4", "0.0"},
    {"SO4", "96.0576", "-2", "76", "16", "-0.04"},
    {"PO4", "94.97136", "-3", "57", "5", "0.0"},
    {"NO3", "62.0049", "-1", "71.44", "2.5", "0.0"},
    {"NO2", "46.0055", "-1", "72", "2.5", "0.0"},
    {"NH4", "18.0383", "+1", "73.4", "2.5", "0"},
    {"Ca", "40.08", "+2", "56", "5", "0.165"},
    {"Mg", "24.305", "+2", "53.1", "5.5", "0.20"},
    {"Na", "22.98977", "+1", "50.11", "4", "0.075"},
    {"K", "39.0983", "+1", "73.5", "3.5", "0.015"},
    {"Fer", "55.847", "+3", "70", "9", "0"},
    {"Fe(II)", "55.847", "+2", "70", "9", "0"},
    {"Fe(III)", "55.847", "+3", "70", "9", "0"},
    {"Mn", "54.9", "+4", "", "9", "0.0"},
    {"Sr", "87.62", "+2", "59.45", "", "0.0"},
    {"Li+", "6.941", "+1", "38.7", "", "0.0"},
    {"SiO2", "60.0843", "0", "", "", "0"},
    {"HCO3", "61.0171", "-1", "44.5", "5.4", "0.0"},
    {"CO3", "60.0092", "-2", "72", "5.4", "0.0"},
    {"H2CO3", "62.025", "0", "", "", "0"},
    {"H3O+", "19.02322", "+1", "349.85", "", "0"},
    {"OH-", "17.00734", "-1", "199.18", "", "0"},
    {"CO2", "44.00", "0", "", "", "0"},
    {"Al", "26.9815", "+3", "70", "", "0"},
    {"H2SiO4", "94.0843", "-2", "70", "", "0"},
    {"H3SiO4", "95.0843", "-1", "45", "", "0"},
    {"H4SiO4", "96.0843", "0", "", "", "0"},
    {"HS-", "33.073", "-1", "70", "", "0"},
    {"S2-", "32.065", "-2", "70", "", "0"},
};

// A typing slip such as "2E9" must not overflow the integer.
int rounded_charge(double value) {
    // Clamping comes before the rounding, so 2E9 becomes 1000 and the cast to int stays in range;
    // 1.5 rounds to 2.
    constexpr double limit = 1000;
    return static_cast<int>(std::lround(std::clamp(value, -limit, limit)));
}

} // namespace

ConstantColumns find_constant_columns(const TextGrid& grid) {
    ConstantColumns columns;
    // Paired by position with k_constant_headings: a heading moved there must move here too, or a
    // column is read under another name.
    int* const targets[k_constant_column_count] = {
        &columns.number,  &columns.name, &columns.reaction, &columns.short_name, &columns.log_k_t,
        &columns.log_k25, &columns.k_t,  &columns.dh,       &columns.a,          &columns.b,
        &columns.c,       &columns.d,    &columns.e};
    for (int i = 0; i < k_constant_column_count; ++i)
        *targets[i] = indice_grid(grid, k_constant_headings[static_cast<std::size_t>(i)]);
    return columns;
}

ConstantsTable empty_constants_table() {
    ConstantsTable table;
    table.grid.resize(1, k_constant_column_count);
    for (int col = 0; col < k_constant_column_count; ++col)
        table.grid.set(0, col, std::string(k_constant_headings[static_cast<std::size_t>(col)]));
    return table;
}

ConstantsTable builtin_constants(bool with_fallback) {
    ConstantsTable table = empty_constants_table();
    const ConstantColumns columns = find_constant_columns(table.grid);
    for (const BuiltinRow& row : k_carbon_rows)
        add_builtin_row(table, columns, row);
    // Replaces the x of the carbon rows by the value of their own expression at 25 °C, to two
    // decimals; K1 comes to -6.35. The rows keep their enthalpy and a, so they stay analytical and
    // this rounded figure does not enter later calculations.
    for (int row = 1; row <= 3; ++row)
        table.grid.set(row, columns.log_k25,
                       format_pattern("0.##", calcul_log_K(table, row, k_t25)));
    if (with_fallback)
        for (const BuiltinRow& row : k_fallback_rows)
            add_builtin_row(table, columns, row);
    return table;
}

double ConstantExpression::at(double tk) const {
    switch (rule) {
    // A log K of 0 means K = 1, so the result alone does not tell a missing constant from a real
    // one.
    case Rule::absent:
        return 0;
    // Integrated van 't Hoff equation with a constant enthalpy. For the built-in dolomite (-16.54,
    // -11.09 kcal/mol) at 283.15 K, 1/T - 1/298.15 is 0.00017768 and the correction +0.43, so log
    // K is -16.11. tk must be above 0.
    case Rule::van_t_hoff:
        // 4.18 J per calorie, gas constant 8.3143 J/(mol·K).
        return log_k25 - (1 / tk - 1 / k_t25) * dh * 1000 * 4.18 / (8.3143 * std::log(10.0));
    case Rule::constant:
        return log_k25;
    case Rule::analytical: {
        // A zero a counts as no expression at all, even if other coefficients are filled.
        if (a == 0)
            return 0;
        double value = a + b * tk + c / tk + d * std::log10(tk);
        if (e != 0)
            value += e / (tk * tk);
        return value;
    }
    }
    return 0;
}

// Finds the columns anew on each call; code that needs many rows should find them once and use
// expression_of, as calcul_tous_les_KT does.
ConstantExpression constant_expression(const ConstantsTable& table, int row, NumberErrors* errors) {
    return expression_of(table.grid, find_constant_columns(table.grid), row, errors);
}

double calcul_log_K(const ConstantsTable& table, int row, double tk) {
    return constant_expression(table, row).at(tk);
}

int constant_row(const ConstantsTable& table, std::string_view name) {
    return row_of(table.grid, indice_grid(table.grid, "cste"), name);
}

// An unknown name gives row -1, which constant_expression turns into a default expression, so no
// separate test is needed here.
double log_k(const ConstantsTable& table, std::string_view name, double tk, NumberErrors* errors) {
    return constant_expression(table, constant_row(table, name), errors).at(tk);
}

std::string log_k25_text(const ConstantsTable& table, std::string_view name) {
    const int row = constant_row(table, name);
    if (row < 1)
        return "non trouvée ";
    return cell_or_empty(table.grid, row, indice_grid(table.grid, "Log(K(25))"));
}

// Returns the last row whose |log K| passed the limit, or 0 for none, which log_k_limit_warning
// takes as no message. Only the K(T) and log K(T) columns are written, and expression_of reads
// neither, so repeated calls at other temperatures do not affect each other.
int calcul_tous_les_KT(ConstantsTable& table, double t_celsius) {
    constexpr double k_smallest_fixed_k = 0.001;
    double tk = t_celsius + 273.15;
    // At or below absolute zero the formulas have no meaning, so 25 °C is used instead.
    if (tk <= 0)
        tk = k_t25;
    TextGrid& grid = table.grid;
    const ConstantColumns columns = find_constant_columns(grid);
    int beyond_limit = 0;
    for (int row = 1; row < grid.row_count(); ++row) {
        double lk = expression_of(grid, columns, row).at(tk);
        if (std::fabs(lk) > k_log_k_limit) {
            beyond_limit = row;
            // The sign stays: a log K of -5000 is not shown as +4000.
            lk = std::copysign(k_log_k_limit, lk);
        }
        // Ten decimals would write K2 or the dolomite's K as 0: small constants keep their
        // digits in the general form.
        const double k = std::pow(10.0, lk);
        // A log K of -2 gives 0.01 and uses the fixed pattern; -8.48 gives about 3.3e-9 and uses
        // the general form.
        set_cell(grid, row, columns.k_t,
                 k < k_smallest_fixed_k ? general_form(k) : format_pattern("0.##########", k));
        set_cell(grid, row, columns.log_k_t, format_pattern("0.####", lk));
    }
    return beyond_limit;
}

std::string log_k_limit_warning(int row, const LanguageTexts& texts) {
    if (row == 0)
        return {};
    return texts.texte_langue(514) + std::to_string(row) + texts.texte_langue(515);
}

// The search starts beside from_row, not on it, so passing the last hit finds the next one. It
// does not wrap round: forward from the top needs from_row 0, backward from the bottom needs the
// row count. Blank text gives -1.
int find_constant(const ConstantsTable& table, std::string_view text, int from_row, bool forward) {
    std::string wanted(trim_view(text));
    if (wanted.empty())
        return -1;
    for (char& c : wanted)
        c = ascii_upper(c);
    const TextGrid& grid = table.grid;
    const int name_col = indice_grid(grid, "minéral_ions");
    const int reaction_col = indice_grid(grid, "équilibre");
    const int step = forward ? 1 : -1;
    for (int row = from_row + step; row >= 1 && row < grid.row_count(); row += step) {
        if (contains_upper(cell_or_empty(grid, row, name_col), wanted) ||
            contains_upper(cell_or_empty(grid, row, reaction_col), wanted))
            return row;
    }
    return -1;
}

// Cells are parsed here once, with unreadable numbers going to errors; afterwards a row only needs
// at() for its temperature.
ConstantSet find_run_constants(const ConstantsTable& table, NumberErrors* errors) {
    const TextGrid& grid = table.grid;
    const ConstantColumns columns = find_constant_columns(grid);
    const auto find = [&](std::string_view name) {
        return expression_of(grid, columns, row_of(grid, columns.short_name, name), errors);
    };
    ConstantSet set;
    set.k0 = find("K0");
    set.k1 = find("K1");
    set.k2 = find("K2");
    set.kc = find("Kc");
    set.kr = find("Kr");
    set.kd = find("Kd");
    set.kg = find("Kg");
    set.ka = find("Ka");
    set.ki13 = find("Ki13");
    set.ki14 = find("Ki14");
    return set;
}

TextGrid default_ion_grid() {
    TextGrid grid(k_ion_count + 1, static_cast<int>(k_ion_grid_headings.size()));
    for (std::size_t col = 0; col < k_ion_grid_headings.size(); ++col)
        grid.set(0, static_cast<int>(col), std::string(k_ion_grid_headings[col]));
    for (int row = 1; row <= k_ion_count; ++row) {
        // Row 0 is the heading, hence the shift by one; the column numbers below follow the order
        // of k_ion_grid_headings.
        const DefaultIonText& text = k_default_ion_texts[row - 1];
        grid.set(row, 0, text.name);
        grid.set(row, 1, text.molar_mass);
        grid.set(row, 2, text.charge);
        grid.set(row, 3, text.conductivity);
        grid.set(row, 4, text.size);
        grid.set(row, 5, text.b);
    }
    return grid;
}

// Columns are found by heading, so their order in the grid is free, but the row number becomes the
// ion number and must keep the default order. Rows past k_ion_count are ignored, and a shorter
// grid leaves the remaining entries at their defaults. Entry 0 is not filled.
IonTable lire_cond_specifique(const TextGrid& ion_grid) {
    std::array<int, k_ion_grid_headings.size()> columns{};
    for (std::size_t i = 0; i < k_ion_grid_headings.size(); ++i)
        columns[i] = indice_grid(ion_grid, k_ion_grid_headings[i]);
    IonTable table;
    const int last = std::min(k_ion_count, ion_grid.row_count() - 1);
    for (int row = 1; row <= last; ++row) {
        IonProperties& ion = table.entries[static_cast<std::size_t>(row)];
        ion.name = first_characters(trim_view(cell_or_empty(ion_grid, row, columns[0])), 80);
        // The text is kept beside the number it is parsed into, so the cell's original wording is
        // still available.
        ion.molar_mass_text = cell_or_empty(ion_grid, row, columns[1]);
        ion.molar_mass = lire_nombre(ion.molar_mass_text);
        ion.charge = rounded_charge(lire_nombre(cell_or_empty(ion_grid, row, columns[2])));
        ion.molar_conductivity_text = cell_or_empty(ion_grid, row, columns[3]);
        ion.molar_conductivity = lire_nombre(ion.molar_conductivity_text);
        ion.ion_size = lire_nombre(cell_or_empty(ion_grid, row, columns[4]));
        ion.b = lire_nombre(cell_or_empty(ion_grid, row, columns[5]));
    }
    return table;
}

} // namespace ostreva
