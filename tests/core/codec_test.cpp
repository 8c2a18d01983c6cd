/*
 * Checks the conversion between Windows-1252 and UTF-8 and the text helpers beside it: line
 * splitting, the two validity checks and the mapping of a byte offset to a line and column. Cases
 * sit in tables, and a trace naming the current row lets a failure inside a loop be tied to its
 * input. The converters run against fixed texts as well as against each other, because a mistake
 * made alike in both directions would cancel out in a round trip. The tests share constant data
 * only, so their order does not matter.
 */
#include "core/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ostreva {
namespace {

// One byte and the UTF-8 text it must become. Some expected texts are typed as plain characters,
// so this source has to be saved and compiled as UTF-8 for the comparisons to hold.
struct ByteCase {
    unsigned char byte;
    const char* utf8;
};
// The 0x80..0x9F row of the Windows-1252 code chart; the five unassigned bytes keep their own
// code point (U+0081 etc.), written here as their two UTF-8 bytes.
constexpr ByteCase special_bytes[] = {
    {0x80, "€"},
    {0x81, "\xC2\x81"},
    {0x82, "‚"},
    {0x83, "ƒ"},
    {0x84, "„"},
    {0x85, "…"},
    {0x86, "†"},
    {0x87, "‡"},
    {0x88, "ˆ"},
    {0x89, "‰"},
    {0x8A, "Š"},
    {0x8B, "‹"},
    {0x8C, "Œ"},
    {0x8D, "\xC2\x8D"},
    {0x8E, "Ž"},
    {0x8F, "\xC2\x8F"},
    {0x90, "\xC2\x90"},
    {0x91, "‘"},
    {0x92, "’"},
    {0x93, "“"},
    {0x94, "”"},
    {0x95, "•"},
    {0x96, "–"},
    {0x97, "—"},
    {0x98, "˜"},
    {0x99, "™"},
    {0x9A, "š"},
    {0x9B, "›"},
    {0x9C, "œ"},
    {0x9D, "\xC2\x9D"},
    {0x9E, "ž"},
    {0x9F, "Ÿ"},
    // Latin-1 half: the byte is the code point
    {0xA0, "\xC2\xA0"},
    {0xB0, "°"},
    {0xE9, "é"},
    {0xFF, "ÿ"},
};

TEST(Codec, MapsEverySpecialByteBothWays) {
    for (const auto& c : special_bytes) {
        // The cast to int makes the trace print a number such as 128 instead of a raw high byte.
        SCOPED_TRACE(static_cast<int>(c.byte));
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(cp1252_to_utf8(byte), c.utf8);
        const Cp1252Bytes back = utf8_to_cp1252(c.utf8);
        EXPECT_EQ(back.bytes, byte);
        EXPECT_EQ(back.unmappable, 0);
    }
}

// Covers the bytes the table above leaves out, 0 among them, so both converters must go by the
// length of the text and not stop at a zero byte.
TEST(Codec, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const Cp1252Bytes back = utf8_to_cp1252(cp1252_to_utf8(all));
    EXPECT_EQ(back.bytes, all);
    EXPECT_EQ(back.unmappable, 0);
}

TEST(Codec, AsciiRunsOfAnyLengthAroundHighBytes) {
    // ASCII runs of every length around one high byte exercise the word-at-a-time copy at each
    // alignment; the expected text is built piece by piece.
    for (std::size_t before = 0; before < 20; ++before) {
        SCOPED_TRACE(before);
        const std::string head(before, 'a');
        // The remainder gives the tail a length that differs from the head's once the head reaches
        // 11: with 13 bytes before, the tail has 2, which puts 0xE9 at offset 13 and 0x80 at
        // offset 16.
        const std::string tail(before % 11, 'z');
        EXPECT_EQ(cp1252_to_utf8(head + "\xE9" + tail + "\x80"), head + "é" + tail + "€");
        EXPECT_EQ(utf8_to_cp1252(head + "é" + tail + "€").bytes, head + "\xE9" + tail + "\x80");
    }
}

// Input, expected bytes and expected count of replaced pieces. Some literals are split before a
// "b" because that letter is a hex digit and would otherwise be taken into the escape in front of
// it.
struct UnmappableCase {
    const char* name;
    std::string_view utf8;
    std::string_view bytes;
    int unmappable;
};
// Worked by hand: each character without a byte, and each malformed sequence (its longest
// valid beginning, or a single stray byte), becomes one "?".
constexpr UnmappableCase unmappable_cases[] = {
    {"plain text", "Libellé €", "Libell\xE9 \x80", 0},
    {"greek omega", "a\u03A9b", "a?b", 1},
    {"emoji of four bytes",
     "a\xF0\x9F\x98\x80"
     "b",
     "a?b", 1},
    {"C1 control whose byte is taken by the euro sign", "\xC2\x80", "?", 1},
    {"stray continuation byte",
     "a\x80"
     "b",
     "a?b", 1},
    {"truncated at the end", "ab\xC3", "ab?", 1},
    {"truncated three-byte sequence", "\xE2\x82x", "?x", 1},
    {"overlong slash", "\xC0\xAF", "??", 2},
    {"encoded surrogate", "\xED\xA0\x80", "???", 3},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????", 4},
    {"two unmappable in a row", "\u4E2D\u6587", "??", 2},
};

TEST(Codec, WritesAQuestionMarkForEachCharacterWithoutAByte) {
    for (const auto& c : unmappable_cases) {
        SCOPED_TRACE(c.name);
        const Cp1252Bytes out = utf8_to_cp1252(c.utf8);
        EXPECT_EQ(out.bytes, c.bytes);
        // The count follows the question marks, not the input bytes: E2 82 is one valid beginning
        // and counts once, while in ED A0 80 the second byte cannot follow ED, so three pieces are
        // counted.
        EXPECT_EQ(out.unmappable, c.unmappable);
    }
}

struct LinesCase {
    const char* name;
    std::string_view text;
    std::vector<std::string_view> lines;
};

// A CR directly before an LF forms one end with it; any other CR ends a line by itself. In
// "a\r\r\n" the first CR ends "a" and the second pairs with the LF, which leaves one empty line.
// An end closes a line and does not open another, so the empty text has no lines.
TEST(SplitLines, EndsLinesAtCrLfLfAndLoneCr) {
    const LinesCase cases[] = {
        {"empty text", "", {}},
        {"one line without end", "a", {"a"}},
        {"CR LF and LF", "a\r\nb\nc", {"a", "b", "c"}},
        {"final end makes no extra line", "a\r\nb\r\n", {"a", "b"}},
        {"stray CR in a CR LF text ends a line", "a\rb\r\n", {"a", "b"}},
        {"CR at the very end", "a\r", {"a"}},
        {"CR only, old Mac text", "n\rA\r\rB", {"n", "A", "", "B"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines kept", "\r\n\n", {"", ""}},
        {"empty line between", "a\r\n\r\nb", {"a", "", "b"}},
        {"CR before CR LF", "a\r\r\n", {"a", ""}},
        {"lone CRs", "\r\r", {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_lines(c.text), c.lines);
    }
}

// The offset is where the malformed sequence begins, not where it breaks off: "ok" followed by E2
// 82 gives 2, although the text only runs out at 4. Valid text gives npos.
TEST(Utf8Check, FindsTheFirstByteThatIsNotUtf8) {
    constexpr std::size_t none = std::string_view::npos;
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t offset;
    };
    const Case cases[] = {
        {"ASCII", "Nom\tCa\r\n", none},
        {"two-, three- and four-byte characters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xA7", none},
        {"Windows-1252 e acute", "Caf\xE9\n", 3},
        {"lone continuation byte", "a\x80", 1},
        {"overlong slash", "ab\xC0\xAF", 2},
        {"UTF-16 surrogate", "\xED\xA0\x80", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"cut short at the end", "ok\xE2\x82", 2},
        {"after a long ASCII run", "0123456789abcdef\xFF", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(invalid_utf8_offset(c.text), c.offset);
    }
}

TEST(Cp1252Check, FindsTheFirstUnassignedByte) {
    EXPECT_EQ(invalid_cp1252_offset("Caf\xE9 \x80\x9F\xFF"), std::string_view::npos);
    for (const char byte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        // Going through unsigned char first keeps the trace positive where char is signed; 0x81
        // would otherwise show as -127.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte)));
        EXPECT_EQ(invalid_cp1252_offset(std::string("ab\xE9") + byte), 3u);
    }
}

// The offset counts bytes from 0, line and column count from 1. In the accents case the four
// characters before and at offset 5 take 2, 1, 2 and 1 bytes, so the "x" there is in column 4.
TEST(TextPosition, CountsLinesAsSplitLinesAndColumnsInCharacters) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t offset, line, column;
    };
    const Case cases[] = {
        {"start", "abc", 0, 1, 1},
        {"first line", "abc", 2, 1, 3},
        {"after LF", "a\nbc", 3, 2, 2},
        {"after CR LF, one line end", "a\r\nbc", 4, 2, 2},
        {"after a lone CR", "a\rbc", 3, 2, 2},
        {"CR only lines", "a\r\rb", 3, 3, 1},
        {"accents count once", "\xC3\xA9t\xC3\xA9x", 5, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextPosition position = text_position(c.text, c.offset);
        EXPECT_EQ(position.line, c.line);
        EXPECT_EQ(position.column, c.column);
    }
}

// The lines are views into the caller's text, so that text must outlive them. The second starts at
// 7: five letters and the two bytes of CR LF.
TEST(SplitLines, LinesPointIntoTheText) {
    const std::string text = "first\r\nsecond";
    const auto lines = split_lines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].data(), text.data());
    EXPECT_EQ(lines[1].data(), text.data() + 7);
}

} // namespace
} // namespace ostreva
