/*
 * Reads the group style table into typed rows and finds the row that a sample's group text
 * selects. read_style_table fills rows 1 to 30 and keeps only the first error message; drawn_style
 * then searches that result, while style_row searches the raw grid. Both lookups compare trimmed
 * texts, let the first matching row win and treat an empty group as no match.
 */
#include "diagrams/framework/style_table.h"

#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace ostreva {

namespace {

// The static empty string lets a reference be returned for a cell past the end of the grid, so a
// short table reads as blank rows. Row and col must not be negative.
const std::string& cell_or_empty(const TextGrid& grid, int row, int col) {
    static const std::string empty;
    if (row >= grid.row_count() || col >= grid.col_count())
        return empty;
    return grid.cell(row, col);
}

bool ticked(const TextGrid& grid, int row, int col) {
    return trim_view(cell_or_empty(grid, row, col)) == "x";
}

// An optional sign and digits, blanks around allowed, as the style cells were always read.
std::optional<int> read_integer(std::string_view cell) {
    // from_chars accepts a minus but no plus, so one leading plus is dropped first. The end check
    // rejects trailing text: "12" and "+12" give 12, while "12.5" and "1 2" give nothing.
    std::string_view text = trim_view(cell);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct NumberCell {
    int col;
    const char* heading;
    bool is_length; // a length in thousandths of the width: 0 to 1000
    // The member the value is stored in, so that one loop can fill all three numbers.
    int GroupStyle::*field;
};

constexpr NumberCell k_number_cells[] = {
    {style_column::size, "Taille", true, &GroupStyle::size},
    {style_column::vertices, "Polyg.", false, &GroupStyle::vertices},
    {style_column::pen, "épais.", true, &GroupStyle::pen_width},
};

std::string bad_number(std::string_view cell, const char* heading, int row, bool is_length) {
    std::string message = "'" + std::string(trim_view(cell)) + "' ";
    message += is_length ? "n'est pas une valeur entière de 0 à 1000"
                         : "n'est pas une valeur entière correcte";
    message += " (";
    message += heading;
    message += ", groupe " + std::to_string(row) + ")";
    return message;
}

} // namespace

int style_row(const TextGrid& styles, std::string_view group_text) {
    const std::string_view group = trim_view(group_text);
    if (group.empty())
        return 0;
    const int last = std::min(styles.row_count() - 1, 30);
    for (int r = 1; r <= last; ++r) {
        if (trim_view(cell_or_empty(styles, r, style_column::group)) == group)
            return r;
    }
    return 0;
}

const GroupStyle* drawn_style(const StyleTableRead& styles, std::string_view group_text) {
    const std::string_view group = trim_view(group_text);
    if (group.empty())
        return nullptr;
    // The first row with this group decides: if it is hidden the search ends with null, even when
    // a later row with the same group is shown.
    for (int r = 1; r <= 30; ++r) {
        const GroupStyle& style = styles.rows[static_cast<std::size_t>(r)];
        if (style.group == group)
            return style.shown ? &style : nullptr;
    }
    return nullptr;
}

StyleTableRead read_style_table(const TextGrid& styles) {
    StyleTableRead read;
    for (int r = 1; r <= 30; ++r) {
        GroupStyle& style = read.rows[static_cast<std::size_t>(r)];
        style.row = r;
        style.group = std::string(trim_view(cell_or_empty(styles, r, style_column::group)));
        style.legend = cell_or_empty(styles, r, style_column::legend);
        style.shown = ticked(styles, r, style_column::shown);
        style.tilted = ticked(styles, r, style_column::tilted);
        style.opaque = ticked(styles, r, style_column::opaque);
        style.cross = ticked(styles, r, style_column::cross);
        // A bad number leaves its field at 0, and reading goes on after an error, so later rows
        // are still filled.
        for (const NumberCell& number : k_number_cells) {
            const std::string& cell = cell_or_empty(styles, r, number.col);
            const std::optional<int> value = read_integer(cell);
            const bool valid =
                value && (!number.is_length || (*value >= 0 && *value <= k_largest_style_length));
            if (valid) {
                style.*number.field = *value;
            } else if (style.shown && read.error.empty()) {
                read.error = bad_number(cell, number.heading, r, number.is_length);
            }
        }
    }
    return read;
}

} // namespace ostreva
