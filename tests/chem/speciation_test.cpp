/*
 * Compares the computed speciation of real water tables with reference results stored beside them.
 * The model is built once from the shared database; each reference file is paired by name with a
 * table in the "water" folder, and its row r goes with grid row r + 1. Deviations are gathered
 * over the tables first, and their 99th percentiles are held to the limits at the end. Without the
 * database or the reference folder the test is skipped, not failed.
 */
#include "chem/speciation.h"
#include "chem/species_database.h"
#include "core/analysis_table.h"
#include "io/tsv_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r" in the text, so callers deal with line ends themselves. A file that
// cannot be opened gives an empty string.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const fs::path k_shared = OSTREVA_SHARED_DATA_DIR;

// The model of the shared database, built once; null when the database is absent.
const SpeciationModel* shared_model() {
    // A failed build is remembered too: later calls get null without reading the file again.
    static const std::optional<SpeciationModel> model = []() -> std::optional<SpeciationModel> {
        const fs::path path = k_shared / "wateq4f.dat";
        if (!fs::exists(path))
            return std::nullopt;
        const SpeciesDatabaseRead read = read_species_database(file_text(path));
        if (!read.database)
            return std::nullopt;
        SpeciationModelBuild build = build_speciation_model(*read.database);
        return std::move(build.model);
    }();
    return model ? &*model : nullptr;
}

// PHREEQC's results on one table: headings, then one row of cells per analysis.
struct Reference {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    int column(std::string_view heading) const {
        const auto it = std::find(headings.begin(), headings.end(), heading);
        return it == headings.end() ? -1 : static_cast<int>(it - headings.begin());
    }
};

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        // On the last cell tab is npos, and npos - start still covers the rest of the line. An
        // empty line gives one empty cell, and "a\t" gives "a" and "".
        const auto tab = line.find('\t', start);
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
        // split_tabs returns at least one cell, so the first line fills the headings even when it
        // is blank. Later blank lines are dropped to keep row numbers in step with the analyses.
        if (reference.headings.empty())
            reference.headings = split_tabs(line);
        else if (!line.empty())
            reference.rows.push_back(split_tabs(line));
    }
    return reference;
}

// Nothing comes back for an unknown heading, a row too short to reach the column, or an empty
// cell. Other text must begin with a number, since std::stod throws otherwise.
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

double percentile_99(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: 250 values give ceil(247.5) = 248, so index 247, and the two largest are left
    // out. Below 100 values the result is the maximum.
    const auto at = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, at == 0 ? 0 : at - 1)];
}

TEST(Speciation, AgreesWithPhreeqcOnTheRealTables) {
    const SpeciationModel* model = shared_model();
    if (model == nullptr)
        GTEST_SKIP() << "no shared database in " << k_shared;
    const fs::path references = k_shared / "reference";
    if (!fs::exists(references))
        GTEST_SKIP() << "no PHREEQC results in " << references;

    struct Column {
        const char* heading;
        double p99_limit;
        std::vector<double> deviations;
    };
    // The minerals must stand in the order of saturation_index and logPCO2 must come after them,
    // because the loop below chooses the computed value by position.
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
        if (name.size() <= suffix.size() || !name.ends_with(suffix))
            continue;
        const std::string table_name = name.substr(0, name.size() - suffix.size());
        SCOPED_TRACE(table_name);
        const Reference reference = read_reference(entry.path());
        const TsvRead read = read_tsv(file_text(k_shared / "water" / (table_name + ".tsv")), {});
        ASSERT_TRUE(read.ok()) << read.error;
        const TextGrid& grid = read.document.table.grid;
        // Grid row 0 holds the headings. Unequal counts stop the test here, before rows are paired
        // wrongly.
        ASSERT_EQ(static_cast<std::size_t>(grid.row_count() - 1), reference.rows.size());
        const SpeciationColumns where = speciation_columns(grid);
        for (std::size_t r = 0; r < reference.rows.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            SCOPED_TRACE(grid.cell(row, indice_grid(grid, "Nom")) + " (row " + std::to_string(row) +
                         ")");
            speciate(*model, water_analysis(grid, where, row), workspace, result);
            const auto ionic = reference_value(reference, r, "I_mol_kgw");
            // A blank ionic strength marks an analysis without a reference result; it must be
            // refused for want of a pH and is not counted.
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
                if (!expected) {
                    EXPECT_TRUE(std::isnan(ours)) << columns[m].heading;
                    continue;
                }
                EXPECT_TRUE(std::isfinite(ours)) << columns[m].heading;
                // A NaN among the deviations would break the ordering that std::sort relies on.
                if (!std::isfinite(ours))
                    continue;
                columns[m].deviations.push_back(std::abs(ours - *expected));
            }
            // This deviation is relative: 0.0201 against 0.02 gives 0.005, the limit set below.
            ionic_relative.push_back(std::abs(result.ionic_strength / *ionic - 1));
            if (const auto g = reference_value(reference, r, "gamma_Ca");
                g && result.molality[ca] > 0)
                gamma_ca.push_back(std::abs(std::pow(10.0, result.log_gamma[ca]) - *g));
            if (const auto g = reference_value(reference, r, "gamma_Na");
                g && result.molality[na] > 0)
                gamma_na.push_back(std::abs(std::pow(10.0, result.log_gamma[na]) - *g));
        }
    }
    // Empty samples have a percentile of 0 and would meet the limits, so a minimum of compared
    // rows is required.
    EXPECT_GT(rows, 500);
    for (const Column& c : columns) {
        SCOPED_TRACE(c.heading);
        EXPECT_LE(percentile_99(c.deviations), c.p99_limit);
    }
    EXPECT_LE(percentile_99(ionic_relative), 0.005);
    EXPECT_LE(percentile_99(gamma_ca), 0.001);
    EXPECT_LE(percentile_99(gamma_na), 0.001);
}

} // namespace
} // namespace ostreva
