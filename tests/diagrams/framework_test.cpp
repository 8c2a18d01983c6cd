/*
 * Checks the arithmetic and table lookups that decide where and how a diagram is drawn, without
 * opening a painter. Sizes go from the screen height to a base, through formats and zoom steps, to
 * an export size; texts from a style grid go through read_style_table to styles, and from there to
 * legend entries. Divisions drop the fraction, so expected values depend on the order of the
 * operations. Many tests loop over a table of rows worked by hand and trace the row's name, so a
 * failure says which one broke. DrawingSize is the object with state: what was recorded or zoomed
 * before a call changes its answer.
 */
#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/drawing_size.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/legend_layout.h"
#include "diagrams/framework/shapes.h"
#include "diagrams/framework/style_table.h"
#include "tools/groups.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// A screen 1067 pixels high gives the base 1067 × 27 div 30 = 960, the base of the worked
// export example of the Stiff diagram.
constexpr int k_screen_for_base_960 = 1067;

// A row for either direction of the conversion: a is in thousandths of the width w for dim, and in
// pixels for mid.
struct ConversionCase {
    const char* name;
    int a, w, expected;
};

// The negative row tells truncation from rounding down: -333 × 960 / 1000 is -319.68, which must
// give -319 and not -320.
TEST(Thousandths, DimTruncatesTowardZero) {
    constexpr ConversionCase cases[] = {
        // worked by hand: a × w div 1000
        {"whole width", 1000, 960, 960},
        {"fraction dropped", 333, 960, 319}, // 319 680 / 1000
        {"negative toward zero", -333, 960, -319},
        {"no width", 500, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dim(c.a, c.w), c.expected);
    }
}

// Going through dim and back is not exact: 333 thousandths of 960 are 319 pixels, and 319 pixels
// come back as 332. Code that converts repeatedly would therefore drift. A width of zero must give
// 0 instead of a division by zero.
TEST(Thousandths, MidTruncatesTowardZero) {
    constexpr ConversionCase cases[] = {
        // worked by hand: a × 1000 div w
        {"back from dim loses the fraction", 319, 960, 332}, // 319 000 / 960 = 332.3
        {"height of an A4 page", 960, 678, 1415},            // 960 000 / 678 = 1415.9
        {"negative toward zero", -1, 3, -333},
        {"no width", 500, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mid(c.a, c.w), c.expected);
    }
}

// The expected sizes are those after the call; for a refused step they repeat the starting sizes.
struct ZoomCase {
    const char* name;
    int w, h;
    bool zoom_in;
    bool expected_done;
    int expected_w, expected_h;
};

// The two limits are tested on different values. Zooming in looks at the result: 2084 × 12 div 10
// is 2500 and passes, 2085 gives 2502 and is refused. Zooming out looks at the starting size: 151
// may shrink to 125, while 150 may not shrink at all. A size of 4 would stay 4 after the division,
// and that counts as refused, so a loop that zooms until refusal still ends.
TEST(Zoom, StepsByTwelveTenthsWithinItsLimits) {
    constexpr ZoomCase cases[] = {
        // worked by hand: in × 12 div 10, out × 10 div 12
        {"in from 960", 960, 960, true, true, 1152, 1152},
        {"in refused above 2500", 2100, 2100, true, false, 2100, 2100}, // 2520
        {"in to 2499", 2083, 2083, true, true, 2499, 2499},
        {"in to exactly 2500", 2084, 2084, true, true, 2500, 2500},
        {"in refused at 2502", 2085, 2085, true, false, 2085, 2085},
        {"in refused by the height alone", 1500, 2100, true, false, 1500, 2100},
        {"in refused when nothing would change", 4, 4, true, false, 4, 4},
        {"out of an A4 page", 678, 960, false, true, 565, 800},
        {"out at 151 allowed", 151, 151, false, true, 125, 125},
        {"out at 150 refused", 150, 150, false, false, 150, 150},
        {"out at 125 refused", 125, 125, false, false, 125, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int w = c.w;
        int h = c.h;
        // Both functions change w and h in place, hence the copies of the row's sizes. One side
        // over the limit must leave both untouched, or the proportions would be lost.
        const bool done = c.zoom_in ? zoom_plus(w, h) : zoom_moins(w, h);
        EXPECT_EQ(done, c.expected_done);
        EXPECT_EQ(w, c.expected_w);
        EXPECT_EQ(h, c.expected_h);
    }
}

// expected_changed says whether at least one step was taken, not whether the drawing fits in the
// end.
struct FitCase {
    const char* name;
    int w, h, window_height;
    bool expected_changed;
    int expected_w, expected_h;
};

// The 40 pixels are kept free in the window: with a height of 940 a drawing of 900 fits exactly,
// with 939 it takes one step to 750. When the window is too low, the refusal of zoom_moins ends
// the loop: for a height of 50 the target is 10, but 180 goes to 150 and stays there, and the
// result is still true because the size changed.
TEST(Zoom, FitsTheWindowHeightAndStopsWhereZoomingOutIsRefused) {
    constexpr FitCase cases[] = {
        // worked by hand: zoom out while window height − 40 < h
        {"900 into a 700 window", 900, 900, 700, true, 625, 625}, // 900, 750, 625
        {"already fits exactly", 900, 900, 940, false, 900, 900},
        {"one pixel short", 900, 900, 939, true, 750, 750},
        {"A4 page", 678, 960, 700, true, 391, 555}, // 565 × 800, 470 × 666, 391 × 555
        {"window too low stops at 150", 180, 180, 50, true, 150, 150},
        {"window too low, nothing to give", 150, 150, 50, false, 150, 150},
        {"window of no height", 300, 300, 0, true, 144, 144}, // 250, 208, 173, 144
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int w = c.w;
        int h = c.h;
        EXPECT_EQ(fit_to_window_height(w, h, c.window_height), c.expected_changed);
        EXPECT_EQ(w, c.expected_w);
        EXPECT_EQ(h, c.expected_h);
    }
}

TEST(DrawingSize, StartsSquareAtTheBaseSize) {
    const DrawingSize size(1080);
    // 1080 × 27 div 30
    EXPECT_EQ(size.base(), 972);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(size.screen_frame(), (DrawingFrame{972, 972}));
    // The last screen size starts at the base, so an export asked for before any recorded drawing
    // has a width to work from.
    EXPECT_EQ(size.last_screen_width(), 972);
    EXPECT_EQ(size.last_screen_height(), 972);
}

struct FormatCase {
    const char* name;
    int screen_height;
    SheetFormat format;
    int expected_w, expected_h;
};

// The A4 width is truncated: 960 × 210 / 297 is 678.8 and gives 678, 972 × 210 / 297 is 687.3 and
// gives 687.
TEST(DrawingSize, FormatsFromTheBase) {
    constexpr FormatCase cases[] = {
        // worked by hand: A4 is base × 210 div 297 wide and base high
        {"A4 on base 960", k_screen_for_base_960, SheetFormat::a4, 678, 960},
        {"A4 on base 972", 1080, SheetFormat::a4, 687, 972},
        {"square on base 972", 1080, SheetFormat::square, 972, 972},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingSize size(c.screen_height);
        size.zoom_plus(); // a format starts again from the base, whatever the zoom
        size.apply_format(c.format);
        EXPECT_EQ(size.screen_frame(), (DrawingFrame{c.expected_w, c.expected_h}));
    }
}

// make_square keeps the zoom, taking 1152 from the 813 × 1152 page, whereas reset_to_base drops
// both the zoom and the format.
TEST(DrawingSize, SquaresToTheLargerSideAndResetsToTheBase) {
    DrawingSize size(k_screen_for_base_960);
    size.apply_format(SheetFormat::a4);
    size.zoom_plus(); // 813 × 1152
    size.make_square();
    EXPECT_EQ(size.screen_frame(), (DrawingFrame{1152, 1152}));
    size.reset_to_base();
    EXPECT_EQ(size.screen_frame(), (DrawingFrame{960, 960}));
}

TEST(DrawingSize, RefusedZoomLeavesTheScreenSize) {
    DrawingSize size(k_screen_for_base_960);
    int steps = 0;
    // This loop ends only because a refused zoom returns false; a zoom_plus that reported success
    // at its limit would hang the test.
    while (size.zoom_plus())
        ++steps;
    // 960, 1152, 1382, 1658, 1989, 2386; 2863 is refused
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(size.width(), 2386);
    // The target is 1000 − 40 = 960. Zooming out does not retrace the sizes met on the way in:
    // truncation leaves 958 here, not the base of 960.
    EXPECT_TRUE(size.fit_to_window_height(1000)); // 1988, 1656, 1380, 1150, 958
    EXPECT_EQ(size.height(), 958);
}

struct ExportCase {
    const char* name;
    ExportAspect aspect;
    int percent;
    int expected_w, expected_h;
};

// The order of the divisions matters. With 39720 div 960 = 41 taken first, A is 27798 and the
// width 1051; multiplying by 678 first would give 28052 and a width of 1061. The percentage comes
// last, on the truncated width: 1051 × 40 div 100 = 420.
TEST(DrawingSize, ExportSizes) {
    constexpr ExportCase cases[] = {
        // worked by hand: (A × 100 div 2643) × p div 100 wide, 1502 × p div 100 high; for the
        // Stiff picture last drawn in A4 on base 960, A = (39720 div 960) × 678 = 27798
        {"square at 100 %", ExportAspect::square, 100, 1502, 1502},
        {"square at 10 %", ExportAspect::square, 10, 150, 150},
        {"square at 0 % counts as 10", ExportAspect::square, 0, 150, 150},
        {"square at 200 %", ExportAspect::square, 200, 3004, 3004},
        {"Stiff A4 at 100 %", ExportAspect::last_screen_drawing, 100, 1051, 1502},
        {"Stiff A4 at 40 %", ExportAspect::last_screen_drawing, 40, 420, 600},
    };
    DrawingSize size(k_screen_for_base_960);
    size.apply_format(SheetFormat::a4);
    // Copies the current A4 size into the last screen size. Without it the aspect would still be
    // that of the square base, with a width of 1489 at 100 %.
    size.record_screen_drawing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(size.export_size(c.aspect, c.percent), QSize(c.expected_w, c.expected_h));
    }
}

// Current size and recorded size are separate states: formats, zooms and resets change the first,
// and only record_screen_drawing carries it over to the second.
TEST(DrawingSize, OnlyTheScreenDrawingSetsTheExportAspect) {
    DrawingSize size(k_screen_for_base_960);
    size.apply_format(SheetFormat::a4);
    size.record_screen_drawing();
    // going back to the table resets the size without drawing: the Stiff picture keeps the
    // aspect of what the user saw last
    size.reset_to_base();
    EXPECT_EQ(size.export_size(ExportAspect::last_screen_drawing, 100), QSize(1051, 1502));
    EXPECT_EQ(size.screen_frame(), (DrawingFrame{960, 960}));
    // Recording the square does not give a square export: 39720 div 960 drops 0.375, so the width
    // is 1489 against a height of 1502.
    size.record_screen_drawing();
    // A = (39720 div 960) × 960 = 39360, and 39360 × 100 div 2643 = 1489
    EXPECT_EQ(size.export_size(ExportAspect::last_screen_drawing, 100), QSize(1489, 1502));
}

// offset is in radians and is added to the angle of each vertex.
struct VertexCase {
    const char* name;
    int n;
    double offset;
    std::vector<QPoint> expected;
};

// With y pointing down, growing angles turn clockwise on the screen. The first vertex of the
// triangle is at 90° + 60° = 150°, so (100 − 8.66, 100 + 5) rounds to (91, 105), and the next is
// at 270°, straight up. Coordinates are rounded here, unlike the truncated sizes elsewhere. Zero
// vertices must give an empty polygon without dividing by n.
TEST(Shapes, RegularPolygonVertices) {
    const double pi = std::numbers::pi;
    // worked by hand around (100, 100) with radius 10, y pointing down:
    // vertex k at k × 2π/n + π/2 + π/n + offset, rounded
    const VertexCase cases[] = {
        {"triangle with a vertex up", 3, 0, {{91, 105}, {100, 90}, {109, 105}}},
        {"tilted triangle with a vertex down", 3, pi / 3, {{91, 95}, {109, 95}, {100, 110}}},
        {"square with level sides", 4, 0, {{93, 107}, {93, 93}, {107, 93}, {107, 107}}},
        {"one vertex straight up", 1, 0, {{100, 90}}},
        {"no vertex", 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPolygon polygon = polygone_regulier(c.n, 100, 100, 10, c.offset);
        // Comparing sequences also fixes the starting vertex and the direction of travel, not just
        // the set of points.
        EXPECT_EQ(std::vector<QPoint>(polygon.begin(), polygon.end()), c.expected);
    }
}

// A circle carries no polygon, so its expected vertex count is 0 whatever number the style asked
// for.
struct SymbolCase {
    const char* name;
    int vertices;
    bool tilted;
    bool expected_circle;
    int expected_vertex_count;
};

// The rows sit on both sides of each limit: 2 and 50 give circles, 3 and 49 polygons. A negative
// count is not an error but a circle too.
TEST(Shapes, SymbolIsACircleOutsideThreeToFortyNineVertices) {
    constexpr SymbolCase cases[] = {
        {"2 vertices", 2, false, true, 0},    {"3 vertices", 3, false, false, 3},
        {"49 vertices", 49, true, false, 49}, {"50 vertices", 50, false, true, 0},
        {"negative", -4, false, true, 0},
    };
    const DrawingFrame frame{960, 960};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupStyle style;
        style.size = 9;
        style.pen_width = 2;
        style.vertices = c.vertices;
        style.tilted = c.tilted;
        const SymbolShape shape = symbol_shape(style, QPoint(400, 300), frame);
        EXPECT_EQ(shape.circle, c.expected_circle);
        EXPECT_EQ(shape.polygon.size(), c.expected_vertex_count);
        // 9 × 960 div 1000 and 2 × 960 div 1000
        EXPECT_EQ(shape.radius, 8);
        EXPECT_EQ(shape.pen_width, 1);
    }
}

// Half a step is π/n, here 60°. A size of 10 on a frame 1000 wide is a radius of 10 pixels, so the
// vertices are those of the polygon table. Without the tilt the last vertex would be (109, 105).
TEST(Shapes, TiltedSymbolTurnsHalfAStep) {
    GroupStyle style;
    style.size = 10;
    style.vertices = 3;
    style.tilted = true;
    const SymbolShape shape = symbol_shape(style, QPoint(100, 100), DrawingFrame{1000, 1000});
    // the last vertex of a tilted triangle points straight down (see the vertex table)
    EXPECT_EQ(shape.polygon.back(), QPoint(100, 110));
}

// The mean is truncated, not rounded: (10 + 20 + 31) / 3 = 20.3 gives 20, and the three components
// have equal weight.
TEST(Colours, GreyIsTheMeanOfTheThreeComponents) {
    struct Case {
        Colour colour, expected;
    };
    constexpr Case cases[] = {
        // worked by hand: (R + G + B) div 3
        {rgb(255, 0, 0), rgb(85, 85, 85)},
        {rgb(10, 20, 31), rgb(20, 20, 20)},
        {rgb(1, 1, 2), rgb(1, 1, 1)},
        {rgb(255, 255, 255), rgb(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gris(c.colour), c.expected) << c.colour;
}

// Black and white is not a brightness threshold: only pure white stays white, and one component at
// 254 is enough for black. Transparent changes no colour here; it matters for the background
// instead.
TEST(Colours, ColourModeOfOneColour) {
    struct Case {
        const char* name;
        Colour colour;
        ColourMode mode;
        Colour expected;
    };
    constexpr Case cases[] = {
        {"white stays white in black and white", rgb(255, 255, 255), ColourMode::black_and_white,
         rgb(255, 255, 255)},
        {"red turns black", rgb(255, 0, 0), ColourMode::black_and_white, rgb(0, 0, 0)},
        {"almost white turns black", rgb(254, 255, 255), ColourMode::black_and_white, rgb(0, 0, 0)},
        {"red in grey", rgb(255, 0, 0), ColourMode::grey, rgb(85, 85, 85)},
        {"red in colour", rgb(255, 0, 0), ColourMode::colour, rgb(255, 0, 0)},
        {"red when transparent", rgb(255, 0, 0), ColourMode::transparent, rgb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(couleur_mode(c.colour, c.mode), c.expected);
    }
}

// The index is a position in a list, so the order of the modes is part of the contract. An index
// of -1 falls back to colour.
TEST(Colours, ModeOfTheItemIndex) {
    EXPECT_EQ(colour_mode_from_index(0), ColourMode::colour);
    EXPECT_EQ(colour_mode_from_index(1), ColourMode::black_and_white);
    EXPECT_EQ(colour_mode_from_index(2), ColourMode::grey);
    EXPECT_EQ(colour_mode_from_index(3), ColourMode::transparent);
    EXPECT_EQ(colour_mode_from_index(-1), ColourMode::colour); // nothing selected
}

// The text is read as a number here: blanks around it and a leading zero are accepted, a sign or a
// decimal point is not. Group 0 is both a valid answer and the answer for unusable text, so the
// caller cannot tell the two apart.
TEST(Colours, GroupOutsideOneToThirtyIsGroupZero) {
    struct Case {
        const char* text;
        int expected;
    };
    constexpr Case cases[] = {
        {"1", 1}, {"30", 30}, {" 7 ", 7}, {"0", 0},   {"31", 0}, {"-1", 0},
        {"x", 0}, {"", 0},    {"07", 7},  {"2.5", 0}, {"+3", 0}, {"100", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(group_index(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Colours, GroupColoursUnderEachMode) {
    GroupColourTable table{};
    // Entry 0 is filled as well, since unknown groups fall back to it. Fill goes into red and
    // border into blue, so exchanging the two would show: group 5 has a fill of 15 and a border of
    // 5.
    for (int k = 0; k <= k_group_count; ++k)
        table[static_cast<std::size_t>(k)] = {rgb(3 * k, 0, 0), rgb(0, 0, k)};
    struct Case {
        const char* name;
        ColourMode mode;
        const char* group;
        GroupColours expected;
    };
    // The reduced modes do not simply convert both colours. Black and white takes a white fill
    // although (15, 0, 0) alone would turn black, which keeps the inside distinct from the border.
    // Grey converts the fill but takes a black border, where the mean of (0, 0, 5) would be 1.
    const Case cases[] = {
        {"colour", ColourMode::colour, "5", {rgb(15, 0, 0), rgb(0, 0, 5)}},
        {"unknown group takes group 0", ColourMode::colour, "31", {rgb(0, 0, 0), rgb(0, 0, 0)}},
        {"black and white", ColourMode::black_and_white, "5", {rgb(255, 255, 255), rgb(0, 0, 0)}},
        {"grey: fill 15 div 3, border black", ColourMode::grey, "5", {rgb(5, 5, 5), rgb(0, 0, 0)}},
        {"transparent keeps both", ColourMode::transparent, "5", {rgb(15, 0, 0), rgb(0, 0, 5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(couleurs_groupe(c.mode, c.group, table), c.expected);
    }
}

// Three different components expose a swap of red and blue. The alpha of 17 is dropped on the way
// back, as a Colour has no place for it.
TEST(Colours, QtColourRoundTrip) {
    const Colour colour = rgb(2, 1, 255);
    EXPECT_EQ(to_qcolor(colour), QColor(2, 1, 255));
    EXPECT_EQ(from_qcolor(QColor(2, 1, 255, 17)), colour);
}

// Rows are found by their group text, not by their number. Once row 4 is renamed "A", the text "4"
// finds nothing, and "03" does not match "3" although group_index reads it as a number. Row 0
// holds the column titles, so 0 can stand for no match.
TEST(StyleTable, RowOfAGroupText) {
    TextGrid styles = init_grille_styles();
    styles.set(4, style_column::group, "A");
    struct Case {
        const char* text;
        int expected;
    };
    constexpr Case cases[] = {
        {"3", 3}, {" 3 ", 3}, {"A", 4}, {"4", 0}, {"31", 0}, {"03", 0}, {"", 0}, {"Gr.", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(style_row(styles, c.text), c.expected) << '"' << c.text << '"';
}

// Blanks are ignored on both sides, in the sample's text and in the table's " B ". Row 6 exists
// but is hidden, and gives the same null result as an unknown group, so callers need a single
// test.
TEST(StyleTable, StyleASampleIsDrawnWith) {
    TextGrid styles = init_grille_styles();
    styles.set(6, style_column::shown, "");
    styles.set(8, style_column::group, " B ");
    const StyleTableRead read = read_style_table(styles);
    ASSERT_TRUE(read) << read.error;
    struct Case {
        const char* text;
        int expected_row; // 0: not drawn
    };
    constexpr Case cases[] = {
        {"5", 5}, {" 5 ", 5}, {"B", 8}, {"6", 0}, {"8", 0}, {"31", 0}, {"", 0}, {"05", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const GroupStyle* style = drawn_style(read, c.text);
        EXPECT_EQ(style ? style->row : 0, c.expected_row);
    }
}

TEST(StyleTable, ReadsTheDefaults) {
    const StyleTableRead read = read_style_table(init_grille_styles());
    ASSERT_TRUE(read) << read.error;
    // The whole row is compared, so the fields not set below, such as tilted, cross and legend,
    // must come out of the default table with the values a new GroupStyle has.
    GroupStyle first;
    first.row = 1;
    first.group = "1";
    first.shown = true;
    first.size = 9;
    first.vertices = 3; // (1 + 2) mod 15
    first.opaque = true;
    first.pen_width = 2;
    EXPECT_EQ(read.rows[1], first);
    EXPECT_EQ(read.rows[13].vertices, 0); // (13 + 2) mod 15: a circle
    EXPECT_EQ(read.rows[30].vertices, 2);
}

// expected_value is compared only for a row that is shown and accepted; elsewhere its 0 is a
// filler.
struct StyleCellCase {
    const char* name;
    int col;
    const char* text;
    bool shown;
    bool expected_ok;
    int expected_value;
};

// The limits depend on the column: a size goes up to 1000 thousandths, the whole width, and a pen
// may not be negative, but a vertex count may, since it then means a circle. A plus sign is
// accepted here, though not in a group number. Cells of a hidden row are not checked, so a bad
// value there cannot block the drawing.
TEST(StyleTable, NumbersMustBeIntegers) {
    constexpr StyleCellCase cases[] = {
        {"blanks around", style_column::size, " 12 ", true, true, 12},
        {"plus sign", style_column::size, "+7", true, true, 7},
        {"whole width", style_column::size, "1000", true, true, 1000},
        {"negative vertex count is a circle", style_column::vertices, "-3", true, true, -3},
        {"word", style_column::size, "abc", true, false, 0},
        {"empty", style_column::size, "", true, false, 0},
        {"decimal", style_column::vertices, "4.5", true, false, 0},
        {"too large to be an integer", style_column::vertices, "99999999999", true, false, 0},
        {"negative pen", style_column::pen, "-1", true, false, 0},
        {"larger than the drawing", style_column::size, "1001", true, false, 0},
        {"hidden row is not drawn", style_column::size, "abc", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid styles = init_grille_styles();
        styles.set(3, style_column::shown, c.shown ? "x" : "");
        styles.set(3, c.col, c.text);
        const StyleTableRead read = read_style_table(styles);
        EXPECT_EQ(static_cast<bool>(read), c.expected_ok) << read.error;
        if (!c.expected_ok) {
            // Row 0 gives the column's title. The message has to name both the column and the
            // group so that the user can find the cell.
            EXPECT_NE(read.error.find(styles.cell(0, c.col)), std::string::npos) << read.error;
            EXPECT_NE(read.error.find("groupe 3"), std::string::npos) << read.error;
        } else if (c.shown) {
            const GroupStyle& style = read.rows[3];
            // Picks the field that belongs to the column under test; a column other than size or
            // vertices is taken as the pen.
            const int value = c.col == style_column::size       ? style.size
                              : c.col == style_column::vertices ? style.vertices
                                                                : style.pen_width;
            EXPECT_EQ(value, c.expected_value);
        }
    }
}

// The later row is spoiled first, which shows that the order of the rows decides and not the order
// of editing: group 2 is reported before group 5.
TEST(StyleTable, NamesTheFirstBadCell) {
    TextGrid styles = init_grille_styles();
    styles.set(5, style_column::pen, "deux");
    styles.set(2, style_column::vertices, "trois");
    const StyleTableRead read = read_style_table(styles);
    EXPECT_EQ(read.error, "'trois' n'est pas une valeur entière correcte (Polyg., groupe 2)");
}

TEST(StyleTable, ShortTableHasItsMissingRowsHidden) {
    // a table cut short (an older file) has no style for the groups it lacks
    TextGrid styles = init_grille_styles();
    // Leaves the title row and groups 1 to 10. Looking up group 12 must then give 0 rather than
    // read past the end.
    styles.set_row_count(11);
    const StyleTableRead read = read_style_table(styles);
    ASSERT_TRUE(read) << read.error;
    EXPECT_TRUE(read.rows[10].shown);
    EXPECT_FALSE(read.rows[11].shown);
    EXPECT_EQ(style_row(styles, "12"), 0);
}

// Two rows are left out: 7 has a legend but is hidden, 9 is shown but its legend is only blanks. k
// counts the entries kept, not the rows, so row 5 follows row 2 directly at k = 1: its text is at
// 100 + 25 = 125 and its symbol at 100 + 12 + 25 = 137.
TEST(Legend, EntriesOfTheShownRowsWithALegend) {
    TextGrid styles = init_grille_styles();
    styles.set(2, style_column::legend, "Source");
    styles.set(5, style_column::legend, "Forage");
    styles.set(7, style_column::legend, "Puits");
    styles.set(7, style_column::shown, "");
    styles.set(9, style_column::legend, "   ");
    const StyleTableRead read = read_style_table(styles);
    ASSERT_TRUE(read);
    LegendPlacement placement;
    placement.position = QPoint(600, 100);
    placement.line_spacing = 25;
    placement.colour_mode = ColourMode::black_and_white;
    const std::vector<LegendEntry> entries =
        legend_entries(read, couleurs_groupes_defaut(), placement);
    // The checks below index the entries, so a wrong count has to stop the test here.
    ASSERT_EQ(entries.size(), 2u);
    // worked by hand: text at (x + 20, y + s × k), symbol at (x, y + s div 2 + s × k)
    EXPECT_EQ(entries[0].row, 2);
    EXPECT_EQ(entries[0].text, "Source");
    EXPECT_EQ(entries[0].text_position, QPoint(620, 100));
    EXPECT_EQ(entries[0].symbol_centre, QPoint(600, 112));
    EXPECT_EQ(entries[1].row, 5);
    EXPECT_EQ(entries[1].text_position, QPoint(620, 125));
    EXPECT_EQ(entries[1].symbol_centre, QPoint(600, 137));
    // black and white: black text and border, white fill
    EXPECT_EQ(entries[1].text_colour, rgb(0, 0, 0));
    EXPECT_EQ(entries[1].symbol_colours, (GroupColours{rgb(255, 255, 255), rgb(0, 0, 0)}));
}

// With no text colour in the placement, the text takes the group's border colour, not its fill; a
// colour set there replaces it for the text.
TEST(Legend, TextColourOfTheGroupOrOfTheWindow) {
    TextGrid styles = init_grille_styles();
    styles.set(4, style_column::legend, "Lac");
    const StyleTableRead read = read_style_table(styles);
    GroupColourTable colours = couleurs_groupes_defaut();
    colours[4] = {rgb(200, 0, 0), rgb(0, 90, 0)};
    LegendPlacement placement;
    placement.line_spacing = 30;
    EXPECT_EQ(legend_entries(read, colours, placement).at(0).text_colour, rgb(0, 90, 0));
    placement.text_colour = rgb(1, 2, 3);
    EXPECT_EQ(legend_entries(read, colours, placement).at(0).text_colour, rgb(1, 2, 3));
}

// The limits are in thousandths of the width in both directions, so x stops at 1000 and y at the
// height converted by mid. With no surface that height is 0: y is brought to 0 while x keeps its
// 400.
TEST(Legend, DraggedPositionStaysOnTheDrawing) {
    struct Case {
        const char* name;
        DrawingFrame frame;
        QPoint position, expected;
    };
    const Case cases[] = {
        // an A4 page 678 × 960 is 960 000 div 678 = 1415 thousandths high
        {"inside", {678, 960}, {500, 700}, {500, 700}},
        {"left and above", {678, 960}, {-20, -3}, {0, 0}},
        {"right and below", {678, 960}, {1200, 1500}, {1000, 1415}},
        {"square drawing", {960, 960}, {400, 1001}, {400, 1000}},
        {"no surface", {0, 0}, {400, 50}, {400, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keep_inside_drawing(c.position, c.frame), c.expected);
    }
}

} // namespace
} // namespace ostreva
