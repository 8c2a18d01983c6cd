/*
 * Checks the calculations behind the XY drawing without painting: cells become values, values
 * become samples and extents, and samples pass through the axis mapping into virtual units and the
 * label table. Beside that path stand the reading and correction of axis rows, the ticks, the
 * rounding of bounds and steps, and the search for the point nearest a position. Tests walk tables
 * of cases worked by hand, and XYTable supplies a small document where cells are read. Tests that
 * read cells open a SeparatorScope first, as there is no fixture to do it for them.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "diagrams/framework/style_table.h"
#include "diagrams/xy/geometry.h"
#include "diagrams/xy/ticks.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double k_inf = std::numeric_limits<double>::infinity();

TEST(XYMapping, MapsDataToVirtualUnitsAndBack) {
    // On 0 to 1600 the value 1 gives 100.5, which goes to the even 100. A value or bound without a
    // logarithm falls on the left edge, 100. A finite value far outside is held at a million units
    // on its side, whereas NaN and infinity give no position at all.
    struct Case {
        const char* name;
        XYAxis axis;
        double value;
        std::optional<int> x; // xy_vers_ecran on X; Y is 1000 − x
    };
    // Worked by hand from 100 + 800 × (v − min) / range and its logarithmic form.
    const Case cases[] = {
        {"linear minimum", {1, 1070, false}, 1, 100},
        {"linear maximum", {1, 1070, false}, 1070, 900},
        {"linear middle", {0, 10, false}, 5, 500},
        {"linear below the box", {0, 10, false}, -5, -300},
        {"linear halves to even", {0, 1600, false}, 1, 100},
        {"range 0 counts as 1000", {5, 5, false}, 505, 500},
        {"log decade", {1, 100, true}, 10, 500},
        {"log maximum", {0.5, 2000, true}, 2000, 900},
        {"log equal bounds: max as 1000 × min", {2, 2, true}, 20, 367}, // 100 + 800 / 3
        {"log equal bounds, 1000 × min", {2, 2, true}, 2000, 900},
        {"log value 0", {1, 100, true}, 0, 100},
        {"log negative value", {1, 100, true}, -3, 100},
        {"log minimum 0", {0, 100, true}, 10, 100},
        {"log negative maximum", {1, -100, true}, 10, 100},
        {"far value held", {0, 1, false}, 1e300, 1000000},
        {"far negative value held", {0, 1, false}, -1e300, -1000000},
        {"not a number", {0, 10, false}, k_nan, std::nullopt},
        {"infinite", {0, 10, false}, k_inf, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xy_vers_ecran_x(c.value, c.axis), c.x);
        const std::optional<int> y = xy_vers_ecran_y(c.value, c.axis);
        EXPECT_EQ(y.has_value(), c.x.has_value());
        // Held positions are left out, as the mirror only applies where nothing was cut off.
        // Rounding halves to even keeps it exact: 100.5 goes to 100 and 899.5 to 900, still 1000
        // together, where rounding halves up would give 1001.
        if (c.x && y && std::abs(*c.x) < 100000) {
            EXPECT_EQ(*y, 1000 - *c.x);
        }
    }
    // One coordinate without a position leaves the whole point without one.
    EXPECT_EQ(xy_vers_ecran(5, k_nan, XYFrame{{0, 10, false}, {0, 10, false}}), std::nullopt);
    EXPECT_EQ(xy_vers_ecran(5, 5, XYFrame{{0, 10, false}, {0, 10, false}}), (XYScreen{500, 500}));
}

// The inverse also answers outside the box: position 20 on 0 to 10 gives 10 × (20 − 100) / 800 =
// −1. It has no answer for a log minimum of 0, although the forward mapping puts values on the
// left edge there, nor where the result would overflow a double.
TEST(XYMapping, InverseReturnsTheDataValueOfAPosition) {
    struct Case {
        const char* name;
        XYAxis axis;
        double screen_x;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"linear", {1, 1070, false}, 900, 1070},
        {"linear outside", {0, 10, false}, 20, -1},
        {"range 0", {5, 5, false}, 500, 505},
        {"log", {1, 100, true}, 500, 10},
        {"log equal bounds", {2, 2, true}, 900, 2000},
        {"log minimum 0", {0, 100, true}, 500, std::nullopt},
        {"log past any number", {1e-300, 1e300, true}, 1e6, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> x = ecran_vers_xy_x(c.screen_x, c.axis);
        const std::optional<double> y = ecran_vers_xy_y(1000 - c.screen_x, c.axis);
        ASSERT_EQ(x.has_value(), c.value.has_value());
        ASSERT_EQ(y.has_value(), c.value.has_value());
        if (c.value) {
            // The tolerance is relative because the expected values run from −1 to 2000.
            EXPECT_NEAR(*x, *c.value, 1e-9 * std::fabs(*c.value));
            EXPECT_NEAR(*y, *c.value, 1e-9 * std::fabs(*c.value));
        }
    }
}

// A small table: rows 1 to 4 in groups 1, 1, 2 and 0 (0 is in no style row).
struct XYTable {
    IonTable ions = table_ions_defaut();
    Document document = new_document();
    // Refers into document, which must stay declared before it. A copy of an XYTable would still
    // write to the grid of the first one.
    TextGrid& grid = document.table.grid;

    XYTable() {
        // Five rows are the four analyses and row 0, which put does not write to.
        grid.set_row_count(5);
        document.table.analysis_count = 4;
        for (int row = 1; row <= 4; ++row)
            grid.set(row, 0, std::to_string(row));
        put("Groupe", {"1", " 1 ", "2", "0"});
    }
    // Fills a column downwards from row 1; rows beyond the end of the list keep their cells.
    void put(const char* heading, const std::vector<std::string>& cells) {
        const int col = indice_grid(grid, heading);
        for (std::size_t k = 0; k < cells.size(); ++k)
            grid.set(static_cast<int>(k) + 1, col, cells[k]);
    }
    XYQuantity quantity(const char* heading) const { return xy_quantity(grid, ions, heading); }
};

TEST(XYValues, ReadTheFieldTheUnitAndTheAxisAsk) {
    SeparatorScope separator('.');
    XYTable t;
    t.put("pH", {"7.5", "-8", "", "7"});
    t.put("Ca+Mg-Na-K", {"1.5|40", "2|x", "", ""});
    // Fields are parted by a bar. For the ion Ca the first is mg/L, from which the other units are
    // computed, and the fifth is the concentration factor. Ca+Mg-Na-K has its mg/L reading in the
    // second field instead, 40 in row 1.
    t.put("Ca", {"80.156|4|2|3|1.7", "", "a", ""});
    t.put("SiO2", {"60.08", "", "", ""});
    t.put("18O", {"-7.1", "  ", "", ""});
    // The expected values use the ion table's own M: mg/L divided by it gives mmol/L, and the
    // charge of calcium, 2, turns that into meq/L.
    const double ca_meq = 80.156 * 2 / propriete_ion(t.ions, 'M', "Ca");
    const double ca_mmol = 80.156 / propriete_ion(t.ions, 'M', "Ca");
    const double sio2_mmol = 60.08 / propriete_ion(t.ions, 'M', "SiO2");
    struct Case {
        const char* name;
        const char* heading;
        int row;
        // In order: the unit, whether the value is for Y, whether its absolute value is wanted,
        // and whether empty cells are avoided.
        XYReading reading;
        // The last member tells a 0 that was read from a 0 that stands for an empty cell or for
        // text.
        XYValue expected;
    };
    using enum XYUnit;
    const XYCellState value = XYCellState::value;
    const Case cases[] = {
        {"plain cell in meq/L", "pH", 1, {meq_l, false, false, false}, {7.5, value, true}},
        {"mg/L reads the second field, absent for pH", "pH", 1, {mg_l}, {0, value, false}},
        {"mg/L reads a composite cell's second field", "Ca+Mg-Na-K", 1, {mg_l}, {40, value, true}},
        {"second field that is no number", "Ca+Mg-Na-K", 2, {mg_l}, {0, value, false}},
        {"Abs.", "pH", 2, {meq_l, false, true, false}, {8, value, true}},
        {"no Abs.", "pH", 2, {meq_l}, {-8, value, true}},
        {"ion in meq/L", "Ca", 1, {meq_l}, {ca_meq, value, true}},
        {"ion in mg/L reads its first field", "Ca", 1, {mg_l}, {80.156, value, true}},
        {"concentration factor on X is field 5",
         "Ca",
         1,
         {concentration_factor, false},
         {1.7, value, true}},
        {"concentration factor mode on Y is mmol/L",
         "Ca",
         1,
         {concentration_factor, true},
         {ca_mmol, value, true}},
        {"charge 0: mmol/L", "SiO2", 1, {meq_l}, {sio2_mmol, value, true}},
        {"text reads 0", "Ca", 3, {meq_l}, {0, value, false}},
        {"empty cell reads 0", "Ca", 2, {meq_l}, {0, value, false}},
        {"empty cell avoided",
         "Ca",
         2,
         {meq_l, false, false, true},
         {0, XYCellState::missing, false}},
        {"n is the row number", "n", 3, {mg_l}, {3, value, true}},
        {"isotope value", "18O", 1, {meq_l}, {-7.1, value, true}},
        {"blank isotope is never drawn nor missing",
         "18O",
         2,
         {meq_l, false, false, true},
         {0, XYCellState::blank_isotope, false}},
        {"blank isotope without avoiding",
         "18O",
         3,
         {meq_l},
         {0, XYCellState::blank_isotope, false}},
        {"absent heading reads 0", "Nowhere", 1, {meq_l, false, false, true}, {0, value, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XYValue v = xy_value(t.grid, t.quantity(c.heading), c.row, c.reading);
        // A blank isotope has its own state whether or not empty cells are avoided, so it is not
        // mixed with the missing ones. An absent heading stays a plain value of 0 even when
        // avoiding.
        EXPECT_EQ(v.state, c.expected.state);
        EXPECT_EQ(v.number, c.expected.number);
        EXPECT_NEAR(v.value, c.expected.value, 1e-12);
    }
}

TEST(XYPlotOfATable, DrawsShownGroupsAndCountsMissingCells) {
    SeparatorScope separator('.');
    XYTable t;
    t.put("Ca", {"10", "", "30", "1000"});
    t.put("HCO3", {"", "5", "6", "1000"});
    TextGrid styles = init_grille_styles();
    const XYQuantity x = t.quantity("Ca");
    const XYQuantity y = t.quantity("HCO3");

    // Row 4's group 0 has no style row: its 1000s are neither drawn nor in the extents.
    XYPlot plot = xy_plot(t.grid, 4, read_style_table(styles), x, y, {XYUnit::mg_l});
    // Without avoiding, the empty cells of rows 1 and 2 read 0 and both rows remain samples, so
    // nothing counts as missing.
    ASSERT_EQ(plot.samples.size(), 3u);
    EXPECT_EQ(plot.samples[1].row, 2);
    // The spaces around this row's group, " 1 ", do not keep it from matching style row 1.
    EXPECT_EQ(plot.samples[1].style_row, 1);
    EXPECT_FALSE(plot.samples[0].number);
    EXPECT_TRUE(plot.samples[2].number);
    EXPECT_EQ(plot.x_extent.max, 30);
    EXPECT_EQ(plot.y_extent.max, 6);
    EXPECT_EQ(plot.missing_x + plot.missing_y, 0);

    // Avoiding missing cells drops rows 1 and 2, each counted once on its axis, while their
    // other value still frames the axis; hiding group 2 drops row 3 as well.
    styles.set(2, style_column::shown, "");
    // The styles are read from the grid again for this call, which is how the cleared cell takes
    // effect.
    plot = xy_plot(t.grid, 4, read_style_table(styles), x, y, {XYUnit::mg_l, false, false, true});
    EXPECT_TRUE(plot.samples.empty());
    EXPECT_EQ(plot.missing_x, 1);
    EXPECT_EQ(plot.missing_y, 1);
    // Row 2 has no Ca and row 3 is hidden, so the 10 of row 1 is both minimum and maximum.
    EXPECT_EQ(plot.x_extent.min, 10);
    EXPECT_EQ(plot.x_extent.max, 10);
    EXPECT_EQ(plot.y_extent.min, 5);

    styles.set(1, style_column::shown, "");
    plot = xy_plot(t.grid, 4, read_style_table(styles), x, y, {XYUnit::mg_l});
    EXPECT_FALSE(plot.x_extent.any());
    // With nothing read the minimum keeps its starting value, the largest double, so any() has to
    // be asked before the bounds are used.
    EXPECT_EQ(plot.x_extent.min, std::numeric_limits<double>::max());
}

TEST(XYCounters, SayWhatWasDrawnAndWhatWasMissing) {
    const LanguageTexts texts;
    struct Case {
        const char* name;
        // The total is named only when fewer were drawn, and each missing count picks a singular
        // or plural wording. A lone Y message takes the first place, so the second is the one left
        // empty.
        int drawn, count, missing_x, missing_y;
        XYCounters expected;
    };
    const Case cases[] = {
        {"everything drawn", 4, 4, 0, 0, {"4: points dessinés", "", ""}},
        {"some left out",
         2,
         4,
         1,
         3,
         {"2: points dessinés, sur un total de 4", "1 valeur de Ca vide",
          "3 valeurs de HCO3 vides"}},
        {"only Y missing moves up",
         3,
         4,
         0,
         1,
         {"3: points dessinés, sur un total de 4", "1 valeur de HCO3 vide", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xy_counters(texts, c.drawn, c.count, c.missing_x, c.missing_y, "Ca", "HCO3"),
                  c.expected);
    }
    EXPECT_EQ(xy_nothing_drawn(texts, "Ca", "HCO3"),
              "Ca / HCO3   aucune analyse dessinée : colonnes vides ou groupes non affichés");
}

TEST(XYAxisTable, ReadsItsRowsAndCorrectsALogarithmicMinimum) {
    SeparatorScope separator('.');
    const Document document = new_document();
    TextGrid axes = document.xy.axis_table;
    const XYAxisRow x = read_axis_row(axes, 1, true);
    EXPECT_EQ(x.axis.min, 1);
    EXPECT_EQ(x.axis.max, 1070);
    EXPECT_TRUE(x.axis.log);
    EXPECT_EQ(x.step, 100);
    EXPECT_EQ(x.start, 0);
    EXPECT_EQ(x.modulo, 1);
    axes.set(2, axis_column::modulo, "abc");
    const XYAxisRow y = read_axis_row(axes, 2, false);
    EXPECT_EQ(y.axis.min, -7);
    // Text that is no number reads 0, which linear_ticks then counts as a modulo of 1.
    EXPECT_EQ(y.modulo, 0);

    // The new minimum is a hundredth of |max|: 108 gives 1.08, and −50 gives 0.5 with the maximum
    // turned into 50. A maximum of 0 has no size to work from, so the axis becomes 1 to 100.
    struct Case {
        XYAxis axis;
        double min, max;
    };
    const Case cases[] = {
        {{-7, 108, true}, 1.08, 108}, {{0, -50, true}, 0.5, 50}, {{-1, 0, true}, 1, 100}};
    for (const Case& c : cases) {
        const XYAxis corrected = corrected_log_axis(c.axis);
        EXPECT_DOUBLE_EQ(corrected.min, c.min) << c.axis.max;
        EXPECT_DOUBLE_EQ(corrected.max, c.max) << c.axis.max;
    }
    const LanguageTexts texts;
    EXPECT_EQ(xy_log_minimum_message(texts, 'Y', "-7"),
              "Echelle logarithmique impossible, minimum nul ou négatif sur l'axe :Y ! -7\n\n"
              "Vérifiez les valeurs mini, maxi et pas du tableau des axes.");
}

// The origin is the first value at or below the minimum reached from start in whole steps: 35 − 4
// × 10 = −5 for a minimum of 1. Going down one step at a time from 1e12 would take a million
// million passes, so the number of steps has to be calculated.
TEST(XYTicks, FindTheOriginAtOnce) {
    struct Case {
        const char* name;
        double start, min, step, origin;
    };
    const Case cases[] = {
        {"start at the minimum stays", 0, 0, 10, 0},
        {"start below stays", -5, 0, 10, -5},
        {"start above moves down by whole steps", 35, 1, 10, -5},
        {"far start", 1e12, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(tick_origin(c.start, c.min, c.step), c.origin);
    }
}

std::vector<double> values_of(const XYTicks& ticks) {
    std::vector<double> values;
    for (const XYTick& tick : ticks.ticks)
        values.push_back(tick.value);
    return values;
}

TEST(XYTicks, LinearTicksFollowTheStepAndTheModulo) {
    XYAxisRow row{{0, 50, false}, 10, 25, 2};
    XYTicks ticks = linear_ticks(row);
    ASSERT_EQ(ticks.error, XYTickError::none);
    // Origin 25 − 3 × 10 = −5: m = 1 is 5, m = 2 is 15… long on even m.
    EXPECT_EQ(values_of(ticks), (std::vector<double>{5, 15, 25, 35, 45}));
    EXPECT_EQ(ticks.ticks[0].kind, XYTickKind::short_tick);
    EXPECT_FALSE(ticks.ticks[0].labelled);
    EXPECT_EQ(ticks.ticks[1].kind, XYTickKind::long_tick);
    EXPECT_TRUE(ticks.ticks[1].labelled);
    // Tick positions count from the end of the plot, without the margin of 100: 800 × 15 / 50 =
    // 240.
    EXPECT_EQ(ticks.ticks[1].position, 240);

    row.modulo = 0; // counts as 1
    for (const XYTick& tick : linear_ticks(row).ticks)
        EXPECT_EQ(tick.kind, XYTickKind::long_tick);

    // A start a million million steps away, either side, still gives the ticks of the box.
    for (const double start : {1e12, -1e12}) {
        SCOPED_TRACE(start);
        ticks = linear_ticks({{0, 50, false}, 10, start, 1});
        // The minimum itself gets no tick, hence no 0. A start of −1e12 is already below the box
        // and stays the origin, so the ticks before the box must be skipped by calculation as
        // well.
        EXPECT_EQ(values_of(ticks), (std::vector<double>{10, 20, 30, 40, 50}));
    }
}

TEST(XYTicks, RefuseAStepThatCannotBeDrawn) {
    // The limit is 2000 ticks. NaN fails every ordered comparison, so the step must be required to
    // be positive; refusing what is zero or less would let NaN through. Near 1e20 neighbouring
    // doubles are 16384 apart, so adding a step of 1 changes nothing and a loop would not advance.
    // The logarithmic range from 1e-300 to 1e300 covers 600 decades of nine ticks, 5400 together.
    struct Case {
        const char* name;
        XYAxisRow row;
        XYTickError error;
    };
    const Case cases[] = {
        {"step 0", {{0, 10, false}, 0, 0, 1}, XYTickError::step_not_positive},
        {"negative step", {{0, 10, false}, -1, 0, 1}, XYTickError::step_not_positive},
        {"not a number", {{0, 10, false}, k_nan, 0, 1}, XYTickError::step_not_positive},
        {"tiny step", {{0, 10, false}, 1e-9, 0, 1}, XYTickError::too_many},
        {"step under the bounds' resolution",
         {{1e20, 1e20, false}, 1, 0, 1},
         XYTickError::too_many},
        {"2000 ticks", {{0, 2000, false}, 1, 0, 1}, XYTickError::none},
        {"2001 ticks", {{0, 2001, false}, 1, 0, 1}, XYTickError::too_many},
        {"logarithmic step 0", {{1, 100, true}, 0, 0, 1}, XYTickError::step_not_positive},
        {"three hundred decades", {{1e-300, 1e300, true}, 1, 0, 1}, XYTickError::too_many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XYTicks ticks = xy_ticks(c.row);
        EXPECT_EQ(ticks.error, c.error);
        if (c.error != XYTickError::none) {
            // A refused axis gives no ticks at all, not a list cut off at the limit.
            EXPECT_TRUE(ticks.ticks.empty());
        }
    }
    const LanguageTexts texts;
    EXPECT_EQ(xy_step_message(texts, 'X', "0"),
              "Le pas de graduation de l'axe X doit être positif : pas =  0\n\n"
              "Vérifiez les valeurs mini, maxi et pas du tableau des axes.");
}

TEST(XYTicks, LogarithmicTicksRunDecadeByDecade) {
    const XYAxisRow row{{0.5, 2000, true}, 0.1, 0, 1};
    const XYTicks ticks = logarithmic_ticks(row);
    ASSERT_EQ(ticks.error, XYTickError::none);
    // The minimum, 0.5, has no tick, so the list starts with the next digit of its decade. Each
    // decade then ends on its tenth digit, which is the power of ten opening the next.
    std::vector<double> expected = {0.6, 0.7, 0.8, 0.9, 1};
    for (const double decade : {1, 10, 100})
        for (int digit = 2; digit <= 10; ++digit)
            expected.push_back(digit * decade);
    expected.push_back(2000); // the minor tick of the last decade
    expected.push_back(2000); // and the closing tick at the maximum
    const std::vector<double> values = values_of(ticks);
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_DOUBLE_EQ(values[k], expected[k]) << k;

    // The kind is needed beside the value because 2000 is listed twice. The pointer leads into
    // ticks and is null when nothing matches; the cast gives both returns the same type, which a
    // deduced return type requires.
    const auto kind_at = [&](double value, XYTickKind kind) {
        for (const XYTick& tick : ticks.ticks)
            if (std::fabs(tick.value - value) < 1e-12 && tick.kind == kind)
                return &tick;
        return static_cast<const XYTick*>(nullptr);
    };
    for (const double decade : {1, 10, 100, 1000})
        EXPECT_NE(kind_at(decade, XYTickKind::long_tick), nullptr) << decade;
    ASSERT_NE(kind_at(2000, XYTickKind::closing), nullptr);
    EXPECT_TRUE(kind_at(2000, XYTickKind::closing)->labelled);
    // Steps 0.1, 1, 10, 100 by decade: 0.6 is a whole number of steps from 0, 20 is not;
    // 0.6 lies 18 units from the left end, too near to be labelled.
    EXPECT_FALSE(kind_at(0.6, XYTickKind::short_tick)->labelled);
    // 0.8 is a whole number of steps too, and about 45 units from the left end it has room for its
    // label.
    EXPECT_TRUE(kind_at(0.8, XYTickKind::short_tick)->labelled);
    EXPECT_TRUE(kind_at(3, XYTickKind::short_tick)->labelled);
    EXPECT_TRUE(kind_at(100, XYTickKind::long_tick)->labelled);
    // A step of 0.2, then 2, 20…: the minor ticks of even digits are labelled, inside the ends.
    const XYTicks even = logarithmic_ticks({{0.5, 2000, true}, 0.2, 0, 1});
    for (const XYTick& tick : even.ticks) {
        // Near the two ends a label can be withheld whatever the digit, so ticks within 30 units
        // of them are not judged.
        if (tick.kind != XYTickKind::short_tick || tick.position <= 30 || tick.position >= 770)
            continue;
        // Reduces the value to its leading digit, 300 to 3 and 0.7 to 7. Rounding is needed
        // because 0.7 / 0.1 comes out just under 7 in doubles.
        const int digit = static_cast<int>(
            std::lround(tick.value / std::pow(10, std::floor(std::log10(tick.value)))));
        EXPECT_EQ(tick.labelled, digit % 2 == 0) << tick.value;
    }
}

TEST(XYZoomTout, RoundsTheBoundsOutToARoundStep) {
    struct RoundCase {
        double x, expected;
    };
    // The results are 1, 2, 5 or 10 times a power of ten, with 0 left as it is. 1.5 already goes
    // up to 2, 3 to 5 and 7 to 10, while 2.9 still goes down to 2.
    const RoundCase rounds[] = {{4.47, 5}, {1.2, 1},      {1.5, 2},   {2.9, 2},   {3, 5},
                                {7, 10},   {0.047, 0.05}, {100, 100}, {0.1, 0.1}, {0, 0}};
    for (const RoundCase& c : rounds)
        EXPECT_DOUBLE_EQ(pas_rond(c.x), c.expected) << c.x;

    struct Case {
        const char* name;
        XYExtent extent;
        std::optional<XYAxisBounds> expected;
    };
    // The step is a tenth of the range, rounded: 3.2 to 47.9 gives 4.47, so 5, and the bounds move
    // out to 0 and 50. In doubles 0.3 / 0.1 falls just under 3, and a plain floor would push that
    // minimum out to 0.2.
    const Case cases[] = {
        {"3.2 to 47.9", {3.2, 47.9}, XYAxisBounds{0, 50, 5}},
        {"negative values", {-13.2, 7.9}, XYAxisBounds{-14, 8, 2}},
        {"bounds already on the step", {0.3, 1.3}, XYAxisBounds{0.3, 1.3, 0.1}},
        {"nothing read: unchanged", {}, std::nullopt},
        {"all equal: unchanged", {4, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<XYAxisBounds> bounds = zoom_tout_row(c.extent);
        ASSERT_EQ(bounds.has_value(), c.expected.has_value());
        if (bounds) {
            EXPECT_NEAR(bounds->min, c.expected->min, 1e-12);
            EXPECT_NEAR(bounds->max, c.expected->max, 1e-12);
            EXPECT_DOUBLE_EQ(bounds->step, c.expected->step);
        }
    }
}

TEST(XYStepOnEnter, TakesTheRangesPowerAndFirstDigit) {
    // A step that suits the range is kept, as with the ratio 5; the ratios 20 and 1 get a new one.
    // For a range of 1069 that is 1000 × 1 / 10 = 100. In doubles 0.3 − 0.1 is just under 0.2, and
    // cutting it to the digit 1 would give 0.01 instead of 0.02.
    struct Case {
        const char* name;
        double min, max, step;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"ratio 10.69: 1000 × 1 / 10", 1, 1070, 100, 100},
        {"ratio 20: 10 × 2 / 10", 0, 20, 1, 2},
        {"ratio 50: 0.1 × 5 / 10", 0, 0.5, 0.01, 0.05},
        {"ratio 5: left alone", 0, 5, 1, std::nullopt},
        {"maxi = mini: left alone", 3, 3, 0, std::nullopt},
        {"step 0 recomputed", 0, 20, 0, 2},
        {"negative step recomputed", 0, 20, -1, 2},
        {"negative range: digit of |r|", 20, 0, 1, 2},
        {"0.3 − 0.1 reads 2", 0.1, 0.3, 1, 0.02},
        {"range 1", 0, 1, 1, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> step = step_on_enter(c.min, c.max, c.step);
        ASSERT_EQ(step.has_value(), c.expected.has_value());
        if (step) {
            EXPECT_DOUBLE_EQ(*step, *c.expected);
        }
    }
}

TEST(XYNearestPoint, FindsThePointOrTheLabelOfADrawnAnalysisWithinReach) {
    LabelTable table = new_label_table();
    table[1] = {100, 100, 400, 400, "A", false};
    table[2] = {500, 500, 600, 600, " ", true};
    table[3] = {510, 500, 0, 0, "B", false};
    table[4] = {0, 0, 0, 0, "C", false}; // an analysis not drawn: its entry stays reset
    // Only these rows are searched. From (10, 10) entry 4 is the nearest, but it is not listed, so
    // entry 1 is the answer.
    const std::vector<XYSample> drawn = {{1}, {2}, {3}};
    struct Case {
        const char* name;
        int x, y;
        bool labels;
        XYNearest expected;
    };
    // Distances are compared squared: from (400, 700) row 2 is 100² + 200² = 50 000 away and row 3
    // is 52 100. Labels have a much shorter reach, with 200 accepted and 1800 refused. Row 0 with
    // a blank text means nothing was found.
    const Case cases[] = {
        {"nearest point", 508, 500, false, {3, "B"}},
        {"a point far but within 500 000", 400, 700, false, {2, " "}},
        {"too far from any point", 2000, 2000, false, {0, " "}},
        {"near an entry not drawn", 10, 10, false, {1, "A"}},
        {"nearest label", 410, 410, true, {1, "A"}},
        {"labels need a near click", 430, 430, true, {0, " "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(point_proche(table, drawn, c.x, c.y, c.labels), c.expected);
    }
}

TEST(XYNearestPoint, StoresPointsAndLabelsThatFollowThem) {
    LabelTable table = new_label_table();
    // The label is marked as moved while its point is still at (0, 0), so the test can see the
    // point renewed and the label place kept.
    table[2] = {0, 0, 300, 40, " ", true};
    const XYFrame frame{{0, 10, false}, {0, 10, false}};
    const std::vector<XYSample> samples = {{1, 5, 5}, {2, 0, 10}, {3, k_nan, 1}};
    // Two of the three samples: the NaN in row 3 gives no position, so that sample is not counted
    // and its entry stays reset.
    EXPECT_EQ(store_points(table, samples, frame), 2);
    // An unmoved label takes the place of its point, here the middle of the box.
    EXPECT_EQ(table[1], (LabelEntry{500, 500, 500, 500, " ", false}));
    EXPECT_EQ(table[2], (LabelEntry{100, 100, 300, 40, " ", true})); // a moved label stays
    EXPECT_EQ(table[3], LabelEntry{});
}

} // namespace
} // namespace ostreva
