/*
 * Computes symbol geometry in whole pixels without painting: symbol_shape scales a group's style
 * to the surface through the frame, decides between circle and polygon, and has polygone_regulier
 * place the vertices at the scaled radius and tilt.
 */
#include "diagrams/framework/shapes.h"

#include <cmath>
#include <numbers>

namespace ostreva {

namespace {

constexpr int k_fewest_polygon_vertices = 3;
constexpr int k_most_polygon_vertices = 49;

int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

QPolygon polygone_regulier(int n, double cx, double cy, double radius, double offset) {
    QPolygon polygon;
    if (n < 1)
        return polygon;
    const double step = 2 * std::numbers::pi / n;
    polygon.reserve(n);
    for (int k = 0; k < n; ++k) {
        // With n = 4 and no offset the first angle is π/2 + π/4 = 135°, so the square rests on a
        // flat side; a tilt of π/4 moves that vertex to 180° and stands it on a corner.
        const double angle = k * step + std::numbers::pi / 2 + std::numbers::pi / n + offset;
        polygon.append(
            QPoint(rounded(cx + radius * std::cos(angle)), rounded(cy + radius * std::sin(angle))));
    }
    return polygon;
}

SymbolShape symbol_shape(const GroupStyle& style, QPoint centre, const DrawingFrame& frame) {
    SymbolShape shape;
    shape.radius = frame.dim(style.size);
    shape.pen_width = frame.dim(style.pen_width);
    shape.opaque = style.opaque;
    shape.cross = style.cross;
    shape.circle =
        style.vertices < k_fewest_polygon_vertices || style.vertices > k_most_polygon_vertices;
    if (!shape.circle) {
        const double offset = style.tilted ? std::numbers::pi / style.vertices : 0.0;
        shape.polygon =
            polygone_regulier(style.vertices, centre.x(), centre.y(), shape.radius, offset);
    }
    return shape;
}

} // namespace ostreva
