/*
 * Replaces or models single cells of an analysis row (bicarbonate, aluminium, conductivity and the
 * calcium bicarbonate correction) from the row's working record, and yields one multiplier per
 * column. The free functions stand alone: they find or receive a column, leave the table untouched
 * when it is absent, and write text into the cell. BcaCorrection keeps state between rows, namely
 * column positions, a random generator and a first-row flag, so its results depend on the rows it
 * has already seen. Its correct_row first sorts the row into a numbered case, then closes the ion
 * balance, then writes the three BCa cells.
 */
#include "chem/corrections.h"

#include "chem/calc_options.h"
#include "chem/constants.h"
#include "chem/indices.h"
#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace ostreva {

namespace {

// Molar mass of Ca(HCO3)2 and the masses of calcium and bicarbonate it carries per mole.
constexpr double k_calcium_bicarbonate_mass = 162.1142;
// With one calcium and two bicarbonates the shares add up to the whole: 40.08 + 122.0342 =
// 162.1142. Changing one of the three values alone would make the correction gain or lose mass.
constexpr double k_calcium_share = 40.08;
constexpr double k_bicarbonate_share = 2 * 61.0171;
// Masses by which a TDS deviation is turned into the missing calcium or bicarbonate.
constexpr double k_calcium_for_deviation = 40.08;
constexpr double k_bicarbonate_for_deviation = 60.01;

// The ion number is used unchecked, and the cast would turn a negative one into a huge index, so
// callers must pass a valid entry of the ion table.
double molar_mass(const RowContext& row, int ion) {
    return row.ions.entries[static_cast<std::size_t>(ion)].molar_mass;
}

// H3O+ in mmol/L from the working record; 0 when the ion table has no usable H3O+.
double hydronium_mmol(const RowContext& row) {
    const double mass = molar_mass(row, row.index.h3o);
    return mass > 0 ? row.of(row.index.h3o).mg / mass : 0;
}

// Rewrites a cell in place, keeping its storage.
void set_general_form(std::string& cell, double x) {
    cell.clear();
    append_general_form(cell, x);
}

// Refuses the negative index that stands for an absent heading as well as one past the last
// column, so it must come before any cell access with a looked-up column.
bool column_ok(const TextGrid& table, int column) {
    return column >= 0 && column < table.col_count();
}

// A conductivity cell holds a measurement unless it is blank or a lone separator, as the
// conductivity step reads it.
bool holds_measurement(std::string_view cell) {
    const std::string_view text = trim_view(cell);
    return !text.empty() && text != "." && text != ",";
}

// These three arrays run in parallel and are indexed by the copy item: item 2 reads "c25Lab",
// writes "c25°C" and is shown with the third text. Add or reorder entries in all three together.
constexpr std::array<std::string_view, 3> k_copy_sources = {"cCALC", "cCALC", "c25Lab"};
constexpr std::array<std::string_view, 3> k_copy_targets = {"c25Lab", "c25°C", "c25°C"};
constexpr std::array<std::string_view, 3> k_copy_items = {"cCALC    => c25Lab", "cCALC    => c25°C",
                                                          "c25Lab   => c25°C"};

} // namespace

// Returns one factor per table column, 1.0 where nothing applies, so a caller can multiply without
// testing. A heading missing from the table is skipped, and when two entries name the same column
// the later one wins.
std::vector<double> correction_factors_by_column(const TextGrid& table, const CalcOptions& options,
                                                 NumberErrors* errors) {
    std::vector<double> factors(static_cast<std::size_t>(std::max(table.col_count(), 0)), 1.0);
    if (!options.correction_factors_on)
        return factors;
    for (const auto& [heading, text] : options.correction_factors) {
        const int column = indice_grid(table, heading);
        if (column_ok(table, column))
            factors[static_cast<std::size_t>(column)] = lire_nombre(trim_view(text), errors);
    }
    return factors;
}

// Works only when with_h is on, even for the choice that merely writes "0". The choice
// balance_zero is left alone here because apply_hco3_balance_zero carries it out.
void apply_hco3_choice(RowContext& row, int hco3_column) {
    if (!row.options.with_h || !column_ok(row.table, hco3_column))
        return;
    const auto choice = static_cast<Hco3Choice>(row.options.hco3_choice);
    std::string& cell = row.table.cell(row.row, hco3_column);
    switch (choice) {
    case Hco3Choice::equals_h:
        // One mmol of HCO3 per mmol of H3O+, turned into mg/L by the molar mass: 0.01 mmol/L at
        // 61.0171 g/mol gives about 0.61.
        set_general_form(cell, molar_mass(row, row.index.hco3) * hydronium_mmol(row));
        row.mark_plain(hco3_column);
        break;
    case Hco3Choice::from_co2: {
        const double co2 = row.of(row.index.co2).mmol;
        const double h = hydronium_mmol(row);
        // Without H+ the quotient has no meaning: the measured HCO3 is kept.
        if (co2 > 0 && h > 0) {
            // Solves K1 = [H][HCO3]/[CO2] for HCO3, with K1 taken at 25 °C whatever the row's
            // temperature. Dividing h by 1000 brings it to mol/L while CO2 stays in mmol/L, so the
            // quotient is in mmol/L. With CO2 0.5, h 0.001 and log K1 -6.35 it is 0.5 × 4.47e-7 /
            // 1e-6, about 0.22 mmol/L.
            const double k1 = std::pow(10.0, log_k(row.constants, "K1", 298.15, row.number_errors));
            set_general_form(cell, molar_mass(row, row.index.hco3) * co2 * k1 / (h / 1000));
            row.mark_plain(hco3_column);
        }
        break;
    }
    case Hco3Choice::zero:
        cell = "0";
        row.mark_plain(hco3_column);
        break;
    case Hco3Choice::unchanged:
    case Hco3Choice::balance_zero:
        break;
    }
}

// Acts only for balance_zero and, unlike apply_hco3_choice, does not depend on with_h. The value
// comes from hco3_closing_balance, so the row's other ions must already be in place.
void apply_hco3_balance_zero(RowContext& row, int hco3_column) {
    if (row.options.hco3_choice != static_cast<int>(Hco3Choice::balance_zero) ||
        !column_ok(row.table, hco3_column))
        return;
    std::string& cell = row.table.cell(row.row, hco3_column);
    cell.clear();
    append_fixe(cell, 5, 0, hco3_closing_balance(row));
}

void apply_al_choice(RowContext& row, int al_column) {
    if (!row.options.alu_on || !column_ok(row.table, al_column))
        return;
    // Without with_h the acidity counts as 0, so equals_h and four_h then write a zero
    // concentration instead of keeping the measured aluminium.
    const double h = row.options.with_h ? hydronium_mmol(row) : 0;
    const double mass = molar_mass(row, row.index.al);
    std::string& cell = row.table.cell(row.row, al_column);
    switch (static_cast<AlChoice>(row.options.alu_choice)) {
    case AlChoice::equals_h:
        set_general_form(cell, mass * h);
        row.mark_plain(al_column);
        break;
    case AlChoice::four_h:
        set_general_form(cell, mass * 4 * h);
        row.mark_plain(al_column);
        break;
    case AlChoice::zero:
        cell = "0";
        row.mark_plain(al_column);
        break;
    case AlChoice::unchanged:
        break;
    }
}

// Looks up the column positions once. They hold for this table's layout only, so correct_row must
// be given rows of a table with the same columns. A fixed seed makes the random blur repeatable
// for the same rows in the same order.
BcaCorrection::BcaCorrection(const TextGrid& table, const CalcOptions& options,
                             const LanguageTexts& texts)
    : m_on(options.bca_on), m_bca(options.bca), m_other_type_text(" | " + texts.texte_langue(970)) {
    m_bca_ca = indice_grid(table, "BCa_ca");
    // "BCa_bic" and "BCa_tds" are the two columns after "BCa_ca"; a table cut short of them
    // cannot take the correction.
    if (m_bca_ca < 0 || m_bca_ca + 2 >= table.col_count())
        m_bca_ca = -1;
    m_c25 = indice_grid(table, "c25°C");
    m_c25lab = indice_grid(table, "c25Lab");
    m_group = indice_grid(table, "Groupe");
    m_ca = indice_grid(table, "Ca");
    m_hco3 = indice_grid(table, "HCO3");
    m_tds = indice_grid(table, "TDS");
    if (options.seed) {
        m_random.seed(*options.seed);
    } else {
        std::random_device device;
        // Two draws are joined into one 64-bit seed. The first is held in a 64-bit variable so
        // that shifting it by 32 keeps its bits.
        const std::uint64_t high = device();
        m_random.seed(high << 32 | device());
    }
}

// Draws from a normal distribution centred on 0, ignoring the sign of sigma. A zero or non-finite
// sigma returns 0 without advancing the generator, so switching one blur off shifts the numbers
// that later calls receive.
double BcaCorrection::normal(double sigma) {
    sigma = std::fabs(sigma);
    // N(0, 0) is 0; the distribution itself requires a positive standard deviation.
    if (!(sigma > 0) || !std::isfinite(sigma))
        return 0;
    return std::normal_distribution<double>(0, sigma)(m_random);
}

// Needs rows 0 to 9 and a second column, otherwise nothing is written. Text already present in row
// 1 of the legend column keeps the whole set as it is.
void BcaCorrection::write_group_legends(Document& document) const {
    TextGrid& groups = document.groups;
    constexpr int legend = 1;
    if (groups.row_count() <= 9 || groups.col_count() <= legend)
        return;
    if (!trim_view(groups.cell(1, legend)).empty())
        return;
    const std::string& limit = m_bca.tds_limit_text;
    groups.cell(1, legend) = "1-ca bic cter : TDS = .8 x cter => g1=OK";
    groups.cell(2, legend) = "2-ca bic cter : TDS < de " + limit + "  BCa_..";
    groups.cell(3, legend) = "3-ca bic cter : TDS > de " + limit + " BCa_..";
    groups.cell(4, legend) = "4-copier c25Lab sur c25°C (clab sur cter)...";
    groups.cell(5, legend) = "5-cter? clab? mais tous les ions => cter=cCalc";
    groups.cell(6, legend) = "6-cter? clab? ou TDS = 0";
    groups.cell(7, legend) = "7-Bic vide parmis les anions, Ca<>0 ";
    groups.cell(8, legend) = "8-Ca vide parmis les cations, bic<>0 => BCa_ca";
    groups.cell(9, legend) = "9-Bic et Ca vides";
}

void BcaCorrection::correct_row(RowContext& row, Document& document) {
    if (!active())
        return;
    if (m_first_row) {
        m_first_row = false;
        if (m_bca.reassign_groups)
            write_group_legends(document);
    }

    TextGrid& table = row.table;
    const int r = row.row;
    const IonIndex& ion = row.index;
    // The modelled calcium and bicarbonate stay with this step: the working record must not
    // carry them into the next row, whose table may lack those columns.
    double mmol_ca = row.of(ion.ca).mmol;
    double mmol_hco3 = row.of(ion.hco3).mmol;
    const double meq_ca = row.of(ion.ca).meq;
    const double meq_hco3 = row.of(ion.hco3).meq;
    // A row without ions has no balance of its own.
    const double b = row.balance.value_or(0);
    // A local copy: closing the balance below changes this value for the BCa cells only, not the
    // row's own TDS.
    double tds = row.tds;

    const bool has_c25 = column_ok(table, m_c25) && holds_measurement(table.cell(r, m_c25));
    const bool has_c25lab =
        column_ok(table, m_c25lab) && holds_measurement(table.cell(r, m_c25lab));
    const double c = has_c25 ? lire_nombre(trim_view(table.cell(r, m_c25)), row.number_errors) : 0;

    int case_number = 0;
    // Without a conductivity, or with a TDS below 1, no comparison is possible, so the case only
    // tells whether Ca, Mg, Na and HCO3 are all present (5) or not (6).
    if ((!has_c25 && !has_c25lab) || tds < 1) {
        const bool all_major_ions =
            meq_ca != 0 && row.of(ion.mg).meq != 0 && row.of(ion.na).meq != 0 && meq_hco3 != 0;
        case_number = all_major_ions ? 5 : 6;
    } else if (!has_c25) {
        case_number = 4;
    } else {
        // Deviation of the TDS from the one expected from conductivity. For TDS 500, c 600 and a
        // coefficient of 0.8, g is 500 - 480 = 20, which is case 1 under a limit of 30; a
        // deviation exactly at the limit is still case 1.
        const double g = tds - c * m_bca.tds_coefficient;
        const double limit = m_bca.tds_limit;
        case_number = g < -limit ? 2 : g > limit ? 3 : 1;
        if (meq_ca == 0 && meq_hco3 != 0 && b != -100) {
            case_number = 8;
            mmol_ca = std::fabs(g) / k_calcium_for_deviation;
        }
        if (meq_hco3 == 0 && meq_ca != 0 && b != 100) {
            case_number = 7;
            mmol_hco3 = std::fabs(g) / k_bicarbonate_for_deviation;
        }
        // Tested last so that 9 replaces any number chosen above, including 7 and 8.
        if ((meq_ca == 0 && meq_hco3 == 0) || std::fabs(b) > 99.9)
            case_number = 9;
    }

    // Written before the return below, so a row without calcium still gets its group number.
    if (m_bca.reassign_groups && column_ok(table, m_group))
        table.cell(r, m_group) = std::to_string(case_number);

    // With no calcium measured or modelled, the three BCa cells keep their contents and no random
    // number is drawn.
    if (mmol_ca == 0)
        return;

    const double mass_ca = molar_mass(row, ion.ca);
    const double mass_hco3 = molar_mass(row, ion.hco3);
    // The missing charge goes to one ion: bicarbonate when b is positive or 0, calcium when it is
    // negative. With cations 6, anions 5 and HCO3 4 meq, bicarbonate becomes 5 before blur. On the
    // calcium side x is in meq and is halved to mmol, calcium carrying two charges. The ion's old
    // mass leaves the TDS before the new one enters.
    if (std::fabs(b) > m_bca.balance_limit) {
        const double e = 1 + normal(m_bca.balance_blur / 100);
        if (b >= 0) {
            tds -= meq_hco3 * mass_hco3;
            const double closing = (meq_hco3 + row.cations - row.anions) * e;
            mmol_hco3 = closing;
            tds += mass_hco3 * closing;
        } else {
            tds -= mmol_ca * mass_ca;
            const double x = (meq_ca + row.anions - row.cations) * e;
            mmol_ca = x / 2;
            tds += mass_ca * x / 2;
        }
    }
    // Dividing by 3 makes the setting a three-sigma bound: 30 gives a sigma of 10, so nearly all
    // draws lie within ±30. It is drawn whatever the case, which keeps the random sequence
    // independent of the case number.
    const double blur = normal(m_bca.tds_blur / 3);

    std::string& bca_ca = table.cell(r, m_bca_ca);
    std::string& bca_bic = table.cell(r, m_bca_ca + 1);
    std::string& bca_tds = table.cell(r, m_bca_ca + 2);
    const auto field_one = [&](int column) {
        return column_ok(table, column) ? field(table.cell(r, column), 1) : std::string();
    };
    if (case_number == 1) {
        bca_ca = field_one(m_ca);
        bca_bic = field_one(m_hco3);
        bca_tds = field_one(m_tds);
    } else if (case_number == 2 || (case_number == 3 && m_bca.second_group_item)) {
        // The gap between TDS and modelled TDS is treated as Ca(HCO3)2 and split by mass. A
        // negative gap adds instead of removing: a gap of -162.1142 gives a fraction of -1, so
        // calcium gains 40.08 and bicarbonate 122.0342.
        const double modelled = c * m_bca.tds_coefficient + blur;
        const double precipitated = tds - modelled;
        const double fraction = precipitated / k_calcium_bicarbonate_mass;
        bca_ca = format_fixe(4, 2, mmol_ca * mass_ca - fraction * k_calcium_share);
        bca_bic = format_fixe(4, 2, mmol_hco3 * mass_hco3 - fraction * k_bicarbonate_share);
        bca_tds = format_fixe(4, 2, modelled);
    }

    // Calcium and bicarbonate must each reach half of their side's charge, judged on the measured
    // meq and not the modelled values. Otherwise the block below overwrites whatever the case
    // wrote, unless b is exactly 100 or -100.
    const bool calcium_bicarbonate_water = !(meq_ca < row.cations / 2 || meq_hco3 < row.anions / 2);
    if (!calcium_bicarbonate_water && std::fabs(b) != 100) {
        bca_ca = format_fixe(4, 2, mmol_ca * mass_ca);
        bca_bic = format_fixe(4, 2, mmol_hco3 * mass_hco3);
        bca_tds = m_other_type_text;
        m_other_type_seen = true;
    }
}

// Returns the number of cells written, or 0 for an unknown item or a missing column. Row 0 holds
// the headings, so copying starts at row 1 and stops at the analysis count or the table's end,
// whichever is first. Unless always is set, a target with any text in it is kept, even a lone
// separator.
int copie_conductivite(TextGrid& table, int analysis_count, int copy_item, bool always) {
    if (copy_item < 0 || copy_item >= static_cast<int>(k_copy_items.size()))
        return 0;
    const auto item = static_cast<std::size_t>(copy_item);
    const int source = indice_grid(table, k_copy_sources[item]);
    const int target = indice_grid(table, k_copy_targets[item]);
    if (!column_ok(table, source) || !column_ok(table, target))
        return 0;
    const int last = std::min(analysis_count, table.row_count() - 1);
    int copied = 0;
    for (int r = 1; r <= last; ++r) {
        const std::string& from = table.cell(r, source);
        std::string& to = table.cell(r, target);
        // An empty source has nothing to give: copying it would erase a measurement.
        if (trim_view(from).empty())
            continue;
        if (!always && !trim_view(to).empty())
            continue;
        to = from;
        ++copied;
    }
    return copied;
}

// An item outside 0 to 2 is clamped to the nearest one so the text lookup stays in range, whereas
// copie_conductivite copies nothing for such an item.
std::string copie_conductivite_question(int copy_item, bool always, const LanguageTexts& texts) {
    const auto item = static_cast<std::size_t>(std::clamp(copy_item, 0, 2));
    const std::string_view condition = always ? "dans tous les cas" : "que si vide";
    std::string text = texts.texte_langue(1036);
    text += ' ';
    text += k_copy_items[item];
    text += "  +  ";
    text += condition;
    text += "  ?";
    return text;
}

std::string copie_conductivite_report(int copied, int analysis_count, const LanguageTexts& texts) {
    return std::to_string(copied) + " " + texts.texte_langue(1037) + " " +
           std::to_string(analysis_count) + " " + texts.texte_langue(647);
}

} // namespace ostreva
