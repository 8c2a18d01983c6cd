/*
 * Fills the silica, activity and carbonate cells of one analysis row from its pH, temperature and
 * ion contents. Column positions are found by heading once per run, and the cell helpers skip a
 * negative one. For a row the silica step comes first, since it marks its cells as plain and
 * ActivityFieldWriter::write tests that mark. That method then stores the activities from which
 * write_carbonate_system derives saturation indices, pCO2 and total carbon. The steps share the
 * RowContext, which carries the species record and the carbonate results along with the table row.
 */
#include "chem/carbonate.h"

#include "chem/constants.h"
#include "chem/indices.h"
#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace ostreva {

namespace {

// A cell whose new text quotes its old one is built here and then copied in; the others are
// written in place, keeping their storage from one run to the next.
std::string& scratch() {
    // One buffer per thread, so rows worked on in parallel do not share it. A second call on the
    // same thread clears the text of the first.
    thread_local std::string buffer;
    buffer.clear();
    return buffer;
}

void put(RowContext& row, int column, std::string_view text) {
    if (column >= 0)
        row.table.cell(row.row, column).assign(text);
}

void empty(RowContext& row, int column) {
    if (column >= 0)
        row.table.cell(row.row, column).clear();
}

double molar_mass(const RowContext& row, int ion) {
    return row.ions.entries[static_cast<std::size_t>(ion)].molar_mass;
}

// log10 of an activity in mol/L, from the working record's mmol/L.
double log_activity(double activity_mmol) {
    // Brings mmol/L to mol/L, the scale of the log K values: 4 mmol/L gives log10(0.004) = -2.40.
    // Callers check that the activity is above 0 first.
    return std::log10(activity_mmol / 1000);
}

// Writes F(w, d, x) into a cell of the row.
void put_fixe(RowContext& row, int column, int w, int d, double x) {
    if (column < 0)
        return;
    std::string& cell = row.table.cell(row.row, column);
    cell.clear();
    append_fixe(cell, w, d, x);
}

// The index comes first, then the saturation ratio it stands for: an index of 0.30 also shows
// 10^0.30 = 2.00.
void saturation_cell(RowContext& row, int column, double si) {
    if (column < 0)
        return;
    std::string& text = row.table.cell(row.row, column);
    text.clear();
    append_fixe(text, 5, 2, si);
    text += "    |  ";
    append_fixe(text, 5, 2, power_of_ten(si));
}

void pair_cell(RowContext& row, int column, int w1, int d1, double x1, std::string_view between,
               int w2, int d2, double x2) {
    if (column < 0)
        return;
    std::string& text = row.table.cell(row.row, column);
    text.clear();
    append_fixe(text, w1, d1, x1);
    text += between;
    append_fixe(text, w2, d2, x2);
}

// Shares of the three carbonate (or silica) species at [H+] = h for the two successive
// dissociation constants.
struct Shares {
    double alpha0 = 0, alpha1 = 0, alpha2 = 0;
};
// Each share is one species over the sum of the three, so they add up to 1. For k1 = 1e-6, k2 =
// 1e-10 and h = 1e-6, alpha0 and alpha1 are both 1 / 2.0001 = 0.49998 and alpha2 is 1 / 20001 =
// 0.00005.
Shares dissociation_shares(double k1, double k2, double h) {
    Shares s;
    if (h != 0) {
        s.alpha0 = 1 / (k1 / h + 1 + k1 * k2 / (h * h));
        s.alpha1 = 1 / (h / k1 + 1 + k2 / h);
        s.alpha2 = 1 / (h * h / (k1 * k2) + h / k2 + 1);
    }
    return s;
}

} // namespace

CarbonateLogK carbonate_log_k(const ConstantSet& set, double tk) {
    CarbonateLogK k;
    k.k0 = set.k0.at(tk);
    k.k1 = set.k1.at(tk);
    k.k2 = set.k2.at(tk);
    k.kc = set.kc.at(tk);
    k.kr = set.kr.at(tk);
    k.kd = set.kd.at(tk);
    k.kg = set.kg.at(tk);
    k.ka = set.ka.at(tk);
    k.ki13 = set.ki13.at(tk);
    k.ki14 = set.ki14.at(tk);
    return k;
}

CarbonateColumns find_carbonate_columns(const TextGrid& table) {
    CarbonateColumns c;
    c.sio2 = indice_grid(table, "SiO2");
    c.h4sio4 = indice_grid(table, "H4SiO4");
    c.h3sio4 = indice_grid(table, "H3SiO4");
    c.h2sio4 = indice_grid(table, "H2SiO4");
    c.tac = indice_grid(table, "TAC");
    c.is_calcite = indice_grid(table, "IsCalcite");
    c.ph_s_calcite = indice_grid(table, "pHs calcite");
    c.is_aragonite = indice_grid(table, "IsAragonite");
    c.ph_s_aragonite = indice_grid(table, "pHs aragonite");
    c.is_dolomite = indice_grid(table, "IsDolomite");
    c.ph_s_dolomite = indice_grid(table, "pHs dolomite");
    c.is_gypse = indice_grid(table, "IsGypse");
    c.is_anhydrite = indice_grid(table, "IsAnhydrite");
    c.pco2 = indice_grid(table, "pCO2 éq.[atm]");
    c.h2co3 = indice_grid(table, "H2CO3 éq.[mmol/L]");
    c.co3calc = indice_grid(table, "CO3calc");
    c.cmtd = indice_grid(table, "CMTD");
    c.tac_out = indice_grid(table, "_TAC");
    c.h2co3_share = indice_grid(table, "_H2CO3");
    c.hco3_share = indice_grid(table, "_HCO3");
    c.co3_share = indice_grid(table, "_CO3");
    c.pco2_share = indice_grid(table, "_pCO2");
    return c;
}

void write_silica_species(RowContext& row, const CarbonateColumns& columns,
                          const CarbonateLogK& k) {
    if (columns.sio2 < 0)
        return;
    const std::string& sio2_cell = row.table.cell(row.row, columns.sio2);
    const std::string_view entered = field_view(sio2_cell, 1);
    if (entered.empty())
        return;
    row.tk = row.t + 273.15;
    const double k1 = power_of_ten(k.ki13);
    // ki14 spans both dissociations, so the second step alone is the difference of the logs: -23 -
    // (-9.83) = -13.17 with the built-in log K25 values.
    const double k2 = power_of_ten(k.ki14 - k.ki13);
    const Shares shares = dissociation_shares(k1, k2, power_of_ten(-row.ph));
    // mg/L over the molar mass gives mmol/L: 30 / 60.0843 = 0.4993. The species below go back to
    // mg/L with their own molar masses.
    const double silica =
        lire_nombre(sio2_cell, row.number_errors) / molar_mass(row, row.index.sio2);

    put_fixe(row, columns.h4sio4, 5, 5, molar_mass(row, row.index.h4sio4) * shares.alpha0 * silica);
    put_fixe(row, columns.h3sio4, 5, 5, molar_mass(row, row.index.h3sio4) * shares.alpha1 * silica);
    put_fixe(row, columns.h2sio4, 5, 10,
             molar_mass(row, row.index.h2sio4) * shares.alpha2 * silica);
    // The mark tells ActivityFieldWriter::write that this run wrote a bare number here, which it
    // pads and keeps instead of realigning it.
    for (const int column : {columns.h4sio4, columns.h3sio4, columns.h2sio4})
        if (column >= 0)
            row.mark_plain(column);

    // The entered value is a view into the cell being rewritten: the text is built aside.
    std::string& text = scratch();
    // The entered value goes back in front as field 1, where the next run reads it again.
    text += entered;
    text += " | ";
    append_fixe(text, 5, 4, silica);
    text += " | ";
    append_fixe(text, 5, 3, k.ki13);
    text += " | ";
    append_fixe(text, 5, 3, k.ki14 - k.ki13);
    put(row, columns.sio2, text);
}

void write_carbonate_system(RowContext& row, const CarbonateColumns& columns,
                            const IndexColumns& index_columns, const CarbonateLogK& k) {
    const IonIndex& ion = row.index;
    const SpeciesState& ca = row.of(ion.ca);
    const SpeciesState& mg = row.of(ion.mg);
    const SpeciesState& hco3 = row.of(ion.hco3);
    const SpeciesState& so4 = row.of(ion.so4);
    const double ph = row.ph;

    // What an earlier row computed never stands for this row's carbonate.
    row.carbonate = {};
    CarbonateResults& results = row.carbonate;
    const bool bicarbonate = hco3.activity > 0;
    // Mass action for HCO3- <=> CO3-- + H+: with log K2 = -10.33, 4 mmol/L and pH 7.5 this is
    // -10.33 - 2.40 + 7.50 = -5.23. The 0 is a placeholder; the indices below test bicarbonate
    // before using it.
    const double log_co3 = bicarbonate ? k.k2 + log_activity(hco3.activity) + ph : 0;
    results.log_a_co3 = log_co3;

    if (mg.activity > 0 && bicarbonate && ca.activity > 0) {
        // Two carbonates per formula make the index rise by 2 for each unit of pH, so the
        // saturation pH takes off only half of it: pH 7.5 with an index of 1.0 gives 7.0.
        const double si =
            log_activity(ca.activity) + log_activity(mg.activity) + 2 * log_co3 - k.kd;
        saturation_cell(row, columns.is_dolomite, si);
        put_fixe(row, columns.ph_s_dolomite, 5, 2, ph - si / 2);
    } else {
        empty(row, columns.is_dolomite);
        empty(row, columns.ph_s_dolomite);
    }

    // Calcite and aragonite share the ion product and differ in their constant. With one carbonate
    // per formula the index follows pH one for one: pH 7.5 with an index of 0.30 gives a
    // saturation pH of 7.20.
    if (ca.activity > 0 && bicarbonate) {
        const double log_ca = log_activity(ca.activity);
        const double si_calcite = log_ca + log_co3 - k.kc;
        const double ph_s = ph - si_calcite;
        saturation_cell(row, columns.is_calcite, si_calcite);
        put_fixe(row, columns.ph_s_calcite, 5, 2, ph_s);
        results.ph_s_calcite = ph_s;
        write_ryznar_langelier(row, index_columns, ph_s);

        const double si_aragonite = log_ca + log_co3 - k.kr;
        saturation_cell(row, columns.is_aragonite, si_aragonite);
        put_fixe(row, columns.ph_s_aragonite, 5, 2, ph - si_aragonite);

        if (so4.activity > 0) {
            const double log_so4 = log_activity(so4.activity);
            saturation_cell(row, columns.is_gypse, log_ca + log_so4 - k.kg);
            saturation_cell(row, columns.is_anhydrite, log_ca + log_so4 - k.ka);
        } else {
            empty(row, columns.is_gypse);
            empty(row, columns.is_anhydrite);
        }
    } else {
        empty(row, columns.is_calcite);
        empty(row, columns.ph_s_calcite);
        empty(row, columns.is_aragonite);
        empty(row, columns.ph_s_aragonite);
    }

    empty(row, columns.h2co3);
    if (!bicarbonate) {
        empty(row, columns.pco2);
        return;
    }

    // Mass action for H2CO3 <=> HCO3- + H+ solved for the acid: with log K1 = -6.35, -2.40 - 7.50
    // + 6.35 = -3.55, about 0.28 mmol/L. Subtracting log K0 below turns it into a CO2 pressure.
    const double w = log_activity(hco3.activity) - ph - k.k1;
    if (columns.h2co3 >= 0) {
        const double h2co3 = power_of_ten(w) * 1000;
        pair_cell(row, columns.h2co3, 5, 3, h2co3, "    | ", 5, 2,
                  molar_mass(row, ion.h2co3) * h2co3);
    }
    const double pco2 = power_of_ten(w - k.k0);
    pair_cell(row, columns.pco2, 6, 5, pco2, " | ", 5, 2, std::log10(pco2));
    const double co3_activity = power_of_ten(log_co3);
    const double co3_mmol = co3_activity * 1000;
    const double co3_mg = molar_mass(row, ion.co3) * co3_activity * 1000;
    pair_cell(row, columns.co3calc, 6, 5, co3_mmol, "    | ", 5, 3, co3_mg);

    const double k0 = power_of_ten(k.k0);
    const Shares shares =
        dissociation_shares(power_of_ten(k.k1), power_of_ten(k.k2), power_of_ten(-ph));

    // A value in the TAC column takes precedence; an absent column or a 0 falls back on the
    // bicarbonate content.
    double alkalinity =
        columns.tac >= 0 ? lire_nombre(row.table.cell(row.row, columns.tac), row.number_errors) : 0;
    if (alkalinity == 0)
        alkalinity = hco3.mmol;
    pair_cell(row, columns.tac_out, 9, 8, alkalinity, " | ", 9, 8, hco3.mmol);

    // Carbonate counts twice in the alkalinity and bicarbonate once: with alpha1 = 0.90 and alpha2
    // = 0.01, an alkalinity of 4.00 means 4.00 / 0.92 = 4.35 mmol/L of carbon.
    const double total_carbon = alkalinity / (2 * shares.alpha2 + shares.alpha1);
    if (columns.cmtd >= 0) {
        const double carbon_in_table = hco3.mmol + row.of(ion.co3).mmol + row.of(ion.co2).mmol;
        std::string& text = row.table.cell(row.row, columns.cmtd);
        text.clear();
        append_fixe(text, 9, 8, total_carbon);
        text += " | ";
        append_fixe(text, 9, 8, carbon_in_table);
        text += " | k0=";
        append_fixe(text, 5, 3, k.k0);
        text += "  k1=";
        append_fixe(text, 5, 3, k.k1);
        text += "  k2=";
        append_fixe(text, 5, 3, k.k2);
        text += " T=";
        append_fixe(text, 5, 2, row.t);
    }
    pair_cell(row, columns.h2co3_share, 6, 5, shares.alpha0 * total_carbon, " | ", 5, 3,
              shares.alpha0);
    pair_cell(row, columns.hco3_share, 6, 5, shares.alpha1 * total_carbon, " | ", 5, 3,
              shares.alpha1);
    pair_cell(row, columns.co3_share, 6, 5, shares.alpha2 * total_carbon, " | ", 5, 3,
              shares.alpha2);
    // The H2CO3 share over K0, with 1000 bringing mmol/L to mol/L. It starts from the alkalinity,
    // so it can differ from the pCO2 cell above, which starts from the bicarbonate activity.
    const double pco2_from_carbon = shares.alpha0 * total_carbon / k0 / 1000;
    pair_cell(row, columns.pco2_share, 6, 5, pco2_from_carbon, " | ", 5, 2,
              std::log10(pco2_from_carbon));

    // Set only after the early return for a row without bicarbonate, so a reader can tell complete
    // results from the reset ones.
    results.valid = true;
    results.log_a_h2co3 = w;
    results.co3calc_mmol = co3_mmol;
    results.co3calc_mg = co3_mg;
    results.total_carbon = total_carbon;
    results.alpha0 = shares.alpha0;
    results.alpha1 = shares.alpha1;
    results.alpha2 = shares.alpha2;
}

ActivityFieldWriter::ActivityFieldWriter(const TextGrid& table, const IonTable& ions)
    : m_zero_text(format_fixe(5, 5, 0)) {
    for (const ActivityColumn& found : find_activity_columns(table, ions)) {
        const bool neutral = ions.entries[static_cast<std::size_t>(found.ion)].charge == 0;
        m_columns.push_back({found.column, found.ion, neutral, found.kind});
        m_kind_count = std::max(m_kind_count, found.kind + 1);
    }
    const auto kinds = static_cast<std::size_t>(m_kind_count);
    m_kind_gamma.resize(kinds);
    m_kind_log_gamma.resize(kinds);
    m_kind_text.resize(kinds);
    m_kind_done.resize(kinds);
}

// The per-kind caches and m_buffer change here, so one writer must not serve two threads at once.
// The caches are cleared for each row because γ depends on the row's own A and B.
void ActivityFieldWriter::write(RowContext& row) {
    std::fill(m_kind_done.begin(), m_kind_done.end(), char{0});
    const auto append_number = [this](std::string& text, double x) {
        if (x == 0)
            text += m_zero_text;
        else
            append_fixe(text, 5, 5, x);
    };
    const std::span<std::string> cells = row.table.row(row.row);
    for (const Column& column : m_columns) {
        const auto kind = static_cast<std::size_t>(column.kind);
        if (!m_kind_done[kind]) {
            // The first column of a kind computes for the whole kind, which holds only while its
            // ions have the same γ.
            m_kind_log_gamma[kind] = log_gamma(row, column.ion);
            m_kind_gamma[kind] = power_of_ten(m_kind_log_gamma[kind]);
            m_kind_text[kind].clear();
            append_fixe(m_kind_text[kind], 5, 5, m_kind_gamma[kind]);
            m_kind_done[kind] = 1;
        }
        SpeciesState& state = row.species[static_cast<std::size_t>(column.ion)];
        state.log_gamma = m_kind_log_gamma[kind];
        state.gamma = m_kind_gamma[kind];
        // The activity stays on the mmol/L scale even for a charged ion, whose cell shows meq/L.
        state.activity = state.gamma * state.mmol;

        std::string& cell = cells[static_cast<std::size_t>(column.column)];
        // A value the row has just written keeps its text, as every run writes it afresh. Any
        // other field 1 is aligned whether or not the cell was computed before, so that a
        // second run writes the same text as the first. It is read from the cell itself, so the
        // new text is built aside; copied in whole, a new cell gets its storage in one
        // allocation. A cell computed before already starts with the aligned field and keeps it.
        m_buffer.clear();
        if (row.written_plain(column.column) && cell.find('|') == std::string::npos) {
            m_buffer += cell;
            // Two spaces stand in for each character short of ten: a text of four characters gets
            // 12, one of ten or more none.
            const int missing = 10 - char_count(cell);
            if (missing > 0)
                m_buffer.append(static_cast<std::size_t>(2 * missing), ' ');
        } else {
            append_aligned(m_buffer, field_view(cell, 1), 4, 10);
        }
        std::string* text = &m_buffer;
        // A cell that already starts with the new field 1 is cut to that length and extended in
        // place; otherwise the text is finished in m_buffer and copied in.
        if (std::string_view(cell).starts_with(m_buffer)) {
            cell.resize(m_buffer.size());
            text = &cell;
        }
        *text += " | ";
        append_number(*text, column.neutral ? state.mmol : state.meq);
        *text += "  | ";
        *text += m_kind_text[kind];
        *text += "  | ";
        append_number(*text, state.activity);
        if (text == &m_buffer)
            cell.assign(m_buffer);
    }
}

} // namespace ostreva
