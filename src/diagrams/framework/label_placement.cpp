#include "diagrams/framework/label_placement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace ostreva {

namespace {

// Rings tried around a point before the rest of the frame is searched; each ring is one label
// height further out.
constexpr int k_rings = 8;

bool inside(const LabelBox& box, const LabelBox& frame) {
    return box.x >= frame.x && box.y >= frame.y && box.x + box.width <= frame.x + frame.width &&
           box.y + box.height <= frame.y + frame.height;
}

std::int64_t overlap_area(const LabelBox& a, const LabelBox& b) {
    const std::int64_t w =
        std::min(a.x + a.width, b.x + b.width) - static_cast<std::int64_t>(std::max(a.x, b.x));
    const std::int64_t h =
        std::min(a.y + a.height, b.y + b.height) - static_cast<std::int64_t>(std::max(a.y, b.y));
    return w > 0 && h > 0 ? w * h : 0;
}

// The boxes already taken (points and placed labels), bucketed by cell so that a candidate is
// checked against its neighbours only: a crowded table has thousands of labels.
class Obstacles {
public:
    Obstacles(const LabelBox& frame, int cell)
        : m_frame(frame), m_cell(std::max(1, cell)), m_columns(frame.width / m_cell + 1),
          m_rows(frame.height / m_cell + 1),
          m_cells(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows)) {}

    void add(const LabelBox& box) {
        const auto index = static_cast<int>(m_boxes.size());
        m_boxes.push_back(box);
        m_seen.push_back(0);
        for_cells(box, [&](std::vector<int>& cell) { cell.push_back(index); });
    }

    // The area the box shares with the obstacles, 0 when it is free; stops early at `limit`.
    std::int64_t overlap(const LabelBox& box, std::int64_t limit) {
        ++m_stamp;
        std::int64_t total = 0;
        for_cells(box, [&](std::vector<int>& cell) {
            for (const int index : cell) {
                if (total >= limit || m_seen[static_cast<std::size_t>(index)] == m_stamp)
                    continue;
                m_seen[static_cast<std::size_t>(index)] = m_stamp;
                total += overlap_area(box, m_boxes[static_cast<std::size_t>(index)]);
            }
        });
        return total;
    }

private:
    template <typename F> void for_cells(const LabelBox& box, F f) {
        const auto column = [&](int x) {
            return std::clamp((x - m_frame.x) / m_cell, 0, m_columns - 1);
        };
        const auto row = [&](int y) { return std::clamp((y - m_frame.y) / m_cell, 0, m_rows - 1); };
        const int last_column = column(box.x + box.width);
        const int last_row = row(box.y + box.height);
        for (int r = row(box.y); r <= last_row; ++r)
            for (int c = column(box.x); c <= last_column; ++c)
                f(m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) +
                          static_cast<std::size_t>(c)]);
    }

    LabelBox m_frame;
    int m_cell;
    int m_columns;
    int m_rows;
    std::vector<std::vector<int>> m_cells;
    std::vector<LabelBox> m_boxes;
    std::vector<unsigned> m_seen;
    unsigned m_stamp = 0;
};

LabelBox point_box(const PlacedPoint& p) {
    return {p.x - p.radius, p.y - p.radius, 2 * p.radius, 2 * p.radius};
}

// Candidate corners around a point at `margin` from its centre, the usual spot first.
std::array<LabelBox, 12> candidates(const PlacedPoint& p, int margin, int w, int h) {
    const int right = p.x + margin;
    const int left = p.x - margin - w;
    const int centre_x = p.x - w / 2;
    const int above = p.y - margin - h;
    const int below = p.y + margin;
    return {{{right, p.y, w, h},
             {right, p.y - h, w, h},
             {left, p.y, w, h},
             {left, p.y - h, w, h},
             {right, p.y - h / 2, w, h},
             {left, p.y - h / 2, w, h},
             {centre_x, above, w, h},
             {centre_x, below, w, h},
             {right, above, w, h},
             {left, above, w, h},
             {right, below, w, h},
             {left, below, w, h}}};
}

// Distance squared from a point to the nearest point of a box.
std::int64_t distance_squared(const PlacedPoint& p, const LabelBox& box) {
    const std::int64_t dx = p.x - std::clamp(p.x, box.x, box.x + box.width);
    const std::int64_t dy = p.y - std::clamp(p.y, box.y, box.y + box.height);
    return dx * dx + dy * dy;
}

// Every spot of the frame on a lattice of half a label height, nearest to the point first: the
// search of a label that found no room on the rings around its point.
std::vector<LabelBox> frame_spots(const PlacedPoint& p, int w, int h, const LabelBox& frame) {
    const int step = std::max(1, h / 2);
    std::vector<LabelBox> spots;
    for (int y = frame.y; y + h <= frame.y + frame.height; y += step)
        for (int x = frame.x; x + w <= frame.x + frame.width; x += step)
            spots.push_back({x, y, w, h});
    std::stable_sort(spots.begin(), spots.end(), [&](const LabelBox& a, const LabelBox& b) {
        return distance_squared(p, a) < distance_squared(p, b);
    });
    return spots;
}

LabelBox pulled_inside(LabelBox box, const LabelBox& frame) {
    box.x = std::max(frame.x, std::min(box.x, frame.x + frame.width - box.width));
    box.y = std::max(frame.y, std::min(box.y, frame.y + frame.height - box.height));
    return box;
}

} // namespace

bool boxes_overlap(const LabelBox& a, const LabelBox& b) {
    return overlap_area(a, b) > 0;
}

std::vector<LabelSpot> place_labels(const std::vector<PlacedPoint>& points,
                                    const std::vector<LabelRequest>& labels,
                                    const LabelBox& frame) {
    int cell = 1;
    for (const LabelRequest& label : labels)
        cell = std::max({cell, label.width, label.height});
    Obstacles taken(frame, cell);
    for (const PlacedPoint& p : points)
        taken.add(point_box(p));
    std::vector<LabelSpot> spots(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (const auto& fixed = labels[i].fixed) {
            spots[i].box = {fixed->x, fixed->y, labels[i].width, labels[i].height};
            taken.add(spots[i].box);
        }
    }
    // Once a search of the whole frame found no free spot, the frame only fills up: later labels
    // keep to their rings, which bounds the time for a table of thousands of labels.
    bool frame_full = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const LabelRequest& label = labels[i];
        if (label.fixed || label.point >= points.size())
            continue;
        const PlacedPoint& p = points[label.point];
        std::optional<LabelBox> best;
        int best_ring = 0;
        std::int64_t best_overlap = std::numeric_limits<std::int64_t>::max();
        for (int ring = 0; ring <= k_rings && best_overlap > 0; ++ring) {
            const int margin = p.radius + ring * std::max(1, label.height);
            for (const LabelBox& box : candidates(p, margin, label.width, label.height)) {
                if (!inside(box, frame))
                    continue;
                const std::int64_t overlap = taken.overlap(box, best_overlap);
                if (overlap < best_overlap) {
                    best_overlap = overlap;
                    best = box;
                    best_ring = ring;
                    if (overlap == 0)
                        break;
                }
            }
        }
        if (best_overlap > 0 && !frame_full) {
            bool found = false;
            for (const LabelBox& box : frame_spots(p, label.width, label.height, frame)) {
                if (taken.overlap(box, 1) == 0) {
                    best = box;
                    best_ring = 1;
                    found = true;
                    break;
                }
            }
            frame_full = !found;
        }
        LabelSpot& spot = spots[i];
        spot.box =
            best ? *best : pulled_inside({p.x + p.radius, p.y, label.width, label.height}, frame);
        spot.away = best_ring > 0;
        spot.leader_end_x = std::clamp(p.x, spot.box.x, spot.box.x + spot.box.width);
        spot.leader_end_y = std::clamp(p.y, spot.box.y, spot.box.y + spot.box.height);
        taken.add(spot.box);
    }
    return spots;
}

} // namespace ostreva
