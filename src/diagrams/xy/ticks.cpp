/*
 * Turns an axis row of the settings grid into tick marks with positions, kinds and label flags,
 * and builds the related messages. read_axis_row gives the row, and xy_ticks sends it to
 * linear_ticks or logarithmic_ticks according to the axis. Both place ticks through xy_axis_offset
 * and cap their number at k_most_xy_ticks; past that they return an error and no ticks.
 * corrected_log_axis supplies positive bounds for a logarithmic axis.
 */
#include "diagrams/xy/ticks.h"

#include "core/language.h"
#include "core/numbers.h"

#include <algorithm>
#include <cmath>

namespace ostreva {

namespace {

constexpr int k_label_margin = 30;

bool usable(const XYAxisRow& row) {
    return std::isfinite(row.axis.min) && std::isfinite(row.axis.max) && std::isfinite(row.step) &&
           std::isfinite(row.start);
}

// Gives the distance from the minimum end of the axis, 0 to 800 inside the box, not a screen
// coordinate. The clamp keeps the cast within int.
int position_on(double value, const XYAxis& axis) {
    return static_cast<int>(std::nearbyint(std::clamp(xy_axis_offset(value, axis), -1e6, 1e6)));
}

// Labels need more than 30 units of room at either end, except at the very end of the axis,
// position 800, which is accepted.
bool label_room(int position) {
    return (position > k_label_margin && position < k_xy_length - k_label_margin) ||
           position == k_xy_length;
}

// A tenth of a step counted a hundred times is not quite ten steps.
bool whole(double q) {
    return std::fabs(q - std::nearbyint(q)) <= 1e-9 * std::max(1.0, std::fabs(q));
}

double power_of_ten(int k) {
    // Dividing for negative powers gives 0.6 for 6 tenths, not 0.6000000000000001.
    return k >= 0 ? std::pow(10.0, k) : 1 / std::pow(10.0, -k);
}

// Divides the digit directly for negative powers: 3 / 10 gives 0.3, while 3 × 0.1 gives
// 0.30000000000000004.
double times_power(int n, int k) {
    return k >= 0 ? n * std::pow(10.0, k) : n / std::pow(10.0, -k);
}

} // namespace

// A cell outside the grid reads as 0, so a short grid yields a step of 0, which the tick functions
// refuse.
XYAxisRow read_axis_row(const TextGrid& axes, int row, bool log) {
    const auto number = [&](int col) {
        return row >= 0 && row < axes.row_count() && col < axes.col_count()
                   ? lire_nombre(axes.cell(row, col))
                   : 0.0;
    };
    XYAxisRow read;
    read.axis = {number(axis_column::min), number(axis_column::max), log};
    read.step = number(axis_column::step);
    read.start = number(axis_column::start);
    // Clamped before the cast because a double beyond int's range has no defined conversion.
    read.modulo = static_cast<int>(std::clamp(number(axis_column::modulo), -1e9, 1e9));
    return read;
}

// Always spans two decades: a maximum of -50 becomes 50 with minimum 0.5, and a maximum of 0 gives
// 1 to 100.
XYAxis corrected_log_axis(const XYAxis& axis) {
    XYAxis corrected = axis;
    corrected.max = axis.max == 0 ? 100 : std::fabs(axis.max);
    corrected.min = corrected.max / 100;
    return corrected;
}

std::string xy_log_minimum_message(const LanguageTexts& texts, char axis, std::string_view min) {
    return texts.texte_langue(1067) + std::string(1, axis) + " ! " + std::string(min) + "\n\n" +
           texts.texte_langue(1068);
}

// Moves a start above the minimum back by whole steps until it is at or below it. Start 3, minimum
// 0 and step 2 give 3 - 2 × 2 = -1, so the ticks still fall on 1, 3, 5.
double tick_origin(double start, double min, double step) {
    if (start <= min || !(step > 0))
        return start;
    return start - std::ceil((start - min) / step) * step;
}

// With bounds 0 to 10, start 0, step 1 and modulo 5, ticks stand at 1 to 10 and those at 5 and 10
// are long and labelled. A modulo of 0 or less makes every tick long.
XYTicks linear_ticks(const XYAxisRow& row) {
    XYTicks result;
    if (!(row.step > 0) || !usable(row)) {
        result.error = XYTickError::step_not_positive;
        return result;
    }
    const XYAxis& axis = row.axis;
    if ((axis.max - axis.min) / row.step > k_most_xy_ticks) {
        result.error = XYTickError::too_many;
        return result;
    }
    const double origin = tick_origin(row.start, axis.min, row.step);
    const double modulo = row.modulo <= 0 ? 1 : row.modulo;
    // A start far below the minimum begins at the first step above it, keeping m counted
    // from the start so that the long ticks stay where they were.
    const double first = std::max(0.0, std::floor((axis.min - origin) / row.step));
    // A step below the resolution of the bounds' numbers would leave the value in place for
    // ever: the box holds at most k_most_xy_ticks ticks, so a few more steps than that end it.
    for (int k = 0; k <= k_most_xy_ticks + 2; ++k) {
        const double m = first + k;
        // Computed afresh from the origin each time, so rounding errors do not add up along the
        // axis.
        const double value = origin + m * row.step;
        if (value > axis.max)
            return result;
        // The minimum itself gets no tick.
        if (value <= axis.min)
            continue;
        const bool long_tick = std::fmod(m, modulo) == 0;
        result.ticks.push_back({value, position_on(value, axis),
                                long_tick ? XYTickKind::long_tick : XYTickKind::short_tick,
                                long_tick});
    }
    result.ticks.clear();
    result.error = XYTickError::too_many;
    return result;
}

// Goes decade by decade, with short ticks at 2 to 9 times the power, a long one at the next power,
// and a closing one at the maximum. With step 2 and start 0 the labels fall on 2, 4, 6, 8, then
// 20, 40, 60, 80, where there is room.
XYTicks logarithmic_ticks(const XYAxisRow& row) {
    XYTicks result;
    const XYAxis& axis = row.axis;
    if (!(row.step > 0) || !usable(row)) {
        result.error = XYTickError::step_not_positive;
        return result;
    }
    if (!(axis.min > 0) || !(axis.max > 0))
        return result;
    // The minimum rounded down to one significant digit n × 10^k.
    int k = 0;
    int n = 1;
    if (axis.min >= 1e-8) {
        k = std::clamp(static_cast<int>(std::floor(std::log10(axis.min))), -8, 11);
        // log10 can land just off an exact power, so k is moved by one when the power it gives
        // does not bracket the minimum.
        if (times_power(1, k) > axis.min && k > -8)
            --k;
        else if (k < 11 && times_power(1, k + 1) <= axis.min)
            ++k;
        // For a minimum of 0.035, k is -2 and n is 3. The small addition stops a quotient such as
        // 0.3 / 0.1, just under 3, from being floored to 2.
        n = std::clamp(static_cast<int>(std::floor(axis.min / power_of_ten(k) + 1e-12)), 1, 10);
    }
    double step = row.step;
    double v = times_power(n, k);
    const auto add = [&](double value, XYTickKind kind, bool may_label) {
        const int position = position_on(value, axis);
        result.ticks.push_back({value, position, kind, may_label && label_room(position)});
    };
    while (v <= axis.max) {
        bool passed = false;
        // digit is the mark already passed; the tick goes on digit + 1, so 9 leads to the next
        // power of ten.
        for (int digit = n; digit <= 9; ++digit) {
            v = times_power(digit + 1, k);
            if (v > axis.max) {
                passed = true;
                break;
            }
            if (v <= axis.min)
                continue;
            if (digit == 9)
                add(v, XYTickKind::long_tick, true);
            else
                add(v, XYTickKind::short_tick, step > 0 && whole((v - row.start) / step));
            if (static_cast<int>(result.ticks.size()) > k_most_xy_ticks) {
                result.ticks.clear();
                result.error = XYTickError::too_many;
                return result;
            }
        }
        // v is now beyond the maximum, so the outer loop ends after this tick.
        if (passed)
            add(axis.max, XYTickKind::closing, true);
        ++k;
        // The label step grows with the decade, so the same digits are labelled in each one when
        // start is 0.
        step *= 10;
        n = 1;
    }
    return result;
}

XYTicks xy_ticks(const XYAxisRow& row) {
    return row.axis.log ? logarithmic_ticks(row) : linear_ticks(row);
}

std::string xy_step_message(const LanguageTexts& texts, char axis, std::string_view step) {
    return texts.texte_langue(1069) + " " + std::string(1, axis) + " " + texts.texte_langue(1070) +
           "  " + std::string(step) + "\n\n" + texts.texte_langue(1068);
}

} // namespace ostreva
