/*
 * Switches, fills, numbers and clears the flag cells of the analysis table, and builds texts from
 * its cells. The heading in row 0 picks the behaviour through `flag_column`, both for one cell in
 * `inverse_groupe_ou_aff` and for a whole column in `operation_colonne`; analyses start at row 1.
 * For Schoeller and Stiff the column text is authoritative: `rebuild_numbering` derives the slot
 * tables held in the document from it, so it runs before a toggle reads the slots and again after
 * numbering cells change.
 */
#include "core/table_flags.h"

#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "core/table_edit.h"
#include "core/text.h"
#include "core/text_grid.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostreva {

namespace {

constexpr int k_schoeller_slots = 25;
// `next_stiff_number` takes an array of exactly this size, so the slot array in the document has
// to change with it. The Schoeller limit has no such tie: `fill_slots` goes by the array's own
// size while the toggle and column numbering go by the constant, so both must be kept equal by
// hand.
constexpr int k_stiff_slots = 40;
constexpr std::string_view k_oui = "oui";
constexpr std::string_view k_xy_off = "     ";
constexpr std::string_view k_position_bar = "   | ";

// Every subset of the letters C, A and L, each spelled in that order. `toggle_piper` steps to the
// next entry and wraps from "AL" back to the empty text.
constexpr std::array<std::string_view, 8> k_piper_cycle = {"",  "CAL", "C",  "A",
                                                           "L", "CA",  "CL", "AL"};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// The analyses an operation may touch: rows 1..n, never beyond the grid or the label tables.
int analysis_rows(const AnalysisTable& table) {
    // Row 0 is the heading, so a grid of 8 rows holds at most 7 analyses even when the count says
    // 10. The inner max keeps the upper bound from going negative on an empty grid, which
    // `std::clamp` does not allow with a lower bound of 0.
    return std::clamp(table.analysis_count, 0,
                      std::min(std::max(table.grid.row_count() - 1, 0), k_max_analyses));
}

bool is_analysis_row(const AnalysisTable& table, int row) {
    return row >= 1 && row <= analysis_rows(table);
}

bool is_column(const TextGrid& grid, int column) {
    return column >= 0 && column < grid.col_count();
}

// The slot number a numbering cell holds, 1..limit, or 0 when it holds none.
int slot_number(std::string_view cell, int limit) {
    const std::string_view trimmed = trim_view(cell);
    // Three digits are enough for every limit used here and keep the conversion from overflowing.
    // "007" reads as 7, while "0012", "+3" and "3a" count as no number.
    if (!all_digits(trimmed) || trimmed.size() > 3)
        return 0;
    int value = 0;
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return value >= 1 && value <= limit ? value : 0;
}

// Rebuilds one slot table from its column: the number in a cell gives the slot, and the slot keeps
// the row. Everything is emptied first, so a grid without that heading ends with no slot in use.
template <std::size_t N>
void fill_slots(std::array<NumberingSlot, N>& slots, int& in_use, const AnalysisTable& table,
                std::string_view heading) {
    for (NumberingSlot& slot : slots)
        slot = NumberingSlot{};
    in_use = 0;
    const int column = indice_grid(table.grid, heading);
    if (column < 0)
        return;
    const int rows = analysis_rows(table);
    // A later row with the same number takes the slot, as the diagrams draw it.
    for (int row = 1; row <= rows; ++row) {
        const int number = slot_number(table.grid.cell(row, column), static_cast<int>(N));
        if (number > 0)
            slots[static_cast<std::size_t>(number - 1)] = {std::to_string(number), row};
    }
    // Counts distinct numbers, not numbered rows: if rows 2 and 5 both hold "3", slot index 2
    // points to row 5 and counts once.
    in_use = static_cast<int>(std::count_if(slots.begin(), slots.end(),
                                            [](const NumberingSlot& s) { return s.row > 0; }));
}

// Returns a number counted from 1, with 0 meaning that every slot is taken.
template <std::size_t N> int lowest_free_slot(const std::array<NumberingSlot, N>& slots) {
    for (std::size_t k = 0; k < N; ++k)
        if (slots[k].row == 0)
            return static_cast<int>(k) + 1;
    return 0;
}

// The Stiff number a new analysis takes: after the highest in use, so that it is drawn last;
// a column left with gaps (rows removed since it was numbered) may have its highest number at
// the top already, and then the lowest gap is used.
int next_stiff_number(const std::array<NumberingSlot, k_stiff_slots>& slots) {
    int highest = 0;
    for (std::size_t k = 0; k < slots.size(); ++k)
        if (slots[k].row > 0)
            highest = static_cast<int>(k) + 1;
    // With 5 as the highest number the next is 6; with 40 in use and 7 free it is 7.
    return highest < k_stiff_slots ? highest + 1 : lowest_free_slot(slots);
}

// A "|" list whose field 1 becomes "oui" or blanks, the other fields kept as they are; a cell
// of field 1 alone that is switched off becomes `off_alone`.
std::string with_xy_first_field(std::string_view cell, bool on, std::string_view off_alone) {
    const std::size_t bar = cell.find('|');
    if (bar == std::string_view::npos)
        return std::string(on ? k_oui : off_alone);
    // The old first field is dropped whole, so repeated switching does not lengthen the cell: "oui
    // | a" switched off becomes six blanks then "| a", and switching it on again gives "oui | a".
    std::string out(on ? k_oui : k_xy_off);
    out += ' ';
    out += cell.substr(bar);
    return out;
}

// Without a "|" the whole cell is taken as the first field, since `find` then returns `npos` and
// `substr` runs to the end.
bool xy_first_field_on(std::string_view cell) {
    return trim_view(cell.substr(0, cell.find('|'))) == k_oui;
}

// Length of the position prefixes an earlier "n" operation put in front: blanks, digits, then
// "   | "; 0 when the cell starts otherwise.
std::size_t position_prefix_length(std::string_view cell) {
    std::size_t total = 0;
    // Each turn strips one prefix, so several stacked ones are removed together. In "  3   |
    // Source" two blanks, one digit and the five characters of the bar give 8, and the next turn
    // stops at "S". A name that merely starts with digits, such as "12 puits", has no bar after
    // them and is kept.
    while (true) {
        std::string_view rest = cell.substr(total);
        std::size_t i = rest.find_first_not_of(' ');
        if (i == std::string_view::npos)
            return total;
        const std::size_t digits_start = i;
        while (i < rest.size() && is_digit(rest[i]))
            ++i;
        if (i == digits_start || rest.substr(i, k_position_bar.size()) != k_position_bar)
            return total;
        total += i + k_position_bar.size();
    }
}

std::string position_prefix(int position) {
    return fill_left(std::to_string(position), 3) + std::string(k_position_bar);
}

// Sets every analysis's cell of a column through `text_of(row, old)` and counts the cells
// whose text changed.
template <typename TextOf>
int set_column(AnalysisTable& table, int column, int first, int last, TextOf text_of) {
    int changed = 0;
    for (int row = first; row <= last; ++row) {
        std::string& cell = table.grid.cell(row, column);
        // The new text is built apart from the cell because `text_of` receives a view into that
        // same cell; it must be complete before the assignment replaces what the view points to.
        std::string text = text_of(row, std::string_view(cell));
        if (text != cell) {
            cell = std::move(text);
            ++changed;
        }
    }
    return changed;
}

std::vector<std::string> column_texts(const AnalysisTable& table, int column, int rows) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(rows));
    for (int row = 1; row <= rows; ++row)
        texts.push_back(table.grid.cell(row, column));
    return texts;
}

// Entry k of `before` stands for row k + 1, so the list must come from `column_texts` on the same
// column, with no rows moved in between.
int changed_cells(const AnalysisTable& table, int column, const std::vector<std::string>& before) {
    int changed = 0;
    for (std::size_t k = 0; k < before.size(); ++k)
        if (table.grid.cell(static_cast<int>(k) + 1, column) != before[k])
            ++changed;
    return changed;
}

// Empties the column and writes 1, 2, ... into the rows from `first` on, at most `limit` rows.
int number_from(AnalysisTable& table, int column, int first, int limit) {
    const int rows = analysis_rows(table);
    // The column is emptied before it is renumbered, so counting at each write would include cells
    // that end up with their old text. Comparing with this copy counts real differences only.
    const std::vector<std::string> before = column_texts(table, column, rows);
    for (int row = 1; row <= rows; ++row)
        table.grid.cell(row, column).clear();
    // With 6 analyses, starting at row 3, rows 3 to 6 receive 1 to 4 and rows 1 and 2 stay empty.
    // Rows beyond the limit stay empty too.
    const int last = std::min(rows, first + limit - 1);
    for (int row = first; row <= last; ++row)
        table.grid.cell(row, column) = std::to_string(row - first + 1);
    return changed_cells(table, column, before);
}

// Clears a filled cell, whatever it holds, or gives an empty one the lowest free number. Unlike
// Stiff, the other rows keep their numbers, so a cleared number leaves a gap for the next toggle
// to fill. The slots must match the column on entry.
bool toggle_schoeller(Document& document, std::string& cell) {
    if (!trim_view(cell).empty()) {
        cell.clear();
        return true;
    }
    if (document.schoeller.slots_in_use >= k_schoeller_slots)
        return false;
    const int number = lowest_free_slot(document.schoeller.slots);
    if (number == 0)
        return false;
    cell = std::to_string(number);
    return true;
}

// Clearing a numbered cell closes the gap it leaves: with 1, 2, 3, 4 in the column, clearing 2
// turns 3 into 2 and 4 into 3. An empty cell gets its number from `next_stiff_number`, which needs
// slots that match the column.
bool toggle_stiff(Document& document, std::string& cell, int column) {
    AnalysisTable& table = document.table;
    if (!trim_view(cell).empty()) {
        // The number has to be read before the cell is cleared. Text that is not a number in range
        // gives 0, and then no other row moves.
        const int leaving = slot_number(cell, k_stiff_slots);
        cell.clear();
        if (leaving == 0)
            return true;
        const int rows = analysis_rows(table);
        for (int other = 1; other <= rows; ++other) {
            std::string& text = table.grid.cell(other, column);
            const int number = slot_number(text, k_stiff_slots);
            if (number > leaving)
                text = std::to_string(number - 1);
        }
        return true;
    }
    if (document.stiff.slots_in_use >= k_stiff_slots)
        return false;
    const int number = next_stiff_number(document.stiff.slots);
    if (number == 0)
        return false;
    cell = std::to_string(number);
    return true;
}

bool toggle_piper(std::string& cell) {
    const std::string_view trimmed = trim_view(cell);
    const auto at = std::find(k_piper_cycle.begin(), k_piper_cycle.end(), trimmed);
    // Text outside the cycle, such as "cal" in lower case, is left as it is and reported as no
    // change.
    if (at == k_piper_cycle.end())
        return false;
    const auto next = at + 1 == k_piper_cycle.end() ? k_piper_cycle.begin() : at + 1;
    cell = std::string(*next);
    return true;
}

bool toggle_groupe(std::string& cell, int selected_group) {
    if (selected_group < 1 || selected_group > k_group_count)
        return false;
    // Choosing the group a cell already has removes it; any other content, even text that is no
    // group number, is replaced by the selected group.
    const bool same = slot_number(cell, k_group_count) == selected_group;
    cell = same ? std::string() : std::to_string(selected_group);
    return true;
}

// A plain number as typed in a cell, finite; anything more ("<0,5", "n.a.", "1e3") is not.
std::optional<double> plain_number(std::string_view text) {
    const std::optional<double> value = read_plain_number(text);
    // `read_plain_number` gives infinity for a number beyond the range of a double; refusing it
    // here makes `current_value_text` fall back to the typed text.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

// Headings must match exactly, case and accent included, once the outer blanks are trimmed.
// Anything else is `none`, which both the cell toggle and the column operation leave untouched.
FlagColumn flag_column(std::string_view heading) {
    const std::string_view name = trim_view(heading);
    if (name == "Groupe")
        return FlagColumn::groupe;
    if (name == "Piper")
        return FlagColumn::piper;
    if (name == "XY")
        return FlagColumn::xy;
    if (name == "Korjinski" || name == "Stat" || name == "Phreeq")
        return FlagColumn::oui;
    if (name == "Schoeller")
        return FlagColumn::schoeller;
    if (name == "Stiff")
        return FlagColumn::stiff;
    if (name == "Libellé")
        return FlagColumn::libelle;
    if (name == "n")
        return FlagColumn::n;
    return FlagColumn::none;
}

void rebuild_numbering(Document& document) {
    fill_slots(document.schoeller.slots, document.schoeller.slots_in_use, document.table,
               "Schoeller");
    fill_slots(document.stiff.slots, document.stiff.slots_in_use, document.table, "Stiff");
}

// Returns whether the toggle took effect; a refused one (row or column out of range, no group
// selected, no slot left, a heading without a toggle) leaves the cells as they were.
bool inverse_groupe_ou_aff(Document& document, int row, int column, int selected_group) {
    AnalysisTable& table = document.table;
    if (!is_analysis_row(table, row) || !is_column(table.grid, column))
        return false;
    // Sorts, insertions, deletions and file reads move rows under the numbering: the column is
    // what the user sees, so the tables are taken from it.
    rebuild_numbering(document);
    // This reference stays good across the toggles, as they rewrite cell texts without adding or
    // removing rows.
    std::string& cell = table.grid.cell(row, column);
    bool changed = false;
    switch (flag_column(table.grid.cell(0, column))) {
    case FlagColumn::groupe:
        changed = toggle_groupe(cell, selected_group);
        break;
    case FlagColumn::piper:
        changed = toggle_piper(cell);
        break;
    case FlagColumn::xy:
        cell = with_xy_first_field(cell, !xy_first_field_on(cell), k_xy_off);
        changed = true;
        break;
    case FlagColumn::oui:
        cell = trim_view(cell) == k_oui ? std::string() : std::string(k_oui);
        changed = true;
        break;
    case FlagColumn::schoeller:
        changed = toggle_schoeller(document, cell);
        break;
    case FlagColumn::stiff:
        changed = toggle_stiff(document, cell, column);
        break;
    case FlagColumn::none:
    case FlagColumn::libelle:
    case FlagColumn::n:
        break;
    }
    if (changed)
        rebuild_numbering(document);
    return changed;
}

// Applies a yes or no answer to a whole column and returns how many cells end up with a different
// text. `current_row` matters only when numbering Schoeller or Stiff, and `selected_group` only
// when filling Groupe.
int operation_colonne(Document& document, int column, ColumnAnswer answer, int current_row,
                      int selected_group) {
    AnalysisTable& table = document.table;
    TextGrid& grid = table.grid;
    if (!is_column(grid, column))
        return 0;
    const int rows = analysis_rows(table);
    const bool yes = answer == ColumnAnswer::yes;
    int changed = 0;
    switch (flag_column(grid.cell(0, column))) {
    case FlagColumn::libelle: {
        const int name_column = indice_grid(grid, "Nom");
        if (!yes && name_column < 0)
            return 0;
        // Yes writes the row number as the label; no copies the text of "Nom".
        changed = set_column(table, column, 1, rows, [&](int row, std::string_view) {
            return yes ? std::to_string(row) : grid.cell(row, name_column);
        });
        break;
    }
    case FlagColumn::n:
        if (!yes)
            return 0;
        // A second run replaces the earlier prefix instead of stacking another in front.
        changed = set_column(table, column, 1, rows, [](int row, std::string_view old) {
            return position_prefix(row) + std::string(old.substr(position_prefix_length(old)));
        });
        break;
    case FlagColumn::groupe: {
        if (!yes)
            return set_column(table, column, 1, rows,
                              [](int, std::string_view) { return std::string(); });
        if (selected_group < 1 || selected_group > k_group_count)
            return 0;
        const int name_column = indice_grid(grid, "Nom");
        if (name_column < 0)
            return 0;
        const std::string group = std::to_string(selected_group);
        // Analyses with a blank name keep the group they had, so unnamed rows are not drawn into
        // the selection.
        changed = set_column(table, column, 1, rows, [&](int row, std::string_view old) {
            return trim_view(grid.cell(row, name_column)).empty() ? std::string(old) : group;
        });
        break;
    }
    case FlagColumn::stiff:
    case FlagColumn::schoeller: {
        const int limit = flag_column(grid.cell(0, column)) == FlagColumn::stiff
                              ? k_stiff_slots
                              : k_schoeller_slots;
        if (yes) {
            // Checked before `number_from` runs, since that empties the column first: an invalid
            // current row must not cost the existing numbers.
            if (!is_analysis_row(table, current_row))
                return 0;
            changed = number_from(table, column, current_row, limit);
        } else {
            changed = set_column(table, column, 1, rows,
                                 [](int, std::string_view) { return std::string(); });
        }
        rebuild_numbering(document);
        break;
    }
    case FlagColumn::xy:
        // A cell without "|" becomes empty when switched off here, whereas the single cell toggle
        // leaves blanks in it.
        changed = set_column(table, column, 1, rows, [yes](int, std::string_view old) {
            return with_xy_first_field(old, yes, {});
        });
        break;
    case FlagColumn::oui:
        changed = set_column(table, column, 1, rows, [yes](int, std::string_view) {
            return std::string(yes ? k_oui : std::string_view());
        });
        break;
    case FlagColumn::piper:
        changed = set_column(table, column, 1, rows, [yes](int, std::string_view) {
            return std::string(yes ? "CAL" : "");
        });
        break;
    case FlagColumn::none:
        break;
    }
    return changed;
}

// Adds the letter if the cell lacks it and removes it if present; the key may be in either case.
// Any other key gives no value, which differs from the empty text returned when the last letter is
// removed.
std::optional<std::string> piper_key_toggle(std::string_view cell, char key) {
    const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    if (upper != 'C' && upper != 'A' && upper != 'L')
        return std::nullopt;
    std::string out;
    for (const char letter : {'C', 'A', 'L'}) {
        const bool present = std::any_of(cell.begin(), cell.end(), [letter](char c) {
            return c == letter || c == letter - 'A' + 'a';
        });
        // Acts as an exclusive or: a letter stays if it was present and is not the key, or is
        // added if it was absent and is the key. With "CL" and key "a" the result is "CAL"; with
        // "CAL" and "c" it is "AL". The fixed loop order keeps the spellings that `k_piper_cycle`
        // knows.
        if (present != (letter == upper))
            out += letter;
    }
    return out;
}

// Digits are joined across whatever separated them, so "1 a2" gives "12"; the result is not
// checked against the number of groups.
std::string groupe_digits(std::string_view cell) {
    std::string digits;
    std::copy_if(cell.begin(), cell.end(), std::back_inserter(digits), is_digit);
    return digits;
}

// The two corners may come in any order and may lie outside the table. Rows are held to the
// analyses, so the heading row survives, and the result counts only cells that held text. The
// numbering slots belong to the document, so they keep their content until `rebuild_numbering`
// runs.
int clear_cells(AnalysisTable& table, int top, int left, int bottom, int right) {
    const int first_row = std::max(std::min(top, bottom), 1);
    const int last_row = std::min(std::max(top, bottom), analysis_rows(table));
    const int first_column = std::max(std::min(left, right), 0);
    const int last_column = std::min(std::max(left, right), table.grid.col_count() - 1);
    int cleared = 0;
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            std::string& cell = table.grid.cell(row, column);
            if (!cell.empty()) {
                cell.clear();
                ++cleared;
            }
        }
    }
    return cleared;
}

int copy_down(AnalysisTable& table, int row, int column) {
    if (!is_analysis_row(table, row) || !is_column(table.grid, column))
        return 0;
    // A copy, so the source text does not depend on the grid while the rows below are written.
    const std::string text = table.grid.cell(row, column);
    const int rows = analysis_rows(table);
    for (int below = row + 1; below <= rows; ++below)
        table.grid.cell(below, column) = text;
    // Counts the rows written, including those that already held the same text; the last analysis
    // gives 0.
    return rows - row;
}

std::string column_clipboard_text(const AnalysisTable& table, int column) {
    if (!is_column(table.grid, column))
        return {};
    std::string text = table.grid.cell(0, column);
    text += "\r\n";
    const int rows = analysis_rows(table);
    // Blank cells still give a line, so line positions in the text match the rows of the table.
    for (int row = 1; row <= rows; ++row) {
        text += trim_view(table.grid.cell(row, column));
        text += "\r\n";
    }
    return text;
}

// Row 0 is accepted here, and its heading comes back as it is. Only cells in the ion columns are
// reformatted, and only when their first field is a plain number: "12,50 | x" yields
// `general_form(12.5)`, while "<0,5 | x" comes back whole.
std::string current_value_text(const AnalysisTable& table, int row, int column) {
    const TextGrid& grid = table.grid;
    if (row < 0 || row >= grid.row_count() || !is_column(grid, column))
        return {};
    const std::string& cell = grid.cell(row, column);
    const ColumnRange ions = ion_block(grid);
    if (row == 0 || !ions.valid() || column < ions.first || column > ions.last)
        return cell;
    const std::string_view first_field =
        trim_view(std::string_view(cell).substr(0, cell.find('|')));
    // An empty first field with something after the "|" still returns the full cell, so only a
    // cell that is blank throughout shows as empty.
    if (first_field.empty())
        return trim_view(cell).empty() ? std::string() : cell;
    if (const std::optional<double> value = plain_number(first_field))
        return general_form(*value);
    return cell;
}

} // namespace ostreva
