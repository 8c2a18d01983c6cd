#include "chem/activity.h"
#include "chem/calc_options.h"
#include "chem/constants.h"
#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/ions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace ostreva {
namespace {

const IonTable& default_ions() {
    static const IonTable ions = table_ions_defaut();
    return ions;
}

const IonProperties& ion(std::string_view name) {
    return default_ions().entries[static_cast<std::size_t>(indice_ion(default_ions(), name))];
}

TEST(DebyeHuckel, GivesTheConstantsOfWaterAt25Degrees) {
    // A = 1 820 000 (80.3 × 298.15)^-1.5 and B = 50.3 (80.3 × 298.15)^-0.5, worked by hand
    const DebyeHuckel dh = debye_huckel_constants(298.15);
    EXPECT_NEAR(dh.a, 0.49130, 5E-5);
    EXPECT_NEAR(dh.b, 0.32508, 5E-5);
}

struct GammaCase {
    int model;
    double calcium; // γ at I = 0.01 mol/L and 25 °C, default ion table
    double sodium;
};
// The two-decimal values published with the five models; the third decimal worked by hand with
// A = 0.4913, B = 0.3251, Ca (z 2, a 5, b 0.165), Na (z 1, a 4, b 0.075).
constexpr GammaCase gamma_cases[] = {
    {0, 0.680, 0.906}, {1, 0.636, 0.893}, {2, 0.678, 0.905}, {3, 0.663, 0.902}, {4, 0.672, 0.905},
};

TEST(LogGamma, GivesTheCoefficientsOfTheFiveModels) {
    const DebyeHuckel dh = debye_huckel_constants(298.15);
    const double i = 0.01;
    for (const GammaCase& c : gamma_cases) {
        SCOPED_TRACE(c.model);
        EXPECT_NEAR(std::pow(10, log_gamma(c.model, ion("Ca"), dh, i, std::sqrt(i))), c.calcium,
                    5E-4);
        EXPECT_NEAR(std::pow(10, log_gamma(c.model, ion("Na"), dh, i, std::sqrt(i))), c.sodium,
                    5E-4);
    }
}

TEST(LogGamma, IsZeroInPureWaterAndForAnUnknownModel) {
    const DebyeHuckel dh = debye_huckel_constants(298.15);
    for (int model = 0; model <= 4; ++model) {
        SCOPED_TRACE(model);
        EXPECT_EQ(log_gamma(model, ion("Ca"), dh, 0, 0), 0);
        EXPECT_EQ(log_gamma(model, ion("SO4"), dh, 0, 0), 0);
    }
    EXPECT_EQ(log_gamma(5, ion("Ca"), dh, 0.01, 0.1), 0);
    EXPECT_EQ(log_gamma(-1, ion("Ca"), dh, 0.01, 0.1), 0);
}

TEST(LogGamma, TakesTheLimitingLawForABlankIonSize) {
    // Sr has no ion size in the default table: WATEQ gives −A z² √I + b I with b = 0, and the
    // extended law gives −A z² √I, as the simple law does.
    const DebyeHuckel dh = debye_huckel_constants(298.15);
    const double limiting = log_gamma(1, ion("Sr"), dh, 0.04, 0.2);
    EXPECT_NEAR(limiting, -dh.a * 4 * 0.2, 1E-15);
    EXPECT_EQ(log_gamma(0, ion("Sr"), dh, 0.04, 0.2), limiting);
    EXPECT_EQ(log_gamma(2, ion("Sr"), dh, 0.04, 0.2), limiting);
}

TEST(Puissance, IsZeroForANonPositiveBaseAndInfiniteBeyondTheRange) {
    EXPECT_EQ(puissance(0, 2), 0);
    EXPECT_EQ(puissance(-10, 2), 0);
    EXPECT_DOUBLE_EQ(puissance(10, 2), 100);
    EXPECT_DOUBLE_EQ(power_of_ten(-3), 0.001);
    EXPECT_EQ(power_of_ten(1000), std::numeric_limits<double>::infinity());
    EXPECT_EQ(power_of_ten(-1000), 0);
    EXPECT_TRUE(std::isnan(power_of_ten(std::numeric_limits<double>::quiet_NaN())));
}

struct ActivityRow {
    AnalysisTable table = new_analysis_table({});
    IonIndex index = find_ion_index(default_ions());
    ConstantsTable constants = builtin_constants(false);
    CalcOptions options;
    std::array<SpeciesState, k_ion_count + 1> species{};
    RowContext row{table.grid, 1, default_ions(), index, constants, options, species};
};

TEST(CoefficientsActivite, SumsTheConductivityOverTheActivityRange) {
    ActivityRow r;
    r.species[static_cast<std::size_t>(r.index.ca)].mmol = 1;
    r.species[static_cast<std::size_t>(r.index.cl)].mmol = 2;
    r.species[static_cast<std::size_t>(r.index.sio2)].mmol = 5;
    r.row.tk = 283.15;
    coefficients_activite(r.row, find_activity_columns(r.table.grid, default_ions()));

    // I = 0: every γ is 1, and S = 1.109 (2 × 1 × 56 + 1 × 2 × 68), worked by hand
    EXPECT_NEAR(r.row.conductivity_sum, 275.032, 1E-9);
    EXPECT_EQ(r.row.tk, 298.15);
    EXPECT_NEAR(r.row.a, 0.49130, 5E-5);
    EXPECT_EQ(r.species[static_cast<std::size_t>(r.index.ca)].gamma, 1);
    EXPECT_EQ(r.species[static_cast<std::size_t>(r.index.cl)].activity, 2);
    // SiO2 is left out of the range: its record is not touched
    EXPECT_EQ(r.species[static_cast<std::size_t>(r.index.sio2)].gamma, 0);
    EXPECT_EQ(r.species[0].gamma, 0);
}

TEST(CoefficientsActivite, UsesTheCoefficientsAt25DegreesWhateverTheRowTemperature) {
    ActivityRow r;
    r.species[static_cast<std::size_t>(r.index.ca)].mmol = 1;
    r.row.ionic_strength = 0.01;
    r.row.sqrt_i = 0.1;
    const auto columns = find_activity_columns(r.table.grid, default_ions());
    r.row.tk = 350;
    coefficients_activite(r.row, columns);
    // γ Ca under WATEQ at I = 0.01 and 25 °C, from the case table above
    EXPECT_NEAR(r.species[static_cast<std::size_t>(r.index.ca)].gamma, 0.680, 5E-4);
    EXPECT_NEAR(r.species[static_cast<std::size_t>(r.index.ca)].activity, 0.680, 5E-4);
}

} // namespace
} // namespace ostreva
