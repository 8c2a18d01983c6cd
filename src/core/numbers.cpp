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

namespace ostreva {

namespace {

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
        : text(cell), end(cell.size()), foreign(cell.find(foreign_separator(decimal_separator()))),
          separator(decimal_separator()) {}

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

void report_conversion_error(const CellView& cell, std::size_t stop, NumberErrors* errors) {
    if (errors == nullptr)
        return;
    std::string shown;
    for (std::size_t i = cell.begin; i < stop; ++i)
        shown += cell.at(i);
    errors->conversion_error("Erreur de conversion\n\r'" + shown +
                             "' n'est pas une valeur numérique correcte");
}

} // namespace

void set_decimal_separator(char separator) {
    assert(separator == '.' || separator == ',');
    if (separator == '.' || separator == ',')
        number_detail::separator = separator;
}

namespace {

// The common cell, read in one pass: a number [sign] digits [separator digits] [E [sign]
// digits] whose digits make an integer m below 2^53 and whose power of ten p (the exponent less
// the decimals) is within ±22. m and 10^|p| are exact doubles, so m × 10^p or m / 10^-p is one
// correctly rounded operation, the same double as from_chars gives. False for any other cell,
// left to `read_cell`. The pass ends where `read_cell` cuts the number text: what precedes the
// number is blanks and "<", so the first separator of the other kind met here is the first of
// the cell and stands for the system one.
bool read_short_cell(std::string_view text, double& value) {
    const char separator = decimal_separator();
    const char foreign = foreign_separator(separator);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ')
        ++p;
    if (p != end && *p == '<') {
        ++p;
        while (p != end && *p == ' ')
            ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t m = 0;
    int significant = 0; // digits from the first nonzero one
    const auto take_digits = [&]() {
        const char* const first = p;
        for (; p != end && is_digit(*p); ++p) {
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
            significant += m != 0 ? 1 : 0;
        }
        return static_cast<int>(p - first);
    };
    if (take_digits() == 0)
        return false;
    int decimals = 0;
    bool foreign_used = false;
    if (p != end && (*p == separator || *p == foreign)) {
        foreign_used = *p == foreign;
        ++p;
        decimals = take_digits();
        if (decimals == 0)
            return false;
    }
    int exponent = 0;
    if (p != end && *p == 'E') {
        ++p;
        const bool negative_exponent = p != end && *p == '-';
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        const char* const first = p;
        for (; p != end && is_digit(*p) && p - first < 4; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (p == first)
            return false;
        if (negative_exponent)
            exponent = -exponent;
    }
    if (p != end) {
        // What follows must end the number text: a character that would carry it on makes it
        // a longer text, for the general reading.
        const char c = *p == foreign && !foreign_used ? separator : *p;
        if (is_digit(c) || c == '+' || c == '-' || c == 'E' || c == separator)
            return false;
    }
    const int power = exponent - decimals;
    if (significant > 19 || power > 22 || power < -22 || m >= (1ULL << 53))
        return false;
    double v = static_cast<double>(m);
    if (power > 0)
        v *= k_exact_powers[static_cast<std::size_t>(power)];
    else if (power < 0)
        v /= k_exact_powers[static_cast<std::size_t>(-power)];
    value = negative ? -v : v;
    return true;
}

// The general reading, with the conversion reports.
double read_cell(std::string_view text, NumberErrors* errors) {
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
        report_conversion_error(cell, stop, errors);
        return 0;
    }
    return 0;
}

} // namespace

double lire_nombre(std::string_view text, NumberErrors* errors) {
    double value = 0;
    if (read_short_cell(text, value))
        return value;
    return read_cell(text, errors);
}

double lire_nombre(std::string_view text) {
    return lire_nombre(text, nullptr);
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
    std::replace_if(out.begin(), out.end(), is_separator, decimal_separator());
    return out;
}

} // namespace ostreva
