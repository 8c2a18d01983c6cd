/*
 * Draws the "xy" diagram from a small table through the command line and checks the status, the
 * messages, the printed regression texts and the picture. A fixture writes the table before each
 * test and supplies draw(), which runs the command, and picture(), which also loads the result for
 * comparing pixels. The numbers in the table are chosen so that the expected results can be worked
 * out by hand, so a change to a row also changes the expectations that rest on it.
 */
#include "cli_test_support.h"
#include "support/svg_texts.h"

#include <QByteArray>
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

// Mg is twice Ca in mg/L; groups 1 and 2; rows 1 and 3 labelled.
const char* const k_table = "n\tNom\tLibellé\tGroupe\tXY\tCa\tMg\tHCO3\tCl\t18O\t2H\n"
                            "1\tSource A\tcaptage\t1\tx\t10\t20\t100\t5\t-5\t-30\n"
                            "2\tPuits B\tforage\t1\t\t20\t40\t200\t15\t-6\t-38\n"
                            "3\tForage C\tpuits\t2\tx\t30\t60\t150\t\t-4\t-22\n";

// GoogleTest builds a new fixture for each test, so each starts with the table written and no
// picture in the folder.
class DrawXY : public testing::Test {
protected:
    DrawXY() { write_bytes(m_input, k_table); }

    // The options go last, after the fixed size of 40 %. Nothing is checked here, so that tests
    // expecting a refusal can use it as well.
    CliRun draw(const std::vector<std::string>& options, const std::string& picture = "xy.png") {
        std::vector<std::string> args = {"draw",   "xy", m_input, "-o", m_folder / picture,
                                         "--size", "40"};
        args.insert(args.end(), options.begin(), options.end());
        return run(args);
    }
    QImage picture(const std::vector<std::string>& options) {
        const CliRun result = draw(options);
        // A refused run may leave an older xy.png behind, so a wrong status has to be reported
        // before that file is taken for the new picture.
        EXPECT_EQ(result.status, 0) << result.err;
        return QImage(QString::fromStdString(m_folder / "xy.png"));
    }

    TempFolder m_folder;
    // Declared after m_folder because its initialiser uses it: members are set in order of
    // declaration, and the constructor's body, which writes the file, runs after both.
    std::string m_input = m_folder / "table.tsv";
};

TEST_F(DrawXY, RefusesBadValuesWithStatusTwoAndWritesNoPicture) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* message;
    };
    // The values sit outside what each option takes. For instance 0 to 10 in steps of 0.001 would
    // make 10 / 0.001 = 10000 ticks, above the 2000 in the case's name.
    const Case cases[] = {
        {"empty quantity", {"--x", " "}, "--x"},
        {"unit", {"--unit", "ppm"}, "--unit"},
        {"log axis", {"--log", "z"}, "--log"},
        {"absolute axis", {"--abs", "xx"}, "--abs"},
        {"step 0", {"--x-axis", "0,10,0"}, "--x-axis"},
        {"more than 2000 ticks", {"--y-axis", "0,10,0.001"}, "--y-axis"},
        {"bounds that are no numbers", {"--x-axis", "a,b"}, "--x-axis"},
        {"one bound", {"--x-axis", "10"}, "--x-axis"},
        {"preset", {"--preset", "piper"}, "--preset"},
        {"line of one number", {"--line", "8"}, "--line"},
        {"regression group 31", {"--regression", "31"}, "--regression"},
        {"regression word", {"--regression", "tous"}, "--regression"},
        {"units", {"--units", "yes"}, "--units"},
        {"label", {"--label", "date"}, "--label"},
        {"an option of stiff", {"--rows", "1-3"}, "--rows"},
        {"no such column", {"--y", "Zz"}, "Zz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun result = draw(c.options);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // No case may write the file, so the shared name needs no clearing between runs.
        EXPECT_FALSE(std::filesystem::exists(m_folder / "xy.png"));
    }
}

TEST_F(DrawXY, EveryOptionChangesThePicture) {
    const QImage plain = picture({});
    // Two null images would be equal, so the comparison with the defaults below means something
    // only if this one was loaded.
    ASSERT_FALSE(plain.isNull());
    // The defaults written out draw the same picture.
    EXPECT_EQ(picture({"--x", "Ca", "--y", "HCO3", "--unit", "meq", "--log", "none", "--abs",
                       "none", "--units", "on", "--colour", "couleur", "--label", "numero"}),
              plain);
    // Each list is one command line, compared as a whole with the plain picture. Some options come
    // with another that gives them something to act on: the 18O values are all negative, which
    // makes --abs matter, and Cl is empty in row 3.
    const std::vector<std::vector<std::string>> changes = {
        {"--x", "Mg"},
        {"--y", "Cl"},
        {"--unit", "mg"},
        {"--unit", "fc"},
        {"--log", "xy"},
        {"--x", "18O", "--abs", "x"},
        {"--x-axis", "0,5,1"},
        {"--y-axis", "0,10,2,1"},
        {"--zoom-all"},
        {"--preset", "durov"},
        {"--preset", "chadha"},
        {"--preset", "18O-2H"},
        {"--preset", "18O-Cl"},
        {"--preset", "Cl-18O"},
        {"--preset", "SO4-18O"},
        {"--label", "nom"},
        {"--label", "rien"},
        {"--label-all"},
        {"--auto-labels", "--label-all", "--label", "libelle"},
        {"--line", "10,0"},
        {"--regression", "all"},
        {"--histogram"},
        {"--lines", "--zoom-all"},
        {"--rings"},
        {"--bisector"},
        {"--y", "Cl", "--avoid-missing"},
        {"--units", "off"},
        {"--colour", "nb"},
        {"--title-text", "Bassin"},
    };
    for (const std::vector<std::string>& change : changes) {
        SCOPED_TRACE(change.front() + " " + change.back());
        EXPECT_NE(picture(change), plain);
    }
}

// The legend needs the legends of the groups: those of the example's style table.
TEST_F(DrawXY, DrawsTheLegendOfTheDataFile) {
    // Uses the example instead of the fixture's table, and passes the legend setting both times,
    // so the two pictures differ by that alone.
    const auto example = [&](const std::string& legend) {
        const std::string output = m_folder / "example.png";
        const CliRun result = run({"draw", "xy", OSTREVA_SOURCE_DIR "/examples/exemple.qzd", "-o",
                                   output, "--size", "40", "--legend", legend});
        EXPECT_EQ(result.status, 0) << result.err;
        return QImage(QString::fromStdString(output));
    };
    EXPECT_NE(example("on"), example("off"));
}

TEST_F(DrawXY, WritesTheRegressionTextsOnStandardOutput) {
    struct Case {
        const char* group;
        const char* count;
        const char* model;
    };
    // Mg = 2 Ca in mg/L over the three rows; group 2 has one row, too few for a line.
    const Case cases[] = {
        {"all", "n = 3", "Y = 2 . x  + 0"},
        {"1", "n = 2", "Y = 2 . x  + 0"},
        {"2", "n = 1", "no line can be fitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // The unit has to be mg: the slope of 2 holds for the values as written in the table and
        // would change with conversion to another unit.
        const CliRun result =
            draw({"--unit", "mg", "--x", "Ca", "--y", "Mg", "--regression", c.group});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("Ca / Mg\n"), std::string::npos) << result.out;
        // The line feed closes the fragment, so "n = 3" would not be found in "n = 30".
        EXPECT_NE(result.out.find(std::string(c.count) + "\n"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(std::string(c.model) + "\n"), std::string::npos) << result.out;
    }
}

TEST_F(DrawXY, IsotopePresetSvgParsesWithItsDeltaTitles) {
    const CliRun result = draw({"--preset", "18O-2H"}, "xy.svg");
    ASSERT_EQ(result.status, 0) << result.err;
    const SvgTexts texts =
        read_svg_texts(QByteArray::fromStdString(read_bytes(m_folder / "xy.svg")));
    ASSERT_TRUE(texts.error.isEmpty()) << texts.error.toStdString();
    // count() compares complete texts, so each delta (U+03B4) and each per mille sign (U+2030)
    // must be a text of its own, twice over as both axes have a title.
    EXPECT_EQ(texts.texts.count(QString(QChar(0x03B4))), 2);
    EXPECT_EQ(texts.texts.count(QString(QChar(0x2030))), 2);
    EXPECT_TRUE(texts.texts.contains(QStringLiteral("3")));  // row 3's label
    EXPECT_FALSE(texts.texts.contains(QStringLiteral("2"))); // row 2 is not labelled
}

// A logarithmic axis cannot start at 0, as zero has no logarithm. The bound is corrected and
// reported, and the picture is still drawn with status 0.
TEST_F(DrawXY, CorrectsALogAxisFromZeroWithAWarning) {
    const CliRun result = draw({"--log", "x", "--x-axis", "0,100,10"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("warning"), std::string::npos);
    EXPECT_NE(result.err.find("X ! 0"), std::string::npos) << result.err;
    // The usual size at 40 %: 1502 × 40 div 100 = 600, the remainder dropped, so the correction
    // does not alter the format.
    EXPECT_EQ(QImageReader(QString::fromStdString(m_folder / "xy.png")).size(), QSize(600, 600));
}

} // namespace
} // namespace ostreva
