#pragma once

#include "diagrams/framework/geometry.h"

#include <QSize>

namespace ostreva {

/// Largest side in pixels a zoom in may reach.
inline constexpr int k_largest_zoomed_side = 2500;
/// A drawing this wide or narrower (pixels) is not zoomed out further.
inline constexpr int k_narrowest_zoom_out_width = 150;

/// Zooms w and h in by 12/10; false, with both unchanged, when a side would pass 2500 pixels or
/// nothing would change.
bool zoom_plus(int& w, int& h);
/// Zooms w and h out by 10/12; false, with both unchanged, when w is 150 pixels or less.
bool zoom_moins(int& w, int& h);
/// Zooms out until h fits a window of window_height pixels (40 of them kept for the frame) or
/// zooming out is refused; true when w and h changed.
bool fit_to_window_height(int& w, int& h, int window_height);

/// Which reference width the exported picture takes.
enum class ExportAspect {
    square,             // every diagram but Stiff and Stabler
    last_screen_drawing // Stiff and Stabler: the aspect of their last screen drawing
};

/// The size of the screen drawing, shared by every diagram window so that a zoom carries over to
/// the next window opened. Exports and previews take their own surface (`DrawingFrame`) and
/// never change it.
class DrawingSize {
public:
    /// Base size screen_height × 27 div 30 pixels; the drawing and its last screen drawing start
    /// square at the base size.
    explicit DrawingSize(int screen_height);

    /// Width of the screen drawing in pixels.
    int width() const { return m_width; }
    /// Height of the screen drawing in pixels.
    int height() const { return m_height; }
    /// Base size in pixels (the side of a square drawing, the height of an A4 one).
    int base() const { return m_base; }
    /// Width of the last screen drawing of the Stiff or Stabler window, pixels.
    int last_screen_width() const { return m_last_screen_width; }
    /// Height of the last screen drawing of the Stiff or Stabler window, pixels.
    int last_screen_height() const { return m_last_screen_height; }

    /// The surface of the next screen drawing.
    DrawingFrame screen_frame() const { return {m_width, m_height}; }
    /// Remembers the screen drawing just made, whose aspect the Stiff and Stabler pictures keep.
    void record_screen_drawing();

    /// Zooms in; false when refused (the window sounds its warning).
    bool zoom_plus();
    /// Zooms out; false when refused (the window sounds its warning).
    bool zoom_moins();
    /// Shrinks the drawing to fit a window of window_height pixels, silently stopping where
    /// zooming out is refused; true when the size changed.
    bool fit_to_window_height(int window_height);

    /// Width := height := the larger of the two (Piper, ternary and Schoeller windows on opening).
    void make_square();
    /// Both sides back to the base size.
    void reset_to_base();
    /// An upright A4 page (base × 210 div 297 wide, base high) or a base-sized square.
    void apply_format(SheetFormat format);

    /// Picture size in pixels of an export at percent (10 to 200; below 1 counts as 10).
    QSize export_size(ExportAspect aspect, int percent) const;

private:
    int m_base = 0;
    int m_width = 0;
    int m_height = 0;
    int m_last_screen_width = 0;
    int m_last_screen_height = 0;
};

} // namespace ostreva
