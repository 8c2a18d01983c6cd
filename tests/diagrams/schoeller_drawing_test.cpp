/*
 * Draws whole Schoeller diagrams into images, SVG and PDF and checks the outcome through pixel
 * colours, the drawing result and the recorded points. Each test fills the fixture's document and
 * options, then calls draw or draw_screen, which hand that shared state to
 * schoeller_traite_canvas. Most positions rest on one flat curve of 2 meq/L, so a test can look
 * along a single pixel row. Tests that loop over several samples replace the document first, since
 * samples otherwise accumulate.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "diagrams/schoeller/drawing.h"
#include "io/qzd.h"
#include "support/gui_environment.h"
#include "support/sample_table.h"
#include "support/scripted_dialogs.h"
#include "support/separator_scope.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// A drawing 1000 pixels wide: a thousandth is a pixel.
constexpr int k_width = 1000;
// 2 meq/L on every ion axis by the axes' own factors: a flat curve at y = 461.
constexpr int k_flat_y = 461;
// The height follows from the logarithmic axis: 980 - round(log10(2000) / log10(300000) × 861) =
// 980 - 519 = 461. There is no K and no CO3, so Na and HCO3 alone carry the Na+K and HCO3+CO3
// axes. Changing one value bends the curve and breaks the pixel checks.
const std::vector<std::pair<const char*, const char*>> k_flat = {
    {"Ca", "40.1"},  {"Mg", "24.3"},  {"Na", "46"},  {"Cl", "71"},
    {"SO4", "96.1"}, {"HCO3", "122"}, {"NO3", "124"}};

// Holds what a drawing needs, so a test changes only the part it is about. GoogleTest builds a new
// fixture for each test, so changes do not leak from one to the next.
class SchoellerDrawingTest : public testing::Test {
protected:
    // Takes the cells by value because it appends the slot and the name to them. The returned
    // number is the row of the new analysis, which indexes the record table.
    int add_sample(std::vector<std::pair<const char*, const char*>> cells, const char* slot,
                   const char* name = "Source") {
        cells.emplace_back("Schoeller", slot);
        cells.emplace_back("Nom", name);
        return add_analysis(m_document.table, cells);
    }

    // Leaves one ion out to make a gap in the curve. A heading that is not in k_flat leaves the
    // list whole.
    static std::vector<std::pair<const char*, const char*>> without(const char* heading) {
        std::vector<std::pair<const char*, const char*>> cells;
        for (const auto& cell : k_flat)
            if (std::string(cell.first) != heading)
                cells.push_back(cell);
        return cells;
    }

    // The painter is begun and ended here, so the device is finished when the result comes back;
    // SVG and PDF output is completed only by end(). A painter that cannot start becomes a failed
    // result with an error text.
    SchoellerDrawResult draw(QPaintDevice& device, char mode,
                             SchoellerPointTable* record = nullptr) {
        QPainter painter;
        if (!painter.begin(&device)) {
            SchoellerDrawResult failed;
            failed.error = "no painter";
            return failed;
        }
        const SchoellerSource source{m_document, m_ions, m_font, m_texts, m_number_errors};
        // The height goes before the width, the reverse of the usual Qt order. The images here are
        // square and would not reveal a swap.
        SchoellerDrawResult result = schoeller_traite_canvas(
            mode, painter, device.height(), device.width(), source, m_options, record);
        painter.end();
        return result;
    }

    QImage draw_screen(SchoellerDrawResult* result = nullptr, SchoellerPointTable* record = nullptr,
                       int side = k_width) {
        QImage image(side, side, QImage::Format_RGB32);
        // Red marks pixels that were never painted. A refused drawing must leave it in place, so
        // tests look for it at (500, 500).
        image.fill(Qt::red);
        const SchoellerDrawResult drawn = draw(image, 'E', record);
        if (result != nullptr)
            *result = drawn;
        return image;
    }

    // Pixels of the colour along the curve's height between two x, thousandths.
    static int coloured(const QImage& image, int from_x, int to_x, int y, QColor colour) {
        // The end is excluded, so a solid line from 160 to 200 counts 40. The colour must match
        // exactly, which means a blended edge pixel is not counted.
        int count = 0;
        for (int x = from_x; x < to_x; ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        return count;
    }

    // Declared first, so it is constructed before the tables and the document and destroyed after
    // them.
    SeparatorScope m_separator{'.'};
    IonTable m_ions = table_ions_defaut();
    LanguageTexts m_texts;
    NumberErrors* m_number_errors = nullptr;
    Document m_document = new_document();
    SchoellerDrawing m_options;
    QFont m_font;
};

TEST_F(SchoellerDrawingTest, BadScaleIsRefusedBeforeDrawing) {
    add_sample(k_flat, "1");
    struct Case {
        double max, min;
    };
    // A logarithmic axis needs a minimum above zero and a maximum above the minimum: zero,
    // negative, equal and reversed bounds break this. The last two pairs are in order but too
    // extreme, and are refused as well.
    const Case cases[] = {{300, 0}, {300, -0.5}, {1, 1}, {0.001, 300}, {300, 1e-10}, {1e12, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.max) + " " + std::to_string(c.min));
        m_options.scale_max = c.max;
        m_options.scale_min = c.min;
        SchoellerDrawResult result;
        const QImage image = draw_screen(&result);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.error.find("Min.") != std::string::npos ||
                    result.error.find("Max.") != std::string::npos)
            << result.error;
        EXPECT_EQ(image.pixelColor(500, 500), QColor(Qt::red)) << "nothing drawn";
    }
}

TEST_F(SchoellerDrawingTest, ALongTitleStaysInItsBox) {
    // right-aligned at 950, the box starts 10 pixels from the left and ends at y 42
    m_options.name_shown = false;
    m_document.schoeller.place_title = std::string(400, 'W');
    // Uses a white image of its own instead of draw_screen, because the check looks for any pixel
    // that is not white.
    QImage image(k_width, k_width, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(draw(image, 'F'));
    const auto inked = [&](int from_x, int to_x, int from_y, int to_y) {
        for (int y = from_y; y < to_y; ++y)
            for (int x = from_x; x < to_x; ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(10, 950, 10, 42)) << "the title is written";
    // The strips beside the box are searched down to y = 48, a little below its end at 42, so text
    // that wraps or spills at the lower corners is noticed too.
    EXPECT_FALSE(inked(0, 10, 0, 48)) << "nothing left of the box";
    EXPECT_FALSE(inked(950, 1000, 0, 48)) << "nothing right of it";
}

TEST_F(SchoellerDrawingTest, UnreadableStyleOfAUsedSlotIsRefused) {
    add_sample(k_flat, "2");
    // Slot 2 is in use, so its style has to be read. The error must name the slot, and the
    // untouched red shows that the styles are read before anything is painted.
    m_document.schoeller.style_grid.set(2, 3, "épais");
    SchoellerDrawResult result;
    const QImage image = draw_screen(&result);
    EXPECT_NE(result.error.find("emplacement 2"), std::string::npos) << result.error;
    EXPECT_EQ(image.pixelColor(500, 500), QColor(Qt::red));
}

TEST_F(SchoellerDrawingTest, SlotsDrawInTheirColours) {
    struct Case {
        const char* slot;
        QColor colour;
    };
    // slot 1's default colour; slots 15 to 25 start black
    const Case cases[] = {{"1", QColor(152, 60, 3)}, {"20", QColor(0, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // A new document for each case, so the slot drawn before does not add a second curve at
        // the same height.
        m_document = new_document();
        add_sample(k_flat, c.slot);
        SchoellerDrawResult result;
        const QImage image = draw_screen(&result);
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(result.drawn_slots, 1);
        // the curve between the Ca and Mg axes, 3 pixels wide, and the legend line at
        // y = 200 + 30 × slot + 10
        EXPECT_EQ(coloured(image, 160, 200, k_flat_y, c.colour), 40);
        // The row below the centre of a 3-pixel line must be filled as well, which tells the curve
        // from a 1-pixel one.
        EXPECT_EQ(coloured(image, 160, 200, k_flat_y + 1, c.colour), 40);
        const int legend_y = 210 + 30 * std::stoi(c.slot);
        EXPECT_EQ(image.pixelColor(745, legend_y), c.colour);
    }
}

// A value missing between two others is bridged by a thin dotted line, while a value missing at
// the end simply stops the curve. The checks read the curve's centre row and the row below it,
// because the 3-pixel curve covers both and the bridge only the first.
TEST_F(SchoellerDrawingTest, MissingValuesBreakOrEndTheLine) {
    const QColor colour(152, 60, 3);
    struct Case {
        const char* missing;
        int from_x, to_x; // the stretch looked at, clear of the axes' ticks
        bool solid;       // every pixel of the stretch in the slot's colour
        bool dotted;      // some pixels of it, on one pixel's width
        bool empty;       // none
        bool patterns = false;
    };
    const Case cases[] = {
        {"", 310, 368, true, false, false},    // Na+K towards Cl, short of the Cl ticks
        {"Cl", 310, 368, false, true, false},  // the gap to SO4 bridged by a dotted line
        {"NO3", 560, 600, false, false, true}, // the line ends at HCO3+CO3
        // the bridge stays a plain dotted line whatever the slot's pattern (slot 1: squares)
        {"Cl", 310, 368, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + (c.patterns ? " tirets" : ""));
        m_options.patterns = c.patterns;
        m_document = new_document();
        add_sample(without(c.missing), "1");
        SchoellerDrawResult result;
        const QImage image = draw_screen(&result);
        ASSERT_TRUE(result) << result.error;
        const int length = c.to_x - c.from_x;
        const int on_line = coloured(image, c.from_x, c.to_x, k_flat_y, colour);
        const int beside = coloured(image, c.from_x, c.to_x, k_flat_y + 1, colour);
        if (c.solid) {
            EXPECT_EQ(on_line, length);
            EXPECT_EQ(beside, length);
        }
        if (c.dotted) {
            // Some pixels coloured but not all of them means dotted; the exact pattern is left
            // open.
            EXPECT_GT(on_line, 0);
            EXPECT_LT(on_line, length);
            EXPECT_EQ(beside, 0) << "the bridge is one pixel wide";
        }
        if (c.empty) {
            EXPECT_EQ(on_line, 0);
        }
    }
}

TEST_F(SchoellerDrawingTest, TheLaterRowOfASlotWinsAndIsRecorded) {
    const int first = add_sample(k_flat, "3", "premier");
    // This row holds only Ca, so any Mg point in the record would have to come from the earlier
    // row. The check on index 1 shows that the two rows are not merged.
    const int later = add_sample({{"Ca", "401"}}, "3", "second");
    SchoellerDrawResult result;
    SchoellerPointTable record;
    draw_screen(&result, &record);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.drawn_slots, 1);
    // The slots are indexed from 0 and the style grid's rows from 1, so slot 3 is slots[2] in one
    // and row 3 in the other. Drawing writes the winning row into both.
    EXPECT_EQ(m_document.schoeller.slots[2].row, later);
    EXPECT_EQ(m_document.schoeller.style_grid.cell(3, 1), std::to_string(later));
    // The record is indexed by table row with entry 0 unused, hence 3 entries for 2 analyses.
    ASSERT_EQ(record.size(), 3u);
    EXPECT_FALSE(record[static_cast<std::size_t>(first)][0].y) << "not shown, not recorded";
    // 20 meq/L of Ca: 980 - round(log10(20000) / log10(300000) × 861) = 304
    EXPECT_EQ(record[static_cast<std::size_t>(later)][0], (SchoellerPoint{140, 304}));
    EXPECT_FALSE(record[static_cast<std::size_t>(later)][1].y);
    // the reading is the later row's one value: 401 / 40.08 × 2
    ASSERT_TRUE(result.read_max && result.read_min);
    // The reading uses the molar mass 40.08, whereas the axis factor makes 401 mg/L exactly 20. On
    // the axis the difference is far below a pixel, but the tolerance of 1e-5 tells them apart.
    EXPECT_NEAR(*result.read_max, 20.00998, 1e-5);
    EXPECT_NEAR(*result.read_min, 20.00998, 1e-5);
}

TEST_F(SchoellerDrawingTest, AnEmptyTableDrawsTheAxesAndReadsNothing) {
    SchoellerDrawResult result;
    const QImage image = draw_screen(&result);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.drawn_slots, 0);
    // With no values the readings stay empty and are not reported as 0, which a logarithmic scale
    // could not use.
    EXPECT_FALSE(result.read_max);
    EXPECT_FALSE(result.read_min);
    EXPECT_EQ(image.pixelColor(140, 700), QColor(0, 128, 128)) << "the Ca axis in teal";
    EXPECT_EQ(image.pixelColor(60, 700), QColor(128, 0, 128)) << "a meq/L axis in purple";
}

TEST_F(SchoellerDrawingTest, TracingACurveTwiceLeavesTheImageAsItWas) {
    add_sample(without("Cl"), "2");
    SchoellerPointTable record;
    const QImage drawn = draw_screen(nullptr, &record);
    // The copy shares its pixels with the first image until the painter writes to it; Qt then
    // separates them, so drawn stays unchanged for the final comparison.
    QImage image = drawn;
    const SchoellerCurve& curve = record[1];
    {
        // The inner block ends the painter before the pixels are read and before the second pass
        // starts.
        QPainter painter(&image);
        trace_schoeller_curve(painter, k_width, curve, 2);
    }
    // yellow XOR slot 2's (5, 88, 30) on the curve between Ca and Mg; yellow XOR white, blue,
    // on the page left of the legend line and above the curve
    EXPECT_EQ(image.pixelColor(180, k_flat_y), QColor(250, 167, 30));
    EXPECT_EQ(image.pixelColor(180, k_flat_y - 3), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(725, 270), QColor(0, 0, 255));
    {
        QPainter painter(&image);
        trace_schoeller_curve(painter, k_width, curve, 2);
    }
    EXPECT_EQ(image, drawn);
}

TEST_F(SchoellerDrawingTest, AutomaticPlacementKeepsEveryNameOfTheExampleClear) {
    // The example's first 25 analyses in the 25 slots, in the page's face.
    ScriptedDialogs dialogs;
    const QzdRead read = lire_qzd(OSTREVA_SOURCE_DIR "/examples/exemple.qzd", true, new_document(),
                                  dialogs, LanguageTexts());
    ASSERT_TRUE(read.ok());
    m_document = read.document;
    ASSERT_GE(m_document.table.analysis_count, k_schoeller_slots);
    // Each of the first k_schoeller_slots rows gets its own row number as slot, replacing what the
    // example held, so no two of them compete for one.
    const int column = indice_grid(m_document.table.grid, "Schoeller");
    for (int row = 1; row <= m_document.table.analysis_count; ++row)
        m_document.table.grid.set(row, column, row <= k_schoeller_slots ? std::to_string(row) : "");
    // Label sizes depend on the font, so the face is set before the drawing measures any text.
    m_font = QFont(QStringLiteral("Arial"));
    m_options.auto_labels = true;
    // the picture at 100 %, the page on a screen 1000 pixels high, and a smaller page
    for (const int side : {1502, 900, 640}) {
        SCOPED_TRACE(side);
        SchoellerDrawResult result;
        const QImage image = draw_screen(&result, nullptr, side);
        ASSERT_TRUE(result) << result.error;
        // Every slot must have its label box: a placement that dropped difficult names would
        // otherwise pass the overlap checks below.
        ASSERT_EQ(result.label_boxes.size(), static_cast<std::size_t>(k_schoeller_slots));
        // nine axes with a unit each, seven names, their scale numbers, the title and the name
        EXPECT_GT(result.text_boxes.size(), 60U);
        EXPECT_GE(result.point_boxes.size(), result.label_boxes.size());
        for (std::size_t i = 0; i < result.label_boxes.size(); ++i) {
            const LabelBox& box = result.label_boxes[i];
            EXPECT_GE(box.x, 0);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.x + box.width, image.width());
            EXPECT_LE(box.y + box.height, image.height());
            // Starting at i + 1 compares each pair once and never a box with itself.
            for (std::size_t j = i + 1; j < result.label_boxes.size(); ++j)
                EXPECT_FALSE(boxes_overlap(box, result.label_boxes[j])) << i << " and " << j;
            for (const auto* others : {&result.text_boxes, &result.point_boxes})
                for (const LabelBox& other : *others)
                    EXPECT_FALSE(boxes_overlap(box, other))
                        << box.x << ", " << box.y << " covers " << other.x << ", " << other.y;
        }
    }
}

TEST_F(SchoellerDrawingTest, VectorPicturesDrawWithoutWarnings) {
    // The three samples give a full curve, one with a bridged gap and one that ends early, so each
    // way of drawing a line reaches the vector devices.
    add_sample(k_flat, "1");
    add_sample(without("Cl"), "8");
    add_sample(without("NO3"), "12");
    m_options.patterns = true;
    struct Case {
        const char* name;
        int spacing; // "écart": 1000 leaves every segment shorter than half a spacing
    };
    const Case cases[] = {{"svg", 15}, {"pdf", 15}, {"svg, wide spacing", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_options.pattern_spacing = c.spacing;
        const bool is_svg = std::string(c.name).starts_with("svg");
        QBuffer bytes;
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(QSize(1502, 1502));
        QBuffer pdf_bytes;
        // The PDF buffer is opened by hand; the SVG generator opens its own when painting begins.
        // Both buffers are declared before the devices that write to them, so they outlive them.
        pdf_bytes.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&pdf_bytes);
        pdf.setResolution(72);
        QPaintDevice& device = is_svg ? static_cast<QPaintDevice&>(svg) : pdf;
        // Created just before the drawing, so it gathers the messages Qt gives while painting.
        const QtWarnings warnings;
        const SchoellerDrawResult result = draw(device, 'F');
        EXPECT_TRUE(result) << result.error;
        EXPECT_EQ(result.drawn_slots, 3);
        // The streamed text is evaluated only if the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
        EXPECT_GT((is_svg ? bytes : pdf_bytes).size(), 1000);
    }
}

} // namespace
} // namespace ostreva
