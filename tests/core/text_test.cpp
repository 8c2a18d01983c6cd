/*
 * Checks the text helpers for trimming, padding, decimal alignment, separator conversion and the
 * reading and replacing of '|' fields, on short literal texts. Results that depend on the system
 * separator are taken inside a SeparatorScope. The last test compares the appending and view forms
 * with the returning ones, so those rest on the expectations before them.
 */
#include "core/numbers.h"
#include "core/text.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <string>

namespace ostreva {
namespace {

// Trimming removes blanks only: tabs at the ends stay, and so do the blanks between them. A
// negative repeat count gives an empty text.
TEST(TextCharacters, TrimsAndRemovesOnlyWhatItSays) {
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("\t a \t"), "\t a \t");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim_view(""), "");
    EXPECT_EQ(remove_blanks_and_tabs(" a\tb c "), "abc");
    EXPECT_EQ(remove_control_characters("a\r\nb\x1f\tcé"), "abcé");
    EXPECT_EQ(count_char("a|b||c", '|'), 3);
    EXPECT_EQ(repeat_char('-', 3), "---");
    EXPECT_EQ(repeat_char('-', -1), "");
}

TEST(TextCharacters, PadsByCharactersNotBytes) {
    // "Libellé" is 7 characters and 8 bytes in UTF-8.
    EXPECT_EQ(char_count("Libellé"), 7);
    EXPECT_EQ(char_count(""), 0);
    // Each missing character is filled with two blanks: "é" padded to 3 lacks two characters and
    // gets four blanks. A text already longer than the width is not cut.
    EXPECT_EQ(fill_right("é", 3), "é    ");
    EXPECT_EQ(fill_left("é", 3), "    é");
    EXPECT_EQ(fill_left("abcd", 3), "abcd");
    EXPECT_EQ(fill_right("", 1), "  ");
}

TEST(TextCharacters, AlignsOnTheSystemSeparator) {
    const struct {
        char separator;
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        // Separator at position p: 2 × (n − p + 1) blanks in front; none when n < p; a text
        // without separator is filled on the left to n.
        {',', "12,5", 4, "    12,5"}, {'.', "12.5", 3, "  12.5"}, {',', "12.5", 6, "    12.5"},
        {',', "é,5", 3, "    é,5"},   {'.', "123.5", 3, "123.5"},
    };
    // In "12,5" the comma is at p = 3, so n = 4 gives 2 × (4 − 3 + 1) = 4 blanks. In "é,5" it is
    // at position 2 counted in characters, although "é" takes two bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " [" + c.text + "]");
        SeparatorScope separator(c.separator);
        EXPECT_EQ(align_decimal(c.text, c.n), c.expected);
    }
}

// normalise_separator turns both signs into the system one, whereas to_point replaces only the
// system separator: with '.' in force, "1,5" keeps its comma.
TEST(TextCharacters, ConvertsSeparators) {
    {
        SeparatorScope separator(',');
        EXPECT_EQ(normalise_separator("1.5;2,5"), "1,5;2,5");
        EXPECT_EQ(to_point("1,5;2.5"), "1.5;2.5");
    }
    SeparatorScope separator('.');
    EXPECT_EQ(normalise_separator("1.5;2,5"), "1.5;2.5");
    EXPECT_EQ(to_point("1,5"), "1,5");
}

// Fields count from 1 and come back trimmed; number 0 or one past the last gives an empty text.
// The forms also differ on a leading delimiter: in "\tx\ty" the first field is "x" for one and
// empty for the other.
TEST(TextFields, ExtractsFields) {
    const struct {
        const char* text;
        int n;
        char delimiter;
        const char* merged;     // `_extrait`: doubled delimiters count as one
        const char* with_empty; // `_extrait_vides`: every delimiter opens a field
    } cases[] = {
        {"a||b", 2, '|', "b", ""},
        {"a||b", 3, '|', "", "b"},
        {"a|b", 3, '|', "", ""},
        {"", 1, '|', "_extraitUTIL<>", "_extraitUTIL<>"},
        {" 12,3 | 4 |", 2, '|', "4", "4"},
        {" 12,3 | 4 |", 3, '|', "", ""},
        {"\tx\ty", 1, '\t', "x", ""},
        {"\tx\ty", 2, '\t', "y", "x"},
        {"key = value", 2, '=', "value", "value"},
        {"a| |b", 2, '|', "", ""},
        {"a|b", 0, '|', "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "] " + std::to_string(c.n));
        EXPECT_EQ(_extrait(c.text, c.n, c.delimiter), c.merged);
        EXPECT_EQ(_extrait_vides(c.text, c.n, c.delimiter), c.with_empty);
    }
}

TEST(TextFields, ReadsFieldsOfACell) {
    EXPECT_EQ(field("12,3 | 0,5 | 1,2", 1), "12,3");
    EXPECT_EQ(field("12,3 | 0,5 | 1,2", 3), "1,2");
    EXPECT_EQ(field("12,3", 2), "");
    // An empty cell has one empty field, not the marker of an empty text.
    EXPECT_EQ(field("", 1), "");
}

// The kept fields are trimmed and joined with a bare '|'. A skipped field is written as one blank,
// as in "abc| |x", because a doubled delimiter counts as one here, as "a||b" shows, and the value
// would slip one place forward.
TEST(TextFields, ReplacesAFieldKeepingTheEnteredValue) {
    const struct {
        const char* text;
        int n;
        const char* value;
        const char* expected;
    } cases[] = {
        {"12,3 | 0,5 | 1,2", 2, "x", "12,3|x|1,2"},
        {"12,3 | 0,5 | 1,2", 1, "7", "7|0,5|1,2"},
        {"12,3", 1, "7", "7"},
        {"12,3 | 0,5", 3, "x", "12,3|0,5|x"},
        {"abc", 2, "x", "abc|x"},
        {"abc", 3, "x", "abc| |x"},
        {" abc ", 3, "x", "abc| |x"},
        {"", 2, "x", " |x"},
        {"a||b", 2, "x", "a|x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "] " + std::to_string(c.n));
        const std::string replaced = replace_field(c.text, c.n, c.value);
        EXPECT_EQ(replaced, c.expected);
        EXPECT_EQ(field(replaced, c.n), c.value); // reads back at its place
    }
}

} // namespace
} // namespace ostreva

namespace ostreva {
namespace {

// The view and appending forms give what the returning ones give.
TEST(TextAppend, AlignsAndReadsFieldsAsTheReturningForms) {
    for (const char separator : {',', '.'}) {
        SeparatorScope scope(separator);
        for (const char* text :
             {"", "5", "40.08", "40,08", "  12,3 | 0,5 | 1", "a||b", "| x", "1234567,25", "é,5"}) {
            // The leading "z" proves that the text is added to what `out` already holds. 4 is the
            // alignment position and 10 the width filled on the right.
            std::string out = "z";
            append_aligned(out, text, 4, 10);
            EXPECT_EQ(out, "z" + fill_right(align_decimal(text, 4), 10)) << text;
            // Some texts have fewer than three fields, so the result past the last one is compared
            // too.
            for (int n = 1; n <= 3; ++n)
                EXPECT_EQ(field_view(text, n), field(text, n)) << text << " " << n;
        }
    }
}

} // namespace
} // namespace ostreva
