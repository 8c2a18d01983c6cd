#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostreva {

struct AnalysisTable;
struct Document;
struct IonTable;
class TextGrid;

/// Columns from this index on take what is typed through `traite_formule`; those before it
/// (n, Nom, Libellé, Date, Groupe and the first flags) store the typed text as it is.
inline constexpr int k_first_formula_column = 9;

/// The "n" text of the analysis numbered `number`: `format_fixe` of width 4 without decimals up
/// to 9 999, the plain integer from 10 000 on (where width 4 would turn to "1,047E4").
std::string row_number_text(int number);

/// A value worked out from an expression, or what the user must be told instead.
struct ExpressionValue {
    double value = 0;
    std::string error; // empty when the value holds
    bool ok() const { return error.empty(); }
};

/// A plain number as typed in a cell: [sign] digits [separator digits] [E [sign] digits], with
/// "." or "," as separator and nothing else; far beyond the range of a double it is ±infinity
/// (or 0 for a tiny one). None for any other text ("<0,5", "n.a.", "1e3").
std::optional<double> read_plain_number(std::string_view text);

/// Value of an arithmetic expression of numbers (E exponents, "." or "," decimals), unary signs,
/// "*" and "/" before "+" and "-", left to right; an error for a malformed operand, a division
/// by zero or a non-finite result.
[[nodiscard]] ExpressionValue calcule_expression(std::string_view text);

/// The text a typed value turns into, or what the user must be told (the cell then stays).
struct FormulaResult {
    std::string text;
    std::string error; // empty when `text` is to be stored
    bool ok() const { return error.empty(); }
};

/// True when a text is a number followed by "m" or "M" (a value typed in mmol/L).
bool is_mmol_text(std::string_view text);

/// What a text typed into the column headed `heading` stores: a number with "m"/"M" converted
/// from mmol/L to mg/L, a formula evaluated in general form, any other text trimmed as typed.
[[nodiscard]] FormulaResult traite_formule(std::string_view text, std::string_view heading,
                                           const IonTable& ions);

/// Outcome of committing a typed value into a cell.
struct CellCommit {
    bool stored = false;
    std::string text;  // the cell's new text when stored
    std::string error; // what the user must be told when not stored
};

/// Stores a typed value into a cell (through `traite_formule` from `k_first_formula_column`
/// on); an empty table then counts one analysis. A refused formula leaves the cell unchanged.
[[nodiscard]] CellCommit commit_typed_value(AnalysisTable& table, int row, int col,
                                            std::string_view typed, const IonTable& ions);

/// The four sorts of the analysis table.
enum class SortKind { text_ascending, text_descending, number_ascending, number_descending };

/// Sorts the analyses on one column, carrying their label entries and numbering slots; the
/// numeric sorts of "Date" compare calendar dates (a cell that is not a date as 0).
void trier(Document& document, int column, SortKind kind);

/// Where `inserer_analyse` puts the new empty analysis.
enum class InsertPlace { at_current, below_current };

/// Inserts an empty analysis and returns the row to make current; none when the table is full.
[[nodiscard]] std::optional<int> inserer_analyse(Document& document, int current_row,
                                                 InsertPlace place);

/// Which analyses `effacer_analyse` removes.
enum class DeleteScope { current, current_and_below, current_and_above };

/// Removes analyses with their label entries and returns the row to make current; none when the
/// table holds no analysis.
[[nodiscard]] std::optional<int> effacer_analyse(Document& document, int current_row,
                                                 DeleteScope scope);

enum class SearchDirection { forward, backward };

/// The first analysis after (forward) or before (backward) the current row whose Nom or Libellé
/// holds the text, trimmed and compared in ASCII upper case; none without a match.
std::optional<int> find_in_names(const TextGrid& grid, int analysis_count, int current_row,
                                 std::string_view text, SearchDirection direction);

} // namespace ostreva
