#pragma once

#include "core/document.h"

#include <QString>

class QPainter;

namespace ostreva {

/// The title of the main window for a file name (without folder), "Ostreva (name)".
QString window_title(const QString& file_name);

/// Paints the window background gradient: 256 horizontal bands from the top colour to the
/// bottom one over the given height and width.
void paint_gradient(QPainter& painter, int width, int height, Colour top, Colour bottom);

} // namespace ostreva
