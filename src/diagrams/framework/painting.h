#pragma once

#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/legend_layout.h"
#include "diagrams/framework/style_table.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QStaticText>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace ostreva {

/// How a pen or brush meets what is already drawn.
enum class PenMode {
    copy, // paints over
    mask, // each pixel becomes the AND of the pen and the pixel below: lines seen through
          // each other darken instead of hiding
    xor_  // each pixel becomes the XOR of the pen and the pixel below; a second stroke erases
};

/// Sets the painter's composition for a pen mode. An aliased opaque raster surface takes the
/// bitwise modes themselves; elsewhere (SVG, PDF, smooth bitmaps) mask is multiply where the
/// surface blends, which looks the same on a white page, and copy and xor paint over.
void set_pen_mode(QPainter& painter, PenMode mode);

/// Starts a drawing on a surface of frame's size: the whole surface white unless transparent,
/// pen black, solid, 1 pixel, mask mode, no brush, antialiasing off on a raster surface in mode
/// 'E' (the screen's bitwise modes need whole pixels) and on elsewhere, exported bitmaps
/// included; the font given in black.
void begin_drawing(QPainter& painter, const DrawingFrame& frame, bool transparent,
                   const QFont& font, char mode = 'E');

/// The frame of the drawing on the screen, from (0, 0) to (1000, `mid`(H)) in thousandths.
void draw_screen_frame(QPainter& painter, const DrawingFrame& frame);

/// A line from (x1, y1) to (x2, y2) in thousandths with the painter's pen.
void ligne(QPainter& painter, const DrawingFrame& frame, int x1, int y1, int x2, int y2);
/// A rectangle with corners (x1, y1) and (x2, y2) in thousandths, with the pen and brush.
void rectangle(QPainter& painter, const DrawingFrame& frame, int x1, int y1, int x2, int y2);

/// Sizes a font so that its lines (ascent and descent) are `pixels` high (at least 1): the
/// height a drawing gives a text is that of its line, not the font's em size.
void set_line_height(QFont& font, int pixels);
/// Sets the painter's font to its face and style with a line height in pixels (at least 1).
void set_font_height(QPainter& painter, int pixels);

/// `ecrire_etiquette`: writes text with its top-left corner at pixel (x, y) in text_colour,
/// on a white box (opaque) or transparently; angle in tenths of a degree, counter-clockwise
/// (0 writes it on one line unrotated, any other value turns it about (x, y)). Brush, pen and
/// composition are restored. The text is written as `drawable_text` leaves it; nothing is drawn
/// for an empty text.
void ecrire_etiquette(QPainter& painter, int x, int y, bool opaque, QColor text_colour,
                      int angle_tenths, const QString& text);

/// `ecrire_etiquette` of a text laid out once with the painter's font, for a label written at
/// several places; lay it out from `to_qstring` or `drawable_text`.
void ecrire_etiquette(QPainter& painter, int x, int y, bool opaque, QColor text_colour,
                      int angle_tenths, const QStaticText& text);

/// Where `texte_xy` puts a text against its point.
enum class HorizontalPlace { starts_at = 'd', ends_at = 'g', centred = 'c' };
enum class VerticalPlace { above = 'h', below = 'b', baseline = 'L' };

/// `texte_xy`: writes text at (`dim`(x), `dim`(y)) with a transparent background, placed against
/// the point as asked, in the painter's pen colour, as `drawable_text` leaves it.
void texte_xy(QPainter& painter, const DrawingFrame& frame, int x, int y, const QString& text,
              HorizontalPlace horizontal, VerticalPlace vertical);

/// `symbole_groupe`: the symbol of a group style centred at pixel centre: filled with the fill
/// colour and outlined in the border colour, opaque ("Plein") or in mask mode; a cross of
/// half-length `cross_half_length` pixels when given, else of the symbol's radius when
/// "Croix" is ticked. The painter's pen, brush and composition are restored.
void symbole_groupe(QPainter& painter, const GroupStyle& style, const GroupColours& colours,
                    QPoint centre, const DrawingFrame& frame,
                    std::optional<int> cross_half_length = std::nullopt);

/// A small drawing made once and stamped at many points of the screen image, pixel for pixel
/// what drawing it at each point would give there, at a fraction of the cost: the bitwise mask
/// mode is slow on a raster surface, and thousands of samples share a handful of symbols.
class PixelStamp {
public:
    /// Draws on a painter whose origin is the stamp's centre, with pixels up to `half` away.
    using Drawing = std::function<void(QPainter& painter, QPoint centre)>;

    /// True when a stamp stands exactly for drawing on this painter: an aliased, untransformed,
    /// unclipped raster surface without an alpha channel (the screen image).
    static bool usable(const QPainter& painter);

    /// What `draw` paints within `half` pixels of a centre: over what lies below (opaque) or
    /// ANDed with it (the mask mode).
    PixelStamp(int half, bool opaque, const Drawing& draw);

    /// The symbol `symbole_groupe` draws for a style in its colours on a surface of frame's size.
    static PixelStamp symbol(const GroupStyle& style, const GroupColours& colours,
                             const DrawingFrame& frame);

    /// Stamps the drawing centred at pixel centre; the part off the surface is dropped.
    void stamp(QPainter& painter, QPoint centre) const;

private:
    // A run of painted pixels on one line, from the centre's offset (dx, dy).
    struct Run {
        int dx = 0;
        int dy = 0;
        int length = 0;
        std::size_t first = 0; // in m_values
    };
    std::vector<Run> m_runs;
    std::vector<unsigned int> m_values; // the pixels painted (opaque) or the AND masks
    QImage m_image;                     // for a surface that cannot be written directly
    int m_half = 0;
    bool m_opaque = false;
};

/// Draws legend entries (positions in thousandths) with their symbols, texts at a font height
/// of `dim`(line_spacing); styles are those the entries were laid out from.
void draw_legend(QPainter& painter, const std::vector<LegendEntry>& entries,
                 const StyleTableRead& styles, int line_spacing, const DrawingFrame& frame);

} // namespace ostreva
