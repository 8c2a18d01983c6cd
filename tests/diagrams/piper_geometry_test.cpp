/*
 * Checks the arithmetic that turns ion concentrations into the points, grid lines, texts, circles
 * and labels of a Piper diagram, by comparing returned coordinates with values worked by hand;
 * nothing is painted. Concentrations become percentage shares, shares become whole-pixel lengths
 * along the triangle sides, vers_triangle turns two such lengths into offsets, and the offsets are
 * applied to the origins given by piper_layout. The early tests pin the single steps and the later
 * ones the results built on them, so a change in the rounding rule moves expected values in many
 * places. Many tests loop over a local table of cases and put the case's name or key values into
 * the failure message.
 */
#include "core/analysis_table.h"
#include "core/ions.h"
#include "diagrams/piper/geometry.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace ostreva {
namespace {

// The anions come in the order Cl, NO3, SO4, HCO3, CO3, so nitrate stands before sulphate. All
// parameters are plain doubles and a swapped pair would still compile. Assigning the fields by
// name keeps the tests independent of the order in which MajorIons declares them.
MajorIons cations_anions(double ca, double mg, double na, double k, double cl, double no3,
                         double so4, double hco3, double co3) {
    MajorIons ions;
    ions.ca = ca;
    ions.mg = mg;
    ions.na = na;
    ions.k = k;
    ions.cl = cl;
    ions.no3 = no3;
    ions.so4 = so4;
    ions.hco3 = hco3;
    ions.co3 = co3;
    return ions;
}

// The sample of the worked examples: Ca 2, Mg 1, Na 1, K 0; Cl 1, SO4 1, HCO3 2 meq/L.
MajorIons worked_sample() {
    // Both sums are 4, so the shares are Ca 50 %, Mg 25 %, Na+K 25 % and Cl+NO3 25 %, SO4 25 %,
    // HCO3+CO3 50 %. In the default arrangement the matching quarters put the cation and anion
    // points at the same offsets inside their triangles, which several expected values below
    // depend on.
    return cations_anions(2, 1, 1, 0, 1, 0, 1, 2, 0);
}

// A half goes to the even integer on either side of zero: 212.5 gives 212 but 213.5 gives 214, and
// -52.5 gives -52 but -53.5 gives -54. Rounding halves away from zero would pass the 213.5 and
// -53.5 cases and fail 212.5, so both parities are needed.
TEST(PiperRounding, SendsHalvesToTheEvenNeighbour) {
    struct Case {
        double x;
        int expected;
    };
    constexpr Case cases[] = {// worked by hand
                              {212.5, 212},  {213.5, 214}, {-53.5, -54},  {-52.5, -52},
                              {0.5, 0},      {1.5, 2},     {106.25, 106}, {318.75, 319},
                              {459.86, 460}, {-0.4, 0},    {2.4999, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(round_half_even(c.x), c.expected);
    }
}

TEST(PiperLayout, PlacesTheSubDiagramsOfEachChoice) {
    struct Case {
        const char* name;
        PiperChoice choice;
        int side;
        // An empty optional stands for a sub-diagram that the choice does not have. Comparing
        // whole optionals checks absence and position in one expectation.
        std::optional<PiperPoint> cation, anion, diamond;
    };
    // Global: K + I + J = 525; diamond vertex L - round(25 × √3) = 900 - 43 = 857.
    const Case cases[] = {
        {"global", PiperChoice::global, 425, PiperPoint{50, 900}, PiperPoint{525, 900},
         PiperPoint{500, 857}},
        {"cations", PiperChoice::cations, 900, PiperPoint{50, 900}, std::nullopt, std::nullopt},
        {"anions", PiperChoice::anions, 900, std::nullopt, PiperPoint{50, 900}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The global diamond's x of 500 is the middle of the gap between the cation triangle's
        // right end, 50 + 425 = 475, and the anion triangle's origin at 525.
        const PiperLayout layout = piper_layout(c.choice);
        EXPECT_EQ(layout.side, c.side);
        EXPECT_EQ(layout.cation_origin, c.cation);
        EXPECT_EQ(layout.anion_origin, c.anion);
        EXPECT_EQ(layout.diamond_origin, c.diamond);
    }
}

// For 'C' and 'A' the offsets are (p + round(q / 2), round(q × √3 / 2)). For 'B' they are
// (round((q - p) / 2), round((p + q) × √3 / 2)), so p runs up the diamond's left side and q up its
// right side. The y offset counts upwards, and callers subtract it because page coordinates grow
// downwards.
TEST(PiperVersTriangle, TurnsTriangleCoordinatesIntoOffsets) {
    struct Case {
        char letter;
        int p, q;
        PiperPoint expected;
    };
    constexpr Case cases[] = {
        {'C', 106, 106, {159, 92}},  // worked example: 53 + 106, round(91.8)
        {'B', 319, 212, {-54, 460}}, // worked example: round(-53.5), round(459.86)
        {'A', 0, 425, {212, 368}},   // apex: round(212.5) = 212, round(368.06)
        {'A', 425, 0, {425, 0}},     // bottom-right vertex
        {'B', 425, 425, {0, 736}},   // top of the diamond: round(736.12)
        {'B', 425, 0, {-212, 368}},  // left vertex: round(-212.5) = -212
        {'X', 3, 4, {3, 4}},         // other letters pass through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.p) + "," +
                     std::to_string(c.q));
        EXPECT_EQ(vers_triangle(c.letter, c.p, c.q), c.expected);
    }
}

TEST(PiperPoints, PlacesTheWorkedSampleAtTheStatedThousandths) {
    // W = 1000 pixels: pixels are thousandths. Cation point (50 + 159, 900 - 92); anion shares
    // Cl 25, SO4 25 give the same offsets from (525, 900); diamond (500 - 54, 857 - 460).
    const SamplePoints points = sample_points(worked_sample(), PiperOptions{}, 1000);
    EXPECT_EQ(points.cation, (PiperPoint{209, 808}));
    EXPECT_EQ(points.anion, (PiperPoint{684, 808}));
    EXPECT_EQ(points.diamond, (PiperPoint{446, 397}));
}

// One water analysis with its arrangement and the exact positions it should reach. The expected
// values are fractional thousandths of the drawing's width, x first, so one case serves several
// pixel widths and does not depend on the pixel rounding. In the pure calcium chloride case the
// diamond point is the top vertex: 900 - 43.30 - 736.12 = 120.58.
struct ProjectionCase {
    const char* name;
    MajorIons ions;
    CationArrangement cations;
    AnionArrangement anions;
    std::array<double, 2> cation, anion, diamond; // thousandths
};

// Expected points worked by hand from the standard Piper projection on the exact geometry
// (side 425, triangles from x = 50 and x = 525 on y = 900): each triangle point is the barycentre
// of its three vertices weighted by the meq/L shares, the diamond point is where the line through
// the cation point parallel to the triangle's left side meets the line through the anion point
// parallel to the triangle's right side.
const ProjectionCase projection_cases[] = {
    {"calcium bicarbonate",
     cations_anions(4.5, 1.2, 0.8, 0.1, 0.6, 0.2, 1.1, 4.3, 0),
     CationArrangement::ca_mg,
     AnionArrangement::cl_so4,
     {146.59, 833.08},
     {617.54, 834.70},
     {381.60, 426.04}},
    {"sodium chloride",
     cations_anions(1.0, 0.5, 9.0, 0.3, 8.5, 0, 1.2, 1.3, 0.2),
     CationArrangement::ca_mg,
     AnionArrangement::cl_so4,
     {425.81, 882.96},
     {870.31, 860.56},
     {654.53, 486.81}},
    {"calcium sulphate",
     cations_anions(12, 6, 2, 0.2, 1.5, 0.1, 16, 2.5, 0),
     CationArrangement::ca_mg,
     AnionArrangement::cl_so4,
     {159.41, 790.68},
     {727.99, 607.02},
     {496.71, 206.44}},
    {"sodium bicarbonate",
     cations_anions(0.3, 0.2, 6, 0.1, 0.4, 0, 0.3, 5.5, 0.8),
     CationArrangement::ca_mg,
     AnionArrangement::cl_so4,
     {449.24, 888.85},
     {558.39, 884.23},
     {505.15, 792.01}},
    {"pure calcium chloride",
     cations_anions(3, 0, 0, 0, 3, 0, 0, 0, 0),
     CationArrangement::ca_mg,
     AnionArrangement::cl_so4,
     {50, 900},
     {950, 900},
     {500, 120.58}},
    {"pure sodium bicarbonate",
     cations_anions(0, 0, 2, 0, 0, 0, 0, 2, 0),
     CationArrangement::ca_mg,
     AnionArrangement::cl_so4,
     {475, 900},
     {525, 900},
     {500, 856.70}},
    // The other arrangements move the vertices: Mg, Ca, Na+K (1) or Na+K, Mg, Ca (2) at the
    // origin, bottom-right and apex of the cation triangle; SO4, HCO3+CO3, Cl+NO3 (1) or
    // Cl+NO3, SO4, HCO3+CO3 (2) in the anion triangle.
    {"arrangements 1 and 1",
     cations_anions(4.5, 1.2, 0.8, 0.1, 0.6, 0.2, 1.1, 4.3, 0),
     CationArrangement::nak_mg,
     AnionArrangement::cl_hco3,
     {368.75, 849.81},
     {847.18, 852.51},
     {607.18, 436.83}},
    {"arrangements 2 and 2",
     cations_anions(4.5, 1.2, 0.8, 0.1, 0.6, 0.2, 1.1, 4.3, 0),
     CationArrangement::nak_ca,
     AnionArrangement::so4_hco3,
     {272.16, 649.05},
     {747.78, 644.73},
     {511.22, 234.99}},
    {"arrangements 1 and 2",
     cations_anions(4.5, 1.2, 0.8, 0.1, 0.6, 0.2, 1.1, 4.3, 0),
     CationArrangement::nak_mg,
     AnionArrangement::so4_hco3,
     {368.75, 849.81},
     {747.78, 644.73},
     {617.47, 419.02}},
    {"arrangements 2 and 0",
     cations_anions(4.5, 1.2, 0.8, 0.1, 0.6, 0.2, 1.1, 4.3, 0),
     CationArrangement::nak_ca,
     AnionArrangement::cl_so4,
     {272.16, 649.05},
     {617.54, 834.70},
     {391.26, 442.77}},
};

// Compares the pixel results with an independently computed projection, where the tests above
// compare them with the rounded arithmetic itself. It would catch a wrong formula that the
// hand-rounded cases had merely copied.
TEST(PiperPoints, FollowTheStandardProjectionWithinOneThousandth) {
    // Large widths keep whole-pixel rounding small beside the tolerance: one thousandth is 3
    // pixels at 3000 and 7 pixels at 7000. Two widths also show that the result scales with the
    // drawing.
    for (const int width : {3000, 7000}) {
        const double per_thousandth = width / 1000.0;
        for (const auto& c : projection_cases) {
            SCOPED_TRACE(std::string(c.name) + " at width " + std::to_string(width));
            PiperOptions options;
            options.cations = c.cations;
            options.anions = c.anions;
            const SamplePoints points = sample_points(c.ions, options, width);
            // The three points are optional, and the assertion stops the test before the
            // dereferences below if one is missing.
            ASSERT_TRUE(points.cation && points.anion && points.diamond);
            const auto expect_near = [&](PiperPoint actual, std::array<double, 2> expected) {
                // Dividing by pixels per thousandth brings the result back to the unit of the
                // table. At width 3000 a pixel x of 440 becomes 146.67, well within 1.0 of an
                // expected 146.59.
                EXPECT_NEAR(actual.x / per_thousandth, expected[0], 1.0);
                EXPECT_NEAR(actual.y / per_thousandth, expected[1], 1.0);
            };
            expect_near(*points.cation, c.cation);
            expect_near(*points.anion, c.anion);
            expect_near(*points.diamond, c.diamond);
        }
    }
}

TEST(PiperPoints, SingleTrianglesUseTheFullWidth) {
    // Side 900 from (50, 900): p = q = round(900 × 25 / 100) = 225, offsets
    // (round(112.5) + 225, round(194.86)) = (337, 195).
    PiperOptions options;
    options.choice = PiperChoice::cations;
    // The single triangle has side 900 where the global layout has 425, so the same 25 % shares
    // give longer offsets: (50 + 337, 900 - 195) = (387, 705). The halved length 112.5 goes to 112
    // by the even rule; rounding it up would give x = 388.
    SamplePoints points = sample_points(worked_sample(), options, 1000);
    EXPECT_EQ(points.cation, (PiperPoint{387, 705}));
    EXPECT_FALSE(points.anion);
    EXPECT_FALSE(points.diamond);
    // Only the choice changes. The anion triangle takes the same origin and side as the cation one
    // did, and its shares are also 25 % and 25 %, so the expected point is identical.
    options.choice = PiperChoice::anions;
    points = sample_points(worked_sample(), options, 1000);
    EXPECT_FALSE(points.cation);
    EXPECT_EQ(points.anion, (PiperPoint{387, 705}));
    EXPECT_FALSE(points.diamond);
}

// Shares are fractions of the cation or anion sum, so a zero sum leaves them undefined and the
// result is an empty optional, not a point at the origin. The diamond needs both sets of shares,
// so one missing side is enough to remove its point.
TEST(PiperPoints, ASampleWithoutIonsOfATriangleHasNoPointThereNorInTheDiamond) {
    struct Case {
        const char* name;
        MajorIons ions;
        bool cation, anion;
    };
    const Case cases[] = {
        {"no cations", cations_anions(0, 0, 0, 0, 1, 0, 1, 2, 0), false, true},
        {"no anions", cations_anions(2, 1, 1, 0, 0, 0, 0, 0, 0), true, false},
        {"nothing", MajorIons{}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SamplePoints points = sample_points(c.ions, PiperOptions{}, 1000);
        EXPECT_EQ(points.cation.has_value(), c.cation);
        EXPECT_EQ(points.anion.has_value(), c.anion);
        // In none of these cases are both sums above zero, so the diamond point must be absent
        // even where one triangle has its own.
        EXPECT_FALSE(points.diamond);
    }
}

// The first share weighs the triangle's bottom-right vertex and the second its apex; what remains
// belongs to the origin. The third value, for the diamond, is 100 minus the first share for
// cations, and the first plus the second for anions.
TEST(PiperShares, FollowTheArrangement) {
    // Ca 5, Mg 3, Na 1.5, K 0.5 (sum 10): Ca 50 %, Mg 30 %, Na+K 20 %.
    // Cl 1, NO3 1, SO4 3, HCO3 4.5, CO3 0.5 (sum 10): Cl+NO3 20 %, SO4 30 %, HCO3+CO3 50 %.
    const MajorIons ions = cations_anions(5, 3, 1.5, 0.5, 1, 1, 3, 4.5, 0.5);
    struct Case {
        int arrangement;
        TriangleShares cation, anion;
    };
    // In arrangement 1 the cation shares are Ca 50 and Na+K 20, and the diamond gets Na+K + Mg =
    // 100 - 50 = 50. The anion shares are HCO3+CO3 50 and Cl+NO3 20, and the diamond gets 50 + 20
    // = 70.
    constexpr Case cases[] = {// first, second, diamond as the arrangement tables give them
                              {0, {20, 30, 80}, {20, 30, 50}},
                              {1, {50, 20, 50}, {50, 20, 70}},
                              {2, {30, 50, 70}, {30, 50, 80}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrangement);
        // The casts rely on both enumerations numbering their arrangements 0, 1 and 2 in the order
        // of these tables. Reordering the enumerators would break this test and the text test that
        // casts in the same way.
        const auto cation = cation_shares(ions, static_cast<CationArrangement>(c.arrangement));
        const auto anion = anion_shares(ions, static_cast<AnionArrangement>(c.arrangement));
        ASSERT_TRUE(cation && anion);
        EXPECT_DOUBLE_EQ(cation->first, c.cation.first);
        EXPECT_DOUBLE_EQ(cation->second, c.cation.second);
        EXPECT_DOUBLE_EQ(cation->diamond, c.cation.diamond);
        EXPECT_DOUBLE_EQ(anion->first, c.anion.first);
        EXPECT_DOUBLE_EQ(anion->second, c.anion.second);
        EXPECT_DOUBLE_EQ(anion->diamond, c.anion.diamond);
    }
}

// Follows one table row from text cells to meq/L and on to shares, including cells that do not
// hold a usable concentration.
TEST(PiperShares, ReadMeqFromTheMgCellsOfTheTable) {
    // The cells below are written with a decimal point, so this scope must be in place before they
    // are read and last until the end of the test.
    SeparatorScope separator('.');
    AnalysisTable table = new_analysis_table({});
    // Looks the column up by its heading for each cell and writes to row 1, so the test does not
    // depend on the column order of a new table.
    const auto set = [&](std::string_view heading, std::string text) {
        table.grid.set(1, indice_grid(table.grid, heading), std::move(text));
    };
    // mg/L of exactly 2, 1, 1 meq/L (molar masses of the ion table, |z| 2, 2, 1), and 1, 1, 2, 1
    // meq/L of Cl, SO4, HCO3, NO3; CO3 is not a number, K is negative: both count as 0.
    set("Ca", "40.08");
    set("Mg", "12.1525");
    set("Na", "22.98977");
    set("K", "-5");
    set("Cl", "35.453");
    set("SO4", "48.0288");
    set("HCO3", "122.0342");
    set("NO3", "62.0049");
    set("CO3", "abc");
    // Writing cells straight into the grid does not go through a helper that adds an analysis, so
    // the test states by hand that row 1 is one.
    table.analysis_count = 1;
    const IonTable ions = table_ions_defaut();
    // The columns are resolved once, after which piper_ions can read different rows with the same
    // lookup.
    const IonColumns columns = ion_columns(table.grid, ions);

    // The last argument set to true leaves nitrate out, as the second reading below does; here it
    // is kept.
    const MajorIons with_no3 = piper_ions(table.grid, columns, 1, false);
    // The conversion is mg/L divided by the molar mass and multiplied by the charge: 40.08 / 40.08
    // × 2 = 2 for Ca, and 122.0342 / 61.0171 × 1 = 2 for HCO3. The tolerance absorbs
    // floating-point error in that division.
    EXPECT_NEAR(with_no3.ca, 2, 1e-9);
    EXPECT_NEAR(with_no3.mg, 1, 1e-9);
    EXPECT_NEAR(with_no3.na, 1, 1e-9);
    // Exact equality is right here because the negative cell is replaced by 0, not computed to
    // something near it.
    EXPECT_EQ(with_no3.k, 0);
    EXPECT_NEAR(with_no3.cl, 1, 1e-9);
    EXPECT_NEAR(with_no3.so4, 1, 1e-9);
    EXPECT_NEAR(with_no3.hco3, 2, 1e-9);
    EXPECT_NEAR(with_no3.no3, 1, 1e-9);
    EXPECT_EQ(with_no3.co3, 0);

    // "sans NO3-": the anion sum is 4, the Cl+NO3 share 25 % instead of 40 %.
    const MajorIons without_no3 = piper_ions(table.grid, columns, 1, true);
    EXPECT_EQ(without_no3.no3, 0);
    // Without nitrate the share is 1 / (1 + 1 + 2) = 25 %. With it, nitrate counts in both parts
    // of the fraction: (1 + 1) / (1 + 1 + 1 + 2) = 40 %.
    EXPECT_NEAR(anion_shares(without_no3, AnionArrangement::cl_so4)->first, 25, 1e-9);
    EXPECT_NEAR(anion_shares(with_no3, AnionArrangement::cl_so4)->first, 40, 1e-9);

    // A row beyond the table reads as nothing.
    EXPECT_FALSE(
        cation_shares(piper_ions(table.grid, columns, 99, false), CationArrangement::ca_mg));
}

// Each of the eleven steps i = 0 to 10 adds three lines, one parallel to each side, so step i
// starts at index 3i and the total is 33. The order of the lines is part of what is tested, since
// the cases address them by index.
TEST(PiperGrids, DrawTheTriangleGridInTenSteps) {
    // Cation triangle of W = 1000: origin (50, 900), side 425; apex (50 + 212, 900 - 368).
    const auto lines = grille_triangle('C', {50, 900}, 425, false);
    ASSERT_EQ(lines.size(), 33u);
    struct Case {
        std::size_t index;
        PiperPoint from, to;
        int width;
        bool dotted;
    };
    // For i = 1 the step is round(42.5) = 42, and the line runs from (42, 0) to (42, 383), where
    // 383 = 425 - 42. Its upper end has offsets (42 + round(191.5), round(331.69)) = (234, 332),
    // which from (50, 900) gives (284, 568). The sides are 2 wide, and the middle step is solid
    // while step 1 is dotted.
    constexpr Case cases[] = {
        {0, {50, 900}, {262, 532}, 2, false},   // i = 0, p = 0: the left side
        {1, {50, 900}, {475, 900}, 2, false},   // i = 0, q = 0: the base
        {3, {92, 900}, {284, 568}, 1, true},    // i = 1, f = 42: p = 42 up to q = 383
        {15, {262, 900}, {368, 716}, 1, false}, // i = 5, f = 212: p = 212 up to q = 213
        {17, {262, 900}, {156, 716}, 1, false}, // i = 5: (212, 0) to (0, 212)
        {32, {475, 900}, {262, 532}, 2, false}, // i = 10: the right side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(lines[c.index].from, c.from);
        EXPECT_EQ(lines[c.index].to, c.to);
        EXPECT_EQ(lines[c.index].pen_width, c.width);
        EXPECT_EQ(lines[c.index].dotted, c.dotted);
    }
}

// With the last argument true, each line of the middle step is cut in two, one half solid and one
// dotted. The cation and anion triangles use opposite patterns, so they mirror each other.
TEST(PiperGrids, SplitTheMiddleLinesInMirroredHalves) {
    for (const char letter : {'C', 'A'}) {
        SCOPED_TRACE(letter);
        const auto plain = grille_triangle(letter, {50, 900}, 425, false);
        const auto split = grille_triangle(letter, {50, 900}, 425, true);
        ASSERT_EQ(split.size(), plain.size() + 3);
        // Lines 15 to 17 of step 5 become six halves joined at their middles.
        const bool cation = letter == 'C';
        // For the cation triangle the first line starts dotted and the other two start solid; the
        // anion triangle has the reverse.
        const bool first_dotted[3] = {cation, !cation, !cation};
        for (std::size_t s = 0; s < 3; ++s) {
            const GridLine& first = split[15 + 2 * s];
            const GridLine& second = split[16 + 2 * s];
            EXPECT_EQ(first.from, plain[15 + s].from);
            EXPECT_EQ(second.to, plain[15 + s].to);
            EXPECT_EQ(first.to, second.from);
            EXPECT_EQ(first.dotted, first_dotted[s]);
            EXPECT_NE(second.dotted, first.dotted);
        }
        // The lines after the middle step are only shifted by three places, so the right side
        // moves from index 32 to index 35 and must still close the list.
        EXPECT_EQ(split.back().from, plain.back().from);
    }
}

// Each step adds two lines, one in each direction of the diamond, so step i holds indices 2i and
// 2i + 1 and eleven steps give 22.
TEST(PiperGrids, DrawTheDiamondGridInTenSteps) {
    // Diamond of W = 1000: bottom (500, 857), side 425.
    const auto lines = grille_losange({500, 857}, 425);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0].from, (PiperPoint{500, 857}));
    EXPECT_EQ(lines[0].to, (PiperPoint{712, 489}));  // right vertex: round(212.5), 857 - 368
    EXPECT_EQ(lines[21].to, (PiperPoint{500, 121})); // top: 857 - round(736.12)
    for (std::size_t i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const bool border = i == 0 || i == 10;
        // Besides the borders, the lines at 10 %, 50 % and 90 % are solid; steps 2 to 4 and 6 to 8
        // are dotted. This differs from the triangle grid, whose step 1 is dotted.
        const bool solid = border || i == 1 || i == 5 || i == 9;
        for (const GridLine& line : {lines[2 * i], lines[2 * i + 1]}) {
            EXPECT_EQ(line.pen_width, border ? 2 : 1);
            EXPECT_EQ(line.dotted, !solid);
        }
    }
}

// A text's position depends on the name as well as on the side it lies along. On the diamond's
// left side SO4+Cl+NO3 starts at (321, 350), while the longer Cl+NO3+HCO3+CO3 starts lower on the
// slope at (306, 380).
TEST(PiperTexts, NameTheApexesOfTheArrangement) {
    struct Case {
        const char* name;
        PiperOptions options;
        // In the global diagram 0 to 2 are the left, base and right names of the cation triangle,
        // 3 and 4 the left and base names of the anion triangle, and 6 and 7 the two sides of the
        // diamond.
        std::size_t index;
        PlacedText expected;
    };
    const auto options = [](PiperChoice choice, int cations, int anions, bool without_no3) {
        return PiperOptions{choice, static_cast<CationArrangement>(cations),
                            static_cast<AnionArrangement>(anions), without_no3};
    };
    const PiperChoice global = PiperChoice::global;
    // Leading spaces in the names without NO3 are part of the expected text, and they differ by
    // side: two on the anion base in arrangement 0, one on the left side in arrangement 2.
    // Trimming them would fail the comparison.
    const Case cases[] = {
        {"cation left", options(global, 0, 0, false), 0, {113, 711, 600, 35, "Mg"}},
        {"cation base", options(global, 1, 0, false), 1, {241, 902, 0, 35, "Mg"}},
        {"cation right moved", options(global, 2, 0, false), 2, {382, 655, -600, 35, "Mg"}},
        {"anion base", options(global, 0, 1, false), 4, {683, 902, 0, 35, "HCO3+CO3"}},
        {"anion base without NO3", options(global, 0, 0, true), 4, {683, 902, 0, 35, "  Cl"}},
        {"anion left without NO3", options(global, 0, 2, true), 3, {570, 751, 600, 35, " Cl"}},
        {"diamond left", options(global, 0, 0, false), 6, {321, 350, 600, 35, "SO4+Cl+NO3"}},
        {"diamond left moved",
         options(global, 0, 1, false),
         6,
         {306, 380, 600, 35, "Cl+NO3+HCO3+CO3"}},
        {"diamond left without NO3",
         options(global, 0, 1, true),
         6,
         {306, 380, 600, 35, "Cl+HCO3+CO3"}},
        {"diamond right", options(global, 2, 0, false), 7, {623, 245, -600, 35, "Na+K+Ca"}},
        {"cations diagram",
         options(PiperChoice::cations, 1, 0, false),
         0,
         {221, 480, 600, 45, "Na+K"}},
        {"anions diagram", options(PiperChoice::anions, 0, 0, true), 1, {418, 910, 0, 45, " Cl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The height passed in is 35 for all the cases, yet the single triangles expect 45: the
        // size of their names is not the one requested here.
        const auto texts = apex_names(c.options, 35);
        // Must be an assertion that stops the test, because the next line indexes the list.
        ASSERT_GT(texts.size(), c.index);
        EXPECT_EQ(texts[c.index], c.expected);
    }
    EXPECT_EQ(apex_names(options(global, 0, 0, false), 35).size(), 8u);
    EXPECT_TRUE(apex_names(options(PiperChoice::ternary, 0, 0, false), 35).empty());
}

// Covers the 0 and 100 at the ends of the sides. The global layout changes its positions between
// heights 24 and 25, so the two cases sit on either side of that limit.
TEST(PiperTexts, LayOutTheScaleNumbersBySize) {
    struct Case {
        const char* name;
        PiperChoice choice;
        int height;
        std::size_t count;
        PlacedText first, last;
    };
    // A single triangle has three sides with two numbers each, hence 6. The two global triangles
    // account for 12 of the 16. For the anion triangle alone the positions are those of the cation
    // triangle with 0 and 100 exchanged.
    const Case cases[] = {
        {"global large",
         PiperChoice::global,
         25,
         16,
         {24, 863, 600, 25, "0"},
         {481, 863, 0, 25, "100"}},
        {"global small",
         PiperChoice::global,
         24,
         16,
         {39, 873, 600, 24, "0"},
         {487, 860, 0, 24, "100"}},
        {"cations", PiperChoice::cations, 18, 6, {26, 850, 600, 38, "0"}, {70, 905, 1, 38, "100"}},
        {"anions reversed",
         PiperChoice::anions,
         18,
         6,
         {26, 850, 600, 38, "100"},
         {70, 905, 1, 38, "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texts = scale_numbers(c.choice, c.height);
        ASSERT_EQ(texts.size(), c.count);
        EXPECT_EQ(texts.front(), c.first);
        EXPECT_EQ(texts.back(), c.last);
    }
}

// The graduations lie on the straight line between a side's 0 and its 100. On the large cation
// left side, 20 is at x = 24 + (209 - 24) / 5 = 61 and y = 863 - (863 - 553) / 5 = 801.
TEST(PiperScaleGraduations, StepFromEachSidesZeroToItsHundred) {
    struct Case {
        const char* name;
        PiperChoice choice;
        int height;
        std::size_t count; // four on each triangle side, none on the diamond
        PlacedText first;
        PlacedText last;
    };
    // worked by hand between the ends of scale_numbers: 20 lies a fifth of the way from the
    // side's 0, 80 a fifth from its 100
    const Case cases[] = {
        // cation left side (24, 863) to (209, 553); anion right side (960, 839) to (771, 512)
        {"global large",
         PiperChoice::global,
         25,
         24,
         {61, 801, 600, 25, "20"},
         {809, 577, -600, 25, "80"}},
        // (39, 873) to (229, 549); (953, 865) to (758, 523)
        {"global small",
         PiperChoice::global,
         24,
         24,
         {77, 808, 600, 24, "20"},
         {797, 591, -600, 24, "80"}},
        // left side (26, 850) to (430, 160); base (898, 905) to (70, 905)
        {"cations",
         PiperChoice::cations,
         18,
         12,
         {107, 712, 600, 38, "20"},
         {236, 905, 1, 38, "80"}},
        // the anion triangle runs the other way: 0 at (430, 160), 100 at (26, 850)
        {"anions reversed",
         PiperChoice::anions,
         18,
         12,
         {349, 298, 600, 38, "20"},
         {732, 905, 1, 38, "80"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texts = scale_graduations(c.choice, c.height);
        ASSERT_EQ(texts.size(), c.count);
        EXPECT_EQ(texts.front(), c.first);
        EXPECT_EQ(texts.back(), c.last);
        // The sequence 20, 40, 60, 80 starts again on each side: k = 3 gives 80 and k = 4 gives
        // 20. The numbers go by their side's own zero, so this also holds for the reversed anion
        // triangle.
        for (std::size_t k = 0; k < texts.size(); ++k)
            EXPECT_EQ(texts[k].text, std::to_string(20 * (k % 4 + 1)));
    }
    EXPECT_TRUE(scale_graduations(PiperChoice::ternary, 18).empty());
}

// The two modes scale differently: the radius grows with the solids in the first, and with their
// square root in the second, so that the area follows them. Both round to an integer first and
// then cut off decimals: 123400 div 100 div 100 is 12, not 12.34.
TEST(PiperCircles, GrowWithTheDissolvedSolids) {
    struct Case {
        const char* name;
        double factor, tds;
        bool area;
        int expected;
    };
    constexpr Case cases[] = {
        // worked by hand from round(100 f T) div 100 div 100 and round(√(100 T f²)) div 100
        {"radius", 10, 500, false, 50},
        {"area", 10, 500, true, 22}, // √5 000 000 = 2236.07
        {"radius truncated", 1, 1234, false, 12},
        {"area truncated", 1, 1234, true, 3}, // √123 400 = 351.3
        {"no solids", 10, 0, false, 0},
        {"negative solids", 10, -100, true, 0},
        {"negative factor", -10, 500, false, 0},
        {"absurd solids stay finite", 10, 1e300, false, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative input gives radius 0 in both modes, which also keeps a negative number out of
        // the square root. The result is an int, so the huge value has to be limited before the
        // conversion; 1e300 comes back as 100000.
        EXPECT_EQ(tds_circle_radius(c.factor, c.tds, c.area), c.expected);
    }
}

// The letter in the cell and the letter passed to the function differ for the diamond: the cell
// says L, the call says 'B'. A cell holding B therefore labels nothing, while CL labels the cation
// and diamond points.
TEST(PiperLabels, FollowTheLettersOfThePiperCell) {
    struct Case {
        const char* cell;
        bool cation, anion, diamond;
    };
    constexpr Case cases[] = {{"CL", true, false, true},
                              {"", false, false, false},
                              {"A", false, true, false},
                              {"CAL", true, true, true},
                              {"B", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(labels_point(c.cell, 'C'), c.cation);
        EXPECT_EQ(labels_point(c.cell, 'A'), c.anion);
        EXPECT_EQ(labels_point(c.cell, 'B'), c.diamond);
    }
}

// The label coordinates change unit with the moved flag. Until a label is moved they are the
// pixels of its point; afterwards they are thousandths of the width and survive redrawing.
TEST(PiperLabels, SitBesideThePointOrAtTheEndOfALeader) {
    LabelEntry entry;
    record_point(entry, PiperPoint{300, 400}, 'C');
    EXPECT_EQ(entry.marker, "C");
    EXPECT_EQ(entry.label_x, 300);
    EXPECT_EQ(entry.label_y, 400);

    // For an unmoved label the text starts 6 pixels to the right of the point, the second
    // argument, and there is no leader line.
    LabelPlacement placement = label_placement(entry, 6, 25, 2000);
    EXPECT_EQ(placement.text, (PiperPoint{306, 400}));
    EXPECT_TRUE(placement.leader.empty());

    // Moved to (600, 200) thousandths of W = 2000: text at (1200, 400); the leader ends at
    // y = 400 + dim(25) div 2 + dim(15) = 400 + 25 + 30 and runs dim(30) = 60 to the right.
    entry.moved = true;
    entry.label_x = 600;
    entry.label_y = 200;
    // Records a new point while the moved flag is set. The point changes, so the leader will start
    // at (310, 410), but the label keeps its chosen place; without the flag it would follow the
    // point.
    record_point(entry, PiperPoint{310, 410}, 'C');
    EXPECT_EQ(entry.label_x, 600);
    placement = label_placement(entry, 6, 25, 2000);
    EXPECT_EQ(placement.text, (PiperPoint{1200, 400}));
    const std::vector<PiperPoint> leader = {{310, 410}, {1200, 455}, {1260, 455}};
    EXPECT_EQ(placement.leader, leader);
}

TEST(PiperNearest, FindsTheClosestDrawnRecord) {
    // Rows count from 1 and index 0 stays unused, so five entries hold rows 1 to 4. That frees row
    // 0 to mean that nothing was found.
    LabelTable anions(5), diamond(5), cations(5);
    record_point(cations[1], PiperPoint{100, 100}, 'C');
    record_point(cations[2], PiperPoint{400, 400}, 'C');
    record_point(cations[3], PiperPoint{400, 400}, 'C');
    record_point(anions[1], PiperPoint{400, 400}, 'A');
    record_point(diamond[2], PiperPoint{410, 400}, 'B');
    record_point(cations[4], PiperPoint{1000, 1000}, 'C');
    record_point(cations[4], std::nullopt, 'C'); // last drawn without a point
    anions[3].moved = true;
    record_point(anions[3], PiperPoint{900, 900}, 'A');
    // Set after record_point, and with the flag already on, so the label lies far from its point
    // at (900, 900). A search by label and a search by point then cannot give the same answer by
    // accident.
    anions[3].label_x = 200; // thousandths: (400, 100) pixels at W = 2000
    anions[3].label_y = 50;

    struct Case {
        const char* name;
        PiperChoice choice;
        int x, y;
        bool label_drag;
        NearestPoint expected;
    };
    // At (850, 850) the undrawn row 4 would be nearest, with 150² + 150² = 45 000; passing it over
    // leaves row 2 at 450² + 450² = 405 000, still under the limit of 500 000. While dragging the
    // limit is 1000: a distance of 30 gives 900 and is found, 32 gives 1024 and is not.
    constexpr Case cases[] = {
        {"earlier row wins a tie, anion first", PiperChoice::global, 400, 400, false, {1, 'A'}},
        {"cations only: coincident rows give the smaller",
         PiperChoice::cations,
         400,
         400,
         false,
         {2, 'C'}},
        {"diamond", PiperChoice::global, 412, 400, false, {2, 'B'}},
        {"squared distance just below the limit",
         PiperChoice::cations,
         -607,
         100,
         false,
         {1, 'C'}}, // 707² = 499 849
        {"undrawn records are passed over", PiperChoice::cations, 850, 850, false, {2, 'C'}},
        {"moved label while dragging", PiperChoice::anions, 430, 100, true, {3, 'A'}}, // 30²
        {"dragging reaches 1000 square pixels only", PiperChoice::anions, 432, 100, true, {0, ' '}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tables go in the order anions, diamond, cations, followed by the last row to search.
        // All three have the same type, so exchanging two would compile and return the wrong
        // letter.
        EXPECT_EQ(point_le_plus_proche(anions, diamond, cations, c.choice, 4, c.x, c.y,
                                       c.label_drag, 2000),
                  c.expected);
    }
    // At the limit itself (700² + 100² = 500 000) nothing is found.
    LabelTable single(2), none(2);
    // One record in one table makes the limit the only thing that can reject it. The comparison is
    // strict, so a squared distance of exactly 500 000 is already too far.
    record_point(single[1], PiperPoint{0, 0}, 'C');
    EXPECT_EQ(
        point_le_plus_proche(none, none, single, PiperChoice::cations, 1, 700, 100, false, 1000),
        (NearestPoint{0, ' '}));
}

TEST(PiperWaterTypes, ShowExamplesOnlyForTheStandardArrangements) {
    PiperOptions options;
    WaterTypeLayout layout = types_eaux(options, false, 25);
    ASSERT_EQ(layout.texts.size(), 36u); // texts 898 to 933
    EXPECT_FALSE(layout.no_example);
    // Finds a text by its number, so the checks do not depend on the order of the list. An unknown
    // number gives (-1, -1), which none of the expected points equals.
    const auto at = [&](int number) {
        for (const auto& t : layout.texts)
            if (t.text_number == number)
                return t.at;
        return PiperPoint{-1, -1};
    };
    EXPECT_EQ(at(898), (PiperPoint{572, 117}));
    EXPECT_EQ(at(899), (PiperPoint{572, 142}));
    EXPECT_EQ(at(903), (PiperPoint{455, 369})); // fourth line: 294 + 3 × 25
    EXPECT_EQ(at(929), (PiperPoint{580, 835}));
    EXPECT_EQ(at(932), (PiperPoint{693, 792}));
    EXPECT_EQ(at(933), (PiperPoint{800, 816}));
    EXPECT_EQ(layout.leaders.size(), 4u);
    EXPECT_EQ(layout.dividing_lines.size(), 5u);

    // Changing the anion arrangement alone is enough to remove the example texts. The dividing
    // lines stay, and no_example tells the caller that the texts are absent because of the
    // arrangement.
    options.anions = AnionArrangement::cl_hco3;
    layout = types_eaux(options, false, 25);
    EXPECT_TRUE(layout.texts.empty());
    EXPECT_TRUE(layout.no_example);
    EXPECT_EQ(layout.dividing_lines.size(), 5u);

    struct Case {
        const char* name;
        PiperChoice choice;
        bool symmetry;
        PiperPoint first;
    };
    constexpr Case cases[] = {{"cations", PiperChoice::cations, false, {230, 587}},
                              {"anions", PiperChoice::anions, false, {318, 433}},
                              {"ternary", PiperChoice::ternary, false, {230, 587}},
                              {"mirrored ternary", PiperChoice::ternary, true, {318, 433}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty braces give both arrangements their zero value. Texts are absent here too, but
        // no_example stays false, since these diagrams are not a global one with an unusual
        // arrangement.
        layout = types_eaux({c.choice, {}, {}, false}, c.symmetry, 25);
        EXPECT_TRUE(layout.texts.empty());
        EXPECT_FALSE(layout.no_example);
        // Stops the test before the first line is indexed. Each dividing line is a list of points,
        // and the mirrored ternary diagram starts where the anion triangle does.
        ASSERT_EQ(layout.dividing_lines.size(), 2u);
        EXPECT_EQ(layout.dividing_lines[0].front(), c.first);
    }
}

} // namespace
} // namespace ostreva
