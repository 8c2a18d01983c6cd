/*
 * Runs the "draw" command through run() as a user would, inside a temporary folder, and judges it
 * by its exit status, its standard error and the picture it leaves. Refused command lines must end
 * with status 2, one message and no new or changed picture, while accepted ones are checked by
 * picture size or by comparing pixels with a baseline drawing. Most tests walk a table of argument
 * lists, and SCOPED_TRACE names the entry that failed. Helpers derive damaged or renamed tables
 * from the example by replacing exact bytes, so they depend on rows of that example staying as
 * they are.
 */
#include "cli/convert.h"
#include "cli_test_support.h"
#include "support/svg_texts.h"

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace ostreva {
namespace {

// The source folder is joined to the path by literal concatenation, so the macro has to expand to
// a string literal.
const std::string k_example = OSTREVA_SOURCE_DIR "/examples/exemple.qzd";

// QImageReader takes the size from the file without the caller decoding the picture. An unreadable
// file gives an invalid QSize, which equals no size expected here, so the comparison fails instead
// of passing by chance.
QSize bitmap_size(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    return reader.size();
}

// The width and height attributes of the <svg> element, in pixels.
QSize svg_size(const std::string& path) {
    const std::string text = read_bytes(path);
    // Matches whole-number attributes only, width first and one space before height. The pattern
    // is static so that it is compiled once, however many pictures are measured.
    static const std::regex head("<svg width=\"([0-9]+)\" height=\"([0-9]+)\"");
    // The match keeps iterators into text, so text has to stay a named variable that lives as long
    // as found.
    std::smatch found;
    // The empty braces make a default QSize of -1 by -1, which no expected size equals: an SVG
    // with another heading shows up as a size mismatch.
    if (!std::regex_search(text, found, head))
        return {};
    return {std::stoi(found[1]), std::stoi(found[2])};
}

// The example with the "Taille" of group 1 in its Piper style table made unreadable.
std::string write_bad_style_file(const TempFolder& folder) {
    std::string bytes = read_bytes(k_example);
    // The fragment starts at the group number and ends after the comma that follows 9, so the
    // value replaced is a complete cell and not the start of a longer number.
    const std::string row = "1,,\"Sources granitiques\",x,9,";
    const std::size_t at = bytes.find(row);
    // The ASSERT_ macros need a function returning void, hence EXPECT_. If the row is gone from
    // the example, replace() then throws std::out_of_range and the test still fails.
    EXPECT_NE(at, std::string::npos);
    // Only the cell 9 becomes "neuf"; the separators stay, so the row keeps its number of cells.
    // The refusal is later recognised by that word in the message.
    bytes.replace(at, row.size(), "1,,\"Sources granitiques\",x,neuf,");
    const std::string path = folder / "bad_style.qzd";
    write_bytes(path, bytes);
    return path;
}

// Lines of standard error but the reader's warnings and the hint to the usage text that follows
// a usage error.
int message_lines(const std::string& err) {
    // Splits err at line feeds and counts what is left after the two exclusions. For example "a:
    // warning: b\nbad size\nTry c\n" gives 1. A blank line matches neither exclusion, so it counts
    // as a message.
    int lines = 0;
    std::size_t start = 0;
    while (start < err.size()) {
        const std::size_t end = err.find('\n', start);
        // Without a final line feed end is npos, and substr() cuts the overlong length to what
        // remains, so an unterminated last line is counted too.
        const std::string line = err.substr(start, end - start);
        if (!line.starts_with("Try ") && line.find(": warning: ") == std::string::npos)
            ++lines;
        // Going to err.size() when no line feed is left ends the loop; npos + 1 would wrap to 0
        // and start again from the top.
        start = end == std::string::npos ? err.size() : end + 1;
    }
    return lines;
}

// One refused command line. The args start with "draw" itself, and the two placeholders are
// replaced in the loop, where the output path is known.
struct BadDraw {
    const char* name;
    std::vector<std::string> args; // "IN" stands for the example, "OUT" for the picture
    const char* message;           // a part of what standard error must say
};

// Prepares the damaged inputs once, then runs every refused command line against the same folder.
// Nothing may appear at the output path, so the path can be shared by the cases.
TEST(Draw, RefusesBadInvocationsAndWritesNoPicture) {
    const TempFolder folder;
    const std::string truncated = folder / "truncated.qzd";
    const std::string example = read_bytes(k_example);
    // Half of the bytes cuts the example off before its end while its beginning stays intact,
    // which is a different case from the empty file below.
    write_bytes(truncated, example.substr(0, example.size() / 2));
    const std::string empty = folder / "empty.qzd";
    write_bytes(empty, "");
    const std::string bad_style = write_bad_style_file(folder);
    // Both folders carry an extension that is accepted for a file, so the refusal has to come from
    // their being folders and not from an unknown type.
    fs::create_directories(folder / "a_folder.png");
    fs::create_directories(folder / "a_folder.qzd");

    // Each message is a fragment that tells one refusal from another, often the option's name. The
    // file notes.txt is never written, so expecting "unknown input" rather than "no such file"
    // also fixes that the type is judged before the file is looked for. The ranges sit just past
    // their limits: 1-26 is 26 rows for 25 slots, 1-41 is 41 rows for 40, while 40-44 is only 5
    // rows but ends after analysis 43.
    const BadDraw cases[] = {
        {"no diagram", {"draw"}, "needs a diagram"},
        {"unknown diagram", {"draw", "durov", "IN", "-o", "OUT"}, "unknown diagram \"durov\""},
        {"unknown option", {"draw", "piper", "IN", "-o", "OUT", "--zoom", "2"}, "\"--zoom\""},
        {"choice", {"draw", "piper", "IN", "-o", "OUT", "--choice", "ternaire"}, "--choice"},
        {"cation arrangement", {"draw", "piper", "IN", "-o", "OUT", "--cations", "3"}, "--cations"},
        {"anion arrangement", {"draw", "piper", "IN", "-o", "OUT", "--anions=x"}, "--anions"},
        {"colour mode", {"draw", "piper", "IN", "-o", "OUT", "--colour", "rouge"}, "--colour"},
        {"label", {"draw", "piper", "IN", "-o", "OUT", "--label", "groupe"}, "--label"},
        {"legend", {"draw", "piper", "IN", "-o", "OUT", "--legend", "yes"}, "--legend"},
        {"water types", {"draw", "piper", "IN", "-o", "OUT", "--water-types=1"}, "--water-types"},
        {"circle factor", {"draw", "piper", "IN", "-o", "OUT", "--circles", "-1"}, "--circles"},
        {"size too small", {"draw", "piper", "IN", "-o", "OUT", "--size", "9"}, "--size"},
        {"size too large", {"draw", "piper", "IN", "-o", "OUT", "--size", "201"}, "--size"},
        {"size not a number", {"draw", "piper", "IN", "-o", "OUT", "--size", "50%"}, "--size"},
        {"option without value", {"draw", "piper", "IN", "-o", "OUT", "--size"}, "needs a value"},
        {"no input", {"draw", "piper", "-o", "OUT"}, "needs an input file"},
        {"no output", {"draw", "piper", "IN"}, "(-o)"},
        {"two inputs", {"draw", "piper", "IN", "IN", "-o", "OUT"}, "unexpected argument"},
        {"missing input", {"draw", "piper", folder / "none.qzd", "-o", "OUT"}, "no such file"},
        {"input of no table type",
         {"draw", "piper", folder / "notes.txt", "-o", "OUT"},
         "unknown input"},
        {"input folder", {"draw", "piper", folder / "a_folder.qzd", "-o", "OUT"}, "is a folder"},
        {"empty input", {"draw", "piper", empty, "-o", "OUT"}, "empty file"},
        {"truncated input", {"draw", "piper", truncated, "-o", "OUT"}, "truncated"},
        {"unreadable style", {"draw", "piper", bad_style, "-o", "OUT"}, "neuf"},
        {"no picture type", {"draw", "piper", "IN", "-o", folder / "out.gif"}, "unknown picture"},
        {"no extension", {"draw", "piper", "IN", "-o", folder / "out"}, "unknown picture"},
        {"missing folder", {"draw", "piper", "IN", "-o", folder / "no/out.png"}, "no such folder"},
        {"output folder", {"draw", "piper", "IN", "-o", folder / "a_folder.png"}, "is a folder"},
        {"rows on piper", {"draw", "piper", "IN", "-o", "OUT", "--rows", "1-3"}, "--rows"},
        {"rows from 0", {"draw", "stiff", "IN", "-o", "OUT", "--rows", "0-3"}, "--rows"},
        {"rows backwards", {"draw", "stiff", "IN", "-o", "OUT", "--rows", "5-2"}, "--rows"},
        {"rows not numbers", {"draw", "stiff", "IN", "-o", "OUT", "--rows", "a-b"}, "--rows"},
        {"rows over the 25 slots", {"draw", "schoeller", "IN", "-o", "OUT", "--rows=1-26"}, "25"},
        {"rows over the 40 slots", {"draw", "stiff", "IN", "-o", "OUT", "--rows", "1-41"}, "40"},
        // the example holds 43 analyses
        {"rows past the table", {"draw", "stiff", "IN", "-o", "OUT", "--rows", "40-44"}, "43"},
        {"max not a number",
         {"draw", "schoeller", "IN", "-o", "OUT", "--max", "beaucoup"},
         "--max"},
        {"min of 0", {"draw", "schoeller", "IN", "-o", "OUT", "--min", "0"}, "--min"},
        {"min above max",
         {"draw", "schoeller", "IN", "-o", "OUT", "--min", "5", "--max", "2"},
         "--max"},
        {"stiff max of 0", {"draw", "stiff", "IN", "-o", "OUT", "--max", "0"}, "--max"},
        {"stiff negative step", {"draw", "stiff", "IN", "-o", "OUT", "--step", "-0,5"}, "--step"},
        // 3 / 0.001 = 3000 ticks, above the 1000 a frame takes
        {"stiff step too fine", {"draw", "stiff", "IN", "-o", "OUT", "--step", "0.001"}, "1000"},
        {"stiff format", {"draw", "stiff", "IN", "-o", "OUT", "--format", "a3"}, "--format"},
        {"group colour on schoeller",
         {"draw", "schoeller", "IN", "-o", "OUT", "--colour", "groupe"},
         "--colour"},
        {"transparent on stiff",
         {"draw", "stiff", "IN", "-o", "OUT", "--colour", "transparent"},
         "--colour"},
        {"format on schoeller",
         {"draw", "schoeller", "IN", "-o", "OUT", "--format", "a4"},
         "--format"},
        {"compact on schoeller",
         {"draw", "schoeller", "IN", "-o", "OUT", "--compact"},
         "--compact"},
        {"dashes on stiff", {"draw", "stiff", "IN", "-o", "OUT", "--dashes"}, "--dashes"},
        {"min below 1e-9", {"draw", "schoeller", "IN", "-o", "OUT", "--min", "1e-10"}, "--min"},
        {"max above 1e11", {"draw", "schoeller", "IN", "-o", "OUT", "--max", "2e11"}, "1e11"},
        {"empty cell of 0",
         {"draw", "schoeller", "IN", "-o", "OUT", "--empty-cell", "0"},
         "--empty-cell"},
        {"spacing not whole",
         {"draw", "schoeller", "IN", "-o", "OUT", "--spacing", "1.5"},
         "--spacing"},
        {"title neither on nor off",
         {"draw", "stiff", "IN", "-o", "OUT", "--title", "oui"},
         "--title"},
        {"title alignment",
         {"draw", "stiff", "IN", "-o", "OUT", "--title-align", "haut"},
         "--title-align"},
        {"transparent", {"draw", "stiff", "IN", "-o", "OUT", "--transparent=yes"}, "--transparent"},
        {"zoom-all with a max",
         {"draw", "stiff", "IN", "-o", "OUT", "--zoom-all", "--max", "5"},
         "--zoom-all"},
        {"graph paper", {"draw", "stiff", "IN", "-o", "OUT", "--paper", "hexagonal"}, "--paper"},
        {"paper spacing 0",
         {"draw", "stiff", "IN", "-o", "OUT", "--paper", "squared", "--paper-spacing", "0"},
         "--paper-spacing"},
        {"paper option without a paper",
         {"draw", "stiff", "IN", "-o", "OUT", "--paper-pen", "2"},
         "--paper"},
        {"polygons only on schoeller",
         {"draw", "schoeller", "IN", "-o", "OUT", "--polygons-only"},
         "--polygons-only"},
        {"empty cell on stiff",
         {"draw", "stiff", "IN", "-o", "OUT", "--empty-cell", "1"},
         "--empty-cell"},
        {"title text on piper",
         {"draw", "piper", "IN", "-o", "OUT", "--title-text", "Causses"},
         "--title-text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case but always the same path: a picture written by one case would also
        // fail the existence check of those after it.
        const std::string output = folder / "out.png";
        // The table is const, so the placeholders are replaced in a copy.
        std::vector<std::string> args = c.args;
        for (std::string& arg : args) {
            // The whole argument is compared, so a placeholder inside a longer argument such as
            // "--x=IN" would reach the program unchanged.
            if (arg == "IN")
                arg = k_example;
            else if (arg == "OUT")
                arg = output;
        }
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Exactly one message is wanted: a second error caused by the first would make this 2,
        // whereas warnings and the usage hint are not counted.
        EXPECT_EQ(message_lines(result.err), 1) << result.err;
        EXPECT_FALSE(fs::exists(output));
        // Two cases name these files instead of using OUT, so checking only out.png would not
        // notice a picture written there.
        EXPECT_FALSE(fs::exists(folder / "out.gif"));
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
}

// The example with the thickness of Schoeller slot 1 made unreadable.
std::string write_bad_slot_style_file(const TempFolder& folder) {
    std::string bytes = read_bytes(k_example);
    // The line ending belongs to the fragment, so the 3 is the complete last cell: a thickness of
    // 30 would not match.
    const std::string row = "212120,,1,3\r\n";
    const std::size_t at = bytes.find(row);
    EXPECT_NE(at, std::string::npos);
    // The line ending is written back with the new value; dropping it would join this row to the
    // next and damage more than the one cell.
    bytes.replace(at, row.size(), "212120,,1,trois\r\n");
    const std::string path = folder / "bad_slot_style.qzd";
    write_bytes(path, bytes);
    return path;
}

// Fails in several ways, some of them only once drawing has begun, and requires a file already at
// the output path to come through untouched. EveryOptionChangesThePicture and its like rely on the
// status check for the same reason: after a refusal the old picture is still there to be loaded.
TEST(Draw, LeavesThePreviousPictureWhenTheDrawingFails) {
    const TempFolder folder;
    const std::string output = folder / "kept.svg";
    // The two damaged tables are written while this list is being built, so they exist before the
    // first run. The Schoeller maximum 0,0001 lies under 0.001, the minimum that
    // SchoellerAndStiffOptionsChangeThePicture writes out as the default, so the scale would be
    // upside down.
    const std::vector<std::vector<std::string>> failing = {
        {"draw", "piper", write_bad_style_file(folder), "-o", output},
        // slot 1 is in use only once --rows numbers it: the drawing itself refuses it
        {"draw", "schoeller", write_bad_slot_style_file(folder), "-o", output, "--rows", "1-3"},
        {"draw", "schoeller", k_example, "-o", output, "--max", "0,0001"},
        {"draw", "stiff", k_example, "-o", output, "--step", "0"},
        // a millimetre under a pixel, and a spacing whose third is no pixel: refused by the
        // drawing, at the picture's size
        {"draw", "stiff", k_example, "-o", output, "--paper", "squared", "--paper-divisor",
         "10000"},
        {"draw", "stiff", k_example, "-o", output, "--paper", "squared", "--paper-spacing", "1"},
    };
    for (const auto& args : failing) {
        // The diagram and the last argument are enough to tell the entries apart in a failure
        // report.
        SCOPED_TRACE(args[1] + " " + args.back());
        // Written anew before each run, so that one entry that spoils the file does not make the
        // following ones fail as well.
        write_bytes(output, "previous");
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 2);
        // Comparing the content, and not just the file's existence, also catches an output that
        // was opened and emptied before the refusal.
        EXPECT_EQ(read_bytes(output), "previous");
        EXPECT_EQ(message_lines(result.err), 1) << result.err;
    }
}

// Gives two inputs twice, first without and then with the reading option they need: the same bytes
// must be refused in one run and drawn in the next.
TEST(Draw, ReadsTheInputAsEncodingAndKeepGoingSay) {
    const TempFolder folder;
    const std::string cp1252 = folder / "accents.tsv";
    // The byte E9 is é in cp1252. Followed by a tab it is no valid UTF-8 sequence, so the table
    // can be read only when its encoding is given.
    write_bytes(cp1252, "Nom\tCa\tMg\tNa\tCl\tSO4\tHCO3\nCaf\xE9\t40\t10\t20\t30\t40\t150\n");
    std::string wide_row = "1,A";
    // "1,A" already holds two fields and the loop adds 999 commas, for c from 2 to 1000, which
    // makes a row of 1001 fields under a heading of four.
    for (int c = 2; c < 1001; ++c)
        wide_row += ",";
    const std::string wide = folder / "large.qzd";
    write_bytes(wide, "~DONNEES\r\n2\r\nn,Nom,Libell\xE9,Date\r\n" + wide_row + "\r\n~END\r\n");
    const std::string output = folder / "piper.svg";
    // The input is held by reference: cp1252 and wide are declared before the table and outlive
    // it.
    const struct {
        std::vector<std::string> options;
        const std::string& input;
        int status;
    } cases[] = {
        {{}, cp1252, 2},
        {{"--encoding", "cp1252"}, cp1252, 0},
        {{}, wide, 2},
        {{"--keep-going"}, wide, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"draw", "piper", c.input, "-o", output};
        // The options come after the input and the output, so options placed at the end of the
        // command line have to be accepted.
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const CliRun result = run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        // Ties the picture to the status in both directions: a success must leave a file and a
        // refusal must leave none.
        EXPECT_EQ(fs::exists(output), c.status == 0);
        // The four runs share one output path, so a picture left by a success would be taken for
        // one written by the next refusal. Removing a file that does not exist is no error.
        fs::remove(output);
    }
}

TEST(Draw, ReportsAFolderThatCannotBeWritten) {
    const TempFolder folder;
    // No one writes into a folder without write permission, but the superuser; nor into /proc.
    const fs::path locked = geteuid() == 0 ? fs::path("/proc") : folder.path() / "locked";
    // For the superuser the permission bits would not stop the write, so the folder is made and
    // locked only for an ordinary user.
    if (geteuid() != 0) {
        fs::create_directories(locked);
        // Replaces all the permissions of the folder. Read and execute stay, so it can still be
        // entered and listed; what is refused is creating a file in it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const std::string output = (locked / "ostreva_picture.png").string();
    const CliRun result = run({"draw", "piper", k_example, "-o", output});
    // Write permission is given back before the expectations, so the folder is left in an ordinary
    // state whatever their outcome.
    if (geteuid() != 0)
        fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(result.status, 2);
    // The complete path has to be in the message, so the user learns which output could not be
    // written.
    EXPECT_NE(result.err.find(output), std::string::npos) << result.err;
    EXPECT_EQ(message_lines(result.err), 1) << result.err;
    EXPECT_FALSE(fs::exists(output));
}

// One format at one size. The division drops the remainder: 1502 × 10 div 100 = 150, not 150.2,
// and 1502 × 200 div 100 = 3004.
struct PictureCase {
    const char* extension;
    const char* size; // --size
    int side; // pixels: 1502 × percent div 100, as the export window sizes a square picture
};

TEST(Draw, WritesEachFormatAtTheExportSize) {
    const TempFolder folder;
    const PictureCase cases[] = {
        {"svg", "100", 1502}, {"pdf", "100", 1502}, {"png", "100", 1502}, {"jpg", "100", 1502},
        {"bmp", "100", 1502}, {"png", "10", 150},   {"svg", "10", 150},   {"png", "200", 3004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " at " + c.size + " %");
        // The name holds both the size and the extension, and no two cases share both, so a
        // picture left by an earlier case cannot stand in for a missing one.
        const std::string output = folder / (std::string("piper_") + c.size + "." + c.extension);
        const CliRun result = run({"draw", "piper", k_example, "-o", output, "--size", c.size});
        // Stops at the first failed run, since the checks below read the file that it should have
        // written.
        ASSERT_EQ(result.status, 0) << result.err;
        // Stricter than message_lines(): even a warning would fail here.
        EXPECT_EQ(result.err, "");
        const std::string extension = c.extension;
        if (extension == "svg") {
            EXPECT_EQ(svg_size(output), QSize(c.side, c.side));
        } else if (extension == "pdf") {
            // A PDF is recognised by the signature at its start; its side is not compared.
            EXPECT_EQ(read_bytes(output).substr(0, 4), "%PDF");
        } else {
            EXPECT_EQ(bitmap_size(output), QSize(c.side, c.side));
        }
    }
}

// Two samples whose "Piper" cells ask for their labels by every point, with their TDS: the
// example table has neither, so its pictures show no labels and no circles.
const char* const k_labelled_table =
    "n\tNom\tLibellé\tDate\tGroupe\tPiper\tTDS\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\tNO3\n"
    "1\tSource A\tcaptage\t03/04/2021\t1\tCAL\t300\t40\t10\t20\t2\t150\t30\t40\t5\n"
    "2\tPuits B\tforage\t05/06/2021\t2\tCAL\t500\t80\t30\t10\t1\t300\t10\t60\t12\n";

// Draws a plain picture for each of two inputs, then each option alone, and requires the pixels to
// differ. An option that is accepted but has no effect on the drawing is found this way.
TEST(Draw, EveryOptionChangesThePicture) {
    const TempFolder folder;
    const std::string labelled = folder / "labelled.tsv";
    write_bytes(labelled, k_labelled_table);
    // Every call overwrites the same file. The QImage returned holds its own decoded pixels, so
    // earlier pictures stay usable for comparison.
    const auto draw = [&](const std::string& input, const std::vector<std::string>& options) {
        const std::string output = folder / "picture.png";
        std::vector<std::string> args = {"draw", "piper", input, "-o", output, "--size", "40"};
        args.insert(args.end(), options.begin(), options.end());
        const CliRun result = run(args);
        // The status matters to the comparison too: after a refused run the file still holds the
        // picture of the call before, and that is what would be loaded.
        EXPECT_EQ(result.status, 0) << result.err;
        return QImage(QString::fromStdString(output));
    };
    // An option is paired with the input on which it can show. Labels and circles need the
    // labelled table, since the example has neither.
    struct Change {
        const std::string& input;
        std::vector<std::string> options;
    };
    const Change changes[] = {
        {k_example, {"--choice", "cations"}},
        {k_example, {"--choice", "anions"}},
        {k_example, {"--cations", "1"}},
        {k_example, {"--cations", "2"}},
        {k_example, {"--anions", "1"}},
        {k_example, {"--anions=2"}},
        {k_example, {"--sans-no3"}},
        {k_example, {"--colour", "nb"}},
        {k_example, {"--colour", "gris"}},
        {k_example, {"--legend", "off"}},
        {k_example, {"--water-types", "before"}},
        {k_example, {"--water-types", "after"}},
        {labelled, {"--label", "rien"}},
        {labelled, {"--label", "libelle"}},
        {labelled, {"--label", "numero"}},
        {labelled, {"--label", "date"}},
        {labelled, {"--circles", "10"}},
        {labelled, {"--circle-area"}},
        {k_example, {"--graduations"}},
        {labelled, {"--auto-labels"}},
    };
    // The braced list copies both strings, so the test below that skips the other input's changes
    // compares paths by content and not by address.
    for (const std::string& input : {k_example, labelled}) {
        SCOPED_TRACE(input);
        const QImage plain = draw(input, {});
        // Two null images compare equal, so without this check the comparison with the written-out
        // defaults could pass with no picture at all.
        ASSERT_FALSE(plain.isNull());
        // The defaults written out draw the same picture.
        EXPECT_EQ(
            draw(input, {"--choice", "global", "--cations", "0", "--anions", "0", "--colour",
                         "couleur", "--label", "nom", "--legend", "on", "--water-types", "off"}),
            plain);
        for (const auto& change : changes) {
            if (change.input != input)
                continue;
            // The value is added only when there is one; for a flag such as "--sans-no3" front()
            // and back() are the same string and it would be printed twice.
            SCOPED_TRACE(change.options.front() +
                         (change.options.size() > 1 ? " " + change.options.back() : ""));
            EXPECT_NE(draw(input, change.options), plain);
        }
    }
    // A radius of 10 x 300 / 100 = 30 thousandths against one of sqrt(100 x 300 x 10²) div 100
    // = 17 (the window's two formulas, worked by hand).
    EXPECT_NE(draw(labelled, {"--circles", "10"}), draw(labelled, {"--circle-area"}));
}

// The first of args is the diagram and names the output file, so the list may not be empty.
struct SizedCase {
    std::vector<std::string> args; // after "draw"; the picture is named by its extension
    const char* extension;
    QSize size;
};

// Screen-less, the Stiff picture takes the aspect of the format on the 1000-pixel screen the
// program assumes without one: base 1000 × 27 div 30 = 900, an A4 drawing 900 × 210 div 297 =
// 636 wide, so the reference width is (39720 div 900) × 636 = 44 × 636 = 27984 and the picture
// 27984 × 100 div 2643 = 1058 wide (× p div 100); square, 44 × 900 = 39600 gives 1498. The
// height is 1502 × p div 100. Worked by hand.
TEST(Draw, WritesSchoellerAndStiffAtTheExportSize) {
    const TempFolder folder;
    // The percentage is applied last and the remainder dropped: at 10 the Stiff width is 1058 × 10
    // div 100 = 105 and the height 1502 × 10 div 100 = 150. At 200 the square one is 1498 × 2 =
    // 2996 wide and 3004 high.
    const SizedCase cases[] = {
        {{"schoeller", "--rows", "1-10"}, "svg", {1502, 1502}},
        {{"schoeller", "--rows", "1-10"}, "png", {1502, 1502}},
        {{"schoeller", "--rows", "1-10", "--size", "10"}, "png", {150, 150}},
        {{"stiff", "--rows", "1-10"}, "svg", {1058, 1502}},
        {{"stiff", "--rows", "1-10"}, "png", {1058, 1502}},
        {{"stiff", "--rows", "1-10", "--size", "10"}, "png", {105, 150}},
        {{"stiff", "--rows", "1-10", "--format", "square"}, "png", {1498, 1502}},
        {{"stiff", "--rows", "1-10", "--format", "carré", "--size", "200"}, "svg", {2996, 3004}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"draw", c.args.front(), k_example};
        // Skips the diagram, which already stands before the input.
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        // Cases of the same diagram and extension share a file, but their expected sizes differ,
        // so a picture left by the previous one would not pass.
        const std::string output = folder / (c.args.front() + "." + c.extension);
        args.insert(args.end(), {"-o", output});
        SCOPED_TRACE(output + " " + args.back());
        const CliRun result = run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        if (std::string(c.extension) == "svg")
            EXPECT_EQ(svg_size(output), c.size);
        else
            EXPECT_EQ(bitmap_size(output), c.size);
    }
}

// Checks that --rows numbers the analyses for one drawing and leaves the data file alone. For this
// it draws from a copy of the example and compares the two byte for byte at the end.
TEST(Draw, NumbersTheRowsAskedForInTheDrawingOnly) {
    const TempFolder folder;
    const std::string input = folder / "exemple.qzd";
    write_bytes(input, read_bytes(k_example));
    // The first option is the diagram. The run is handed back through run_out only to callers that
    // look at standard error, since the return value is the picture.
    const auto draw = [&](const std::vector<std::string>& options, CliRun* run_out = nullptr) {
        const std::string output = folder / "picture.png";
        std::vector<std::string> args = {"draw", options.front(), input, "-o",
                                         output, "--size",        "40"};
        args.insert(args.end(), options.begin() + 1, options.end());
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        if (run_out != nullptr)
            *run_out = result;
        return QImage(QString::fromStdString(output));
    };
    for (const std::string diagram : {"schoeller", "stiff"}) {
        SCOPED_TRACE(diagram);
        // The example numbers no analysis for either diagram: nothing drawn, and a warning.
        CliRun unnumbered;
        // Having nothing to draw is no failure: the status is still 0 and a picture is written,
        // which serves as the empty baseline for this diagram.
        const QImage empty = draw({diagram}, &unnumbered);
        EXPECT_NE(unnumbered.err.find("warning: no analysis is numbered"), std::string::npos)
            << unnumbered.err;
        CliRun numbered;
        // With rows numbered the warning has to disappear, so standard error must be completely
        // empty.
        const QImage first = draw({diagram, "--rows", "1-3"}, &numbered);
        EXPECT_EQ(numbered.err, "");
        EXPECT_NE(first, empty);
        // Rows 2-4 share two analyses with 1-3 and row 3 is one of them, so these comparisons show
        // that the exact range counts, not just that one was given.
        EXPECT_NE(draw({diagram, "--rows", "2-4"}), first);
        EXPECT_NE(draw({diagram, "--rows", "3"}), first);
    }
    EXPECT_EQ(read_bytes(input), read_bytes(k_example));
}

TEST(Draw, SchoellerAndStiffOptionsChangeThePicture) {
    const TempFolder folder;
    // Rows 1-10 are always asked for, because the example numbers no analysis for either diagram
    // and the options would have nothing to act on.
    const auto draw = [&](const std::string& diagram, const std::vector<std::string>& options) {
        const std::string output = folder / "picture.png";
        std::vector<std::string> args = {"draw",   diagram, k_example, "-o",  output,
                                         "--size", "40",    "--rows",  "1-10"};
        args.insert(args.end(), options.begin(), options.end());
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return QImage(QString::fromStdString(output));
    };
    struct Change {
        const char* diagram;
        std::vector<std::string> options;
    };
    const Change changes[] = {
        {"schoeller", {"--max", "1000"}},
        {"schoeller", {"--min", "0,01"}},
        {"schoeller", {"--colour", "nb"}},
        {"schoeller", {"--colour", "gris"}},
        {"schoeller", {"--label", "numero"}},
        {"schoeller", {"--dashes"}},
        {"schoeller", {"--auto-labels"}},
        {"stiff", {"--max", "10"}},
        // a scale given is kept, though the analyses run past it
        {"stiff", {"--max", "3"}},
        {"stiff", {"--step", "1"}},
        {"stiff", {"--compact"}},
        {"stiff", {"--colour", "nb"}},
        {"stiff", {"--colour", "groupe"}},
        {"stiff", {"--label", "rien"}},
    };
    // The two baselines are drawn once and kept as images, as every later call overwrites the file
    // they came from.
    const QImage schoeller = draw("schoeller", {});
    const QImage stiff = draw("stiff", {});
    // The defaults written out draw the same pictures. Rows 1 to 10 of the example run past
    // the default Max of 3 meq/L (between 5 and 6): the page opens framed by "Zoom tout".
    EXPECT_EQ(draw("schoeller",
                   {"--max", "300", "--min", "0.001", "--colour", "couleur", "--label", "nom"}),
              schoeller);
    // The scale written out is the framed one, 6 in steps of 0.6, which is 10 steps, and not the
    // default maximum of 3.
    EXPECT_EQ(draw("stiff", {"--max", "6", "--step", "0.6", "--format", "a4", "--colour", "couleur",
                             "--label", "nom"}),
              stiff);
    for (const auto& change : changes) {
        SCOPED_TRACE(std::string(change.diagram) + " " + change.options.front());
        // The diagram is a C string, so it is turned into std::string for the comparison: == on
        // the pointers would compare addresses.
        EXPECT_NE(draw(change.diagram, change.options),
                  std::string(change.diagram) == "stiff" ? stiff : schoeller);
    }
    // "Zoom tout" frames rows 1 to 10 as the page's first opening does
    EXPECT_EQ(draw("stiff", {"--zoom-all"}), stiff);
    // The defaults of the two diagrams differ: here the title is off, while the Schoeller line
    // below has it on. A change of either default breaks the matching line.
    EXPECT_EQ(draw("stiff", {"--transparent", "on", "--title", "off", "--name", "on"}), stiff);
    EXPECT_EQ(draw("schoeller", {"--title", "on", "--name", "on", "--spacing", "15"}), schoeller);
}

// Unlike the test before it, this one compares each change with a base of its own, for options
// that show only when another one is set.
TEST(Draw, TitleNameEmptyCellAndGraphPaperOptionsChangeThePicture) {
    const TempFolder folder;
    // A case may repeat an option, as with --rows 38-43 after the fixed 1-10, or a second --paper.
    // The value given last has to win, otherwise the two pictures of a paper pair would be the
    // same.
    const auto draw = [&](const std::string& diagram, const std::vector<std::string>& options) {
        const std::string output = folder / "picture.png";
        std::vector<std::string> args = {"draw",   diagram, k_example, "-o",  output,
                                         "--size", "40",    "--rows",  "1-10"};
        args.insert(args.end(), options.begin(), options.end());
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return QImage(QString::fromStdString(output));
    };
    struct Change {
        const char* diagram;
        std::vector<std::string> base;    // the picture compared with
        std::vector<std::string> changed; // added to base
    };
    // The base supplies what an option depends on: the Stiff title is off by default, so its text
    // and alignment need "--title on", and the paper options are refused without a paper. The
    // papers are compared in a chain, each with the one before it, so an unknown name treated like
    // its neighbour would be noticed.
    const Change changes[] = {
        {"schoeller", {}, {"--title", "off"}},
        {"schoeller", {}, {"--title-text", "Causses du Larzac"}},
        {"schoeller", {}, {"--name", "off"}},
        // rows 38 to 43 of the example have no HCO3 nor CO3: they get a point at the value given
        {"schoeller", {"--rows", "38-43"}, {"--empty-cell", "0,01"}},
        {"schoeller", {"--dashes"}, {"--spacing", "40"}},
        {"stiff", {}, {"--title", "on"}},
        {"stiff", {"--title", "on"}, {"--title-text", "Causses du Larzac"}},
        {"stiff", {"--title", "on"}, {"--title-align", "left"}},
        {"stiff", {}, {"--name", "off"}},
        {"stiff", {}, {"--transparent", "off"}},
        {"stiff", {}, {"--polygons-only"}},
        {"stiff", {}, {"--paper", "axono-h"}},
        {"stiff", {"--paper", "axono-h"}, {"--paper", "axono-v"}},
        {"stiff", {"--paper", "axono-v"}, {"--paper", "135"}},
        {"stiff", {"--paper", "135"}, {"--paper", "120-150"}},
        {"stiff", {"--paper", "120-150"}, {"--paper", "squared"}},
        {"stiff", {"--paper", "axono-h"}, {"--paper-spacing", "40"}},
        {"stiff", {"--paper", "axono-h"}, {"--paper-pen", "3"}},
        {"stiff", {"--paper", "squared"}, {"--paper-multiple", "2"}},
        {"stiff", {"--paper", "squared"}, {"--paper-divisor", "2"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(std::string(change.diagram) + " " + change.changed.front());
        std::vector<std::string> changed = change.base;
        // The changed options go after the base, so that they override it where both name the same
        // option.
        changed.insert(changed.end(), change.changed.begin(), change.changed.end());
        EXPECT_NE(draw(change.diagram, changed), draw(change.diagram, change.base));
    }
}

// Cells that cannot be read as numbers are reported one by one but do not stop the drawing. The
// table numbers its own rows in the Stiff and Schoeller columns.
TEST(Draw, ReportsTheCellsThatAreNoNumberOnStandardError) {
    const TempFolder folder;
    const std::string input = folder / "bad.tsv";
    // One bad cell in each row, in different columns, so that the order of the messages can be
    // checked: row A with "1,234,5" comes before row B with "1E".
    write_bytes(input, "Nom\tCa\tMg\tNa\tCl\tSO4\tHCO3\tStiff\tSchoeller\tGroupe\n"
                       "A\t1,234,5\t10\t10\t20\t20\t100\t1\t1\t1\n"
                       "B\t40\t1E\t10\t20\t20\t100\t2\t2\t1\n");
    const std::string first = "ostreva-cli: Erreur de conversion '1,234,5' n'est pas une valeur "
                              "numérique correcte\n";
    const std::string second =
        "ostreva-cli: Erreur de conversion '1E' n'est pas une valeur numérique correcte\n";
    const std::vector<std::vector<std::string>> commands = {
        {"piper"}, {"stiff", "--rows", "1-2"}, {"schoeller", "--rows", "1-2"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> args = {
            "draw", command.front(), input, "-o", folder / "picture.svg", "--sep", ","};
        // The diagram is already in place, so only the options after it are added; for piper there
        // are none.
        args.insert(args.end(), command.begin() + 1, command.end());
        const CliRun result = run(args);
        // The full text of standard error is compared below, so an extra, missing or reordered
        // message fails, even if the status is right.
        EXPECT_EQ(result.status, 0) << result.err;
        // the rehearsal and the export each read the cells once
        EXPECT_EQ(result.err, first + second + first + second);
    }
}

TEST(Draw, WarnsThatCirclesNeedTheTds) {
    const TempFolder folder;
    const CliRun result =
        run({"draw", "piper", k_example, "-o", folder / "circles.png", "--circles", "10"});
    // Circles without TDS values are worth a warning only, unlike a bad --circles value, which
    // ends with status 2.
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("no TDS values"), std::string::npos) << result.err;
}

// The example as a .tsv whose first analysis has the name given, its label written at the three
// Piper places; the other analyses as they are.
std::string write_named_example(const TempFolder& folder, const std::string& name,
                                const std::string& file) {
    const std::string converted = folder / "example.tsv";
    // Converting gives plain tab-separated text, where a cell can be found and replaced by looking
    // for tabs. The name passed in must therefore hold no tab or line feed itself.
    EXPECT_EQ(run({"convert", k_example, "-o", converted}).status, 0);
    std::string bytes = read_bytes(converted);
    // With the tabs on both sides only a complete cell matches, not a longer name that contains
    // this one.
    const std::string old_name = "\tSource de la Roche-Grise\t";
    const std::size_t at = bytes.find(old_name);
    EXPECT_NE(at, std::string::npos);
    bytes.replace(at, old_name.size(), "\t" + name + "\t");
    // "Piper" is the sixth heading; the first analysis's cell is its line's sixth field
    std::size_t field = bytes.find('\n') + 1;
    // Starts at the first cell of the second line and steps over five tabs, which leaves field at
    // the start of the sixth cell. It is counted after the name was replaced, so the length of the
    // new name does not matter.
    for (int k = 0; k < 5; ++k)
        field = bytes.find('\t', field) + 1;
    // The length runs up to the next tab, so this also works when the cell is empty, in which case
    // the text is simply inserted.
    bytes.replace(field, bytes.find('\t', field) - field, "CAL");
    const std::string path = folder / file;
    write_bytes(path, bytes);
    return path;
}

TEST(Draw, LeavesOutOfEveryTextTheCharactersXmlForbids) {
    // U+0001, U+001F, U+FFFE and U+FFFF in a name: an SVG holding them is no XML.
    const std::string clean = "Puits du moulin";
    // The spaces after \x01 and \x1f end the escapes, and since they belong to the name, removing
    // the forbidden characters leaves exactly the clean text. The last six bytes are U+FFFE and
    // U+FFFF in UTF-8.
    const std::string forbidden = "Puits\x01 du\x1f moulin\xEF\xBF\xBE\xEF\xBF\xBF";
    const TempFolder folder;
    // The two tables are made by the same steps and differ only in the forbidden characters, so
    // any difference between their pictures comes from those.
    const std::string named = write_named_example(folder, forbidden, "named.tsv");
    const std::string plain = write_named_example(folder, clean, "plain.tsv");
    const std::vector<std::vector<std::string>> commands = {
        {"piper"}, {"schoeller", "--rows", "1-3"}, {"stiff", "--rows", "1-3"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        // Returns the output path, so a call can be passed straight to read_bytes().
        const auto draw = [&](const std::string& input, const std::string& output) {
            std::vector<std::string> args = {"draw", command.front(), input, "-o", output};
            args.insert(args.end(), command.begin() + 1, command.end());
            const CliRun result = run(args);
            EXPECT_EQ(result.status, 0) << result.err;
            return output;
        };
        const SvgTexts svg =
            read_svg_texts(QByteArray::fromStdString(read_bytes(draw(named, folder / "n.svg"))));
        // An empty error means the whole SVG was read as XML, which a single forbidden character
        // would prevent.
        EXPECT_EQ(svg.error.toStdString(), "");
        // Spaces around the text are ignored, but what is inside must match exactly: a replacement
        // character in place of a removed one would fail.
        const auto shows_the_name = [&](const QString& text) {
            return text.trimmed() == QString::fromStdString(clean);
        };
        // One matching text is enough, as the picture holds other texts too; if none matches, all
        // of them are printed joined by bars.
        EXPECT_TRUE(std::any_of(svg.texts.begin(), svg.texts.end(), shows_the_name))
            << svg.texts.join(u'|').toStdString();
        // the bitmap is the drawing of the name without them
        EXPECT_TRUE(read_bytes(draw(named, folder / "n.png")) ==
                    read_bytes(draw(plain, folder / "p.png")));
    }
}

} // namespace
} // namespace ostreva
