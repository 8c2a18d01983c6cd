/*
 * Checks number and date conversion in both directions through tables of hand-computed cases. A
 * loop walks each table, sets the decimal separator through a scope object where the result
 * depends on it, calls the function and compares the outcome with the table. The separator and the
 * error reporter are shared process state, so the scope objects live inside the loop body and one
 * case does not leak into the next. The reading tests cover reals, integers and dates, the writing
 * tests cover fixed, general and pattern forms, and the last test holds the appending functions to
 * the results of the returning ones.
 */
#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// Catches conversion errors for the lifetime of one object by handing its own dialogs to the
// global reporter hook. Each case creates a new one, so the messages counted belong to that case
// alone.
class ReporterScope {
public:
    // The member is declared further down but is built before this body runs, so the address
    // passed on is that of a finished object.
    ReporterScope() { set_number_error_reporter(&dialogs); }
    // This body runs before dialogs is destroyed, so the global pointer is withdrawn while its
    // target still exists. It resets to null rather than to an earlier reporter, so two of these
    // scopes must not be nested.
    ~ReporterScope() { set_number_error_reporter(nullptr); }
    // A copy would hold dialogs that are not registered, and its destructor would unhook the
    // original.
    ReporterScope(const ReporterScope&) = delete;
    ReporterScope& operator=(const ReporterScope&) = delete;
    ScriptedDialogs dialogs;
};

// Has to stand above read_cases, which concatenates it during dynamic initialisation; within one
// source file that runs in order of definition.
const std::string k_zeros_100(100, '0');

struct ReadCase {
    char separator;
    std::string text;
    double expected;
    // Tells a refused text from one that simply reads as 0: "E" and "1E" both give 0, but a
    // message is expected for "1E" alone.
    bool reported;
};

// Expected values read off by hand from the table's number conventions.
const ReadCase read_cases[] = {
    {',', "12.5", 12.5, false},
    {',', "12,5", 12.5, false},
    {'.', "12,5", 12.5, false},
    {'.', "12.5", 12.5, false},
    {',', "<0.1", 0.1, false},
    {'.', "< 0,1", 0.1, false},
    {',', "n.a.", 0, false},
    {',', "1.234,5", 0, true},
    {'.', "1.234,5", 0, true},
    {'.', "1E3", 1000, false},
    {',', "1e3", 1, false},
    {'.', "+", 0, false},
    {'.', "-", 0, false},
    {'.', "E", 0, false},
    {'.', ".", 0, false},
    {',', ".", 0, false},
    {',', ",", 0, false},
    {',', "12.3 | 4,5 | 6", 12.3, false},
    {'.', "  42 mg/L", 42, false},
    {'.', "1.", 1, false},
    {',', ".5", 0.5, false},
    {'.', "-.5", -0.5, false},
    {'.', "+2", 2, false},
    {',', "1,5E-2", 0.015, false},
    {'.', "1E+2", 100, false},
    {'.', "1E", 0, true},
    {'.', "1-2", 0, true},
    {',', "1,2,3", 0, true},
    {'.', "E5", 0, true},
    {'.', "+-1", 0, true},
    {'.', "", 0, false},
    {'.', "   ", 0, false},
    {'.', "\t5", 0, false},
    {'.', "0." + k_zeros_100 + "1", 1e-101, false},
    {',', "1" + k_zeros_100 + k_zeros_100 + k_zeros_100, 1e300, false},
    {'.', "123456789012345678901234567890", 123456789012345678901234567890.0, false},
    {'.', "1E400", 0, true},
    {'.', "1E-400", 0, false},
};

// Either mark is read as the decimal one, whatever the current separator. "1E3" gives 1000 while
// "1e3" gives 1, because a lower-case e ends the number. Overflow such as 1E400 is reported and
// reads as 0; underflow such as 1E-400 reads as 0 without a message.
TEST(NumbersRead, ReadsCellsInBothSeparatorConventions) {
    for (const auto& c : read_cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " [" + c.text + "]");
        SeparatorScope separator(c.separator);
        ReporterScope reporter;
        // Exact equality: the text has to convert to the same double as the literal in the table,
        // even with 300 zeros in it.
        EXPECT_EQ(lire_nombre(c.text), c.expected);
        EXPECT_EQ(reporter.dialogs.informed().size(), c.reported ? 1U : 0U);
    }
}

// The message quotes the text after clean-up, not as typed. Both marks of "1.234,5" turn into the
// current separator, and the " mg" of the second case is gone.
TEST(NumbersRead, ReportsTheTextItCouldNotConvert) {
    const struct {
        char separator;
        const char* text;
        const char* message;
    } cases[] = {
        {',', "1.234,5",
         "Erreur de conversion\n\r'1,234,5' n'est pas une valeur numérique correcte"},
        {'.', "1.234,5 mg",
         "Erreur de conversion\n\r'1.234.5' n'est pas une valeur numérique correcte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SeparatorScope separator(c.separator);
        ReporterScope reporter;
        EXPECT_EQ(lire_nombre(c.text), 0);
        // Ends the test when no message came, since the next line indexes the first one.
        ASSERT_EQ(reporter.dialogs.informed().size(), 1U);
        EXPECT_EQ(reporter.dialogs.informed()[0], c.message);
    }
    // Without a reporter the failure still reads as 0.
    EXPECT_EQ(lire_nombre("1E"), 0);
}

// est_nombre follows other rules than lire_nombre: "1/2" and "1.234,5" pass, while "<1" and "1 |
// 2" fail although lire_nombre takes a number from texts of that shape. One "/" is accepted, two
// are not.
TEST(NumbersRead, TellsNumbersFromText) {
    const struct {
        char separator;
        const char* text;
        bool expected;
    } cases[] = {
        {',', "12.5", true}, {'.', "12,5", true},    {',', " 7 ", true},    {'.', "1/2", true},
        {'.', "2*3", true},  {',', "1.234,5", true}, {'.', "1/2/3", false}, {'.', "-", false},
        {'.', "", false},    {'.', "  ", false},     {',', "n.a.", false},  {'.', "<1", false},
        {'.', "1e3", false}, {'.', "1,5,6", false},  {'.', "1 | 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " [" + c.text + "]");
        SeparatorScope separator(c.separator);
        EXPECT_EQ(est_nombre(c.text), c.expected);
    }
}

// Digits are joined across whatever stands between them, so "1.5" reads as 15. A value too large
// for int gives 0 instead of a clipped number, and leading zeros do not count towards that limit.
TEST(NumbersRead, ReadsIntegers) {
    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    const struct {
        const char* text;
        int unsigned_value;
        // The lowest int shows why negating the result of lire_entier is not enough: 2147483648
        // does not fit and gives 0 there, yet -2147483648 has to come out as min.
        int signed_value;
    } cases[] = {
        // lire_entier keeps the digits only; the signed reader falls back on it for anything
        // but a sign directly followed by digits.
        {"-5", 5, -5},
        {"+7", 7, 7},
        {" -12 ", 12, -12},
        {"12 mg", 12, 12},
        {"1.5", 15, 15},
        {"- 5", 5, 5},
        {"x-3", 3, 3},
        {"abc", 0, 0},
        {"", 0, 0},
        {"+", 0, 0},
        {"000000000000000000042", 42, 42},
        {"2147483647", max, max},
        {"2147483648", 0, 0},
        {"-2147483648", 0, min},
        {"-2147483649", 0, 0},
        {"99999999999999999999999", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lire_entier(c.text), c.unsigned_value);
        EXPECT_EQ(lire_entier_signe(c.text), c.signed_value);
    }
}

// The mark decides the order of the parts: year first with "-", day first with "/", so "1/12/1960"
// is the first of December. Single-digit days and months pass, a two-digit year does not.
TEST(NumbersRead, ReadsCalendarDates) {
    const struct {
        const char* text;
        // An empty initialiser stands for a refused text; accepted dates carry true as their
        // fourth member.
        Date expected;
    } cases[] = {
        // Leap years by the Gregorian rule, worked by hand.
        {"2020-02-29", {2020, 2, 29, true}},
        {"2000-02-29", {2000, 2, 29, true}},
        {"2019-02-29", {}},
        {"1900-02-29", {}},
        {"2021-3-5", {2021, 3, 5, true}},
        {"2021-13-01", {}},
        {"2021-03", {}},
        {"1/12/1960", {1960, 12, 1, true}},
        {" 05/03/2021 ", {2021, 3, 5, true}},
        {"29/2/2000", {2000, 2, 29, true}},
        {"31/4/2021", {}},
        {"0/4/2021", {}},
        {"5/3/21", {}},
        {"5/3/2021/1", {}},
        {"-5/3/2021", {}},
        {"5.3.2021", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(date_texte(c.text), c.expected);
    }
}

// With both marks present the last one is the decimal mark and the other is dropped. One mark used
// twice is grouping, so "1,234,567" becomes "1234567", while a single mark is read as decimal.
// Text that is no number gives one blank, not an empty string.
TEST(NumbersRead, NormalisesThousandsSeparators) {
    const struct {
        char separator;
        const char* text;
        const char* expected;
    } cases[] = {
        {',', "1.234,5", "1234,5"},
        {'.', "1.234,5", "1234.5"},
        {',', "1,234.5", "1234,5"},
        {'.', "1,234,567", "1234567"},
        {',', "1.234.567", "1234567"},
        {'.', "1,5", "1.5"},
        {',', "1.5", "1,5"},
        {',', "12", "12"},
        {',', "n.a.", " "},
        {'.', "", " "},
        {',', "1.2x", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " [" + c.text + "]");
        SeparatorScope separator(c.separator);
        EXPECT_EQ(normalise_separateurs(c.text), c.expected);
    }
    // Runs the two steps in sequence: lire_nombre refuses "1.234,5" as it stands but reads the
    // normalised "1234,5".
    SeparatorScope separator(',');
    EXPECT_EQ(lire_nombre(normalise_separateurs("1.234,5")), 1234.5);
}

struct FixedCase {
    char separator;
    // w limits the significant digits and also sets the width to pad to; d fixes the decimals
    // written, even beyond the digits kept.
    int w, d;
    double x;
    const char* expected;
};

// Worked by hand: round once at the coarser of w significant digits and d decimals, then two
// blanks per character short of w (w one more for a negative x).
constexpr FixedCase fixed_cases[] = {
    {'.', 4, 0, 1, "      1"},
    {',', 4, 1, -1.5, "  -1,5"},
    {'.', 4, 1, -1.5, "  -1.5"},
    {'.', 5, 2, 0.125, "  0.13"},
    {'.', 4, 0, 2.5, "      3"},
    {'.', 4, 0, -2.5, "      -3"},
    {'.', 5, 2, 2.675, "  2.67"},
    {'.', 2, 5, 0.125, "0.13000"},
    {'.', 4, 2, 1234.5678, "1235.00"},
    {',', 4, 10, 0.00123456, "0,0012350000"},
    {'.', 5, 10, 1.5, "1.5000000000"},
    {'.', 4, 3, 9.9996, "10.000"},
    {'.', 4, 2, 999.96, "1000.00"},
    {'.', 4, 2, 123456, "1.235E5"},
    {',', 4, 2, 123456, "1,235E5"},
    {'.', 4, 0, 100000, "  1E5"},
    {'.', 4, 0, 9999.6, "  1E4"},
    {'.', 4, 0, -123456, "-1.2346E5"},
    {'.', 4, 2, -0.001, "  0.00"},
    {',', 5, 5, 0, "0,00000"},
    {'.', 4, 2, std::numeric_limits<double>::quiet_NaN(), "  NAN"},
};

// For 1234.5678 with w 4 and d 2, four significant digits are the coarser limit, so it rounds to
// 1235 and is written "1235.00". When the rounded value needs more than w integer digits the
// exponent form takes over: 9999.6 becomes 10000 and then "1E4", one character short of 4, hence
// two blanks. -0.001 loses its sign on rounding but is still padded to the width of a negative
// number.
TEST(NumbersWrite, FormatsFixedWidthFields) {
    for (const auto& c : fixed_cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " w=" + std::to_string(c.w) +
                     " d=" + std::to_string(c.d) + " " + c.expected);
        SeparatorScope separator(c.separator);
        EXPECT_EQ(format_fixe(c.w, c.d, c.x), c.expected);
    }
}

// The limit of 15 digits hides binary noise, so 0.1 + 0.2 gives "0.3". It also bounds the plain
// form: 999999999999999 is written out and 1e15 takes an exponent. On the small side 1e-5 stays
// plain and 1.5e-6 does not.
TEST(NumbersWrite, WritesTheGeneralForm) {
    const struct {
        char separator;
        double x;
        const char* expected;
    } cases[] = {
        // Shortest round-trip text, at most 15 significant digits, worked by hand.
        {'.', 0, "0"},           {'.', -0.0, "0"},
        {'.', 1e-7, "1E-7"},     {',', 1.5e20, "1,5E20"},
        {'.', 1.5e-6, "1.5E-6"}, {'.', 1e-5, "0.00001"},
        {'.', 1e15, "1E15"},     {'.', 999999999999999, "999999999999999"},
        {'.', 0.1 + 0.2, "0.3"}, {'.', 2.0 / 3.0, "0.666666666666667"},
        {',', -2.5, "-2,5"},     {',', 123456.789, "123456,789"},
        {'.', 5e-324, "5E-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        SeparatorScope separator(c.separator);
        EXPECT_EQ(general_form(c.x), c.expected);
    }
    // With "," in force, point_form still has to write ".", where general_form gives "-2,5" for
    // the same value.
    SeparatorScope separator(',');
    EXPECT_EQ(point_form(-2.5), "-2.5");
    EXPECT_EQ(point_form(1.5e20), "1.5E20");
}

TEST(NumbersWrite, GeneralFormReadsBack) {
    SeparatorScope separator(',');
    for (const double x : {0.1, 12.345, -7.25e-3, 6.02214076e23, 1.0 / 7.0}) {
        SCOPED_TRACE(general_form(x));
        // Fifteen significant digits can be off by up to 5E-15 of the value, so the comparison is
        // relative; fabs keeps the tolerance positive for -7.25e-3.
        EXPECT_NEAR(lire_nombre(general_form(x)), x, std::fabs(x) * 1e-14);
    }
}

// A "0" after the mark forces a digit and a "#" drops trailing zeros, along with the mark when
// nothing follows it: 2 under "0.##" is "2". The "." of the pattern is written as the current
// separator, "%" does not multiply by 100, and a negative value that rounds to zero loses its
// sign.
TEST(NumbersWrite, FormatsByPattern) {
    const struct {
        char separator;
        const char* pattern;
        double x;
        const char* expected;
    } cases[] = {
        // Worked by hand; 2.345 is 2.34500000000000019... in binary, so not a tie.
        {'.', "+0%", 25, "+25%"},
        {'.', "+0%", 0.4, "+0%"},
        {'.', "0%", -12.4, "-12%"},
        {'.', "0%", -0.4, "0%"},
        {'.', "0 %   ", 7.5, "8 %   "},
        {',', "0.0 s", 3.25, "3,3 s"},
        {'.', "0.0 s", 12345.67, "12345.7 s"},
        {'.', "0.##", 2, "2"},
        {',', "0.##", 2.5, "2,5"},
        {'.', "0.##", 2.345, "2.35"},
        {'.', "0.##", 0.001, "0"},
        {'.', "#.##", 0.5, ".5"},
        {'.', "0.00", 0.125, "0.13"},
        {'.', "0.00", -0.004, "0.00"},
        {',', "0.000", 1, "1,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.expected);
        SeparatorScope separator(c.separator);
        EXPECT_EQ(format_pattern(c.pattern, c.x), c.expected);
    }
}

} // namespace
} // namespace ostreva

namespace ostreva {
namespace {

// The appending forms write exactly what the returning ones give, after what is there.
TEST(NumbersAppend, WritesWhatTheReturningFormsGive) {
    for (const char separator : {',', '.'}) {
        SeparatorScope scope(separator);
        for (const double x : {0.0, 1.0, -1.5, 2.5, 0.125, 2.675, 12345.678, -0.0004, 1E-7, 3.5E20,
                               40.08, 9999.5, 1E300}) {
            // The pairs make the values take different paths: 9999.5 with w 4 rounds up to a fifth
            // integer digit, and -0.0004 with few decimals rounds to zero.
            for (const auto& [w, d] : {std::pair{4, 0}, {5, 5}, {5, 2}, {9, 8}, {2, 1}, {3, 0}}) {
                // Starting from a non-empty string reveals a function that overwrites its target
                // or counts the existing text when padding.
                std::string out = "x";
                append_fixe(out, w, d, x);
                EXPECT_EQ(out, "x" + format_fixe(w, d, x)) << x << " " << w << " " << d;
            }
            std::string general = "y";
            append_general_form(general, x);
            EXPECT_EQ(general, "y" + general_form(x)) << x;
        }
    }
}

} // namespace
} // namespace ostreva
