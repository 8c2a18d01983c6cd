#pragma once

#include "diagrams/framework/geometry.h"
#include "diagrams/framework/style_table.h"

#include <QPoint>
#include <QPolygon>

namespace ostreva {

/// Vertices in pixels of a regular polygon of n vertices (n ≥ 1) around (cx, cy): vertex k at
/// angle k × 2π/n + π/2 + π/n + offset, y pointing down, so that with no offset a triangle has a
/// vertex straight up. Empty when n < 1.
QPolygon polygone_regulier(int n, double cx, double cy, double radius, double offset);

/// What the symbol of a group is drawn with, in pixels of one surface.
struct SymbolShape {
    bool circle = false; // a circle of `radius` instead of `polygon`
    QPolygon polygon;    // the vertices when not a circle
    int radius = 0;      // pixels
    int pen_width = 0;   // pixels
    bool opaque = false; // drawn over what lies below, not in mask mode
    bool cross = false;  // a horizontal and a vertical line of half-length `radius`
};

/// The symbol of a group style centred at pixel centre on a surface: a circle when "Polyg." is
/// below 3 or above 49, otherwise a polygon turned by π/n when "Penché" is ticked.
SymbolShape symbol_shape(const GroupStyle& style, QPoint centre, const DrawingFrame& frame);

} // namespace ostreva
