/*
 * Tests how thermodynamic constants are read, checked, saved and loaded. Small databases held as
 * text go through the blank and tab readers and are compared cell by cell with rows worked out by
 * hand; the real database is then read whole, and damaged one entry at a time to check the message
 * and the return to the built-in table. Saved comma tables get the same treatment, and the last
 * tests fix which source wins. The decimal separator is state shared with the readers, so the
 * fixture resets it around each test and gives the test a folder of its own.
 */
#include "chem/wateq4f.h"
#include "core/analysis_table.h"
#include "core/atomic_file.h"
#include "core/codec.h"
#include "core/comma_text.h"
#include "core/numbers.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace ostreva {

// Each problem as a message would give it (found by the test framework next to the type).
void PrintTo(const ConstantsProblem& problem, std::ostream* out);
void PrintTo(const ConstantsProblem& problem, std::ostream* out) {
    *out << "line " << problem.line << ": " << problem.what;
}

namespace {

namespace fs = std::filesystem;
using Cells = std::vector<std::string>;

// Looks the column up by its heading, so a test does not depend on column positions. Row 0 is the
// headings row.
const std::string& cell(const ConstantsTable& table, int row, std::string_view heading) {
    return table.grid.cell(row, indice_grid(table.grid, heading));
}

Cells row_cells(const ConstantsTable& table, int row) {
    const auto cells = table.grid.row(row);
    return Cells(cells.begin(), cells.end());
}

// One grid row with its thirteen cells. An empty string is a demand as well: that cell must be
// blank.
struct ExpectedRow {
    int row;
    Cells cells; // n°, minéral_ions, équilibre, cste, Log(K(T)), Log(K(25)), K(T), dH, A .. E
};

// A row beyond the grid ends this helper before the cells are read, but the calling test goes on,
// since a fatal assertion returns from its own function alone.
void expect_rows(const ConstantsTable& table, const std::vector<ExpectedRow>& rows) {
    for (const ExpectedRow& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        ASSERT_LT(r.row, table.grid.row_count());
        EXPECT_EQ(row_cells(table, r.row), r.cells);
    }
}

// Written to go through every rule of the blank layout once.
constexpr std::string_view k_blank_database =
    "SOLUTION_MASTER_SPECIES\n"
    "#Calcite 99\n"
    "  SOLUTION_SPECIES  \n"
    "        log_k 99\n"
    "#H+ primary master species\n"
    "        H+ = H+\n"
    "        log_k 0\n"
    "        -gamma 9 0\n"
    "\n"
    "#H3SiO4-             13\n"
    "        H4SiO4 = H3SiO4- + H+\n"
    "        log_k -9.83\n"
    "        delta_h 6.12 kcal\n"
    "        -analytical -302.3724 -0.050698 15669.69 108.18466 -1119669\n"
    "        -gamma 4 0\n"
    "\n"
    "#H2CO3               35\n"
    "#       HCO3- + H+ = H2CO3\n"
    "#       log_k           6.351\n"
    "#       delta_h -2.247 kcal\n"
    "#\n"
    "#  TURNING OFF CHECKING\n"
    "#NH3                 26\n"
    "        NH4+ = NH3 + H+\n"
    "        log_k -9.252\n"
    "        delta_h 12.48 kcal\n"
    "        -analytic 0.6322 -0.001225 -2835.76\n"
    "PHASES\n"
    "H2O(g)\n"
    "        H2O = H2O\n"
    "        log_k 1.51\n"
    "        delta_h -44.03 kJ\n"
    "Dolomite(d) 11\n"
    "        log_k -16.54\n"
    "Calcite 12\n"
    "        CaCO3 = Ca+2 + CO3-2\n"
    "        log_k -8.48\n"
    "        delta_h -2.297 kcal\n"
    "        -analytical -171.9065 -0.077993 2839.319 71.595 0\n"
    "Aragonite 21\n"
    "Gypsum 18\n"
    "Anhydrite 17\n"
    "Dolomite 401\n"
    "        log_k -17.09\n"
    "        delta_h -9.436 kcal\n"
    "Forsterite 27\n"
    "EXCHANGE_MASTER_SPECIES\n"
    "        X X-\n"
    "Zeolite 5\n";

// The same kind of content with tabs, and the rules where the tab layout differs.
constexpr std::string_view k_tab_database =
    "SOLUTION_SPECIES\r\n"
    "\tlog_k\t99\r\n"
    "#H3SiO4-\t13\r\n"
    "\tH4SiO4 = H3SiO4- + H+\r\n"
    "\tlog_k\t-9.83\r\n"
    "\tdelta_h\t6.12 kcal\r\n"
    "\t-analytical\t-302.3724\t-0.050698\t15669.69\t108.18466\t-1119669\r\n"
    "#H2CO3\t35\r\n"
    "#\tHCO3- + H+ = H2CO3\r\n"
    "#\tlog_k\t6.351\r\n"
    "#\tdelta_h\t-2.247\tkcal\r\n"
    "#  commented entry 5\r\n"
    "#NH3\t26\r\n"
    "\tNH4+ = NH3 + H+\r\n"
    "\t-analytic\t0.6322\t-0.001225\r\n"
    "\tlog_k 1.5\r\n"
    "PHASES\r\n"
    "Calcite\t12\r\n"
    "\tCaCO3 = Ca+2 + CO3-2\r\n"
    "\tlog_k\t-8,48\r\n"
    "Quartz\r\n"
    "EXCHANGE_MASTER_SPECIES\r\n"
    "Zeolite\t5\r\n";

// The smallest database a calculation run can use: every constant it asks for, each with a
// log K.
constexpr std::string_view k_sound_database = "SOLUTION_SPECIES\n"
                                              "#H3SiO4-             13\n"
                                              "        log_k -9.83\n"
                                              "#H2SiO4-2            14\n"
                                              "        log_k -23\n"
                                              "PHASES\n"
                                              "Calcite 12\n"
                                              "        log_k -8.48\n"
                                              "Aragonite 21\n"
                                              "        log_k -8.336\n"
                                              "Dolomite 401\n"
                                              "        log_k -17.09\n"
                                              "        delta_h -9.436 kcal\n"
                                              "Gypsum 18\n"
                                              "        log_k -4.58\n"
                                              "Anhydrite 17\n"
                                              "        log_k -4.36\n";

// Gives a test an empty folder and the "." separator. TearDown also runs after a fatal assertion,
// so a test that switches to "," cannot upset the next one.
class Wateq4fTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_decimal_separator('.');
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run at the same time apart. A folder
        // left under the same name by an earlier run is removed first.
        m_folder = fs::temp_directory_path() /
                   ("ostreva_wateq4f_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        set_decimal_separator('.');
        fs::remove_all(m_folder);
    }
    // The name may hold a subfolder, which is created on the way. Binary mode leaves "\r\n" and
    // Windows-1252 bytes as given, and an existing file is replaced.
    void put(std::string_view name, std::string_view bytes) const {
        fs::create_directories((m_folder / name).parent_path());
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
    }
    // A file that cannot be read gives an empty text, so the failure shows in the comparison that
    // follows.
    std::string bytes_of(std::string_view name) const {
        FileError error;
        return read_file(m_folder / name, k_max_store_file_bytes, error).value_or("");
    }
    fs::path m_folder;
};

TEST_F(Wateq4fTest, ReadsTheBlankLayout) {
    ConstantsTable table = builtin_constants(false);
    // The reader adds its rows to the table it is given, so a copy is kept to show that the
    // built-in rows come through unchanged.
    const ConstantsTable builtin = table;
    traite_wateq4f_espace(k_blank_database, table);
    // Four built-in rows, headings included, and thirteen read ones. "#Calcite 99" adds none
    // because it stands before the species heading, nor does "Zeolite 5", which follows the line
    // that ends the reading.
    ASSERT_EQ(table.grid.row_count(), 17);
    for (int row = 0; row <= 3; ++row)
        EXPECT_EQ(row_cells(table, row), row_cells(builtin, row)); // "log_k 99" went nowhere
    // Row 7 is NH3, the last entry before PHASES. Its log_k line says -9.252, but its terms give
    // 0.6322 - 0.3652 - 9.5112 = -9.2442 at 298.15 K, so the cell expected below is -9.24. An
    // entry without a number is named after the start of its name, as "KH2O" for H2O(g).
    EXPECT_EQ(table.last_species_row, 7);
    // Expected cells worked from the reading rules; the 25 °C values of rows with an expression
    // are the expression at 298.15 K rounded to two decimals (-9.8314, -9.2442, -8.4798).
    expect_rows(
        table,
        {
            {4, {"4", "H+", "H+ = H+", "KH+", "", "0", "", "", "", "", "", "", ""}},
            {5,
             {"5", "H3SiO4-", "H4SiO4 = H3SiO4- + H+", "Ki13", "", "-9.83", "", "6.12", "-302.3724",
              "-0.050698", "15669.69", "108.18466", "-1119669"}},
            {6,
             {"6", "H2CO3", "HCO3- + H+ = H2CO3", "Ki35", "", "6.351", "", "-2.247", "", "", "", "",
              ""}},
            {7,
             {"7", "NH3", "NH4+ = NH3 + H+", "Ki26", "", "-9.24", "", "12.48", "0.6322",
              "-0.001225", "-2835.76", "", ""}},
            {8, {"8", "H2O(g)", "H2O = H2O", "KH2O", "", "1.51", "", "-44.03", "", "", "", "", ""}},
            {9, {"9", "Dolomite(d)", "", "Kp11", "", "-16.54", "", "", "", "", "", "", ""}},
            {10,
             {"10", "Calcite", "CaCO3 = Ca+2 + CO3-2", "Kc", "", "-8.48", "", "-2.297", "-171.9065",
              "-0.077993", "2839.319", "71.595", "0"}},
            {11, {"11", "Aragonite", "", "Kr", "", "", "", "", "", "", "", "", ""}},
            {12, {"12", "Gypsum", "", "Kg", "", "", "", "", "", "", "", "", ""}},
            {13, {"13", "Anhydrite", "", "Ka", "", "", "", "", "", "", "", "", ""}},
            {14, {"14", "Dolomite", "", "Kd", "", "-17.09", "", "-9.436", "", "", "", "", ""}},
            {15, {"15", "Forsterite", "", "Kp27", "", "", "", "", "", "", "", "", ""}},
            // the line that ends the reading is read itself
            {16, {"16", "EXCHANGE_MASTER_SPECIES", "", "KEXC", "", "", "", "", "", "", "", "", ""}},
        });
}

TEST_F(Wateq4fTest, ReadsTheTabLayout) {
    ConstantsTable table = builtin_constants(false);
    const ConstantsTable builtin = table;
    traite_wateq4f_tab(k_tab_database, table);
    // Four built-in rows and six read ones; "#  commented entry 5" makes no row.
    ASSERT_EQ(table.grid.row_count(), 10);
    EXPECT_EQ(row_cells(table, 3), row_cells(builtin, 3));
    // Row 6 is NH3. Its two property lines are both passed over, so the row has a name and a
    // reaction but no numbers. Calcite's "-8,48" is expected as "-8.48", because numbers are
    // rewritten with the separator in force.
    EXPECT_EQ(table.last_species_row, 6);
    expect_rows(
        table,
        {
            {4,
             {"4", "H3SiO4-", "H4SiO4 = H3SiO4- + H+", "Ki13", "", "-9.83", "", "6.12", "-302.3724",
              "-0.050698", "15669.69", "108.18466", "-1119669"}},
            // "#" and a tab: a commented property line that the program reads
            {5,
             {"5", "H2CO3", "HCO3- + H+ = H2CO3", "Ki35", "", "6.351", "", "-2.247", "", "", "", "",
              ""}},
            // "-analytic" is not the tab layout's keyword; "log_k 1.5" has no second tab field
            {6, {"6", "NH3", "NH4+ = NH3 + H+", "Ki26", "", "", "", "", "", "", "", "", ""}},
            {7,
             {"7", "Calcite", "CaCO3 = Ca+2 + CO3-2", "Kc", "", "-8.48", "", "", "", "", "", "",
              ""}},
            {8, {"8", "Quartz", "", "KQua", "", "", "", "", "", "", "", "", ""}},
            {9, {"9", "EXCHANGE_MASTER_SPECIES", "", "KEXC", "", "", "", "", "", "", "", "", ""}},
        });
}

TEST_F(Wateq4fTest, DropsTheWholeFirstCharacterOfALineTakenAfterIt) {
    // A line holding "#  " is read without its first character, taken for the tab of a property
    // line (tab layout) or the "#" of a commented entry (blank layout). "\xC3\xBF" is one
    // character: it must go whole, or the cell is no longer UTF-8.
    struct Case {
        const char* name;
        std::string_view text;
        int row;
        const char* heading;
        const char* expected;
    };
    const Case cases[] = {
        {"tab reaction", "SOLUTION_SPECIES\r\n#NH3\t26\r\n\xC3\xBF#  NH4+\t=\tNH3 + H+\r\n", 4,
         "équilibre", "#  NH4+ = NH3 + H+"},
        {"blank entry", "SOLUTION_SPECIES\r\n\xC3\xBF#  NH3 26\r\n", 4, "minéral_ions", "NH3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout is left to read_wateq4f: the first text holds tabs and the second none, so
        // the two cases go through different readers.
        const ConstantsTable table = read_wateq4f(c.text);
        // The row looked at must be the last one, which shows that the odd line made no extra
        // entry.
        ASSERT_EQ(table.grid.row_count(), c.row + 1);
        EXPECT_EQ(cell(table, c.row, c.heading), c.expected);
    }
}

TEST_F(Wateq4fTest, AdaptsNumbersToTheSystemSeparator) {
    // Set before reading, because the cells are written with the separator in force at that
    // moment. TearDown puts "." back.
    set_decimal_separator(',');
    struct Case {
        const char* name;
        std::string_view text;
        // The same entries sit on different rows in the two databases: the blank one also has H+,
        // H2O(g) and Dolomite(d) ahead of calcite.
        int silica_row;
        int calcite_row;
    };
    const Case cases[] = {{"blank", k_blank_database, 5, 10}, {"tab", k_tab_database, 4, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConstantsTable table = read_wateq4f(c.text);
        EXPECT_EQ(cell(table, c.silica_row, "A"), "-302,3724");
        EXPECT_EQ(cell(table, c.silica_row, "Log(K(25))"), "-9,83");
        EXPECT_EQ(cell(table, c.silica_row, "dH[kcal/Mol]"), "6,12");
        EXPECT_EQ(cell(table, c.calcite_row, "Log(K(25))"), "-8,48");
        // The cells now hold commas, so this shows that the evaluation reads them back with the
        // same separator: the value is the one expected with points.
        EXPECT_NEAR(log_k(table, "Ki13", 298.15), -9.8314, 1e-4);
    }
}

TEST_F(Wateq4fTest, ChoosesTheLayoutByTheTabs) {
    ConstantsTable blank = builtin_constants(false);
    traite_wateq4f_espace(k_blank_database, blank);
    ConstantsTable tab = builtin_constants(false);
    traite_wateq4f_tab(k_tab_database, tab);
    EXPECT_EQ(read_wateq4f(k_blank_database), blank);
    EXPECT_EQ(read_wateq4f(k_tab_database), tab);

    // one tab anywhere makes it the tab layout, where indented blank lines are entries
    const std::string one_tab = "SOLUTION_MASTER_SPECIES\t\n" + std::string(k_blank_database);
    ConstantsTable as_tab = builtin_constants(false);
    traite_wateq4f_tab(one_tab, as_tab);
    EXPECT_EQ(read_wateq4f(one_tab), as_tab);
    // Row 4 is the first row after the built-in ones. The indented "log_k 99" under the species
    // heading, which the blank reader ignores, has become an entry here.
    EXPECT_EQ(cell(as_tab, 4, "minéral_ions"), "log_k");

    // Without a species heading nothing is read, and the built-in table comes back as it was.
    EXPECT_EQ(read_wateq4f("no species part\n"), builtin_constants(false));
}

TEST_F(Wateq4fTest, ReadsTheRealDatabase) {
    const fs::path database = OSTREVA_DATABASE_FILE;
    FileError error;
    const auto bytes = read_file(database, k_max_store_file_bytes, error);
    ASSERT_TRUE(bytes) << error.message;
    // The file is in Windows-1252, while the reader and the headings compared here work in UTF-8.
    const ConstantsTable table = read_wateq4f(cp1252_to_utf8(*bytes));
    ASSERT_GT(table.grid.row_count(), 500);

    struct Case {
        const char* short_name;
        const char* name;
        bool species;
        // The temperature is in kelvin. For dolomite, going from 298.15 to 283.15 K with -9.436
        // kcal/mol adds about 0.366 to -17.09, hence about -16.724.
        double tk, log_k;
    };
    // log K at 25 °C as the database gives it (its log_k line), to 0.005; dolomite at 10 °C by
    // van 't Hoff from -17.09 and -9.436 kcal/mol: -16.7239
    const Case cases[] = {
        {"Kc", "Calcite", false, 298.15, -8.48},   {"Kr", "Aragonite", false, 298.15, -8.336},
        {"Kd", "Dolomite", false, 298.15, -17.09}, {"Kd", "Dolomite", false, 283.15, -16.7239},
        {"Kg", "Gypsum", false, 298.15, -4.58},    {"Ka", "Anhydrite", false, 298.15, -4.36},
        {"Ki13", "H3SiO4-", true, 298.15, -9.83},  {"Ki14", "H2SiO4-2", true, 298.15, -23.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.short_name);
        const int row = constant_row(table, c.short_name);
        // Rows 1 to 3 are built in, so a higher row shows that the constant came from the
        // database.
        ASSERT_GT(row, 3);
        EXPECT_EQ(cell(table, row, "minéral_ions"), c.name);
        // Species come before phases in the grid, so comparing with last_species_row tells which
        // part an entry was read from.
        EXPECT_EQ(row <= table.last_species_row, c.species);
        EXPECT_NEAR(log_k(table, c.short_name, c.tk), c.log_k, 0.005);
    }
    const ConstantSet set = find_run_constants(table);
    // Calcite has an analytic expression and is evaluated by it. Dolomite has a log K and an
    // enthalpy, so its constant is carried to other temperatures by van 't Hoff.
    EXPECT_EQ(set.kc.rule, ConstantExpression::Rule::analytical);
    EXPECT_EQ(set.kd.rule, ConstantExpression::Rule::van_t_hoff);
    EXPECT_NEAR(set.k1.at(298.15), -6.3519, 1e-4); // the built-in row, not the database's
}

TEST_F(Wateq4fTest, LoadsTheRealDatabaseFromItsFolder) {
    const ConstantsLoad load = load_constants(fs::path(OSTREVA_DATABASE_FILE).parent_path());
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.log_k_limit_row, 0);
    EXPECT_EQ(load.table.source_label, "de wateq4f.dat");
    // Loading also fills Log(K(T)), which the readers leave blank. It keeps four decimals, where
    // Log(K(25)) is rounded to two.
    const int calcite = constant_row(load.table, "Kc");
    EXPECT_EQ(cell(load.table, calcite, "Log(K(T))"), "-8.4798"); // evaluated at 25 °C
}

// The lines of a database, to damage one entry and tell the line the message must name.
struct DatabaseLines {
    // Line i of the file, counted from 0 here, is number i + 1 in a message.
    std::vector<std::string> lines;

    // The lines are copied into strings of their own so that a test can edit, remove and join them
    // again.
    explicit DatabaseLines(std::string_view text) {
        for (const std::string_view line : split_lines(text))
            lines.emplace_back(line);
    }
    std::string text() const {
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }
    // Index of the first line that reads `line` once trimmed.
    std::size_t find(std::string_view line) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (trim_view(lines[i]) == line)
                return i;
        // A miss fails the test but still returns a valid index, so the caller goes on with the
        // first line instead of reading past the end.
        ADD_FAILURE() << "no line " << line;
        return 0;
    }
    // Index of the first line after the entry that begins with the keyword once trimmed.
    std::size_t find(std::string_view entry, std::string_view keyword) const {
        // The search does not stop at the next entry. The entry must have the keyword itself, or a
        // later entry's line is returned.
        for (std::size_t i = find(entry) + 1; i < lines.size(); ++i)
            if (trim_view(lines[i]).starts_with(keyword))
                return i;
        ADD_FAILURE() << "no " << keyword << " after " << entry;
        return 0;
    }
    // Writes the replacement in place of the text in line i; returns the line's number.
    int change(std::size_t i, std::string_view text, std::string_view replacement) {
        // Only the first occurrence in the line is replaced. When the text is absent the
        // expectation fails and replace then throws std::out_of_range.
        const std::size_t at = lines[i].find(text);
        EXPECT_NE(at, std::string::npos) << lines[i];
        lines[i].replace(at, text.size(), replacement);
        return static_cast<int>(i) + 1;
    }
    // Call this after the damage: lines removed higher up shift the numbers below them.
    int line_of(std::string_view line) const { return static_cast<int>(find(line)) + 1; }
};

TEST_F(Wateq4fTest, RefusesADamagedDatabaseNamingTheLine) {
    FileError error;
    const std::optional<std::string> real =
        read_file(OSTREVA_DATABASE_FILE, k_max_store_file_bytes, error);
    ASSERT_TRUE(real) << error.message;
    // The line that ends the reading. A constant or a part found missing is reported there, since
    // that is where the reader knows it will not come.
    const std::string end = "EXCHANGE_MASTER_SPECIES";

    struct Case {
        // A function rather than a fixed number, because the line to name depends on the real file
        // and, in some cases, on the damage itself.
        const char* name;
        // Damages the lines; returns the number of the line the message names.
        std::function<int(DatabaseLines&)> damage;
        // The beginning of the message after the line number. What follows, such as further
        // problems, is not compared.
        std::string what;
    };
    const Case cases[] = {
        {"cut in half",
         [](DatabaseLines& db) {
             // With the end of the file gone too, the problem is placed on the last line that
             // remains.
             db.lines.resize(db.lines.size() / 2);
             return static_cast<int>(db.lines.size());
         },
         "the reactions end without a PHASES part"},
        {"no PHASES part",
         [&](DatabaseLines& db) {
             // Removing the line moves the end marker up by one, so its number is looked up
             // afterwards.
             db.lines.erase(db.lines.begin() + static_cast<long>(db.find("PHASES")));
             return db.line_of(end);
         },
         "the reactions end without a PHASES part"},
        {"no calcite",
         [&](DatabaseLines& db) {
             // The number 12 stays in place and "Kc" is still missing: calcite is recognised by
             // its name.
             db.change(db.find("Calcite 12"), "Calcite", "Calc1te");
             return db.line_of(end);
         },
         "the reactions end without Calcite (\"Kc\"), which the calculation needs"},
        {"no aragonite",
         [&](DatabaseLines& db) {
             db.change(db.find("Aragonite 21"), "Aragonite", "Arag");
             return db.line_of(end);
         },
         "the reactions end without Aragonite (\"Kr\")"},
        {"no dolomite",
         [&](DatabaseLines& db) {
             db.change(db.find("Dolomite 401"), "Dolomite", "Dolo");
             return db.line_of(end);
         },
         "the reactions end without Dolomite (\"Kd\")"},
        {"no gypsum",
         [&](DatabaseLines& db) {
             db.change(db.find("Gypsum 18"), "Gypsum", "Gyp");
             return db.line_of(end);
         },
         "the reactions end without Gypsum (\"Kg\")"},
        {"no anhydrite",
         [&](DatabaseLines& db) {
             db.change(db.find("Anhydrite 17"), "Anhydrite", "Anhy");
             return db.line_of(end);
         },
         "the reactions end without Anhydrite (\"Ka\")"},
        {"no species 13",
         [&](DatabaseLines& db) {
             // The species go the other way: the name is kept and the number alone is spoilt,
             // which is enough to lose "Ki13".
             db.change(db.find("#H3SiO4-             13"), "13", "x13");
             return db.line_of(end);
         },
         "the reactions end without H3SiO4- (species 13) (\"Ki13\")"},
        {"no species 14",
         [&](DatabaseLines& db) {
             db.change(db.find("#H2SiO4-2            14"), "14", "x14");
             return db.line_of(end);
         },
         "the reactions end without H2SiO4-2 (species 14) (\"Ki14\")"},
        {"aragonite without log K",
         [&](DatabaseLines& db) {
             const std::size_t entry = db.find("Aragonite 21");
             // Removes the second to fourth lines after the entry's own, leaving the name and the
             // line below it. These lines come after the entry, so its number still holds and is
             // the one to name.
             db.lines.erase(db.lines.begin() + static_cast<long>(entry) + 2,
                            db.lines.begin() + static_cast<long>(entry) + 5);
             return static_cast<int>(entry) + 1;
         },
         "Aragonite (\"Kr\") has no log K"},
        {"an infinite log K",
         [](DatabaseLines& db) {
             // 1e999 is written like a number but overflows a double, so it is refused as not
             // finite.
             return db.change(db.find("Calcite 12", "log_k"), "-8.48", "1e999");
         },
         "the log_k of \"Calcite\" reads \"1e999\", which is not a finite number"},
        {"an enthalpy that is no number",
         [](DatabaseLines& db) {
             return db.change(db.find("Gypsum 18", "delta_h"), "-0.109", "nan");
         },
         "the delta_h of \"Gypsum\" reads \"nan\", which is not a finite number"},
        {"a term that is no number",
         [](DatabaseLines& db) {
             // Terms are counted from 1 in the message: 15669.69 is the third.
             return db.change(db.find("#H3SiO4-             13", "-analytical"), "15669.69", "abc");
         },
         "the analytic term 3 of \"H3SiO4-\" reads \"abc\", which is not a finite number"},
        {"a reaction the run does not ask for",
         [](DatabaseLines& db) {
             // The calculation does not use H+, yet its numbers are checked as well, so one
             // unreadable value refuses the whole database.
             return db.change(db.find("#H+ primary master species", "log_k"), "0", "abc");
         },
         "the log_k of \"H+\" reads \"abc\""},
        {"a log K of a million",
         [](DatabaseLines& db) {
             // A finite number, so it passes the first check and is stopped by the limit of 1000
             // on either side.
             return db.change(db.find("Dolomite 401", "log_k"), "-17.09", "1e6");
         },
         "the log_k of \"Dolomite\" is 1e6, beyond ±1000"},
        {"a term that gives no plausible log K",
         [](DatabaseLines& db) {
             // The changed term is a valid number, and the fault shows when the expression is
             // evaluated at 0 °C. No single line can be blamed, so the message names the line of
             // the entry.
             db.change(db.find("Calcite 12", "-analytical"), "-171.9065", "-171906.5");
             return db.line_of("Calcite 12");
         },
         "the log K of Calcite (\"Kc\") at 0 °C is"},
    };
    // Nothing exists at this path, so the load gives the built-in table. A refused file must give
    // exactly this table, with none of its own rows mixed in.
    const ConstantsTable fallback = load_constants(m_folder / "nothing").table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the real text, so that the damage of one case does not carry over to
        // the next.
        DatabaseLines db(cp1252_to_utf8(*real));
        const int line = c.damage(db);
        put("damaged.dat", db.text());
        const fs::path file = m_folder / "damaged.dat";
        const ConstantsLoad load = load_constants_file(file);
        const std::string expected =
            "\"" + file.string() + "\", line " + std::to_string(line) + ": " + c.what;
        // Only the start is compared, as the message may go on with more. Its closing point is
        // checked separately.
        EXPECT_EQ(load.error.substr(0, expected.size()), expected) << load.error;
        EXPECT_TRUE(load.error.ends_with(".")) << load.error;
        EXPECT_EQ(load.table, fallback);
    }

    // the program folder's database falls back the same way, and the sound file loads
    put(k_wateq4f_file, "SOLUTION_SPECIES\nCalcite 12\n log_k abc\n");
    const ConstantsLoad damaged = load_constants(m_folder);
    EXPECT_NE(damaged.error.find("line 3: the log_k of \"Calcite\" reads \"abc\""),
              std::string::npos)
        << damaged.error;
    // One message covers the problems of a file: part of them in words, the others as a count.
    EXPECT_NE(damaged.error.find("(and 7 more problems)."), std::string::npos) << damaged.error;
    EXPECT_EQ(damaged.table, fallback);
    // The undamaged bytes in the same place load without error, so the refusal above came from the
    // content and not from the folder.
    put(k_wateq4f_file, *real);
    EXPECT_EQ(load_constants(m_folder).error, "");
}

TEST_F(Wateq4fTest, RefusesADamagedSavedTable) {
    const std::string headings = comma_text(builtin_constants(false).grid.row(0)) + "\r\n";
    // This table holds the ten constants a run asks for, in rows 1 to 10, so it passes the check
    // until a cell is changed.
    const ConstantsTable sound = builtin_constants(true);
    // Spoils one cell in a copy of the sound table and returns the text a saved file would hold.
    const auto saved_with = [&](std::string_view short_name, std::string_view heading,
                                std::string text) {
        ConstantsTable table = sound;
        table.grid.set(constant_row(table, short_name), indice_grid(table.grid, heading),
                       std::move(text));
        return wateq4f_comma_text(table);
    };
    struct Case {
        const char* name;
        std::string saved;
        std::vector<ConstantsProblem> problems;
    };
    const Case cases[] = {
        {"sound", wateq4f_comma_text(sound), {}},
        {"headings only",
         headings,
         {{1, "the reactions end without CO2 dissolution (\"K0\"), which the calculation needs"},
          {1, "the reactions end without first acidity of H2CO3 (\"K1\"), which the calculation "
              "needs"},
          {1, "the reactions end without second acidity of H2CO3 (\"K2\"), which the "
              "calculation needs"},
          {1, "the reactions end without Calcite (\"Kc\"), which the calculation needs"},
          {1, "the reactions end without Aragonite (\"Kr\"), which the calculation needs"},
          {1, "the reactions end without Dolomite (\"Kd\"), which the calculation needs"},
          {1, "the reactions end without Gypsum (\"Kg\"), which the calculation needs"},
          {1, "the reactions end without Anhydrite (\"Ka\"), which the calculation needs"},
          {1, "the reactions end without H3SiO4- (species 13) (\"Ki13\"), which the calculation "
              "needs"},
          {1, "the reactions end without H2SiO4-2 (species 14) (\"Ki14\"), which the "
              "calculation needs"}}},
        {"a corrupted enthalpy",
         saved_with("Kg", "dH[kcal/Mol]", "1e999"),
         {{8, "the \"dH[kcal/Mol]\" of \"gypse\" reads \"1e999\", which is not a finite "
              "number"}}},
        {"a dolomite of a million",
         saved_with("Kd", "Log(K(25))", "1000000"),
         {{7, "the log K of Dolomite (\"Kd\") at 0 °C is 1000000.74, beyond ±1000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text goes to Windows-1252 and back, as it would through a saved file, so the
        // accented headings are tested too.
        const std::optional<ConstantsTable> table =
            lire_wateq4f_comma(cp1252_to_utf8(utf8_to_cp1252(c.saved).bytes));
        ASSERT_TRUE(table);
        EXPECT_EQ(check_wateq4f_comma(*table), c.problems);
    }

    // the table saved from the real database is sound
    const fs::path database = OSTREVA_DATABASE_FILE;
    // The writer returns an error or nothing, so false means success. The folder then holds the
    // saved table alone, and the load must take it from there.
    ASSERT_FALSE(write_wateq4f_comma(load_constants(database.parent_path()).table, m_folder));
    const ConstantsLoad again = load_constants(m_folder);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.table.source_label, "de wateq4f_comma.dat");
}

TEST_F(Wateq4fTest, WritesTheSavedTableAsWindowsCommaText) {
    ConstantsTable table = builtin_constants(false);
    (void)calcul_tous_les_KT(table, 25);
    ASSERT_FALSE(write_wateq4f_comma(table, m_folder));
    // worked from the quoting rule: cells with blanks quoted, "°" and "é" as Windows-1252 bytes
    const std::string expected_start =
        "n\xB0,min\xE9ral_ions,\xE9quilibre,cste,Log(K(T)),Log(K(25)),K(T),dH[kcal/Mol],A,B,C,D,E"
        "\r\n1,Carbone,\"H2O + CO2  <=> H2CO3\",K0,-1.4679,-1.47,0.0340455307,-4.776,108.3865,"
        "0.01985076,-6919.53,-40.45154,669365.0\r\n";
    const std::string bytes = bytes_of(k_wateq4f_comma_file);
    // The first row can be worked from its terms at 298.15 K: 108.3865 + 5.9185 - 23.2082 -
    // 100.0947 + 7.5300 = -1.4679, and 10 to that power is the K(T) cell.
    EXPECT_EQ(bytes.substr(0, expected_start.size()), expected_start);
    EXPECT_TRUE(bytes.ends_with("\r\n"));

    const auto back = lire_wateq4f_comma(cp1252_to_utf8(bytes));
    ASSERT_TRUE(back);
    // Reading the file back must restore each cell exactly, quoted ones included.
    EXPECT_EQ(back->grid, table.grid);

    // The writer does not create missing folders; it reports an error.
    EXPECT_TRUE(write_wateq4f_comma(table, m_folder / "missing" / "folder"));
}

TEST_F(Wateq4fTest, ReadsCommaTextRows) {
    const auto table = lire_wateq4f_comma(
        "n°,minéral_ions,équilibre,cste,Log(K(T)),Log(K(25)),K(T),dH[kcal/Mol],A,B,C,D,E\n"
        "1,\"say \"\"hi\"\"\",\"a, b\",Kz,,-2,,,,,,,,extra,items\n"
        "2 short Ky\n");
    ASSERT_TRUE(table);
    // Row 1 tries doubled quotes, a comma inside quotes and two items past the thirteenth column,
    // which are dropped. Row 2 shows that blanks separate items too and that a short row is filled
    // up with empty cells.
    ASSERT_EQ(table->grid.row_count(), 3);
    EXPECT_EQ(row_cells(*table, 1),
              (Cells{"1", "say \"hi\"", "a, b", "Kz", "", "-2", "", "", "", "", "", "", ""}));
    EXPECT_EQ(row_cells(*table, 2),
              (Cells{"2", "short", "Ky", "", "", "", "", "", "", "", "", "", ""}));
    // With neither terms nor an enthalpy, the value for 25 °C is used unchanged at 350 K.
    EXPECT_EQ(log_k(*table, "Kz", 350), -2);

    // An empty text or other headings give no table at all, which lets the loader turn to the next
    // source.
    EXPECT_FALSE(lire_wateq4f_comma(""));
    EXPECT_FALSE(lire_wateq4f_comma("not,a,table\n1,2,3\n"));
}

TEST_F(Wateq4fTest, LoadsTheFirstUsableSource) {
    struct Case {
        const char* name;
        const char* comma; // nullptr: no such file
        const char* database;
        const char* label;
        // The three sources spell this cell differently: "calcite" is built in, "Calcite" comes
        // from the database and "mine" from the saved table.
        const char* kc_name; // "minéral_ions" of "Kc", nullptr when absent
        // True when a file was present but unusable, even though a later source then served. An
        // absent file is no error here.
        bool error;
    };
    ConstantsTable own = builtin_constants(true);
    own.grid.set(constant_row(own, "Kc"), indice_grid(own.grid, "minéral_ions"), "mine");
    const std::string saved = wateq4f_comma_text(own);
    // The cases keep plain pointers, so these strings must outlive them.
    const std::string database_text(k_sound_database);
    const char* const database = database_text.c_str();
    const Case cases[] = {
        {"nothing: the fallback", nullptr, nullptr, "", "calcite", false},
        {"the database", nullptr, database, "de wateq4f.dat", "Calcite", false},
        {"the saved table first", saved.c_str(), database, "de wateq4f_comma.dat", "mine", false},
        {"a broken saved table is skipped", "junk\r\n", database, "de wateq4f.dat", "Calcite",
         true},
        {"a database without species is skipped", nullptr, "hello\n", "", "calcite", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed first, so that a case does not find those of the one before.
        // Removing an absent file is harmless.
        fs::remove(m_folder / k_wateq4f_comma_file);
        fs::remove(m_folder / k_wateq4f_file);
        if (c.comma != nullptr)
            put(k_wateq4f_comma_file, utf8_to_cp1252(c.comma).bytes);
        if (c.database != nullptr)
            put(k_wateq4f_file, c.database);
        const ConstantsLoad load = load_constants(m_folder);
        EXPECT_EQ(load.table.source_label, c.label);
        EXPECT_EQ(cell(load.table, constant_row(load.table, "Kc"), "minéral_ions"), c.kc_name);
        EXPECT_EQ(!load.error.empty(), c.error) << load.error;
        EXPECT_NE(cell(load.table, 1, "Log(K(T))"), "x"); // evaluated at once
    }
    // A folder that does not exist also gives the built-in table, and it has the constants a run
    // needs.
    const ConstantsLoad fallback = load_constants(m_folder / "no such folder");
    EXPECT_EQ(fallback.table.source_label, "");
    EXPECT_GT(constant_row(fallback.table, "Ki14"), 0);
}

TEST_F(Wateq4fTest, LoadsANamedFile) {
    put("my.dat", k_sound_database);
    put(k_wateq4f_comma_file, utf8_to_cp1252(wateq4f_comma_text(builtin_constants(true))).bytes);
    // Put in a subfolder because the file must bear the saved table's own name to be read as one;
    // other names are read as databases.
    put("headings/" + std::string(k_wateq4f_comma_file),
        utf8_to_cp1252(comma_text(builtin_constants(false).grid.row(0)) + "\r\n").bytes);
    struct Case {
        const char* name;
        const char* file;
        const char* label;
        // 11 in each case, by different sums: the database gives four built-in rows and seven
        // entries, the built-in table its headings and ten constants. The label is what tells the
        // sources apart.
        int rows;
        bool error;
    };
    const Case cases[] = {
        {"a database by any name", "my.dat", "de my.dat", 11, false},
        {"a saved table by its name", "wateq4f_comma.dat", "de wateq4f_comma.dat", 11, false},
        {"a saved table without the run's constants gives the fallback",
         "headings/wateq4f_comma.dat", "", 11, true},
        {"a missing file gives the fallback", "gone.dat", "", 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConstantsLoad load = load_constants_file(m_folder / c.file);
        EXPECT_EQ(load.table.source_label, c.label);
        EXPECT_EQ(load.table.grid.row_count(), c.rows);
        // Unlike in load_constants, a missing file is an error here, because this file was asked
        // for by name.
        EXPECT_EQ(!load.error.empty(), c.error) << load.error;
    }
}

} // namespace
} // namespace ostreva
