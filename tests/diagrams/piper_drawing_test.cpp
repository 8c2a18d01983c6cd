#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/style_table.h"
#include "diagrams/piper/drawing.h"
#include "diagrams/piper/geometry.h"
#include "io/qzd.h"
#include "support/gui_environment.h"
#include "support/sample_table.h"
#include "support/scripted_dialogs.h"
#include "support/separator_scope.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// A drawing 1000 pixels wide: a thousandth is a pixel.
constexpr int k_width = 1000;

struct Meq {
    double ca = 0, mg = 0, na = 0, k = 0;
    double cl = 0, no3 = 0, so4 = 0, hco3 = 0, co3 = 0;
};

// The sample of the worked examples: Ca 2, Mg 1, Na 1, K 0; Cl 1, SO4 1, HCO3 2 meq/L.
constexpr Meq k_worked{2, 1, 1, 0, 1, 0, 1, 2, 0};

class PiperDrawingTest : public testing::Test {
protected:
    PiperDrawingTest() { m_document.piper.style_table = init_grille_styles(); }

    int column(const char* heading) const { return indice_grid(m_document.table.grid, heading); }

    void set(int row, const char* heading, const std::string& text) {
        m_document.table.grid.set(row, column(heading), text);
    }

    // The cells hold mg/L: each meq/L value is turned back through the ion table.
    int add_sample(const Meq& meq, const std::string& group = "1",
                   const std::string& piper_cell = "", const std::string& name = "Forage") {
        const int row = add_analysis(m_document.table);
        const auto put = [&](const char* heading, double value) {
            if (value == 0)
                return;
            const double charge = std::abs(propriete_ion(m_ions, 'Q', heading));
            set(row, heading, general_form(mmol_to_mg(m_ions, heading, value / charge)));
        };
        put("Ca", meq.ca);
        put("Mg", meq.mg);
        put("Na", meq.na);
        put("K", meq.k);
        put("Cl", meq.cl);
        put("NO3", meq.no3);
        put("SO4", meq.so4);
        put("HCO3", meq.hco3);
        put("CO3", meq.co3);
        set(row, "n", std::to_string(row));
        set(row, "Nom", name);
        set(row, "Groupe", group);
        set(row, "Piper", piper_cell);
        set(row, "TDS", "500");
        return row;
    }

    PiperDrawResult draw(QPaintDevice& device, char mode, const PiperPointTables* record) {
        QPainter painter;
        if (!painter.begin(&device)) {
            PiperDrawResult failed;
            failed.error = "no painter";
            return failed;
        }
        const PiperSource source{m_document, m_ions, m_font, m_texts, m_number_errors};
        PiperDrawResult result = piper_traite_canvas(mode, painter, device.height(), device.width(),
                                                     source, m_options, record);
        painter.end();
        return result;
    }

    // The screen drawing at side × side (1000 unless told), recording into the document's tables.
    QImage draw_screen(PiperDrawResult* result = nullptr, int side = k_width) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        const PiperPointTables tables = document_point_tables(m_document);
        const PiperDrawResult drawn = draw(image, 'E', &tables);
        if (result != nullptr)
            *result = drawn;
        return image;
    }

    static QPoint recorded(const LabelTable& table, int row) {
        const LabelEntry& entry = table[static_cast<std::size_t>(row)];
        return {entry.point_x, entry.point_y};
    }
    static std::string marker(const LabelTable& table, int row) {
        return table[static_cast<std::size_t>(row)].marker;
    }

    SeparatorScope m_separator{'.'};
    IonTable m_ions = table_ions_defaut();
    LanguageTexts m_texts;
    NumberErrors* m_number_errors = nullptr;
    Document m_document = new_document();
    PiperDrawing m_options;
    QFont m_font;
};

TEST_F(PiperDrawingTest, WorkedExampleLandsOnItsPixels) {
    const int row = add_sample(k_worked);
    PiperDrawResult result;
    draw_screen(&result);
    EXPECT_TRUE(result) << result.error;
    EXPECT_EQ(result.point_count, 3);
    struct Case {
        const char* name;
        const LabelTable& table;
        QPoint expected;
        const char* marker;
    };
    // worked by hand: cation offset (159, 92) from (50, 900), the same in the anion triangle
    // from (525, 900), diamond offset (-54, 460) from its bottom vertex (500, 857)
    const Case cases[] = {
        {"cations", m_document.piper_labels_c, QPoint(209, 808), "C"},
        {"anions", m_document.piper_labels_a, QPoint(684, 808), "A"},
        {"diamond", m_document.piper_labels_l, QPoint(446, 397), "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recorded(c.table, row), c.expected);
        EXPECT_EQ(marker(c.table, row), c.marker);
        const LabelEntry& entry = c.table[static_cast<std::size_t>(row)];
        EXPECT_EQ(QPoint(entry.label_x, entry.label_y), c.expected) << "the label follows";
    }
}

TEST_F(PiperDrawingTest, CountsTheAnalysesLeftOutForWantOfAShownGroup) {
    add_sample(k_worked, "1");
    add_sample(k_worked, "");   // no group
    add_sample(k_worked, "31"); // no style row
    add_sample(k_worked, "2");
    m_document.piper.style_table.set(2, style_column::shown, ""); // group 2 hidden
    add_sample({}, "");                                           // no ion: no point, not counted
    PiperDrawResult result;
    draw_screen(&result);
    EXPECT_EQ(result.drawn_samples, 1);
    EXPECT_EQ(result.hidden_samples, 3);
}

struct Vertex {
    double x, y;
};

// The point of a composition in a triangle, as the weighted mean of the vertices where each
// share is 100 %.
Vertex barycentre(const Vertex (&vertices)[3], const double (&shares)[3]) {
    Vertex p{0, 0};
    for (int i = 0; i < 3; ++i) {
        p.x += vertices[i].x * shares[i] / 100;
        p.y += vertices[i].y * shares[i] / 100;
    }
    return p;
}

// The standard projection in thousandths of the width, from the layout of "Global": bases at
// y 900, side 425, apex 425 × √3/2 above the base; the diamond from its bottom vertex (500, 857).
const double k_apex_height = 425 * std::sqrt(3.0) / 2;
const Vertex k_cation_triangle[3] = {{50, 900}, {475, 900}, {262.5, 900 - k_apex_height}};
const Vertex k_anion_triangle[3] = {{525, 900}, {950, 900}, {737.5, 900 - k_apex_height}};

// The diamond point of a share along its upper-left side and one along its upper-right side.
Vertex diamond_point(double left_share, double right_share) {
    const Vertex bottom{500, 857};
    const Vertex left{500 - 212.5, 857 - k_apex_height};
    const Vertex right{500 + 212.5, 857 - k_apex_height};
    return {bottom.x + (left.x - bottom.x) * left_share / 100 +
                (right.x - bottom.x) * right_share / 100,
            bottom.y + (left.y - bottom.y) * left_share / 100 +
                (right.y - bottom.y) * right_share / 100};
}

TEST_F(PiperDrawingTest, EachArrangementFollowsTheTernaryProjection) {
    // Ca 50 %, Mg 1/3, Na+K 1/6 of the cations; HCO3+CO3 50 %, SO4 1/3, Cl+NO3 1/6 of the anions.
    const int row = add_sample({3, 2, 0.5, 0.5, 0.5, 0.5, 2, 2.5, 0.5});
    const double ca = 50, mg = 100.0 / 3, nak = 100.0 / 6;
    const double carbonates = 50, so4 = 100.0 / 3, cl = 100.0 / 6;
    struct Case {
        const char* name;
        CationArrangement cations;
        AnionArrangement anions;
        double cation_shares[3]; // at the bottom-left, bottom-right and top vertices
        double anion_shares[3];
        double diamond_cation; // share of the two cations named on the upper-right side
        double diamond_anion;  // share of the two anions named on the upper-left side
    };
    // Vertices from the apex names: the base vertex on the left belongs to the name of the base,
    // the right one to the right side, the apex to the left side.
    const Case cases[] = {
        {"Ca Mg / Cl SO4",
         CationArrangement::ca_mg,
         AnionArrangement::cl_so4,
         {ca, nak, mg},
         {carbonates, cl, so4},
         ca + mg,
         so4 + cl},
        {"Na+K Mg / Cl HCO3",
         CationArrangement::nak_mg,
         AnionArrangement::cl_hco3,
         {mg, ca, nak},
         {so4, carbonates, cl},
         mg + nak,
         cl + carbonates},
        {"Na+K Ca / SO4 HCO3",
         CationArrangement::nak_ca,
         AnionArrangement::so4_hco3,
         {nak, mg, ca},
         {cl, so4, carbonates},
         nak + ca,
         carbonates + so4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_options.layout.cations = c.cations;
        m_options.layout.anions = c.anions;
        draw_screen();
        const Vertex diamond = diamond_point(c.diamond_cation, c.diamond_anion);
        const struct {
            QPoint drawn;
            Vertex expected;
        } points[] = {
            {recorded(m_document.piper_labels_c, row),
             barycentre(k_cation_triangle, c.cation_shares)},
            {recorded(m_document.piper_labels_a, row),
             barycentre(k_anion_triangle, c.anion_shares)},
            {recorded(m_document.piper_labels_l, row), diamond},
        };
        // Both lengths are rounded to a pixel before the offsets are rounded again: worked by
        // hand, x may stray by 0.5 + 0.5 + 0.25 thousandths in a triangle, y by (0.5 + 0.5) ×
        // √3/2 + 0.5 in the diamond.
        for (const auto& p : points) {
            EXPECT_NEAR(p.drawn.x(), p.expected.x, 1.25);
            EXPECT_NEAR(p.drawn.y(), p.expected.y, 1.37);
        }
    }
}

TEST_F(PiperDrawingTest, EveryExampleAnalysisLiesWithinAThousandthOfTheStandardProjection) {
    ScriptedDialogs dialogs;
    const QzdRead read = lire_qzd(OSTREVA_SOURCE_DIR "/examples/exemple.qzd", true, new_document(),
                                  dialogs, LanguageTexts());
    ASSERT_TRUE(read.ok());
    m_document = read.document;
    const TextGrid& grid = m_document.table.grid;
    ASSERT_GT(m_document.table.analysis_count, 40);
    // The picture of an export at 100 %: a thousandth is 1.502 pixels. Rounding both lengths
    // before the offsets, then the vertices, may stray by 1.87 pixels at worst; the real
    // analyses of the example stay within a thousandth.
    constexpr int k_picture = 1502;
    QImage image(k_picture, k_picture, QImage::Format_RGB32);
    image.fill(Qt::white);
    const PiperPointTables tables = document_point_tables(m_document);
    ASSERT_TRUE(draw(image, 'E', &tables));

    // meq/L from mg/L with the equivalent masses of the ions, independently of the ion table.
    const auto meq = [&](int row, const char* heading, double equivalent_mass) {
        const double mg = std::atof(grid.cell(row, indice_grid(grid, heading)).c_str());
        return mg > 0 ? mg / equivalent_mass : 0.0;
    };
    int checked = 0;
    for (int row = 1; row <= m_document.table.analysis_count; ++row) {
        SCOPED_TRACE(row);
        const double ca = meq(row, "Ca", 40.078 / 2), mg = meq(row, "Mg", 24.305 / 2);
        const double nak = meq(row, "Na", 22.99) + meq(row, "K", 39.098);
        const double cl = meq(row, "Cl", 35.453) + meq(row, "NO3", 62.004);
        const double so4 = meq(row, "SO4", 96.06 / 2);
        const double carbonates = meq(row, "HCO3", 61.017) + meq(row, "CO3", 60.009 / 2);
        const double cations = ca + mg + nak, anions = cl + so4 + carbonates;
        if (cations <= 0 || anions <= 0)
            continue;
        const double cation_shares[3] = {100 * ca / cations, 100 * nak / cations,
                                         100 * mg / cations};
        const double anion_shares[3] = {100 * carbonates / anions, 100 * cl / anions,
                                        100 * so4 / anions};
        const double alkaline_earths = 100 * (ca + mg) / cations;
        const double strong_acids = 100 * (so4 + cl) / anions;
        const Vertex diamond = diamond_point(alkaline_earths, strong_acids);
        const struct {
            const char* name;
            QPoint drawn;
            Vertex expected;
        } points[] = {
            {"cations", recorded(m_document.piper_labels_c, row),
             barycentre(k_cation_triangle, cation_shares)},
            {"anions", recorded(m_document.piper_labels_a, row),
             barycentre(k_anion_triangle, anion_shares)},
            {"diamond", recorded(m_document.piper_labels_l, row), diamond},
        };
        for (const auto& p : points) {
            SCOPED_TRACE(p.name);
            EXPECT_NEAR(p.drawn.x() * 1000.0 / k_picture, p.expected.x, 1.0);
            EXPECT_NEAR(p.drawn.y() * 1000.0 / k_picture, p.expected.y, 1.0);
        }
        ++checked;
    }
    EXPECT_EQ(checked, m_document.table.analysis_count);
}

bool same_area(const QImage& a, const QImage& b, QRect area) {
    return a.copy(area) == b.copy(area);
}

TEST_F(PiperDrawingTest, ZeroSumLeavesNoPointInThatTriangleNorInTheDiamond) {
    const QImage empty = draw_screen();
    const int row = add_sample({2, 1, 1, 0}, "1", "CAL");
    // A point of an earlier drawing must not survive as a target of the mouse.
    m_document.piper_labels_a[static_cast<std::size_t>(row)].marker = "A";
    PiperDrawResult result;
    const QImage drawn = draw_screen(&result);
    EXPECT_EQ(result.point_count, 1);
    EXPECT_EQ(marker(m_document.piper_labels_c, row), "C");
    EXPECT_EQ(marker(m_document.piper_labels_a, row), " ");
    EXPECT_EQ(marker(m_document.piper_labels_l, row), " ");
    // Where a zero sum would once have put it: the origin vertices, with room for a label.
    EXPECT_TRUE(same_area(empty, drawn, QRect(505, 860, 120, 60))) << "anion origin";
    EXPECT_TRUE(same_area(empty, drawn, QRect(480, 817, 120, 60))) << "diamond origin";
    EXPECT_FALSE(same_area(empty, drawn, QRect(189, 788, 100, 50))) << "the cation point is drawn";

    struct Case {
        PiperChoice choice;
        std::size_t points; // of the sample, among those the choice draws
    };
    constexpr Case cases[] = {
        {PiperChoice::global, 1}, {PiperChoice::cations, 1}, {PiperChoice::anions, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        EXPECT_EQ(plotted_points(m_document, c.choice)[static_cast<std::size_t>(row)].size(),
                  c.points);
    }
}

TEST_F(PiperDrawingTest, ExportAndPreviewLeaveThePointTablesAsTheScreenLeftThem) {
    add_sample(k_worked, "1", "CAL");
    draw_screen();
    const Document after_screen = m_document;

    QImage picture(1502, 1502, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_TRUE(draw(picture, 'F', nullptr));
    QImage preview(400, 400, QImage::Format_RGB32);
    preview.fill(Qt::white);
    EXPECT_TRUE(draw(preview, 'E', nullptr));
    QBuffer bytes;
    QSvgGenerator svg;
    svg.setOutputDevice(&bytes);
    svg.setSize(QSize(1502, 1502));
    EXPECT_TRUE(draw(svg, 'C', nullptr));

    EXPECT_EQ(m_document.piper_labels_c, after_screen.piper_labels_c);
    EXPECT_EQ(m_document.piper_labels_a, after_screen.piper_labels_a);
    EXPECT_EQ(m_document.piper_labels_l, after_screen.piper_labels_l);
}

TEST_F(PiperDrawingTest, PiperCellLettersChooseTheLabelledPoints) {
    struct Case {
        const char* cell;
        bool cation, anion, diamond;
    };
    constexpr Case cases[] = {
        {"CL", true, false, true},
        {"", false, false, false},
        {"A", false, true, false},
    };
    // worked by hand: the points of the worked example, labels start a symbol radius (9) right
    const QPoint cation(209, 808), anion(684, 808), diamond(446, 397);
    const auto label_area = [](QPoint p) { return QRect(p.x() + 10, p.y(), 50, 20); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        m_document = new_document();
        m_document.piper.style_table = init_grille_styles();
        add_sample(k_worked, "1", c.cell);
        m_options.label = SampleLabel::none;
        const QImage bare = draw_screen();
        m_options.label = SampleLabel::name;
        const QImage labelled = draw_screen();
        EXPECT_EQ(!same_area(bare, labelled, label_area(cation)), c.cation);
        EXPECT_EQ(!same_area(bare, labelled, label_area(anion)), c.anion);
        EXPECT_EQ(!same_area(bare, labelled, label_area(diamond)), c.diamond);
    }
}

TEST_F(PiperDrawingTest, UnreadableStyleNumberDrawsNothing) {
    const int row = add_sample(k_worked);
    m_document.piper.style_table.set(1, 4, "9,5");
    const Document before = m_document;
    QImage image(k_width, k_width, QImage::Format_RGB32);
    image.fill(QColor(200, 10, 10));
    const QImage untouched = image.copy();
    const PiperPointTables tables = document_point_tables(m_document);
    const PiperDrawResult result = draw(image, 'E', &tables);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.point_count, 0);
    EXPECT_EQ(image, untouched);
    EXPECT_EQ(m_document.piper_labels_c[static_cast<std::size_t>(row)],
              before.piper_labels_c[static_cast<std::size_t>(row)]);
}

TEST_F(PiperDrawingTest, GroupOutsideOneToThirtyTakesGroupZeroColours) {
    struct Case {
        const char* group;
        Colour fill;
    };
    // the style row 1 draws the group text given; its colours come from the group number
    m_document.couleurs_groupes[0].fill = rgb(10, 200, 30);
    m_document.couleurs_groupes[7].fill = rgb(250, 100, 0);
    const Case cases[] = {
        {"45", rgb(10, 200, 30)}, {"Sud", rgb(10, 200, 30)}, {"7", rgb(250, 100, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        m_document.table = new_document().table;
        m_document.piper.style_table.set(1, 0, c.group);
        m_document.piper.style_table.set(1, 5, "4"); // a square: its centre is filled
        add_sample(k_worked, c.group);
        const QImage image = draw_screen();
        EXPECT_EQ(QColor::fromRgb(image.pixel(209, 808)), to_qcolor(c.fill));
    }
}

TEST_F(PiperDrawingTest, TdsCircleOfTheWorkedRadiusWithItsCross) {
    add_sample(k_worked);
    m_options.circles = true;
    m_options.circle_group_colour = false;
    m_options.circle_colour = rgb(0, 160, 0);
    const QImage image = draw_screen();
    // worked by hand: factor 10 and TDS 500 give 50 thousandths, 50 pixels here; the cross runs
    // through the point to the circle
    const QColor green(0, 160, 0);
    const auto green_near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (QColor::fromRgb(image.pixel(x + dx, y + dy)) == green)
                    return true;
        return false;
    };
    EXPECT_TRUE(green_near(209, 808 - 50)) << "top of the circle";
    EXPECT_TRUE(green_near(209 - 50, 808)) << "left of the circle";
    EXPECT_TRUE(green_near(209, 808 + 30)) << "on the cross";
    EXPECT_FALSE(green_near(209 + 20, 808 - 20)) << "inside, off the cross";
}

TEST_F(PiperDrawingTest, GraduationsAreWrittenBesideEachTriangleSideOnlyWhenAsked) {
    EXPECT_FALSE(PiperDrawing{}.graduations) << "off by default";
    for (const PiperChoice choice :
         {PiperChoice::global, PiperChoice::cations, PiperChoice::anions}) {
        SCOPED_TRACE(static_cast<int>(choice));
        m_options.layout.choice = choice;
        m_options.graduations = false;
        const QImage plain = draw_screen();
        m_options.graduations = true;
        const QImage graduated = draw_screen();
        const std::vector<PlacedText> numbers = scale_graduations(choice, m_options.number_height);
        ASSERT_FALSE(numbers.empty());
        // A number's box, at a thousandth a pixel: from its anchor, a text's width and height
        // either way covers any rotation.
        const auto near_number = [&](const PlacedText& number, QPoint pixel) {
            const int reach = number.height * 2;
            return std::abs(pixel.x() - number.x) <= reach &&
                   std::abs(pixel.y() - number.y) <= reach;
        };
        std::vector<bool> seen(numbers.size(), false);
        int changed = 0;
        int over_ink = 0; // pixels of the plain drawing the numbers wrote over
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == graduated.pixel(x, y))
                    continue;
                ++changed;
                if (plain.pixel(x, y) != qRgb(255, 255, 255))
                    ++over_ink;
                bool placed = false;
                for (std::size_t k = 0; k < numbers.size(); ++k) {
                    if (near_number(numbers[k], {x, y})) {
                        seen[k] = true;
                        placed = true;
                    }
                }
                EXPECT_TRUE(placed)
                    << "a pixel away from every graduation changed at " << x << ", " << y;
                if (!placed)
                    return;
            }
        }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(over_ink, 0) << "a graduation was written over a name or a line";
        // The names sit mid-side: the graduations next to the corners are always written.
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            if (numbers[k].text == "20" || numbers[k].text == "80") {
                EXPECT_TRUE(seen[k]) << numbers[k].text << " at " << numbers[k].x << ", "
                                     << numbers[k].y << " is not drawn";
            }
        }
    }
}

TEST_F(PiperDrawingTest, VectorPicturesDrawEverythingWithoutWarnings) {
    for (int r = 1; r <= 5; ++r)
        add_sample({1.0 * r, 1, 2, 0.5, 1, 0.2, 1.0 * r, 2, 0}, std::to_string(r), "CAL");
    m_document.piper.title = "Piper";
    m_document.piper.style_table.set(1, 2, "Sources");
    m_document.piper_labels_c[2].moved = true;
    m_document.piper_labels_c[2].label_x = 100;
    m_document.piper_labels_c[2].label_y = 300;
    m_options.circles = true;
    m_options.examples_before = true;
    m_options.examples_after = true;
    m_options.second_title_shown = true;
    m_document.piper.second_title = "Lieu";
    QBuffer svg_bytes;
    QSvgGenerator svg;
    svg.setOutputDevice(&svg_bytes);
    svg.setSize(QSize(1502, 1502));
    QBuffer pdf_bytes;
    pdf_bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&pdf_bytes);
    pdf.setResolution(72);
    struct Case {
        const char* name;
        QPaintDevice* device;
    };
    const Case cases[] = {{"svg", &svg}, {"pdf", &pdf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QtWarnings warnings;
        const PiperDrawResult result = draw(*c.device, 'F', nullptr);
        EXPECT_TRUE(result) << result.error;
        EXPECT_EQ(result.point_count, 15);
        EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
    }
    const QByteArray text = svg_bytes.data();
    for (const char* expected : {">Piper<", ">Lieu<", ">Sources<", ">Forage<", ">Ca+Mg<"})
        EXPECT_TRUE(text.contains(expected)) << expected;
}

TEST_F(PiperDrawingTest, TriangulationIsUndoneByASecondStroke) {
    const int row = add_sample(k_worked);
    const int lonely = add_sample({2, 1, 1, 0});
    QImage image = draw_screen();
    const QImage drawn = image.copy();
    QPainter painter(&image);
    trianguler(painter, m_document, lonely);
    EXPECT_EQ(image, drawn) << "a row without its three points";
    trianguler(painter, m_document, row);
    EXPECT_NE(image, drawn);
    trianguler(painter, m_document, row);
    painter.end();
    EXPECT_EQ(image, drawn);
}

// The example with every analysis labelled by its name at the points of its "Piper" cell.
int label_every_point(Document& document, const std::string& piper_cell = "L") {
    ScriptedDialogs dialogs;
    const QzdRead read = lire_qzd(OSTREVA_SOURCE_DIR "/examples/exemple.qzd", true, new_document(),
                                  dialogs, LanguageTexts());
    if (!read.ok())
        return 0;
    document = read.document;
    TextGrid& grid = document.table.grid;
    const int piper = indice_grid(grid, "Piper");
    for (int row = 1; row <= document.table.analysis_count; ++row)
        grid.set(row, piper, piper_cell);
    return document.table.analysis_count;
}

int overlapping_pairs(const std::vector<LabelBox>& boxes) {
    int pairs = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            pairs += boxes_overlap(boxes[i], boxes[j]) ? 1 : 0;
    return pairs;
}

TEST_F(PiperDrawingTest, AutomaticPlacementKeepsEveryLabelOfTheExampleClearOfTheOthers) {
    // Every analysis labelled at its three points, in the page's face, with the other texts of
    // the page as it opens: the title, the apex names, the scale numbers and the legend.
    ASSERT_GT(label_every_point(m_document, "CAL"), 40);
    m_font = QFont(QStringLiteral("Arial"));
    // the picture at 100 %, the page on a screen 1000 pixels high, and a smaller page
    for (const int side : {1502, 900, 640}) {
        SCOPED_TRACE(side);
        m_options.auto_labels = false;
        PiperDrawResult as_written;
        draw_screen(&as_written, side);
        // Written beside their points, the example's labels run into each other.
        ASSERT_GT(as_written.label_boxes.size(), 120U);
        EXPECT_GT(overlapping_pairs(as_written.label_boxes), 0);

        m_options.auto_labels = true;
        PiperDrawResult placed;
        const QImage image = draw_screen(&placed, side);
        EXPECT_EQ(placed.label_boxes.size(), as_written.label_boxes.size());
        EXPECT_EQ(overlapping_pairs(placed.label_boxes), 0);
        // the title, 8 apex names, 16 numbers and the legend's six groups, each symbol and text
        EXPECT_GT(placed.text_boxes.size(), 36U);
        EXPECT_GE(placed.point_boxes.size(), placed.label_boxes.size());
        for (const LabelBox& box : placed.label_boxes) {
            EXPECT_GE(box.x, 0);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.x + box.width, image.width());
            EXPECT_LE(box.y + box.height, image.height());
            for (const auto* others : {&placed.text_boxes, &placed.point_boxes})
                for (const LabelBox& other : *others)
                    EXPECT_FALSE(boxes_overlap(box, other))
                        << box.x << ", " << box.y << " covers " << other.x << ", " << other.y;
        }
    }
}

TEST_F(PiperDrawingTest, AutomaticPlacementLeavesADraggedLabelWhereItWasPut) {
    ASSERT_GT(label_every_point(m_document), 40);
    m_options.auto_labels = true;
    draw_screen();
    LabelEntry& dragged = m_document.piper_labels_l[3];
    dragged.moved = true;
    dragged.label_x = 120;
    dragged.label_y = 640;
    PiperDrawResult result;
    draw_screen(&result);
    const int x = dragged.label_x * k_width / 1000;
    const int y = dragged.label_y * k_width / 1000;
    const auto at_drag =
        std::count_if(result.label_boxes.begin(), result.label_boxes.end(),
                      [&](const LabelBox& box) { return box.x == x && box.y == y; });
    EXPECT_EQ(at_drag, 1);
    EXPECT_EQ(overlapping_pairs(result.label_boxes), 0);
}

} // namespace
} // namespace ostreva
