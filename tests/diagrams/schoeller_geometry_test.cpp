#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "diagrams/schoeller/geometry.h"
#include "support/sample_table.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// The Ca axis of the default scale (Min 0.001, Max 300 meq/L, 40.1 / 2 mg/L per meq/L).
constexpr double k_ca_top = 300 * 40.1 / 2;
// The two ends come to 6015 and 0.02005 mg/L. Their ratio is 300000, the same as 300 / 0.001 in
// meq/L, so both units give the same height for the same concentration.
constexpr double k_ca_bottom = 0.001 * 40.1 / 2;

TEST(SchoellerGeometry, PremiereGraduationIsTheNextDigitTimesAPowerOfTen) {
    struct Case {
        double value;
        std::optional<FirstGraduation> expected;
    };
    // worked by hand from the definition: the first j × 10^k strictly above the value
    const Case cases[] = {
        {0.02005, FirstGraduation{0.03, 3, -2}},
        {0.1, FirstGraduation{0.2, 2, -1}}, // strictly above: 0.1 itself is passed over
        {0.001, FirstGraduation{0.002, 2, -3}},
        // a rounding below or above 0.001 is 0.001 (relative tolerance 1e-9)
        {0.001 * (1 - 1e-12), FirstGraduation{0.002, 2, -3}},
        {0.001 * (1 + 1e-12), FirstGraduation{0.002, 2, -3}},
        {0.001 * (1 - 1e-6), FirstGraduation{0.001, 10, -4}}, // a real difference counts
        {9.5, FirstGraduation{10, 10, 0}},                    // the tenth digit of the decade
        {0, FirstGraduation{1e-9, 1, -9}},    // below the first decade: its first value
        {5e10, FirstGraduation{6e10, 6, 10}}, // the last decade
        {1e11, std::nullopt},                 // above the last one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<FirstGraduation> found = premiere_graduation(c.value);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (!found)
            continue;
        EXPECT_DOUBLE_EQ(found->value, c.expected->value);
        EXPECT_EQ(found->digit, c.expected->digit);
        EXPECT_EQ(found->exponent, c.expected->exponent);
    }
}

// The axis runs from 980 at its bottom to 119 at its top, which is where the 861 comes from.
// Heights are not clamped: a value above the maximum goes past 119 and can turn negative, as the
// 3000 case shows.
TEST(SchoellerGeometry, HeightsPutEqualMeqAtEqualHeights) {
    struct Case {
        const char* name;
        double value, top, bottom;
        int expected;
    };
    // worked by hand: 980 - round(log10(v / b) / log10(a / b) × 861)
    const Case cases[] = {
        {"Ca 40.1 mg/L", 40.1, k_ca_top, k_ca_bottom, 461}, // 980 - round(3.30103 / 5.47712 × 861)
        {"2 meq/L", 2, 300, 0.001, 461},
        {"bottom value", 0.001, 300, 0.001, 980},
        {"top value", 300, 300, 0.001, 119},
        {"ten times the top, above the axis", 3000, 300, 0.001, -38}, // 980 - round(1018.2)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(schoeller_height(c.value, c.top, c.bottom), c.expected);
    }
}

TEST(SchoellerGeometry, CaAxisGraduationsRunFromThreeHundredthsToTheLastMinorTick) {
    // Label texts are written with the separator in force, so it is fixed before the graduation is
    // built.
    const SeparatorScope separator('.');
    const SchoellerGraduation graduation = axis_graduation(k_ca_top, k_ca_bottom);
    std::vector<std::string> texts;
    for (const SchoellerTickLabel& label : graduation.labels)
        texts.push_back(label.text);
    // the first graduation above 0.02005 is 0.03; then each decade to 1000, and the last minor
    // tick below 6015, 6000, at 980 - round(log10(6000 / 0.02005) / log10(300000) × 861) = 119
    EXPECT_EQ(texts, (std::vector<std::string>{"0.03", "0.1", "1", "10", "100", "1000", "6000"}));
    // The tick at 6000 rounds to the same height as the axis top at 6015.
    EXPECT_EQ(graduation.labels.back().y, 119);
    int majors = 0;
    int minors = 0;
    for (const SchoellerTick& tick : graduation.ticks)
        ++(tick.major ? majors : minors);
    // Minor ticks also fall on the powers of ten, nine to a whole decade, so the two counts
    // overlap rather than split one set of ticks.
    EXPECT_EQ(majors, 6);
    // 0.03 to 0.09, four whole decades 0.1 to 900, then 1000 to 6000: 7 + 36 + 6
    EXPECT_EQ(minors, 49);
}

// The value 10 × 10^-3 is also 1 × 10^-2, the first value of the following decade. Moving on to
// that decade without allowing for this would tick and label 0.01 twice.
TEST(SchoellerGeometry, ATenthDigitFirstGraduationIsTickedOnce) {
    const SeparatorScope separator(',');
    // bottom 0.0095 gives 10 × 10^-3 first: 0.01 must appear once, written with the separator
    const SchoellerGraduation graduation = axis_graduation(0.5, 0.0095);
    // Guards the indexing and the back() call below.
    ASSERT_GE(graduation.labels.size(), 2u);
    EXPECT_EQ(graduation.labels[0].text, "0,01");
    EXPECT_EQ(graduation.labels[1].text, "0,1");
    // The maximum is itself a graduation here, and a tick exactly on the top is kept.
    EXPECT_EQ(graduation.labels.back().text, "0,5");
}

TEST(SchoellerGeometry, GraduationTextsAreWrittenOnlyClearOfOneAnother) {
    // texts 12 px high, a gap of 1 px; "f" the first graduation, "d" a decade, "m" the last
    // minor value, each with the top row of its text
    struct Label {
        char kind;
        int top;
    };
    struct Case {
        const char* name;
        std::vector<Label> labels;
        std::vector<bool> written;
    };
    const Case cases[] = {
        {"all apart", {{'f', 500}, {'d', 400}, {'d', 300}, {'m', 200}}, {true, true, true, true}},
        {"the first graduation touches the decade above it",
         {{'f', 500}, {'d', 490}, {'d', 300}},
         {false, true, true}},
        {"one pixel clear is enough", {{'f', 500}, {'d', 487}}, {true, true}},
        {"the last minor value runs into the last decade",
         {{'d', 400}, {'d', 300}, {'m', 295}},
         {true, true, false}},
        {"crowded decades: the lower one first",
         {{'d', 400}, {'d', 392}, {'d', 384}},
         {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SchoellerTickLabel> labels;
        std::vector<LabelRows> rows;
        for (const Label& label : c.labels) {
            labels.push_back({0, std::string(1, label.kind), label.kind == 'd'});
            rows.push_back({label.top, label.top + 12});
        }
        EXPECT_EQ(schoeller_labels_apart(labels, rows, 1), c.written);
    }
}

TEST(SchoellerGeometry, DecadesAreTheGraduationsAtPowersOfTen) {
    const SeparatorScope separator('.');
    std::vector<std::string> decades;
    for (const SchoellerTickLabel& label : axis_graduation(k_ca_top, k_ca_bottom).labels) {
        if (label.decade)
            decades.push_back(label.text);
    }
    EXPECT_EQ(decades, (std::vector<std::string>{"0.1", "1", "10", "100", "1000"}));
    // a last minor value on the top decade is that decade, written once
    const std::vector<SchoellerTickLabel> labels = axis_graduation(1000, 0.05).labels;
    EXPECT_EQ(labels.back().text, "1000");
    EXPECT_NE(labels[labels.size() - 2].text, "1000");
}

TEST(SchoellerGeometry, ScaleMustRunFromOneNanoToAHundredBillionMeq) {
    struct Case {
        double max, min;
        SchoellerScaleField field; // the field refused, none for a scale drawn
        const char* named;         // what the message names
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using F = SchoellerScaleField;
    const Case cases[] = {
        {300, 0.001, F::none, ""},       {1e11, 1e-9, F::none, ""},
        {300, 0, F::min, "Min."},        {300, -1, F::min, "Min."},
        {300, 1e-10, F::min, "Min. de"}, {nan, 0.1, F::max, "Max."},
        {5, 5, F::max, "Max."},          {1, 2, F::max, "Max."},
        {inf, 1, F::max, "Max. de"},     {1.1e11, 1, F::max, "Max. de"},
        {1e308, 1, F::max, "Max. de"},   {300, nan, F::min, "Min."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.max) + " " + std::to_string(c.min));
        EXPECT_EQ(schoeller_scale_field(c.max, c.min), c.field);
        const std::string error = schoeller_scale_error(c.max, c.min);
        EXPECT_EQ(error.empty(), c.field == F::none);
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

class SchoellerPointsTest : public testing::Test {
protected:
    int add_row(const std::vector<std::pair<const char*, const char*>>& cells) {
        return add_analysis(m_document.table, cells);
    }

    SchoellerSample points(int row, std::optional<double> empty_cell = std::nullopt) const {
        const IonColumns columns = ion_columns(m_document.table.grid, m_ions);
        return analysis_points(m_document.table.grid, columns, row, 300, 0.001, empty_cell);
    }

    // Declared first so that the separator is set before the other members are built and before
    // any cell text such as "40.1" is read.
    SeparatorScope m_separator{'.'};
    IonTable m_ions = table_ions_defaut();
    Document m_document = new_document();
};

TEST_F(SchoellerPointsTest, MissingValuesLeaveGapsAndEndTheLine) {
    // 2 meq/L on every axis by its own factor, K and CO3 empty, Cl and NO3 missing
    const int row =
        add_row({{"Ca", "40.1"}, {"Mg", "24.3"}, {"Na", "46"}, {"SO4", "96.1"}, {"HCO3", "122"}});
    const SchoellerSample sample = points(row);
    const std::array<std::optional<int>, 7> expected = {461, 461, 461,         std::nullopt,
                                                        461, 461, std::nullopt};
    const std::array<int, 7> axes_x = {140, 220, 300, 380, 460, 540, 620};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sample.points[i].x, axes_x[i]);
        EXPECT_EQ(sample.points[i].y, expected[i]);
    }
    // the Na+K to SO4 piece bridges the missing Cl; the line ends at HCO3+CO3
    EXPECT_EQ(
        curve_segments(sample.points),
        (std::vector<SchoellerSegment>{{0, 1, false}, {1, 2, false}, {2, 4, true}, {4, 5, false}}));
    // meq/L by the ion table's molar masses: HCO3 122 / 61.0171 = 1.99944 is the least, Ca
    // 40.1 / 40.08 × 2 = 2.00100 the most
    ASSERT_TRUE(sample.min_meq && sample.max_meq);
    EXPECT_NEAR(*sample.min_meq, 1.99944, 1e-5);
    EXPECT_NEAR(*sample.max_meq, 2.00100, 1e-5);
    // read as the table's meq/L are, to the last bit
    EXPECT_EQ(*sample.max_meq, mg_to_meq(m_ions, "Ca", 40.1));
}

TEST_F(SchoellerPointsTest, EmptyCellValueStandsForMissingAndZeroCells) {
    // Covers three kinds of cell without a usable value: a zero, which has no place on a
    // logarithmic axis, a text, and cells never filled.
    const int row = add_row({{"Ca", "40.1"}, {"Cl", "0"}, {"Na", "abc"}});
    const SchoellerSample sample = points(row, 0.01);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sample.points[i].y.has_value());
    }
    // 0.01 meq/L of Cl: 0.01 × 35.453 mg/L, about the height of 0.01 on a meq/L axis,
    // 980 - round(log10(10) / log10(300000) × 861) = 823
    EXPECT_NEAR(*sample.points[3].y, 823, 1);
    ASSERT_TRUE(sample.min_meq);
    // The substitute counts in the readings, so it becomes the minimum here.
    EXPECT_DOUBLE_EQ(*sample.min_meq, 0.01) << "the reading is what the points show";
}

TEST_F(SchoellerPointsTest, NoValueAnywhereReadsNothing) {
    const int row = add_row({{"Nom", "vide"}});
    const SchoellerSample sample = points(row);
    EXPECT_FALSE(sample.min_meq);
    EXPECT_FALSE(sample.max_meq);
    EXPECT_TRUE(curve_segments(sample.points).empty());
}

// The list starts at the end point and works back. When the length rounds to zero steps, as 4 / 10
// does, only the end point is returned and the formula's division by k does not apply.
TEST(SchoellerGeometry, MotifPositionsStepBackFromTheEnd) {
    struct Case {
        const char* name;
        MotifPoint from, to;
        int spacing;
        std::vector<MotifPoint> expected;
    };
    // worked by hand: k = round(length / spacing), P_i = to + round((from - to) / k × i)
    const Case cases[] = {
        {"three steps", {0, 0}, {30, 0}, 10, {{30, 0}, {20, 0}, {10, 0}, {0, 0}}},
        {"slanted", {0, 0}, {30, 40}, 25, {{30, 40}, {15, 20}, {0, 0}}},
        {"spacing held to 2 pixels", {0, 0}, {6, 0}, 1, {{6, 0}, {4, 0}, {2, 0}, {0, 0}}},
        {"shorter than half a spacing", {0, 0}, {4, 0}, 10, {{4, 0}}},
        {"a point", {5, 5}, {5, 5}, 10, {{5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(motif_positions(c.from, c.to, c.spacing), c.expected);
    }
}

TEST(SchoellerGeometry, PatternsChooseMarksOrLineStyles) {
    struct Case {
        int pattern, i;
        std::optional<MotifMark> mark;
    };
    // From pattern 5 on, the mark can change with the position along the line: pattern 8 starts
    // with a triangle, then a large square. Patterns 0 and 10 have no mark.
    const Case cases[] = {
        {1, 0, MotifMark::small_square}, {2, 1, MotifMark::circle}, {5, 0, MotifMark::small_square},
        {5, 1, MotifMark::circle},       {6, 3, MotifMark::cross},  {8, 0, MotifMark::triangle},
        {8, 1, MotifMark::large_square}, {9, 2, MotifMark::cross},  {0, 0, std::nullopt},
        {10, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pattern) + "/" + std::to_string(c.i));
        EXPECT_EQ(motif_mark(c.pattern, c.i), c.mark);
    }
    EXPECT_EQ(motif_line(10), MotifLine::solid);
    EXPECT_EQ(motif_line(11), MotifLine::dashes);
    EXPECT_EQ(motif_line(14), MotifLine::dash_dot_dot);
    // A number outside the known patterns gets the same line style as 14.
    EXPECT_EQ(motif_line(-1), MotifLine::dash_dot_dot);
}

TEST(SchoellerGeometry, SlotStylesTakeTheTableOrTheirDefaults) {
    Document document = new_document();
    std::array<NumberingSlot, 25> slots{};
    // The slots array counts from 0, while style grid rows and the styles read back are indexed by
    // slot number: slots[0] is slot 1 and slots[19] is slot 20.
    slots[0].row = 1;
    slots[19].row = 2;
    const SchoellerStylesRead defaults = read_slot_styles(document.schoeller.style_grid, slots);
    ASSERT_TRUE(defaults) << defaults.error;
    EXPECT_EQ(defaults.slots[1], (SchoellerSlotStyle{rgb(152, 60, 3), 1, 3}));
    EXPECT_EQ(defaults.slots[20], (SchoellerSlotStyle{rgb(0, 0, 0), 20, 3}))
        << "slots 15 to 25 are black";

    TextGrid& grid = document.schoeller.style_grid;
    grid.set(4, 0, "rouge"); // slot 4 is free: its default colour, no error
    grid.set(1, 0, "");      // an empty cell takes the default
    grid.set(1, 3, "2.5");
    const SchoellerStylesRead edited = read_slot_styles(grid, slots);
    ASSERT_TRUE(edited) << edited.error;
    EXPECT_EQ(edited.slots[4].colour, couleurs_schoeller_defaut()[4]);
    EXPECT_EQ(edited.slots[1], (SchoellerSlotStyle{rgb(152, 60, 3), 1, 2.5}));

    struct Case {
        int col;
        const char* text;
    };
    const Case bad[] = {{0, "-5"}, {2, "x"}, {3, "1001"}, {3, "1,5,"}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        // A fresh copy for each case keeps one bad cell from causing the next failure. Slot 20 is
        // used because it holds an analysis; a bad cell in a free slot is not an error.
        TextGrid broken = document.schoeller.style_grid;
        broken.set(20, c.col, c.text);
        const SchoellerStylesRead read = read_slot_styles(broken, slots);
        EXPECT_FALSE(read);
        EXPECT_NE(read.error.find("emplacement 20"), std::string::npos) << read.error;
    }
}

// The answer is a slot number counted from 1, or 0 for none, while both arrays are indexed by slot
// number minus one. The legend is tried first, and a click on a free slot's line gives 0 even
// though slot 3's point is within reach.
TEST(SchoellerGeometry, NearestCurveByLegendLineOrNearestPoint) {
    std::array<NumberingSlot, 25> slots{};
    slots[1].row = 1; // slot 2
    slots[2].row = 2; // slot 3
    SchoellerPointTable points(3);
    points[1][0] = {140, 461};
    points[2][4] = {460, 300};
    struct Case {
        const char* name;
        int x, y;
        int expected;
    };
    // a drawing 500 pixels wide: thousandths are two pixels each
    const Case cases[] = {
        {"legend line of slot 3", 370, 145, 3},      // mid(145) = 290 = 200 + 30 × 3
        {"legend line of a free slot", 370, 160, 0}, // (320 - 200) / 30 = 4
        {"near slot 2's Ca point", 80, 235, 2},
        {"near slot 3's SO4 point", 220, 160, 3},
        {"out of reach", 0, 1000, 0}, // 70² + 770² > 500 000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(courbe_la_plus_proche(c.x, c.y, 500, slots, points), c.expected);
    }
}

} // namespace
} // namespace ostreva
