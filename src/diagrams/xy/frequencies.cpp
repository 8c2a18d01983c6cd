/*
 * Builds a histogram from the analysis grid. The numbers picked out of one column are sorted into
 * equal classes that start at 0, and the resulting table is then summed up in a line of text. The
 * functions share no state, so each depends on its arguments alone.
 */
#include "diagrams/xy/frequencies.h"

#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace ostreva {

int frequency_class_count(int classes) {
    return std::clamp(classes, 1, k_frequency_classes);
}

FrequencyTable frequences(std::span<const double> values, const FrequencyOptions& options) {
    FrequencyTable table;
    if (!std::isfinite(options.width) || options.width < 0)
        return table;
    table.valid = true;
    // Replacing 0 here keeps the division by w below defined.
    const double w = options.width == 0 ? 1 : options.width;
    table.shown = frequency_class_count(options.classes);
    for (int k = 1; k <= k_frequency_classes; ++k)
        table.classes[static_cast<std::size_t>(k - 1)].centre = w * k - w / 2;
    for (const double value : values) {
        // A value on a boundary goes to the upper class: with w = 2, 4.0 gives index 2, the class
        // from 4 up to 6, centred on 5.
        const double index = std::floor(value / w);
        // Out of the table (or not a number at all): neither a class nor the total holds it.
        if (!(index >= 0 && index < k_frequency_classes))
            continue;
        ++table.classes[static_cast<std::size_t>(index)].count;
        ++table.total;
    }
    if (table.total == 0)
        return table;
    // Only the shown classes are cumulated, while the total also holds values beyond them: counts
    // 2, 3, 1 with two shown become 2, 5, 1, and the second reads 83.3 %, not 100 %.
    if (options.cumulative)
        for (int k = 1; k < table.shown; ++k)
            table.classes[static_cast<std::size_t>(k)].count +=
                table.classes[static_cast<std::size_t>(k - 1)].count;
    for (FrequencyClass& c : table.classes)
        c.percent = c.count * 100.0 / table.total;
    return table;
}

std::vector<double> frequency_values(const TextGrid& grid, int analysis_count,
                                     const XYQuantity& quantity, XYUnit unit,
                                     const FrequencyChoice& choice) {
    std::vector<double> values;
    if (quantity.column < 0 || quantity.column >= grid.col_count() ||
        (!choice.all_groups && !choice.one_group))
        return values;
    int field_number = 1;
    if (quantity.in_ion_block)
        field_number = unit == XYUnit::meq_l ? 2 : unit == XYUnit::concentration_factor ? 5 : 1;
    const int groupe = indice_grid(grid, "Groupe");
    const std::string_view wanted = trim_view(choice.group);
    const int last = std::min(analysis_count, grid.row_count() - 1);
    for (int row = 1; row <= last; ++row) {
        // Without a "Groupe" column, choosing one group selects no row.
        if (!choice.all_groups && (groupe < 0 || trim_view(grid.cell(row, groupe)) != wanted))
            continue;
        const std::string_view text = field_view(grid.cell(row, quantity.column), field_number);
        if (est_nombre(text))
            values.push_back(lire_nombre(text));
    }
    return values;
}

std::string frequency_result(const FrequencyTable& table, std::string_view step_cell) {
    if (table.total == 0)
        return {};
    return std::to_string(table.shown) + " classes [" + std::string(step_cell) +
           "]  n=" + std::to_string(table.total);
}

} // namespace ostreva
