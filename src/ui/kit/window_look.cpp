/*
 * Composes the main window's title and paints its background as a vertical colour gradient.
 */
#include "ui/kit/window_look.h"

#include <QColor>
#include <QPainter>

namespace ostreva {

QString window_title(const QString& file_name) {
    if (file_name.isEmpty())
        return QStringLiteral("Ostreva");
    return QStringLiteral("Ostreva (") + file_name + QLatin1Char(')');
}

void paint_gradient(QPainter& painter, int width, int height, Colour top, Colour bottom) {
    const auto channel = [](Colour colour, int shift) {
        // Red is in the lowest byte, then green, then blue.
        return static_cast<int>((colour >> shift) & 0xFFu);
    };
    for (int band = 0; band < 256; ++band) {
        // Neighbouring bands share their edge, so rounding leaves no gap. At height 100, bands 0
        // and 1 are empty and skipped, and band 2 fills row 0.
        const int y0 = band * height / 256;
        const int y1 = (band + 1) * height / 256;
        if (y1 <= y0)
            continue;
        int rgb_values[3];
        for (int k = 0; k < 3; ++k) {
            const int from = channel(top, 8 * k);
            const int to = channel(bottom, 8 * k);
            rgb_values[k] = from + band * (to - from) / 255;
        }
        painter.fillRect(0, y0, width, y1 - y0,
                         QColor(rgb_values[0], rgb_values[1], rgb_values[2]));
    }
}

} // namespace ostreva
