/*
 * Holds what the table editing commands share: a question whose buttons are language texts, and
 * two bounds-checked ways to address the table. Row 0 of the grid is the heading row, so analyses
 * start at row 1.
 */
#include "ui/table/table_editing.h"

#include "core/text.h"
#include "core/user_dialogs.h"
#include "ui/kit/program_language.h"

#include <vector>

namespace ostreva {

TableAnswer ask_table_question(UserDialogs& dialogs, const std::string& title,
                               const std::string& body, int yes_text, int no_text) {
    // The buttons carry the captions the question was written for; a dialog that answers with
    // the letters "O" and "N" is understood as well.
    std::vector<std::string> buttons;
    std::string yes = texte_langue(yes_text);
    std::string no = no_text > 0 ? texte_langue(no_text) : std::string();
    const auto is_letter = [](const std::string& caption) {
        return caption == "O" || caption == "N" || caption == "E" || caption == "K";
    };
    // Captions are unclear when empty, equal to each other or equal to a dialog letter. One
    // unclear caption replaces the pair, so "Oui" beside an empty text becomes "O" and "N".
    const bool no_unclear = no_text > 0 && (no.empty() || is_letter(no) || no == yes);
    if (yes.empty() || is_letter(yes) || no_unclear) {
        yes = "O";
        no = no_text > 0 ? "N" : std::string();
    }
    buttons.push_back(yes);
    if (no_text > 0)
        buttons.push_back(no);
    buttons.push_back("E");
    const std::string answer = dialogs.choose(title, body, buttons);
    if (answer == yes || answer == "O")
        return TableAnswer::yes;
    if (no_text > 0 && (answer == no || answer == "N"))
        return TableAnswer::no;
    // Anything else counts as a cancel, including "E" and an "N" given to a question that has no
    // such button.
    return TableAnswer::cancel;
}

bool is_analysis_cell(const AnalysisTable& table, int row, int column) {
    const TextGrid& grid = table.grid;
    // Both limits are tested because the grid can have more rows than there are analyses, or
    // fewer.
    return row >= 1 && row <= table.analysis_count && row < grid.row_count() && column >= 0 &&
           column < grid.col_count();
}

std::string trimmed_heading(const AnalysisTable& table, int column) {
    const TextGrid& grid = table.grid;
    // A grid without rows has no heading row to read, even when the column number is in range.
    if (column < 0 || column >= grid.col_count() || grid.row_count() == 0)
        return {};
    return trim(grid.cell(0, column));
}

} // namespace ostreva
