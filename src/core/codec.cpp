#include "core/codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace ostreva {

namespace {

// Code points of the bytes 0x80..0x9F; the five bytes Windows-1252 leaves unassigned keep their
// own value, as the system's conversion does, so that they survive a round trip.
constexpr std::array<char32_t, 32> k_high_controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

constexpr char32_t code_point_of(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return k_high_controls[byte - 0x80];
    return byte;
}

// The UTF-8 form of every byte above 0x7F, worked out once at compile time.
struct Utf8Of {
    std::array<char, 3> bytes{};
    std::uint8_t size = 0;
};

constexpr Utf8Of utf8_of(char32_t cp) {
    Utf8Of out;
    if (cp < 0x800) {
        out.bytes = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0};
        out.size = 2;
    } else {
        out.bytes = {static_cast<char>(0xE0 | (cp >> 12)),
                     static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (cp & 0x3F))};
        out.size = 3;
    }
    return out;
}

constexpr std::array<Utf8Of, 128> make_high_table() {
    std::array<Utf8Of, 128> table{};
    for (int b = 0x80; b <= 0xFF; ++b)
        table[static_cast<std::size_t>(b - 0x80)] =
            utf8_of(code_point_of(static_cast<unsigned char>(b)));
    return table;
}
constexpr std::array<Utf8Of, 128> k_high_utf8 = make_high_table();

constexpr std::array<std::uint8_t, 256> make_length_table() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<std::size_t>(b)] =
            b < 0x80 ? 1 : k_high_utf8[static_cast<std::size_t>(b - 0x80)].size;
    return table;
}
constexpr std::array<std::uint8_t, 256> k_utf8_length = make_length_table();

constexpr std::uint64_t k_high_bits = 0x8080808080808080ULL;

// Length of the run of bytes below 0x80 starting at p, eight bytes at a time.
std::size_t ascii_run(const char* p, std::size_t n) {
    std::size_t i = 0;
    while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & k_high_bits) != 0)
            break;
        i += 8;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

// The Windows-1252 byte of a code point above 0x7F, or 0 when it has none. Characters outside
// Latin-1 are rare in tables, so a walk over the 32 special bytes costs nothing that matters.
unsigned char cp1252_byte(char32_t cp) {
    if (cp >= 0xA0 && cp <= 0xFF)
        return static_cast<unsigned char>(cp);
    for (std::size_t k = 0; k < k_high_controls.size(); ++k)
        if (k_high_controls[k] == cp)
            return static_cast<unsigned char>(0x80 + k);
    return 0;
}

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Decodes one UTF-8 sequence at p (whose first byte is above 0x7F). A malformed sequence is
// consumed as its longest valid beginning (at least one byte) and gives no code point, so that
// one bad character becomes one "?".
struct Decoded {
    char32_t cp = 0;
    std::size_t length = 1;
    bool ok = false;
};

Decoded decode_utf8(const unsigned char* p, std::size_t n) {
    const unsigned char lead = p[0];
    std::size_t need;
    char32_t cp;
    // The second byte's range is narrowed where the lead byte alone would allow an overlong
    // form, a surrogate or a code point beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    std::size_t i = 1;
    for (; i <= need; ++i) {
        if (i >= n)
            return {0, i, false};
        const unsigned char b = p[i];
        if (i == 1 ? (b < low || b > high) : !is_continuation(b))
            return {0, i, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, i, true};
}

} // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    const std::size_t n = bytes.size();
    const char* in = bytes.data();
    std::size_t out_size = 0;
    for (const char c : bytes)
        out_size += k_utf8_length[static_cast<unsigned char>(c)];

    std::string out;
    out.resize(out_size);
    char* w = out.data();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = ascii_run(in + i, n - i);
        std::memcpy(w, in + i, run);
        w += run;
        i += run;
        while (i < n && static_cast<unsigned char>(in[i]) >= 0x80) {
            const Utf8Of& u = k_high_utf8[static_cast<unsigned char>(in[i]) - 0x80U];
            w[0] = u.bytes[0];
            w[1] = u.bytes[1];
            if (u.size == 3)
                w[2] = u.bytes[2];
            w += u.size;
            ++i;
        }
    }
    return out;
}

Cp1252Bytes utf8_to_cp1252(std::string_view text) {
    const std::size_t n = text.size();
    const char* in = text.data();
    Cp1252Bytes result;
    result.bytes.resize(n); // never longer than the UTF-8 text
    char* w = result.bytes.data();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = ascii_run(in + i, n - i);
        std::memcpy(w, in + i, run);
        w += run;
        i += run;
        while (i < n && static_cast<unsigned char>(in[i]) >= 0x80) {
            const Decoded d = decode_utf8(reinterpret_cast<const unsigned char*>(in + i), n - i);
            const unsigned char byte = d.ok ? cp1252_byte(d.cp) : 0;
            if (byte != 0) {
                *w++ = static_cast<char>(byte);
            } else {
                *w++ = '?';
                ++result.unmappable;
            }
            i += d.length;
        }
    }
    result.bytes.resize(static_cast<std::size_t>(w - result.bytes.data()));
    return result;
}

std::size_t invalid_utf8_offset(std::string_view text) {
    const std::size_t n = text.size();
    const char* in = text.data();
    std::size_t i = 0;
    while (i < n) {
        i += ascii_run(in + i, n - i);
        if (i == n)
            break;
        const Decoded d = decode_utf8(reinterpret_cast<const unsigned char*>(in + i), n - i);
        if (!d.ok)
            return i;
        i += d.length;
    }
    return std::string_view::npos;
}

std::size_t invalid_cp1252_offset(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80 && byte < 0xA0 && k_high_controls[byte - 0x80U] == byte)
            return i;
    }
    return std::string_view::npos;
}

TextPosition text_position(std::string_view text, std::size_t offset) {
    TextPosition position;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++position.line;
            position.column = 1;
        } else if (!is_continuation(static_cast<unsigned char>(c))) {
            ++position.column;
        }
    }
    return position;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.empty())
        return lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    const char* const begin = text.data();
    const std::size_t size = text.size();
    // The next LF is looked up only once the lines have passed the previous one, so that a
    // text of lone CRs is cut in one pass rather than searched to its end for every line.
    const auto lf_from = [&](std::size_t from) {
        const void* lf = std::memchr(begin + from, '\n', size - from);
        return lf == nullptr ? size
                             : static_cast<std::size_t>(static_cast<const char*>(lf) - begin);
    };
    std::size_t next_lf = lf_from(0);
    std::size_t start = 0;
    while (start < size) {
        if (next_lf < start)
            next_lf = lf_from(start);
        const void* cr = std::memchr(begin + start, '\r', next_lf - start);
        std::size_t stop = next_lf;
        std::size_t after = next_lf + 1;
        if (cr != nullptr) {
            stop = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
            after = stop + 1 == next_lf ? next_lf + 1 : stop + 1;
        }
        lines.push_back(text.substr(start, stop - start));
        start = after;
    }
    return lines;
}

} // namespace ostreva
