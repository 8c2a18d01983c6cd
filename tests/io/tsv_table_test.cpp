/*
 * Checks the way from tab-separated UTF-8 text to a document and back. read_tsv sorts the file's
 * columns into the layout of new_document, appends those the layout lacks and unescapes the cells;
 * write_tsv writes the headings and the counted analyses with the escapes put back. Texts that
 * cannot be read must give an error naming the cause, in several cases with the line and column.
 * The tests compare cells through the helper below, and whole texts where a second pass must
 * change nothing.
 */
#include "core/analysis_table.h"
#include "core/atomic_file.h"
#include "core/numbers.h"
#include "io/tsv_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ostreva {
namespace {

// Looks the column up by heading, so the tests do not depend on its position. An unknown heading
// is reported without ending the test, and the static string gives the returned reference
// something that outlives the call. The TsvRead must stay alive while the result is in use.
const std::string& cell(const TsvRead& read, int row, std::string_view heading) {
    const TextGrid& grid = read.document.table.grid;
    const int col = indice_grid(grid, heading);
    EXPECT_GE(col, 0) << heading;
    static const std::string missing = "<no column>";
    return col >= 0 ? grid.cell(row, col) : missing;
}

// Takes the expected width from the layout itself, so that a column added there does not break the
// tests.
int layout_columns(const std::vector<std::string>& extra = {}) {
    return new_document(extra).table.grid.col_count();
}

TEST(ReadTsv, PutsEachColumnUnderItsHeading) {
    // BOM, CR LF, blank-padded heading, an empty line and the final line end are all accepted.
    const TsvRead read =
        read_tsv("\xEF\xBB\xBFNom\t Ca \tpH\r\nF 1\t46.3\t7.47\r\n\r\nF 2\t\t7.1\r\n", {});
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.document.table.analysis_count, 2);
    EXPECT_EQ(read.document.table.grid.row_count(), 3);
    EXPECT_EQ(read.document.table.grid.col_count(), layout_columns());
    EXPECT_EQ(cell(read, 1, "Nom"), "F 1");
    EXPECT_EQ(cell(read, 1, "Ca"), "46.3");
    // Two tabs in a row give an empty cell that stays "", and the value after them still lands
    // under pH.
    EXPECT_EQ(cell(read, 2, "Ca"), "");
    EXPECT_EQ(cell(read, 2, "pH"), "7.1");
    // without an "n" column the rows are numbered in the table's own number form
    EXPECT_EQ(cell(read, 1, "n"), format_fixe(4, 0, 1));
    EXPECT_EQ(cell(read, 2, "n"), format_fixe(4, 0, 2));
    EXPECT_TRUE(read.warnings.empty());
}

TEST(ReadTsv, NumbersTenThousandAndMoreAnalysesAsIntegers) {
    // width 4 would write rows 10 466 to 10 474 all as 1,047E4
    std::string text = "Nom\n";
    // One row per analysis up to 10500, with no "n" column, so the reader has to number them. 9999
    // is the last number that fits in four digits; from 10000 on, each must appear as a plain
    // integer.
    for (int r = 1; r <= 10500; ++r)
        text += "F" + std::to_string(r) + "\n";
    const TsvRead read = read_tsv(text, {});
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.document.table.analysis_count, 10500);
    EXPECT_EQ(cell(read, 9999, "n"), "9999");
    for (int r = 10000; r <= 10500; ++r)
        ASSERT_EQ(cell(read, r, "n"), std::to_string(r));
}

// A number given in the file wins over the row's position: the only analysis sits in row 1 and
// stays "17".
TEST(ReadTsv, KeepsTheNumbersOfAnNColumn) {
    const TsvRead read = read_tsv("n\tNom\n17\tA\n", {});
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(cell(read, 1, "n"), "17");
}

// The grid keeps one empty row under the headings even when there is no analysis.
TEST(ReadTsv, HeadingOnlyGivesAnEmptyTableOfTwoRows) {
    const TsvRead read = read_tsv("Nom\tCa\n", {});
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.document.table.analysis_count, 0);
    EXPECT_EQ(read.document.table.grid.row_count(), 2);
}

TEST(ReadTsv, NeverDropsAColumn) {
    // file columns: 1 Nom, 2 Zz (unknown), 3 Ca, 4 "" with a cell, 5 Ca again, 6 "" empty,
    // 7 Extra (an extra column of the layout)
    const TsvRead read =
        read_tsv("Nom\tZz\tCa\t\tCa\t\tExtra\nA\tz1\t40\tloose\t41\t\te1\n", {"Extra"});
    ASSERT_TRUE(read.ok()) << read.error;
    const TextGrid& grid = read.document.table.grid;
    const int end = layout_columns({"Extra"});
    // Columns without a free place in the layout go after it in file order: Zz at end, the
    // headless one at end + 1, the second Ca at end + 2. The sixth file column has neither heading
    // nor cell and adds nothing.
    ASSERT_EQ(grid.col_count(), end + 3); // Zz, the headless column, the second Ca
    EXPECT_EQ(grid.cell(0, end), "Zz");
    EXPECT_EQ(grid.cell(1, end), "z1");
    EXPECT_EQ(grid.cell(0, end + 1), "");
    EXPECT_EQ(grid.cell(1, end + 1), "loose");
    EXPECT_EQ(grid.cell(0, end + 2), "Ca");
    EXPECT_EQ(grid.cell(1, end + 2), "41");
    // The grid now has two Ca headings, so the index of the layout's own Ca is taken from a fresh
    // document. The first Ca in the file fills it.
    EXPECT_EQ(grid.cell(1, indice_grid(new_document({"Extra"}).table.grid, "Ca")), "40");
    EXPECT_EQ(grid.cell(1, indice_grid(grid, "Extra")), "e1");
    EXPECT_EQ(read.warnings.size(), 2u); // the headless column and the repeated heading
}

// Escapes are taken from left to right and each uses up its two characters. In "escaped backslash
// before t" the field is two backslashes and a t: the pair gives one backslash and the t stays a
// letter, not a tab. An escaped line end belongs to the cell and does not end the row.
TEST(ReadTsv, UnescapesCells) {
    struct Case {
        const char* name;
        std::string_view field;
        std::string_view cell;
    };
    const Case cases[] = {
        // the four escapes, and a backslash before anything else kept
        {"tab", "a\\tb", "a\tb"},
        {"line ends", "a\\r\\nb", "a\r\nb"},
        {"backslash", "a\\\\b", "a\\b"},
        {"escaped backslash before t", "\\\\t", "\\t"},
        {"other character", "C:\\x", "C:\\x"},
        {"trailing backslash", "a\\", "a\\"},
        {"no escape", "plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TsvRead read = read_tsv("Nom\n" + std::string(c.field) + "\n", {});
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(cell(read, 1, "Nom"), c.cell);
    }
}

TEST(ReadTsv, RefusesBadTables) {
    std::string too_many = "Nom\n";
    for (int i = 0; i < k_max_analyses + 1; ++i)
        too_many += "x\n";
    struct Case {
        const char* name;
        std::string text;
        const char* message_part;
    };
    const Case cases[] = {
        {"empty file", "", "empty"},
        {"only empty lines", "\r\n\n", "empty"},
        {"byte-order mark only", "\xEF\xBB\xBF", "empty"},
        {"no heading", " \t \nA\tB\n", "Line 1"},
        {"row wider than the headings", "Nom\tCa\nA\t1\nB\t2\t3\n", "Line 3"},
        {"too many analyses", too_many, "10 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TsvRead read = read_tsv(c.text, {});
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.error.find(c.message_part), std::string::npos) << read.error;
    }
    // Exactly k_max_analyses rows are still accepted; the case above had one more.
    std::string most = "Nom\n";
    for (int i = 0; i < k_max_analyses; ++i)
        most += "x\n";
    EXPECT_TRUE(read_tsv(most, {}).ok());
}

TEST(ReadTsv, TakesCrLfLfAndALoneCrAsLineEnds) {
    const char* const texts[] = {
        "Nom\tCa\r\nA\t40\r\nB\t50\r\n", // Windows
        "Nom\tCa\nA\t40\nB\t50\n",       // Unix
        "Nom\tCa\rA\t40\rB\t50\r",       // old Mac: once read as one heading line
        "Nom\tCa\r\nA\t40\rB\t50\r\n",   // a stray CR in a Windows file: once merged rows
    };
    for (const char* text : texts) {
        // The texts differ mainly in their line ends, which PrintToString shows as escapes;
        // printed raw they would blur the failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        const TsvRead read = read_tsv(text, {});
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.document.table.analysis_count, 2);
        EXPECT_EQ(cell(read, 1, "Ca"), "40");
        EXPECT_EQ(cell(read, 2, "Nom"), "B");
        EXPECT_EQ(cell(read, 2, "Ca"), "50");
    }
}

// The whole message is compared. Columns count characters: in the second case é, t, é and a blank
// come first, so the bad byte is column 5 although it is the seventh byte of its line. The hint
// about Windows-1252 is dropped for 0x81, which that encoding does not define. 0xC3 at the end of
// the text is a lead byte with nothing after it.
TEST(ReadTsv, RefusesBytesThatAreNotUtf8WithTheirLineAndColumn) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"Windows-1252 accent", "Nom\tCa\nCaf\xE9\t40\n",
         "Line 2, column 4 holds a byte that is not UTF-8 (0xE9). The file reads as Windows-1252 "
         "text."},
        {"columns count characters, not bytes", "Nom\n\xC3\xA9t\xC3\xA9 \x96\n",
         "Line 2, column 5 holds a byte that is not UTF-8 (0x96). The file reads as Windows-1252 "
         "text."},
        {"lines counted over lone CRs", "Nom\rA\rB\xE0\r",
         "Line 3, column 2 holds a byte that is not UTF-8 (0xE0). The file reads as Windows-1252 "
         "text."},
        {"the byte-order mark is no column", "\xEF\xBB\xBFN\xF6m\n",
         "Line 1, column 2 holds a byte that is not UTF-8 (0xF6). The file reads as Windows-1252 "
         "text."},
        {"a byte Windows-1252 lacks too", "Nom\nA\x81\xE9\n",
         "Line 2, column 2 holds a byte that is not UTF-8 (0x81)."},
        {"a character cut short", "Nom\nA\xC3",
         "Line 2, column 2 holds a byte that is not UTF-8 (0xC3). The file reads as Windows-1252 "
         "text."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TsvRead read = read_tsv(c.text, {});
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error, c.error);
    }
}

// Row 3 is filled but lies beyond analysis_count and must not appear. The empty last cell of row 2
// still gets its tab, so each line has the same number of fields.
TEST(WriteTsv, WritesHeadingsAndAnalysesWithEscapes) {
    AnalysisTable table;
    table.grid = TextGrid(4, 3);
    const char* cells[4][3] = {{"n", "Nom", "Ca"},
                               {"1", "a\tb", "c\\d"},
                               {"2", "two\r\nlines", ""},
                               {"3", "beyond the count", "x"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            table.grid.set(r, c, cells[r][c]);
    table.analysis_count = 2;
    EXPECT_EQ(write_tsv(table), "n\tNom\tCa\n1\ta\\tb\tc\\\\d\n2\ttwo\\r\\nlines\t\n");
}

// A large table is written by several threads, each its own rows: the text must be the rows
// written one by one, escapes and empty cells included, in order.
TEST(WriteTsv, WritesALargeTableAsItsRowsOneByOne) {
    AnalysisTable table;
    const int rows = k_max_analyses;
    const int cols = 60;
    table.grid = TextGrid(rows + 2, cols);
    // Row r fills each (1 + r % 3)th column and leaves the rest empty; each seventh row adds a
    // tab, a backslash and a line feed to its filled cells. The number r * cols + c is unique, 62
    // for row 1, column 2, so a misplaced row or cell shows. The last row lies beyond the count.
    for (int r = 0; r <= rows + 1; ++r)
        for (int c = 0; c < cols; c += 1 + r % 3)
            table.grid.set(r, c, std::to_string(r * cols + c) + (r % 7 == 0 ? "\t\\\n" : ""));
    table.analysis_count = rows;

    std::string expected;
    AnalysisTable one;
    one.grid = TextGrid(2, cols);
    one.analysis_count = 1;
    // Row 0 of the small table stays empty, so its output opens with a line of bare tabs, and
    // cutting after the first line feed leaves the one row. Each cell is set on each pass, empty
    // ones included, or texts of the row before would remain.
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c)
            one.grid.set(1, c, table.grid.cell(r, c));
        const std::string line = write_tsv(one);
        expected += line.substr(line.find('\n') + 1);
    }
    EXPECT_TRUE(write_tsv(table) == expected);
}

// The first pass may change the text: the empty line goes, unknown columns move to the end, and
// C:\x is written with a doubled backslash. From then on, table and text must stay the same.
TEST(WriteTsv, SecondRoundTripIsStable) {
    const std::string text = "\xEF\xBB\xBFNom\tZz\t\tCa\tCa\r\n"
                             "F 1\tz\\tz\tloose\t40\t41\r\n"
                             "\r\n"
                             "é°\t\\\\\t\t\tC:\\x\r\n";
    const TsvRead first = read_tsv(text, {"Extra"});
    ASSERT_TRUE(first.ok()) << first.error;
    const std::string written = write_tsv(first.document.table);
    const TsvRead second = read_tsv(written, {"Extra"});
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(second.document.table, first.document.table);
    EXPECT_EQ(write_tsv(second.document.table), written);
}

TEST(ReadTsv, ReadsTheSharedWaterTables) {
    const std::filesystem::path folder = std::filesystem::path(OSTREVA_SHARED_DATA_DIR) / "water";
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no shared data at " << folder;
    // Counted so that a folder without any .tsv file fails at the end instead of passing with
    // nothing checked.
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".tsv")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++tables;
        FileError error;
        const auto text = read_file(entry.path(), k_max_store_file_bytes, error);
        ASSERT_TRUE(text) << error.message;
        const TsvRead read = read_tsv(*text, {});
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_GT(read.document.table.analysis_count, 0);
        EXPECT_EQ(read.document.table.grid.col_count(), layout_columns())
            << "every heading of these tables is in the layout";
        const std::string written = write_tsv(read.document.table);
        EXPECT_EQ(write_tsv(read_tsv(written, {}).document.table), written);
    }
    EXPECT_GT(tables, 0);
}

} // namespace
} // namespace ostreva
