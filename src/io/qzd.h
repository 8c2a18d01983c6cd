#pragma once

#include "core/document.h"
#include "core/outcome.h"
#include "io/data_file.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

class LanguageTexts;
struct UserDialogs;

/// Outcome of reading a data file. When it failed, `error` is what the user must be told and the
/// document must be left as it was.
using QzdRead = DocumentRead;

/// Reads a data file's content (Windows-1252 bytes, CR LF or LF) into a fresh table on a copy
/// of `current`; with `full` on, the groups, colours, window settings and labels too.
[[nodiscard]] QzdRead parse_qzd(std::string_view bytes, bool full, const Document& current,
                                UserDialogs& dialogs, const LanguageTexts& texts);
/// Same, naming the file as `file_name` in the messages.
[[nodiscard]] QzdRead parse_qzd(std::string_view bytes, bool full, const Document& current,
                                UserDialogs& dialogs, const LanguageTexts& texts,
                                std::string_view file_name);
/// The message for a data file that is not there, naming it as `file`.
std::string missing_file_message(std::string_view file);

/// Reads a data file from disk, the quotes around its name dropped: the missing-file and
/// foreign-file messages.
[[nodiscard]] QzdRead lire_qzd(const std::string& path, bool full, const Document& current,
                               UserDialogs& dialogs, const LanguageTexts& texts);

/// Language text of the question asked before the groups of a file replace a group table that
/// has legends (answers "O" keep, "N" take the file's).
inline constexpr int k_keep_groups_question_text = 825;

/// The bytes of a data file and the number of characters Windows-1252 could not hold.
struct QzdBytes {
    std::string bytes;
    int unmappable = 0;
};
QzdBytes qzd_bytes(const Document& document);

/// Writes the data file atomically (temporary file, then rename).
[[nodiscard]] Outcome ecrire_qzd(const std::filesystem::path& path, const Document& document,
                                 ReadOnlyTarget read_only = ReadOnlyTarget::refuse);

/// Outcome of appending the rows of a data file to the current table.
struct MergeReport : Outcome {
    std::string first_line; // the file's heading line, shown as the window caption
    int rows_added = 0;
};
/// Appends the table rows of a file whose first line holds the headings, column by column.
[[nodiscard]] MergeReport lire_donnees_seules_bytes(std::string_view bytes, AnalysisTable& table);
/// Same, naming the file as `file_name` in the messages.
[[nodiscard]] MergeReport lire_donnees_seules_bytes(std::string_view bytes, AnalysisTable& table,
                                                    std::string_view file_name);
[[nodiscard]] MergeReport lire_donnees_seules(const std::filesystem::path& path,
                                              AnalysisTable& table);

} // namespace ostreva
