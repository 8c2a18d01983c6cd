#pragma once

#include <string>
#include <string_view>

namespace ostreva {

/// Removes blanks (not tabs) at both ends.
std::string_view trim_view(std::string_view text);
std::string trim(std::string_view text);
/// Removes every blank and tab.
std::string remove_blanks_and_tabs(std::string_view text);
/// Removes every character below code 32.
std::string remove_control_characters(std::string_view text);
/// Number of occurrences of a character.
int count_char(std::string_view text, char c);
/// A text of one character repeated n times.
std::string repeat_char(char c, int n);
/// Number of characters (UTF-8 code points) of a text.
int char_count(std::string_view text);
/// The first count characters (UTF-8 code points) of a text.
std::string first_characters(std::string_view text, int count);

/// Appends two blanks per character missing below n.
std::string fill_right(std::string_view text, int n);
/// Puts two blanks in front per character missing below n.
std::string fill_left(std::string_view text, int n);
/// Aligns a number on its decimal separator at column n.
std::string align_decimal(std::string_view text, int n);
/// Appends `fill_right(align_decimal(text, decimal_column), width)` to out.
void append_aligned(std::string& out, std::string_view text, int decimal_column, int width);

/// Every "." and "," becomes the system separator.
std::string normalise_separator(std::string_view text);
/// Every system separator becomes ".".
std::string to_point(std::string_view text);

/// Field n (from 1) of a delimited text, trimmed; doubled delimiters count as one.
std::string _extrait(std::string_view text, int n, char delimiter);
/// Field n (from 1) of a delimited text, trimmed; consecutive delimiters delimit an empty field.
std::string _extrait_vides(std::string_view text, int n, char delimiter);
/// Field n of a cell: `_extrait` of the text followed by one blank, with "|".
std::string field(std::string_view cell, int n);
/// `field` of a cell as a view into it.
std::string_view field_view(std::string_view cell, int n);
/// Replaces field n of a "|"-separated text; the fields are re-joined with "|" without blanks.
std::string replace_field(std::string_view text, int n, std::string_view value);

} // namespace ostreva
