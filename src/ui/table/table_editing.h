#pragma once

#include "core/analysis_table.h"

#include <string>

namespace ostreva {

struct UserDialogs;

// What the parts of the table editing share: the questions they ask and how they read cells.

/// How a question of the table editing was answered.
enum class TableAnswer { yes, no, cancel };

/// Asks title/body with the buttons of language texts yes_text and no_text (no_text 0: no
/// such button) and "E" to cancel; captions that would be unclear (empty, alike, or one of the
/// dialog letters) become "O" and "N". Returns the answer, "O" and "N" understood as well.
TableAnswer ask_table_question(UserDialogs& dialogs, const std::string& title,
                               const std::string& body, int yes_text, int no_text);

/// True when row is an analysis (1 to the analysis count) and column a column of the table.
bool is_analysis_cell(const AnalysisTable& table, int row, int column);
/// The heading of column without its blanks, empty when there is no such column.
std::string trimmed_heading(const AnalysisTable& table, int column);

} // namespace ostreva
