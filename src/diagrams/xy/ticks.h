#pragma once

#include "diagrams/xy/geometry.h"

#include <string>
#include <vector>

namespace ostreva {

class LanguageTexts;

/// Most ticks an axis may carry; a smaller step gives the step message instead of a drawing.
inline constexpr int k_most_xy_ticks = 2000;

/// An axis row of the axis table, its numbers read.
struct XYAxisRow {
    XYAxis axis;
    double step = 0;  // "pas"
    double start = 0; // "déb pas"
    int modulo = 1;   // "modulo": every modulo-th tick of a linear axis is long and labelled
};

/// Columns of the axis table (`StringGrid1`); row 1 is X, row 2 is Y.
namespace axis_column {
inline constexpr int min = 1;    // "mini"
inline constexpr int max = 2;    // "maxi"
inline constexpr int step = 3;   // "pas"
inline constexpr int start = 4;  // "déb pas"
inline constexpr int min_lu = 5; // "minLU"
inline constexpr int max_lu = 6; // "maxLU"
inline constexpr int size = 7;   // "taille"
inline constexpr int modulo = 8; // "modulo"
} // namespace axis_column

/// Row 1 (X) or 2 (Y) of the axis table, its numbers read (a cell that is no number reads 0).
XYAxisRow read_axis_row(const TextGrid& axes, int row, bool log);

/// The bounds a logarithmic axis with a minimum ≤ 0 is set to: maximum |max| (100 when 0),
/// minimum a hundredth of it.
XYAxis corrected_log_axis(const XYAxis& axis);

/// The message of a logarithmic axis whose minimum is not above 0: text 1067 + "X ! " (or
/// "Y ! ") + the minimum + "\n\n" + text 1068.
std::string xy_log_minimum_message(const LanguageTexts& texts, char axis, std::string_view min);

/// The tick origin: "déb pas" moved down by whole steps to at or below the minimum, at once
/// (a start at or below the minimum stays); the step must be above 0.
double tick_origin(double start, double min, double step);

enum class XYTickKind {
    short_tick, // 5 units: a linear tick between long ones, or a minor logarithmic tick
    long_tick,  // 10 units: a linear tick on the modulo, or a decade
    closing     // the logarithmic axis's last tick at its maximum
};

struct XYTick {
    double value = 0;
    int position = 0; // along the axis, virtual units from the minimum's end (0..800)
    XYTickKind kind = XYTickKind::short_tick;
    bool labelled = false;
    friend bool operator==(const XYTick&, const XYTick&) = default;
};

/// Why an axis cannot carry ticks.
enum class XYTickError { none, step_not_positive, too_many };

struct XYTicks {
    std::vector<XYTick> ticks;
    XYTickError error = XYTickError::none;
};

/// The ticks of a linear axis: start + m × step above the minimum and up to the maximum, long
/// and labelled when m is a multiple of modulo (≤ 0 counts as 1).
XYTicks linear_ticks(const XYAxisRow& row);

/// The ticks of a logarithmic axis: the minor ticks of each decade from the minimum's first
/// significant digit, the decades, and a closing tick at the maximum. A tick is labelled more
/// than 30 units inside both ends (or at the maximum's end), a minor one only when (value −
/// "déb pas") / step is whole, the step growing tenfold each decade. None for bounds not above 0
/// (the axis is corrected first).
XYTicks logarithmic_ticks(const XYAxisRow& row);

/// The ticks of an axis as its row says: logarithmic or linear.
XYTicks xy_ticks(const XYAxisRow& row);

/// The message of a step that is not above 0 or too small for the axis: text 1069 + " X " (or
/// " Y ") + text 1070 + "  " + the step + "\n\n" + text 1068.
std::string xy_step_message(const LanguageTexts& texts, char axis, std::string_view step);

} // namespace ostreva
