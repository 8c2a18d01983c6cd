/*
 * Runs the `draw stabler` command on an example workbook and checks exit status, error text and
 * the picture file. One test feeds it bad options, one measures the picture, and one compares
 * pictures pixel by pixel. Each test has its own TempFolder and reuses a single output path inside
 * it, so a run can overwrite the picture of the run before.
 */
#include "cli_test_support.h"

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// The path is built by joining adjacent string literals, so OSTREVA_SOURCE_DIR must expand to a
// quoted literal.
const std::string k_example = OSTREVA_SOURCE_DIR "/examples/exemple.qzd";

TEST(DrawStabler, RefusesABadOptionBeforeWritingAnything) {
    const TempFolder folder;
    struct Case {
        const char* name;
        std::vector<std::string> options;
        // Text that must occur somewhere in the error output: the option's name, or for the rows
        // and alkalinity cases the limit "40" and the value "Zz".
        const char* message;
    };
    const Case cases[] = {
        {"height 0", {"--height", "0"}, "--height"},
        {"negative height", {"--height", "-100"}, "--height"},
        {"height not a whole number", {"--height", "1.5"}, "--height"},
        {"height not a number", {"--height", "cent"}, "--height"},
        {"outside neither on nor off", {"--outside", "oui"}, "--outside"},
        {"format", {"--format", "a3"}, "--format"},
        {"label", {"--label", "groupe"}, "--label"},
        {"rows over the 40 slots", {"--rows", "1-41"}, "40"},
        {"no such alkalinity column", {"--alkalinity", "Zz"}, "Zz"},
        {"an option of stiff", {"--compact"}, "--compact"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = folder / "out.png";
        std::vector<std::string> args = {"draw", "stabler", k_example, "-o", output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The path is shared by all cases, so a file written by one case would also fail those
        // after it.
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// Screen-less, the picture takes the aspect of the format on a 1000-pixel screen, as the Stiff
// picture does: 1058 × 1502 for an upright A4 page, 1498 × 1502 for a square (worked by hand
// beside the Stiff sizes).
TEST(DrawStabler, WritesThePictureAtTheExportSizeOfItsFormat) {
    const TempFolder folder;
    struct Case {
        std::vector<std::string> options;
        QSize size;
    };
    // With `--size 10` the sides are a tenth of the full ones with the fraction dropped: 1058
    // gives 105.8, so 105, and 1502 gives 150.2, so 150.
    const Case cases[] = {
        {{}, {1058, 1502}},
        {{"--format", "square"}, {1498, 1502}},
        {{"--size", "10"}, {105, 150}},
    };
    for (const Case& c : cases) {
        const std::string output = folder / "stabler.png";
        // The rows are named because the example has no numbered analysis: without them the
        // command warns, and the check for empty error output would fail.
        std::vector<std::string> args = {"draw", "stabler", k_example, "-o",
                                         output, "--rows",  "1-10"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun result = run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(QImageReader(QString::fromStdString(output)).size(), c.size);
    }
}

TEST(DrawStabler, DrawsTheRowsAskedForAndEachOptionChangesThePicture) {
    const TempFolder folder;
    // Returns the decoded picture, which stays valid when the next call overwrites the file. The
    // status check is an EXPECT because ASSERT needs a function returning void.
    const auto draw = [&](const std::vector<std::string>& options, CliRun* run_out = nullptr) {
        const std::string output = folder / "picture.png";
        std::vector<std::string> args = {"draw", "stabler", k_example, "-o",
                                         output, "--size",  "40"};
        args.insert(args.end(), options.begin(), options.end());
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        if (run_out != nullptr)
            *run_out = result;
        return QImage(QString::fromStdString(output));
    };
    // The example numbers no analysis in its Stiff column: no bar, and a warning.
    CliRun unnumbered;
    const QImage empty = draw({}, &unnumbered);
    EXPECT_NE(unnumbered.err.find("warning: no analysis is numbered 1 to 40 in column Stiff"),
              std::string::npos)
        << unnumbered.err;
    const QImage bars = draw({"--rows", "1-10"});
    EXPECT_NE(bars, empty);
    EXPECT_EQ(draw({"--rows", "1-10", "--height", "100", "--outside", "on", "--format", "a4",
                    "--label", "nom", "--alkalinity", "HCO3", "--alkalinity-text", "Alcalinité"}),
              bars)
        << "the defaults written out";
    // Each entry is one option followed by its value, since the trace below prints only the first
    // and last strings.
    const std::vector<std::vector<std::string>> changes = {
        {"--rows", "2-11"},
        {"--height", "60"},
        {"--outside", "off"},
        {"--format", "carré"},
        {"--label", "numero"},
        {"--alkalinity", "TAC"},
        {"--alkalinity-text", "HCO3"},
    };
    for (const std::vector<std::string>& change : changes) {
        SCOPED_TRACE(change.front() + " " + change.back());
        // The change goes after `--rows 1-10`, so in the first entry `--rows` appears twice and
        // the picture differs only if 2-11 takes effect over 1-10.
        std::vector<std::string> options = {"--rows", "1-10"};
        options.insert(options.end(), change.begin(), change.end());
        EXPECT_NE(draw(options), bars);
    }
}

} // namespace
} // namespace ostreva
