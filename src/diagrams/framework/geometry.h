#pragma once

namespace ostreva {

/// Pixels of a length in thousandths of the drawing width w (truncated toward zero; 0 when w is 0).
constexpr int dim(int a, int w) {
    return w == 0 ? 0 : static_cast<int>(static_cast<long long>(a) * w / 1000);
}
/// Thousandths of the drawing width w of a length in pixels (0 when w is 0).
constexpr int mid(int a, int w) {
    return w == 0 ? 0 : static_cast<int>(static_cast<long long>(a) * 1000 / w);
}

/// The surface of one drawing, in pixels: the screen image, an exported picture or a preview.
/// Each drawing gets its own, so that drawing a picture never changes what the screen uses.
struct DrawingFrame {
    int width = 0;
    int height = 0;

    /// Pixels of a length in thousandths of this surface's width.
    constexpr int dim(int a) const { return ostreva::dim(a, width); }
    /// Thousandths of this surface's width of a length in pixels.
    constexpr int mid(int a) const { return ostreva::mid(a, width); }
    /// Height of the surface in thousandths of its width.
    constexpr int height_thousandths() const { return mid(height); }

    friend bool operator==(const DrawingFrame&, const DrawingFrame&) = default;
};

/// The sheet of a drawing: a square, or an upright A4 page.
enum class SheetFormat { square, a4 };

} // namespace ostreva
