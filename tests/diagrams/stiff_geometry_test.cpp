#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/numbers.h"
#include "diagrams/stiff/geometry.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// The page of the A4 format at a base of 960 pixels: 960 × 210 div 297 = 678 wide.
constexpr DrawingFrame k_a4{678, 960};
constexpr DrawingFrame k_square{1000, 1000};

TEST(StiffScale, OffsetsAValueFromTheCentreRoundingHalvesToEven) {
    struct Case {
        double v;
        int w;
        double max;
        int expected;
    };
    constexpr Case cases[] = {
        {1.5, 300, 3, 75},        // the Part's example: 1.5 × 300 / 6
        {0.5, 300, 2, 38},        // 37.5 to the even 38
        {1.5, 300, 2, 112},       // 112.5 to the even 112
        {0, 300, 3, 0},           // the zero line
        {1e300, 300, 3, 1000000}, // bounded far off the page, not an overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(echelle_stiff(c.v, c.w, c.max), c.expected);
    }
}

TEST(StiffScale, RefusesAScaleThatCannotBeDrawn) {
    struct Case {
        const char* name;
        StiffScale scale;
        bool drawable;
    };
    const Case cases[] = {
        {"defaults", {3, 0.5}, true},
        {"Max 0", {0, 0.5}, false},
        {"Max below 0", {-3, 0.5}, false},
        {"Pas 0 would never end", {3, 0}, false},
        {"Pas below 0", {3, -0.5}, false},
        {"Max not a number", {std::numeric_limits<double>::quiet_NaN(), 0.5}, false},
        {"a billion ticks", {1e3, 1e-6}, false},
        {"exactly the most ticks", {1000, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stiff_scale_error(c.scale).empty(), c.drawable);
        EXPECT_EQ(stiff_scale_ticks(c.scale).empty(), !c.drawable);
    }
}

TEST(StiffScale, TicksRunFromZeroToMaxWithoutDrift) {
    struct Case {
        StiffScale scale;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // worked by hand: 0, 0.5 … 3
        {{3, 0.5}, {0, 0.5, 1, 1.5, 2, 2.5, 3}},
        // 3 × 0.1 is a hair above 0.3 in binary: the last tick is still Max
        {{0.3, 0.1}, {0, 0.1, 0.2, 0.3}},
        // a step that does not divide Max stops below it
        {{1, 0.3}, {0, 0.3, 0.6, 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale.max);
        const std::vector<double> ticks = stiff_scale_ticks(c.scale);
        ASSERT_EQ(ticks.size(), c.expected.size());
        for (std::size_t k = 0; k < ticks.size(); ++k)
            EXPECT_NEAR(ticks[k], c.expected[k], 1e-12);
    }
}

TEST(StiffLayout, PlacesColumnsAndFramesByCountFormatAndMode) {
    struct Case {
        const char* name;
        DrawingFrame frame;
        bool compact;
        int count;
        int height, first_column, spacing, row_spacing, title_offset, top, bottom;
        std::vector<StiffFrameColumn> columns;
    };
    // worked by hand from the layout rules: V, c, the column test, top = (V - h) div 2
    const Case cases[] = {
        {"seven, square: (1000 - 80) div 100 = 9 >= 7",
         k_square,
         false,
         7,
         1000,
         7,
         100,
         30,
         80,
         150,
         850,
         {{350, 300, 500, 7, 0}}},
        {"twelve, square: 9 < 12, two columns of 6",
         k_square,
         false,
         12,
         1000,
         6,
         100,
         30,
         80,
         200,
         800,
         {{160, 240, 280, 6, 0}, {660, 240, 780, 6, 6}}},
        {"one, A4: V = mid(960) = 1415",
         k_a4,
         false,
         1,
         1415,
         1,
         100,
         30,
         80,
         657,
         757,
         {{350, 300, 500, 1, 0}}},
        {"twelve, A4: 13 >= 12",
         k_a4,
         false,
         12,
         1415,
         12,
         100,
         30,
         80,
         107,
         1307,
         {{350, 300, 500, 12, 0}}},
        {"thirteen, A4: 13 >= 13 still one column",
         k_a4,
         false,
         13,
         1415,
         13,
         100,
         30,
         80,
         57,
         1357,
         {{350, 300, 500, 13, 0}}},
        {"forty, A4: two columns of 20, taller than the page",
         k_a4,
         false,
         40,
         1415,
         20,
         100,
         30,
         80,
         -292,
         1708,
         {{160, 240, 280, 20, 0}, {660, 240, 780, 20, 20}}},
        {"none: the frames alone",
         k_a4,
         false,
         0,
         1415,
         0,
         100,
         30,
         80,
         707,
         707,
         {{350, 300, 500, 0, 0}}},
        {"compact twelve: c = 150, d = 130, h = 300",
         k_a4,
         true,
         12,
         1415,
         12,
         150,
         130,
         50,
         557,
         857,
         {{250, 500, 500, 12, 0}}},
        {"compact thirteen: above Edit13, 7 and 6",
         k_a4,
         true,
         13,
         1415,
         7,
         150,
         130,
         50,
         557,
         857,
         {{160, 240, 280, 7, 0}, {660, 240, 780, 6, 7}}},
        {"compact forty",
         k_a4,
         true,
         40,
         1415,
         20,
         150,
         130,
         50,
         557,
         857,
         {{160, 240, 280, 20, 0}, {660, 240, 780, 20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StiffLayoutOptions options;
        options.compact = c.compact;
        const StiffLayout layout = stiff_layout(c.frame, options, c.count);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.count, c.count);
        EXPECT_EQ(layout.first_column, c.first_column);
        EXPECT_EQ(layout.spacing, c.spacing);
        EXPECT_EQ(layout.row_spacing, c.row_spacing);
        EXPECT_EQ(layout.title_offset, c.title_offset);
        EXPECT_EQ(layout.top, c.top);
        EXPECT_EQ(layout.bottom, c.bottom);
        EXPECT_EQ(layout.columns, c.columns);
    }
}

TEST(StiffLayout, RefusesASpacingThatWouldDivideByZero) {
    StiffLayoutOptions options;
    options.spacing = 0;
    EXPECT_FALSE(stiff_layout_error(options).empty());
    options.spacing = 1;
    EXPECT_TRUE(stiff_layout_error(options).empty());
}

TEST(StiffLayout, StacksPolygonsOrSuperposesThemInCompactMode) {
    const StiffLayout normal = stiff_layout(k_square, {SheetFormat::square, 100, false, 12}, 7);
    // worked by hand: top 150, then c = 100 apart
    EXPECT_EQ(stiff_polygon_top(normal, 1), 150);
    EXPECT_EQ(stiff_polygon_top(normal, 3), 350);
    const StiffLayout compact = stiff_layout(k_a4, {SheetFormat::a4, 100, true, 12}, 5);
    // worked by hand: top 557 + 40 - c (150), the same for every polygon
    EXPECT_EQ(stiff_polygon_top(compact, 1), 447);
    EXPECT_EQ(stiff_polygon_top(compact, 5), 447);
}

TEST(StiffPolygon, WorkedSampleGivesItsSixVertices) {
    // Na+K 1.5, Ca 3, Mg 0.75, Cl 2, HCO3+CO3 2.25, SO4 0.7, NO3 0.3 meq/L on the default scale
    // (Max 3) in the one-column frame (x 350, w 300): offsets v × 50 thousandths, so 75, 150,
    // 37.5 → 38, 100, 112.5 → 112, and SO4 35 + NO3 15 scaled apart; rows 180, 210, 240.
    const StiffValues values{1.5, 3, 0.75, 2, 2.25, 0.7, 0.3};
    struct Case {
        const char* name;
        DrawingFrame frame;
        std::array<StiffPixel, 6> expected;
    };
    const Case cases[] = {
        {"a pixel a thousandth",
         {1000, 1000},
         {{{425, 180}, {350, 210}, {462, 240}, {550, 240}, {612, 210}, {600, 180}}}},
        // worked by hand: centre dim(500) = 250, dim of each offset; SO4 + NO3 is
        // dim(35) + dim(15) = 17 + 7 = 24, not dim(50) = 25
        {"half size",
         {500, 500},
         {{{213, 90}, {175, 105}, {231, 120}, {274, 120}, {306, 105}, {300, 90}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(polygone_stiff(180, 30, 350, 300, values, 3, c.frame), c.expected);
    }
}

TEST(StiffPolygon, ThePthPolygonShowsThePthFilledSlot) {
    struct Case {
        const char* name;
        std::vector<int> filled;
    };
    const Case cases[] = {
        {"slots 1, 2 and 4: the third polygon shows slot 4", {1, 2, 4}},
        // a search from slot p would show slot 3 twice and never slot 5
        {"slots 1, 3 and 5", {1, 3, 5}},
        {"none", {}},
        {"the last slot", {40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StiffSlots slots;
        for (const int slot : c.filled)
            slots[static_cast<std::size_t>(slot - 1)] = {std::to_string(slot), slot + 10};
        EXPECT_EQ(filled_stiff_slots(slots), c.filled);
    }
}

TEST(StiffValuesOfARow, AddTheirPairsAndReadNothingAsZero) {
    SeparatorScope separator('.');
    const IonTable ions = table_ions_defaut();
    Document document = new_document();
    TextGrid& grid = document.table.grid;
    document.table.analysis_count = 1;
    if (grid.row_count() < 2)
        grid.set_row_count(2);
    // Cells hold mg/L: each meq/L value is turned back through the ion table.
    const auto put = [&](const char* heading, double meq) {
        const double charge = std::abs(propriete_ion(ions, 'Q', heading));
        grid.set(1, indice_grid(grid, heading),
                 general_form(mmol_to_mg(ions, heading, meq / charge)));
    };
    put("Na", 1);
    put("K", 0.5);
    put("Ca", 3);
    put("Cl", 2);
    put("HCO3", 2);
    put("CO3", 0.25);
    put("NO3", 0.3);
    grid.set(1, indice_grid(grid, "Mg"), "n.a.");
    grid.set(1, indice_grid(grid, "SO4"), "-5");
    const IonColumns columns = ion_columns(grid, ions);
    const StiffValues values = stiff_values(grid, columns, 1);
    EXPECT_NEAR(values.na_k, 1.5, 1e-9);
    EXPECT_NEAR(values.ca, 3, 1e-9);
    EXPECT_EQ(values.mg, 0); // a text
    EXPECT_NEAR(values.cl, 2, 1e-9);
    EXPECT_NEAR(values.hco3_co3, 2.25, 1e-9);
    EXPECT_EQ(values.so4, 0); // a negative cell would fold the polygon across the zero line
    EXPECT_NEAR(values.no3, 0.3, 1e-9);
    EXPECT_NEAR(largest_stiff_value(values), 3, 1e-9);
    EXPECT_EQ(stiff_values(grid, columns, 0), StiffValues{}); // the heading row reads as nothing
}

TEST(StiffText, HalfAFontHeightInThousandths) {
    // worked by hand: dim(20) = 20 → 10; at 678 pixels dim(20) = 13, 13 div 2 = 6, mid(6) = 8
    EXPECT_EQ(half_text_height(k_square, 20), 10);
    EXPECT_EQ(half_text_height(k_a4, 20), 8);
}

TEST(StiffLegend, PlacesOneEntryPerPolygonAboveTheFrames) {
    struct Case {
        const char* name;
        int count, column, p;
        StiffLegendPlace expected;
    };
    // worked by hand in A4, s = 36, top 557: y = top - s × (n - p + 2) with one column,
    // top - s × (n - f - p + 2) with two (f = 7 of 13); x = 200 or 100, + x - 30
    const Case cases[] = {
        {"one column, first", 3, 0, 1, {420, 413}},
        {"one column, last", 3, 0, 3, {420, 485}},
        {"two columns, first column", 13, 0, 1, {230, 305}},
        {"two columns, second column", 13, 1, 6, {730, 485}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StiffLayout layout = stiff_layout(k_a4, {SheetFormat::a4, 100, true, 12}, c.count);
        EXPECT_EQ(stiff_legend_place(layout, c.column, c.p, 36), c.expected);
    }
}

TEST(StiffZoom, RoundsTheFirstSignificantDigitUp) {
    struct Case {
        double v;
        double expected;
    };
    constexpr Case cases[] = {
        // rounded up, so that the largest polygon stays inside the frame
        {4.37, 5},
        {43.7, 50},
        {26.4, 30},
        {0.437, 0.5},
        {1, 1},
        // worked by hand: an exact digit stays, a 9 goes up a decade
        {10, 10},
        {1000, 1000},
        {0.3, 0.3},
        {0.07, 0.07}, // 0.07 × 100 is 7.000000000000001 in doubles
        {30, 30},
        {0.0437, 0.05},
        {9.2, 10},
        {0.99999, 1},
        {-4.37, -5},
        {1e-5, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_DOUBLE_EQ(arrondi_chiffre(c.v), c.expected);
    }
}

TEST(StiffZoom, ZoomToutFramesTheValuesReadOrLeavesTheScale) {
    const std::optional<StiffScale> scale = zoom_tout(4.37);
    ASSERT_TRUE(scale);
    // 4.37 rounds up to 5: Max 5, Pas a tenth of it
    EXPECT_DOUBLE_EQ(scale->max, 5);
    EXPECT_DOUBLE_EQ(scale->step, 0.5);
    // a Max of 0 would be refused at the next drawing
    EXPECT_FALSE(zoom_tout(0));
    EXPECT_FALSE(zoom_tout(1e-6));
}

TEST(StiffZoom, TheFirstOpeningFramesOnlyValuesPastMax) {
    struct Case {
        const char* name;
        double values_read;
        std::optional<double> max; // none: the scale stays
    };
    const Case cases[] = {
        {"within the default Max", 2.5, std::nullopt},
        {"at the default Max", 3, std::nullopt},
        {"past it", 26.4, 30},
        // the field shows 30.00, which "Zoom tout" reads
        {"past it by less than the field shows", 29.99996, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<StiffScale> scale = first_opening_zoom(c.values_read, StiffScale{});
        ASSERT_EQ(scale.has_value(), c.max.has_value());
        if (scale) {
            EXPECT_DOUBLE_EQ(scale->max, *c.max);
            EXPECT_DOUBLE_EQ(scale->step, *c.max / 10);
        }
    }
}

TEST(StiffScaleNumbers, NumbersEveryLineThatLeavesRoomElseEverySecondOrFifth) {
    // Numbers 10 pixels wide on lines `spacing` pixels apart, 0 to 10 on each side of a centre
    // at 500, with a gap of 3 pixels: a stride s fits when s × spacing ≥ 13.
    const auto scale = [](int spacing) {
        std::vector<std::vector<TextSpan>> spans;
        for (int k = 0; k <= 10; ++k) {
            std::vector<TextSpan>& line = spans.emplace_back();
            line.push_back({500 + k * spacing - 5, 500 + k * spacing + 5});
            if (k > 0)
                line.push_back({500 - k * spacing - 5, 500 - k * spacing + 5});
        }
        return spans;
    };
    struct Case {
        int spacing;
        int stride;
    };
    constexpr Case cases[] = {
        {13, 1}, {12, 2}, {7, 2}, // 2 × 6.5
        {6, 5},  {3, 5},          // 5 × 2.6
        {2, 10},                  // only 0 and the last line
        {1, 20},                  // 10 × 1 < 13: the zero line alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        EXPECT_EQ(stiff_number_stride(scale(c.spacing), 3), c.stride);
    }
    EXPECT_EQ(stiff_number_stride({{{0, 40}}}, 3), 1) << "a lone zero line";
}

TEST(StiffGraphPaper, RefusesWhatWouldNeverEndOrDivideByZero) {
    struct Case {
        const char* name;
        GraphPaperOptions options;
        bool drawable;
    };
    const Case cases[] = {
        {"defaults", {}, true},
        {"spacing 0 would never end", {GraphPaper::axono_vertical, 0, 1, 1}, false},
        {"squared, default", {GraphPaper::squared, 25, 1, 1}, true},
        {"squared, multiple 0 would never end", {GraphPaper::squared, 25, 0, 1}, false},
        {"squared, divisor 0", {GraphPaper::squared, 25, 1, 0}, false},
        // dim(2) div 3 = 0: a margin of 0 would be divided by
        {"squared, step under a pixel", {GraphPaper::squared, 2, 1, 1}, false},
        {"squared, a million lines", {GraphPaper::squared, 25, 1, 100000}, false},
        // unit dim(30) div 3 = 10 pixels: a millimetre of 10 / 10 is a pixel, 10 / 11 less
        {"squared, a millimetre of one pixel", {GraphPaper::squared, 30, 1, 10}, true},
        {"squared, a millimetre under a pixel", {GraphPaper::squared, 30, 1, 11}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graph_paper_error(c.options, k_square).empty(), c.drawable);
        EXPECT_EQ(grilles(c.options, k_square).lines.empty(), !c.drawable);
    }
}

TEST(StiffGraphPaper, DrawsTheLinesOfEachPaper) {
    struct Case {
        const char* name;
        GraphPaperOptions options;
        std::size_t count;
        bool in_pixels;
        std::vector<std::pair<std::size_t, GraphPaperLine>> some;
    };
    // worked by hand at 1000 × 1000 pixels with an Interligne of 25 (30 for the squared paper)
    const Case cases[] = {
        // y = -2000 … 2975: 200 lines, every other with two slopes of t = 1732
        {"AXONO horizontale",
         {GraphPaper::axono_horizontal, 25, 1, 1},
         400,
         false,
         {{0, {0, -2000, 1000, -2000}},
          {1, {0, -2000, 1000, -268}},
          {2, {0, -2000, 1000, -3732}},
          {3, {0, -1975, 1000, -1975}},
          {4, {0, -1950, 1000, -1950}}}},
        // x = -2000 … 3975: 240 lines, every other with two slopes of t = 3464
        {"AXONO verticale",
         {GraphPaper::axono_vertical, 25, 1, 1},
         480,
         false,
         {{0, {-2000, 0, -2000, 2000}}, {1, {-2000, 0, 1464, 2000}}, {2, {-2000, 0, -5464, 2000}}}},
        {"90°,135°,135°: t = 2000",
         {GraphPaper::angles_135, 25, 1, 1},
         480,
         false,
         {{1, {-2000, 0, 0, 2000}}}},
        // x = round(k × 28.87) for k 0..138, round(k × 50) for k -60..79, round(k × 10.83)
        // for k 0..92
        {"90°,120°,150°",
         {GraphPaper::angles_120_150, 25, 1, 1},
         139 + 140 + 93,
         false,
         {{1, {29, 0, -1126, 2000}},
          {139, {-3000, 0, 464, 2000}},
          {139 + 140 + 1, {11, 0, 11, 2000}}}},
        // unit dim(30) div 3 = 10, margin 100, bottom 900, top 0, right 900: rows 900 - 10k for
        // k 0..90, columns 100 + 10k for k 0..80, every tenth bold
        {"quadrillé",
         {GraphPaper::squared, 30, 1, 1},
         91 + 81,
         true,
         {{0, {100, 900, 900, 900, true}},
          {1, {100, 890, 900, 890, false}},
          {10, {100, 800, 900, 800, true}},
          {91, {100, 0, 100, 900, true}},
          {92, {110, 0, 110, 900, false}}}},
        // the step 10 × 2 div 3: rows 900 - 20k div 3 for k 0..135
        {"quadrillé, multiple 2, divisor 3",
         {GraphPaper::squared, 30, 2, 3},
         136 + 121,
         true,
         {{1, {100, 894, 900, 894, false}},
          {3, {100, 880, 900, 880, false}},
          {10, {100, 834, 900, 834, true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphPaperLines paper = grilles(c.options, k_square);
        EXPECT_EQ(paper.in_pixels, c.in_pixels);
        ASSERT_EQ(paper.lines.size(), c.count);
        for (const auto& [index, line] : c.some) {
            SCOPED_TRACE(index);
            EXPECT_EQ(paper.lines[index], line);
        }
        // each line drawn once: a second stroke would thicken a mask-mode line
        for (std::size_t i = 1; i < paper.lines.size(); ++i)
            EXPECT_NE(paper.lines[i], paper.lines[i - 1]) << i;
    }
}

} // namespace
} // namespace ostreva
