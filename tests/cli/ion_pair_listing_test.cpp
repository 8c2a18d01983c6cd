/*
 * Runs the species and calc commands on small tables in a temporary folder and holds the files
 * they write against a speciation computed in the test itself. The same table text goes both ways:
 * as a file through run(), and in memory through speciated() and Speciated::speciate(). The
 * written cells are then compared row by row with the direct result, so both sides must load the
 * same database. One test instead feeds bad arguments and checks the exit status, the message and
 * that no output appears.
 */
#include "chem/ion_pair_model.h"
#include "cli_test_support.h"
#include "core/numbers.h"
#include "core/text.h"
#include "io/tsv_table.h"
#include "store/calc_settings.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// A calcium bicarbonate spring, a row without pH and a sodium chloride water, in mg/L.
constexpr const char* k_table = "Nom\tT°C\tpH\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\tNO3\tSiO2\n"
                                "Karst\t12\t7.3\t98\t6.1\t5.2\t1.1\t305\t9.8\t14\t6.5\t8.2\n"
                                "Sans pH\t12\t\t98\t6.1\t5.2\t1.1\t305\t9.8\t14\t6.5\t8.2\n"
                                "Salée\t15\t7.6\t80\t95\t760\t25\t240\t1350\t190\t2\t11\n";

// The path comes from a macro. The tests that compute with the database first assert that this
// file exists, so a wrong path shows up as itself and not as a failed run.
const std::string k_database = OSTREVA_DATABASE_FILE;

// getline yields no part after a final separator, so a file ending in a newline gives no empty
// last line, but a row whose last cell is empty also comes out one cell short: "a\tb\t" gives two
// parts. Empty text gives no part at all.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// What the speciation model gives for a row of the table, computed here directly.
struct Speciated {
    SpeciationModel model;
    Document document;
    // Takes grid row numbers, where row 0 is the heading and 1 is "Karst". The workspace and the
    // result are made anew on each call, so no values carry over from one row to the next.
    SpeciationResult speciate(int row) const {
        SpeciationWorkspace workspace(model);
        SpeciationResult result = make_speciation_result(model);
        const TextGrid& grid = document.table.grid;
        // The qualified name is needed: inside this member a bare speciate would find the member
        // itself and stop looking.
        ostreva::speciate(model, water_analysis(grid, speciation_columns(grid), row), workspace,
                          result);
        return result;
    }
};

// Gives nullopt when either the database or the table cannot be loaded, so callers assert
// has_value() before they use the result. Model and document are moved into the returned struct,
// which then owns both.
std::optional<Speciated> speciated(const char* table) {
    SpeciationModelBuild build = load_speciation_model(k_database);
    TsvRead read = read_tsv(table, {});
    if (!build.model || !read.ok())
        return std::nullopt;
    return Speciated{std::move(*build.model), std::move(read.document)};
}

TEST(Species, WritesTheSpeciesOfEveryRowWithAPhInLongForm) {
    ASSERT_TRUE(fs::exists(k_database)) << k_database;
    SeparatorScope separator('.');
    TempFolder folder;
    write_bytes(folder / "in.tsv", k_table);
    const CliRun result = run({"species", folder / "in.tsv", "-o", folder / "species.tsv", "--sep",
                               ".", "--db", k_database});
    ASSERT_EQ(result.status, 0) << result.err;
    // the row without pH is named, not written
    EXPECT_NE(result.err.find("warning: rows without a speciation (no pH, or no convergence): 2"),
              std::string::npos)
        << result.err;

    const std::vector<std::string> lines = split(read_bytes(folder / "species.tsv"), '\n');
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "row\tNom\tspecies\tmolality\tactivity\tlog γ\tshare");
    const std::optional<Speciated> expected = speciated(k_table);
    ASSERT_TRUE(expected.has_value());
    for (const auto& [row, name] : {std::pair{1, "Karst"}, std::pair{3, "Salée"}}) {
        SCOPED_TRACE(name);
        const SpeciationResult speciation = expected->speciate(row);
        const std::vector<SpeciesLine> species = species_lines(expected->model, speciation);
        std::vector<std::vector<std::string>> written;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> cells = split(lines[i], '\t');
            // Since split() drops an empty last cell, a line with no share fails here too, before
            // the fixed indices below are used.
            ASSERT_EQ(cells.size(), 7u) << lines[i];
            if (cells[0] == std::to_string(row))
                written.push_back(std::move(cells));
        }
        // every species of the row once, in the speciation's order, with its values
        ASSERT_EQ(written.size(), species.size());
        for (std::size_t i = 0; i < species.size(); ++i) {
            SCOPED_TRACE(written[i][2]);
            EXPECT_EQ(written[i][1], name);
            EXPECT_EQ(written[i][2], species[i].species);
            const double values[] = {species[i].molality, species[i].activity, species[i].log_gamma,
                                     species[i].share};
            // Cells 3 to 6 hold the four numbers in the order of values. The tolerance is
            // relative, so traces are held as tightly as main ions: a molality of 2.5e-3 may be
            // off by 2.5e-8. The added 1e-300 keeps the bound above zero when the expected value
            // is 0.
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(lire_nombre(written[i][3 + k]), values[k],
                            1e-5 * std::abs(values[k]) + 1e-300);
        }
    }
    // 9.8 mg/L of Cl- stays free: 9.8 / 35 453 mg/mol in a litre holding about 1 kg of water
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = split(lines[i], '\t');
        if (cells[0] == "1" && cells[2] == "Cl-") {
            // This works out at about 2.764e-4 mol/kg, accepted within 0.2 %, or some 5.5e-7.
            EXPECT_NEAR(lire_nombre(cells[3]), 9.8 / 35453, 0.002 * 9.8 / 35453);
            EXPECT_EQ(cells[6], "1");
        }
    }
}

// A row without T°C is speciated at --tc, as calc takes it: the same lines as a row that says
// that temperature, and not those of 25 °C.
TEST(Species, SpeciatesARowWithoutTemperatureAtTc) {
    ASSERT_TRUE(fs::exists(k_database)) << k_database;
    TempFolder folder;
    write_bytes(folder / "sans.tsv", "Nom\tpH\tCa\tHCO3\tSO4\nA\t7.3\t98\t305\t140\n");
    write_bytes(folder / "chaud.tsv", "Nom\tT°C\tpH\tCa\tHCO3\tSO4\nA\t60\t7.3\t98\t305\t140\n");
    // Each call writes the same out.tsv, hence --force, and returns its bytes before the next call
    // replaces them.
    const auto species = [&](const char* input, std::vector<std::string> extra) {
        std::vector<std::string> args = {"species", folder / input, "-o", folder / "out.tsv",
                                         "--force", "--sep",        ".",  "--db",
                                         k_database};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return read_bytes(folder / "out.tsv");
    };
    // The listing has no temperature column and both inputs name their row "A", so equal
    // temperatures must give equal bytes.
    const std::string at_60 = species("sans.tsv", {"--tc", "60"});
    EXPECT_EQ(at_60, species("chaud.tsv", {}));
    EXPECT_NE(at_60, species("sans.tsv", {}));
}

TEST(Species, RefusesWhatItCannotReadOrWriteAndWritesNothing) {
    TempFolder folder;
    write_bytes(folder / "in.tsv", k_table);
    write_bytes(folder / "wateq4f_comma.dat", "n°,minéral_ions,équilibre,cste\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* output;
        const char* said;
    };
    const Case cases[] = {
        {"a data file asked for",
         {"species", folder / "in.tsv", "-o", folder / "out.qzd", "--db", k_database},
         "out.qzd",
         "written as a .tsv table"},
        {"a missing database",
         {"species", folder / "in.tsv", "-o", folder / "out.tsv", "--db", folder / "none.dat"},
         "out.tsv",
         "none.dat"},
        {"a saved constants table",
         {"species", folder / "in.tsv", "-o", folder / "out.tsv", "--db",
          folder / "wateq4f_comma.dat"},
         "out.tsv",
         "holds no species"},
        {"no output", {"species", folder / "in.tsv"}, "out.tsv", "needs an output file"},
        {"a temperature that is no number",
         {"species", folder / "in.tsv", "-o", folder / "out.tsv", "--db", k_database, "--tc",
          "chaud"},
         "out.tsv",
         "option --tc: wrong value \"chaud\""},
    };
    // The cases share one folder, which works because none may leave a file: an output written by
    // one would also fail later cases that name it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(folder / c.output));
    }
}

TEST(Species, CalcUnderTheIonPairModelWritesTheSpeciationsSaturationIndices) {
    ASSERT_TRUE(fs::exists(k_database)) << k_database;
    SeparatorScope separator('.');
    TempFolder folder;
    write_bytes(folder / "in.tsv", k_table);
    // The two calc runs differ only in --model 5 and the output name, so a difference in the
    // indices comes from the model.
    const CliRun pairs = run({"calc", folder / "in.tsv", "-o", folder / "pairs.tsv", "--sep", ".",
                              "--model", "5", "--db", k_database});
    ASSERT_EQ(pairs.status, 0) << pairs.err;
    const CliRun wateq = run(
        {"calc", folder / "in.tsv", "-o", folder / "wateq.tsv", "--sep", ".", "--db", k_database});
    ASSERT_EQ(wateq.status, 0) << wateq.err;
    TsvRead computed = read_tsv(read_bytes(folder / "pairs.tsv"), {});
    TsvRead free_ions = read_tsv(read_bytes(folder / "wateq.tsv"), {});
    ASSERT_TRUE(computed.ok() && free_ions.ok());
    const TextGrid& grid = computed.document.table.grid;
    const std::optional<Speciated> expected = speciated(k_table);
    ASSERT_TRUE(expected.has_value());
    for (const int row : {1, 3}) {
        SCOPED_TRACE(row);
        const SpeciationResult speciation = expected->speciate(row);
        ASSERT_EQ(speciation.status, SpeciationStatus::converged);
        for (const auto& [heading, mineral] :
             {std::pair{"IsCalcite", Mineral::calcite}, std::pair{"IsDolomite", Mineral::dolomite},
              std::pair{"IsGypse", Mineral::gypsum}}) {
            const std::string cell = grid.cell(row, indice_grid(grid, heading));
            // The first field of the cell is compared as text with the direct index put through
            // format_fixe(); trimming both sides takes out any padding. The mineral's enum value
            // is its position in saturation_index.
            EXPECT_EQ(trim(field(cell, 1)),
                      trim(format_fixe(
                          5, 2, speciation.saturation_index[static_cast<std::size_t>(mineral)])))
                << heading;
        }
    }
    // the free-ion model of the same run puts gypsum higher: the complexes hold Ca and SO4
    const TextGrid& free_grid = free_ions.document.table.grid;
    const int gypsum = indice_grid(grid, "IsGypse");
    EXPECT_LT(lire_nombre(field(grid.cell(3, gypsum), 1)),
              lire_nombre(field(free_grid.cell(3, indice_grid(free_grid, "IsGypse")), 1)));
}

} // namespace
} // namespace ostreva
