#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// UTF-8 text of Windows-1252 bytes (the five unassigned bytes map to U+0081 etc.).
std::string cp1252_to_utf8(std::string_view bytes);

/// Windows-1252 bytes of UTF-8 text, with the count of characters that had no byte and were
/// written as "?" (malformed UTF-8 counts too).
struct Cp1252Bytes {
    std::string bytes;
    int unmappable = 0;
};
Cp1252Bytes utf8_to_cp1252(std::string_view text);

/// Splits text into lines ending with CR LF or LF (a lone CR stays in its line); a last line
/// without end is kept, an empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text);

} // namespace ostreva
