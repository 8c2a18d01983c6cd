#include "diagrams/framework/label_placement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace ostreva {

namespace {

// Rings of spots around a point where a label with no free spot anywhere looks for the least
// overlap; each ring is one label height further out.
constexpr int k_rings = 8;
// Placed labels a label with no room may move aside, over a whole drawing: each try sweeps the
// frame twice, and a frame that full has no room to gain.
constexpr int k_moves_tried = 40;
// Labels of ever smaller sizes that found no room one after the other: the frame is full, and
// the labels after them do not search it again.
constexpr int k_failures_in_a_row = 12;
// Labels without room that look for the spot of least overlap: past them the frame is a heap of
// overlapping labels, where a search costs much and gains nothing one could read, and the rest
// are written beside their point.
constexpr int k_overlapping_searched = 300;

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
          m_cells(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows)),
          m_row_boxes(static_cast<std::size_t>(m_rows)),
          m_row_sorted(static_cast<std::size_t>(m_rows), true) {}

    // The box's index, for `remove`.
    std::size_t add(const LabelBox& box) {
        const auto index = static_cast<int>(m_boxes.size());
        m_boxes.push_back(box);
        m_seen.push_back(0);
        for_cells(box, [&](std::vector<int>& cell) { cell.push_back(index); });
        for_rows(box, [&](std::size_t r) {
            m_row_boxes[r].push_back(index);
            m_row_sorted[r] = false;
        });
        return m_boxes.size() - 1;
    }

    // An empty box takes no room: it stays in its cells.
    void remove(std::size_t index) {
        for_rows(m_boxes[index], [&](std::size_t r) { m_row_sorted[r] = false; });
        m_boxes[index] = {};
    }

    // The area the box shares with the obstacles, 0 when it is free; stops early at `limit`.
    std::int64_t overlap(const LabelBox& box, std::int64_t limit) {
        ++m_stamp;
        std::int64_t total = 0;
        for_cells(box, [&](std::vector<int>& cell) {
            for (const int index : cell) {
                if (total >= limit)
                    return;
                if (m_seen[static_cast<std::size_t>(index)] == m_stamp)
                    continue;
                m_seen[static_cast<std::size_t>(index)] = m_stamp;
                total += overlap_area(box, m_boxes[static_cast<std::size_t>(index)]);
            }
        });
        return total;
    }

    // The horizontal extents [left, right) of the obstacles that reach into the band from y to
    // y + height, sorted by their left edge. Each row of cells keeps its boxes sorted, so that
    // a band is a merge of the few rows it crosses, sorted again only after a change.
    std::vector<std::pair<int, int>> spans(int y, int height) {
        std::vector<std::pair<int, int>> found;
        std::vector<std::pair<int, int>> row_spans;
        std::vector<std::pair<int, int>> merged;
        for_rows({m_frame.x, y, m_frame.width, height}, [&](std::size_t r) {
            std::vector<int>& row = m_row_boxes[r];
            if (!m_row_sorted[r]) {
                std::sort(row.begin(), row.end(), [&](int a, int b) {
                    return m_boxes[static_cast<std::size_t>(a)].x <
                           m_boxes[static_cast<std::size_t>(b)].x;
                });
                m_row_sorted[r] = true;
            }
            row_spans.clear();
            for (const int index : row) {
                const LabelBox& box = m_boxes[static_cast<std::size_t>(index)];
                if (box.width > 0 && box.y < y + height && box.y + box.height > y)
                    row_spans.emplace_back(box.x, box.x + box.width);
            }
            merged.clear();
            std::merge(found.begin(), found.end(), row_spans.begin(), row_spans.end(),
                       std::back_inserter(merged));
            found.swap(merged);
        });
        return found;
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

    template <typename F> void for_rows(const LabelBox& box, F f) {
        const auto row = [&](int y) { return std::clamp((y - m_frame.y) / m_cell, 0, m_rows - 1); };
        const int last_row = row(box.y + box.height);
        for (int r = row(box.y); r <= last_row; ++r)
            f(static_cast<std::size_t>(r));
    }

    LabelBox m_frame;
    int m_cell;
    int m_columns;
    int m_rows;
    std::vector<std::vector<int>> m_cells;
    std::vector<std::vector<int>> m_row_boxes; // every box of each row of cells
    std::vector<bool> m_row_sorted;            // by left edge, since the last change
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

// Labels stand on rows one label high from the top of the frame: boxes that each take a row
// whole leave the rest of it in gaps that other labels fit into, where boxes at any height
// would leave slivers of two rows. The nearest row top to y.
int on_row(int y, int height, const LabelBox& frame) {
    const int h = std::max(1, height);
    const int offset = y - frame.y;
    const int row = offset >= 0 ? (offset + h / 2) / h : -((-offset + h / 2) / h);
    return frame.y + row * h;
}

// Distance squared from a point to the nearest point of a box.
std::int64_t distance_squared(const PlacedPoint& p, const LabelBox& box) {
    const std::int64_t dx = p.x - std::clamp(p.x, box.x, box.x + box.width);
    const std::int64_t dy = p.y - std::clamp(p.y, box.y, box.y + box.height);
    return dx * dx + dy * dy;
}

// A box that touches the symbol of its point needs no leader line.
bool beside(const PlacedPoint& p, const LabelBox& box) {
    const std::int64_t reach = p.radius + 1;
    return distance_squared(p, box) <= reach * reach;
}

// Where a box of `width` goes in the free gap [left, right) for a point at x: over the point
// when it can, and then against an end of the gap, so that the rest of the gap stays in one
// piece for the next label.
int spot_in_gap(int left, int right, int width, int x) {
    if (left <= x && left >= x - width)
        return left;
    if (right - width <= x && right - width >= x - width)
        return right - width;
    return std::clamp(x - width / 2, left, right - width);
}

// The free spot of a w × h box inside the frame nearest to the point, on a row: every row of
// the frame is swept for the gaps between the obstacles that reach into it.
std::optional<LabelBox> nearest_free_spot(Obstacles& taken, const PlacedPoint& p, int w, int h,
                                          const LabelBox& frame, int step) {
    std::optional<LabelBox> best;
    std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
    const int right_edge = frame.x + frame.width;
    for (int y = frame.y; y + h <= frame.y + frame.height; y += step) {
        const std::int64_t dy = p.y - std::clamp(p.y, y, y + h);
        if (dy * dy >= best_distance)
            continue;
        const auto consider = [&](int left, int right) {
            if (right - left < w)
                return;
            const LabelBox box{spot_in_gap(left, right, w, p.x), y, w, h};
            const std::int64_t distance = distance_squared(p, box);
            if (distance < best_distance) {
                best_distance = distance;
                best = box;
            }
        };
        int gap_left = frame.x;
        for (const auto& [left, right] : taken.spans(y, h)) {
            consider(gap_left, std::min(left, right_edge));
            gap_left = std::max(gap_left, right);
        }
        consider(gap_left, right_edge);
    }
    return best;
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

namespace {

// The placement of the labels as they are given; `crowded` tells whether some label found no
// free spot, and then, with `give_up`, the placement stops there.
std::vector<LabelSpot> place(const std::vector<PlacedPoint>& points,
                             const std::vector<LabelRequest>& labels, const LabelBox& frame,
                             const std::vector<LabelBox>& obstacles, bool give_up, bool& crowded) {
    crowded = false;
    // Cells a label high: a cell of the drawing's densest part holds few symbols.
    int cell = 1;
    for (const LabelRequest& label : labels)
        cell = std::max(cell, label.height);
    Obstacles taken(frame, cell);
    for (const PlacedPoint& p : points)
        taken.add(point_box(p));
    for (const LabelBox& box : obstacles)
        taken.add(box);
    std::vector<LabelSpot> spots(labels.size());
    // Where each placed label stands among the obstacles, for a label moved aside.
    std::vector<std::optional<std::size_t>> standing(labels.size());
    const auto settle = [&](std::size_t i, const LabelBox& box, bool away) {
        const PlacedPoint& p = points[labels[i].point];
        LabelSpot& spot = spots[i];
        spot.box = box;
        spot.away = away;
        spot.leader_end_x = std::clamp(p.x, box.x, box.x + box.width);
        spot.leader_end_y = std::clamp(p.y, box.y, box.y + box.height);
        standing[i] = taken.add(box);
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (const auto& fixed = labels[i].fixed) {
            spots[i].box = {fixed->x, fixed->y, labels[i].width, labels[i].height};
            taken.add(spots[i].box);
        }
    }
    // The spot of least overlap on the rings around a label's point; a free one ends the search.
    const auto best_on_rings = [&](const LabelRequest& label) {
        const PlacedPoint& p = points[label.point];
        std::optional<LabelBox> best;
        bool away = false;
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        for (int ring = 0; ring <= k_rings && least > 0; ++ring) {
            const int margin = p.radius + ring * std::max(1, label.height);
            for (LabelBox box : candidates(p, margin, label.width, label.height)) {
                box.y = on_row(box.y, label.height, frame);
                if (!inside(box, frame))
                    continue;
                const std::int64_t overlap = taken.overlap(box, least);
                if (overlap < least) {
                    least = overlap;
                    best = box;
                    away = ring > 0;
                    if (overlap == 0)
                        break;
                }
            }
        }
        return std::make_tuple(best, away, least);
    };
    // The free spot nearest to a label's point anywhere in the frame: on the rows first, off
    // them only when the rows are full (a gap can span two half rows).
    const auto anywhere = [&](std::size_t i) {
        const LabelRequest& label = labels[i];
        const PlacedPoint& p = points[label.point];
        std::optional<LabelBox> free = nearest_free_spot(taken, p, label.width, label.height, frame,
                                                         std::max(1, label.height));
        if (!free)
            free = nearest_free_spot(taken, p, label.width, label.height, frame,
                                     std::max(1, label.height / 4));
        return free;
    };
    // A label with no room anywhere makes room by moving a placed label, nearest first, to a
    // free spot of its own, when the room that label leaves is enough.
    int moves_left = k_moves_tried;
    const auto make_room = [&](std::size_t i) {
        if (moves_left <= 0)
            return false;
        const PlacedPoint& p = points[labels[i].point];
        std::vector<std::size_t> placed;
        for (std::size_t j = 0; j < labels.size(); ++j)
            if (standing[j] && j != i)
                placed.push_back(j);
        std::stable_sort(placed.begin(), placed.end(), [&](std::size_t a, std::size_t b) {
            return distance_squared(p, spots[a].box) < distance_squared(p, spots[b].box);
        });
        for (const std::size_t j : placed) {
            if (moves_left-- <= 0)
                return false;
            const LabelSpot before = spots[j];
            taken.remove(*standing[j]);
            standing[j].reset();
            if (const std::optional<LabelBox> room = anywhere(i)) {
                settle(i, *room, !beside(p, *room));
                if (const std::optional<LabelBox> aside = anywhere(j)) {
                    settle(j, *aside, !beside(points[labels[j].point], *aside));
                    return true;
                }
                taken.remove(*standing[i]);
                standing[i].reset();
            }
            settle(j, before.box, before.away);
        }
        return false;
    };
    // Widest first: a wide label that came last would find only the gaps the narrow ones left.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (!labels[i].fixed && labels[i].point < points.size())
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return labels[a].width > labels[b].width;
    });
    // The frame only fills up: once a label found no free spot anywhere, a label at least as
    // wide and as high will not either. This bounds the time for a table of thousands of labels.
    std::vector<std::pair<int, int>> no_room;
    int failures_in_a_row = 0;
    int overlapping_left = k_overlapping_searched;
    for (const std::size_t i : order) {
        const LabelRequest& label = labels[i];
        const PlacedPoint& p = points[label.point];
        // The usual spot, right of the point on the row of its top, when it is free.
        const LabelBox usual{p.x + p.radius, on_row(p.y, label.height, frame), label.width,
                             label.height};
        if (inside(usual, frame) && taken.overlap(usual, 1) == 0) {
            settle(i, usual, false);
            continue;
        }
        const bool hopeless = failures_in_a_row >= k_failures_in_a_row ||
                              std::any_of(no_room.begin(), no_room.end(), [&](const auto& size) {
                                  return label.width >= size.first && label.height >= size.second;
                              });
        if (!hopeless) {
            if (const std::optional<LabelBox> free = anywhere(i)) {
                settle(i, *free, !beside(p, *free));
                failures_in_a_row = 0;
                continue;
            }
            if (make_room(i)) {
                failures_in_a_row = 0;
                continue;
            }
            no_room.emplace_back(label.width, label.height);
            ++failures_in_a_row;
        }
        // No room anywhere: the label takes the spot of least overlap around its point, at worst
        // beside it, pulled inside the frame.
        crowded = true;
        if (give_up)
            return spots;
        std::optional<LabelBox> best;
        bool away = false;
        if (overlapping_left-- > 0)
            std::tie(best, away, std::ignore) = best_on_rings(label);
        settle(i, best.value_or(pulled_inside(usual, frame)), best && away);
    }
    return spots;
}

} // namespace

std::vector<LabelSpot> place_labels(const std::vector<PlacedPoint>& points,
                                    const std::vector<LabelRequest>& labels, const LabelBox& frame,
                                    const std::vector<LabelBox>& obstacles, int margin) {
    bool crowded = false;
    if (margin > 0) {
        // Each box widened by the margin, half on each side of its text.
        std::vector<LabelRequest> widened = labels;
        for (LabelRequest& label : widened) {
            label.width += margin;
            if (label.fixed)
                label.fixed->x -= margin / 2;
        }
        std::vector<LabelSpot> spots = place(points, widened, frame, obstacles, true, crowded);
        if (!crowded) {
            for (LabelSpot& spot : spots) {
                spot.box.x += margin / 2;
                spot.box.width -= margin;
                spot.leader_end_x =
                    std::clamp(spot.leader_end_x, spot.box.x, spot.box.x + spot.box.width);
            }
            return spots;
        }
    }
    return place(points, labels, frame, obstacles, false, crowded);
}

} // namespace ostreva
