#pragma once

#include <optional>
#include <vector>

namespace ostreva {

/// An axis-aligned box, top-left corner and size, in the caller's unit (y grows downwards).
struct LabelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const LabelBox&, const LabelBox&) = default;
};

/// True when the two boxes share some area (boxes that only touch do not overlap).
bool boxes_overlap(const LabelBox& a, const LabelBox& b);

/// A plotted point: its centre and the half side of the square its symbol covers.
struct PlacedPoint {
    int x = 0;
    int y = 0;
    int radius = 0;
};

/// One label to place: the index of its point in the points given, its size, and where the
/// user put it (its top-left corner) when it was dragged.
struct LabelRequest {
    std::size_t point = 0;
    int width = 0;
    int height = 0;
    std::optional<LabelBox> fixed; // only x and y are read; the size is the request's
};

/// Where a label went: its box, and whether it was moved away from its point (then a leader
/// line from the point to `leader_end`, the nearest point of the box, shows what it belongs to).
struct LabelSpot {
    LabelBox box;
    bool away = false;
    int leader_end_x = 0;
    int leader_end_y = 0;
};

/// The box of each request, in the order given: dragged labels stay where they were put; the
/// others are tried beside their point (right and below first, as an unplaced label is written)
/// then on rings further out, and take the first spot inside `frame` that overlaps no other
/// label and no point. A label with no free spot takes the spot with the least overlap.
std::vector<LabelSpot> place_labels(const std::vector<PlacedPoint>& points,
                                    const std::vector<LabelRequest>& labels, const LabelBox& frame);

} // namespace ostreva
