#pragma once

#include "core/document.h"
#include "io/data_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// Outcome of reading a tab-separated table.
using TsvRead = DocumentRead;

/// Reads a UTF-8 tab-separated table (first line headings) onto the canonical layout of a new
/// table: each column under its heading, unknown headings appended as extra columns; cells
/// unescape \t, \r, \n and \\. A text that is not UTF-8 is refused with the line and column of
/// its first wrong byte.
[[nodiscard]] TsvRead read_tsv(std::string_view text,
                               const std::vector<std::string>& extra_columns);

/// True when the bytes are not UTF-8 but every one of them is a Windows-1252 character.
bool tsv_reads_as_cp1252(std::string_view bytes);

/// Why the bytes cannot be read as Windows-1252 (the line and column of the first unassigned
/// byte), or empty when they can.
std::string cp1252_table_error(std::string_view bytes);

/// The table as UTF-8 tab-separated text, cells as they stand, with \t, \r, \n and \\ escaped.
std::string write_tsv(const AnalysisTable& table);

} // namespace ostreva
