#pragma once

#include "core/text_grid.h"

#include <array>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

struct UserDialogs;

/// The analysis table: row 0 the headings, rows 1..analysis_count one analysis each, and at
/// least 2 rows even when empty.
struct AnalysisTable {
    TextGrid grid;
    int analysis_count = 0;
    /// While on, `indice_grid` gives a missing heading a column instead of asking (reading a data
    /// file or a text table turns it on, opening a workbook turns it off).
    bool creation_mode = false;
    friend bool operator==(const AnalysisTable&, const AnalysisTable&) = default;
};

inline constexpr int k_base_column_count = 13;
inline constexpr int k_vocabulary_count = 100;
/// No table holds more analyses: the label tables of the diagrams have this many entries.
inline constexpr int k_max_analyses = 10500;

/// Headings of the 13 base columns, "n" to "TDS".
const std::array<std::string_view, k_base_column_count>& base_headings();
/// Headings of the vocabulary, columns 13 ("T°C") to 112 ("FI").
const std::array<std::string_view, k_vocabulary_count>& vocabulary_headings();

/// Resets the table to the 13 base columns and 2 empty rows, with no analysis.
void init_stringGrid1_n_analyse(AnalysisTable& table);
/// Writes the vocabulary headings from column 13 on, then the extra columns, and sets the column
/// count to match.
void complement_initialisation(AnalysisTable& table, const std::vector<std::string>& extra_columns);
/// A new empty table with the canonical layout.
AnalysisTable new_analysis_table(const std::vector<std::string>& extra_columns);

/// The extra-column list and what the user must be told about it.
struct ExtraColumns {
    std::vector<std::string> headings;
    std::vector<std::string> warnings;
};
/// Reads the extra-column list: trimmed lines, blank and apostrophe lines skipped, a heading of
/// the base columns or the vocabulary skipped with a warning.
ExtraColumns read_extra_columns(std::istream& in);
/// The same list read from the file's bytes.
ExtraColumns read_extra_columns(std::string_view bytes);
/// Reads "colonnes_supplementaires.txt" in the given folder; a missing file means no extra
/// column, and one that cannot be read (not a regular file, too large) gives a warning.
ExtraColumns lire_colonnes_supplementaires(const std::filesystem::path& folder);
inline constexpr std::string_view k_extra_columns_file = "colonnes_supplementaires.txt";

/// Column of a heading in any text grid (compared trimmed, the rightmost wins), or -1.
int indice_grid(const TextGrid& grid, std::string_view heading);

/// Result of a lookup that may create the column or ask the user.
struct ColumnLookup {
    int index = -1;
    /// The user answered "Non" to the missing-column question: the caller must end the program
    /// (after saving the backup).
    bool quit_requested = false;
};
/// Column of a heading in the analysis table; with the creation mode on a missing heading gets
/// the first column with an empty heading and empty cells, or a new column; with it off the
/// user is asked whether to go on (-1) or quit.
[[nodiscard]] ColumnLookup indice_grid(AnalysisTable& table, std::string_view heading,
                                       UserDialogs& dialogs);

/// Text of the missing-column question for a table of the given column count.
std::string missing_column_question(int col_count, std::string_view heading);

/// Positions used by range walks; -1 when the heading is absent.
struct ColumnRange {
    int first = -1;
    int last = -1;
    bool valid() const { return first >= 0 && last >= first; }
};
/// The ion block, "Ca" to "SiO2" inclusive.
ColumnRange ion_block(const TextGrid& grid);
/// The activity range, "Ca" to "H4SiO4" inclusive ("SiO2" is excepted by the callers).
ColumnRange activity_range(const TextGrid& grid);
/// From a heading to the last column.
ColumnRange columns_from(const TextGrid& grid, std::string_view heading);

} // namespace ostreva
