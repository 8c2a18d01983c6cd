#include "chem/ion_pair_cells.h"

#include "chem/activity.h"
#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/ion_columns.h"
#include "core/numbers.h"
#include "core/text.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace ostreva {

namespace {

// The headings of the activity range and the species of the model they show.
constexpr std::pair<std::string_view, std::string_view> k_shown_species[] = {
    {"Ca", "Ca+2"},    {"Mg", "Mg+2"},       {"Na", "Na+"},         {"K", "K+"},
    {"Fer", "Fe+2"},   {"Fe(II)", "Fe+2"},   {"Mn", "Mn+2"},        {"Sr", "Sr+2"},
    {"Li+", "Li+"},    {"NH4", "NH4+"},      {"H3O+", "H+"},        {"OH-", "OH-"},
    {"HCO3", "HCO3-"}, {"CO3", "CO3-2"},     {"Cl", "Cl-"},         {"SO4", "SO4-2"},
    {"PO4", "PO4-3"},  {"NO3", "NO3-"},      {"F", "F-"},           {"Br", "Br-"},
    {"CO2", "CO2"},    {"H4SiO4", "H4SiO4"}, {"H3SiO4", "H3SiO4-"}, {"H2SiO4", "H2SiO4-2"}};

void clear(RowContext& row, int column) {
    if (column >= 0)
        row.table.cell(row.row, column).clear();
}

void fixe_cell(RowContext& row, int column, int w, int d, double x) {
    if (column < 0)
        return;
    std::string& cell = row.table.cell(row.row, column);
    cell.clear();
    append_fixe(cell, w, d, x);
}

void pair(RowContext& row, int column, int w1, int d1, double x1, std::string_view between, int w2,
          int d2, double x2) {
    if (column < 0)
        return;
    std::string& cell = row.table.cell(row.row, column);
    cell.clear();
    append_fixe(cell, w1, d1, x1);
    cell += between;
    append_fixe(cell, w2, d2, x2);
}

void saturation(RowContext& row, int column, double si) {
    if (std::isfinite(si))
        pair(row, column, 5, 2, si, "    |  ", 5, 2, power_of_ten(si));
    else
        clear(row, column);
}

// Keeps the entered value and the meq/L (or mmol/L) of an activity cell and puts the
// speciation's γ and activity after them; without a speciation the two fields are left empty.
void activity_cell(std::string& cell, bool computed, double gamma, double activity_mmol) {
    std::size_t bars = 0, end = 0;
    for (; end < cell.size(); ++end)
        if (cell[end] == '|' && ++bars == 2)
            break;
    if (bars < 2)
        return; // not an activity cell of this run
    while (end > 0 && cell[end - 1] == ' ')
        --end;
    cell.resize(end);
    cell += "  | ";
    if (computed)
        append_fixe(cell, 5, 5, gamma);
    cell += "  | ";
    if (computed)
        append_fixe(cell, 5, 5, activity_mmol);
}

} // namespace

IonPairCells find_ion_pair_cells(const TextGrid& table, const IonTable& ions,
                                 const SpeciationModel& model) {
    IonPairCells cells;
    for (const ActivityColumn& column : find_activity_columns(table, ions)) {
        const std::string_view heading = trim_view(table.cell(0, column.column));
        for (const auto& [shown, species] : k_shown_species)
            if (heading == shown) {
                const int index = model.species_index(species);
                if (index >= 0)
                    cells.activity.push_back({column.column, index});
            }
    }
    cells.co2 = model.species_index("CO2");
    cells.hco3 = model.species_index("HCO3-");
    cells.co3 = model.species_index("CO3-2");
    cells.fi = indice_grid(table, "FI");
    return cells;
}

void write_ion_pair_cells(RowContext& row, const CarbonateColumns& columns,
                          const IndexColumns& index_columns, const IonPairCells& cells,
                          const SpeciationResult& result) {
    const bool speciated = result.status == SpeciationStatus::converged ||
                           result.status == SpeciationStatus::alkalinity_below_non_carbonate;
    for (const IonPairCells::ActivityCell& cell : cells.activity) {
        const auto s = static_cast<std::size_t>(cell.species);
        const bool present = speciated && result.molality[s] > 0;
        activity_cell(row.table.cell(row.row, cell.column), present,
                      power_of_ten(result.log_gamma[s]), result.activity[s] * 1000);
    }
    if (cells.fi >= 0) {
        std::string& cell = row.table.cell(row.row, cells.fi);
        // the ionic strength from the conductivity, after the bar, stays as it is
        const auto bar = cell.find('|');
        std::string rest = bar == std::string::npos ? std::string() : cell.substr(bar);
        cell.clear();
        if (speciated)
            append_fixe(cell, 5, 5, result.ionic_strength * 1000);
        if (!rest.empty()) {
            cell += "  ";
            cell += rest;
        }
    }

    const auto si = [&](Mineral m) {
        return speciated ? result.saturation_index[static_cast<std::size_t>(m)]
                         : std::numeric_limits<double>::quiet_NaN();
    };
    const double ph = row.ph;
    const double dolomite = si(Mineral::dolomite);
    saturation(row, columns.is_dolomite, dolomite);
    if (std::isfinite(dolomite))
        fixe_cell(row, columns.ph_s_dolomite, 5, 2, ph - dolomite / 2);
    else
        clear(row, columns.ph_s_dolomite);
    const double calcite = si(Mineral::calcite);
    saturation(row, columns.is_calcite, calcite);
    row.carbonate.ph_s_calcite.reset();
    if (std::isfinite(calcite)) {
        const double ph_s = ph - calcite;
        fixe_cell(row, columns.ph_s_calcite, 5, 2, ph_s);
        row.carbonate.ph_s_calcite = ph_s;
        write_ryznar_langelier(row, index_columns, ph_s);
    } else {
        clear(row, columns.ph_s_calcite);
        clear(row, index_columns.ryznar);
    }
    const double aragonite = si(Mineral::aragonite);
    saturation(row, columns.is_aragonite, aragonite);
    if (std::isfinite(aragonite))
        fixe_cell(row, columns.ph_s_aragonite, 5, 2, ph - aragonite);
    else
        clear(row, columns.ph_s_aragonite);
    saturation(row, columns.is_gypse, si(Mineral::gypsum));
    saturation(row, columns.is_anhydrite, si(Mineral::anhydrite));

    const bool carbonate = result.status == SpeciationStatus::converged &&
                           std::isfinite(result.log_pco2) && cells.co2 >= 0 && cells.hco3 >= 0 &&
                           cells.co3 >= 0;
    if (!carbonate) {
        for (const int column :
             {columns.h2co3, columns.pco2, columns.co3calc, columns.cmtd, columns.h2co3_share,
              columns.hco3_share, columns.co3_share, columns.pco2_share})
            clear(row, column);
        return;
    }
    const auto mmol = [&](int species) {
        return result.molality[static_cast<std::size_t>(species)] * 1000;
    };
    const auto share = [&](int species) { return result.share[static_cast<std::size_t>(species)]; };
    const double co2 = mmol(cells.co2);
    if (columns.h2co3 >= 0)
        pair(row, columns.h2co3, 5, 3, co2, "    | ", 5, 2,
             row.ions.entries[static_cast<std::size_t>(row.index.h2co3)].molar_mass * co2);
    const double pco2 = power_of_ten(result.log_pco2);
    pair(row, columns.pco2, 6, 5, pco2, " | ", 5, 2, result.log_pco2);
    const double co3_activity = result.activity[static_cast<std::size_t>(cells.co3)] * 1000;
    pair(row, columns.co3calc, 6, 5, co3_activity, "    | ", 5, 3,
         row.ions.entries[static_cast<std::size_t>(row.index.co3)].molar_mass * co3_activity);
    // Total carbon: each free species over its share of it.
    const double total_carbon = share(cells.hco3) > 0 ? mmol(cells.hco3) / share(cells.hco3) : 0;
    if (columns.cmtd >= 0) {
        std::string& cell = row.table.cell(row.row, columns.cmtd);
        const auto bar = cell.find('|');
        std::string rest = bar == std::string::npos ? std::string() : cell.substr(bar);
        cell.clear();
        append_fixe(cell, 9, 8, total_carbon);
        if (!rest.empty()) {
            cell += ' ';
            cell += rest;
        }
    }
    pair(row, columns.h2co3_share, 6, 5, co2, " | ", 5, 3, share(cells.co2));
    pair(row, columns.hco3_share, 6, 5, mmol(cells.hco3), " | ", 5, 3, share(cells.hco3));
    pair(row, columns.co3_share, 6, 5, mmol(cells.co3), " | ", 5, 3, share(cells.co3));
    pair(row, columns.pco2_share, 6, 5, pco2, " | ", 5, 2, result.log_pco2);
}

} // namespace ostreva
