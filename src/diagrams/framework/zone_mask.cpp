#include "diagrams/framework/zone_mask.h"

#include "diagrams/framework/colours.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace ostreva {

namespace {

// Largest h with h × h ≤ n, for n ≥ 0; the floating root is only a first guess.
int integer_sqrt(long long n) {
    auto h = static_cast<long long>(std::sqrt(static_cast<double>(n)));
    while (h * h > n)
        --h;
    while ((h + 1) * (h + 1) <= n)
        ++h;
    return static_cast<int>(h);
}

// The disc of a dot, clipped to the surface, row by row: the mask and the screen both go
// through here so that what the user sees painted is exactly what counts.
template <typename Span>
void for_each_dot_span(int x, int y, int radius, int width, int height, Span span) {
    const long long r2 = static_cast<long long>(radius) * radius;
    const int top = std::max(y - radius, 0);
    const int bottom = std::min(y + radius, height - 1);
    for (int row = top; row <= bottom; ++row) {
        const long long dy = row - y;
        const int half = integer_sqrt(r2 - dy * dy);
        const int left = std::max(x - half, 0);
        const int right = std::min(x + half, width - 1);
        if (left <= right)
            span(row, left, right);
    }
}

bool is_group(int group) {
    return group >= 1 && group <= k_group_count;
}

} // namespace

ZoneMask::ZoneMask(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_bits(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), false) {}

void ZoneMask::paint_dot(int x, int y) {
    for_each_dot_span(x, y, dot_radius(), m_width, m_height, [this](int row, int left, int right) {
        const auto start = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width);
        for (int column = left; column <= right; ++column)
            m_bits[start + static_cast<std::size_t>(column)] = true;
        m_painted = true;
    });
}

bool ZoneMask::contains(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    return m_bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)];
}

void ZoneMask::clear() {
    std::fill(m_bits.begin(), m_bits.end(), false);
    m_painted = false;
}

void colorer_zone_groupe(QPainter& painter, const ZoneMask& mask, int x, int y) {
    // fillRect with the mode set here writes whole pixels, unlike a wide pen, whose rim the
    // rasteriser may draw a pixel off the disc the mask holds.
    const QPainter::CompositionMode previous = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor colour = to_qcolor(k_couleur_affectation);
    for_each_dot_span(x, y, mask.dot_radius(), mask.width(), mask.height(),
                      [&painter, &colour](int row, int left, int right) {
                          painter.fillRect(QRect(left, row, right - left + 1, 1), colour);
                      });
    painter.setCompositionMode(previous);
}

ZoneAssignment affecter_au_nouveau_groupe(Document& document, const PlottedPoints& points,
                                          const ZoneMask& mask, int group) {
    ZoneAssignment assignment;
    if (!is_group(group) || mask.empty() || indice_grid(document.table.grid, "Groupe") < 0)
        return assignment;
    const std::string group_text = std::to_string(group);
    const int last_row =
        std::min({document.table.analysis_count, document.table.grid.row_count() - 1,
                  static_cast<int>(points.size()) - 1});
    GroupChange change(document, "Ok");
    for (int row = 1; row <= last_row; ++row) {
        const auto& row_points = points[static_cast<std::size_t>(row)];
        const bool inside = std::any_of(row_points.begin(), row_points.end(),
                                        [&mask](QPoint p) { return mask.contains(p); });
        if (inside)
            change.set_group(row, group_text);
    }
    assignment.undo = std::move(change).finish();
    for (const GroupCellChange& cell : assignment.undo.groups)
        assignment.rows.push_back(cell.row);
    std::sort(assignment.rows.begin(), assignment.rows.end());
    return assignment;
}

} // namespace ostreva
