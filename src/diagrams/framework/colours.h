#pragma once

#include "core/document.h"

#include <QColor>

#include <string_view>

namespace ostreva {

/// The colour modes of a diagram, in the order of the window's colour-mode items.
enum class ColourMode {
    colour,          // "couleur"
    black_and_white, // "noir et blanc", "n && b"
    grey,            // "gris"
    transparent      // "transparent" (Piper, XY) or "couleur groupe" (Stiff): colours kept
};

/// The colour mode of the window's colour-mode item index; an index outside the items is colour.
ColourMode colour_mode_from_index(int item_index);

/// The grey of the same brightness: RGB(m, m, m) with m = (R + G + B) div 3.
Colour gris(Colour colour);

/// A colour as the colour mode draws it: in black and white, white stays white and every other
/// colour turns black; in grey, its `gris`; otherwise the colour itself.
Colour couleur_mode(Colour colour, ColourMode mode);

/// Fill and border of a group's symbol under the colour mode: white with a black border in black
/// and white; the group's colours otherwise, the fill turned to its grey in grey.
GroupColours couleurs_groupe(ColourMode mode, std::string_view group_text,
                             const GroupColourTable& colours);

/// The Qt colour of a stored colour.
QColor to_qcolor(Colour colour);
/// The stored colour of a Qt colour (its alpha dropped).
Colour from_qcolor(const QColor& colour);

} // namespace ostreva
