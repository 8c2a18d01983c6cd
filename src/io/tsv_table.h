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
/// unescape \t, \r, \n and \\.
[[nodiscard]] TsvRead read_tsv(std::string_view text,
                               const std::vector<std::string>& extra_columns);

/// The table as UTF-8 tab-separated text, cells as they stand, with \t, \r, \n and \\ escaped.
std::string write_tsv(const AnalysisTable& table);

} // namespace ostreva
