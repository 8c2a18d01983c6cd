/*
 * Turns a row's concentrations into activity coefficients, activities and a conductivity sum.
 * find_activity_columns groups the species into kinds that share one γ, and a run reuses that list
 * for its rows. coefficients_activite then fills the species records of the row, whose ionic
 * strength, its root and the mmol values must already be set.
 */
#include "chem/activity.h"

#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/ion_columns.h"
#include "core/text.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace ostreva {

namespace {

constexpr double k_dielectric_constant = 80.3;
constexpr double k_conductivity_factor = 1.109;

} // namespace

// At 298.15 K, et is about 23941, which gives A ≈ 0.491 and B ≈ 0.325. tk must be positive, as
// both powers are negative.
DebyeHuckel debye_huckel_constants(double tk) {
    const double et = k_dielectric_constant * tk;
    return {1820000 * std::pow(et, -1.5), 50.3 * std::pow(et, -0.5)};
}

double puissance(double base, double x) {
    // An overflow is left infinite, so that it is written "INF" rather than a made-up number.
    if (!(base > 0))
        return 0;
    return std::pow(base, x);
}

double power_of_ten(double x) {
    return puissance(10, x);
}

double log_gamma(int model, const IonProperties& ion, const DebyeHuckel& dh, double ionic_strength,
                 double sqrt_i) {
    const double z2 = static_cast<double>(ion.charge) * ion.charge;
    // For a charge of 2 at I = 0.01 and A = 0.491 this is -0.491 × 4 × 0.1 ≈ -0.196, so γ ≈ 0.64;
    // the sign of the charge plays no part.
    const double limiting = -dh.a * z2 * sqrt_i;
    switch (model) {
    case 0: // WATEQ Debye-Hückel (Truesdell and Jones); a blank ion size leaves the limiting law
        return limiting / (1 + dh.b * ion.ion_size * sqrt_i) + ion.b * ionic_strength;
    case 1: // Debye-Hückel limiting law
        return limiting;
    case 2: // extended Debye-Hückel
        return limiting / (1 + dh.b * ion.ion_size * sqrt_i);
    case 3: // Güntelberg
        return limiting / (1 + sqrt_i);
    case 4: // Davies
        return -dh.a * z2 * (sqrt_i / (1 + sqrt_i) - 0.3 * ionic_strength);
    // Item 5 (ion_pairs) would end here with γ = 1; calcul_general replaces it by item 0 before
    // the run.
    default:
        return 0;
    }
}

// The result depends on the moment of the call: coefficients_activite leaves A and B at 25 °C, and
// compute_row then sets them for the row's temperature.
double log_gamma(const RowContext& row, int ion) {
    if (ion <= 0)
        return 0;
    return log_gamma(row.options.activity_model, row.ions.entries[static_cast<std::size_t>(ion)],
                     {row.a, row.b}, row.ionic_strength, row.sqrt_i);
}

std::vector<ActivityColumn> find_activity_columns(const TextGrid& table, const IonTable& ions) {
    std::vector<ActivityColumn> columns;
    int kind_count = 0;
    const ColumnRange range = activity_range(table);
    if (!range.valid())
        return columns;
    for (const IonColumn& found : species_columns(table, ions, range)) {
        if (trim_view(table.cell(0, found.column)) == "SiO2")
            continue;
        const IonProperties& properties = ions.entries[static_cast<std::size_t>(found.ion)];
        ActivityColumn column{found.column, found.ion, kind_count};
        for (const ActivityColumn& earlier : columns) {
            const IonProperties& other = ions.entries[static_cast<std::size_t>(earlier.ion)];
            // These are the only species properties log_gamma reads, so equal values give equal γ.
            // Species with z² of 4, 1 and 4, and otherwise equal, get kinds 0, 1 and 0.
            if (other.charge * other.charge == properties.charge * properties.charge &&
                other.ion_size == properties.ion_size && other.b == properties.b) {
                column.kind = earlier.kind;
                break;
            }
        }
        if (column.kind == kind_count)
            ++kind_count;
        columns.push_back(column);
    }
    return columns;
}

void coefficients_activite(RowContext& row, const std::vector<ActivityColumn>& columns) {
    row.tk = 298.15;
    // Computed once and shared by the worker threads; C++ makes the initialisation of a local
    // static thread-safe.
    static const DebyeHuckel dh = debye_huckel_constants(298.15);
    row.a = dh.a;
    row.b = dh.b;
    // Kinds are told apart by the species' properties, so there are no more than species.
    std::array<const SpeciesState*, k_ion_count + 1> kind_first{};
    double s = 0;
    for (const ActivityColumn& column : columns) {
        const IonProperties& ion = row.ions.entries[static_cast<std::size_t>(column.ion)];
        SpeciesState& state = row.species[static_cast<std::size_t>(column.ion)];
        const auto kind = static_cast<std::size_t>(column.kind);
        const SpeciesState* same = kind < kind_first.size() ? kind_first[kind] : nullptr;
        if (same != nullptr) {
            state.log_gamma = same->log_gamma;
            state.gamma = same->gamma;
        } else {
            state.log_gamma =
                log_gamma(row.options.activity_model, ion, dh, row.ionic_strength, row.sqrt_i);
            state.gamma = power_of_ten(state.log_gamma);
            if (kind < kind_first.size())
                kind_first[kind] = &state;
        }
        state.activity = state.gamma * state.mmol;
        // The absolute charge lets cations and anions both add to the sum.
        s = s +
            std::abs(ion.charge) * state.activity * ion.molar_conductivity * k_conductivity_factor;
    }
    row.conductivity_sum = s;
}

} // namespace ostreva
