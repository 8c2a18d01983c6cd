/*
 * Turns style rows into positioned legend lines and keeps dragged positions on the surface, all in
 * thousandths of the drawing width.
 */
#include "diagrams/framework/legend_layout.h"

#include "core/text.h"

#include <algorithm>

namespace ostreva {

std::vector<LegendEntry> legend_entries(const StyleTableRead& styles,
                                        const GroupColourTable& colours,
                                        const LegendPlacement& placement) {
    std::vector<LegendEntry> entries;
    const int x = placement.position.x();
    const int y = placement.position.y();
    const int s = placement.line_spacing;
    for (int r = 1; r <= 30; ++r) {
        const GroupStyle& style = styles.rows[static_cast<std::size_t>(r)];
        // a legend of blanks would leave an entry that shows nothing but its symbol
        if (!style.shown || trim_view(style.legend).empty())
            continue;
        // Counts the entries made so far, not the rows, so skipped rows leave no gap. With only
        // rows 1 and 4 shown, y 100 and spacing 30, row 4 gets k = 1: text at 130, symbol at 145.
        const int k = static_cast<int>(entries.size());
        LegendEntry entry;
        entry.row = r;
        entry.text = style.legend;
        entry.text_position = QPoint(x + k_legend_text_indent, y + s * k);
        entry.symbol_centre = QPoint(x, y + s / 2 + s * k);
        entry.symbol_colours = couleurs_groupe(placement.colour_mode, std::to_string(r), colours);
        entry.text_colour = placement.text_colour.value_or(entry.symbol_colours.border);
        entries.push_back(std::move(entry));
    }
    return entries;
}

QPoint keep_inside_drawing(QPoint position, const DrawingFrame& frame) {
    // An 800 × 600 frame gives 750. The floor of 0 keeps the upper bound from falling below the
    // lower one, which std::clamp forbids.
    const int bottom = std::max(0, frame.height_thousandths());
    return {std::clamp(position.x(), 0, 1000), std::clamp(position.y(), 0, bottom)};
}

} // namespace ostreva
