#pragma once

#include "chem/calc_options.h"
#include "core/ions.h"
#include "core/text_grid.h"

#include <array>
#include <optional>

namespace ostreva {

struct ConstantsTable;
struct NumberErrors;

/// One species of the working record of a row.
struct SpeciesState {
    double mg = 0;   // mg/L as read (after any correction factor)
    double mmol = 0; // mmol/L
    double meq = 0;  // meq/L
    double log_gamma = 0;
    double gamma = 0;
    double activity = 0; // mmol/L
};

/// Positions in `table_ions` of the species the steps name, found once per run; 0 when the
/// ion table lacks the species (entry 0 of the working record is then read as zeros and never
/// written).
struct IonIndex {
    int ca = 0, mg = 0, na = 0, k = 0, fe = 0, sr = 0, al = 0, nh4 = 0;
    int h3o = 0, oh = 0, hco3 = 0, co3 = 0, cl = 0, so4 = 0, po4 = 0, no3 = 0, no2 = 0;
    int f = 0, br = 0, co2 = 0, sio2 = 0, h2co3 = 0, h4sio4 = 0, h3sio4 = 0, h2sio4 = 0;
};
IonIndex find_ion_index(const IonTable& ions);

/// Results of the carbonate step of a row. They belong to that row only: a row whose HCO3
/// activity is not positive has none, and later steps treat them as absent.
struct CarbonateResults {
    double log_a_co3 = 0;               // L (0 when the HCO3 activity is not positive)
    std::optional<double> ph_s_calcite; // saturation pH of calcite
    bool valid = false;                 // the HCO3 activity was positive: the values below hold
    double log_a_h2co3 = 0;             // W
    double co3calc_mmol = 0;            // 10^L × 1000
    double co3calc_mg = 0;              // M(CO3) × 10^L × 1000, the "CO3calc" mg/L
    double total_carbon = 0;            // CT, mmol/L
    double alpha0 = 0, alpha1 = 0, alpha2 = 0;
};

/// What the steps of a row share: the table and the row, the run's inputs, the working record
/// and the row's scalars.
struct RowContext {
    TextGrid& table;
    int row;
    const IonTable& ions;
    const IonIndex& index;
    const ConstantsTable& constants;
    const CalcOptions& options;
    std::array<SpeciesState, k_ion_count + 1>& species;
    NumberErrors* number_errors = nullptr; // where the cells that are no number are told

    double t = 25;      // °C
    double tk = 298.15; // K (298.15 while activity coefficients at 25 °C are computed)
    double ph = 7;
    double ionic_strength = 0; // I, mol/L
    double sqrt_i = 0;
    double a = 0; // Debye-Hückel A and B at tk
    double b = 0;
    double cations = 0; // meq/L
    double anions = 0;
    double tds = 0;                    // mg/L
    double conductivity_sum = 0;       // S, µS/cm
    double measured_c = 0;             // c25°C, 0 when absent
    double ccalc = 0;                  // cCALC after its corrections
    std::optional<double> balance{};   // B, % (absent when the row has no ions)
    std::optional<double> deviation{}; // D, % (absent without a measured conductivity)
    CarbonateResults carbonate{};

    /// Columns this row has already written as plain values (H3O+, OH-, the silica species, an
    /// HCO3 or Al choice): the activity step keeps their text as it stands, since every run
    /// writes them afresh.
    std::array<int, 8> plain_columns{};
    int plain_count = 0;

    /// The working record entry of a species index (entry 0 for an absent species).
    const SpeciesState& of(int ion) const { return species[static_cast<std::size_t>(ion)]; }
    /// Notes that the row wrote a plain value into that column.
    void mark_plain(int column) {
        if (!written_plain(column) && plain_count < static_cast<int>(plain_columns.size()))
            plain_columns[static_cast<std::size_t>(plain_count++)] = column;
    }
    /// Whether the row wrote a plain value into that column.
    bool written_plain(int column) const {
        for (int i = 0; i < plain_count; ++i)
            if (plain_columns[static_cast<std::size_t>(i)] == column)
                return true;
        return false;
    }

    /// Moves to row r: what a row computes for itself (balance, deviation, conductivities,
    /// carbonate results) starts absent, and the γ of H3O+ and OH- start at 1.
    void start_row(int r);
    /// Sets the cation and anion sums, the TDS, S, I and the measured conductivity to 0.
    void reset_sums();
};

} // namespace ostreva
