/*
 * Checks the aqueous speciation solver by comparing its saturation indices, CO2 pressure, ionic
 * strength and activity coefficients with PHREEQC results, and by testing how it reports analyses
 * it cannot solve. The tests share one model built from the shipped database; each creates its own
 * workspace and result, sized from that model, and hands both to speciate for one water after
 * another. Reference numbers come from tab-separated files paired row by row with water tables, or
 * from values written into the test. The last tests check the species list and that a reused
 * workspace leaves no trace in later results.
 */
#include "chem/ion_pair_model.h"
#include "chem/reaction_database.h"
#include "core/analysis_table.h"
#include "io/tsv_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so callers notice it later:
// the database reader returns no database for empty text, and read_reference returns no headings
// and no rows. Binary mode keeps carriage returns, which read_reference strips itself.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const fs::path k_shared = OSTREVA_SHARED_DATA_DIR;

// The model of the shipped database, built once; null when it cannot be built.
const SpeciationModel* shipped_model() {
    // A function-local static is initialised on the first call and lives until the program ends,
    // so the returned pointer stays valid across tests. A failed build is remembered too and is
    // not tried again.
    static const std::optional<SpeciationModel> model = []() -> std::optional<SpeciationModel> {
        const fs::path path = OSTREVA_DATABASE_FILE;
        const SpeciesDatabaseRead read = read_species_database(file_text(path));
        if (!read.database)
            return std::nullopt;
        SpeciationModelBuild build = build_speciation_model(*read.database);
        // The model is a member of a local object, which return does not move by itself; without
        // std::move it would be copied.
        return std::move(build.model);
    }();
    return model ? &*model : nullptr;
}

// PHREEQC's results on one table: headings, then one row of cells per analysis.
struct Reference {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    // Takes the first heading that matches exactly, including case, and returns -1 when there is
    // none. Callers must test for that before using it as an index.
    int column(std::string_view heading) const {
        const auto it = std::find(headings.begin(), headings.end(), heading);
        return it == headings.end() ? -1 : static_cast<int>(it - headings.begin());
    }
};

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        // On the last cell tab is npos, and npos - start is still at least as long as the rest of
        // the line, so substr stops at its end. "a\t\tb" gives "a", "" and "b": empty cells are
        // kept so that later cells stay under their headings. An empty line gives one empty cell.
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return cells;
}

Reference read_reference(const fs::path& path) {
    Reference reference;
    std::istringstream in(file_text(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first line becomes the headings even when blank, because split_tabs returns at least
        // one cell. Later blank lines are dropped, so a trailing newline adds no row that would
        // upset the row count.
        if (reference.headings.empty())
            reference.headings = split_tabs(line);
        else if (!line.empty())
            reference.rows.push_back(split_tabs(line));
    }
    return reference;
}

// Treats an unknown heading, a row too short to reach the column and an empty cell alike, as no
// value. Text that does not start with a number makes std::stod throw. The row must be below
// rows.size(); it is not checked here.
std::optional<double> reference_value(const Reference& reference, std::size_t row,
                                      std::string_view heading) {
    const int column = reference.column(heading);
    if (column < 0 || static_cast<std::size_t>(column) >= reference.rows[row].size())
        return std::nullopt;
    const std::string& text = reference.rows[row][static_cast<std::size_t>(column)];
    if (text.empty())
        return std::nullopt;
    return std::stod(text);
}

// Nearest-rank percentile: sorts its own copy and takes the value at rank ceil(0.99 n), counted
// from one. For 150 values, 148.5 rounds up to 149, which is index 148, the second largest; for 10
// values it is the largest. An empty list gives 0. Values must not be NaN, since sorting needs a
// consistent order.
double percentile_99(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, at == 0 ? 0 : at - 1)];
}

TEST(Speciation, AgreesWithPhreeqcOnTheRealTables) {
    const SpeciationModel* model = shipped_model();
    ASSERT_NE(model, nullptr) << "no model from " << OSTREVA_DATABASE_FILE;
    const fs::path references = k_shared / "reference";
    // The skip comes after the model check, so a database that cannot be built still fails the
    // test on machines without the reference results.
    if (!fs::exists(references))
        GTEST_SKIP() << "no PHREEQC results in " << references;

    // Ties a reference heading to the deviation its 99th percentile may reach, and collects the
    // deviations of all tables together, so the limit applies to the pooled rows and not to each
    // table.
    struct Column {
        const char* heading;
        double p99_limit;
        std::vector<double> deviations;
    };
    // The minerals must stand in the order of result.saturation_index, because the loop below uses
    // the position here as the index there. logPCO2 must follow them: its position is
    // k_mineral_count, which selects result.log_pco2 instead.
    std::vector<Column> columns = {{"SI_Calcite", 0.01, {}},   {"SI_Aragonite", 0.01, {}},
                                   {"SI_Dolomite", 0.02, {}},  {"SI_Gypsum", 0.01, {}},
                                   {"SI_Anhydrite", 0.01, {}}, {"logPCO2", 0.01, {}}};
    std::vector<double> ionic_relative, gamma_ca, gamma_na;
    SpeciationWorkspace workspace(*model);
    SpeciationResult result = make_speciation_result(*model);
    const int ca = model->species_index("Ca+2");
    const int na = model->species_index("Na+");
    int rows = 0;
    for (const auto& entry : fs::directory_iterator(references)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".phreeqc.tsv";
        // The size test also rejects a file whose whole name is the suffix, which would leave an
        // empty table name. "wells.phreeqc.tsv" has 17 characters, 12 of them suffix, so the table
        // is "wells" and its analyses are read from water/wells.tsv.
        if (name.size() <= suffix.size() || !name.ends_with(suffix))
            continue;
        const std::string table_name = name.substr(0, name.size() - suffix.size());
        SCOPED_TRACE(table_name);
        const Reference reference = read_reference(entry.path());
        const TsvRead read = read_tsv(file_text(k_shared / "water" / (table_name + ".tsv")), {});
        ASSERT_TRUE(read.ok()) << read.error;
        const TextGrid& grid = read.document.table.grid;
        // Grid row 0 holds the headings, hence the minus one. Rows are paired purely by position,
        // so a differing count has to stop the test before waters are compared with the wrong
        // results.
        ASSERT_EQ(static_cast<std::size_t>(grid.row_count() - 1), reference.rows.size());
        const SpeciationColumns where = speciation_columns(grid);
        for (std::size_t r = 0; r < reference.rows.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            SCOPED_TRACE(grid.cell(row, indice_grid(grid, "Nom")) + " (row " + std::to_string(row) +
                         ")");
            speciate(*model, water_analysis(grid, where, row), workspace, result);
            const auto ionic = reference_value(reference, r, "I_mol_kgw");
            // No ionic strength in the reference means PHREEQC has no result for this water, which
            // is accepted here just for a row without pH. Such rows are left out of the count
            // checked at the end.
            if (!ionic) {
                EXPECT_EQ(result.status, SpeciationStatus::no_ph);
                continue;
            }
            ++rows;
            EXPECT_EQ(result.status, SpeciationStatus::converged);
            for (std::size_t m = 0; m < columns.size(); ++m) {
                const auto expected = reference_value(reference, r, columns[m].heading);
                const double ours =
                    m < k_mineral_count ? result.saturation_index[m] : result.log_pco2;
                // A missing value must be missing on both sides: where PHREEQC gives no index,
                // ours has to be NaN, not some finite number.
                if (!expected) {
                    EXPECT_TRUE(std::isnan(ours)) << columns[m].heading;
                    continue;
                }
                EXPECT_TRUE(std::isfinite(ours)) << columns[m].heading;
                // The expectation above has already recorded the failure. Leaving here keeps a NaN
                // out of the deviations, where it would break the sort in percentile_99.
                if (!std::isfinite(ours))
                    continue;
                columns[m].deviations.push_back(std::abs(ours - *expected));
            }
            // Ionic strength is compared as a ratio because it differs widely between waters,
            // while the indices are already logarithms and are compared by plain difference.
            ionic_relative.push_back(std::abs(result.ionic_strength / *ionic - 1));
            // The solver keeps the base-10 logarithm of the coefficient and the reference the
            // coefficient itself, hence the power of ten. Waters without the ion are passed over.
            if (const auto g = reference_value(reference, r, "gamma_Ca");
                g && result.molality[ca] > 0)
                gamma_ca.push_back(std::abs(std::pow(10.0, result.log_gamma[ca]) - *g));
            if (const auto g = reference_value(reference, r, "gamma_Na");
                g && result.molality[na] > 0)
                gamma_na.push_back(std::abs(std::pow(10.0, result.log_gamma[na]) - *g));
        }
    }
    // Guards the limits below: percentile_99 returns 0 for an empty list, so without enough
    // compared rows they would hold with nothing tested.
    EXPECT_GT(rows, 500);
    // The percentile leaves room for a few outliers: with 600 deviations rank 594 is tested, so
    // six larger ones do not fail the test.
    for (const Column& c : columns) {
        SCOPED_TRACE(c.heading);
        EXPECT_LE(percentile_99(c.deviations), c.p99_limit);
    }
    EXPECT_LE(percentile_99(ionic_relative), 0.005);
    EXPECT_LE(percentile_99(gamma_ca), 0.001);
    EXPECT_LE(percentile_99(gamma_na), 0.001);
}

// Waters at the edges of ground-water practice, computed with PHREEQC 3.8.9 and the same
// wateq4f.dat as initial solutions (mg/L, alkalinity as HCO3).
TEST(Speciation, AgreesWithPhreeqcOnSeaWaterAlkalineHotAndConcentratedWaters) {
    const SpeciationModel* model = shipped_model();
    ASSERT_NE(model, nullptr) << "no model from " << OSTREVA_DATABASE_FILE;
    struct Case {
        const char* name;
        double temperature_c, ph, density;
        std::vector<std::pair<Solute, double>> mg_l;
        std::array<double, k_mineral_count> si; // PHREEQC
        // The last field is the allowed difference in log units for the indices and the CO2
        // pressure; ionic strength and the coefficients have fixed limits in the loop below.
        double log_pco2, ionic, gamma_ca, gamma_na, tolerance;
    };
    const std::vector<std::pair<Solute, double>> sea = {
        {Solute::ca, 431.5}, {Solute::mg, 1352},  {Solute::na, 11270},   {Solute::k, 417.7},
        {Solute::cl, 20254}, {Solute::so4, 2838}, {Solute::hco3, 148.3}, {Solute::sio2, 4.479},
        {Solute::f, 1.33},   {Solute::br, 69.6},  {Solute::sr, 8.1}};
    std::vector<std::pair<Solute, double>> sea3;
    // Tripling the concentrations, chloride from 20254 to 60762 mg/L for instance, takes the
    // expected ionic strength from 0.691 to 2.087, about three times as much.
    for (const auto& [solute, value] : sea)
        sea3.emplace_back(solute, 3 * value);
    const Case cases[] = {
        {"sea water",
         25,
         8.22,
         1.023,
         sea,
         {0.7632, 0.6194, 2.4177, -0.6315, -0.8341},
         -3.3856,
         0.691051,
         0.24948,
         0.70663,
         0.002},
        {"pH 10",
         25,
         10.0,
         1,
         {{Solute::ca, 4},
          {Solute::mg, 1.5},
          {Solute::na, 180},
          {Solute::k, 3},
          {Solute::cl, 60},
          {Solute::so4, 45},
          {Solute::hco3, 320},
          {Solute::sio2, 25},
          {Solute::f, 2.5}},
         {0.9315, 0.7877, 1.8752, -3.4113, -3.6312},
         -4.9243,
         0.00962806,
         0.67483,
         0.90447,
         0.002},
        {"90 °C",
         90,
         6.9,
         1,
         {{Solute::ca, 95},
          {Solute::mg, 18},
          {Solute::na, 320},
          {Solute::k, 28},
          {Solute::cl, 380},
          {Solute::so4, 260},
          {Solute::hco3, 450},
          {Solute::sio2, 110},
          {Solute::f, 6},
          {Solute::li, 1.2}},
         {0.6444, 0.5390, 0.7716, -1.2087, -0.8642},
         -0.8034,
         0.0252864,
         0.51430,
         0.84217,
         0.002},
        {"three-fold sea water",
         25,
         7.9,
         1.07,
         sea3,
         {1.2663, 1.1225, 3.4787, -0.0174, -0.1827},
         -2.7813,
         2.08705,
         0.29548,
         0.79855,
         0.002},
    };
    SpeciationWorkspace workspace(*model);
    SpeciationResult result = make_speciation_result(*model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterAnalysis analysis;
        analysis.temperature_c = c.temperature_c;
        analysis.ph = c.ph;
        // Density matters for the two sea waters, 1.023 and 1.07: concentrations are per litre of
        // solution while molality is per kilogram of water.
        analysis.density = c.density;
        for (const auto& [solute, value] : c.mg_l)
            analysis[solute] = value;
        speciate(*model, analysis, workspace, result);
        ASSERT_EQ(result.status, SpeciationStatus::converged);
        // Dolomite gets twice the tolerance, 0.004 instead of 0.002: its index sums the log
        // activities of four ions where calcite's sums two, so the same error per ion counts
        // double.
        for (std::size_t m = 0; m < k_mineral_count; ++m)
            EXPECT_NEAR(result.saturation_index[m], c.si[m],
                        m == static_cast<std::size_t>(Mineral::dolomite) ? 2 * c.tolerance
                                                                         : c.tolerance)
                << m;
        EXPECT_NEAR(result.log_pco2, c.log_pco2, c.tolerance);
        EXPECT_NEAR(result.ionic_strength / c.ionic, 1, 0.005);
        EXPECT_NEAR(
            std::pow(10.0,
                     result.log_gamma[static_cast<std::size_t>(model->species_index("Ca+2"))]),
            c.gamma_ca, 0.001);
        EXPECT_NEAR(
            std::pow(10.0, result.log_gamma[static_cast<std::size_t>(model->species_index("Na+"))]),
            c.gamma_na, 0.001);
    }
}

TEST(Speciation, SaysWhyARowHasNoCarbonateIndices) {
    const SpeciationModel* model = shipped_model();
    ASSERT_NE(model, nullptr) << "no model from " << OSTREVA_DATABASE_FILE;
    struct Case {
        const char* name;
        std::optional<double> ph;
        double hco3, sio2;
        SpeciationStatus status;
        // The calcite flag also stands for the CO2 pressure, since both need dissolved carbonate.
        // Gypsum needs calcium and sulfate, so it can have a value when the carbonate part has
        // none.
        bool calcite, gypsum; // which indices have a value
    };
    // In the last case 1 mg/L of HCO3 is about 0.016 mmol/L, while OH- at pH 11.5 is already near
    // 3 mmol/L, so nothing is left for carbonate. Zero alkalinity, by contrast, counts as
    // converged and just leaves the carbonate values empty.
    const Case cases[] = {
        {"ordinary", 7.5, 250, 20, SpeciationStatus::converged, true, true},
        {"no pH", std::nullopt, 250, 20, SpeciationStatus::no_ph, false, false},
        {"no alkalinity", 7.5, 0, 20, SpeciationStatus::converged, false, true},
        // at pH 11.5, 1 mg/L HCO3 is less than the OH- and H3SiO4- already carry
        {"alkalinity below OH- and silicate", 11.5, 1, 50,
         SpeciationStatus::alkalinity_below_non_carbonate, false, true},
    };
    SpeciationWorkspace workspace(*model);
    SpeciationResult result = make_speciation_result(*model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterAnalysis analysis;
        analysis.ph = c.ph;
        analysis[Solute::ca] = 40;
        analysis[Solute::na] = 60;
        analysis[Solute::cl] = 50;
        analysis[Solute::so4] = 80;
        analysis[Solute::hco3] = c.hco3;
        analysis[Solute::sio2] = c.sio2;
        speciate(*model, analysis, workspace, result);
        EXPECT_EQ(result.status, c.status);
        // Positions 0 and 3 are calcite and gypsum, the same order as in the comparison with the
        // reference tables.
        EXPECT_EQ(std::isfinite(result.saturation_index[0]), c.calcite);
        EXPECT_EQ(std::isfinite(result.log_pco2), c.calcite);
        EXPECT_EQ(std::isfinite(result.saturation_index[3]), c.gypsum);
    }
}

TEST(Speciation, GivesUpOnImpossibleAnalysesWithoutValues) {
    const SpeciationModel* model = shipped_model();
    ASSERT_NE(model, nullptr) << "no model from " << OSTREVA_DATABASE_FILE;
    struct Case {
        const char* name;
        double temperature_c, ph, ca_mg_l;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case spoils one input and keeps the others ordinary. 2e6 mg/L of calcium is 2 kg in a
    // litre, which leaves no mass for water; the NaN temperature makes ordinary comparisons false,
    // so a plain range check could let it through.
    const Case cases[] = {
        {"more solute than solution", 25, 7, 2e6},
        {"below absolute zero", -300, 7, 40},
        {"no temperature", nan, 7, 40},
        {"pH out of any range", 25, 1e6, 40},
    };
    SpeciationWorkspace workspace(*model);
    SpeciationResult result = make_speciation_result(*model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterAnalysis analysis;
        analysis.temperature_c = c.temperature_c;
        analysis.ph = c.ph;
        analysis[Solute::ca] = c.ca_mg_l;
        analysis[Solute::hco3] = 120;
        analysis[Solute::so4] = 50;
        speciate(*model, analysis, workspace, result);
        EXPECT_EQ(result.status, SpeciationStatus::not_converged);
        // Calcium, sulfate and alkalinity are all present, so a NaN here comes from the failed
        // solution and not from a missing ingredient. No half-finished value may be left behind.
        for (const double si : result.saturation_index)
            EXPECT_TRUE(std::isnan(si));
    }
}

TEST(Speciation, ListsTheSpeciesByShareOfTheirElement) {
    const SpeciationModel* model = shipped_model();
    ASSERT_NE(model, nullptr) << "no model from " << OSTREVA_DATABASE_FILE;
    WaterAnalysis analysis;
    analysis.ph = 7.2;
    analysis[Solute::ca] = 120;
    analysis[Solute::mg] = 30;
    analysis[Solute::na] = 40;
    analysis[Solute::hco3] = 300;
    analysis[Solute::so4] = 250;
    analysis[Solute::cl] = 45;
    analysis[Solute::f] = 1.2;
    SpeciationWorkspace workspace(*model);
    SpeciationResult result = make_speciation_result(*model);
    speciate(*model, analysis, workspace, result);
    ASSERT_EQ(result.status, SpeciationStatus::converged);
    const std::vector<SpeciesLine> lines = species_lines(*model, result);
    ASSERT_FALSE(lines.empty());
    // The strict comparison allows neighbours with equal shares; std::is_sorted needs it, as >=
    // would not be a valid ordering.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(),
                               [](const auto& a, const auto& b) { return a.share > b.share; }));
    // every species named after calcium holds part of its total: together all of it
    double calcium = 0;
    for (const SpeciesLine& line : lines) {
        // The list leaves out species that are absent from this water, such as those of ammonium
        // or iron, so each line must have a positive molality.
        EXPECT_GT(line.molality, 0) << line.species;
        if (line.species.starts_with("Ca"))
            calcium += line.share;
    }
    EXPECT_NEAR(calcium, 1, 1e-9);
    // With no complex to share it, Cl- holds all of its element, a share of 1, and so heads the
    // descending list.
    EXPECT_EQ(lines.front().species, "Cl-"); // no complex of chloride in the model
}

TEST(Speciation, GivesTheSameResultWhateverTheWorkspaceSpeciatedBefore) {
    const SpeciationModel* model = shipped_model();
    ASSERT_NE(model, nullptr);
    WaterAnalysis plain;
    plain.ph = 7.4;
    plain[Solute::ca] = 80;
    plain[Solute::na] = 20;
    plain[Solute::hco3] = 250;
    plain[Solute::cl] = 30;
    // the same water with magnesium and ammonium: their carbonate complexes are active in it
    WaterAnalysis richer = plain;
    richer[Solute::mg] = 12;
    richer[Solute::nh4] = 2;
    // One workspace solves the plain water from a clean start, the other after the richer water,
    // whose extra species must not remain active. The result object after is reused as well, so
    // leftovers there would also show.
    SpeciationWorkspace fresh(*model), used(*model);
    SpeciationResult alone = make_speciation_result(*model);
    SpeciationResult after = make_speciation_result(*model);
    speciate(*model, plain, fresh, alone);
    speciate(*model, richer, used, after);
    speciate(*model, plain, used, after);
    ASSERT_EQ(alone.status, SpeciationStatus::converged);
    // Exact equality is intended: even a different starting point for the iteration, which would
    // change just the last digits, counts as a leftover.
    EXPECT_EQ(alone.share, after.share);
    EXPECT_EQ(alone.molality, after.molality);
}

} // namespace
} // namespace ostreva
