#include "chem/indices.h"

#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/ions.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {
namespace {

// Each band includes its lower bound and excludes its upper one, so 7.5 is already "Fortement
// corrosive". Values below 4, and NaN, fall through to "hors cadre".
std::string_view ryznar_class(double ri) {
    if (ri >= 4 && ri < 5)
        return "Très incrustante";
    if (ri >= 5 && ri < 6)
        return "Faiblement incrustante";
    if (ri >= 6 && ri < 7)
        return "Equilibre";
    if (ri >= 7 && ri < 7.5)
        return "Légèrement corrosive";
    if (ri >= 7.5 && ri < 9)
        return "Fortement corrosive";
    if (ri >= 9)
        return "Très fortement corrosive";
    return "hors cadre";
}

// The cell of a present column, emptied and ready to be appended to (its capacity is kept, so
// rewriting a row costs no allocation once the table has been computed).
std::string* fresh_cell(TextGrid& table, int row, int col) {
    // The null result lets callers skip an absent column with a single test. Only negative indexes
    // are caught, so a column must come from a lookup in this same table.
    if (col < 0)
        return nullptr;
    std::string& cell = table.cell(row, col);
    cell.clear();
    return &cell;
}

// Writes F(w, d, x) when the condition holds, otherwise empties the cell.
void write_if(TextGrid& table, int row, int col, bool condition, int w, int d, double x) {
    std::string* cell = fresh_cell(table, row, col);
    if (cell != nullptr && condition)
        append_fixe(*cell, w, d, x);
}

double molar_mass(const RowContext& row, int ion) {
    return row.ions.entries[static_cast<std::size_t>(ion)].molar_mass;
}

// A balance or conductivity factor is only worth showing between a tenth and ten; a factor that
// is not a number (a row without calcium activity) is no factor either.
bool factor_in_range(double f) {
    return f >= 0.1 && f <= 10;
}

// Writes what HCO3 or calcium would have to be for the ion balance to close. The HCO3 cell gets
// the required and the current mg/L; the calcium cell gets two multiplying factors and the
// required mg/L.
void write_balance_columns(RowContext& row, const IndexColumns& columns) {
    const double meq_ca = row.of(row.index.ca).meq;
    if (std::string* cell = fresh_cell(row.table, row.row, columns.bal_hco3)) {
        const double meq_hco3 = row.of(row.index.hco3).meq;
        append_fixe(*cell, 5, 0, hco3_closing_balance(row));
        *cell += " |";
        append_fixe(*cell, 4, 1, meq_hco3 * molar_mass(row, row.index.hco3));
    }
    std::string* cell = fresh_cell(row.table, row.row, columns.bal_ca);
    if (cell == nullptr)
        return;
    // The required calcium in meq is halved for its two charges and converted to mg/L: Ca at 4,
    // anions at 6 and cations at 5 give 5 meq, or 100.2 mg/L.
    const double cb = (meq_ca + row.anions - row.cations) * molar_mass(row, row.index.ca) / 2;
    // Zero lies outside the accepted range, so a row without calcium shows a dash for both
    // factors.
    double f1 = 0;
    double f2 = 0;
    if (meq_ca != 0) {
        // The factor by which calcium would have to be multiplied to close the balance: Ca at 4,
        // anions at 6 and cations at 5 give 5 / 4 = 1.25.
        f1 = (row.anions - row.cations + meq_ca) / meq_ca;
        // The two 20.04 cancel out, which leaves (measured_c - ccalc) / 56 / meq_ca / gamma + 1. A
        // gap of 112 with 4 meq and a gamma of 0.8 gives 1.625.
        f2 = (row.measured_c - row.ccalc) * 20.04 / 56 / (meq_ca * 20.04) /
                 row.of(row.index.ca).gamma +
             1;
    }
    *cell += "   ";
    if (factor_in_range(f1)) {
        // The cell already holds text, so the start of the factor is remembered in order to
        // examine only what is appended next.
        const std::size_t start = cell->size();
        append_fixe(*cell, 2, 1, f1);
        const std::string_view f1_text = std::string_view(*cell).substr(start);
        // Compares the rounded text, not the number: 1.04 is written as "1.0" and shortened to
        // "1". The separator is asked for because it can differ from a point.
        const bool exactly_one = f1_text.size() == 3 && f1_text[0] == '1' &&
                                 f1_text[1] == decimal_separator() && f1_text[2] == '0';
        if (exactly_one)
            cell->resize(start + 1);
    } else {
        *cell += '-';
    }
    *cell += "  |  ";
    if (factor_in_range(f2)) {
        append_fixe(*cell, 2, 1, f2);
        *cell += "  |  ";
    } else {
        *cell += "-  | ";
    }
    append_fixe(*cell, 5, 2, cb);
}

void write_ratios(RowContext& row, const IndexColumns& columns) {
    const IonIndex& ix = row.index;
    const SpeciesState& ca = row.of(ix.ca);
    const SpeciesState& mg = row.of(ix.mg);
    const SpeciesState& na = row.of(ix.na);
    const SpeciesState& k = row.of(ix.k);
    const SpeciesState& sr = row.of(ix.sr);
    const SpeciesState& cl = row.of(ix.cl);
    const SpeciesState& br = row.of(ix.br);
    const SpeciesState& hco3 = row.of(ix.hco3);
    const SpeciesState& co3 = row.of(ix.co3);
    TextGrid& t = row.table;
    const int r = row.row;
    const double na_k = na.meq + k.meq;
    const double ca_mg = ca.meq + mg.meq;

    // The arguments are computed before write_if looks at its condition. A zero denominator
    // therefore yields an infinity or NaN that is dropped, and the cell is left empty. Here Na+K
    // at 3 meq and Cl at 4 give 0.25; the index turns negative once Na+K exceeds Cl.
    write_if(t, r, columns.ieb, cl.mmol > 0, 4, 3, 1 - na_k / cl.meq);
    write_if(t, r, columns.cl_cl_hco3, cl.mmol > 0, 5, 4, cl.meq / (hco3.meq + cl.meq));
    write_if(t, r, columns.nak_naka, ca.mmol > 0, 5, 4, na_k / (ca.meq + na_k));
    write_if(t, r, columns.mg_ca, ca.mmol > 0 && mg.mmol > 0, 4, 3, mg.mmol / ca.mmol);
    // Expressed per thousand, as strontium is scarce next to calcium: 0.01 over 2 mmol/L gives 5.
    write_if(t, r, columns.sr_ca, ca.mmol > 0 && sr.mmol > 0, 4, 2, sr.mmol / ca.mmol * 1000);
    write_if(t, r, columns.ca_mg, mg.mmol > 0 && ca.mmol > 0, 4, 3, ca.mmol / mg.mmol);
    write_if(t, r, columns.na_k, k.mmol > 0 && na.mmol > 0, 4, 3, na.mmol / k.mmol);
    write_if(t, r, columns.cl_na, na.mmol > 0 && cl.mmol > 0, 4, 3, cl.mmol / na.mmol);
    write_if(t, r, columns.na_k_sum, na_k > 0, 4, 3, na_k);
    write_if(t, r, columns.ca_mg_sum, ca_mg > 0, 4, 3, ca_mg);
    // A ratio of masses, unlike the molar ratios above, hence the two molar masses.
    write_if(t, r, columns.br_cl, cl.mmol > 0 && br.mmol > 0, 4, 5,
             (br.mmol * molar_mass(row, ix.br)) / (cl.mmol * molar_mass(row, ix.cl)));
    // Written for each row without a condition: zero and negative results are meaningful here, the
    // latter when calcium exceeds the alkalinity.
    write_if(t, r, columns.alk_ca, true, 4, 5, hco3.meq + co3.meq - ca.meq);
    write_if(t, r, columns.alk_ca_mg, true, 4, 5, hco3.meq + co3.meq - ca.meq - mg.meq);
}

void write_chadha_durov(RowContext& row, const IndexColumns& columns) {
    const IonIndex& ix = row.index;
    const double ca = row.of(ix.ca).meq;
    const double mg = row.of(ix.mg).meq;
    const double na = row.of(ix.na).meq;
    const double k = row.of(ix.k).meq;
    const double hco3 = row.of(ix.hco3).meq;
    const double co3 = row.of(ix.co3).meq;
    const double cl = row.of(ix.cl).meq;
    const double so4 = row.of(ix.so4).meq;

    // t is the cation total and l the surplus of Ca+Mg over Na+K, both in meq. Ca+Mg at 6 and Na+K
    // at 2 give "50" percent and then "4" in the cell; a row without cations gets an empty cell.
    const double t = ca + mg + na + k;
    const double l = ca + mg - na - k;
    if (std::string* cell = fresh_cell(row.table, row.row, columns.chadha_cations);
        cell != nullptr && t > 0) {
        append_fixe(*cell, 4, 3, l / t * 100);
        *cell += " | ";
        append_fixe(*cell, 4, 3, l);
    }
    // Half of the magnesium is counted with Na+K. For Ca at 4, Mg at 2 and Na+K at 2, the result
    // is (1 - 3 / 8) x 100 = 62.5. The anion coordinate below treats chloride the same way.
    write_if(row.table, row.row, columns.durov_y, t > 0, 4, 3, (1 - (na + k + mg / 2) / t) * 100);

    const double ta = co3 + hco3 + cl + so4;
    const double la = hco3 + co3 - cl - so4;
    if (std::string* cell = fresh_cell(row.table, row.row, columns.chadha_anions);
        cell != nullptr && ta > 0) {
        append_fixe(*cell, 4, 3, la / ta * 100);
        *cell += " | ";
        append_fixe(*cell, 4, 3, la);
    }
    write_if(row.table, row.row, columns.durov_x, ta > 0, 4, 3, (1 - (so4 + cl / 2) / ta) * 100);
}

void write_pe(RowContext& row, const IndexColumns& columns) {
    if (columns.eh < 0)
        return;
    std::string& cell = row.table.cell(row.row, columns.eh);
    const std::string_view entered = field_view(cell, 1);
    if (entered.empty())
        return;
    // Nernst: pe = F E / (ln 10 R T), E in volts.
    const double e = lire_nombre(entered, row.number_errors);
    const double pe = e / 1000 * 96485.30929 / (std::numbers::ln10 * 8.3145107 * row.tk);
    // The cell keeps its first field, cut out in place.
    const auto start = static_cast<std::size_t>(entered.data() - cell.data());
    cell.erase(start + entered.size());
    cell.erase(0, start);
    cell += " | ";
    append_fixe(cell, 5, 5, pe);
}

void write_sampling_volumes(RowContext& row, const IndexColumns& columns) {
    const double meq_hco3 = row.of(row.index.hco3).meq;
    const double meq_so4 = row.of(row.index.so4).meq;
    // Carbon of this row only: a row without HCO3 activity has no H2CO3 nor computed CO3.
    double dic = meq_hco3 * 12;
    // The sum is in mg of carbon per litre. The H2CO3 activity is taken as mol/L, hence 12 x 1000,
    // and CO3 in mg counts for 12 / 60 of its mass, so 30 mg bring 6 mg of carbon.
    if (row.carbonate.valid) {
        dic += std::pow(10.0, row.carbonate.log_a_h2co3) * 12 * 1000 +
               row.carbonate.co3calc_mg * 12 / 60;
    }
    const double hco3_carbon = meq_hco3 * 12;
    if (std::string* cell = fresh_cell(row.table, row.row, columns.c14calc)) {
        // 3000 mg is the 3 g of carbon wanted: 60 mg/L of it calls for 50 L. Without carbon the
        // volume is shown as 0 rather than divided by zero.
        const double v = dic != 0 ? 3000 / dic : 0;
        const double vh = hco3_carbon != 0 ? 3000 / hco3_carbon : 0;
        // Uses the volume based on HCO3 alone, which is the larger one because the full carbon sum
        // only adds to the HCO3 part.
        const double barium = meq_so4 * vh / 1000 * 208.3;
        append_fixe(*cell, 5, 1, v);
        *cell += " L d eau pour 3g de C ( HCO3 seul => ";
        append_fixe(*cell, 5, 1, vh);
        *cell += " L ) BaSO4 <= ";
        append_fixe(*cell, 5, 1, barium);
        *cell += "g BaCl2";
    }
    if (std::string* cell = fresh_cell(row.table, row.row, columns.c13calc)) {
        // 12 mg of carbon is 1 mmol, and the factor 1000 turns litres into mL: 60 mg/L gives 200
        // mL.
        const double v = dic != 0 ? 12 / dic * 1000 : 0;
        const double vh = hco3_carbon != 0 ? 12 / hco3_carbon * 1000 : 0;
        append_fixe(*cell, 4, 0, v);
        *cell += " mL d eau pour 1 mmole de C ( HCO3 seul => ";
        append_fixe(*cell, 4, 0, vh);
        *cell += " mL )";
    }
}

void write_tritium_ages(RowContext& row, const IndexColumns& columns) {
    if (columns.age3h < 0 || columns.h3 < 0)
        return;
    const double x = lire_nombre(row.table.cell(row.row, columns.h3), row.number_errors);
    if (x == 0)
        return;
    const double a0 = row.options.tritium_a0;
    const double mean_life = row.options.tritium_half_life / std::numbers::ln2;
    std::string& cell = row.table.cell(row.row, columns.age3h);
    cell.clear();
    append_fixe(cell, 5, 1, mean_life * std::log(a0 / x));
    cell += " \t ";
    append_fixe(cell, 5, 1, mean_life * (a0 - x) / x);
}

void write_carbon13(RowContext& row, const IndexColumns& columns) {
    const CarbonateResults& carbonate = row.carbonate;
    if (columns.c13_open < 0 || !carbonate.valid || !(carbonate.total_carbon > 0))
        return;
    const double tk = row.tk;
    const double a0 = carbonate.alpha0;
    const double a1 = carbonate.alpha1;
    const double a2 = carbonate.alpha2;
    const double ct = carbonate.total_carbon;
    const double delta =
        columns.c13 >= 0 ? lire_nombre(row.table.cell(row.row, columns.c13), row.number_errors) : 0;
    constexpr double soil_co2 = -21;
    constexpr double carbonate_rock = 0;

    const double e1 = -373 / tk + 0.19;
    const double e2 = -9552 / tk + 24.1;
    const double e3 = 9037 / tk - 22.73;
    const double e4 = e3 - 2988000 / (tk * tk) + 7666.3 / tk - 2.4612;
    const double e5 = -4232 / tk + 15.1;
    const double h = ct * a0;
    const double b = ct * a1;
    const double c = ct * a2;

    const double d_open = (e1 + soil_co2) * a0 + (-e2 + soil_co2) * a1 + (e4 + soil_co2) * a2;
    const double g_open = delta - (e1 * a0 - e2 * a1 + e3 * a2);
    const double d_closed =
        (a1 / 2 + a0 + a2 / 2) * (soil_co2 + e1) + (a1 / 2 + a2 / 2) * (carbonate_rock + e4);
    const double g_closed =
        (delta * ct - (b / 2 + c / 2) * (carbonate_rock + e4)) / (b / 2 + h + c / 2) - e1;

    const auto join = [](std::string& cell, std::initializer_list<double> values) {
        cell.clear();
        bool first = true;
        for (const double v : values) {
            if (!first)
                cell += " | ";
            first = false;
            append_fixe(cell, 4, 3, v);
        }
    };
    join(row.table.cell(row.row, columns.c13_open), {d_open, g_open, e1, e2, e3, e4, e5});
    if (columns.c13_closed >= 0)
        join(row.table.cell(row.row, columns.c13_closed), {d_closed, g_closed, h, b, c, ct});
    write_if(row.table, row.row, columns.c13_gas_open, true, 4, 3, g_open);
    write_if(row.table, row.row, columns.c13_gas_closed, true, 4, 3, g_closed);
}

// The part of an ion cell that the factor is appended to. The activity and silica steps leave
// four fields; a cell with more carries a factor of an earlier run that no step rebuilt, and one
// with two or three is a cell the earlier steps left alone (silica without a value) that got a
// factor before: both keep only what precedes that factor.
std::string_view factor_base(std::string_view cell) {
    // The number of bars decides the cut. "12 | 3.50" has one and becomes "12"; a cell with three
    // is kept whole; one with four or more is cut at the fourth.
    int bars = 0;
    std::size_t cut = std::string_view::npos;
    std::size_t first_bar = std::string_view::npos;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '|')
            continue;
        ++bars;
        if (bars == 1)
            first_bar = i;
        if (bars == 4) {
            cut = i;
            break;
        }
    }
    if (bars == 1 || bars == 2)
        cut = first_bar;
    // Reached with no bar or exactly three: there is no earlier factor to remove.
    if (cut == std::string_view::npos)
        return cell;
    std::string_view base = cell.substr(0, cut);
    // Trailing spaces are dropped so that appending " | " again does not widen the cell at each
    // run.
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    return base;
}

// One column to be given factors. find_factor_columns creates it with a high starting minimum, the
// first pass of concentration_factors lowers that, and the second divides by it.
struct FactorColumn {
    int col;
    double molar_mass;
    double minimum; // smallest positive mmol/L over the rows
};

// Every species column of the activity range, "SiO2" included.
std::vector<FactorColumn> find_factor_columns(const TextGrid& table, const IonTable& ions) {
    std::vector<FactorColumn> columns;
    const ColumnRange range = activity_range(table);
    if (!range.valid())
        return columns;
    for (int col = range.first; col <= range.last; ++col) {
        const int ion = indice_ion(ions, trim_view(table.cell(0, col)));
        // The start of 1e6 is replaced by the first smaller positive value. A column without a
        // positive value keeps it, so its zeros give a factor of 0 and not a division by zero.
        if (ion > 0)
            columns.push_back({col, ions.entries[static_cast<std::size_t>(ion)].molar_mass, 1e6});
    }
    return columns;
}

} // namespace

// The positions hold only while the table's columns stay as they are; after a change of layout
// they have to be looked up again.
IndexColumns find_index_columns(const TextGrid& table) {
    IndexColumns c;
    c.ryznar = indice_grid(table, "Ryznar\tR-tendance\tLangelier\tL-tendance");
    c.hardness = indice_grid(table, "dureté[°THf]");
    c.bal_hco3 = indice_grid(table, "Bal=0% si HCO3=");
    c.bal_ca = indice_grid(table, "Bal=0% si Ca=");
    c.ieb = indice_grid(table, "IEB");
    c.cl_cl_hco3 = indice_grid(table, "Cl/Cl+HCO3");
    c.nak_naka = indice_grid(table, "Na+K/Na+K+Ca");
    c.mg_ca = indice_grid(table, "Mg/Ca");
    c.sr_ca = indice_grid(table, "Sr/Ca");
    c.ca_mg = indice_grid(table, "Ca/Mg");
    c.na_k = indice_grid(table, "Na/K");
    c.cl_na = indice_grid(table, "Cl/Na");
    c.na_k_sum = indice_grid(table, "Na+K");
    c.ca_mg_sum = indice_grid(table, "Ca+Mg");
    c.br_cl = indice_grid(table, "Br/Cl");
    c.alk_ca = indice_grid(table, "Act.Rés.Ca");
    c.alk_ca_mg = indice_grid(table, "Act.Rés.Ca+Mg");
    c.chadha_cations = indice_grid(table, "Ca+Mg-Na-K");
    c.chadha_anions = indice_grid(table, "HCO3+CO3-Cl-SO4");
    c.durov_x = indice_grid(table, "Durov_X_SO4_HCO3");
    c.durov_y = indice_grid(table, "Durov_Y_NaK_Ca");
    c.eh = indice_grid(table, "eH");
    c.c14calc = indice_grid(table, "C14calc");
    c.c13calc = indice_grid(table, "C13calc");
    c.age3h = indice_grid(table, "age3H");
    c.h3 = indice_grid(table, "3H");
    c.c13 = indice_grid(table, "13C");
    c.c13_open = indice_grid(table, "C13Ouvert");
    c.c13_closed = indice_grid(table, "C13Fermé");
    c.c13_gas_open = indice_grid(table, "C13gazOuvert");
    c.c13_gas_closed = indice_grid(table, "C13gazFermé");
    return c;
}

void write_ryznar_langelier(RowContext& row, const IndexColumns& columns, double ph_s) {
    std::string* cell = fresh_cell(row.table, row.row, columns.ryznar);
    if (cell == nullptr)
        return;
    // With a saturation pH of 7.5 and a pH of 7, ri is 8, "Fortement corrosive", and lsi is -0.5,
    // "eau agressive". The four tab-separated parts follow the order given in the column's
    // heading.
    const double ri = 2 * ph_s - row.ph;
    const double lsi = row.ph - ph_s;
    append_fixe(*cell, 5, 2, ri);
    *cell += "  \t";
    *cell += ryznar_class(ri);
    *cell += "  \t";
    append_fixe(*cell, 5, 2, lsi);
    *cell += "  \t";
    *cell += lsi >= 0 ? "eau incrustante" : "eau agressive";
}

// HCO3 carries one charge, so the meq that close the balance convert directly to mg/L: HCO3 at 3,
// cations at 5 and anions at 4 give 4 x 61.0171, about 244. The result is negative when the anion
// surplus exceeds the HCO3 present.
double hco3_closing_balance(const RowContext& row) {
    return (row.of(row.index.hco3).meq + row.cations - row.anions) *
           molar_mass(row, row.index.hco3);
}

void write_indices(RowContext& row, const IndexColumns& columns) {
    // One French degree is 0.1 mmol/L of Ca+Mg, hence the factor 10: Ca at 2 and Mg at 0.5 mmol/L
    // give 25.
    const double hardness = (row.of(row.index.ca).mmol + row.of(row.index.mg).mmol) * 10;
    write_if(row.table, row.row, columns.hardness, hardness > 0, 3, 0, hardness);
    write_balance_columns(row, columns);
    write_ratios(row, columns);
    write_chadha_durov(row, columns);
    write_pe(row, columns);
    write_sampling_volumes(row, columns);
    write_tritium_ages(row, columns);
    write_carbon13(row, columns);
}

bool concentration_factors(TextGrid& table, int analysis_count, const IonTable& ions,
                           Progress& progress, NumberErrors* errors) {
    std::vector<FactorColumn> factor_columns = find_factor_columns(table, ions);
    const int rows = std::min(analysis_count, table.row_count() - 1);
    const long long total = 2LL * static_cast<long long>(factor_columns.size()) * rows;
    const int total_steps = static_cast<int>(std::min<long long>(total, 0x7fffffff));
    long long done = 0;
    const auto next_cell = [&]() {
        ++done;
        if (done % 20 == 0)
            progress.step(static_cast<int>(done), total_steps);
        return !progress.stop_requested();
    };
    const auto mmol = [errors](const std::string& cell, double mass) {
        const double mg = lire_nombre(cell, errors);
        return mass != 0 ? mg / mass : mg;
    };

    for (FactorColumn& column : factor_columns) {
        for (int r = 1; r <= rows; ++r) {
            const double value = mmol(table.cell(r, column.col), column.molar_mass);
            if (value > 0 && value < column.minimum)
                column.minimum = value;
            if (!next_cell())
                return false;
        }
    }
    std::string rebuilt;
    for (const FactorColumn& column : factor_columns) {
        for (int r = 1; r <= rows; ++r) {
            std::string& cell = table.cell(r, column.col);
            const double value = mmol(cell, column.molar_mass);
            rebuilt.assign(factor_base(cell));
            rebuilt += " | ";
            append_fixe(rebuilt, 4, 2, value / column.minimum);
            cell.swap(rebuilt);
            if (!next_cell())
                return false;
        }
    }
    return true;
}

} // namespace ostreva
