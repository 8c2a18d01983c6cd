#include "core/analysis_table.h"
#include "core/ions.h"
#include "diagrams/stabler/geometry.h"
#include "support/sample_table.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <string>

namespace ostreva {
namespace {

constexpr DrawingFrame k_square{1000, 1000};
// The page of the A4 format at a base of 960 pixels: 960 × 210 div 297 = 678 wide.
constexpr DrawingFrame k_a4{678, 960};

// meq/L by StablerIon: Ca, Mg, Na, K, alkalinity, SO4, Cl, NO3, H3O+, OH-.
using Values = std::array<double, k_stabler_ion_count>;

TEST(StablerShares, AddUpToOneHundredWithTheRemainderOnTheFirstLargest) {
    struct Case {
        const char* name;
        Values values;
        StablerShares cations; // Ca, Mg, K, Na, H3O+
        StablerShares anions;  // alkalinity, SO4, NO3, Cl, OH-
    };
    const Case cases[] = {
        // 57.14, 28.57, 14.29 round to 57, 29, 14: no correction needed
        {"Ca 2, Mg 1, Na 0.5", {2, 1, 0.5, 0, 0, 0, 0, 0, 0, 0}, {57, 29, 0, 14, 0}, {}},
        // 33, 33, 33: Ca, the first of the largest, takes 100 - 66
        {"Ca 1, Mg 1, Na 1", {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {34, 33, 0, 33, 0}, {}},
        // the anions round in the order Cl, alkalinity, SO4: Cl takes the remainder
        {"Cl 1, HCO3 1, SO4 1", {0, 0, 0, 0, 1, 1, 1, 0, 0, 0}, {}, {33, 33, 0, 34, 0}},
        // the cations round in the order Ca, Mg, Na, K: Na before K
        {"Na 1, K 1, Ca 1", {1, 0, 1, 1, 0, 0, 0, 0, 0, 0}, {34, 0, 33, 33, 0}, {}},
        {"a sum of 1e-5 or less is no bar", {4e-6, 4e-6, 0, 0, 1e-6, 0, 0, 0, 0, 0}, {}, {}},
        {"H3O+ and OH- alone",
         {0, 0, 0, 0, 0, 0, 0, 0, 2, 3},
         {0, 0, 0, 0, 100},
         {0, 0, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stabler_cation_shares(c.values), c.cations);
        EXPECT_EQ(stabler_anion_shares(c.values), c.anions);
    }
}

TEST(StablerShares, CorrectEachElementThatIsTheLargestWhenItsTurnComes) {
    struct Case {
        StablerShares given;
        StablerShares expected; // worked by hand
    };
    constexpr Case cases[] = {
        {{57, 29, 14, 0, 0}, {57, 29, 14, 0, 0}},
        {{33, 33, 33, 0, 0}, {34, 33, 33, 0, 0}},
        // 50 becomes 100 - 51 = 49; then the second 50 is the largest and stays 100 - 50
        {{50, 50, 1, 0, 0}, {49, 50, 1, 0, 0}},
        // 101 in all: the last, the largest, gives the one back
        {{20, 20, 20, 20, 21}, {20, 20, 20, 20, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pourcentages_stabler(c.given), c.expected);
}

TEST(StablerSegment, RunsItsShareOfTheBarAndNamesItWithoutOverlap) {
    struct Case {
        const char* name;
        StablerCursor cursor;
        int length, percent, label_width;
        StablerSegment expected;
        StablerCursor after;
    };
    constexpr Case cases[] = {
        // one column, L = 300: 300 × 57 div 100 = 171 thousandths, the name centred on it
        {"57 %", {350, 350}, 300, 57, 20, {350, 521, true, 425}, {521, 445}},
        {"0 % has no segment and no name",
         {350, 370},
         300,
         0,
         20,
         {350, 350, false, 0},
         {350, 370}},
        // a name wider than its segment starts at the segment, not before it
        {"wider than the segment", {400, 400}, 300, 2, 30, {400, 406, true, 400}, {406, 430}},
        // and never before the end of the previous name
        {"after the previous name", {406, 430}, 300, 3, 30, {406, 415, true, 430}, {415, 460}},
        {"two columns, L = 240", {170, 170}, 240, 50, 40, {170, 290, true, 210}, {290, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StablerCursor cursor = c.cursor;
        EXPECT_EQ(segment_stabler(cursor, c.length, c.percent, c.label_width), c.expected);
        EXPECT_EQ(cursor.x, c.after.x);
        EXPECT_EQ(cursor.label_limit, c.after.label_limit);
    }
}

TEST(StablerSegment, WritesNamesInsideOrAboveTheCationsAndBelowTheAnions) {
    struct Case {
        const char* name;
        bool anion, outside;
        StablerLabelPlace expected;
    };
    // the cation bar's top at 200, the anion bar's at 220
    constexpr Case cases[] = {
        {"cations inside", false, false, {205, false}},
        {"anions inside", true, false, {225, false}},
        {"cations outside stand above their bar", false, true, {200, true}},
        {"anions outside hang below their bar", true, true, {240, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stabler_label_place(c.anion ? 220 : 200, c.anion, c.outside), c.expected);
    }
}

TEST(StablerLayout, PutsTheAnalysesInOneOrTwoColumns) {
    struct Case {
        const char* name;
        DrawingFrame frame;
        SheetFormat format;
        int h, n;
        StablerLayout expected;
    };
    const Case cases[] = {
        // (1000 - 80) div 100 = 9 ≥ 9: one column of 9, top (1000 - 900) div 2
        {"nine in a square",
         k_square,
         SheetFormat::square,
         100,
         9,
         {1000, 9, 9, 100, 50, {{350, 300, 9, 0}}}},
        // 9 < 10: two columns of 5 and 5, top (1000 - 500) div 2
        {"ten in a square",
         k_square,
         SheetFormat::square,
         100,
         10,
         {1000, 10, 5, 100, 250, {{170, 240, 5, 0}, {670, 240, 5, 5}}}},
        // f = 11 - 11 div 2 = 6 in the first column, 5 in the second
        {"eleven in a square",
         k_square,
         SheetFormat::square,
         100,
         11,
         {1000, 11, 6, 100, 200, {{170, 240, 6, 0}, {670, 240, 5, 6}}}},
        // V = mid(960) = 1415: (1415 - 80) div 100 = 13 ≥ 12
        {"twelve on A4",
         k_a4,
         SheetFormat::a4,
         100,
         12,
         {1415, 12, 12, 100, 107, {{350, 300, 12, 0}}}},
        {"none", k_square, SheetFormat::square, 100, 0, {1000, 0, 0, 100, 500, {{350, 300, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StablerLayoutOptions options{c.format, c.h};
        ASSERT_TRUE(stabler_layout_error(options).empty());
        const StablerLayout layout = stabler_layout(c.frame, options, c.n);
        EXPECT_EQ(layout, c.expected);
        EXPECT_EQ(stabler_bar_top(layout, 3), c.expected.top + 2 * c.h);
    }
}

TEST(StablerLayout, RefusesAHeightBelowOne) {
    for (const int h : {0, -100}) {
        const std::string error = stabler_layout_error({SheetFormat::a4, h});
        EXPECT_NE(error.find("Hauteur d'un élément"), std::string::npos) << h;
    }
    EXPECT_TRUE(stabler_layout_error({SheetFormat::a4, 1}).empty());
}

TEST(StablerValues, ReadTheIonsInMeqAndTheAlkalinityColumnChosen) {
    SeparatorScope separator('.');
    const IonTable ions = table_ions_defaut();
    // 40.08 mg/L of Ca is 2 meq/L; 61.0171 mg/L of HCO3 is 1 meq/L; TAC is meq/L already
    const TextGrid grid = SampleTable({"Ca", "Mg", "HCO3", "TAC", "Cl"})
                              .row({"40.08", "", "61.0171", "2.5", "-3"})
                              .table()
                              .grid;
    struct Case {
        const char* alkalinity;
        double expected;
    };
    constexpr Case cases[] = {{"HCO3", 1}, {"TAC", 2.5}, {"colonne absente", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alkalinity);
        const Values values = stabler_values(grid, stabler_columns(grid, ions, c.alkalinity), 1);
        EXPECT_NEAR(values[static_cast<std::size_t>(StablerIon::alkalinity)], c.expected, 1e-3);
        EXPECT_NEAR(values[static_cast<std::size_t>(StablerIon::ca)], 2, 1e-3);
        EXPECT_EQ(values[static_cast<std::size_t>(StablerIon::mg)], 0) << "empty";
        EXPECT_EQ(values[static_cast<std::size_t>(StablerIon::cl)], 0) << "negative";
    }
}

} // namespace
} // namespace ostreva
