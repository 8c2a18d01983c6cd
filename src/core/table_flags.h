#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostreva {

struct AnalysisTable;
struct Document;

/// The columns a double click toggles or a right click fills as a whole.
enum class FlagColumn {
    none,      // a column without toggle (a right click there exports the analysis)
    groupe,    // "Groupe"
    piper,     // "Piper"
    xy,        // "XY"
    oui,       // "Korjinski", "Stat", "Phreeq": "oui" or empty
    schoeller, // "Schoeller": numbers 1..25
    stiff,     // "Stiff": numbers 1..count, kept dense
    libelle,   // "Libellé" (right click only)
    n,         // "n" (right click only)
};

/// The kind of a column, from its heading (compared trimmed).
FlagColumn flag_column(std::string_view heading);

/// `inverse_groupe_ou_aff`: the double-click toggle of a cell of the current row. "Groupe"
/// takes or loses the selected group; "Piper" steps "" → "CAL" → "C" → "A" → "L" → "CA" →
/// "CL" → "AL" → ""; "XY" toggles its first "|" field between "oui" and five blanks; the "oui"
/// columns toggle "oui"; "Schoeller" takes the lowest free number 1..25 or frees its own;
/// "Stiff" takes the number after the highest in use (at most 40 in use) or leaves and
/// renumbers the higher ones one lower. The numbering tables are worked out again from the
/// columns before and after, so that they always match them. Only analysis rows (1 to the
/// count) are toggled. Returns true when a cell changed.
bool inverse_groupe_ou_aff(Document& document, int row, int column, int selected_group);

/// Builds the Schoeller and Stiff numbering tables (slots, counts) from their columns: a cell
/// holding k (1..25, 1..40) puts its row into slot k, a later row with the same k winning.
void rebuild_numbering(Document& document);

/// The answer to a column operation's question.
enum class ColumnAnswer { yes, no };

/// The column-wide operation of a right click on a column (with Yes or No as answered), over
/// the analysis rows: "Libellé" numbers or names, "n" prefixes (replacing an earlier prefix),
/// "Groupe" all named analyses to the selected group or cleared, "Stiff" and "Schoeller"
/// cleared and numbered from the current row or cleared, "XY" field 1 and the "oui" columns
/// all "oui" or cleared, "Piper" all "CAL" or cleared. Returns the number of cells changed; 0
/// for a column without operation or an answer that does nothing.
int operation_colonne(Document& document, int column, ColumnAnswer answer, int current_row,
                      int selected_group);

/// A key released in a "Piper" cell (the cell's text before the key): "A", "C" or "L" (either
/// case) toggles that letter and the cell is rewritten in upper case in the order C, A, L;
/// nullopt for any other key (the caller beeps, as it also does for "C").
std::optional<std::string> piper_key_toggle(std::string_view cell, char key);

/// What a "Groupe" cell keeps after a key: its digits only.
std::string groupe_digits(std::string_view cell);

/// Clears every cell of a block of table rows and columns (the Delete key), within the
/// analysis rows; row 0 is never touched. Returns the number of cells that held any text.
int clear_cells(AnalysisTable& table, int top, int left, int bottom, int right);

/// F9: copies the cell's text into the same column of every analysis below it. Returns the
/// number of rows written (0 outside the analyses).
int copy_down(AnalysisTable& table, int row, int column);

/// F8: the heading and every analysis's trimmed value of a column, one per CR LF line.
std::string column_clipboard_text(const AnalysisTable& table, int column);

/// What `Edit2` shows for a cell: its text, or in the columns from "Ca" to "SiO2" the value of
/// field 1 in general form when it is a plain number; empty stays empty, and a text that is
/// not a number ("<0,5", "n.a.") is shown as it is.
std::string current_value_text(const AnalysisTable& table, int row, int column);

} // namespace ostreva
