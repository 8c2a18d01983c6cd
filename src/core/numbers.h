#pragma once

#include <string>
#include <string_view>

namespace ostreva {

namespace number_detail {
// Read for every cell written or read, so the accessor below stays inline.
inline char separator = '.';
} // namespace number_detail

/// The process-wide decimal separator, "," or "." (the system's in the GUI, --sep in the batch
/// tool, set explicitly by tests).
inline char decimal_separator() {
    return number_detail::separator;
}
void set_decimal_separator(char separator);

/// Takes the message of each number that `lire_nombre` cannot convert, for the run or command
/// that reads the cells to tell the user.
struct NumberErrors {
    virtual ~NumberErrors() = default;
    virtual void conversion_error(const std::string& message) = 0;
};

/// Reads a cell as a number; 0 for text that is not a number. Never fails.
double lire_nombre(std::string_view text);
/// `lire_nombre(text)`; a malformed or too large number is also told to errors when it is given.
double lire_nombre(std::string_view text, NumberErrors* errors);
/// True when the whole text is a number in the table's conventions (formulas with "/" and "*"
/// included).
bool est_nombre(std::string_view text);
/// Reads the digits of a text as a non-negative integer; 0 when there are none or too many.
int lire_entier(std::string_view text);
/// Reads a signed integer (optional sign, then digits), as the data file writes coordinates;
/// falls back on `lire_entier` for anything else.
int lire_entier_signe(std::string_view text);

/// A calendar date; `ok` false when the text is not a date.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool ok = false;
    friend bool operator==(const Date&, const Date&) = default;
};
/// Reads "yyyy-mm-dd" when the text holds "-", otherwise "d/m/yyyy".
Date date_texte(std::string_view text);

/// Prepares a number typed with thousands separators: a single blank for a non-number.
std::string normalise_separateurs(std::string_view text);

/// Fixed-point text of x with d decimals rounded to w significant digits, padded on the left
/// with two blanks per missing character (w counts one more for a negative x).
std::string format_fixe(int w, int d, double x);
/// Appends `format_fixe(w, d, x)` to out, building no string of its own.
void append_fixe(std::string& out, int w, int d, double x);
/// General form: shortest text of up to 15 significant digits, scientific with a capital E
/// outside 1E-5 .. 1E15; system separator.
std::string general_form(double x);
/// Appends `general_form(x)` to out.
void append_general_form(std::string& out, double x);
/// General form written with "." whatever the system separator.
std::string point_form(double x);
/// Formats x by a pattern such as "0 %   ", "+0%", "0.0 s", "0.##".
std::string format_pattern(std::string_view pattern, double x);

} // namespace ostreva
