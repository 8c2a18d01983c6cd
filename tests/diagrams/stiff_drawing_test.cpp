#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "diagrams/framework/colours.h"
#include "diagrams/stiff/drawing.h"
#include "support/gui_environment.h"
#include "support/sample_table.h"
#include "support/separator_scope.h"
#include "support/text_recorder.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// A square drawing 1000 pixels wide: a thousandth is a pixel.
constexpr int k_side = 1000;

// One meq/L value for each of the six ions a polygon shows (NO3 none).
struct Meq {
    double na = 0, ca = 0, mg = 0, cl = 0, hco3 = 0, so4 = 0;
};

class StiffDrawingTest : public testing::Test {
protected:
    StiffDrawingTest() { m_options.format = SheetFormat::square; }

    void set(int row, const char* heading, const std::string& text) {
        m_document.table.grid.set(row, indice_grid(m_document.table.grid, heading), text);
    }

    // The cells hold mg/L: each meq/L value is turned back through the ion table. The "Stiff"
    // cell gets the slot number.
    int add_sample(const Meq& meq, int slot, const std::string& group = "1") {
        const int row = add_analysis(m_document.table);
        const auto put = [&](const char* heading, double value) {
            const double charge = std::abs(propriete_ion(m_ions, 'Q', heading));
            set(row, heading, general_form(mmol_to_mg(m_ions, heading, value / charge)));
        };
        put("Na", meq.na);
        put("Ca", meq.ca);
        put("Mg", meq.mg);
        put("Cl", meq.cl);
        put("HCO3", meq.hco3);
        put("SO4", meq.so4);
        set(row, "Nom", "Source " + std::to_string(row));
        set(row, "Groupe", group);
        set(row, "Stiff", slot > 0 ? std::to_string(slot) : "");
        return row;
    }

    StiffDrawResult draw(QPaintDevice& device, char mode) {
        QPainter painter(&device);
        const StiffSource source{m_document, m_ions, QFont(), m_texts, m_number_errors};
        return stiff_traite_canvas(mode, painter, device.height(), device.width(), source,
                                   m_options);
    }

    QImage draw_image(char mode, StiffDrawResult* result = nullptr) {
        QImage image(k_side, k_side, QImage::Format_RGB32);
        image.fill(Qt::white);
        const StiffDrawResult drawn = draw(image, mode);
        if (result != nullptr)
            *result = drawn;
        return image;
    }

    static Colour pixel(const QImage& image, int x, int y) {
        return from_qcolor(image.pixelColor(x, y));
    }

    SeparatorScope m_separator{'.'};
    IonTable m_ions = table_ions_defaut();
    LanguageTexts m_texts;
    NumberErrors* m_number_errors = nullptr;
    Document m_document = new_document();
    StiffDrawing m_options;
};

TEST_F(StiffDrawingTest, RefusesWhatCannotBeDrawnAndLeavesTheSurface) {
    add_sample({2, 2, 2, 2, 2, 2}, 1);
    struct Case {
        const char* name;
        double max, step;
        int spacing;
    };
    constexpr Case cases[] = {
        {"Max 0", 0, 0.5, 100},
        {"Pas 0 would loop for ever", 3, 0, 100},
        {"Pas below 0", 3, -0.5, 100},
        {"spacing 0 would divide by zero", 3, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_options.scale = {c.max, c.step};
        m_options.polygon_spacing = c.spacing;
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::red);
        const StiffDrawResult result = draw(image, 'E');
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(result.polygon_count, 0);
        EXPECT_EQ(pixel(image, 100, 100), rgb(255, 0, 0));
    }
}

TEST_F(StiffDrawingTest, DrawsEveryNumberedAnalysisInEachLayout) {
    struct Case {
        int count;
        bool compact;
    };
    constexpr Case cases[] = {{1, false}, {12, false}, {13, false}, {40, false},
                              {1, true},  {12, true},  {13, true},  {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.compact ? " compact" : ""));
        m_document = new_document();
        for (int k = 1; k <= c.count; ++k)
            add_sample({1, 1, 1, 1, 1, 0.1 * k}, k);
        m_options.compact = c.compact;
        m_options.format = SheetFormat::a4;
        QImage image(678, 960, QImage::Format_RGB32);
        image.fill(Qt::white);
        const StiffDrawResult result = draw(image, 'E');
        EXPECT_TRUE(result) << result.error;
        EXPECT_EQ(result.polygon_count, c.count);
        // the largest value read is the last analysis's SO4 (its slot number × 0.1)
        EXPECT_NEAR(result.values_read, std::max(1.0, 0.1 * c.count), 1e-9);
        EXPECT_TRUE(result.notice.empty());
    }
}

TEST_F(StiffDrawingTest, ShowsEachFilledSlotOnceWhateverTheGaps) {
    add_sample({1, 1, 1, 1, 1, 1}, 1);
    add_sample({1, 1, 1, 1, 1, 1}, 3);
    // only slot 5 holds a value of 5: a search from slot p would show slot 3 twice instead
    add_sample({1, 5, 1, 1, 1, 1}, 5);
    StiffDrawResult result;
    draw_image('E', &result);
    EXPECT_EQ(result.polygon_count, 3);
    EXPECT_NEAR(result.values_read, 5, 1e-9);
    // the slot table follows the column, rebuilt by the drawing
    EXPECT_EQ(m_document.stiff.slots_in_use, 3);
}

TEST_F(StiffDrawingTest, TellsTheCellsThatAreNoNumberToTheSourceCollector) {
    struct Recorder final : NumberErrors {
        std::vector<std::string> messages;
        void conversion_error(const std::string& message) override { messages.push_back(message); }
    } recorder;
    add_sample({1, 1, 1, 1, 1, 1}, 1);
    set(1, "Mg", "1.2.3");
    m_number_errors = &recorder;
    StiffDrawResult result;
    draw_image('E', &result);
    EXPECT_TRUE(result) << result.error;
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Erreur de conversion\n\r'1.2.3' n'est "
                                                          "pas une valeur numérique correcte"});
}

TEST_F(StiffDrawingTest, WarnsWhenNoAnalysisIsNumberedAndStillDrawsTheFrames) {
    add_sample({1, 1, 1, 1, 1, 1}, 0);
    StiffDrawResult result;
    // the screen's whole pixels: the top and bottom lines coincide and AND to the same colour
    const QImage image = draw_image('E', &result);
    EXPECT_TRUE(result);
    EXPECT_EQ(result.notice, m_texts.texte_langue(819));
    EXPECT_EQ(result.polygon_count, 0);
    // worked by hand: square page, n = 0, top = bottom = 500; the frame's line from x 350 to 650
    EXPECT_EQ(pixel(image, 400, 500), m_document.stiff.colours[2]);
}

TEST_F(StiffDrawingTest, FillsThePolygonWithItsColourOrItsGroupColour) {
    struct Case {
        const char* name;
        ColourMode mode;
        bool group_colour;
    };
    constexpr Case cases[] = {
        {"couleur: colour 2", ColourMode::colour, false},
        {"couleur groupe: the group's fill", ColourMode::transparent, true},
        {"gris: colour 2 in grey", ColourMode::grey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_document = new_document();
        add_sample({2, 2, 2, 2, 2, 2}, 1, "2");
        m_options.colour_mode = c.mode;
        m_options.transparent = false;
        const QImage image = draw_image('C');
        const Colour expected = c.group_colour ? m_document.couleurs_groupes[2].fill
                                               : couleur_mode(m_document.stiff.colours[1], c.mode);
        // worked by hand: one polygon on the square page, top 450, rows 480, 510, 540; each
        // value 2 meq/L lies 100 thousandths from the centre 500: (450, 510) is inside
        EXPECT_EQ(pixel(image, 450, 510), expected);
        EXPECT_EQ(pixel(image, 300, 510), rgb(255, 255, 255)); // left of the frame
    }
}

TEST_F(StiffDrawingTest, CompactOutlinesEachPolygonInItsGroupColour) {
    add_sample({1.2, 1.2, 1.2, 1.2, 1.2, 1.2}, 1, "3");
    m_options.compact = true;
    const QImage image = draw_image('C');
    // worked by hand: compact square page, c = 150, d = 130, top 350, polygon top 240, rows
    // 370, 500, 630; 1.2 meq/L is 1.2 × 500 / 6 = 100 from the centre 500: the left edge runs
    // down x = 400, 6 pixels wide, clear of the scale lines (375, 417, 458)
    EXPECT_EQ(pixel(image, 400, 435), m_document.couleurs_groupes[3].fill);
    EXPECT_EQ(pixel(image, 450, 435), rgb(255, 255, 255)); // no fill inside
    // the legend line of the one entry: y = 350 - 36 × (1 - 1 + 2) = 278, line at 268 from x
    // 420 to 480
    EXPECT_EQ(pixel(image, 450, 268), m_document.couleurs_groupes[3].fill);
}

TEST_F(StiffDrawingTest, PolygonsOnlyDrawsNothingElse) {
    add_sample({1, 1, 1, 1, 1, 1}, 1);
    m_options.polygons_only = true;
    m_options.title_shown = true;
    const QImage image = draw_image('C');
    // worked by hand: the polygon spans x 450..550 (1 meq/L is 50 from 500), y 480..540, and
    // its outline 2 pixels wide
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x < 448 || x > 552 || y < 478 || y > 542) &&
                pixel(image, x, y) != rgb(255, 255, 255))
                ++outside;
    EXPECT_EQ(outside, 0);
    EXPECT_NE(pixel(image, 500, 510), rgb(255, 255, 255));
}

TEST_F(StiffDrawingTest, GraphPaperTakesThePlaceOfTheDiagram) {
    add_sample({1, 1, 1, 1, 1, 1}, 1);
    m_options.graph_paper_shown = true;
    m_options.graph_paper = {GraphPaper::squared, 30, 1, 1};
    StiffDrawResult result;
    const QImage image = draw_image('E', &result);
    EXPECT_TRUE(result) << result.error;
    EXPECT_EQ(result.polygon_count, 0);
    // worked by hand: rows every 10 pixels up from 900, columns every 10 from 100; the
    // second row, at 890, is thin and grey, and the polygon's place (500, 510) is a cell
    EXPECT_EQ(pixel(image, 155, 890), rgb(128, 128, 128));
    EXPECT_EQ(pixel(image, 505, 515), rgb(255, 255, 255));

    // lines seen through one another darken: the bold column at x 100 (two pixels wide)
    // crossing the thin row at 890 is the AND of their colours, and each stays its own colour
    // elsewhere
    m_options.graph_paper_colour = rgb(255, 0, 255);
    m_options.graph_paper_bold_colour = rgb(0, 255, 255);
    const QImage crossed = draw_image('E', &result);
    EXPECT_EQ(pixel(crossed, 100, 890), rgb(0, 0, 255));
    EXPECT_EQ(pixel(crossed, 155, 890), rgb(255, 0, 255));
    EXPECT_EQ(pixel(crossed, 100, 885), rgb(0, 255, 255));

    m_options.graph_paper.spacing = 0;
    EXPECT_FALSE(draw_image('E', &result).isNull());
    EXPECT_FALSE(result);
}

TEST_F(StiffDrawingTest, ScaleNumbersNeverTouchTheirNeighbours) {
    struct Case {
        const char* name;
        double max, step;
        int width, height;
        bool two_columns;
        bool every_line; // room enough for a number on every line
    };
    constexpr Case cases[] = {
        // a new user's page: "Zoom tout" on values of 26.4 meq/L, A4 at 636 × 900
        {"Max 30 on A4", 30, 3, 636, 900, false, false},
        {"Max 20 on A4", 20, 2, 636, 900, false, false},
        {"the default scale on A4", 3, 0.5, 636, 900, false, true},
        {"Max 0.5 on A4", 0.5, 0.05, 636, 900, false, false},
        {"two narrower columns", 20, 2, 636, 900, true, false},
        {"Max 6 by 1 on a wide page", 6, 1, 1000, 1000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_document = new_document();
        for (int k = 1; k <= (c.two_columns ? 13 : 1); ++k)
            add_sample({2, 2, 2, 2, 2, 2}, k);
        m_options.scale = {c.max, c.step};
        m_options.format = SheetFormat::a4;
        TextRecorder recorder(c.width, c.height);
        ASSERT_TRUE(draw(recorder, 'F'));

        // The scale numbers of a frame stand on two lines, above and below it.
        std::map<int, std::vector<QRectF>> rows;
        int numbers = 0;
        for (const TextRecorder::Text& text : recorder.texts()) {
            bool number = false;
            text.text.toDouble(&number);
            if (number) {
                rows[static_cast<int>(std::lround(text.box.top()))].push_back(text.box);
                ++numbers;
            }
        }
        ASSERT_FALSE(rows.empty());
        for (auto& [top, boxes] : rows) {
            SCOPED_TRACE(top);
            std::sort(boxes.begin(), boxes.end(),
                      [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
            for (std::size_t k = 1; k < boxes.size(); ++k)
                EXPECT_GE(boxes[k].left() - boxes[k - 1].right(), 1)
                    << "numbers " << k - 1 << " and " << k << " touch";
        }
        // 0 once and every other line twice, above and below each frame
        const int lines = static_cast<int>(std::lround(c.max / c.step)) + 1;
        const int frames = c.two_columns ? 2 : 1;
        if (c.every_line)
            EXPECT_EQ(numbers, frames * 2 * (2 * lines - 1));
        else
            EXPECT_LT(numbers, frames * 2 * (2 * lines - 1));
        // the zero line and the edges are numbered whatever the stride
        EXPECT_GE(numbers, frames * 2 * 3);
    }
}

TEST_F(StiffDrawingTest, VectorPicturesDrawWithoutQtWarnings) {
    add_sample({1, 2, 0.5, 1, 2, 0.5}, 1, "1");
    add_sample({2, 1, 1, 0.5, 1, 3}, 2, "2");
    struct Case {
        const char* name;
        bool compact;
        bool transparent;
    };
    constexpr Case cases[] = {
        {"normal, transparent", false, true},
        {"normal, on white", false, false},
        {"compact", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_options.compact = c.compact;
        m_options.transparent = c.transparent;
        m_options.title_shown = true;
        const QtWarnings warnings;
        QBuffer bytes;
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(QSize(1051, 1502));
        const StiffDrawResult result = draw(svg, 'F');
        EXPECT_TRUE(result) << result.error;
        EXPECT_EQ(result.polygon_count, 2);
        EXPECT_TRUE(warnings.messages().empty())
            << (warnings.messages().empty() ? "" : warnings.messages().front());
        EXPECT_GT(bytes.size(), 0);
    }
}

} // namespace
} // namespace ostreva
