#pragma once

#include "core/document.h"
#include "diagrams/framework/geometry.h"
#include "tools/group_undo.h"

#include <QPoint>

#include <vector>

class QPainter;

namespace ostreva {

/// `couleur_affectation`: the colour the assignment zone is shown in on the screen. It is only
/// shown: whether a point lies in the zone is asked of the `ZoneMask`, never of the screen, so a
/// symbol that happens to be drawn in this colour is not taken for the zone.
inline constexpr Colour k_couleur_affectation = rgb(2, 1, 255);

/// The zone painted on a diagram to assign its samples to a group, one bit per pixel of the
/// screen image. A redraw starts a new zone (`clear`).
class ZoneMask {
public:
    ZoneMask() = default;
    /// An empty zone over a surface of width × height pixels (a negative side counts as 0).
    ZoneMask(int width, int height);
    /// An empty zone over the surface of a drawing.
    explicit ZoneMask(const DrawingFrame& frame) : ZoneMask(frame.width, frame.height) {}

    /// Width of the surface in pixels.
    int width() const { return m_width; }
    /// Height of the surface in pixels.
    int height() const { return m_height; }
    /// Radius in pixels of one dot: the painting pen is `dim`(20) wide.
    int dot_radius() const { return dim(20, m_width) / 2; }
    /// Adds the disc of `dot_radius` around pixel (x, y); the part outside the surface is dropped.
    void paint_dot(int x, int y);
    /// True when pixel (x, y) lies on the surface and in the zone.
    bool contains(int x, int y) const;
    /// True when pixel p lies on the surface and in the zone.
    bool contains(QPoint p) const { return contains(p.x(), p.y()); }
    /// True when no dot has been painted since the zone was made or cleared.
    bool empty() const { return !m_painted; }
    /// Removes every dot, keeping the size.
    void clear();

    friend bool operator==(const ZoneMask&, const ZoneMask&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    bool m_painted = false;
    std::vector<bool> m_bits; // row-major, width × height
};

/// Shows on a screen image the dot `ZoneMask::paint_dot` adds, pixel for pixel, in
/// `k_couleur_affectation` (copy mode, whatever the painter's pen and composition).
void colorer_zone_groupe(QPainter& painter, const ZoneMask& mask, int x, int y);

/// The pixels a diagram plotted its samples at, indexed by analysis row (entry 0 unused): one
/// point for XY and Riverside, the three of the Piper diagram; none for a sample not drawn.
using PlottedPoints = std::vector<std::vector<QPoint>>;

/// What an assignment by zone changed.
struct ZoneAssignment {
    std::vector<int> rows; // analysis rows whose "Groupe" cell changed, ascending
    GroupUndoRecord undo;  // their previous texts
    /// True when the table must be marked modified.
    bool modified() const { return !rows.empty(); }
};

/// `affecter_au_nouveau_groupe`: every analysis with a plotted point in the zone gets `group`
/// (1 to 30) in its "Groupe" cell. A group outside 1..30, an empty zone or a table without a
/// "Groupe" column change nothing.
[[nodiscard]] ZoneAssignment affecter_au_nouveau_groupe(Document& document,
                                                        const PlottedPoints& points,
                                                        const ZoneMask& mask, int group);

} // namespace ostreva
