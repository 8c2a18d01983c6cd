/*
 * Keeps the pixel size of a diagram's drawing and works out the size of its exported picture. The
 * free functions change a width and height in place by whole-number steps of 12/10, and
 * DrawingSize applies them to its current size. The size last recorded as drawn on screen is held
 * apart, so zooming affects an export of that aspect only after the next record_screen_drawing.
 */
#include "diagrams/framework/drawing_size.h"

#include "diagrams/framework/picture_export.h"

namespace ostreva {

namespace {

constexpr int k_zoom_numerator = 12;
constexpr int k_zoom_denominator = 10;
// the window's frame and caption take this much of its height
constexpr int k_window_margin = 40;
constexpr int k_square_reference = 39720;

} // namespace

bool zoom_plus(int& w, int& h) {
    // Widened so that the product cannot overflow before the limit is tested. The fraction is
    // dropped: 101 grows to 121, which zoom_moins brings back to 100, so the two steps do not
    // always cancel out.
    const long long new_w = static_cast<long long>(w) * k_zoom_numerator / k_zoom_denominator;
    const long long new_h = static_cast<long long>(h) * k_zoom_numerator / k_zoom_denominator;
    if (new_w > k_largest_zoomed_side || new_h > k_largest_zoomed_side)
        return false;
    // a tiny drawing would stay the same size: report no change, so that no redraw follows
    if (new_w == w && new_h == h)
        return false;
    w = static_cast<int>(new_w);
    h = static_cast<int>(new_h);
    return true;
}

bool zoom_moins(int& w, int& h) {
    // Only the width is tested; the height follows it whatever its own value.
    if (w <= k_narrowest_zoom_out_width)
        return false;
    w = static_cast<int>(static_cast<long long>(w) * k_zoom_denominator / k_zoom_numerator);
    h = static_cast<int>(static_cast<long long>(h) * k_zoom_denominator / k_zoom_numerator);
    return true;
}

bool fit_to_window_height(int& w, int& h, int window_height) {
    bool changed = false;
    // a window too low for the narrowest drawing would otherwise ask for ever
    while (window_height - k_window_margin < h && zoom_moins(w, h))
        changed = true;
    // True means that at least one step was taken, not that the drawing now fits. With a window of
    // 700, a height of 900 goes to 750, then to 625, which is below 660.
    return changed;
}

DrawingSize::DrawingSize(int screen_height)
    : m_base(screen_height > 0 ? screen_height * 27 / 30 : 0), m_width(m_base), m_height(m_base),
      m_last_screen_width(m_base), m_last_screen_height(m_base) {}

void DrawingSize::record_screen_drawing() {
    m_last_screen_width = m_width;
    m_last_screen_height = m_height;
}

bool DrawingSize::zoom_plus() {
    // The qualified name is needed, since the member of the same name hides the free function.
    return ostreva::zoom_plus(m_width, m_height);
}

bool DrawingSize::zoom_moins() {
    return ostreva::zoom_moins(m_width, m_height);
}

bool DrawingSize::fit_to_window_height(int window_height) {
    return ostreva::fit_to_window_height(m_width, m_height, window_height);
}

void DrawingSize::make_square() {
    const int side = m_width > m_height ? m_width : m_height;
    m_width = side;
    m_height = side;
}

void DrawingSize::reset_to_base() {
    m_width = m_base;
    m_height = m_base;
}

void DrawingSize::apply_format(SheetFormat format) {
    // Starts from the base, so earlier zooming is lost: a base of 972 gives an A4 width of 687
    // beside a height of 972.
    m_width = format == SheetFormat::a4 ? m_base * 210 / 297 : m_base;
    m_height = m_base;
}

QSize DrawingSize::export_size(ExportAspect aspect, int percent) const {
    const int reference = aspect == ExportAspect::last_screen_drawing
                              ? export_reference_width(m_last_screen_width, m_last_screen_height)
                              : k_square_reference;
    return picture_size(reference, percent);
}

} // namespace ostreva
