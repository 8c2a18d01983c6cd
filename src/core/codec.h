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

/// Offset of the first byte that does not belong to a well-formed UTF-8 character (an overlong
/// form, a surrogate, a sequence cut short), or npos when the whole text is UTF-8.
std::size_t invalid_utf8_offset(std::string_view text);

/// Offset of the first byte that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
/// 0x9D), or npos when every byte is a Windows-1252 character.
std::size_t invalid_cp1252_offset(std::string_view bytes);

/// Where a byte of a UTF-8 text lies: its line (lines end as split_lines ends them) and its
/// column in characters, both counted from 1. A byte inside a malformed sequence counts as one
/// character.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
TextPosition text_position(std::string_view text, std::size_t offset);

/// Splits text into lines ending with CR LF, LF or a lone CR; a last line without end is kept,
/// an empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text);

} // namespace ostreva
