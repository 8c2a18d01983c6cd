/*
 * Checks the command-line program from its arguments to its files: conversion between data files
 * and text tables, the wording of errors, the decimal separator and the settings. Most tests call
 * run(), which executes the command in this process, while run_program() starts the built program
 * through a shell. For round trips, rich_document() is written by write_rich_file(), converted,
 * parsed by read_back() and compared with a fresh rich_document(). Each test that needs files
 * works in its own TempFolder. The decimal separator and the environment variables belong to the
 * whole process, so the tests that change them put them back.
 */
#include "cli/convert.h"
#include "cli_test_support.h"
#include "core/analysis_table.h"
#include "core/atomic_file.h"
#include "core/document.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "io/qzd.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ostreva {
namespace {

// Every cell kind the data file must carry: commas, quotes, blanks, a tab, an accent, a
// composite cell, empty cells; groups with legends, colours, every window setting and labels.
Document rich_document() {
    // Starts from new_document(), so whatever is not set below keeps its default, and read_back()
    // parses onto the same start. Each call builds an equal document, which lets a test write one
    // and compare with another.
    Document document = new_document();
    TextGrid& grid = document.table.grid;
    // Four rows for three analyses: the cells below go to rows 1 to 3, and row 0 is left as
    // new_document() made it.
    grid.set_row_count(4);
    document.table.analysis_count = 3;
    // Finds the column by its heading, so the document does not depend on the order of the
    // columns. The lambda returns nothing, as ASSERT_GE requires; a heading that is not found
    // fails the test and skips that cell, and the building goes on.
    const auto set = [&](int row, const char* heading, const char* text) {
        const int column = indice_grid(grid, heading);
        ASSERT_GE(column, 0) << heading;
        grid.set(row, column, text);
    };
    set(1, "n", "   1");
    set(1, "Nom", "Source, du \"Pré\"");
    set(1, "Libellé", "  deux  blancs ");
    set(1, "Date", "12/05/2021");
    set(1, "Groupe", "1");
    set(1, "Piper", "CAL");
    set(1, "Schoeller", "1");
    set(1, "Ca", "12.5 | 0.624 | 0.81");
    set(1, "HCO3", "45,2");
    set(1, "Ryznar\tR-tendance\tLangelier\tL-tendance", "8.1\tagressive\t-1.2\tagressive");
    set(2, "n", "   2");
    set(2, "Nom", "Puits");
    set(2, "Groupe", "2");
    set(2, "Stiff", "1");
    set(2, "XY", "oui");
    set(2, "Cl", "\"");
    set(3, "n", "   3");

    document.groups.set(1, 1, "Sources granitiques");
    document.groups.set(2, 1, "Karst, \"vallée\" haute");
    document.couleurs_groupes[1] = {rgb(255, 0, 0), rgb(0, 0, 128)};
    document.couleurs_groupes[30] = {rgb(1, 2, 3), rgb(250, 251, 252)};

    document.piper.title = "Campagne, été 2021";
    document.piper.second_title = "Bassin \"amont\"";
    document.piper.cation_title = "Cat.";
    document.piper.anion_title = "An.";
    document.piper.style_table.set(1, 1, "7");
    document.schoeller.place_title = "Vallée du Lys";
    document.schoeller.style_grid.set(2, 3, "5");
    document.schoeller.slots[0] = {"1", 1};
    document.schoeller.slots_in_use = 1;
    document.stiff.place_title = "Plateau";
    document.stiff.colours = {rgb(10, 20, 30), rgb(40, 50, 60), rgb(70, 80, 90), rgb(0, 0, 0)};
    document.stiff.slots[0] = {"1", 2};
    document.stiff.slots_in_use = 1;

    // The XY labels come back only with the quantities the indices select, so keep them true.
    const std::vector<std::string> quantities = xy_quantity_list(grid);
    // Gives the place of a quantity in the list offered for this grid. The names stay at their
    // defaults and the indices are derived from them, not the other way round. A name that is not
    // in the list would give the size of the list, one past its last entry.
    const auto position = [&](const std::string& name) {
        return static_cast<int>(std::find(quantities.begin(), quantities.end(), name) -
                                quantities.begin());
    };
    document.xy.x_title = "Ca (mg/L)";
    document.xy.y_title = "HCO3, mg/L";
    document.xy.x_index = position(document.xy.x_quantity);
    document.xy.y_index = position(document.xy.y_quantity);
    document.xy.axis_table.set(1, 2, "900");
    document.xy.style_table.set(2, 1, "3");
    document.xy.lines_table.set(1, 4, "droite 1:1");

    // The four label sets use different keys and different numbers, so labels restored to the
    // wrong diagram or analysis cannot compare equal. The label holding one blank checks that such
    // a text is not lost.
    document.piper_labels_a[1] = {100, 200, 150, 250, "A", true};
    document.piper_labels_l[2] = {300, 400, 310, 390, " ", true};
    document.piper_labels_c[3] = {5, 6, 7, 8, "C", true};
    document.xy_labels[2] = {11, 12, 13, 14, "x", true};
    return document;
}

// A cell read back from a data file: empty cells come back as one blank, which is still empty.
bool same_cell(const std::string& expected, const std::string& actual) {
    // Text is compared exactly: "   1" does not pass for "1", and "  deux  blancs " must keep its
    // blanks. Trimming only serves to decide that both cells are empty.
    return expected == actual || (trim(expected).empty() && trim(actual).empty());
}

// The sizes are asserted before the cells because the loops run over the bounds of the expected
// grid and read the actual one at the same places. A mismatch in size leaves this function only,
// so the caller goes on with its other comparisons.
void expect_same_grid(const TextGrid& expected, const TextGrid& actual, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(actual.row_count(), expected.row_count());
    ASSERT_EQ(actual.col_count(), expected.col_count());
    for (int row = 0; row < expected.row_count(); ++row) {
        for (int col = 0; col < expected.col_count(); ++col) {
            EXPECT_TRUE(same_cell(expected.cell(row, col), actual.cell(row, col)))
                << "row " << row << " col " << col << ": \"" << expected.cell(row, col)
                << "\" became \"" << actual.cell(row, col) << "\"";
        }
    }
}

// Goes through the parts one by one, with a name for each grid, so that a failure tells which part
// of the file was lost. A part added to the document needs its own line here and a value other
// than its default in rich_document(), or its loss would go unnoticed.
void expect_same_document(const Document& expected, const Document& actual) {
    expect_same_grid(expected.table.grid, actual.table.grid, "analysis table");
    EXPECT_EQ(actual.table.analysis_count, expected.table.analysis_count);
    expect_same_grid(expected.groups, actual.groups, "groups");
    EXPECT_EQ(actual.couleurs_groupes, expected.couleurs_groupes);
    EXPECT_EQ(actual.piper.title, expected.piper.title);
    EXPECT_EQ(actual.piper.second_title, expected.piper.second_title);
    EXPECT_EQ(actual.piper.cation_title, expected.piper.cation_title);
    EXPECT_EQ(actual.piper.anion_title, expected.piper.anion_title);
    expect_same_grid(expected.piper.style_table, actual.piper.style_table, "piper styles");
    EXPECT_EQ(actual.schoeller.place_title, expected.schoeller.place_title);
    expect_same_grid(expected.schoeller.style_grid, actual.schoeller.style_grid, "schoeller");
    EXPECT_EQ(actual.schoeller.slots, expected.schoeller.slots);
    EXPECT_EQ(actual.schoeller.slots_in_use, expected.schoeller.slots_in_use);
    EXPECT_EQ(actual.stiff, expected.stiff);
    EXPECT_EQ(actual.xy.x_title, expected.xy.x_title);
    EXPECT_EQ(actual.xy.y_title, expected.xy.y_title);
    EXPECT_EQ(actual.xy.x_index, expected.xy.x_index);
    EXPECT_EQ(actual.xy.y_index, expected.xy.y_index);
    EXPECT_EQ(actual.xy.x_quantity, expected.xy.x_quantity);
    EXPECT_EQ(actual.xy.y_quantity, expected.xy.y_quantity);
    expect_same_grid(expected.xy.axis_table, actual.xy.axis_table, "xy axes");
    expect_same_grid(expected.xy.style_table, actual.xy.style_table, "xy styles");
    expect_same_grid(expected.xy.lines_table, actual.xy.lines_table, "xy lines");
    EXPECT_TRUE(actual.piper_labels_a == expected.piper_labels_a);
    EXPECT_TRUE(actual.piper_labels_l == expected.piper_labels_l);
    EXPECT_TRUE(actual.piper_labels_c == expected.piper_labels_c);
    EXPECT_TRUE(actual.xy_labels == expected.xy_labels);
}

// Reads a data file the way the program does, failing the test when it cannot.
Document read_back(const std::string& path) {
    // The file is parsed onto a new document. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value; after a failure the document is returned as the parser left
    // it, and the comparisons that follow report more.
    ScriptedDialogs dialogs;
    QzdRead read = parse_qzd(read_bytes(path), true, new_document(), dialogs, LanguageTexts());
    EXPECT_TRUE(read.ok()) << path << ": " << read.error;
    // The move is written out because a member of a local object is not moved by a plain return.
    return std::move(read.document);
}

// Writes the document with ecrire_qzd() directly, not through the command under test. The path is
// returned even when the writing failed, and the failure is already recorded.
std::string write_rich_file(const TempFolder& folder, const std::string& name) {
    const std::string path = folder / name;
    const Outcome written = ecrire_qzd(path, rich_document());
    EXPECT_TRUE(written.ok()) << written.error;
    return path;
}

// The first pass is compared by content, since the converted file need not repeat the bytes of its
// input. The second pass is compared by bytes: the program's own output, read and written again,
// must not change. The blanks in the output names also check that a path is taken whole.
TEST(Convert, CarriesEveryPartOfADataFileAndIsStableOnASecondPass) {
    const TempFolder folder;
    const std::string input = write_rich_file(folder, "riche.qzd");
    const std::string once = folder / "une fois.qzd";
    const std::string twice = folder / "deux fois.qzd";

    const CliRun first = run({"convert", input, "-o", once});
    ASSERT_EQ(first.status, 0) << first.err;
    expect_same_document(rich_document(), read_back(once));

    const CliRun second = run({"convert", once, "-o", twice});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(read_bytes(twice), read_bytes(once));
}

// A text table holds the analyses alone, so only the grid and the count are compared after the
// return trip, not the groups, titles or labels.
TEST(Convert, KeepsTheTableThroughATabSeparatedFile) {
    const TempFolder folder;
    const std::string input = write_rich_file(folder, "riche.qzd");
    const std::string text = folder / "table.tsv";
    const std::string back = folder / "retour.qzd";

    ASSERT_EQ(run({"convert", input, "-o", text}).status, 0);
    // The text table is UTF-8 with its headings first, whatever the data file's code page.
    EXPECT_TRUE(read_bytes(text).starts_with("n\tNom\tLibell\xC3\xA9\tDate\t"));
    const CliRun converted = run({"convert", text, "-o", back});
    ASSERT_EQ(converted.status, 0) << converted.err;

    const Document expected = rich_document();
    const Document actual = read_back(back);
    expect_same_grid(expected.table.grid, actual.table.grid, "analysis table");
    EXPECT_EQ(actual.table.analysis_count, expected.table.analysis_count);
}

// The input has three columns in an order of its own, HCO3 before Ca. They must land under the
// headings of the full table, and "7,5" must keep its comma as it was typed.
TEST(Convert, PlacesATextTableUnderTheCanonicalHeadings) {
    const TempFolder folder;
    const std::string input = folder / "saisie.tsv";
    const std::string output = folder / "saisie.qzd";
    write_bytes(input, "Nom\tHCO3\tCa\nSource A\t183\t61.2\nSource B\t\t7,5\n");

    const CliRun converted = run({"convert", input, "-o", output});
    ASSERT_EQ(converted.status, 0) << converted.err;
    const Document document = read_back(output);
    const TextGrid& grid = document.table.grid;
    EXPECT_EQ(document.table.analysis_count, 2);
    struct CellCase {
        int row;
        const char* heading;
        const char* expected;
    };
    // The last case is the empty HCO3 cell of the second source: its neighbour "7,5" must not
    // slide into its place.
    const CellCase cases[] = {// the values of the text table above, under their headings
                              {1, "Nom", "Source A"}, {1, "Ca", "61.2"}, {1, "HCO3", "183"},
                              {2, "Nom", "Source B"}, {2, "Ca", "7,5"},  {2, "HCO3", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.heading) + " of row " + std::to_string(c.row));
        const int column = indice_grid(grid, c.heading);
        ASSERT_GE(column, 0);
        EXPECT_TRUE(same_cell(c.expected, grid.cell(c.row, column))) << grid.cell(c.row, column);
    }
}

TEST(Convert, RefusesBadInputAndLeavesNoOutput) {
    const TempFolder folder;
    const std::string good = write_rich_file(folder, "bon.qzd");
    const std::string good_bytes = read_bytes(good);
    // Cut in the middle of the table: the declared row count runs past the end of the file.
    const std::size_t second_row = good_bytes.find("\r\n", good_bytes.find("n,Nom,")) + 2;
    // second_row is the first byte after the heading line, reached by finding the line end that
    // follows "n,Nom," and adding 2 for CR and LF. Ten more bytes are kept, so the file stops
    // early in the first analysis.
    const std::string truncated = good_bytes.substr(0, second_row + 10);

    struct BadCase {
        const char* name;
        const char* input;                // file name inside the folder
        std::optional<std::string> bytes; // nullopt: the file does not exist
        const char* output;
    };
    // The two binary contents are given with their lengths, 16 and 10 bytes, because they hold
    // zero bytes at which a plain C string would end. The cut at two thirds falls at a place that
    // depends on the size of the file, while the other cut is tied to the table.
    const BadCase cases[] = {
        {"empty file", "vide.qzd", std::string(), "out.qzd"},
        {"truncated file", "coupe.qzd", truncated, "out.qzd"},
        {"cut among the settings", "coupe.qzd", good_bytes.substr(0, good_bytes.size() * 2 / 3),
         "out.qzd"},
        {"binary junk", "binaire.qzd", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "out.qzd"},
        {"binary junk in a text table", "binaire.tsv", std::string("Nom\tCa\n\0\x01\x02", 10),
         "out.qzd"},
        {"missing file", "absent.qzd", std::nullopt, "out.qzd"},
        {"unknown input extension", "bon.xyz", good_bytes, "out.qzd"},
        {"unknown output extension", "bon.qzd", good_bytes, "out.xlsx"},
        {"output folder missing", "bon.qzd", good_bytes, "nulle/part/out.qzd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder / c.input;
        const std::string output = folder / c.output;
        if (c.bytes)
            write_bytes(input, *c.bytes);

        const CliRun result = run({"convert", input, "-o", output});

        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with("ostreva-cli: ")) << result.err;
        // The prefix "ostreva-cli: " is 13 characters long, so the search starts right after it: a
        // second colon must follow, as between a file name and its reason.
        EXPECT_NE(result.err.find(": ", 13), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(output));
        // Needed only after a failed check: most cases share the name out.qzd, and a file left by
        // one of them would make the next one fail as well.
        fs::remove(output);
        // bon.qzd stays because later cases read it again. The other inputs are removed, so that
        // each case finds only the file it wrote itself.
        if (c.bytes && std::string(c.input) != "bon.qzd")
            fs::remove(input);
    }
}

TEST(Convert, LeavesAnExistingOutputUntouchedWhenTheInputIsBad) {
    const TempFolder folder;
    const std::string input = folder / "abime.qzd";
    const std::string output = folder / "precedent.qzd";
    write_bytes(input, "ceci n'est pas un fichier de données\r\n");
    write_bytes(output, "previous content");

    EXPECT_EQ(run({"convert", input, "-o", output}).status, 2);
    EXPECT_EQ(read_bytes(output), "previous content");
    // The folder must hold the input and the earlier output and nothing else, which also rules out
    // a temporary file left by the refused run.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / ""), fs::directory_iterator()), 2);
}

// The whole of standard error is compared: the path as it was given, the reason, one line end and
// no hint about the usage.
TEST(Convert, NamesTheInputInEveryMessage) {
    const TempFolder folder;
    const std::string missing = folder / "absent.qzd";
    const CliRun result = run({"convert", missing, "-o", folder / "out.qzd"});
    EXPECT_EQ(result.err, "ostreva-cli: " + missing + ": no such file\n");
}

// An empty in_out or in_err matches whatever the stream holds, since find("") gives 0. Such a case
// makes no claim about that stream.
TEST(CommandLine, AnswersUsageErrorsWithStatusTwo) {
    struct UsageCase {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* in_out; // expected in standard output
        const char* in_err; // expected in standard error
    };
    // The test creates none of the files named here. The cases with status 2 expect a message
    // about the arguments themselves, so these must be judged before any file is opened.
    const std::vector<UsageCase> cases = {
        {"help", {"--help"}, 0, "ostreva-cli convert INPUT -o OUTPUT", ""},
        {"help of convert", {"convert", "-h"}, 0, "Usage:", ""},
        {"no command", {}, 2, "", "Usage:"},
        {"unknown command", {"plot", "piper", "a.qzd"}, 2, "", "unknown command \"plot\""},
        {"no input", {"convert", "-o", "b.qzd"}, 2, "", "needs an input file"},
        {"no output", {"convert", "a.qzd"}, 2, "", "needs an output file"},
        {"-o without a name", {"convert", "a.qzd", "-o"}, 2, "", "option -o needs"},
        {"two inputs", {"convert", "a.qzd", "b.qzd", "-o", "c.qzd"}, 2, "", "unexpected argument"},
        {"unknown option", {"convert", "a.qzd", "-o", "b.qzd", "--fast"}, 2, "", "--fast"},
        {"bad separator", {"convert", "a.qzd", "-o", "b.qzd", "--sep", ";"}, 2, "", "--sep"},
        {"separator missing", {"convert", "a.qzd", "-o", "b.qzd", "--sep"}, 2, "", "--sep"},
        {"unknown encoding",
         {"convert", "a.tsv", "-o", "b.qzd", "--encoding", "latin9"},
         2,
         "",
         "option --encoding takes utf-8 or cp1252 (not \"latin9\")"},
        {"encoding missing",
         {"convert", "a.tsv", "-o", "b.qzd", "--encoding"},
         2,
         "",
         "option --encoding needs utf-8 or cp1252"},
        {"help tells the new options", {"--help"}, 0, "--keep-going", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.out.find(c.in_out), std::string::npos) << result.out;
        EXPECT_NE(result.err.find(c.in_err), std::string::npos) << result.err;
    }
}

// Forms an option parser may read in its own way: each keeps the meaning and the message it
// always had, and the first wrong argument is the one told.
TEST(CommandLine, TellsTheFirstWrongArgumentInItsOwnWords) {
    struct WordsCase {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // Arguments are judged from left to right. In "--db --model --model 9" the first --model is
    // taken as the value of --db, so the second one is the option that gets the wrong value 9. An
    // empty joined value is told differently by each option: for --sep it is a wrong value, for
    // --settings a missing one.
    const std::vector<WordsCase> cases = {
        {"short option with its value glued",
         {"convert", "a.qzd", "-ob.qzd"},
         "unknown option \"-ob.qzd\""},
        {"-o takes no equals sign",
         {"convert", "a.qzd", "--output=b.qzd"},
         "unknown option \"--output=b.qzd\""},
        {"empty joined value",
         {"convert", "a.qzd", "-o", "b.qzd", "--sep="},
         "option --sep takes , or . (not \"\")"},
        {"empty joined settings",
         {"convert", "a.qzd", "-o", "b.qzd", "--settings=", "--sep", "."},
         "option --settings needs a file name"},
        {"double dash", {"convert", "--", "a.qzd"}, "unknown option \"--\""},
        {"negative number", {"convert", "-5"}, "unknown option \"-5\""},
        {"switch with a value", {"calc", "a.qzd", "--cf=1"}, "unknown option \"--cf=1\""},
        {"a value that looks like an option",
         {"calc", "a.qzd", "--db", "--model", "--model", "9"},
         "option --model: wrong value \"9\""},
        {"unknown before a wrong value",
         {"calc", "a.qzd", "--bogus", "--model", "9"},
         "unknown option \"--bogus\""},
        {"wrong value before an unknown",
         {"calc", "a.qzd", "--model", "9", "--bogus"},
         "option --model: wrong value \"9\""},
        {"second input before a missing value",
         {"convert", "a.qzd", "b.qzd", "--sep"},
         "unexpected argument \"b.qzd\""},
        {"missing value at the end", {"calc", "a.qzd", "--runs"}, "option --runs needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun result = run(c.args);
        EXPECT_EQ(result.status, 2);
        // The comparison covers the full text, with the hint on its second line, so a second
        // complaint about a later argument would fail the case.
        EXPECT_EQ(result.err,
                  "ostreva-cli: " + std::string(c.message) + "\nTry 'ostreva-cli --help'.\n");
    }
}

TEST(Convert, RefusesAPipeRatherThanWaitOnIt) {
    const TempFolder folder;
    const std::string pipe = folder / "tube.qzd";
    // Opening a pipe for reading waits until somebody opens it for writing, and nobody does here.
    // The kind of the file must therefore be found before it is opened, or this test would hang
    // instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const CliRun result = run({"convert", pipe, "-o", folder / "out.tsv"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "ostreva-cli: Cannot read \"" + pipe + "\": it is not a regular file.\n");
    EXPECT_FALSE(fs::exists(folder / "out.tsv"));
}

// Inputs that read as lost or wrong data unless the user says otherwise: each case says what
// standard error holds and whether the output was written.
TEST(Convert, ReadsEncodingsLineEndsAndWideRowsAsTheOptionsSay) {
    const TempFolder folder;
    const std::string cp1252 = folder / "accents.tsv";
    write_bytes(cp1252, "Nom\tCa\nCaf\xE9\t40\n");
    const std::string old_mac = folder / "mac.tsv";
    // Lone carriage returns end the lines here. Read as ordinary characters, they would leave the
    // file with a single line and no analysis.
    write_bytes(old_mac, "Nom\tCa\rA\t40\rB\t50\r");
    const std::string beyond = folder / "au_dela.qzd";
    write_bytes(beyond, "~DONNEES\r\n2\r\nn,Nom,Libell\xE9,Date\r\n1,A\r\n2,B\r\n~END\r\n");
    // Two cells to begin with and 999 more, for c from 2 to 1000, make 1001: one more than the
    // 1000 columns that are kept.
    std::string wide_row = "1,A";
    for (int c = 2; c < 1001; ++c)
        wide_row += "," + std::to_string(c);
    const std::string wide = folder / "large.qzd";
    write_bytes(wide, "~DONNEES\r\n2\r\nn,Nom,Libell\xE9,Date\r\n" + wide_row + "\r\n~END\r\n");
    const std::string wide_warning =
        "ostreva-cli: " + wide +
        ": warning: Ligne 2 du tableau : plus de 1000 colonnes, les suivantes sont ignorées\n";

    // The arguments are written before the output name is known, hence the word OUT. A null
    // name_read means that no output may exist after the run, so the one field says both whether
    // the file is written and what it holds.
    struct Case {
        const char* name;
        std::vector<std::string> args; // "OUT" stands for the output
        int status;
        std::string err;       // standard error, "" for nothing
        const char* name_read; // "Nom" of the first analysis of the output, when written
    };
    const Case cases[] = {
        {"Windows-1252 refused",
         {"convert", cp1252, "-o", "OUT"},
         2,
         "ostreva-cli: " + cp1252 +
             ": Line 2, column 4 holds a byte that is not UTF-8 (0xE9). The file reads as "
             "Windows-1252 text. Give --encoding cp1252 to read it so.\n",
         nullptr},
        {"Windows-1252 read when told",
         {"convert", cp1252, "-o", "OUT", "--encoding", "cp1252"},
         0,
         "",
         "Café"},
        {"calc takes it too", {"calc", cp1252, "--encoding=cp1252", "-o", "OUT"}, 0, "", "Café"},
        {"UTF-8 named is the default",
         {"convert", cp1252, "-o", "OUT", "--encoding", "utf-8"},
         2,
         "ostreva-cli: " + cp1252 +
             ": Line 2, column 4 holds a byte that is not UTF-8 (0xE9). The file reads as "
             "Windows-1252 text. Give --encoding cp1252 to read it so.\n",
         nullptr},
        {"lone CR line ends", {"convert", old_mac, "-o", "OUT"}, 0, "", "A"},
        {"rows beyond the declared count told",
         {"convert", beyond, "-o", "OUT"},
         0,
         "ostreva-cli: " + beyond +
             ": warning: Section ~DONNEES : 1 ligne(s) au-delà du nombre annoncé (2) ne sont pas "
             "lues (ligne 5)\n",
         "A"},
        {"columns left out stop the run",
         {"convert", wide, "-o", "OUT"},
         2,
         wide_warning + "ostreva-cli: " + wide +
             ": columns beyond 1000 left out; give --keep-going to go on without them\n",
         nullptr},
        {"and the calculation",
         {"calc", wide, "-o", "OUT"},
         2,
         wide_warning + "ostreva-cli: " + wide +
             ": columns beyond 1000 left out; give --keep-going to go on without them\n",
         nullptr},
        {"unless told to keep going",
         {"convert", wide, "--keep-going", "-o", "OUT"},
         0,
         wide_warning,
         "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = folder / "out.tsv";
        std::vector<std::string> args = c.args;
        // Only an argument equal to OUT as a whole is replaced, wherever it stands in the list.
        std::replace(args.begin(), args.end(), std::string("OUT"), output);
        const CliRun result = run(args);
        EXPECT_EQ(result.status, c.status);
        // For calc only the start of standard error is compared, which leaves room for messages of
        // the calculation after the expected ones. For convert nothing may be added.
        if (std::string(c.args.front()) == "convert")
            EXPECT_EQ(result.err, c.err);
        else
            EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
        // The file must exist exactly when a name is expected in it. ASSERT ends the test here, so
        // the reading below never starts without a file.
        ASSERT_EQ(fs::exists(output), c.name_read != nullptr);
        if (c.name_read == nullptr)
            continue;
        FileError error;
        const std::optional<std::string> written = read_file(output, k_max_store_file_bytes, error);
        ASSERT_TRUE(written) << error.message;
        // The tabs on both sides make the name fill a whole cell: a lone "A" would otherwise be
        // found in any heading with that letter.
        EXPECT_NE(written->find(std::string("\t") + c.name_read + "\t"), std::string::npos)
            << *written;
        // The next case must start without an output, since a leftover would pass for a file
        // written by a run that should have been refused.
        fs::remove(output);
    }
}

TEST(Convert, ReadsAndWritesOnlyRegularFiles) {
    const TempFolder folder;
    const std::string good = write_rich_file(folder, "bon.qzd");
    // /dev/zero gives bytes without end, so a reader that waits for the end of the file would
    // never finish. The link has an ordinary name and extension, and only what it points to shows
    // that it is not a regular file.
    const std::string zero_link = folder / "zero.qzd";
    fs::create_symlink("/dev/zero", zero_link);
    const std::string pipe = folder / "tube.tsv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A plain write through this link would create the file it points to. The test therefore
    // checks afterwards that nulle_part.tsv is still missing, besides checking the message.
    const std::string dangling = folder / "lien.tsv";
    fs::create_symlink(folder / "nulle_part.tsv", dangling);
    const std::string subfolder = folder / "dossier.tsv";
    fs::create_directory(subfolder);
    const std::string read_only = folder / "lecture_seule.tsv";
    write_bytes(read_only, "previous");
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    const std::string out = folder / "out.tsv";
    struct Case {
        const char* name;
        std::vector<std::string> args; // the command and its arguments
        std::string reason;            // naming the file, which is then not named before it
    };
    // The first four cases are about files to read and the last four about the place to write. In
    // each the reason already holds the path, so the message is the prefix and the reason, without
    // the path in front a second time.
    const Case cases[] = {
        {"input linked to /dev/zero",
         {"convert", zero_link, "-o", out},
         "Cannot read \"" + zero_link + "\": it is not a regular file."},
        {"settings on /dev/zero",
         {"convert", good, "-o", out, "--settings", "/dev/zero"},
         "Cannot read \"/dev/zero\": it is not a regular file."},
        {"database on /dev/zero",
         {"calc", good, "-o", out, "--db", "/dev/zero"},
         "Cannot read \"/dev/zero\": it is not a regular file."},
        {"database a pipe",
         {"calc", good, "-o", out, "--db", pipe},
         "Cannot read \"" + pipe + "\": it is not a regular file."},
        {"output a pipe",
         {"convert", good, "-o", pipe},
         "Cannot write \"" + pipe + "\": it is not a regular file."},
        {"output a folder",
         {"convert", good, "-o", subfolder},
         "Cannot write \"" + subfolder + "\": it is a folder."},
        {"output a dangling link",
         {"convert", good, "-o", dangling},
         "Cannot write \"" + dangling + "\": it is a link to nothing."},
        {"output read-only",
         {"convert", good, "-o", read_only},
         "Cannot write \"" + read_only + "\": it is read-only. Give --force to replace it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "ostreva-cli: " + c.reason + "\n");
    }
    // Checked once after all the cases: the refused runs must have left the pipe a pipe, the link
    // a link and the read-only file with its old content.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(folder / "nulle_part.tsv"));
    EXPECT_EQ(read_bytes(read_only), "previous");

    // --force replaces the read-only file, which stays read-only.
    const CliRun forced = run({"convert", good, "--force", "-o", read_only});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(read_bytes(read_only).starts_with("n\tNom\t"));
    // The replacement must carry over the mode of the old file, 0444. A new file created with the
    // usual permissions would be writable by its owner.
    EXPECT_EQ(fs::status(read_only).permissions(), fs::perms(0444));
}

// Sets environment variables for one test and restores them afterwards.
class EnvironmentScope {
public:
    // Saves the present value before each change; a null value removes the variable. The old text
    // is copied into a string because the pointer from getenv() may not outlive the next setenv().
    void set(const char* name, const char* value) {
        if (const char* old = std::getenv(name)) {
            m_saved.emplace_back(name, std::string(old));
        } else {
            m_saved.emplace_back(name, std::nullopt);
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores in reverse order, which matters when a name was set twice. With "a" outside, then
    // set to "b" and to "c", the saved values are "a" and "b": going backwards puts back "b" and
    // then "a", while going forwards would end on "b".
    ~EnvironmentScope() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    // One entry for each call of set(), in the order of the calls. nullopt records that the
    // variable did not exist, which is not the same as an empty value: the destructor removes it
    // again.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(DecimalSeparator, FollowsTheLocaleLanguage) {
    struct LocaleCase {
        const char* locale;
        char expected;
    };
    // The language alone does not decide. German takes a comma but de_CH a point, Spanish a comma
    // but es_MX a point, and English a point but en_DK a comma. The list also has a bare language,
    // capitals in the wrong place and endings such as ".UTF-8" or "@x", none of which may change
    // the answer.
    constexpr LocaleCase cases[] = {// glibc's decimal_point of each locale
                                    {"fr_FR.UTF-8", ','},
                                    {"de_DE", ','},
                                    {"pt_BR.UTF-8", ','},
                                    {"ru_RU.UTF-8@x", ','},
                                    {"nl", ','},
                                    {"PL_pl.utf8", ','},
                                    {"en_US.UTF-8", '.'},
                                    {"en_DK.UTF-8", ','},
                                    {"de_CH.UTF-8", '.'},
                                    {"fr_CH", '.'},
                                    {"es_MX.UTF-8", '.'},
                                    {"es_ES", ','},
                                    {"ja_JP.UTF-8", '.'},
                                    {"C", '.'},
                                    {"C.UTF-8", '.'},
                                    {"POSIX", '.'},
                                    {"", '.'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(decimal_separator_for_locale(c.locale), c.expected);
    }
}

TEST(DecimalSeparator, IsSetByTheOptionOrElseByTheEnvironment) {
    const TempFolder folder;
    const std::string input = write_rich_file(folder, "riche.qzd");
    const std::string output = folder / "out.qzd";
    // A null pointer stands for a variable that is not set. The three are given in each case, so
    // nothing from the environment of the test run itself can slip in.
    struct SeparatorCase {
        const char* name;
        const char* lc_all;
        const char* lc_numeric;
        const char* lang;
        std::vector<std::string> option;
        char expected;
    };
    const std::vector<SeparatorCase> cases = {
        // LC_ALL before LC_NUMERIC before LANG
        {"LANG alone", nullptr, nullptr, "fr_FR.UTF-8", {}, ','},
        {"LC_NUMERIC over LANG", nullptr, "C", "fr_FR.UTF-8", {}, '.'},
        {"LC_ALL over both", "de_DE.UTF-8", "C", "en_US", {}, ','},
        {"nothing set", nullptr, nullptr, nullptr, {}, '.'},
        {"option over the locale", nullptr, nullptr, "fr_FR.UTF-8", {"--sep", "."}, '.'},
        {"option in one word", nullptr, nullptr, "en_US", {"--sep=,"}, ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the variables are restored at the end of each case and the
        // next one starts from the real environment.
        EnvironmentScope environment;
        environment.set("LC_ALL", c.lc_all);
        environment.set("LC_NUMERIC", c.lc_numeric);
        environment.set("LANG", c.lang);
        // The separator is first set to the opposite of the expected one. Without this a run that
        // left it alone could pass, because the previous case may have ended with the right value.
        set_decimal_separator(c.expected == ',' ? '.' : ',');
        std::vector<std::string> args = {"convert", input, "-o", output};
        args.insert(args.end(), c.option.begin(), c.option.end());

        EXPECT_EQ(run(args).status, 0);
        EXPECT_EQ(decimal_separator(), c.expected);
    }
    // The separator outlives the runs, so it is set to a point again for the tests that follow in
    // the same process.
    set_decimal_separator('.');
}

TEST(CliDialogs, PrintsEverythingAndTakesTheDefaults) {
    std::ostringstream err;
    // No question waits for an answer: confirm() gives yes and choose() gives "O", the first of
    // the two choices, and each answer is printed in brackets after its question. A message takes
    // a single line: the line break and the blanks after "lu" become one blank, and the two
    // carriage returns at the start of the question vanish.
    CliDialogs dialogs(err);
    dialogs.inform("Fichier lu\r\n  en 2 s");
    EXPECT_TRUE(dialogs.confirm("Continuer ?"));
    EXPECT_EQ(dialogs.choose("Groupes", "\r\rRemplacer ?", {"O", "N"}), "O");
    EXPECT_EQ(err.str(), "ostreva-cli: Fichier lu en 2 s\n"
                         "ostreva-cli: Continuer ? (yes)\n"
                         "ostreva-cli: Groupes: Remplacer ? (O)\n");
}

// The built program, for what only a real process shows: its exit status and the folders it
// finds by itself. OSTREVA_HOME keeps it away from the real program folder.
int run_program(const std::vector<std::string>& args, const std::string& home,
                const std::string& err_file, const std::string& out_file = "/dev/null") {
    // Each part is put between single quotes, so blanks and the "~" of a name reach the program
    // unchanged. A path or argument that holds a single quote itself would break the command, and
    // callers must not pass one. The path of the program is joined in as a string literal.
    std::string command = "OSTREVA_HOME='" + home + "' '" OSTREVA_CLI_PATH "'";
    for (const auto& arg : args)
        command += " '" + arg + "'";
    // Both files are emptied by the shell at each call, so after a run they hold the output of
    // that run alone.
    command += " >'" + out_file + "' 2>'" + err_file + "'";
    const int status = std::system(command.c_str());
    // system() gives a wait status, not an exit code, and the code has to be taken out of it. An
    // end other than a normal exit gives -1, which no test expects. A shell that cannot start the
    // program reports 127, which fails the tests as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The results of run() are checked elsewhere; this test checks that the status survives the way
// out of a real process. The home folder is the test's own folder, which has no settings file in
// it.
TEST(Program, ExitsWithTheStatusOfTheRun) {
    const TempFolder folder;
    const std::string input = write_rich_file(folder, "riche.qzd");
    const std::string err_file = folder / "err.txt";
    struct ProgramCase {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    const std::vector<ProgramCase> cases = {
        {"help", {"--help"}, 0},
        {"conversion", {"convert", input, "-o", folder / "out.tsv", "--sep", ","}, 0},
        {"no arguments", {}, 2},
        {"unknown command", {"plot", "piper", input, "-o", folder / "p.svg"}, 2},
        {"missing input", {"convert", folder / "absent.qzd", "-o", folder / "x.qzd"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_program(c.args, folder.path().string(), err_file), c.status)
            << read_bytes(err_file);
    }
    EXPECT_FALSE(fs::exists(folder / "x.qzd"));
}

// Every file of a folder with its bytes, to see that a run changed nothing there.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder) {
    // Looks at the entries directly inside the folder and does not go down into subfolders.
    // Comparing names as well as bytes shows a file that was added or removed, not only one that
    // was changed.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.emplace_back(entry.path().filename().string(), read_bytes(entry.path().string()));
    // The order in which a directory is listed is not defined, so two snapshots of the same folder
    // could differ without the sort.
    std::sort(files.begin(), files.end());
    return files;
}

// Subfolders of the test's own folder (TempFolder names one folder per test).
fs::path subfolder(const TempFolder& folder, const std::string& name) {
    // A folder that already exists is no error, so asking twice for the same name gives the same
    // path.
    const fs::path path = folder.path() / name;
    fs::create_directories(path);
    return path;
}

// Two settings files with different keys show which one is read, and snapshots of both folders
// show that neither is changed. In the first file the word "données" is split into two literals:
// after \xe9 the letter "e" would be read as one more hexadecimal digit.
TEST(Settings, ComeFromTheProgramFolderOrTheNamedFileAndAreNeverWritten) {
    const TempFolder folder;
    const fs::path home = subfolder(folder, "home");
    const fs::path elsewhere = subfolder(folder, "elsewhere");
    // Both members point to the same folder, so a setting saved by mistake would land where the
    // snapshot sees it.
    const AppFolders folders{home, home};
    const std::string home_settings = (home / "~ostreva.~prm").string();
    const std::string other_settings = (elsewhere / "autre.prm").string();
    // Windows-1252 bytes, a remark after ";" and a key written twice
    write_bytes(home_settings, "'r\r\nrep_qzd = /donn\xe9"
                               "es/\r\nCO = 7 ; mesur\xe9\r\nCO = 9\r\n");
    write_bytes(other_settings, "tableur = Texte\n");
    const auto before = snapshot(home);
    const auto before_elsewhere = snapshot(elsewhere);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        AppFolders folders;
        std::vector<std::string> lines; // expected in the listing, from the files above
    };
    // In the first case CO is written as 7 and then as 9, and the listing must show 7: the first
    // one counts, and its remark follows without the semicolon. In the second the named file takes
    // the place of the program folder's file and is not added to it. CO is then back at its
    // default 8.1, and rep_qzd is the program folder instead of "/données/".
    const std::vector<Case> cases = {
        {"program folder's file",
         {"settings"},
         folders,
         {"' " + home_settings, "rep_qzd = /données/", "CO = 7   mesuré",
          "tableur = OpenLibreOffice", "rep_xls = " + home.string() + "/"}},
        {"named file",
         {"settings", "--settings", other_settings},
         folders,
         {"' " + other_settings, "tableur = Texte", "CO = 8.1",
          "rep_qzd = " + home.string() + "/"}},
        {"no settings file anywhere",
         {"settings"},
         no_program_folder(),
         {"(not found: defaults)", "langage = Ostreva_lng.fr.txt", "f_div = 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun result = run(c.args, c.folders);
        EXPECT_EQ(result.status, 0) << result.err;
        // The line end is part of the search, so a value that merely begins like the expected one
        // does not pass.
        for (const auto& line : c.lines)
            EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << line << "\n"
                                                                       << result.out;
    }

    // Conversions are run as well as the listing, once with each settings file, because a command
    // that does real work must leave the settings alone too.
    const std::string input = write_rich_file(folder, "riche.qzd");
    EXPECT_EQ(run({"convert", input, "-o", folder / "out.qzd"}, folders).status, 0);
    EXPECT_EQ(
        run({"convert", input, "-o", folder / "out2.qzd", "--settings=" + other_settings}, folders)
            .status,
        0);
    EXPECT_TRUE(snapshot(home) == before) << "the program folder's settings are only read";
    EXPECT_TRUE(snapshot(elsewhere) == before_elsewhere) << "a named file is only read";
    // The name of this folder holds the process number, so the call gives the same path as the one
    // used by the third case above.
    EXPECT_FALSE(fs::exists(no_program_folder().writable));
}

TEST(Settings, RefusesANamedFileThatIsNotThere) {
    const TempFolder folder;
    const std::string input = write_rich_file(folder, "riche.qzd");
    const std::string missing = folder / "absent.prm";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* in_err;
    };
    // The named file must exist for the listing as well as for a conversion, and there is no
    // falling back on defaults as there is when the program folder has no settings. Two --settings
    // are refused even before it is asked whether "a" or "b" exists.
    const std::vector<Case> cases = {
        {"settings", {"settings", "--settings", missing}, "absent.prm: no such settings file"},
        {"convert",
         {"convert", input, "-o", folder / "out.qzd", "--settings", missing},
         "absent.prm: no such settings file"},
        {"no file name", {"settings", "--settings"}, "option --settings needs a file name"},
        {"twice", {"settings", "--settings=a", "--settings=b"}, "given twice"},
        {"stray argument", {"settings", "extra"}, "unexpected argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.in_err), std::string::npos) << result.err;
    }
    // The refused runs must not have created the settings file they were asked to read.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(folder / "out.qzd")) << "a bad --settings stops before any work";
}

TEST(Program, FindsItsProgramFolderThroughTheHomeVariableAndOnlyReadsIt) {
    const TempFolder folder;
    const fs::path home = subfolder(folder, "home");
    const std::string input = write_rich_file(folder, "riche.qzd");
    write_bytes((home / "~ostreva.~prm").string(), "rep_image = /images/\r\n");
    const auto before = snapshot(home);
    // The two captured streams go beside the home folder and not into it. Inside it they would
    // appear in the second snapshot and make the comparison fail.
    const std::string out_file = folder / "out.txt";
    const std::string err_file = folder / "err.txt";

    EXPECT_EQ(run_program({"settings"}, home.string(), err_file, out_file), 0)
        << read_bytes(err_file);
    // The file ends its line with CR and LF while the listing has a line feed alone, so finding
    // this text also shows that the CR was dropped from the value.
    EXPECT_NE(read_bytes(out_file).find("rep_image = /images/\n"), std::string::npos);
    EXPECT_EQ(run_program({"convert", input, "-o", folder / "x.tsv"}, home.string(), err_file), 0)
        << read_bytes(err_file);
    EXPECT_TRUE(snapshot(home) == before) << "the batch tool never writes its settings";

    // A program folder that does not exist is not created by a batch run.
    const std::string absent = folder / "absent_home";
    // Listing the settings without a program folder is no error: the status is 0 and the listing
    // says that defaults are used. The output file is the one used before, emptied by this run, so
    // the text found next comes from it.
    EXPECT_EQ(run_program({"settings"}, absent, err_file, out_file), 0) << read_bytes(err_file);
    EXPECT_NE(read_bytes(out_file).find("(not found: defaults)"), std::string::npos);
    EXPECT_FALSE(fs::exists(absent));
}

} // namespace
} // namespace ostreva
