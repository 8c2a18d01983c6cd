#pragma once

#include "core/atomic_file.h"
#include "core/outcome.h"

#include <QImage>
#include <QMimeData>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace ostreva {

/// Draws a whole diagram on a painter whose surface is width × height pixels.
using DrawRoutine = std::function<void(QPainter& painter, int width, int height)>;

enum class PictureFormat { svg, pdf, png, jpeg, bmp };

/// Reference width of the Stiff and Stabler pictures against a reference height of 39720,
/// keeping the aspect of their last screen drawing of w0 × h0 pixels; 39720 when there is none.
int export_reference_width(int w0, int h0);

/// Picture size in pixels for a reference width (39720 for a square diagram) at a percentage;
/// a percentage below 1 counts as 10. At 100 % a square picture is 1502 × 1502.
QSize picture_size(int reference_width, int percent);

/// The format a file name's extension names (case ignored; ".jpg" and ".jpeg" are JPEG).
std::optional<PictureFormat> format_from_extension(const QString& path);

/// The extension written for a format, with its dot: ".svg", ".pdf", ".png", ".jpg", ".bmp".
QString picture_extension(PictureFormat format);

/// The name with its file extension replaced by the format's, or the format's appended when
/// the file name has none; unchanged when its extension already names the format.
QString with_picture_extension(const QString& path, PictureFormat format);

/// Where a picture chosen in the save dialog goes.
struct PictureTarget {
    QString path;                      // the chosen name with the format's extension
    bool replaces_unconfirmed = false; // an existing file the user has not agreed to replace
};

/// The target of a picture saved under the name the user confirmed in the save dialog: when the
/// extension rule changes the name onto an existing file, the window must ask before replacing it.
PictureTarget picture_target(const QString& confirmed_path, PictureFormat format);

/// Draws the picture at size and writes it to path in format, through a temporary file in the
/// same folder renamed over the target, so that a failed export leaves an existing file intact.
[[nodiscard]] Outcome export_picture(const DrawRoutine& draw, const QString& path,
                                     PictureFormat format, QSize size,
                                     ReadOnlyTarget read_only = ReadOnlyTarget::refuse);

/// Clipboard content of the picture at size: an SVG ("image/svg+xml") and a PNG image; null
/// with the reason in outcome when either cannot be drawn.
[[nodiscard]] std::unique_ptr<QMimeData> picture_mime_data(const DrawRoutine& draw, QSize size,
                                                           Outcome& outcome);

/// The picture drawn at size and shown at scale (a white image of size × scale pixels); a null
/// image when it cannot be drawn.
[[nodiscard]] QImage preview_image(const DrawRoutine& draw, QSize size, double scale);

} // namespace ostreva
