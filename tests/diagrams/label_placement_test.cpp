#include "diagrams/framework/label_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreva {
namespace {

struct PlacementCase {
    std::string name;
    std::vector<PlacedPoint> points;
    std::vector<LabelRequest> labels;
    LabelBox frame;
    std::vector<LabelBox> obstacles = {};
};

// Points on a square grid `step` apart, each with a label of w × h.
PlacementCase grid_case(std::string name, int columns, int rows, int step, int w, int h,
                        LabelBox frame) {
    PlacementCase c{std::move(name), {}, {}, frame};
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col) {
            c.labels.push_back({c.points.size(), w, h, std::nullopt});
            c.points.push_back({frame.x + 40 + col * step, frame.y + 40 + r * step, 3});
        }
    return c;
}

std::vector<PlacementCase> placement_cases() {
    std::vector<PlacementCase> cases;
    // Twenty samples on one spot, as repeated analyses of a well plot.
    PlacementCase same{"same spot", {}, {}, {0, 0, 600, 400}};
    for (int i = 0; i < 20; ++i) {
        same.labels.push_back({same.points.size(), 50, 12, std::nullopt});
        same.points.push_back({300, 200, 4});
    }
    cases.push_back(same);
    cases.push_back(grid_case("close grid", 6, 6, 20, 40, 10, {0, 0, 500, 500}));
    cases.push_back(grid_case("offset frame", 4, 3, 30, 60, 14, {100, 50, 400, 300}));
    // Points in the corners: the usual spot right and below falls outside.
    cases.push_back(
        {"corners",
         {{0, 0, 3}, {399, 0, 3}, {0, 299, 3}, {399, 299, 3}, {200, 150, 3}},
         {{0, 80, 12, {}}, {1, 80, 12, {}}, {2, 80, 12, {}}, {3, 80, 12, {}}, {4, 80, 12, {}}},
         {0, 0, 400, 300}});
    // Dragged labels where the free ones would go, one of them over a point.
    cases.push_back({"dragged",
                     {{100, 100, 4}, {110, 100, 4}, {105, 110, 4}, {300, 200, 4}},
                     {{0, 60, 14, LabelBox{104, 100, 0, 0}},
                      {1, 60, 14, {}},
                      {2, 60, 14, LabelBox{290, 195, 0, 0}},
                      {3, 60, 14, {}}},
                     {0, 0, 500, 400}});
    // Points without a label are avoided as well.
    PlacementCase unlabelled{"unlabelled points", {}, {}, {0, 0, 300, 300}};
    for (int x = 100; x <= 200; x += 8)
        unlabelled.points.push_back({x, 150, 3});
    unlabelled.labels = {{0, 30, 10, {}}, {6, 30, 10, {}}, {12, 30, 10, {}}};
    cases.push_back(unlabelled);
    // Texts of the drawing right of, left of and above the points: a title, a legend, a name.
    PlacementCase texts = grid_case("other texts", 5, 4, 24, 50, 12, {0, 0, 400, 300});
    texts.obstacles = {{44, 30, 200, 20}, {0, 60, 40, 120}, {100, 100, 30, 90}};
    cases.push_back(texts);
    return cases;
}

TEST(LabelPlacement, BoxesAvoidEachOtherAndThePointsInsideTheFrame) {
    for (const PlacementCase& c : placement_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<LabelSpot> spots = place_labels(c.points, c.labels, c.frame, c.obstacles);
        ASSERT_EQ(spots.size(), c.labels.size());
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const LabelBox& box = spots[i].box;
            EXPECT_EQ(box.width, c.labels[i].width);
            EXPECT_EQ(box.height, c.labels[i].height);
            if (const auto& fixed = c.labels[i].fixed) {
                EXPECT_EQ(box.x, fixed->x) << "dragged label " << i;
                EXPECT_EQ(box.y, fixed->y) << "dragged label " << i;
                continue;
            }
            EXPECT_GE(box.x, c.frame.x) << i;
            EXPECT_GE(box.y, c.frame.y) << i;
            EXPECT_LE(box.x + box.width, c.frame.x + c.frame.width) << i;
            EXPECT_LE(box.y + box.height, c.frame.y + c.frame.height) << i;
            for (std::size_t j = 0; j < spots.size(); ++j) {
                if (j != i) {
                    EXPECT_FALSE(boxes_overlap(box, spots[j].box)) << i << " and " << j;
                }
            }
            for (const LabelBox& text : c.obstacles)
                EXPECT_FALSE(boxes_overlap(box, text)) << i << " covers a text at " << text.x;
            for (const PlacedPoint& p : c.points) {
                EXPECT_FALSE(boxes_overlap(
                    box, {p.x - p.radius, p.y - p.radius, 2 * p.radius, 2 * p.radius}))
                    << i << " covers the point at " << p.x << ", " << p.y;
            }
        }
    }
}

TEST(LabelPlacement, ALabelWithRoomStaysBesideItsPointWithoutLeader) {
    const std::vector<LabelSpot> spots =
        place_labels({{100, 100, 5}}, {{0, 40, 10, {}}}, {0, 0, 300, 300});
    ASSERT_EQ(spots.size(), 1U);
    EXPECT_EQ(spots[0].box, (LabelBox{105, 100, 40, 10}));
    EXPECT_FALSE(spots[0].away);
}

TEST(LabelPlacement, ALabelPushedAwayHasALeaderToTheNearestEdgeOfItsBox) {
    // Both labels of one point cannot sit beside it: the second goes a ring out.
    PlacementCase c{"crowded", {{150, 150, 2}}, {}, {0, 0, 300, 300}};
    for (int i = 0; i < 14; ++i)
        c.labels.push_back({0, 30, 10, {}});
    const std::vector<LabelSpot> spots = place_labels(c.points, c.labels, c.frame);
    bool some_away = false;
    for (const LabelSpot& spot : spots) {
        if (!spot.away)
            continue;
        some_away = true;
        const LabelBox& b = spot.box;
        EXPECT_TRUE(spot.leader_end_x == b.x || spot.leader_end_x == b.x + b.width ||
                    spot.leader_end_y == b.y || spot.leader_end_y == b.y + b.height);
        EXPECT_GE(spot.leader_end_x, b.x);
        EXPECT_LE(spot.leader_end_x, b.x + b.width);
        EXPECT_GE(spot.leader_end_y, b.y);
        EXPECT_LE(spot.leader_end_y, b.y + b.height);
    }
    EXPECT_TRUE(some_away);
}

TEST(LabelPlacement, ALabelWithoutRoomMovesAPlacedOneAside) {
    // One row: the wide label first takes the spot right of its point, which leaves no gap wide
    // enough for the other until it moves to the left end.
    const std::vector<LabelSpot> spots =
        place_labels({{30, 5, 0}, {95, 5, 0}}, {{0, 60, 10, {}}, {1, 40, 10, {}}}, {0, 0, 100, 10});
    ASSERT_EQ(spots.size(), 2U);
    EXPECT_EQ(spots[0].box, (LabelBox{0, 0, 60, 10}));
    EXPECT_EQ(spots[1].box, (LabelBox{60, 0, 40, 10}));
}

TEST(LabelPlacement, LabelsSideBySideKeepTheMarginWhenTheFrameHasRoomForIt) {
    // Two names on one row, worked by hand: with 300 pixels the second stands 4 right of the
    // first; 200 hold both only touching, so the margin is given up rather than overlap.
    struct MarginCase {
        int frame_width;
        LabelBox first;
        LabelBox second;
    };
    const MarginCase cases[] = {{300, {2, 0, 100, 10}, {106, 0, 100, 10}},
                                {200, {0, 0, 100, 10}, {100, 0, 100, 10}}};
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.frame_width);
        const std::vector<LabelSpot> spots =
            place_labels({{0, 5, 0}, {100, 5, 0}}, {{0, 100, 10, {}}, {1, 100, 10, {}}},
                         {0, 0, c.frame_width, 10}, {}, 4);
        ASSERT_EQ(spots.size(), 2U);
        EXPECT_EQ(spots[0].box, c.first);
        EXPECT_EQ(spots[1].box, c.second);
    }
}

TEST(LabelPlacement, AFrameTooFullGivesEachLabelTheSpotOfLeastOverlap) {
    // Four labels tile the frame; the fifth and sixth have no free spot. Each then lies on one
    // placed label, never on two, and the two of them not on each other.
    const std::vector<LabelRequest> labels(6, {0, 50, 10, {}});
    const LabelBox frame{0, 0, 100, 20};
    const std::vector<LabelSpot> spots = place_labels({{50, 10, 0}}, labels, frame);
    ASSERT_EQ(spots.size(), labels.size());
    int pairs = 0;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const LabelBox& box = spots[i].box;
        EXPECT_GE(box.x, frame.x);
        EXPECT_GE(box.y, frame.y);
        EXPECT_LE(box.x + box.width, frame.x + frame.width);
        EXPECT_LE(box.y + box.height, frame.y + frame.height);
        int covered = 0;
        for (std::size_t j = 0; j < spots.size(); ++j)
            covered += j != i && boxes_overlap(box, spots[j].box) ? 1 : 0;
        EXPECT_LE(covered, 1) << i;
        pairs += covered;
    }
    EXPECT_EQ(pairs / 2, 2);
}

TEST(LabelPlacement, BoxesThatOnlyTouchDoNotOverlap) {
    EXPECT_FALSE(boxes_overlap({0, 0, 10, 10}, {10, 0, 10, 10}));
    EXPECT_FALSE(boxes_overlap({0, 0, 10, 10}, {0, 10, 10, 10}));
    EXPECT_TRUE(boxes_overlap({0, 0, 10, 10}, {9, 9, 10, 10}));
    EXPECT_TRUE(boxes_overlap({0, 0, 10, 10}, {2, 2, 3, 3}));
}

} // namespace
} // namespace ostreva
