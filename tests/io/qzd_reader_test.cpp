/*
 * Checks parse_qzd, which turns file bytes into a document, and lire_qzd, which does so from a
 * path. Most tests write file_document with qzd_bytes, split the result into lines, damage or
 * replace a few, and read it again over current_document. Since the two documents hold different
 * settings, each assertion can tell whether a value came from the file or was kept. The tests
 * cover the sectioned layout, where a name line is followed by a count, and the older one that
 * starts directly with the headings.
 */
#include "core/document.h"
#include "core/language.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"
#include "support/crlf_lines.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// Index of a section's name line (in Windows-1252) in the lines of a file.
std::size_t index_of(const std::vector<std::string>& lines, const std::string& name) {
    // The whole line must match, so "~PIPER" doesn't find "~PIPER_tableau". A name that isn't
    // there records a failure and returns lines.size(), which is no valid index.
    const auto found = std::find(lines.begin(), lines.end(), name);
    EXPECT_NE(found, lines.end()) << name;
    return static_cast<std::size_t>(found - lines.begin());
}

// The document the files of these tests are written from: every setting differs from a new
// document's.
Document file_document() {
    Document document = new_document();
    document.table.grid.set_row_count(3);
    document.table.analysis_count = 2;
    document.table.grid.set(1, 1, "Puits");
    document.table.grid.set(2, 1, "Source");
    document.groups.set(1, 1, "Légende du fichier");
    // Group 1 gets {1, 101}, group 2 {2, 102} and group 3 {3, 103}; later tests compare with these
    // numbers to see how far the colour section was read.
    for (int group = 1; group <= 3; ++group)
        document.couleurs_groupes[static_cast<std::size_t>(group)] = {
            static_cast<Colour>(group), static_cast<Colour>(100 + group)};
    document.piper.title = "Piper du fichier";
    document.schoeller.place_title = "Lieu du fichier";
    document.stiff.place_title = "Stiff du fichier";
    document.xy.x_title = "X du fichier";
    document.piper_labels_a[1] = {1, 2, 3, 4, "A", true};
    document.xy_labels[2] = {5, 6, 7, 8, "X", true};
    return document;
}

// The document open when the file is read, with settings of its own.
Document current_document() {
    Document document = new_document();
    document.piper.title = "Piper actuel";
    document.stiff.place_title = "Stiff actuel";
    document.couleurs_groupes[3] = {rgb(9, 9, 9), rgb(8, 8, 8)};
    document.piper_labels_c[50] = {9, 9, 9, 9, "c", true};
    return document;
}

// Splits a freshly written file, so that a test can change single lines and join them again with
// crlf_joined.
std::vector<std::string> file_lines() {
    return crlf_lines(qzd_bytes(file_document()).bytes);
}

// Reads over current_document and answers "N" to any question, which takes the file's groups. The
// name "essai.qzd" is only passed on for the messages; no file is opened.
QzdRead read(const std::string& bytes, bool full = true) {
    ScriptedDialogs dialogs{ScriptedDialogs::always("N")};
    return parse_qzd(bytes, full, current_document(), dialogs, LanguageTexts(), "essai.qzd");
}

bool any_warning_holds(const QzdRead& result, const std::string& text) {
    return std::any_of(result.warnings.begin(), result.warnings.end(),
                       [&](const std::string& w) { return w.find(text) != std::string::npos; });
}

TEST(ParseQzd, ReadsAFixtureWithCrLfAndWindows1252Bytes) {
    std::ifstream in(OSTREVA_TEST_DATA_DIR "/io/sectioned_crlf_cp1252_no_later_sections.qzd",
                     std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_NE(bytes.find("Libell\xE9\r\n"), std::string::npos); // the fixture is what it says
    const QzdRead result = read(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    const TextGrid& grid = result.document.table.grid;
    EXPECT_EQ(result.document.table.analysis_count, 2);
    EXPECT_EQ(grid.row_count(), 3);
    EXPECT_EQ(grid.cell(0, 2), "Libellé");
    EXPECT_EQ(grid.cell(1, 1), "Source du Pré");
    EXPECT_EQ(grid.cell(2, 2), "Forage à 40 m");
    EXPECT_EQ(result.document.groups.cell(1, 1), "Karst été");
    EXPECT_EQ(result.document.piper.title, "Piper à Saint-Étienne");
    // the file stops after ~PIPER: the later settings are the current document's
    EXPECT_EQ(result.document.stiff.place_title, "Stiff actuel");
    EXPECT_EQ(result.document.couleurs_groupes, current_document().couleurs_groupes);
}

// last_name is the text expected in the Nom column of row number analyses. With 0 analyses that is
// row 0, the heading row, hence "Nom" in the last case.
struct OlderLayoutCase {
    const char* name;
    const char* bytes;
    int analyses;
    const char* last_name;
};
constexpr OlderLayoutCase older_layout_cases[] = {
    // counted by hand
    {"ends at ~", "n,Nom,Libell\xE9,Date\r\n1,A\r\n2,B\r\n~\r\nn,apr\xE8s\r\n", 2, "B"},
    {"ends at the end of the file, LF only", "n,Nom,Libell\xE9,Date\n1,A\n2,B\n3,C", 3, "C"},
    {"headings alone", "n,Nom,Libell\xE9,Date\r\n~\r\n", 0, "Nom"},
};

TEST(ParseQzd, ReadsOlderLayout) {
    for (const auto& c : older_layout_cases) {
        SCOPED_TRACE(c.name);
        const QzdRead result = read(c.bytes);
        ASSERT_TRUE(result.ok()) << result.error;
        const AnalysisTable& table = result.document.table;
        EXPECT_EQ(table.analysis_count, c.analyses);
        // The table keeps a second row even without analyses: 0 gives 2 rows, 2 give 3.
        EXPECT_EQ(table.grid.row_count(), std::max(c.analyses + 1, 2));
        EXPECT_EQ(table.grid.cell(c.analyses, 1), c.last_name);
        EXPECT_EQ(table.grid.cell(0, 2), "Libellé");
        EXPECT_TRUE(table.creation_mode);
        // the settings are not in the file: the current ones stay
        EXPECT_EQ(result.document.piper.title, "Piper actuel");
    }
}

// Expects CR LF input and puts line_end after every line, the last one included.
std::string with_line_ends(const std::string& crlf_bytes, const std::string& line_end) {
    std::string bytes;
    for (const std::string& line : crlf_lines(crlf_bytes))
        bytes += line + line_end;
    return bytes;
}

TEST(ParseQzd, TakesCrLfLfAndALoneCrAsLineEnds) {
    const std::string written = qzd_bytes(file_document()).bytes;
    const QzdRead expected = read(written);
    ASSERT_TRUE(expected.ok()) << expected.error;
    // the older layout too: a CR-only one once read as one line of headings
    const std::string older = "n,Nom,Libell\xE9,Date\r\n1,A\r\n2,B\r\n~\r\n";
    const QzdRead expected_older = read(older);
    ASSERT_TRUE(expected_older.ok()) << expected_older.error;
    // a stray CR between two CR LF rows once merged them into one
    std::string stray = written;
    // The search starts at the heading row, so second_row is where the "Puits" row begins and
    // third_row where "Source" begins. Replacing the two bytes before third_row leaves a lone CR
    // between these two rows and CR LF everywhere else.
    const std::size_t second_row = stray.find("\r\n", stray.find("n,Nom,")) + 2;
    const std::size_t third_row = stray.find("\r\n", second_row) + 2;
    stray.replace(third_row - 2, 2, "\r");
    // The expected member is a reference to one of the two results above, which therefore have to
    // outlive the array.
    const struct {
        const char* name;
        std::string bytes;
        const QzdRead& expected;
    } cases[] = {
        {"LF", with_line_ends(written, "\n"), expected},
        {"lone CR", with_line_ends(written, "\r"), expected},
        {"stray CR in CR LF", stray, expected},
        {"older layout, lone CR", with_line_ends(older, "\r"), expected_older},
        {"older layout, LF", with_line_ends(older, "\n"), expected_older},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QzdRead result = read(c.bytes);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.document.table, c.expected.document.table);
        EXPECT_EQ(result.document.couleurs_groupes, c.expected.document.couleurs_groupes);
        EXPECT_EQ(result.document.xy_labels, c.expected.document.xy_labels);
        EXPECT_EQ(result.warnings, c.expected.warnings);
    }
}

TEST(ParseQzd, TellsTheRowsBeyondTheDeclaredCount) {
    // The declared count includes the heading row, so 2 means the headings and one analysis,
    // "1,A".
    const std::string headings = "~DONNEES\r\n2\r\nn,Nom,Libell\xE9,Date\r\n1,A\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* warning; // nullptr: none
    };
    const Case cases[] = {
        // line numbers counted by hand from 1, "~DONNEES" being line 1
        {"three rows beyond",
         headings + "2,B\r\n3,C\r\n\r\n4,D\r\n~GROUPES LEGENDES\r\n0\r\n~END\r\n",
         "Section ~DONNEES : 3 ligne(s) au-delà du nombre annoncé (2) ne sont pas lues (lignes 5 "
         "à 8)"},
        {"one row beyond, at the end of the file", headings + "2,B",
         "Section ~DONNEES : 1 ligne(s) au-delà du nombre annoncé (2) ne sont pas lues (ligne 5)"},
        {"empty lines only", headings + "\r\n  \r\n~END\r\n", nullptr},
        {"exactly the declared rows", headings + "~END\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QzdRead result = read(c.bytes);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.document.table.analysis_count, 1); // the declared count, as always
        EXPECT_EQ(result.document.table.grid.cell(1, 1), "A");
        if (c.warning == nullptr)
            EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
        else
            EXPECT_EQ(result.warnings, std::vector<std::string>{c.warning});
    }
}

TEST(ParseQzd, SaysWhenColumnsBeyondTheWidestTableAreLeftOut) {
    // The row holds "1" followed by 1 to items - 1. With 1000 items the last one lands in column
    // 999 and fits; with 1001 one item is left over, which sets columns_left_out and adds a single
    // warning.
    for (const int items : {1000, 1001}) {
        SCOPED_TRACE(items);
        std::string row = "1";
        for (int c = 1; c < items; ++c)
            row += "," + std::to_string(c);
        const QzdRead result = read("n,Nom,Libell\xE9,Date\r\n" + row + "\r\n");
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.document.table.grid.col_count(), 1000);
        EXPECT_EQ(result.columns_left_out, items > 1000);
        EXPECT_EQ(result.warnings.size(), items > 1000 ? 1u : 0u);
    }
}

TEST(ParseQzd, RefusesAForeignFileWithTheProgramsMessage) {
    // Neither the headings nor a section name appear here, so the general message is expected,
    // with the file name passed by read.
    const QzdRead result = read("bonjour\r\n\r\nau revoir\r\n");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, "Le fichier essai.qzd semble ne pas avoir été créé avec Ostreva \n\r"
                            "en première ligne, il n'y pas <n,Nom,Libellé...(2)");
}

// in_message is a fragment the error must contain, not the whole text, so the rest of the wording
// may change.
struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* in_message;
};

TEST(ParseQzd, RefusesFilesWhoseTableCannotBeRead) {
    const std::string headings = "n,Nom,Libell\xE9,Date\r\n";
    // The rows have to be present in the text: a count that merely runs past the end of the file
    // is clipped with a warning instead of being refused. The message is expected to name the
    // 10501 analyses, not the declared 10502.
    std::string too_many = "~DONNEES\r\n10502\r\n" + headings; // 10 501 analyses
    for (int r = 1; r <= 10501; ++r)
        too_many += "1\r\n";
    // In the first case the headings stand on the third line, where the sectioned layout has them,
    // so the error is about the absent ~DONNEES rather than the general message for a foreign
    // file.
    const RefusedCase cases[] = {
        {"no ~DONNEES", "x\r\ny\r\nn,Nom,Libell\xE9\r\n", "~DONNEES"},
        {"count 0", "~DONNEES\r\n0\r\n" + headings, "~DONNEES"},
        {"negative count", "~DONNEES\r\n-3\r\n" + headings, "-3"},
        {"count not an integer", "~DONNEES\r\ntrois\r\n" + headings, "~DONNEES"},
        {"count beyond int", "~DONNEES\r\n99999999999999999999\r\n" + headings, "~DONNEES"},
        {"more than 10 500 analyses", too_many, "10501"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QzdRead result = read(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(c.in_message), std::string::npos) << result.error;
    }
}

TEST(ParseQzd, AcceptsTheLargestTable) {
    // 10501 declared rows are the headings plus 10500 analyses, the largest number accepted.
    std::string bytes = "~DONNEES\r\n10501\r\nn,Nom,Libell\xE9,Date\r\n";
    for (int r = 1; r <= 10500; ++r)
        bytes += "1,x\r\n";
    const QzdRead result = read(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.document.table.analysis_count, 10500);
    EXPECT_EQ(result.document.table.grid.cell(10500, 1), "x");
}

TEST(ParseQzd, ClipsACountThatRunsPastTheEndOfTheFile) {
    std::vector<std::string> lines = file_lines();
    const std::size_t colours = index_of(lines, "~COULEURS DES GROUPES");
    // Keeps the name line, the count line and two lines for each of groups 1 and 2. The count
    // still announces more, so the reader must stop at the end of the file and say so.
    lines.resize(colours + 2 + 4); // groups 1 and 2 complete, then the end of the file
    const QzdRead result = read(crlf_joined(lines));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(any_warning_holds(result, "~COULEURS DES GROUPES"));
    const GroupColourTable& read_colours = result.document.couleurs_groupes;
    EXPECT_EQ(read_colours[1], (GroupColours{1, 101}));
    EXPECT_EQ(read_colours[2], (GroupColours{2, 102}));
    // Group 3 wasn't reached, so it keeps the colours of the open document instead of being reset.
    EXPECT_EQ(read_colours[3], current_document().couleurs_groupes[3]);

    std::vector<std::string> huge = file_lines();
    // The count fits in an int but is far more than the file holds, so it is cut to the lines that
    // remain instead of being refused.
    huge[index_of(huge, "~DONNEES") + 1] = "999999999";
    const QzdRead swallowed = read(crlf_joined(huge));
    ASSERT_TRUE(swallowed.ok()) << swallowed.error;
    // every line after the count became a row; the heading row is the first of them
    EXPECT_EQ(swallowed.document.table.analysis_count, static_cast<int>(huge.size()) - 3);
    EXPECT_TRUE(any_warning_holds(swallowed, "~DONNEES"));
}

TEST(ParseQzd, AnAbsentSectionKeepsItsSettingsAndTheNextOnesAreStillFound) {
    std::vector<std::string> lines = file_lines();
    for (const char* name : {"~PIPER", "~STIFF"}) {
        // The position is looked up again for each name because erase invalidates iterators and
        // shifts the lines after it.
        const auto at = lines.begin() + static_cast<std::ptrdiff_t>(index_of(lines, name));
        // In these sections the count is the number of lines that follow it, so name, count and
        // content make 2 + declared lines to remove.
        const int declared = std::stoi(*(at + 1));
        lines.erase(at, at + 2 + declared);
    }
    const QzdRead result = read(crlf_joined(lines));
    ASSERT_TRUE(result.ok()) << result.error;
    const Document& document = result.document;
    EXPECT_EQ(document.piper.title, "Piper actuel"); // "~PIPER_tableau" is not "~PIPER"
    EXPECT_EQ(document.stiff.place_title, "Stiff actuel");
    EXPECT_EQ(document.couleurs_groupes[1], (GroupColours{1, 101}));
    EXPECT_EQ(document.schoeller.place_title, "Lieu du fichier");
    EXPECT_EQ(document.xy.x_title, "X du fichier");
    EXPECT_TRUE(document.piper_labels_a[1].moved);
}

TEST(ParseQzd, ANonIntegerLineSkipsTheRestOfItsSectionWithAWarning) {
    std::vector<std::string> lines = file_lines();
    const std::size_t colours = index_of(lines, "~COULEURS DES GROUPES");
    lines[colours + 2 + 4] = "12a"; // fill colour of group 3, line colours + 7 counted from 1
    const QzdRead result = read(crlf_joined(lines));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(
        any_warning_holds(result, "~COULEURS DES GROUPES, ligne " + std::to_string(colours + 7)));
    // What was read before the bad line stays. Group 3 had only its fill colour damaged, yet it
    // keeps both of its current colours: no half-read pair is stored.
    EXPECT_EQ(result.document.couleurs_groupes[2], (GroupColours{2, 102}));
    EXPECT_EQ(result.document.couleurs_groupes[3], current_document().couleurs_groupes[3]);
    // The next section is still found, so the damage stays within the colour section.
    EXPECT_EQ(result.document.schoeller.place_title, "Lieu du fichier");
}

TEST(ParseQzd, SkipsALabelWhoseIndexIsOutsideTheLabelTable) {
    std::vector<std::string> lines = file_lines();
    // The name is searched with the Windows-1252 byte of the file, while the warning checked below
    // spells it in UTF-8.
    const std::size_t labels = index_of(lines, "~& piper \xE9tiquettes xy_i_A");
    // The first item is the count, and here it counts records, not lines: 3 records of six lines
    // each, made of an index, four coordinates and a marker. Indexes 0 and 10501 are out of range;
    // 7 is valid and comes last, so it is reached only if the skipped records are consumed whole.
    const std::vector<std::string> records = {"3",     "0",  "1",  "1",  "1", "1", "a",
                                              "10501", "1",  "1",  "1",  "1", "b", "7",
                                              "-1",    "-2", "-3", "-4", "c"};
    // Removes the old count and the only record of file_document, 1 + 6 = 7 lines, from labels + 1
    // up to and including labels + 7. The name line stays.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(labels + 1),
                lines.begin() + static_cast<std::ptrdiff_t>(labels + 2 + 6));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(labels + 1), records.begin(),
                 records.end());
    const QzdRead result = read(crlf_joined(lines));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(any_warning_holds(result, "~& piper étiquettes xy_i_A"));
    const LabelTable& table = result.document.piper_labels_a;
    // A label index beyond the range must not make the table grow.
    EXPECT_EQ(table.size(), static_cast<std::size_t>(k_label_entries) + 1);
    EXPECT_EQ(table[7], (LabelEntry{-1, -2, -3, -4, "c", true}));
    EXPECT_FALSE(table[0].moved);
    EXPECT_FALSE(table[1].moved); // the file's only record for 1 was replaced
}

TEST(ParseQzd, AFullReadClearsTheLabelsOfThePreviousTable) {
    const QzdRead result = read(qzd_bytes(file_document()).bytes);
    ASSERT_TRUE(result.ok());
    // Label 50 is set only in current_document and has no record in the file. Keeping it would
    // attach an old label position to an analysis of the new table.
    EXPECT_EQ(result.document.piper_labels_c[50], LabelEntry{});
    EXPECT_TRUE(result.document.piper_labels_a[1].moved);
}

TEST(ParseQzd, BuildsAFreshTableAndWidensItForLongerRows) {
    Document current = new_document({"Extra"});
    current.table.grid.set_row_count(4);
    current.table.analysis_count = 3;
    // Every cell, headings included, is marked, so whatever the new table carries over from the
    // old one shows up in the loop at the end.
    for (int r = 0; r < 4; ++r)
        for (std::string& cell : current.table.grid.row(r))
            cell = "ancien";
    const int columns = current.table.grid.col_count(); // 113 + 1

    // Makes columns + 2 items: with 114 columns, "1" followed by 1 to 115, which is 116 items. The
    // grid has to grow by two columns, and its last cell, in column 115, holds "115".
    std::string wide_row = "1";
    for (int c = 1; c < columns + 2; ++c)
        wide_row += "," + std::to_string(c);
    const std::string bytes = "n,Nom,Libell\xE9,Date\r\n" + wide_row + "\r\n2,B\r\n";
    ScriptedDialogs dialogs{ScriptedDialogs::always("N")};
    const QzdRead result = parse_qzd(bytes, true, current, dialogs, LanguageTexts());
    ASSERT_TRUE(result.ok());
    const TextGrid& grid = result.document.table.grid;
    EXPECT_EQ(grid.col_count(), columns + 2);
    EXPECT_EQ(grid.row_count(), 3);
    EXPECT_EQ(grid.cell(1, columns + 1), std::to_string(columns + 1));
    EXPECT_EQ(grid.cell(0, 4), ""); // no heading of the previous table survives
    for (int r = 0; r < grid.row_count(); ++r)
        for (const std::string& cell : grid.row(r))
            ASSERT_NE(cell, "ancien") << "row " << r;
}

TEST(ParseQzd, WithTheFullFlagOffTakesOnlyTheTable) {
    const Document current = current_document();
    ScriptedDialogs dialogs{ScriptedDialogs::always("N")};
    const QzdRead result =
        parse_qzd(qzd_bytes(file_document()).bytes, false, current, dialogs, LanguageTexts());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.document.table.grid.cell(2, 1), "Source");
    // Takes the current document and swaps in only the table just read. Comparing whole documents
    // then shows that no other setting of the file got through, without naming them one by one.
    Document expected = current;
    expected.table = result.document.table;
    EXPECT_TRUE(result.document == expected);
    EXPECT_TRUE(dialogs.calls.empty());
}

// taken tells whether the file's labels are expected in the result; the two quantities are written
// into the label section before reading.
struct XyLabelCase {
    const char* name;
    const char* x_quantity;
    const char* y_quantity;
    bool taken;
};
constexpr XyLabelCase xy_label_cases[] = {
    {"same quantities", "Ca", "HCO3", true},
    {"other X", "Mg", "HCO3", false},
    {"other Y", "Ca", "SO4", false},
};

TEST(ParseQzd, TakesTheXyLabelsOnlyForTheSameQuantities) {
    for (const auto& c : xy_label_cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = file_lines();
        const std::size_t labels = index_of(lines, "~& XY \xE9tiquettes xy_i");
        // The quantities stand just after the count line, X then Y. Each refused case changes only
        // one of them, so both have to be compared.
        lines[labels + 2] = c.x_quantity;
        lines[labels + 3] = c.y_quantity;
        const QzdRead result = read(crlf_joined(lines));
        ASSERT_TRUE(result.ok());
        // Label 2 is set in file_document and not in the current document, so moved can only come
        // from the file.
        EXPECT_EQ(result.document.xy_labels[2].moved, c.taken);
    }
}

// Answering "O" keeps the current groups and "N" takes the file's. In the two cases without a
// question the answer is "O", so a question asked by mistake would also leave the wrong legend.
struct GroupsCase {
    const char* name;
    const char* current_legend;
    const char* answer;
    bool asked;
    const char* legend_after;
};
constexpr GroupsCase groups_cases[] = {
    {"no legend: replaced without a question", "", "O", false, "Légende du fichier"},
    {"blank legend counts as none", "  ", "O", false, "Légende du fichier"},
    {"keep", "Mes sources", "O", true, "Mes sources"},
    {"take the file's", "Mes sources", "N", true, "Légende du fichier"},
};

TEST(ParseQzd, AsksBeforeReplacingGroupsWithLegends) {
    for (const auto& c : groups_cases) {
        SCOPED_TRACE(c.name);
        Document current = new_document();
        current.groups.set(1, 1, c.current_legend);
        ScriptedDialogs dialogs{ScriptedDialogs::always(c.answer)};
        // The question comes from the texts passed in, not from a list of the program's own.
        LanguageTexts texts;
        // Replaces text 825 by an English sentence, which must then appear in the recorded
        // question.
        std::istringstream overlay("825 Keep the groups of the table?\r\n");
        texts.read_overlay(overlay, false);
        const QzdRead result =
            parse_qzd(qzd_bytes(file_document()).bytes, true, current, dialogs, texts);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.document.groups.cell(1, 1), c.legend_after);
        const std::vector<std::string> expected_questions =
            c.asked ? std::vector<std::string>{"Groupes|\r\rKeep the groups of the table?"}
                    : std::vector<std::string>{};
        EXPECT_EQ(dialogs.lines("|"), expected_questions);
    }
}

class LireQzd : public ::testing::Test {
protected:
    // Writes file_document under the given name and returns the full path. The temporary stream is
    // closed at the end of its statement, so the file is complete before the path is used.
    std::string file(const std::string& name) {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << qzd_bytes(file_document()).bytes;
        return path.string();
    }
    TempFolder m_temp{"ostreva_lire_qzd_"};
    // Bound to what m_temp returns, so m_temp must stay declared before it: members are
    // initialised in the order of their declaration.
    const std::filesystem::path& m_folder = m_temp.path();
    ScriptedDialogs m_dialogs{ScriptedDialogs::always("N")};
};

TEST_F(LireQzd, FollowsThePathRules) {
    // The path is passed with quotes around it and a blank in the file name; the read must drop
    // the quotes and keep the blank.
    const QzdRead quoted =
        lire_qzd("\"" + file("a b.qzd") + "\"", true, new_document(), m_dialogs, LanguageTexts());
    EXPECT_TRUE(quoted.ok()) << quoted.error;

    // the extension decides, not a ".txt" somewhere in the name
    EXPECT_TRUE(
        lire_qzd(file("notes.txt.qzd"), true, new_document(), m_dialogs, LanguageTexts()).ok());
}

TEST_F(LireQzd, NamesAMissingFile) {
    const std::string path = (m_folder / "absent.qzd").string();
    const QzdRead result =
        lire_qzd("\"" + path + "\"", true, new_document(), m_dialogs, LanguageTexts());
    EXPECT_FALSE(result.ok());
    // The path appears here without the quotes it was passed with, so they are removed before the
    // message is built.
    EXPECT_EQ(result.error, "Le fichier <" + path +
                                "> \n n'existe pas ( problème de plusieurs caractères espace "
                                "consécutifs ? )\n  ->  Tentez l'ouverture par le menu ou les "
                                "boutons");
}

} // namespace
} // namespace ostreva
