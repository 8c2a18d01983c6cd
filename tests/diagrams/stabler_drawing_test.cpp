/*
 * Fills an in-memory document with analyses given in meq/L, has it drawn through
 * `stabler_traite_canvas`, and checks what reaches the surface. Two routes lead there: `texts`
 * draws on a recorder and returns the words with their boxes, while the colour and refusal tests
 * draw on a `QImage` and read pixels back. The fixture's document, ion table and options are
 * shared by filling and drawing, so rows and options must be set before the draw. Loops that need
 * fresh row numbers replace the document but keep the other members.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "diagrams/framework/colours.h"
#include "diagrams/stabler/drawing.h"
#include "support/gui_environment.h"
#include "support/sample_table.h"
#include "support/separator_scope.h"
#include "support/text_recorder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// A square drawing 1000 pixels wide: a thousandth is a pixel.
constexpr int k_side = 1000;

// meq/L of the ions of one analysis.
struct Meq {
    // Samples are written as bare braces, so the order of these fields is the order of the numbers
    // in the tests: {2, 1, 0.5, 0, 1, 0, 1, 0} is Ca 2, Mg 1, Na 0.5, HCO3 1 and Cl 1.
    double ca = 0, mg = 0, na = 0, k = 0, hco3 = 0, so4 = 0, cl = 0, no3 = 0;
};

// The words as drawn, not the table headings: the HCO3 column comes out as "Alcalinité". Labels
// are picked out by exact match with this list, so a changed wording would drop out of the
// selection.
const QStringList k_segment_names = {QStringLiteral("Ca"),         QStringLiteral("Mg"),
                                     QStringLiteral("Na"),         QStringLiteral("K"),
                                     QStringLiteral("Alcalinité"), QStringLiteral("SO4"),
                                     QStringLiteral("Cl"),         QStringLiteral("NO3"),
                                     QStringLiteral("H3O+"),       QStringLiteral("OH-")};

class StablerDrawingTest : public testing::Test {
protected:
    // The square format goes with the square surface, which lets the tests state positions
    // directly in pixels.
    StablerDrawingTest() { m_options.format = SheetFormat::square; }

    void set(int row, const char* heading, const std::string& text) {
        m_document.table.grid.set(row, indice_grid(m_document.table.grid, heading), text);
    }

    // The cells hold mg/L, turned back from meq/L through the ion table; the "Stiff" cell holds
    // the slot text.
    int add_sample(const Meq& meq, const std::string& slot) {
        // The row number also makes the name, "Source 1" for the first analysis of a new document,
        // so a test can tell which row a drawn name came from.
        const int row = add_analysis(m_document.table);
        // Dividing by the charge turns meq/L into mmol/L, and the molar mass then gives mg/L: Ca
        // at 2 meq/L is 1 mmol/L, or 40.08 mg/L. The charge is taken as a magnitude because that
        // of an anion is negative and would give a negative concentration. Zeros go through the
        // same steps and are written too.
        const auto put = [&](const char* heading, double value) {
            const double charge = std::abs(propriete_ion(m_ions, 'Q', heading));
            set(row, heading, general_form(mmol_to_mg(m_ions, heading, value / charge)));
        };
        put("Ca", meq.ca);
        put("Mg", meq.mg);
        put("Na", meq.na);
        put("K", meq.k);
        put("HCO3", meq.hco3);
        put("SO4", meq.so4);
        put("Cl", meq.cl);
        put("NO3", meq.no3);
        set(row, "Nom", "Source " + std::to_string(row));
        set(row, "Stiff", slot);
        return row;
    }

    // The painter lives only for this call, so painting has ended before a caller reads the
    // device. Note the argument order below: height comes before width.
    StablerDrawResult draw(QPaintDevice& device, char mode = 'F') {
        QPainter painter(&device);
        const StablerSource source{m_document, m_ions, QFont(), m_texts};
        return stabler_traite_canvas(mode, painter, device.height(), device.width(), source,
                                     m_options);
    }

    // The texts of a drawing on a square surface.
    std::vector<TextRecorder::Text> texts(StablerDrawResult* result = nullptr) {
        TextRecorder recorder(k_side, k_side);
        const StablerDrawResult drawn = draw(recorder);
        if (result != nullptr)
            *result = drawn;
        return recorder.texts();
    }

    // Keeps the order in which the texts were drawn, which the overlap test relies on when it
    // takes the first label as its reference.
    static std::vector<TextRecorder::Text>
    segment_labels(const std::vector<TextRecorder::Text>& all) {
        std::vector<TextRecorder::Text> labels;
        std::copy_if(all.begin(), all.end(), std::back_inserter(labels),
                     [](const TextRecorder::Text& t) { return k_segment_names.contains(t.text); });
        return labels;
    }

    static QStringList names_drawn(const std::vector<TextRecorder::Text>& all) {
        QStringList names;
        for (const TextRecorder::Text& t : all)
            if (t.text.startsWith(QStringLiteral("Source ")))
                names.append(t.text.trimmed());
        return names;
    }

    // Declared first, so the decimal separator is already set while the other members are built,
    // and it outlives them. The cells are written and read with the same point.
    SeparatorScope m_separator{'.'};
    IonTable m_ions = table_ions_defaut();
    LanguageTexts m_texts;
    Document m_document = new_document();
    StablerDrawing m_options;
};

TEST_F(StablerDrawingTest, ShowsThePthFilledSlotAndNeverSlot41) {
    struct Case {
        const char* name;
        std::vector<std::string> slots; // the "Stiff" cells of rows 1, 2, 3…
        QStringList expected;           // the names drawn, in order
    };
    // Rows count from 1 and an empty cell leaves its row out. With cells 3, 1, 2, slot 1 belongs
    // to row 2, slot 2 to row 3 and slot 3 to row 1, hence the order 2, 3, 1.
    const Case cases[] = {
        {"slots 1, 3, 4 show 1, 3, 4",
         {"1", "", "3", "4"},
         {QStringLiteral("Source 1"), QStringLiteral("Source 3"), QStringLiteral("Source 4")}},
        {"slots 1, 2, 4",
         {"1", "2", "", "4"},
         {QStringLiteral("Source 1"), QStringLiteral("Source 2"), QStringLiteral("Source 4")}},
        {"the slot orders the bars",
         {"3", "1", "2"},
         {QStringLiteral("Source 2"), QStringLiteral("Source 3"), QStringLiteral("Source 1")}},
        {"41 is no slot",
         {"1", "41", "40"},
         {QStringLiteral("Source 1"), QStringLiteral("Source 3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document restarts the rows at 1; otherwise the names would run on from the
        // previous case and miss the expected ones.
        m_document = new_document();
        for (const std::string& slot : c.slots)
            add_sample({2, 1, 0.5, 0, 1, 1, 1, 0}, slot);
        StablerDrawResult result;
        EXPECT_EQ(names_drawn(texts(&result)), c.expected);
        EXPECT_EQ(result.analysis_count, c.expected.size());
    }
}

TEST_F(StablerDrawingTest, WritesTheNamesOfOneBarWithoutOverlapAboveAndBelowItsBars) {
    // crowded bars: shares of a few percent side by side, in one column and in two
    struct Case {
        const char* name;
        int analyses;
        bool outside;
    };
    constexpr Case cases[] = {
        {"one column, outside", 1, true},
        {"one column, inside", 1, false},
        {"two columns, outside", 12, true},
        {"two columns, inside", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_document = new_document();
        // Cations and anions each add up to 100, so the values are also percentages. On a bar 300
        // pixels long, a 3 % segment is only 9 pixels wide, which forces neighbouring names to
        // compete for room.
        for (int k = 1; k <= c.analyses; ++k)
            add_sample({90, 3, 4, 3, 2, 3, 93, 2}, std::to_string(k));
        m_options.outside = c.outside;
        const std::vector<TextRecorder::Text> labels = segment_labels(texts());
        // Eight ions are above zero, so eight names are due per analysis: a name left out for lack
        // of room fails here, before the overlap check could pass without it.
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(8 * c.analyses));
        for (std::size_t a = 0; a < labels.size(); ++a) {
            for (std::size_t b = a + 1; b < labels.size(); ++b) {
                const QRectF& one = labels[a].box;
                const QRectF& other = labels[b].box;
                // Equal tops mean one line of text. With two columns that line can hold names from
                // both, so these are compared with one another as well.
                if (std::abs(one.top() - other.top()) > 0.5)
                    continue; // another bar
                EXPECT_TRUE(one.right() <= other.left() + 0.5 || other.right() <= one.left() + 0.5)
                    << labels[a].text.toStdString() << " and " << labels[b].text.toStdString();
            }
        }
        // The square page of 1000 holds (1000 - 80) div 100 = 9 analyses in one column; the
        // first cation bar's top stands at (1000 - f × 100) div 2.
        const int f = c.analyses - c.analyses / 2;
        // Twelve analyses exceed the nine of one column, so the first column takes 12 - 6 = 6 and
        // its top is (1000 - 600) / 2 = 200. A single analysis gives (1000 - 100) / 2 = 450.
        const double top = c.analyses == 1 ? 450 : (1000 - f * 100) / 2;
        for (const TextRecorder::Text& label : labels) {
            if (std::abs(label.box.top() - labels.front().box.top()) > 0.5 &&
                std::abs(label.box.bottom() - labels.front().box.bottom()) > 0.5)
                continue; // the first analysis's bars only
            const bool cation = QStringList{QStringLiteral("Ca"), QStringLiteral("Mg"),
                                            QStringLiteral("Na"), QStringLiteral("K")}
                                    .contains(label.text);
            SCOPED_TRACE(label.text.toStdString());
            if (!c.outside)
                EXPECT_GE(label.box.top(), top + (cation ? 0 : 20));
            else if (cation)
                EXPECT_LE(label.box.bottom(), top + 0.5);
            else
                EXPECT_GE(label.box.top(), top + 40 - 0.5);
        }
    }
}

TEST_F(StablerDrawingTest, NamesNoSegmentOfNothing) {
    // K, SO4 and NO3 are zero here, one cation and two anions, and their names must be missing
    // from the result.
    add_sample({2, 1, 0.5, 0, 1, 0, 1, 0}, "1");
    QStringList written;
    for (const TextRecorder::Text& t : segment_labels(texts()))
        written.append(t.text);
    // Sorting removes the dependence on drawing order; the expected list is written in the same
    // character order, "Alcalinité" before "Ca".
    written.sort();
    EXPECT_EQ(written,
              (QStringList{QStringLiteral("Alcalinité"), QStringLiteral("Ca"), QStringLiteral("Cl"),
                           QStringLiteral("Mg"), QStringLiteral("Na")}));
}

TEST_F(StablerDrawingTest, FillsEachSegmentWithItsPanelColourAtItsShare) {
    // Ca 2, Mg 1, Na 0.5: 57, 29, 0 (K), 14 %; one column at x 350, L 300
    add_sample({2, 1, 0.5, 0, 1, 0, 0, 0}, "1");
    // Names inside the bar could cover the pixels sampled below.
    m_options.outside = true;
    QImage image(k_side, k_side, QImage::Format_RGB32);
    // A `QImage` built from a size starts with undefined pixels, and the last check needs a known
    // white beyond the bar.
    image.fill(Qt::white);
    draw(image, 'E');
    const int middle = 450 + 10; // the middle of the cation bar
    const auto colour = [&](int x) { return from_qcolor(image.pixelColor(x, middle)); };
    EXPECT_EQ(colour(350 + 85), rgb(0, 128, 0)) << "Ca, 171 long";
    EXPECT_EQ(colour(350 + 170), rgb(0, 128, 0));
    // The shares give 171, 87 and 42 pixels, 300 together, so the boundaries fall at 521, 608 and
    // 650. Samples are taken one pixel to either side of a boundary, never on it.
    EXPECT_EQ(colour(350 + 172), rgb(128, 128, 0)) << "Mg from 521";
    EXPECT_EQ(colour(350 + 171 + 87 + 1), rgb(255, 255, 0)) << "Na after Mg's 87, no K between";
    EXPECT_EQ(colour(649), rgb(255, 255, 0));
    EXPECT_EQ(colour(651), rgb(255, 255, 255)) << "the bar ends at 650";
}

TEST_F(StablerDrawingTest, RefusesAHeightBelowOneAndLeavesTheSurface) {
    add_sample({2, 1, 0.5, 0, 1, 1, 1, 0}, "1");
    for (const int h : {0, -5}) {
        SCOPED_TRACE(h);
        m_options.element_height = h;
        QImage image(200, 200, QImage::Format_RGB32);
        // Red serves as a marker: the centre pixel stays red only if the refusal comes before
        // anything is painted there.
        image.fill(Qt::red);
        const StablerDrawResult result = draw(image, 'E');
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find("Hauteur d'un élément"), std::string::npos);
        EXPECT_EQ(from_qcolor(image.pixelColor(100, 100)), rgb(255, 0, 0));
    }
}

TEST_F(StablerDrawingTest, TellsWhenTheTableHoldsAnalysesButNoneIsNumbered) {
    add_sample({2, 1, 0.5, 0, 1, 1, 1, 0}, "");
    StablerDrawResult result;
    (void)texts(&result);
    // Compared with the language table's own entry, so rewording that text does not break the
    // test.
    EXPECT_EQ(result.notice, m_texts.texte_langue(816));
    EXPECT_EQ(result.analysis_count, 0);
    // The second half separates the two empty drawings: with no analysis in the table there is
    // nothing to number, so the notice must be absent. The draw overwrites the earlier result.
    m_document = new_document();
    (void)texts(&result);
    EXPECT_TRUE(result.notice.empty()) << "an empty table";
}

} // namespace
} // namespace ostreva
