/*
 * Checks the figures laid over an XY plot and the frequency classes: the least squares fit with
 * its texts and its choice of points, the clipping of a line and of its band to the plot box, and
 * the count of values into classes. The fit is compared with a separate computation on generated
 * points; the other tests walk tables of cases whose results can be worked out by hand. Two tests
 * fill a grid through its headings, so they also cover the way from cell text to the points or
 * values used. The case's name goes into the trace, so a failure tells which row of its table
 * broke.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "diagrams/framework/style_table.h"
#include "diagrams/xy/frequencies.h"
#include "diagrams/xy/geometry.h"
#include "diagrams/xy/regression.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// The textbook two-pass least squares: means first, then the centred sums.
XYRegression two_pass(const std::vector<XYData>& points) {
    // The divisions below have no guard: the points must not be empty, must hold two distinct X,
    // and must not all share one Y, or the means, the slope or r2 come out as NaN or infinite.
    double mx = 0, my = 0;
    for (const XYData& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= static_cast<double>(points.size());
    my /= static_cast<double>(points.size());
    double sxx = 0, sxy = 0, syy = 0;
    for (const XYData& p : points) {
        // Taking the mean off before squaring keeps the terms as small as the spread. At an offset
        // of -3e7 a raw x * x is near 9e14, and 10500 of them add up past the 2^53 up to which a
        // double holds every integer.
        sxx += (p.x - mx) * (p.x - mx);
        sxy += (p.x - mx) * (p.y - my);
        syy += (p.y - my) * (p.y - my);
    }
    XYRegression fit;
    fit.n = static_cast<int>(points.size());
    fit.a = sxy / sxx;
    fit.b = my - fit.a * mx;
    fit.r2 = sxy * sxy / (sxx * syy);
    fit.fitted = true;
    return fit;
}

TEST(XYRegressionFit, AgreesWithATwoPassComputation) {
    // Samples far from 0 with a small spread, where sums of squares about 0 lose every digit.
    for (const double offset : {0.0, 1e6, -3e7}) {
        SCOPED_TRACE(offset);
        // The fixed seed repeats the same points on each run. The library may shape the normal
        // noise in its own way, which does no harm, since both fits get the same points and no
        // expected slope is written down.
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0, 2);
        std::vector<XYData> points;
        for (int k = 0; k < 10500; ++k) {
            // X runs over 97 steps from offset to offset + 96/7, about 13.7, so each X comes back
            // more than a hundred times with different noise.
            const double x = offset + static_cast<double>(k % 97) / 7;
            points.push_back({x, 0.75 * x - 12 + noise(random)});
        }
        const XYRegression fit = regression(points);
        const XYRegression reference = two_pass(points);
        ASSERT_TRUE(fit.fitted);
        EXPECT_EQ(fit.n, 10500);
        EXPECT_NEAR(fit.a, reference.a, 1e-9 * std::fabs(reference.a));
        // Far from 0 the intercept is the slope carried over millions of units, so its tolerance
        // has to grow with it. The floor of 1 keeps the tolerance from vanishing when the
        // intercept is near 0.
        EXPECT_NEAR(fit.b, reference.b, 1e-9 * std::max(1.0, std::fabs(reference.b)));
        EXPECT_NEAR(fit.r2, reference.r2, 1e-9);
    }
}

// With all X equal to 3 the centred sum of squares is 0 and the slope would be a division by 0.
// The fit must then report fitted as false with a, b and r2 at 0, yet still count its points in n.
TEST(XYRegressionFit, FitsNoLineWithoutTwoDistinctX) {
    struct Case {
        const char* name;
        std::vector<XYData> points;
        int n;
        double r2;
    };
    const Case cases[] = {
        {"no point", {}, 0, 0},
        {"one point", {{1, 2}}, 1, 0},
        {"all X equal", {{3, 1}, {3, 5}, {3, 9}}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XYRegression fit = regression(c.points);
        EXPECT_FALSE(fit.fitted);
        EXPECT_EQ(fit.n, c.n);
        EXPECT_EQ(fit.a, 0);
        EXPECT_EQ(fit.b, 0);
        EXPECT_EQ(fit.r2, c.r2);
    }
}

TEST(XYRegressionFit, WritesThePanelTexts) {
    // The expected texts write -0.5 and 1.5 with a point, so the separator is set before any
    // number is turned into text.
    SeparatorScope separator('.');
    struct Case {
        const char* name;
        std::vector<XYData> points;
        XYRegressionTexts expected;
    };
    // From (0, -1.5) to (2, -2.5) the slope is -1 / 2 = -0.5. The intercept -1.5 is written as a
    // minus sign and then 1.5, not as a plus followed by a negative number.
    const Case cases[] = {
        {"a = 2, b = 0: the pieces \" . x \" and \" + \" meet",
         {{1, 2}, {2, 4}, {3, 6}},
         {"n = 3", "Y = 2 . x  + 0", "R² = 1", "2 . X  + 0   R²=1", "Ca / HCO3"}},
        {"negative intercept",
         {{0, -1.5}, {2, -2.5}},
         {"n = 2", "Y = -0.5 . x  - 1.5", "R² = 1", "-0.5 . X  - 1.5   R²=1", "Ca / HCO3"}},
        {"no line", {{3, 1}, {3, 5}}, {"n = 2", "none", "none", "", "Ca / HCO3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the word shown in place of the equation and of R² when there is no
        // line; the short text for the plot stays empty then, while n is still given.
        EXPECT_EQ(regression_texts(regression(c.points), "Ca", "HCO3", "none"), c.expected);
    }
}

TEST(XYRegressionFit, TakesThePointsDrawnOfTheGroupsChosen) {
    SeparatorScope separator('.');
    const IonTable ions = table_ions_defaut();
    Document document = new_document();
    TextGrid& grid = document.table.grid;
    // One row more than the analyses: row 0 is kept for the headings, and the analyses fill rows 1
    // to 5.
    grid.set_row_count(6);
    document.table.analysis_count = 5;
    const char* groups[] = {"1", "2", "2 ", "0", "1"};
    const char* ph[] = {"7", "8", "9", "10", "n.a."};
    for (int row = 1; row <= 5; ++row) {
        // The row number becomes the X of the plot through the heading "n", so a point such as (3,
        // 9) can be traced back to row 3.
        grid.set(row, 0, std::to_string(row));
        grid.set(row, indice_grid(grid, "Groupe"), groups[row - 1]);
        grid.set(row, indice_grid(grid, "pH"), ph[row - 1]);
    }
    TextGrid styles = init_grille_styles();
    const XYPlot plot = xy_plot(grid, 5, read_style_table(styles), xy_quantity(grid, ions, "n"),
                                xy_quantity(grid, ions, "pH"), {XYUnit::meq_l});
    ASSERT_EQ(plot.samples.size(), 4u); // group 0 is not drawn; "n.a." is drawn at 0
    struct Case {
        const char* name;
        // The two flags stand for every group and for one group; the text names that group and is
        // ignored when the first flag is set, as the first case shows by keeping points of group
        // 2.
        XYRegressionChoice choice;
        std::vector<XYData> expected;
    };
    // Row 5 is drawn at 0 because "n.a." is no number, but a fit must not be pulled towards that
    // 0, so the point is missing here. The cell "2 " and the choice " 2" match once both are
    // trimmed.
    const Case cases[] = {
        {"every group, numbers only", {true, false, "1"}, {{1, 7}, {2, 8}, {3, 9}}},
        {"group 2, trimmed", {false, true, " 2"}, {{2, 8}, {3, 9}}},
        {"neither box", {false, false, "1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(regression_points(grid, plot, c.choice), c.expected);
    }
}

TEST(XYLineClipping, KeepsThePartOfALineInsideTheBox) {
    const XYFrame box{{0, 10, false}, {0, 100, false}};
    struct Case {
        const char* name;
        // The line is y = a * x + b.
        double a, b;
        XYFrame frame;
        std::optional<XYSegment> expected;
    };
    // The segment runs from left to right. For the first case, 8x + 10 reaches -100 at x = -110 /
    // 8 = -13.75, inside the box, and is 90 at the right side x = 10. A line lying on the top edge
    // counts as inside, and a box whose minimum exceeds its maximum holds nothing.
    const Case cases[] = {
        {"meteoric line on the isotope preset",
         8,
         10,
         {{-15, 10, false}, {-100, 100, false}},
         XYSegment{{-13.75, -100}, {10, 90}}},
        {"positive slope through bottom and top", 20, 0, box, XYSegment{{0, 0}, {5, 100}}},
        {"inside from side to side", 5, 20, box, XYSegment{{0, 20}, {10, 70}}},
        {"slope 0", 0, 50, box, XYSegment{{0, 50}, {10, 50}}},
        {"slope 0 on the top", 0, 100, box, XYSegment{{0, 100}, {10, 100}}},
        {"slope 0 above the box", 0, 150, box, std::nullopt},
        {"negative slope through the top", -10, 120, box, XYSegment{{2, 100}, {10, 20}}},
        {"negative slope through top and bottom", -50, 100, box, XYSegment{{0, 100}, {2, 0}}},
        {"negative slope below the box", -1, -5, box, std::nullopt},
        {"positive slope above the box", 1, 200, box, std::nullopt},
        {"empty box", 1, 0, {{10, 0, false}, {0, 100, false}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<XYSegment> segment = clip_line(c.a, c.b, c.frame);
        // This must stop the test on a mismatch: the block below reads the expected segment, which
        // is not there when only the result has a value.
        ASSERT_EQ(segment.has_value(), c.expected.has_value());
        if (segment) {
            EXPECT_DOUBLE_EQ(segment->first.x, c.expected->first.x);
            EXPECT_DOUBLE_EQ(segment->first.y, c.expected->first.y);
            EXPECT_DOUBLE_EQ(segment->second.x, c.expected->second.x);
            EXPECT_DOUBLE_EQ(segment->second.y, c.expected->second.y);
        }
    }
}

// The half width is measured along Y, not at right angles to the segment. For y = x and 10, the
// edges are y = x - 10 and y = x + 10; they leave the box at (10, 0) and (90, 100), and the
// corners (100, 100) and (0, 0) complete six vertices.
TEST(XYBand, CoversTheHalfWidthOnEachSideClippedToTheBox) {
    const XYFrame box{{0, 100, false}, {0, 100, false}};
    struct Case {
        const char* name;
        XYSegment segment;
        double half_width;
        std::vector<XYData> expected;
    };
    const Case cases[] = {
        {"a band of 5 is 10 Y units wide",
         {{0, 50}, {100, 50}},
         5,
         {{0, 45}, {100, 45}, {100, 55}, {0, 55}}},
        {"cut by the top", {{0, 98}, {100, 98}}, 5, {{0, 93}, {100, 93}, {100, 100}, {0, 100}}},
        {"sloping, cut at the corner",
         {{0, 0}, {100, 100}},
         10,
         {{10, 0}, {100, 90}, {100, 100}, {90, 100}, {0, 10}, {0, 0}}},
        {"no band", {{0, 50}, {100, 50}}, 0, {}},
        {"upright segment", {{50, 0}, {50, 100}}, 5, {}},
        {"outside the box", {{0, 200}, {100, 200}}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<XYData> polygon = band_polygon(c.segment, c.half_width, box);
        ASSERT_EQ(polygon.size(), c.expected.size());
        // Vertices are compared by position, so the starting point and the direction are part of
        // the result: along the lower edge to the right, then back along the upper one.
        for (std::size_t k = 0; k < polygon.size(); ++k) {
            EXPECT_NEAR(polygon[k].x, c.expected[k].x, 1e-9) << k;
            EXPECT_NEAR(polygon[k].y, c.expected[k].y, 1e-9) << k;
        }
    }
}

TEST(XYFrequencies, CountValuesIntoClassesOfTheTable) {
    struct Case {
        const char* name;
        std::vector<double> values;
        FrequencyOptions options;
        std::vector<int> counts;     // of the first classes
        std::vector<double> percent; // of the same classes
        int total;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The options are the width, the number of classes drawn and whether to cumulate. With width
    // 10, 12 and 15 fall in the second class and 27 in the third; cumulated, 1, 2, 1 becomes 1, 3,
    // 4. The table goes on to 255 classes whatever is drawn, so 2549 still counts in the total and
    // halves the percentage of 3, while 2550 does not.
    const Case cases[] = {
        {"not cumulated", {3, 12, 15, 27}, {10, 3, false}, {1, 2, 1}, {25, 50, 25}, 4},
        {"cumulated", {3, 12, 15, 27}, {10, 3, true}, {1, 3, 4}, {25, 75, 100}, 4},
        {"below 0 and from 255 on: left out",
         {-0.5, 2550, 1e300, nan, 3},
         {10, 3, false},
         {1, 0, 0},
         {100, 0, 0},
         1},
        {"past the classes drawn, inside the table: in the total",
         {3, 2549},
         {10, 3, false},
         {1, 0, 0},
         {50, 0, 0},
         2},
        {"width 0 counts as 1", {0.5, 1.5}, {0, 2, false}, {1, 1}, {50, 50}, 2},
        {"nothing counted", {-1}, {10, 2, false}, {0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrequencyTable table = frequences(c.values, c.options);
        EXPECT_TRUE(table.valid);
        EXPECT_EQ(table.total, c.total);
        for (std::size_t k = 0; k < c.counts.size(); ++k) {
            EXPECT_EQ(table.classes[k].count, c.counts[k]) << k;
            EXPECT_DOUBLE_EQ(table.classes[k].percent, c.percent[k]) << k;
        }
    }
    // The centre is the middle of the class: 5 for 0 to 10 and 25 for 20 to 30. The last class of
    // the table can be read even with 3 classes asked for.
    const FrequencyTable table = frequences(std::vector<double>{3, 12, 15, 27}, {10, 3, false});
    EXPECT_EQ(table.classes[254].count, 0);
    EXPECT_DOUBLE_EQ(table.classes[0].centre, 5);
    EXPECT_DOUBLE_EQ(table.classes[2].centre, 25);
    EXPECT_EQ(frequency_result(table, "10"), "3 classes [10]  n=4");
    EXPECT_EQ(frequency_result(frequences(std::vector<double>{}, {10, 3, false}), "10"), "");

    // A negative width is refused, unlike a width of 0, which is taken as 1.
    const FrequencyTable refused = frequences(std::vector<double>{3}, {-10, 3, false});
    EXPECT_FALSE(refused.valid);
    EXPECT_EQ(refused.total, 0);
    // The number of classes is held between 1 and 255, the size of the table.
    const std::pair<int, int> held_to[] = {{8, 8}, {300, 255}, {255, 255}, {0, 1}, {-4, 1}};
    for (const auto& [asked, held] : held_to)
        EXPECT_EQ(frequency_class_count(asked), held) << asked;
}

TEST(XYFrequencies, ReadTheFieldOfTheUnitFromNumbersOnly) {
    const IonTable ions = table_ions_defaut();
    Document document = new_document();
    TextGrid& grid = document.table.grid;
    grid.set_row_count(4);
    document.table.analysis_count = 3;
    const char* groups[] = {"1", " 2", "2"};
    // A cell can hold several fields parted by "|", and the unit picks one of them. Row 2 holds no
    // number for Ca or pH, so it must give no value rather than a 0 that would swell the first
    // class.
    const char* ca[] = {"80|4|2|3|1.7", "x", "40|2|1|1|0.5"};
    const char* ph[] = {"7|1", "", "8"};
    for (int row = 1; row <= 3; ++row) {
        grid.set(row, indice_grid(grid, "Groupe"), groups[row - 1]);
        grid.set(row, indice_grid(grid, "Ca"), ca[row - 1]);
        grid.set(row, indice_grid(grid, "pH"), ph[row - 1]);
    }
    struct Case {
        const char* name;
        const char* heading;
        XYUnit unit;
        FrequencyChoice choice;
        std::vector<double> expected;
    };
    // A default choice takes every group. For pH the unit has no say: "7|1" gives 7, though meq/L
    // would pick the second field of an ion. Group 2 covers rows 2 and 3, but only row 3 has a
    // number for Ca.
    const Case cases[] = {
        {"meq/L is field 2", "Ca", XYUnit::meq_l, {}, {4, 2}},
        {"mg/L is field 1", "Ca", XYUnit::mg_l, {}, {80, 40}},
        {"concentration factor is field 5", "Ca", XYUnit::concentration_factor, {}, {1.7, 0.5}},
        {"outside the ion block, field 1", "pH", XYUnit::meq_l, {}, {7, 8}},
        {"one group", "Ca", XYUnit::mg_l, {false, true, "2"}, {40}},
        {"neither box", "Ca", XYUnit::mg_l, {false, false, "2"}, {}},
        {"absent heading", "Nowhere", XYUnit::mg_l, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frequency_values(grid, 3, xy_quantity(grid, ions, c.heading), c.unit, c.choice),
                  c.expected);
    }
}

} // namespace
} // namespace ostreva
