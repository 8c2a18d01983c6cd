/*
 * Sends documents through qzd_bytes and parse_qzd and compares both the fields and the bytes. The
 * documents hold UTF-8 text while the file is Windows-1252 with CR LF, so the tests also fix what
 * becomes of texts the file cannot carry as they are. Those that check bytes and fields work in
 * memory; the last two call ecrire_qzd and look at the disk. A label reaches the file only when
 * its flag is set and its index lies within analysis_count, so a test that expects one sets both.
 */
#include "core/document.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// An empty cell is written as nothing and read back as one blank; a document that is to come
// back unchanged holds the blank already.
void blank_empty_cells(TextGrid& grid) {
    for (int r = 0; r < grid.row_count(); ++r)
        for (std::string& cell : grid.row(r))
            if (cell.empty())
                cell = " ";
}

// Every kind of field a data file carries, with the texts that are hard to write.
Document rich_document() {
    Document document = new_document();
    AnalysisTable& table = document.table;
    // Row 0 holds the headings, so three analyses need four rows. The count must reach 3 because
    // the labels set further down use indices 1 to 3, and a label beyond the count is not written.
    table.grid.set_row_count(4);
    table.analysis_count = 3;
    const std::vector<std::vector<std::string>> rows = {
        {"   1", "Puits, nord", "Source \"La Roche\"", "2023-05-01", "1"},
        {"   2", " blanc devant", "é°µ", "01/06/2023", "2"},
        {"   3", "tab\there", "  12,4 | 0,619 | 0,78 | 0,483", "", "30"},
    };
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 5; ++c)
            table.grid.set(r, c,
                           rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]);
    table.grid.set(2, 20, "  45,27");
    table.grid.set(3, table.grid.col_count() - 1, "dernière");
    table.creation_mode = true; // the reader turns it on

    document.groups.set(1, 1, "Forage profond");
    document.groups.set(2, 1, "Source, karst");
    document.couleurs_groupes[1] = {rgb(1, 2, 3), rgb(250, 251, 252)};
    document.couleurs_groupes[30] = {rgb(255, 255, 255), 0};

    document.piper.title = "Titre Piper";
    document.piper.second_title = "sous-titre « été »";
    document.piper.cation_title = "Cations (meq)";
    document.piper.style_table.set(3, 2, "légende 3");
    document.schoeller.place_title = "Lieu-dit µ";
    // Slots 0 and 24 leave a gap between them, so a reader that closed up the used slots would put
    // "25" in the wrong place and fail the comparison.
    document.schoeller.slots[0] = {"1", 2};
    document.schoeller.slots[24] = {"25", 3};
    document.schoeller.slots_in_use = 2;
    document.stiff.place_title = "Vallée";
    document.stiff.colours = {0, rgb(255, 0, 0), rgb(0, 255, 0), rgb(255, 255, 255)};
    document.stiff.slots[0] = {"7", 1};
    document.stiff.slots[39] = {"40", 3};
    document.stiff.slots_in_use = 2;
    document.xy.x_title = "Ca (mg/L)";
    document.xy.y_title = "HCO3, mg/L";
    document.xy.axis_table.set(1, 1, "-5");

    // The flag is true in all four entries, since an unmoved label is left out of the file.
    // Negative and zero coordinates and a blank marker must come back too.
    document.piper_labels_a[1] = {100, 200, -15, -30, "A", true};
    document.piper_labels_l[2] = {0, 0, 0, 0, " ", true};
    document.piper_labels_c[3] = {-1, -2, -3, -4, "é", true};
    document.xy_labels[3] = {500, -500, 510, -490, "z", true};

    // Has to follow the last set: a cell set to "", such as the date of row 3, would otherwise
    // stay empty here and come back as " ". A grid missing from this list would fail the
    // comparison in the same way at its first empty cell.
    for (TextGrid* grid : {&table.grid, &document.groups, &document.piper.style_table,
                           &document.schoeller.style_grid, &document.xy.axis_table,
                           &document.xy.style_table, &document.xy.lines_table})
        blank_empty_cells(*grid);
    return document;
}

// Parses onto a fresh default document, so a value seen after reading comes from the bytes or the
// defaults, not from the document that was written. The scripted "N" answers in place of a user.
QzdRead read_back(const std::string& bytes) {
    ScriptedDialogs dialogs{ScriptedDialogs::always("N")};
    return parse_qzd(bytes, true, new_document(), dialogs);
}

TEST(QzdRoundTrip, EveryFieldComesBackAndIsWrittenAgainByteForByte) {
    const Document original = rich_document();
    const QzdBytes written = qzd_bytes(original);
    // Zero means that each character had a Windows-1252 byte. Otherwise a "?" would come back and
    // the comparisons below could not hold.
    EXPECT_EQ(written.unmappable, 0);

    const QzdRead read = read_back(written.bytes);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.warnings.empty());
    const Document& back = read.document;
    // field by field, so that a failure names the field instead of dumping two documents
    EXPECT_TRUE(back.table == original.table);
    EXPECT_TRUE(back.groups == original.groups);
    EXPECT_TRUE(back.couleurs_groupes == original.couleurs_groupes);
    EXPECT_TRUE(back.piper == original.piper);
    EXPECT_TRUE(back.schoeller == original.schoeller);
    EXPECT_TRUE(back.stiff == original.stiff);
    EXPECT_TRUE(back.xy == original.xy);
    EXPECT_TRUE(back.piper_labels_a == original.piper_labels_a);
    EXPECT_TRUE(back.piper_labels_l == original.piper_labels_l);
    EXPECT_TRUE(back.piper_labels_c == original.piper_labels_c);
    EXPECT_TRUE(back.xy_labels == original.xy_labels);
    EXPECT_TRUE(back == original);

    EXPECT_EQ(qzd_bytes(back).bytes, written.bytes);
}

TEST(QzdRoundTrip, WritesTheSectionsInOrderInWindows1252WithCrLf) {
    const std::string bytes = qzd_bytes(new_document()).bytes;
    // no analysis: the heading row alone; "é" as the byte 0xE9
    EXPECT_EQ(bytes.rfind("~DONNEES\r\n1\r\nn,Nom,Libell\xE9,Date,Groupe,", 0), 0u);
    EXPECT_TRUE(bytes.ends_with("\r\n~END\r\n"));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "at byte " << i;
        }
    }
    // Each text ends its count with CR LF, so that 4 does not match 40. The last one runs on to
    // ~END, which proves that nothing but the two axis titles follows the XY labels. After \xE9 a
    // digit or a letter from a to f would be read as part of the escape; the "t" is not.
    const char* const order[] = {"~DONNEES\r\n",
                                 "~GROUPES LEGENDES\r\n31\r\n",
                                 "~PIPER\r\n4\r\n",
                                 "~PIPER_tableau\r\n31\r\n",
                                 "~COULEURS DES GROUPES\r\n30\r\n",
                                 "~SCHOELLER\r\n1\r\n",
                                 "~SCHOELLER_tableau\r\n26\r\n",
                                 "~STIFF\r\n5\r\n",
                                 "~STIFF_tableau\r\n40\r\n",
                                 "~XY\r\n4\r\n",
                                 "~XY_tableaau_1\r\n3\r\n",
                                 "~XY_tableaau_2\r\n31\r\n",
                                 "~XY_tableaau_3\r\n7\r\n",
                                 "~& piper \xE9tiquettes xy_i_A\r\n0\r\n",
                                 "~& piper \xE9tiquettes xy_i_L\r\n0\r\n",
                                 "~& piper \xE9tiquettes xy_i_C\r\n0\r\n",
                                 "~& XY \xE9tiquettes xy_i\r\n0\r\nCa\r\nHCO3\r\n~END\r\n"};
    // Each search starts one byte past the previous match, so a section standing too early is not
    // found. Presence and order are proved together.
    std::size_t at = 0;
    for (const char* section : order) {
        SCOPED_TRACE(section);
        const std::size_t found = bytes.find(section, at);
        ASSERT_NE(found, std::string::npos);
        at = found + 1;
    }
}

struct CellCase {
    const char* name;
    const char* written;
    const char* read;
};
constexpr CellCase cell_cases[] = {
    // read-back texts worked out from the comma-text rules
    {"comma", "a,b", "a,b"},
    {"quotes", "dit \"oui\"", "dit \"oui\""},
    {"blanks kept inside quotes", "  45,27 ", "  45,27 "},
    {"empty cell reads as one blank", "", " "},
    {"accents", "é°µ€", "é°µ€"},
    {"line break written as a blank", "ligne 1\r\nligne 2", "ligne 1  ligne 2"},
    {"lone line feed", "a\nb", "a b"},
    {"no Windows-1252 byte", "Ω", "?"},
};

// Each text travels twice, as a cell in a comma-separated row and as the Piper title on a line of
// its own. CR and LF turn into one blank each, so "ligne 1\r\nligne 2" comes back with two blanks.
// The cell "after" shows that a comma or quote did not shift the next column.
TEST(QzdRoundTrip, CellTextsSurviveOrComeBackAsTheFormatAllows) {
    for (const auto& c : cell_cases) {
        SCOPED_TRACE(c.name);
        Document document = new_document();
        document.table.analysis_count = 1;
        document.table.grid.set(1, 1, c.written);
        document.table.grid.set(1, 2, "after");
        document.piper.title = c.written;
        const QzdBytes bytes = qzd_bytes(document);
        const QzdRead read = read_back(bytes.bytes);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.document.table.grid.cell(1, 1), c.read);
        EXPECT_EQ(read.document.table.grid.cell(1, 2), "after");
        // Still 1, so a line break in the cell did not split its row.
        EXPECT_EQ(read.document.table.analysis_count, 1);
        // a title is a whole line: no quoting, an empty title stays empty
        const std::string title = *c.written == '\0' ? "" : c.read;
        EXPECT_EQ(read.document.piper.title, title);
        // Ω stands in the cell and in the title, and both are counted, hence 2.
        EXPECT_EQ(bytes.unmappable, std::string(c.written) == "Ω" ? 2 : 0);
    }
}

struct MarkerCase {
    const char* name;
    const char* marker;
    const char* read;
};
constexpr MarkerCase marker_cases[] = {
    {"letter", "A", "A"},
    {"blank is never trimmed", " ", " "},
    {"accented letter", "é", "é"},
    {"tab written as a blank", "\t", " "},
    {"line feed written as a blank", "\n", " "},
    {"empty written as a blank", "", " "},
    {"first character only", "AB", "A"},
};

// After reading, the document differs from the one written, as "" has become " ", yet its bytes
// are the same. If that blank were written out, the first resave would lengthen the file at each
// empty cell.
TEST(QzdRoundTrip, EmptyCellsKeepTheFileSizeOverReadingAndSaving) {
    Document document = new_document();
    document.table.grid.set(1, 1, "P1"); // every other cell of the row is empty
    document.table.analysis_count = 1;
    const std::string first = qzd_bytes(document).bytes;
    const QzdRead read = read_back(first);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.document.table.grid.cell(1, 2), " "); // an empty item reads as one blank
    EXPECT_EQ(qzd_bytes(read.document).bytes, first);    // and is written as nothing again
}

// A marker has a line of its own in the file, so a line feed inside it would shift all the lines
// after it. A control therefore becomes a blank.
TEST(QzdRoundTrip, LabelMarkersAreOneCharacterWithoutControls) {
    for (const auto& c : marker_cases) {
        SCOPED_TRACE(c.name);
        Document document = new_document();
        // Needed for the label to be written at all: index 1 must lie within the count, just as
        // the flag must be true.
        document.table.analysis_count = 1;
        document.piper_labels_l[1] = {1, 2, 3, 4, c.marker, true};
        const QzdRead read = read_back(qzd_bytes(document).bytes);
        ASSERT_TRUE(read.ok());
        const LabelEntry expected{1, 2, 3, 4, c.read, true};
        EXPECT_EQ(read.document.piper_labels_l[1], expected);
    }
}

TEST(QzdRoundTrip, WritesOnlyMovedLabelsOfTheTablesAnalyses) {
    Document document = new_document();
    document.table.grid.set_row_count(3);
    document.table.analysis_count = 2;
    document.piper_labels_a[1] = {1, 1, 1, 1, "a", false}; // not moved: not written
    document.piper_labels_a[2] = {-7, 8, -9, 10, "b", true};
    document.piper_labels_a[3] = {5, 5, 5, 5, "c", true}; // beyond the 2 analyses
    // Label 2 keeps its index although it is the only one written. The text searched for includes
    // the next section's heading, so no second label can follow unnoticed.
    const std::string bytes = qzd_bytes(document).bytes;
    // declared count 1, then index, point x, point y, label x, label y, marker
    EXPECT_NE(bytes.find("~& piper \xE9tiquettes xy_i_A\r\n1\r\n2\r\n-7\r\n8\r\n-9\r\n10\r\nb\r\n"
                         "~& piper \xE9tiquettes xy_i_L\r\n0\r\n"),
              std::string::npos);
}

// m_folder refers to the path inside m_temp, so m_temp has to be declared first: members are
// initialised in the order of their declaration.
class EcrireQzd : public ::testing::Test {
protected:
    TempFolder m_temp{"ostreva_qzd_write_"};
    const std::filesystem::path& m_folder = m_temp.path();
};

// A character without a byte does not fail the write: the outcome is ok and carries one warning.
// The file is read in binary mode so that its CR LF pairs are compared as they stand.
TEST_F(EcrireQzd, WritesTheBytesAndWarnsOfCharactersWindows1252Lacks) {
    Document document = new_document();
    document.piper.title = "Ω";
    const std::filesystem::path path = m_folder / "a.qzd";
    const Outcome report = ecrire_qzd(path, document);
    ASSERT_TRUE(report.ok()) << report.error;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find('1'), std::string::npos);
    std::ifstream in(path, std::ios::binary);
    const std::string on_disk{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(on_disk, qzd_bytes(document).bytes);
}

// The parent folder does not exist, so the write fails for any user. The failure comes back in the
// Outcome with a message.
TEST_F(EcrireQzd, ReportsAFailedWriteAsAFailure) {
    const Outcome report = ecrire_qzd(m_folder / "no such folder" / "a.qzd", new_document());
    EXPECT_FALSE(report.ok());
    EXPECT_FALSE(report.error.empty());
}

} // namespace
} // namespace ostreva
