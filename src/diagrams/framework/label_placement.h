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

/// The box of each request, in the order given. Dragged labels stay where they were put. The
/// others, widest first, take the spot right of their point when it is free, else the free spot
/// nearest their point anywhere in `frame`, moving a placed label aside when that makes room;
/// free means overlapping no other label, no point and no obstacle (the other texts of the
/// drawing). Labels stand on rows one label high from the top of the frame. When the frame is
/// truly too full, a label takes the spot of least overlap among those around its point.
/// Labels side by side keep `margin` apart, as names that touch read as one, unless the frame
/// has no room for every label with it: then they may touch.
std::vector<LabelSpot> place_labels(const std::vector<PlacedPoint>& points,
                                    const std::vector<LabelRequest>& labels, const LabelBox& frame,
                                    const std::vector<LabelBox>& obstacles = {}, int margin = 0);

} // namespace ostreva
