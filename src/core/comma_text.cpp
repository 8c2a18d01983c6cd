#include "core/comma_text.h"

namespace ostreva {

namespace {

// Blanks and control characters: they end an unquoted item and are skipped between items.
// Bytes from 0x80 on are parts of UTF-8 characters and count as ordinary characters.
bool is_separator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool needs_quotes(std::string_view cell) {
    for (const char c : cell)
        if (is_separator(c) || c == ',' || c == '"')
            return true;
    return false;
}

const char* skip_separators(const char* p, const char* end) {
    while (p < end && is_separator(*p))
        ++p;
    return p;
}

// Reads a quoted item starting at the opening quote into item; returns the position after the
// closing quote, or the end of the line when the quote is never closed.
const char* read_quoted(const char* p, const char* end, std::string& item) {
    ++p;
    for (;;) {
        const char* start = p;
        while (p < end && *p != '"')
            ++p;
        item.append(start, p);
        if (p == end)
            return end;
        if (p + 1 < end && p[1] == '"') {
            item.push_back('"');
            p += 2;
        } else {
            return p + 1;
        }
    }
}

} // namespace

void append_comma_text(std::string& out, std::span<const std::string> cells, bool blank_as_empty) {
    bool first = true;
    for (const std::string& cell : cells) {
        if (!first)
            out.push_back(',');
        first = false;
        if (blank_as_empty && cell.find_first_not_of(' ') == std::string::npos)
            continue;
        if (!needs_quotes(cell)) {
            out.append(cell);
            continue;
        }
        out.push_back('"');
        std::size_t start = 0;
        for (std::size_t quote = cell.find('"'); quote != std::string::npos;
             quote = cell.find('"', start)) {
            out.append(cell, start, quote + 1 - start);
            out.push_back('"');
            start = quote + 1;
        }
        out.append(std::string_view(cell).substr(start));
        out.push_back('"');
    }
}

std::string comma_text(std::span<const std::string> cells) {
    std::size_t size = cells.size();
    for (const std::string& cell : cells)
        size += cell.size() + 2;
    std::string out;
    out.reserve(size);
    append_comma_text(out, cells);
    return out;
}

std::vector<std::string> split_comma_text(std::string_view line) {
    std::vector<std::string> items;
    split_comma_text(line, items);
    return items;
}

void split_comma_text(std::string_view line, std::vector<std::string>& items) {
    // Items are written into the strings already in the vector, so that a vector reused line
    // after line keeps their storage.
    std::size_t count = 0;
    const auto next_item = [&]() -> std::string& {
        if (count == items.size())
            items.emplace_back();
        std::string& item = items[count++];
        item.clear();
        return item;
    };

    const char* p = line.data();
    const char* const end = p + line.size();
    p = skip_separators(p, end);
    while (p < end) {
        std::string& item = next_item();
        if (*p == '"') {
            p = read_quoted(p, end, item);
        } else {
            const char* start = p;
            while (p < end && !is_separator(*p) && *p != ',')
                ++p;
            item.assign(start, p);
        }
        p = skip_separators(p, end);
        if (p < end && *p == ',') {
            if (p + 1 == end)
                next_item();
            p = skip_separators(p + 1, end);
        }
    }
    items.resize(count);
}

} // namespace ostreva
