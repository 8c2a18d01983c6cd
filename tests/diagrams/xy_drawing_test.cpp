/*
 * Checks the XY drawing from table cells to painted output: a test fills the document with text
 * cells, draws it, then reads back the result, the recorded entries, the tables, the pixels or the
 * SVG texts. The fixture holds the document and the options that a drawing uses, so a test changes
 * these members first and draws afterwards. Screen drawings go through draw_screen, which records
 * points and labels in the document's own label table. SVG drawings call draw directly, without a
 * record, and are parsed back.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "diagrams/xy/drawing.h"
#include "support/gui_environment.h"
#include "support/sample_table.h"
#include "support/separator_scope.h"
#include "support/svg_texts.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreva {
namespace {

// A square screen image 1000 pixels wide: a thousandth is a pixel.
constexpr int k_side = 1000;

class XYDrawingTest : public testing::Test {
protected:
    XYDrawingTest() {
        m_document.xy.x_quantity = m_document.xy.x_title = "pH";
        m_document.xy.y_quantity = m_document.xy.y_title = "T°C";
        set_axis(1, "0", "10", "1");
        set_axis(2, "0", "100", "10");
    }

    // Row 1 of the axis table is X and row 2 is Y. The cells stay text, since the drawing parses
    // them itself, and the other columns keep what new_document gave them.
    void set_axis(int row, const std::string& min, const std::string& max,
                  const std::string& step) {
        TextGrid& axes = m_document.xy.axis_table;
        axes.set(row, axis_column::min, min);
        axes.set(row, axis_column::max, max);
        axes.set(row, axis_column::step, step);
    }

    // An analysis of group 1 (shown in the default style table) at (pH, T°C).
    int add(const std::string& ph, const std::string& t, const std::string& xy_cell = "",
            const std::string& group = "1") {
        const int row = add_analysis(m_document.table);
        const auto set = [&](const char* heading, const std::string& text) {
            m_document.table.grid.set(row, indice_grid(m_document.table.grid, heading), text);
        };
        set("n", std::to_string(row));
        set("Nom", "Source " + std::to_string(row));
        set("Groupe", group);
        set("pH", ph);
        set("T°C", t);
        set("XY", xy_cell);
        return row;
    }

    // These tests use mode 'E' for the screen image and 'F' for SVG. With a null record there are
    // no positions for recorded to read. A device that the painter cannot open gives a result with
    // an error, so the caller's check fails with a text instead of going on.
    XYDrawResult draw(QPaintDevice& device, char mode, LabelTable* record = nullptr) {
        QPainter painter;
        if (!painter.begin(&device)) {
            XYDrawResult failed;
            failed.error = "no painter";
            return failed;
        }
        const XYSource source{m_document, m_ions, QFont(), m_texts};
        // The height goes in before the width; on the square devices used here a swap would not
        // show.
        XYDrawResult result = xy_traite_canvas(mode, painter, device.height(), device.width(),
                                               source, m_options, record);
        // The painter has to end before the caller reads the device: QSvgGenerator writes its
        // document out when painting ends.
        painter.end();
        return result;
    }

    // The image starts opaque white, so an untouched pixel compares equal to rgb(255, 255, 255).
    // As the record is the document's label table, a second call starts from the entries the first
    // one left.
    QImage draw_screen(XYDrawResult* result = nullptr) {
        QImage image(k_side, k_side, QImage::Format_RGB32);
        image.fill(Qt::white);
        const XYDrawResult drawn = draw(image, 'E', &m_document.xy_labels);
        if (result != nullptr)
            *result = drawn;
        return image;
    }

    QPoint recorded(int row) const {
        const LabelEntry& entry = m_document.xy_labels[static_cast<std::size_t>(row)];
        return {entry.point_x, entry.point_y};
    }

    // Members are built in this order and destroyed in reverse, so the separator is in place
    // before the document is made and outlives it.
    SeparatorScope m_separator{'.'};
    IonTable m_ions = table_ions_defaut();
    LanguageTexts m_texts;
    Document m_document = new_document();
    XYDrawing m_options;
};

// The plot spans 100..900 across and 900..100 upwards; on a log axis 1..1000 each decade is a
// third of it. Worked by hand.
TEST_F(XYDrawingTest, PointsLandWhereTheMappingPutsThem) {
    struct Case {
        const char* name;
        bool x_log;
        bool y_log;
        const char* x_bounds[3];
        const char* y_bounds[3];
        const char* x;
        const char* y;
        QPoint at;
    };
    // pH 5 on 0 to 10 is half way, 100 + 400 = 500, and 25 on 0 to 100 is a quarter of the way up,
    // 900 − 200 = 700. On the log axis 10 is one decade of three, 100 + 266.7, rounded to 367.
    const Case cases[] = {
        {"linear", false, false, {"0", "10", "1"}, {"0", "100", "10"}, "5", "25", {500, 700}},
        {"linear, negative minimum",
         false,
         false,
         {"-10", "10", "5"},
         {"-50", "50", "10"},
         "-5",
         "0",
         {300, 500}},
        {"log X", true, false, {"1", "1000", "1"}, {"0", "100", "10"}, "10", "50", {367, 500}},
        {"log both", true, true, {"1", "1000", "1"}, {"1", "1000", "1"}, "100", "10", {633, 633}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document keeps the number of analyses at one, which the check on drawn relies on.
        // The quantities set by the fixture go with the old document and must be set again.
        m_document = new_document();
        m_document.xy.x_quantity = "pH";
        m_document.xy.y_quantity = "T°C";
        set_axis(1, c.x_bounds[0], c.x_bounds[1], c.x_bounds[2]);
        set_axis(2, c.y_bounds[0], c.y_bounds[1], c.y_bounds[2]);
        m_options.x_log = c.x_log;
        m_options.y_log = c.y_log;
        const int row = add(c.x, c.y);
        XYDrawResult result;
        const QImage image = draw_screen(&result);
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(result.drawn, 1);
        EXPECT_EQ(recorded(row), c.at);
        // The symbol of group 1 is filled with the group's colour at its centre.
        EXPECT_EQ(from_qcolor(image.pixelColor(c.at)), m_document.couleurs_groupes[1].fill);
    }
}

TEST_F(XYDrawingTest, LeavesOutAnalysesNotShownAndCountsThem) {
    add("5", "50");
    add("6", "60", "", "");   // no group
    add("7", "70", "", "31"); // no style row
    add("", "30");            // an empty pH reads 0, drawn
    // With avoid_missing set, the empty pH of row 4 is counted in missing_x instead of being drawn
    // at 0. The two rows left out through their group are not counted as missing.
    m_options.avoid_missing = true;
    XYDrawResult result;
    draw_screen(&result);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.drawn, 1);
    EXPECT_EQ(result.missing_x, 1);
    EXPECT_EQ(result.analysis_count, 4);
    EXPECT_NE(result.counters.drawn.find(" 4"), std::string::npos) << result.counters.drawn;
    EXPECT_FALSE(result.counters.first_missing.empty());
    EXPECT_TRUE(result.counters.second_missing.empty());
    // minLU and maxLU hold the values of the analyses that qualified.
    EXPECT_EQ(m_document.xy.axis_table.cell(1, axis_column::min_lu), "5");
    // The 60 and 70 of the rows without a shown group would have raised this maximum had they been
    // taken in.
    EXPECT_EQ(m_document.xy.axis_table.cell(2, axis_column::max_lu), "50");
}

TEST_F(XYDrawingTest, AFarValueIsHeldOffTheImageAndTheOthersStillDraw) {
    // Converting a position made from 1e300 to int would be undefined behaviour, so the mapping
    // holds it at a million units.
    const int far = add("1e300", "50");
    const int near = add("5", "50");
    // A line whose every number is far out of range: its pen, colour and text place are held.
    TextGrid& lines = m_document.xy.lines_table;
    for (const int column : {1, 2, 5, 6, 7, 8, 10, 11})
        lines.set(1, column, column == 6 ? "-1e300" : "1e300");
    lines.set(1, 3, "x");
    m_document.xy.axis_table.set(1, axis_column::size, "1e300");
    XYDrawResult result;
    draw_screen(&result);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(recorded(near), QPoint(500, 500));
    EXPECT_LE(std::abs(recorded(far).x()), 1'000'000 + k_xy_left);
}

TEST_F(XYDrawingTest, AnAbsentYHeadingIsToldOnceWithItsCount) {
    for (int k = 0; k < 3; ++k)
        add("5", "50");
    // No column is headed Zz, yet the drawing succeeds: the absence becomes one notice with the
    // heading, y_index and the number of analyses, 3.
    m_document.xy.y_quantity = "Zz";
    m_document.xy.y_index = 7;
    XYDrawResult result;
    draw_screen(&result);
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices.front(), "<Zz> ItemIndex=7 (× 3)");
    // Nothing drawn is told once too, in place of a message per analysis.
    m_document.xy.y_quantity = "T°C";
    // Both headings exist again, so the one notice expected is about the empty groups. draw_screen
    // overwrites the whole result, which removes the notice on Zz.
    m_document.table.grid.set(1, indice_grid(m_document.table.grid, "Groupe"), "");
    m_document.table.grid.set(2, indice_grid(m_document.table.grid, "Groupe"), "");
    m_document.table.grid.set(3, indice_grid(m_document.table.grid, "Groupe"), "");
    draw_screen(&result);
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices.front(), xy_nothing_drawn(m_texts, "pH", "T°C"));
}

TEST_F(XYDrawingTest, AxisChecksEndTheDrawingAndCorrectTheLogBounds) {
    // With log X, a minimum of 0 and a maximum of 10 give 10 / 100 = 0.1. With both axes log, Y
    // also becomes 100 / 100 = 1, and Y's message is the one reported. A step of 0.001 over a
    // range of 10 asks for 10 000 ticks and is refused.
    struct Case {
        const char* name;
        bool x_log;
        bool y_log;
        const char* x_min;
        const char* x_step;
        const char* message_part;
        bool redraw;
        const char* corrected_x_min;
        const char* corrected_y_min;
    };
    // A log minimum ≤ 0 becomes a hundredth of |max|; only the X correction redraws.
    const Case cases[] = {
        {"log X", true, false, "0", "1", "X ! ", true, "0.1", "0"},
        {"log X and Y", true, true, "-1", "1", "Y ! ", true, "0.1", "1"},
        {"log Y", false, true, "0", "1", "Y ! ", false, "0", "1"},
        {"step 0", false, false, "0", "0", " X ", false, "0", "0"},
        {"too many ticks", false, false, "0", "0.001", " X ", false, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bounds are written again for each case, because the case before may have corrected
        // them in the table.
        set_axis(1, c.x_min, "10", c.x_step);
        set_axis(2, "0", "100", "10");
        m_options.x_log = c.x_log;
        m_options.y_log = c.y_log;
        add("5", "50");
        XYDrawResult result;
        const QImage image = draw_screen(&result);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.message_part), std::string::npos) << result.error;
        EXPECT_EQ(result.redraw, c.redraw);
        EXPECT_EQ(result.drawn, 0);
        EXPECT_EQ(m_document.xy.axis_table.cell(1, axis_column::min), c.corrected_x_min);
        EXPECT_EQ(m_document.xy.axis_table.cell(2, axis_column::min), c.corrected_y_min);
        // The corrected table draws at the next pass.
        if (c.redraw) {
            // One more pass is enough even with both axes log, since the first pass corrected the
            // two minima together.
            draw_screen(&result);
            EXPECT_TRUE(result) << result.error;
        }
    }
}

TEST_F(XYDrawingTest, LabelsOnlyTheRowsMarkedXYAndLeadsMovedLabelsBack) {
    add("2", "20", "x");
    add("5", "50");
    const int moved = add("8", "80", "x");
    LabelEntry& entry = m_document.xy_labels[static_cast<std::size_t>(moved)];
    // Marked as moved before the drawing, the label keeps the place given here; otherwise it would
    // follow its point at (740, 260).
    entry.moved = true;
    entry.label_x = 300;
    entry.label_y = 700;
    m_options.label_colour = rgb(0, 128, 0);
    XYDrawResult result;
    const QImage image = draw_screen(&result);
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.label_boxes.size(), 2u);
    // The unmoved label starts right of its point, at the point's height.
    EXPECT_GT(result.label_boxes[0].x, 260);
    EXPECT_EQ(result.label_boxes[0].y, 740);
    // The moved one hangs above its place, with a stroke under it.
    EXPECT_EQ(result.label_boxes[1].x, 300);
    EXPECT_EQ(result.label_boxes[1].y, 700 - 25 - 1);
    EXPECT_EQ(from_qcolor(image.pixelColor(310, 705)), rgb(0, 128, 0));
    // It stays moved while the point table is redrawn.
    EXPECT_TRUE(m_document.xy_labels[static_cast<std::size_t>(moved)].moved);
    EXPECT_EQ(m_document.xy_labels[static_cast<std::size_t>(moved)].label_x, 300);
}

TEST_F(XYDrawingTest, VariantsChangeWhatIsDrawnAroundThePoints) {
    add("2", "20");
    add("5", "50");
    add("8", "30");
    const QImage plain = draw_screen();
    struct Case {
        const char* name;
        bool XYDrawing::*option;
    };
    const Case cases[] = {
        {"Histogramme", &XYDrawing::histogram}, {"Lignes", &XYDrawing::lines},
        {"Ronds", &XYDrawing::rings},           {"bissectrice", &XYDrawing::bisector},
        {"Légende", &XYDrawing::legend_shown},
    };
    m_document.xy.style_table.set(1, style_column::legend, "Granite");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the defaults first, so that each case differs from the plain drawing by one
        // option.
        m_options = {};
        m_options.*c.option = true;
        EXPECT_NE(draw_screen(), plain);
    }
    // Bars reach down to the X axis.
    m_options = {};
    m_options.histogram = true;
    const QImage bars = draw_screen();
    // The point of pH 5 is at (500, 500). Pixel row 880 is just above the axis at 900 and far
    // below the symbol, so the fill found there belongs to the bar.
    EXPECT_EQ(from_qcolor(bars.pixelColor(500, 880)), m_document.couleurs_groupes[1].fill);
}

TEST_F(XYDrawingTest, LinesTableRowsAreDrawnWithTheirBandAndAngle) {
    add("5", "50");
    TextGrid& lines = m_document.xy.lines_table;
    // y = 10 x from (0, 0) to (10, 100): the diagonal of the box, 45° on screen.
    for (const auto& [column, text] : std::vector<std::pair<int, std::string>>{
             {1, std::to_string(rgb(0, 0, 128))},
             {3, "x"},
             {6, "0"},
             {7, "0"},
             {8, "10"},
             {9, "100"}})
        lines.set(6, column, text);
    m_options.band = 10;
    const QImage image = draw_screen();
    EXPECT_EQ(lines.cell(6, 5), "45");
    // The line is painted over its band, both seen through each other (navy passes the band).
    EXPECT_EQ(from_qcolor(image.pixelColor(300, 700)), rgb(0, 0, 128));
    // 10 Y units are 80 pixels: 70 pixels off the line, still within the band; 100 beyond it.
    EXPECT_EQ(from_qcolor(image.pixelColor(300, 630)), m_options.band_colour);
    // The band is measured along Y, not square to the line: this pixel is 100 above the line but
    // only about 71 from it at right angles, which is less than 80, and it must still be white.
    EXPECT_EQ(from_qcolor(image.pixelColor(300, 600)), rgb(255, 255, 255));
}

TEST_F(XYDrawingTest, SvgOfDeltaTitlesParsesAndHoldsTheDeltaAndPermilleSigns) {
    m_document.xy.x_quantity = "18O";
    m_document.xy.x_title = "d18O% V-SMOW";
    m_document.xy.y_quantity = "2H";
    m_document.xy.y_title = "d2H% V-SMOW";
    m_options.isotopes = XYIsotopePreset::o18_h2;
    m_options.title_shown = true;
    m_options.title = "Isotopes <&>";
    const int row = add("7", "20", "x");
    m_document.table.grid.set(row, indice_grid(m_document.table.grid, "18O"), "-5");
    m_document.table.grid.set(row, indice_grid(m_document.table.grid, "2H"), "-30");
    // Steps of 5 and 20 put no tick at 1, so the text 1 looked for at the end is the label of the
    // analysis.
    set_axis(1, "-15", "10", "5");
    set_axis(2, "-100", "100", "20");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(k_side, k_side));
    const XYDrawResult result = draw(svg, 'F');
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.drawn, 1);
    const SvgTexts texts = read_svg_texts(buffer.data());
    ASSERT_TRUE(texts.error.isEmpty()) << texts.error.toStdString();
    // One of each sign per title: the d and the % of the title text are replaced, and the mass
    // number becomes a text of its own.
    EXPECT_EQ(texts.texts.count(QString(QChar(0x03B4))), 2);
    EXPECT_EQ(texts.texts.count(QString(QChar(0x2030))), 2);
    EXPECT_TRUE(texts.texts.contains(QStringLiteral("18")));
    EXPECT_TRUE(texts.texts.contains(QStringLiteral("  2")));
    EXPECT_TRUE(texts.texts.contains(QStringLiteral(" V-SMOW")));
    EXPECT_TRUE(texts.texts.contains(QStringLiteral("Isotopes <&>")));
    EXPECT_TRUE(texts.texts.contains(QStringLiteral("1"))); // the label
}

TEST_F(XYDrawingTest, PlainTitlesTakeTheirUnitCaptions) {
    m_document.xy.x_quantity = m_document.xy.x_title = "Ca+Mg-Na-K";
    add("5", "50");
    m_options.unit = XYUnit::mg_l;
    m_options.x_unit = "(mg/L)";
    m_options.y_unit = "(°C)";
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(k_side, k_side));
    ASSERT_TRUE(draw(svg, 'F'));
    const SvgTexts texts = read_svg_texts(buffer.data());
    ASSERT_TRUE(texts.error.isEmpty()) << texts.error.toStdString();
    // In mg/L the caption of this composite quantity gains a %, while the Y caption passes
    // unchanged. The title stays a single text, its plus and minus signs included.
    EXPECT_TRUE(texts.texts.contains(QStringLiteral("(mg/L) %")));
    EXPECT_TRUE(texts.texts.contains(QStringLiteral("(°C)")));
    EXPECT_TRUE(texts.texts.contains(QStringLiteral("Ca+Mg-Na-K")));
}

} // namespace
} // namespace ostreva
