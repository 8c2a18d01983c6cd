/*
 * Turns stored colours into what a colour mode draws, and converts them to and from Qt. Single
 * colours and group symbols share the same grey conversion, while black and white is decided
 * separately for each.
 */
#include "diagrams/framework/colours.h"

#include "core/text.h"
#include "tools/groups.h"

namespace ostreva {

namespace {

constexpr Colour k_white = rgb(255, 255, 255);
constexpr Colour k_black = rgb(0, 0, 0);

// Red is the lowest byte, then green, then blue: 0xC86432 gives red 50, green 100 and blue 200.
int red(Colour c) {
    return static_cast<int>(c & 0xFFu);
}
int green(Colour c) {
    return static_cast<int>(c >> 8 & 0xFFu);
}
int blue(Colour c) {
    return static_cast<int>(c >> 16 & 0xFFu);
}

} // namespace

ColourMode colour_mode_from_index(int item_index) {
    switch (item_index) {
    case 1:
        return ColourMode::black_and_white;
    case 2:
        return ColourMode::grey;
    case 3:
        return ColourMode::transparent;
    default:
        return ColourMode::colour;
    }
}

Colour gris(Colour colour) {
    // Integer division drops the remainder: 50, 100 and 200 give 350 / 3 = 116.
    const int m = (red(colour) + green(colour) + blue(colour)) / 3;
    return rgb(m, m, m);
}

Colour couleur_mode(Colour colour, ColourMode mode) {
    switch (mode) {
    case ColourMode::black_and_white:
        // the alpha byte a colour dialog may leave is no part of the colour
        return (colour & 0xFFFFFFu) == k_white ? k_white : k_black;
    case ColourMode::grey:
        return gris(colour);
    case ColourMode::colour:
    case ColourMode::transparent:
        break;
    }
    // The value goes back untouched, any alpha byte included.
    return colour;
}

GroupColours couleurs_groupe(ColourMode mode, std::string_view group_text,
                             const GroupColourTable& colours) {
    // Returns before the group is looked up, so the text and the table play no part in this mode.
    if (mode == ColourMode::black_and_white)
        return {k_white, k_black};
    // A copy, so greying the fill below leaves the table as it was.
    GroupColours result = colours[static_cast<std::size_t>(group_index(group_text))];
    if (mode == ColourMode::grey) {
        result.border = k_black;
        result.fill = gris(result.fill);
    }
    return result;
}

QColor to_qcolor(Colour colour) {
    return QColor(red(colour), green(colour), blue(colour));
}

Colour from_qcolor(const QColor& colour) {
    // Brings a colour held in another model, such as HSV, to RGB before its channels are read.
    const QColor rgb_colour = colour.toRgb();
    return rgb(rgb_colour.red(), rgb_colour.green(), rgb_colour.blue());
}

} // namespace ostreva
