#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// Appends one row in comma text: cells joined by ",", a cell quoted when it holds a blank, a
/// control character, a comma or a double quote (quotes doubled), an empty cell as nothing;
/// with blank_as_empty a cell of blanks only is written as an empty cell too.
void append_comma_text(std::string& out, std::span<const std::string> cells,
                       bool blank_as_empty = false);
/// The same row as a new string.
std::string comma_text(std::span<const std::string> cells);

/// Splits a comma-text line: outside quotes a comma, a blank or a control character ends an
/// item (runs of blanks and control characters are skipped); a trailing comma yields a last
/// empty item.
std::vector<std::string> split_comma_text(std::string_view line);
/// Same, into an existing vector (cleared first), to reuse its storage.
void split_comma_text(std::string_view line, std::vector<std::string>& items);

} // namespace ostreva
