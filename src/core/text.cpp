#include "core/text.h"

#include "core/numbers.h"

#include <algorithm>
#include <vector>

namespace ostreva {

namespace {

std::string blanks(int n) {
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : "";
}

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Calls visit(piece) for each piece between delimiters, in order, until visit returns false.
// With skip_empty, pieces of no character (doubled, leading or trailing delimiters) are not
// fields at all.
template <typename Visit>
void for_each_piece(std::string_view text, char delimiter, bool skip_empty, Visit visit) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (!(skip_empty && piece.empty()) && !visit(piece))
            return;
        if (end == text.size())
            return;
        start = end + 1;
    }
}

std::string_view nth_piece(std::string_view text, int n, char delimiter, bool skip_empty) {
    std::string_view found;
    int index = 0;
    for_each_piece(text, delimiter, skip_empty, [&](std::string_view piece) {
        if (++index < n)
            return true;
        found = piece;
        return false;
    });
    return trim_view(found);
}

} // namespace

std::string_view trim_view(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string trim(std::string_view text) {
    return std::string(trim_view(text));
}

std::string remove_blanks_and_tabs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

std::string remove_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 32)
            out += c;
    return out;
}

int count_char(std::string_view text, char c) {
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

std::string repeat_char(char c, int n) {
    return n > 0 ? std::string(static_cast<std::size_t>(n), c) : "";
}

int char_count(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation_byte(c); }));
}

std::string first_characters(std::string_view text, int count) {
    std::size_t end = 0;
    int seen = 0;
    while (end < text.size()) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            if (seen == count)
                break;
            ++seen;
        }
        ++end;
    }
    return std::string(text.substr(0, end));
}

std::string fill_right(std::string_view text, int n) {
    std::string out(text);
    out += blanks(2 * (n - char_count(text)));
    return out;
}

std::string fill_left(std::string_view text, int n) {
    std::string out = blanks(2 * (n - char_count(text)));
    out += text;
    return out;
}

std::string align_decimal(std::string_view text, int n) {
    const std::size_t at = text.find(decimal_separator());
    if (at == std::string_view::npos)
        return fill_left(text, n);
    const int position = char_count(text.substr(0, at)) + 1;
    if (n < position)
        return std::string(text);
    std::string out = blanks(2 * (n - position + 1));
    out += text;
    return out;
}

void append_aligned(std::string& out, std::string_view text, int decimal_column, int width) {
    const int count = char_count(text);
    const std::size_t at = text.find(decimal_separator());
    int lead = 0;
    if (at == std::string_view::npos) {
        lead = 2 * (decimal_column - count);
    } else {
        const int position = char_count(text.substr(0, at)) + 1;
        if (decimal_column >= position)
            lead = 2 * (decimal_column - position + 1);
    }
    lead = std::max(lead, 0);
    const int trail = std::max(2 * (width - (lead + count)), 0);
    out.append(static_cast<std::size_t>(lead), ' ');
    out += text;
    out.append(static_cast<std::size_t>(trail), ' ');
}

std::string normalise_separator(std::string_view text) {
    std::string out(text);
    const char separator = decimal_separator();
    for (char& c : out)
        if (c == '.' || c == ',')
            c = separator;
    return out;
}

std::string to_point(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), decimal_separator(), '.');
    return out;
}

std::string _extrait(std::string_view text, int n, char delimiter) {
    // Readers of numbers take this marker for 0, and it stands out where it is shown.
    if (text.empty())
        return "_extraitUTIL<>";
    if (n < 1)
        return {};
    return std::string(nth_piece(text, n, delimiter, true));
}

std::string _extrait_vides(std::string_view text, int n, char delimiter) {
    if (text.empty())
        return "_extraitUTIL<>";
    if (n < 1)
        return {};
    // A leading delimiter opens an empty first field like any other, so that a line whose first
    // cell is empty keeps its cells in their columns.
    return std::string(nth_piece(text, n, delimiter, false));
}

std::string field(std::string_view cell, int n) {
    // The cell is read as if followed by one blank, which only matters for an empty cell: it
    // has one empty field rather than none.
    if (n < 1)
        return {};
    return std::string(nth_piece(cell, n, '|', true));
}

std::string_view field_view(std::string_view cell, int n) {
    if (n < 1)
        return {};
    return nth_piece(cell, n, '|', true);
}

std::string replace_field(std::string_view text, int n, std::string_view value) {
    if (n < 1)
        return std::string(text);
    if (n == 1 && text.find('|') == std::string_view::npos)
        return std::string(value);
    std::vector<std::string_view> fields;
    for_each_piece(text, '|', true, [&](std::string_view piece) {
        fields.push_back(trim_view(piece));
        return true;
    });
    if (fields.empty())
        fields.emplace_back();
    // Missing fields are added rather than replacing the text whole: field 1 holds the value
    // that was entered and must survive. An empty field inside is written as one blank, since
    // the readers merge doubled delimiters and would shift every field after it.
    const auto wanted = static_cast<std::size_t>(n);
    if (fields.size() < wanted)
        fields.resize(wanted);
    fields[wanted - 1] = value;
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += '|';
        if (fields[i].empty() && i + 1 < fields.size())
            out += ' ';
        else
            out += fields[i];
    }
    return out;
}

} // namespace ostreva
