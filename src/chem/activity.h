#pragma once

#include "core/ions.h"
#include "core/text_grid.h"

#include <vector>

namespace ostreva {

struct RowContext;

/// The Debye-Hückel constants A and B at one temperature.
struct DebyeHuckel {
    double a = 0;
    double b = 0;
};

/// A and B at tk kelvin, the dielectric constant of water taken as 80.3 at every temperature.
DebyeHuckel debye_huckel_constants(double tk);

/// base^x: 0 when base ≤ 0; a result beyond the double range is infinite.
double puissance(double base, double x);
/// 10^x by `puissance`.
double power_of_ten(double x);

/// log10 γ of a species under the activity model item (0 to 4; any other item gives 0), with
/// the ionic strength I in mol/L and its square root.
double log_gamma(int model, const IonProperties& ion, const DebyeHuckel& dh, double ionic_strength,
                 double sqrt_i);
/// log10 γ of species `ion` with the row's model, A, B, I and √I (0 for ion 0).
double log_gamma(const RowContext& row, int ion);

/// A column of the activity range whose heading is a species, with that species' position.
struct ActivityColumn {
    int column = -1;
    int ion = 0;
    int kind = 0; // species of one kind (same z², ion size and b) have the same γ
};
/// The columns from "Ca" to "H4SiO4" whose heading is a species of the table, "SiO2" excepted,
/// in table order; kinds are numbered from 0 in order of first appearance.
std::vector<ActivityColumn> find_activity_columns(const TextGrid& table, const IonTable& ions);

/// Activity coefficients at 25 °C and activities (mmol/L) of the row's species, and the
/// conductivity sum S (µS/cm); sets the row's TK to 298.15 and its A and B to match.
void coefficients_activite(RowContext& row, const std::vector<ActivityColumn>& columns);

} // namespace ostreva
