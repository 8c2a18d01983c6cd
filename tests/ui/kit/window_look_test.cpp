#include "core/document.h"
#include "ui/kit/window_look.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace ostreva {
namespace {

TEST(WindowLook, PaintsTheBackgroundIn256BandsFromTopToBottomColour) {
    QImage image(40, 512, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint_gradient(painter, image.width(), image.height(), rgb(133, 242, 248), rgb(21, 95, 185));
    painter.end();
    struct BandCase {
        int y;
        QColor expected;
    };
    // Band i spans y = 2i and 2i + 1 here; each channel is top + i × (bottom − top) div 255,
    // the division truncating toward zero.
    const BandCase cases[] = {
        {0, QColor(133, 242, 248)},
        {1, QColor(133, 242, 248)},
        {2, QColor(133 - 112 / 255, 242 - 147 / 255, 248 - 63 / 255)},
        {256, QColor(133 - 112 * 128 / 255, 242 - 147 * 128 / 255, 248 - 63 * 128 / 255)},
        {511, QColor(21, 95, 185)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(image.pixelColor(39, c.y), c.expected);
    }
}

} // namespace
} // namespace ostreva
