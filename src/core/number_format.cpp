#include "core/numbers.h"
#include "core/powers_of_ten.h"
#include "core/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The writing half of the cell conversions: fixed, general and pattern forms.
namespace ostreva {

namespace {

// The doubles nearest to 10^-32 .. 10^32, for finding the decimal exponent of a value.
constexpr int k_power_bias = 32;
constexpr std::array<double, 65> k_nearest_powers = {
    1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20,
    1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,
    1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,
    1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,
    1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32};

constexpr std::array<std::uint64_t, 17> k_integer_powers = [] {
    std::array<std::uint64_t, 17> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// The most decimals the quick conversions below take; beyond, the general way writes them.
constexpr int k_quick_decimals = 30;

// floor(log10 ax) of a positive ax between about 1E-30 and 1E30. False outside that range, and
// for the one value next to each negative power of ten that the comparison cannot place: the
// power itself is not a double there.
inline bool decimal_exponent(double ax, int& e) {
    const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(ax) >> 52) - 1023;
    if (binary < -100 || binary > 100)
        return false;
    // floor(binary × log10 2); 78913 / 2^18 is near enough to log10 2 over this range. The
    // decimal exponent is this or the next one.
    int estimate = (binary * 78913) >> 18;
    const double next = k_nearest_powers[static_cast<std::size_t>(estimate + 1 + k_power_bias)];
    if (estimate + 1 < 0 && ax == next)
        return false;
    if (ax >= next)
        ++estimate;
    e = estimate;
    return true;
}

// ax × 10^scale rounded to an integer, exact ties away from zero. False when 10^scale is not a
// double or the product leaves the range where doubles hold every half-integer.
inline bool scaled_integer(double ax, int scale, std::uint64_t& n) {
    if (scale > 22 || scale < -22)
        return false;
    const double power = k_exact_powers[static_cast<std::size_t>(std::abs(scale))];
    const double y = scale >= 0 ? ax * power : ax / power;
    if (!(y < 0x1p52))
        return false;
    n = static_cast<std::uint64_t>(y);
    const double fraction = y - static_cast<double>(n);
    // Written without a branch: which way a fraction goes is as good as random.
    n += fraction > 0.5 ? 1 : 0;
    if (fraction == 0.5) [[unlikely]] {
        // Rounding to a double keeps the order and k + 0.5 is a double, so only a product that
        // lands on the half can hide which side the exact one lies on: the exact remainder
        // tells.
        const double remainder = scale >= 0 ? std::fma(ax, power, -y) : std::fma(-y, power, ax);
        n += remainder >= 0 ? 1 : 0;
    }
    return true;
}

constexpr char k_digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// Room that `write_scaled` needs from out: it fills the trailing zeros a whole block at a time.
constexpr std::ptrdiff_t k_scaled_room = 80;

// Number of decimal digits of n, 1 for 0; n is at most 2^53.
inline int digit_count(std::uint64_t n) {
    // 1233 / 4096 is just above log10 2: the estimate is the count or one too few.
    const int estimate = (static_cast<int>(std::bit_width(n)) * 1233) >> 12;
    return estimate + (n >= k_integer_powers[static_cast<std::size_t>(estimate)] ? 1 : 0) +
           (n == 0 ? 1 : 0);
}

// Writes the last `count` digits of n, with leading zeros as needed, so that they end at end;
// returns their start.
inline char* write_digits_backward(char* end, std::uint64_t n, int count) {
    char* p = end;
    for (; count >= 2; count -= 2) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        p -= 2;
        std::memcpy(p, k_digit_pairs + pair, 2);
    }
    if (count == 1)
        *--p = static_cast<char>('0' + n % 10);
    return p;
}

// Writes n × 10^zeros with `decimals` decimals after `separator` and at least one digit before
// it; returns the end. n has n_digits digits and is at most 2^53, zeros at most `decimals`, and
// `decimals` at most k_quick_decimals. The digits go straight into place, the last first: n's
// own decimals, the separator, then its integer digits.
inline char* write_scaled(char* out, std::uint64_t n, int n_digits, int zeros, int decimals,
                          char separator) {
    if (n == 0)
        zeros = 0;
    const int own_decimals = decimals - zeros;
    const int integer = std::max(n_digits - own_decimals, 1);
    char* const digits_end = out + integer + (decimals > 0 ? 1 : 0) + own_decimals;
    std::memset(digits_end, '0', 32);
    char* p = digits_end;
    for (int k = own_decimals; k > 0; k -= 2) {
        if (k == 1) {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
            break;
        }
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        p -= 2;
        std::memcpy(p, k_digit_pairs + pair, 2);
    }
    if (decimals > 0)
        *--p = separator;
    write_digits_backward(p, n, integer);
    return digits_end + zeros;
}

// Writes n (without its trailing zeros) as d[.ddd]E<exponent>.
char* write_scientific(char* out, std::uint64_t n, int exponent, char separator) {
    while (n >= 10 && n % 10 == 0)
        n /= 10;
    std::array<char, 24> digits{};
    char* const last = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    *out++ = digits[0];
    if (last - digits.data() > 1) {
        *out++ = separator;
        out = std::copy(digits.data() + 1, last, out);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, exponent).ptr;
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
    std::uint64_t n = 0;
    if (decimals <= k_quick_decimals && last - first >= k_scaled_room &&
        scaled_integer(ax, decimals, n))
        return write_scaled(first, n, digit_count(n), 0, decimals, '.');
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

// `format_fixe` of a finite nonzero x without its padding, by integer arithmetic where it is
// exact (up to 15 significant digits and k_quick_decimals decimals); nullptr elsewhere. width is
// the significant digits asked for, one more for a negative x.
char* write_fixe_quick(char* out, int width, int d, double x, char separator) {
    const double ax = std::fabs(x);
    const int significant = std::min(width, 17);
    int e = 0;
    if (significant > 15 || d > k_quick_decimals || !decimal_exponent(ax, e))
        return nullptr;
    // Unit of the last significant digit, and the coarser of it and the last decimal.
    const int digit_unit = e + 1 - significant;
    const int unit = std::max(digit_unit, -d);
    std::uint64_t n = 0;
    if (!scaled_integer(ax, -unit, n))
        return nullptr;
    const bool carried =
        unit == digit_unit && n == k_integer_powers[static_cast<std::size_t>(significant)];
    if (digit_unit > -d || carried) {
        // The significant digits are the coarser rounding: n holds all of them.
        if (n < k_integer_powers[static_cast<std::size_t>(significant - 1)])
            return nullptr;
        const int exponent = carried ? e + 1 : e;
        if (exponent + 1 > width) {
            if (x < 0)
                *out++ = '-';
            return write_scientific(out, n, exponent, separator);
        }
    }
    // Either way the text is n units with d decimals; a rounded zero has no sign.
    if (x < 0 && n != 0)
        *out++ = '-';
    // n is at least 10^(digits - 1), from ax ≥ 10^e, and at most 10^digits after a carry; the
    // count comes from there rather than from n, which is known last.
    const int digits = e + 1 - unit;
    const int n_digits =
        digits < 1 ? 1 : digits + (n >= k_integer_powers[static_cast<std::size_t>(digits)] ? 1 : 0);
    return write_scaled(out, n, n_digits, unit + d, d, separator);
}

// The general form of a finite nonzero x by integer arithmetic; nullptr where it would not be
// exact. The shortest digits that give x back, when there are at most 15 of them, are x rounded
// to 15 digits (15 decimal digits survive a double and back), so rounding to 15 digits and
// dropping the trailing zeros gives the general form in every case.
char* write_general_quick(char* out, double x, char separator) {
    const double ax = std::fabs(x);
    int e = 0;
    std::uint64_t n = 0;
    if (!decimal_exponent(ax, e) || !scaled_integer(ax, 14 - e, n))
        return nullptr;
    int exponent = e;
    if (n == k_integer_powers[15]) {
        n = k_integer_powers[14];
        ++exponent;
    }
    if (n < k_integer_powers[14])
        return nullptr;
    std::array<char, 24> digits;
    const char* const first = digits.data();
    const char* last = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    while (last - first > 1 && last[-1] == '0')
        --last;
    if (x < 0)
        *out++ = '-';
    if (exponent < -5 || exponent > 14)
        return write_scientific(out, n, exponent, separator);
    const auto count = static_cast<int>(last - first);
    if (exponent < 0) {
        *out++ = '0';
        *out++ = separator;
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy(first, last, out);
    }
    const int integer_digits = exponent + 1;
    if (count <= integer_digits) {
        out = std::copy(first, last, out);
        return std::fill_n(out, integer_digits - count, '0');
    }
    out = std::copy(first, first + integer_digits, out);
    *out++ = separator;
    return std::copy(first + integer_digits, last, out);
}

void append_general(std::string& out, double x, char separator) {
    if (std::isfinite(x) && x != 0) {
        std::array<char, 40> buffer;
        if (const char* end = write_general_quick(buffer.data(), x, separator)) {
            out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
            return;
        }
    }
    out += general_text(x, separator);
}

// The general way, for any w, d and x. Kept out of line: its large buffer would otherwise weigh
// on every quick call.
[[gnu::noinline]] std::string fixe_exact(int w, int d, double x) {
    if (x < 0)
        ++w;
    d = std::max(d, 0);
    const int width = std::max(w, 1);
    const char separator = decimal_separator();
    std::string out;
    if (!std::isfinite(x)) {
        out = non_finite_text(x);
    } else if (x == 0) {
        out += '0';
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

} // namespace

void append_fixe(std::string& out, int w, int d, double x) {
    const int shown_width = x < 0 ? w + 1 : w;
    const int decimals = std::max(d, 0);
    // The text goes after room for the padding, so that both are appended at once.
    constexpr std::size_t k_padding_room = 64;
    std::array<char, k_padding_room + 96> buffer;
    std::memset(buffer.data(), ' ', k_padding_room);
    char* const text = buffer.data() + k_padding_room;
    char* end = nullptr;
    if (x == 0) {
        if (decimals <= k_quick_decimals)
            end = write_scaled(text, 0, 1, 0, decimals, decimal_separator());
    } else if (std::isfinite(x)) {
        end = write_fixe_quick(text, std::max(shown_width, 1), decimals, x, decimal_separator());
    }
    if (end == nullptr) {
        out += fixe_exact(w, d, x);
        return;
    }
    const auto length = static_cast<std::size_t>(end - text);
    const int missing = shown_width - static_cast<int>(length);
    const std::size_t blanks = missing > 0 ? 2 * static_cast<std::size_t>(missing) : 0;
    if (blanks <= k_padding_room) {
        out.append(text - blanks, blanks + length);
        return;
    }
    out.append(blanks, ' ');
    out.append(text, length);
}

std::string format_fixe(int w, int d, double x) {
    std::string out;
    append_fixe(out, w, d, x);
    return out;
}

void append_general_form(std::string& out, double x) {
    append_general(out, x, decimal_separator());
}

std::string general_form(double x) {
    std::string out;
    append_general(out, x, decimal_separator());
    return out;
}

std::string point_form(double x) {
    std::string out;
    append_general(out, x, '.');
    return out;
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

    // Room for the 309 integer digits of the largest double and the decimals; short patterns
    // stay on the stack.
    const std::size_t room = 330 + static_cast<std::size_t>(decimals);
    std::array<char, 400> small;
    std::string large;
    char* buffer = small.data();
    if (room > small.size()) {
        large.resize(room);
        buffer = large.data();
    }
    char* const end = write_fixed(buffer, buffer + room, std::fabs(x), static_cast<int>(decimals));
    const std::string_view rounded(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t dot = rounded.find('.');
    std::string_view integer_digits = rounded.substr(0, dot);
    std::string_view fraction_digits =
        dot == std::string_view::npos ? std::string_view() : rounded.substr(dot + 1);
    const bool zero = all_zero_digits(rounded);

    const std::size_t significant_start = integer_digits.find_first_not_of('0');
    integer_digits = significant_start == std::string_view::npos
                         ? std::string_view()
                         : integer_digits.substr(significant_start);
    // Mandatory places the digits do not fill take leading zeros.
    const std::size_t leading_zeros =
        static_cast<std::ptrdiff_t>(integer_digits.size()) < mandatory_integer
            ? static_cast<std::size_t>(mandatory_integer) - integer_digits.size()
            : 0;
    const std::size_t integer_count = leading_zeros + integer_digits.size();
    const auto integer_digit = [&](std::size_t i) {
        return i < leading_zeros ? '0' : integer_digits[i - leading_zeros];
    };
    while (static_cast<std::ptrdiff_t>(fraction_digits.size()) > mandatory_decimals &&
           fraction_digits.back() == '0')
        fraction_digits.remove_suffix(1);

    std::string out;
    out.reserve(pattern.size() + integer_count + fraction_digits.size() + 2);
    if (x < 0 && !zero)
        out += '-';
    // Digits beyond the integer placeholders go with the first of them.
    const std::ptrdiff_t excess = static_cast<std::ptrdiff_t>(integer_count) - integer_places;
    std::ptrdiff_t place = 0;
    for (const char c : integer_section) {
        if (!is_placeholder(c)) {
            out += c;
            continue;
        }
        if (place == 0 && excess > 0)
            for (std::size_t i = 0; i < static_cast<std::size_t>(excess); ++i)
                out += integer_digit(i);
        const std::ptrdiff_t index = excess + place;
        if (index >= 0)
            out += integer_digit(static_cast<std::size_t>(index));
        ++place;
    }
    if (integer_places == 0)
        for (std::size_t i = 0; i < integer_count; ++i)
            out += integer_digit(i);
    if (point == std::string_view::npos)
        return out;
    if (!fraction_digits.empty())
        out += decimal_separator();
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
