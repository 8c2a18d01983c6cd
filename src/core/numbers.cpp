#include "core/numbers.h"

#include "core/text.h"
#include "core/user_dialogs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ostreva {

namespace {

char g_separator = '.';
UserDialogs* g_reporter = nullptr;

char foreign_separator(char separator) {
    return separator == '.' ? ',' : '.';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A cell as the readers see it: the first separator of the other kind stands for the system
// one, so that "12.5" and "12,5" read alike whatever the system uses. Nothing is copied.
struct CellView {
    std::string_view text;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t foreign = std::string_view::npos;
    char separator = '.';

    explicit CellView(std::string_view cell)
        : text(cell), end(cell.size()), foreign(cell.find(foreign_separator(g_separator))),
          separator(g_separator) {}

    char at(std::size_t i) const { return i == foreign ? separator : text[i]; }
    std::size_t size() const { return end - begin; }
    void trim() {
        while (begin < end && text[begin] == ' ')
            ++begin;
        while (end > begin && text[end - 1] == ' ')
            --end;
    }
};

enum class Conversion { ok, malformed, too_small, too_large };

// Decimal exponent of a number already checked by `convert_number`, so that an out-of-range
// result can be told apart: a number far too small for a double is 0, not an error.
long long magnitude(std::string_view number) {
    std::size_t i = (number[0] == '+' || number[0] == '-') ? 1 : 0;
    std::size_t integer_end = i;
    while (integer_end < number.size() && is_digit(number[integer_end]))
        ++integer_end;
    long long place = static_cast<long long>(integer_end - i) - 1;
    long long order = 0;
    bool significant = false;
    for (; i < number.size() && number[i] != 'E'; ++i) {
        if (number[i] == '.')
            continue;
        if (!significant && number[i] != '0') {
            order = place;
            significant = true;
        }
        --place;
    }
    long long exponent = 0;
    if (i < number.size()) {
        ++i;
        const bool negative = number[i] == '-';
        if (number[i] == '+' || number[i] == '-')
            ++i;
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    return order + exponent;
}

// Converts [sign] digits [. digits] [E [sign] digits], with at least one digit before the
// exponent; anything else is malformed.
Conversion convert_number(std::string_view number, double& value) {
    std::size_t i = 0;
    const std::size_t n = number.size();
    if (i < n && (number[i] == '+' || number[i] == '-'))
        ++i;
    std::size_t mantissa_digits = 0;
    for (; i < n && is_digit(number[i]); ++i)
        ++mantissa_digits;
    if (i < n && number[i] == '.')
        for (++i; i < n && is_digit(number[i]); ++i)
            ++mantissa_digits;
    if (mantissa_digits == 0)
        return Conversion::malformed;
    if (i < n && number[i] == 'E') {
        ++i;
        if (i < n && (number[i] == '+' || number[i] == '-'))
            ++i;
        std::size_t exponent_digits = 0;
        for (; i < n && is_digit(number[i]); ++i)
            ++exponent_digits;
        if (exponent_digits == 0)
            return Conversion::malformed;
    }
    if (i != n)
        return Conversion::malformed;

    const char* first = number.data() + (number[0] == '+' ? 1 : 0);
    const auto [ptr, ec] =
        std::from_chars(first, number.data() + n, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        return magnitude(number) < 0 ? Conversion::too_small : Conversion::too_large;
    if (ec != std::errc() || ptr != number.data() + n)
        return Conversion::malformed;
    return Conversion::ok;
}

void report_conversion_error(const CellView& cell, std::size_t stop) {
    if (g_reporter == nullptr)
        return;
    std::string shown;
    for (std::size_t i = cell.begin; i < stop; ++i)
        shown += cell.at(i);
    g_reporter->inform("Erreur de conversion\n\r'" + shown +
                       "' n'est pas une valeur numérique correcte");
}

// True when x is exactly halfway between two multiples of 10^-decimals (decimals may be
// negative). x = m·2^e with m odd: 2·10^decimals·x must be an odd integer. Decided on the bits,
// because the correctly rounded digits of `std::to_chars` round such ties to even.
bool is_exact_tie(double ax, int decimals) {
    if (ax == 0 || !std::isfinite(ax))
        return false;
    int binary_exponent = 0;
    const double fraction = std::frexp(ax, &binary_exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int e = binary_exponent - 53;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    e += zeros;
    if (decimals >= 0)
        return e == -(decimals + 1);
    const int tens = -decimals;
    if (e + 1 != tens || tens > 22)
        return false;
    std::uint64_t power = 1;
    for (int k = 0; k < tens; ++k)
        power *= 5;
    return mantissa % power == 0;
}

// Adds one unit in the last place of a digit text that may hold a '.'; a carry out of the first
// digit shifts the text right by one. Returns the new end.
char* increment_last_digit(char* first, char* last) {
    for (char* p = last; p != first;) {
        --p;
        if (*p == '.')
            continue;
        if (*p != '9') {
            ++*p;
            return last;
        }
        *p = '0';
    }
    std::memmove(first + 1, first, static_cast<std::size_t>(last - first));
    *first = '1';
    return last + 1;
}

// Writes |x| with `decimals` decimals and "." into [first, last), exact ties away from zero;
// returns the end. The room must hold the digits plus two characters.
char* write_fixed(char* first, char* last, double ax, int decimals) {
    if (!is_exact_tie(ax, decimals)) {
        const auto result = std::to_chars(first, last, ax, std::chars_format::fixed, decimals);
        assert(result.ec == std::errc());
        return result.ptr;
    }
    // The exact value has one decimal more, a 5: cut it and round up.
    const auto result = std::to_chars(first, last - 1, ax, std::chars_format::fixed, decimals + 1);
    assert(result.ec == std::errc());
    char* end = result.ptr - (decimals == 0 ? 2 : 1);
    return increment_last_digit(first, end);
}

// Significant digits of a positive finite number and the power of ten of the first one.
struct Significand {
    std::array<char, 24> digits{};
    int count = 0;
    int exponent = 0;

    void drop_trailing_zeros() {
        while (count > 1 && digits[static_cast<std::size_t>(count - 1)] == '0')
            --count;
    }
};

Significand parse_scientific(const char* first, const char* last) {
    Significand out;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p)
        if (*p != '.' && out.count < static_cast<int>(out.digits.size()))
            out.digits[static_cast<std::size_t>(out.count++)] = *p;
    if (p != last) {
        ++p;
        if (p != last && *p == '+')
            ++p;
        std::from_chars(p, last, out.exponent);
    }
    return out;
}

Significand shortest(double ax) {
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), ax,
                                      std::chars_format::scientific);
    return parse_scientific(buffer.data(), result.ptr);
}

// |x| rounded to `significant` digits (1 to 17), exact ties away from zero.
Significand round_significant(double ax, int significant) {
    std::array<char, 40> buffer{};
    char* const first = buffer.data();
    char* const last = first + buffer.size();
    auto result = std::to_chars(first, last, ax, std::chars_format::scientific, significant - 1);
    Significand out = parse_scientific(first, result.ptr);
    if (!is_exact_tie(ax, significant - 1 - out.exponent))
        return out;
    result = std::to_chars(first, last, ax, std::chars_format::scientific, significant);
    out = parse_scientific(first, result.ptr);
    --out.count;
    int i = out.count - 1;
    while (i >= 0 && out.digits[static_cast<std::size_t>(i)] == '9')
        out.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
        ++out.digits[static_cast<std::size_t>(i)];
    } else {
        out.digits[0] = '1';
        ++out.exponent;
    }
    return out;
}

void append_fixed(std::string& out, const Significand& s, int decimals, char separator) {
    auto digit = [&](int k) {
        return k >= 0 && k < s.count ? s.digits[static_cast<std::size_t>(k)] : '0';
    };
    if (s.exponent < 0)
        out += '0';
    for (int k = 0; k <= s.exponent; ++k)
        out += digit(k);
    const int shown = std::max(decimals, s.count - 1 - s.exponent);
    if (shown <= 0)
        return;
    out += separator;
    for (int j = 1; j <= shown; ++j)
        out += digit(s.exponent + j);
}

void append_scientific(std::string& out, const Significand& s, char separator) {
    out += s.digits[0];
    if (s.count > 1) {
        out += separator;
        out.append(s.digits.data() + 1, static_cast<std::size_t>(s.count - 1));
    }
    out += 'E';
    std::array<char, 8> exponent{};
    const auto result =
        std::to_chars(exponent.data(), exponent.data() + exponent.size(), s.exponent);
    out.append(exponent.data(), result.ptr);
}

const char* non_finite_text(double x) {
    if (std::isnan(x))
        return "NAN";
    return x > 0 ? "INF" : "-INF";
}

std::string general_text(double x, char separator) {
    if (!std::isfinite(x))
        return non_finite_text(x);
    if (x == 0)
        return "0";
    const double ax = std::fabs(x);
    Significand s = shortest(ax);
    if (s.count > 15)
        s = round_significant(ax, 15);
    s.drop_trailing_zeros();
    std::string out;
    if (x < 0)
        out += '-';
    if (s.exponent >= -5 && s.exponent <= 14)
        append_fixed(out, s, 0, separator);
    else
        append_scientific(out, s, separator);
    return out;
}

bool all_zero_digits(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

} // namespace

char decimal_separator() {
    return g_separator;
}

void set_decimal_separator(char separator) {
    assert(separator == '.' || separator == ',');
    if (separator == '.' || separator == ',')
        g_separator = separator;
}

void set_number_error_reporter(UserDialogs* dialogs) {
    g_reporter = dialogs;
}

double lire_nombre(std::string_view text) {
    CellView cell(text);
    const char separator = cell.separator;
    cell.trim();
    if (cell.size() > 0 && text[cell.begin] == '<') {
        // "< 0,1" is as much a detection limit as "<0,1".
        ++cell.begin;
        cell.trim();
    }
    if (cell.size() == 1 && cell.at(cell.begin) == separator)
        return 0;

    std::size_t stop = cell.begin;
    for (; stop < cell.end; ++stop) {
        const char c = cell.at(stop);
        if (!(is_digit(c) || c == '+' || c == '-' || c == 'E' || c == separator))
            break;
    }
    const std::size_t length = stop - cell.begin;
    if (length == 0)
        return 0;
    if (length == 1) {
        const char c = cell.at(cell.begin);
        if (c == '+' || c == '-' || c == 'E')
            return 0;
    }

    // from_chars wants "."; cells are short, so the copy stays on the stack.
    std::array<char, 64> small{};
    std::string large;
    char* buffer = small.data();
    if (length > small.size()) {
        large.resize(length);
        buffer = large.data();
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = cell.at(cell.begin + i);
        buffer[i] = c == separator ? '.' : c;
    }
    double value = 0;
    switch (convert_number(std::string_view(buffer, length), value)) {
    case Conversion::ok:
        return value;
    case Conversion::too_small:
        return 0;
    case Conversion::malformed:
    case Conversion::too_large:
        report_conversion_error(cell, stop);
        return 0;
    }
    return 0;
}

bool est_nombre(std::string_view text) {
    CellView cell(text);
    cell.trim();
    if (cell.size() == 0)
        return false;
    if (cell.size() == 1 && text[cell.begin] == '-')
        return false;
    int slashes = 0;
    for (std::size_t i = cell.begin; i < cell.end; ++i) {
        const char c = cell.at(i);
        if (c == '/' && ++slashes > 1)
            return false;
        if (!(is_digit(c) || c == '*' || c == '+' || c == '-' || c == '/' || c == 'E' ||
              c == cell.separator))
            return false;
    }
    return true;
}

int lire_entier(std::string_view text) {
    long long value = 0;
    for (const char c : text) {
        if (!is_digit(c))
            continue;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(value);
}

int lire_entier_signe(std::string_view text) {
    const std::string_view trimmed = trim_view(text);
    const bool signed_text = !trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+');
    const std::string_view digits = signed_text ? trimmed.substr(1) : trimmed;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit))
        return lire_entier(text);
    const long long limit = std::numeric_limits<int>::max() + (trimmed[0] == '-' ? 1LL : 0LL);
    long long value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit)
            return 0;
    }
    return static_cast<int>(trimmed[0] == '-' ? -value : value);
}

Date date_texte(std::string_view text) {
    const std::string_view trimmed = trim_view(text);
    const bool iso = trimmed.find('-') != std::string_view::npos;
    const char separator = iso ? '-' : '/';
    std::array<int, 3> parts{};
    std::array<std::size_t, 3> widths{};
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t end = k < 2 ? trimmed.find(separator, start) : trimmed.size();
        if (end == std::string_view::npos)
            return {};
        const std::string_view part = trimmed.substr(start, end - start);
        if (part.empty() || part.size() > 4 || !std::all_of(part.begin(), part.end(), is_digit))
            return {};
        std::from_chars(part.data(), part.data() + part.size(), parts[k]);
        widths[k] = part.size();
        start = end + 1;
    }
    Date date;
    date.year = iso ? parts[0] : parts[2];
    date.month = parts[1];
    date.day = iso ? parts[2] : parts[0];
    const std::size_t year_width = iso ? widths[0] : widths[2];
    const std::size_t day_width = iso ? widths[2] : widths[0];
    // Two-digit years are refused rather than guessed from the current century.
    if (year_width != 4 || widths[1] > 2 || day_width > 2)
        return {};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1)
        return {};
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    constexpr std::array<int, 12> month_days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days =
        month_days[static_cast<std::size_t>(date.month - 1)] + (date.month == 2 && leap ? 1 : 0);
    if (date.day > days)
        return {};
    date.ok = true;
    return date;
}

std::string normalise_separateurs(std::string_view text) {
    // Both separators are allowed any number of times here: "1.234.567" is as much a number
    // with thousands separators on a comma system as "1,234,567" is.
    const auto is_separator = [](char c) { return c == ',' || c == '.'; };
    const std::string_view trimmed = trim_view(text);
    const bool number = !trimmed.empty() && trimmed != "-" &&
                        std::count(trimmed.begin(), trimmed.end(), '/') <= 1 &&
                        std::all_of(trimmed.begin(), trimmed.end(), [&](char c) {
                            return is_digit(c) || is_separator(c) || c == '*' || c == '+' ||
                                   c == '-' || c == '/' || c == 'E';
                        });
    if (!number)
        return " ";
    std::string out(text);
    if (std::count_if(out.begin(), out.end(), is_separator) > 1) {
        const char first = *std::find_if(out.begin(), out.end(), is_separator);
        const char last = *std::find_if(out.rbegin(), out.rend(), is_separator);
        // One kind only: thousands separators. Two kinds: the first kind groups thousands.
        if (first == last)
            std::erase_if(out, is_separator);
        else
            std::erase(out, first);
    }
    std::replace_if(out.begin(), out.end(), is_separator, g_separator);
    return out;
}

std::string format_fixe(int w, int d, double x) {
    if (x < 0)
        ++w;
    d = std::max(d, 0);
    const int width = std::max(w, 1);
    const char separator = g_separator;
    std::string out;
    if (!std::isfinite(x)) {
        out = non_finite_text(x);
    } else if (x == 0) {
        out = "0";
        if (d > 0) {
            out += separator;
            out.append(static_cast<std::size_t>(d), '0');
        }
    } else {
        const double ax = std::fabs(x);
        // Beyond 17 digits a double has nothing more to tell.
        const int significant = std::min(width, 17);
        const Significand s = round_significant(ax, significant);
        if (s.exponent + 1 - significant > -d) {
            // The significant digits are the coarser rounding.
            if (x < 0)
                out += '-';
            if (s.exponent + 1 > width) {
                Significand general = s;
                general.drop_trailing_zeros();
                append_scientific(out, general, separator);
            } else {
                append_fixed(out, s, d, separator);
            }
        } else {
            // The decimals are the coarser rounding; the integer part then has at most
            // `significant` digits and d stays below 17 + 324.
            std::array<char, 400> buffer{};
            char* const end = write_fixed(buffer.data(), buffer.data() + buffer.size(), ax, d);
            const std::string_view digits(buffer.data(),
                                          static_cast<std::size_t>(end - buffer.data()));
            if (x < 0 && !all_zero_digits(digits))
                out += '-';
            out += digits;
            std::replace(out.begin(), out.end(), '.', separator);
        }
    }
    const int missing = w - char_count(out);
    if (missing > 0)
        out.insert(0, static_cast<std::size_t>(2 * missing), ' ');
    return out;
}

std::string general_form(double x) {
    return general_text(x, g_separator);
}

std::string point_form(double x) {
    return general_text(x, '.');
}

std::string format_pattern(std::string_view pattern, double x) {
    if (!std::isfinite(x))
        return non_finite_text(x);
    const auto is_placeholder = [](char c) { return c == '0' || c == '#'; };
    const std::size_t point = pattern.find('.');
    const std::string_view integer_section = pattern.substr(0, point);
    const std::string_view fraction_section =
        point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);

    const auto integer_places =
        std::count_if(integer_section.begin(), integer_section.end(), is_placeholder);
    const std::size_t first_zero = integer_section.find('0');
    const auto mandatory_integer =
        first_zero == std::string_view::npos
            ? 0
            : std::count_if(integer_section.begin() + static_cast<std::ptrdiff_t>(first_zero),
                            integer_section.end(), is_placeholder);
    const auto decimals =
        std::count_if(fraction_section.begin(), fraction_section.end(), is_placeholder);
    std::ptrdiff_t mandatory_decimals = 0;
    {
        std::ptrdiff_t index = 0;
        for (const char c : fraction_section) {
            if (!is_placeholder(c))
                continue;
            ++index;
            if (c == '0')
                mandatory_decimals = index;
        }
    }

    std::string rounded(330 + static_cast<std::size_t>(decimals), '\0');
    char* const end = write_fixed(rounded.data(), rounded.data() + rounded.size(), std::fabs(x),
                                  static_cast<int>(decimals));
    rounded.resize(static_cast<std::size_t>(end - rounded.data()));
    const std::size_t dot = rounded.find('.');
    std::string integer_digits = rounded.substr(0, dot);
    std::string fraction_digits = dot == std::string::npos ? "" : rounded.substr(dot + 1);
    const bool zero = all_zero_digits(rounded);

    integer_digits.erase(0, integer_digits.find_first_not_of('0'));
    if (static_cast<std::ptrdiff_t>(integer_digits.size()) < mandatory_integer)
        integer_digits.insert(
            0, static_cast<std::size_t>(mandatory_integer) - integer_digits.size(), '0');
    while (static_cast<std::ptrdiff_t>(fraction_digits.size()) > mandatory_decimals &&
           fraction_digits.back() == '0')
        fraction_digits.pop_back();

    std::string out;
    if (x < 0 && !zero)
        out += '-';
    // Digits beyond the integer placeholders go with the first of them.
    const std::ptrdiff_t excess =
        static_cast<std::ptrdiff_t>(integer_digits.size()) - integer_places;
    std::ptrdiff_t place = 0;
    for (const char c : integer_section) {
        if (!is_placeholder(c)) {
            out += c;
            continue;
        }
        if (place == 0 && excess > 0)
            out.append(integer_digits, 0, static_cast<std::size_t>(excess));
        const std::ptrdiff_t index = excess + place;
        if (index >= 0)
            out += integer_digits[static_cast<std::size_t>(index)];
        ++place;
    }
    if (integer_places == 0)
        out += integer_digits;
    if (point == std::string_view::npos)
        return out;
    if (!fraction_digits.empty())
        out += g_separator;
    std::size_t fraction_place = 0;
    for (const char c : fraction_section) {
        if (!is_placeholder(c)) {
            out += c;
            continue;
        }
        if (fraction_place < fraction_digits.size())
            out += fraction_digits[fraction_place];
        ++fraction_place;
    }
    return out;
}

} // namespace ostreva
