/*
 * Draws the primitives of a diagram through a QPainter: lines, rectangles, labels, group symbols
 * and the legend, mostly from positions in thousandths that the frame turns into pixels. A drawing
 * starts with begin_drawing, which leaves the painter in mask mode; the text and symbol routines
 * then switch the composition for their own strokes and put it back. Whether mask and xor are
 * truly bitwise is decided from the painter's state at the moment the mode is set, so render hints
 * have to be settled first. Symbols that recur many times can be drawn once into a PixelStamp,
 * which writes its pixels straight into the screen image when the painter allows it and otherwise
 * goes through the painter.
 */
#include "diagrams/framework/painting.h"

#include "diagrams/framework/sample_text.h"
#include "diagrams/framework/shapes.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace ostreva {

namespace {

bool has_feature(const QPainter& painter, QPaintEngine::PaintEngineFeature feature) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine != nullptr && engine->hasFeature(feature);
}

// The bitwise modes only mean what they say on whole opaque pixels: an antialiased edge would
// take the full pen colour, and on an image with an alpha channel a transparent pixel ANDs every
// pen away. The SVG engine claims them too, but writes nothing of them.
bool bitwise_modes(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster ||
        !engine->hasFeature(QPaintEngine::RasterOpModes))
        return false;
    // The hint is read at the time of the call: turning antialiasing on or off after set_pen_mode
    // does not revise the mode already chosen.
    if (painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const QPaintDevice* device = painter.device();
    if (device != nullptr && device->devType() == QInternal::Image &&
        static_cast<const QImage*>(device)->hasAlphaChannel())
        return false;
    return true;
}

// The text on one line from the box's top-left corner: the box is as wide as the text and as
// high as the font, so the text centred in it starts at its corner on the font's ascent.
void paint_text_box(QPainter& painter, QPoint corner, const QFontMetrics& metrics, bool opaque,
                    QColor text_colour, const QString& text) {
    if (opaque)
        painter.fillRect(QRect(corner, QSize(metrics.horizontalAdvance(text), metrics.height())),
                         Qt::white);
    painter.setPen(QPen(text_colour));
    painter.drawText(QPoint(corner.x(), corner.y() + metrics.ascent()), text);
}

void paint_text_box(QPainter& painter, QPoint corner, const QFontMetrics& metrics, bool opaque,
                    QColor text_colour, const QStaticText& text) {
    if (opaque) {
        // A laid-out text has a fractional width; rounding up keeps its last partial pixel column
        // on the white box.
        const int width = static_cast<int>(std::ceil(text.size().width()));
        painter.fillRect(QRect(corner, QSize(width, metrics.height())), Qt::white);
    }
    painter.setPen(QPen(text_colour));
    // A laid-out text is placed by the top of its line.
    painter.drawStaticText(QPointF(corner), text);
}

// Shared by plain and laid-out texts; the overloads of paint_text_box do the part that differs.
// Source-over is needed because in mask mode the white box would be ANDed with the page and hide
// nothing. The brush needs no saving, as fillRect is given its colour directly.
template <class Text>
void write_label(QPainter& painter, int x, int y, bool opaque, QColor text_colour, int angle_tenths,
                 const Text& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    const QPen pen = painter.pen();
    const QPainter::CompositionMode composition = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (angle_tenths == 0) {
        paint_text_box(painter, QPoint(x, y), metrics, opaque, text_colour, text);
    } else {
        // The whole transform is saved and set back, so one the caller already had still applies
        // to the label and returns exactly, without rounding left by an opposite rotation.
        const QTransform transform = painter.transform();
        painter.translate(x, y);
        // Qt turns clockwise on a y-down surface; the angle turns counter-clockwise.
        painter.rotate(-angle_tenths / 10.0);
        // The origin now stands on the label's corner, so the box and its text turn together about
        // (x, y).
        paint_text_box(painter, QPoint(0, 0), metrics, opaque, text_colour, text);
        painter.setTransform(transform);
    }
    painter.setCompositionMode(composition);
    painter.setPen(pen);
}

} // namespace

// Each mode ends in a composition being set, with source-over as the last resort, so nothing of
// the previous mode lingers. Mask tries the bitwise AND, then multiply; xor has no blended
// substitute and goes directly to painting over.
void set_pen_mode(QPainter& painter, PenMode mode) {
    switch (mode) {
    case PenMode::copy:
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    case PenMode::mask:
        if (bitwise_modes(painter))
            painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        else if (has_feature(painter, QPaintEngine::BlendModes))
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        else
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    case PenMode::xor_:
        if (bitwise_modes(painter))
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
}

void begin_drawing(QPainter& painter, const DrawingFrame& frame, bool transparent,
                   const QFont& font, char mode) {
    // A painter handed over in mask mode would leave the page as it was when filled with white, so
    // painting over is set before the background.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Exported bitmaps are smooth; only the screen image keeps whole pixels for its XOR marks.
    const QPaintEngine* engine = painter.paintEngine();
    const bool raster = engine != nullptr && engine->type() == QPaintEngine::Raster;
    painter.setRenderHint(QPainter::Antialiasing, !(raster && mode == 'E'));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (!transparent)
        painter.fillRect(QRect(0, 0, frame.width, frame.height), Qt::white);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font);
    // This comes after the antialiasing hint because set_pen_mode reads it: set earlier, it could
    // choose the bitwise mode for a smooth surface or miss it for the screen.
    set_pen_mode(painter, PenMode::mask);
}

void draw_screen_frame(QPainter& painter, const DrawingFrame& frame) {
    const QPainter::CompositionMode composition = painter.compositionMode();
    // A black frame ANDed onto the page is the frame copied, without the slow bitwise mode.
    if (painter.pen().color() == QColor(Qt::black) && painter.brush().style() == Qt::NoBrush)
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    rectangle(painter, frame, 0, 0, 1000, frame.mid(frame.height));
    painter.setCompositionMode(composition);
}

void ligne(QPainter& painter, const DrawingFrame& frame, int x1, int y1, int x2, int y2) {
    painter.drawLine(QPoint(frame.dim(x1), frame.dim(y1)), QPoint(frame.dim(x2), frame.dim(y2)));
}

void rectangle(QPainter& painter, const DrawingFrame& frame, int x1, int y1, int x2, int y2) {
    // The corners may come in any order; they are sorted after conversion to pixels.
    const int left = std::min(frame.dim(x1), frame.dim(x2));
    const int right = std::max(frame.dim(x1), frame.dim(x2));
    const int top = std::min(frame.dim(y1), frame.dim(y2));
    const int bottom = std::max(frame.dim(y1), frame.dim(y2));
    // A stroked rectangle grows by its pen: one pixel less keeps the right and bottom edges on
    // the last pixel inside, as the corner (x2, y2) itself lies just outside.
    painter.drawRect(
        QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1)));
}

// Relies on line height growing in proportion to pixel size. If a face measures 125 at the probe
// size and 20 is asked, the size becomes 20 × 100 / 125 = 16. Rounding to a whole size means the
// resulting line can differ slightly from the request.
void set_line_height(QFont& font, int pixels) {
    // The line of a face at 100 pixels gives the size whose line is as high as asked.
    constexpr int k_probe = 100;
    QFont probe = font;
    probe.setPixelSize(k_probe);
    const QFontMetricsF metrics(probe);
    const double line = metrics.ascent() + metrics.descent();
    const int target = std::max(1, pixels);
    // A face that reports no height would divide by zero, so the requested height itself serves as
    // the size. Both branches give at least 1, since setPixelSize needs a positive value.
    font.setPixelSize(line > 0 ? std::max(1, static_cast<int>(std::lround(target * k_probe / line)))
                               : target);
}

void set_font_height(QPainter& painter, int pixels) {
    QFont font = painter.font();
    set_line_height(font, pixels);
    painter.setFont(font);
}

void ecrire_etiquette(QPainter& painter, int x, int y, bool opaque, QColor text_colour,
                      int angle_tenths, const QString& text) {
    // The emptiness test is on the converted text, as that is what would be drawn.
    const QString drawn = drawable_text(text);
    if (!drawn.isEmpty())
        write_label(painter, x, y, opaque, text_colour, angle_tenths, drawn);
}

void ecrire_etiquette(QPainter& painter, int x, int y, bool opaque, QColor text_colour,
                      int angle_tenths, const QStaticText& text) {
    if (!text.text().isEmpty())
        write_label(painter, x, y, opaque, text_colour, angle_tenths, text);
}

void texte_xy(QPainter& painter, const DrawingFrame& frame, int x, int y, const QString& text,
              HorizontalPlace horizontal, VerticalPlace vertical) {
    const QString drawn = drawable_text(text);
    if (drawn.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const int width = metrics.horizontalAdvance(drawn);
    int left = frame.dim(x);
    if (horizontal == HorizontalPlace::ends_at)
        left -= width;
    else if (horizontal == HorizontalPlace::centred)
        left -= width / 2;
    // The y given to drawText is the baseline. Going up by the descent puts the bottom of the line
    // on the point, going down by the ascent puts its top there, and the remaining case leaves the
    // baseline on it.
    int baseline = frame.dim(y);
    if (vertical == VerticalPlace::above)
        baseline -= metrics.descent();
    else if (vertical == VerticalPlace::below)
        baseline += metrics.ascent();
    const QPainter::CompositionMode composition = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawText(QPoint(left, baseline), drawn);
    painter.setCompositionMode(composition);
}

void symbole_groupe(QPainter& painter, const GroupStyle& style, const GroupColours& colours,
                    QPoint centre, const DrawingFrame& frame,
                    std::optional<int> cross_half_length) {
    const SymbolShape shape = symbol_shape(style, centre, frame);
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const QPainter::CompositionMode composition = painter.compositionMode();

    // In mask mode the fill, outline and cross are ANDed with one another as well as with the
    // page, so they darken where they overlap.
    painter.setBrush(QBrush(to_qcolor(colours.fill)));
    QPen outline(to_qcolor(colours.border));
    outline.setWidth(shape.pen_width);
    outline.setStyle(Qt::SolidLine);
    painter.setPen(outline);
    set_pen_mode(painter, shape.opaque ? PenMode::copy : PenMode::mask);
    if (shape.circle)
        painter.drawEllipse(centre, shape.radius, shape.radius);
    else
        painter.drawPolygon(shape.polygon);

    // A length given by the caller wins over the style twice: it draws the cross even when the
    // style has none, and replaces the radius. With 6 given and a radius of 10, the arms reach 6
    // pixels from the centre.
    const int half = cross_half_length.value_or(shape.cross ? shape.radius : 0);
    if (cross_half_length || shape.cross) {
        painter.drawLine(centre.x() - half, centre.y(), centre.x() + half, centre.y());
        painter.drawLine(centre.x(), centre.y() - half, centre.x(), centre.y() + half);
    }

    painter.setCompositionMode(composition);
    painter.setPen(pen);
    painter.setBrush(brush);
}

// Stamping writes at raw pixel coordinates, so a transform, even a plain shift, or a clip region
// would be ignored by the direct path.
bool PixelStamp::usable(const QPainter& painter) {
    return bitwise_modes(painter) && painter.transform().isIdentity() && !painter.hasClipping();
}

PixelStamp::PixelStamp(int half, bool opaque, const Drawing& draw)
    : m_half(std::max(0, half)), m_opaque(opaque) {
    // The odd side leaves one centre pixel with m_half pixels on each side: a half of 3 gives 7. A
    // negative half counts as 0 and gives a single pixel.
    const int side = 2 * m_half + 1;
    // Over a transparent image an opaque drawing keeps exactly the pixels it paints; on white a
    // masked one keeps the AND of its own strokes, and AND-ing that onto the surface later gives
    // what drawing it there would.
    m_image =
        QImage(side, side, opaque ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    m_image.fill(opaque ? Qt::transparent : Qt::white);
    {
        // The inner scope ends the painter before the pixels are read. The drawing must place
        // itself by the centre it receives, (m_half, m_half), since the painter's origin is the
        // image's corner. With antialiasing off on an image without alpha, mask mode here is the
        // true bitwise AND.
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        draw(painter, QPoint(m_half, m_half));
    }
    const auto painted = [opaque](QRgb value) {
        // A white pixel in a masked stamp is skipped because ANDing with it changes nothing.
        return opaque ? qAlpha(value) != 0 : value != 0xFFFFFFFFu;
    };
    for (int y = 0; y < side; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        for (int x = 0; x < side;) {
            if (!painted(line[x])) {
                ++x;
                continue;
            }
            // The run notes where its values begin before they are appended. With a half of 2,
            // painted columns 1 to 3 become dx -1 and length 3.
            Run run{x - m_half, y - m_half, 0, m_values.size()};
            for (; x < side && painted(line[x]); ++x, ++run.length)
                m_values.push_back(line[x]);
            m_runs.push_back(run);
        }
    }
}

PixelStamp PixelStamp::symbol(const GroupStyle& style, const GroupColours& colours,
                              const DrawingFrame& frame) {
    // The room is the style's size and pen width in pixels plus 2 to spare: 6 and 1 give 9, an
    // image 19 pixels across. Whatever the symbol painted beyond that would be lost.
    const int half =
        std::max(0, frame.dim(style.size)) + std::max(0, frame.dim(style.pen_width)) + 2;
    // Capturing by reference is enough, as the constructor calls the drawing at once and does not
    // keep it.
    return PixelStamp(half, style.opaque, [&](QPainter& painter, QPoint centre) {
        symbole_groupe(painter, style, colours, centre, frame);
    });
}

void PixelStamp::stamp(QPainter& painter, QPoint centre) const {
    QPaintDevice* device = painter.device();
    if (device != nullptr && device->devType() == QInternal::Image && usable(painter)) {
        auto* image = static_cast<QImage*>(device);
        // Writing the pixels is only safe while the painter's image owns its data alone:
        // otherwise writing would first copy it away from under the painter.
        if (image->format() == QImage::Format_RGB32 && image->isDetached()) {
            const int width = image->width();
            const int height = image->height();
            uchar* bits = image->bits();
            const qsizetype stride = image->bytesPerLine();
            for (const Run& run : m_runs) {
                const int y = centre.y() + run.dy;
                if (y < 0 || y >= height)
                    continue;
                const int left = centre.x() + run.dx;
                // Clips the run to the image's columns. A run of 5 starting at -2 keeps indices 2
                // to 4; one starting at 97 on a width of 100 keeps 0 to 2.
                const int from = std::max(0, -left);
                const int to = std::min(run.length, width - left);
                if (from >= to)
                    continue;
                auto* line = reinterpret_cast<QRgb*>(bits + y * stride) + left;
                const unsigned int* values = m_values.data() + run.first;
                if (m_opaque) {
                    std::copy(values + from, values + to, line + from);
                } else {
                    // The AND works on all channels at once: a red mask 0xFFFF0000 over yellow
                    // 0xFFFFFF00 leaves red, and the alpha byte stays 0xFF.
                    for (int i = from; i < to; ++i)
                        line[i] &= values[i];
                }
            }
            return;
        }
    }
    const QPainter::CompositionMode composition = painter.compositionMode();
    if (m_opaque)
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    else
        set_pen_mode(painter, PenMode::mask);
    // The image's corner is set back by m_half so that its middle pixel falls on the centre.
    painter.drawImage(centre.x() - m_half, centre.y() - m_half, m_image);
    painter.setCompositionMode(composition);
}

void draw_legend(QPainter& painter, const std::vector<LegendEntry>& entries,
                 const StyleTableRead& styles, int line_spacing, const DrawingFrame& frame) {
    if (entries.empty())
        return;
    // Set once for all entries, and it stays on the painter after the legend is drawn.
    set_font_height(painter, frame.dim(line_spacing));
    for (const LegendEntry& entry : entries) {
        // The row indexes the style table directly, without subtracting 1, so it is checked before
        // the lookup.
        if (entry.row < 1 || entry.row > k_group_count)
            continue;
        const GroupStyle& style = styles.rows[static_cast<std::size_t>(entry.row)];
        const QPoint centre(frame.dim(entry.symbol_centre.x()), frame.dim(entry.symbol_centre.y()));
        symbole_groupe(painter, style, entry.symbol_colours, centre, frame);
        ecrire_etiquette(painter, frame.dim(entry.text_position.x()),
                         frame.dim(entry.text_position.y()), false, to_qcolor(entry.text_colour), 0,
                         to_qstring(entry.text));
    }
}

} // namespace ostreva
