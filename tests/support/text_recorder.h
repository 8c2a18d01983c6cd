/*
 * Gathers the texts a painter draws, so that a test can check what was written and where. A
 * QPainter opened on the recorder fetches the engine through paintEngine(), and its text calls end
 * in drawTextItem(), which appends to the list texts() returns. Nothing empties that list, so
 * several paintings on one recorder add up.
 */
#pragma once

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTextItem>

#include <vector>

namespace ostreva {

/// A surface that keeps each text drawn on it with the box its font gives it (at 96 pixels per
/// inch), and draws nothing.
class TextRecorder final : public QPaintDevice {
public:
    struct Text {
        QString text;
        QRectF box;
    };
    TextRecorder(int width, int height) : m_width(width), m_height(height) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    /// The texts drawn, in drawing order.
    const std::vector<Text>& texts() const { return m_engine.texts; }

protected:
    // The fixed 96 dots per inch make point sizes independent of the screen: 12 points are 16
    // pixels.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine final : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // State changes are dropped, the transform included, so a box keeps the coordinates passed
        // with the text.
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        // The position given is the baseline, so the top lies one ascent higher: baseline 50,
        // ascent 12 and height 16 give a box from 38 to 54. The width is the advance, not the
        // inked extent.
        void drawTextItem(const QPointF& baseline, const QTextItem& item) override {
            const QFontMetricsF metrics(item.font(), paintDevice());
            const double width = metrics.horizontalAdvance(item.text());
            texts.push_back({item.text(), QRectF(baseline.x(), baseline.y() - metrics.ascent(),
                                                 width, metrics.height())});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<Text> texts;
    };
    int m_width;
    int m_height;
    // Mutable because paintEngine() is const but must hand out a pointer the painter can write
    // through.
    mutable Engine m_engine;
};

} // namespace ostreva
