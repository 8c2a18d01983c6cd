#pragma once

#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/style_table.h"

#include <QPoint>

#include <optional>
#include <string>
#include <vector>

namespace ostreva {

/// Where the legend text starts, right of its symbol, in thousandths of the drawing width.
inline constexpr int k_legend_text_indent = 20;

/// One line of the legend, positions in thousandths of the drawing width.
struct LegendEntry {
    int row = 0;          // style row 1 to 30, which is also the group number
    std::string text;     // the row's "Légende"
    QPoint text_position; // top-left corner of the text
    QPoint symbol_centre; // centre of the group's symbol
    Colour text_colour = 0;
    GroupColours symbol_colours;
    friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

/// How the legend looks: where it is and how far apart its lines are, in thousandths.
struct LegendPlacement {
    QPoint position;      // top-left of the first entry's symbol column
    int line_spacing = 0; // also the font height, once converted with `dim`
    ColourMode colour_mode = ColourMode::colour;
    std::optional<Colour> text_colour; // the window's font colour, when it overrides the groups'
};

/// The legend entries of the shown rows with a legend, in row order: entry k has its text at
/// (x + 20, y + s × k) and its symbol centred at (x, y + s div 2 + s × k). The styles are a read
/// without error: a bad number stops the drawing before its legend.
std::vector<LegendEntry> legend_entries(const StyleTableRead& styles,
                                        const GroupColourTable& colours,
                                        const LegendPlacement& placement);

/// A dragged label or legend position (thousandths) kept on the drawing: x in 0 to 1000, y in 0
/// to the height of the frame in thousandths of its width.
QPoint keep_inside_drawing(QPoint position, const DrawingFrame& frame);

} // namespace ostreva
