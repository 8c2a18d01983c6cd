#pragma once

#include "core/text_grid.h"

#include <array>
#include <string>
#include <string_view>

namespace ostreva {

/// Columns of the group style table of the Piper, XY and Riverside windows.
namespace style_column {
inline constexpr int group = 0;    // "Gr."
inline constexpr int border = 1;   // "Bord"
inline constexpr int legend = 2;   // "Légende"
inline constexpr int shown = 3;    // "Affiche"
inline constexpr int size = 4;     // "Taille"
inline constexpr int vertices = 5; // "Polyg."
inline constexpr int tilted = 6;   // "Penché"
inline constexpr int opaque = 7;   // "Plein"
inline constexpr int pen = 8;      // "épais."
inline constexpr int cross = 9;    // "Croix"
inline constexpr int count = 10;
} // namespace style_column

/// Largest "Taille" and "épais." accepted, thousandths of the drawing width (the whole width).
inline constexpr int k_largest_style_length = 1000;

/// One row of the group style table, its numbers read.
struct GroupStyle {
    int row = 0;         // 1 to 30
    std::string group;   // "Gr.", trimmed: the group text of the samples it draws
    std::string legend;  // "Légende"
    bool shown = false;  // "Affiche" is "x"
    int size = 0;        // "Taille": symbol radius, thousandths of the width
    int vertices = 0;    // "Polyg.": below 3 or above 49, a circle
    bool tilted = false; // "Penché": polygon turned by half a step
    bool opaque = false; // "Plein": drawn over, not in mask mode
    int pen_width = 0;   // "épais.": outline width, thousandths of the width
    bool cross = false;  // "Croix"
    friend bool operator==(const GroupStyle&, const GroupStyle&) = default;
};

/// The style of every group row 1 to 30 of a style table, or what the user must be told about
/// the first number that cannot be read.
struct StyleTableRead {
    std::array<GroupStyle, 31> rows{}; // indexed by row; entry 0 unused
    std::string error;                 // empty when every shown row was read
    explicit operator bool() const { return error.empty(); }
};

/// The row 1 to 30 whose "Gr." cell equals the trimmed group text; 0 when none does (such a
/// sample is not drawn).
int style_row(const TextGrid& styles, std::string_view group_text);

/// The style a sample of the group text is drawn with: its style row when there is one and it is
/// shown; null when the sample is not drawn.
const GroupStyle* drawn_style(const StyleTableRead& styles, std::string_view group_text);

/// Reads every row of the style table. The numbers of a shown row ("Taille", "Polyg.", "épais.")
/// must be integers, the two lengths from 0 to 1000; the first that is not stops the drawing with
/// the message in `error`. A hidden row is drawn nowhere, so its numbers are read as 0 when bad.
[[nodiscard]] StyleTableRead read_style_table(const TextGrid& styles);

} // namespace ostreva
