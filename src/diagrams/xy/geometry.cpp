/*
 * Maps values of the analysis table into a plot box in virtual units and back, and decides which
 * analyses are drawn. A heading is resolved once by xy_quantity; xy_plot then reads the X and Y
 * quantities row by row through xy_value and gathers samples, extents and missing counts.
 * store_points writes the samples' positions into the label table, and must run before
 * point_proche can search them. Both mapping directions share log_decades and linear_range, so
 * they stay inverse to each other even for equal bounds. zoom_tout_row and step_on_enter work from
 * bounds alone.
 */
#include "diagrams/xy/geometry.h"

#include "core/analysis_table.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace ostreva {

namespace {

// A value a million units off the frame is off any picture; holding it there keeps the pixel
// arithmetic within int.
constexpr double k_farthest = 1e6;

// Equal bounds on a logarithmic axis draw as three decades.
constexpr double k_equal_log_decades = 3;

std::optional<int> to_virtual(double position) {
    // The check comes before the clamp because a NaN passes through std::clamp, and converting it
    // to int is undefined.
    if (!std::isfinite(position))
        return std::nullopt;
    // std::nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(std::clamp(position, -k_farthest, k_farthest)));
}

// Negative when max is below min, which simply makes the axis run the other way. Callers check
// that both bounds are above 0 first.
double log_decades(const XYAxis& axis) {
    return axis.max == axis.min ? k_equal_log_decades : std::log10(axis.max / axis.min);
}

double linear_range(const XYAxis& axis) {
    const double range = axis.max - axis.min;
    return range == 0 ? 1000 : range;
}

// Inverse of xy_axis_offset: on a logarithmic axis from 1 to 100, offset 400 is half of two
// decades and gives 10.
std::optional<double> from_offset(double offset, const XYAxis& axis) {
    double value = 0;
    if (axis.log) {
        // Written as !(bound > 0) so that a NaN bound is refused too.
        if (!(axis.min > 0) || !(axis.max > 0))
            return std::nullopt;
        value = axis.min * std::pow(10.0, offset / k_xy_length * log_decades(axis));
    } else {
        value = axis.min + offset * linear_range(axis) / k_xy_length;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// The match is exact and case-sensitive once the surrounding blanks are trimmed.
bool is_isotope(std::string_view heading) {
    const std::string_view name = trim_view(heading);
    return name == "18O" || name == "2H" || name == "3H";
}

// One field of a cell with its reading. The text is a view, so the cell's string has to outlive
// it.
struct ReadText {
    std::string_view text;
    double value = 0;
    bool number = false;
};

ReadText read_field(std::string_view cell, int n) {
    ReadText read;
    read.text = field_view(cell, n);
    read.number = est_nombre(read.text);
    read.value = lire_nombre(read.text);
    return read;
}

// Turns mg/L into mmol/L: 80 mg/L at a molar mass of 40 gives 2. An unknown species or a zero
// molar mass leaves the value in mg/L instead of dividing by zero.
double per_molar_mass(const IonProperties* species, double mg_l) {
    if (species == nullptr || species->molar_mass == 0)
        return mg_l;
    return mg_l / species->molar_mass;
}

// Builds one counter line, with separate language texts for one missing cell and for several. A
// count of 0 gives an empty string, which xy_counters relies on when it reorders the two lines.
std::string missing_text(const LanguageTexts& texts, int count, std::string_view name) {
    if (count == 0)
        return {};
    if (count == 1)
        return "1 " + texts.texte_langue(847) + " " + std::string(name) + " " +
               texts.texte_langue(842);
    return std::to_string(count) + " " + texts.texte_langue(843) + " " + std::string(name) + " " +
           texts.texte_langue(844);
}

} // namespace

// The result is not limited to 0..800: values outside the bounds fall before or beyond the box. On
// a logarithmic axis from 1 to 100, the value 10 gives 800 × 1 / 2 = 400.
double xy_axis_offset(double v, const XYAxis& axis) {
    if (axis.log) {
        if (!(v > 0) || !(axis.min > 0) || !(axis.max > 0))
            return 0;
        return k_xy_length * std::log10(v / axis.min) / log_decades(axis);
    }
    return k_xy_length * (v - axis.min) / linear_range(axis);
}

std::optional<int> xy_vers_ecran_x(double x, const XYAxis& axis) {
    return to_virtual(k_xy_left + xy_axis_offset(x, axis));
}

// Subtracted from the bottom because virtual y decreases upwards: the axis minimum lands on 900
// and the maximum on 100.
std::optional<int> xy_vers_ecran_y(double y, const XYAxis& axis) {
    return to_virtual(k_xy_bottom - xy_axis_offset(y, axis));
}

std::optional<XYScreen> xy_vers_ecran(double x, double y, const XYFrame& frame) {
    const std::optional<int> sx = xy_vers_ecran_x(x, frame.x);
    const std::optional<int> sy = xy_vers_ecran_y(y, frame.y);
    if (!sx || !sy)
        return std::nullopt;
    return XYScreen{*sx, *sy};
}

std::optional<double> ecran_vers_xy_x(double screen_x, const XYAxis& axis) {
    return from_offset(screen_x - k_xy_left, axis);
}

std::optional<double> ecran_vers_xy_y(double screen_y, const XYAxis& axis) {
    return from_offset(k_xy_bottom - screen_y, axis);
}

XYQuantity xy_quantity(const TextGrid& grid, const IonTable& ions, std::string_view heading) {
    XYQuantity quantity;
    quantity.heading = std::string(heading);
    quantity.column = indice_grid(grid, heading);
    const ColumnRange block = ion_block(grid);
    // column is tested first because -1 means the heading was not found; the block bounds count
    // only when the block itself is valid.
    quantity.in_ion_block = quantity.column >= 0 && block.valid() &&
                            quantity.column >= block.first && quantity.column <= block.last;
    quantity.species = find_species(ions, heading);
    quantity.isotope = is_isotope(heading);
    return quantity;
}

// Reads a cell in steps whose order matters: bounds, row number, blank isotope, missing data, then
// the unit. The two early state returns leave value at 0, so callers must look at state before
// using it.
XYValue xy_value(const TextGrid& grid, const XYQuantity& quantity, int row,
                 const XYReading& reading) {
    XYValue result;
    if (quantity.column < 0 || quantity.column >= grid.col_count() || row < 0 ||
        row >= grid.row_count())
        return result;
    // Column 0 stands for the row number, so its cell is never read and the unit and absolute
    // options do not apply.
    if (quantity.column == 0) {
        result.value = row;
        result.number = true;
        return result;
    }
    const std::string& cell = grid.cell(row, quantity.column);
    const ReadText first = read_field(cell, 1);
    // Tested before the missing-data rule so that a blank isotope is left out without being
    // counted, whatever avoid_missing says.
    if (quantity.isotope && trim_view(cell).empty()) {
        result.state = XYCellState::blank_isotope;
        return result;
    }
    // Emptiness is judged on the first field even when the unit later reads field 2 or 5. Without
    // avoid_missing an empty cell goes on and is read like other text.
    if (reading.avoid_missing && first.text.empty()) {
        result.state = XYCellState::missing;
        return result;
    }
    ReadText read = first;
    // Outside the ion block only mg/L changes the reading; the other two units keep the first
    // field.
    if (!quantity.in_ion_block) {
        if (reading.unit == XYUnit::mg_l)
            read = read_field(cell, 2);
    } else if (reading.unit == XYUnit::meq_l) {
        // Only the value is converted; number still tells whether the original text was a number.
        // In mg/L neither branch applies and the first field stands as read.
        read.value = mg_to_meq(quantity.species, read.value);
    } else if (reading.unit == XYUnit::concentration_factor) {
        // The same unit means two things: Y gets mmol/L computed from the first field, X gets the
        // factor stored in field 5.
        if (reading.y_axis)
            read.value = per_molar_mass(quantity.species, read.value);
        else
            read = read_field(cell, 5);
    }
    result.value = reading.absolute ? std::fabs(read.value) : read.value;
    result.number = read.number;
    return result;
}

// Rows of groups without a drawn style are skipped before their cells are read, so they add
// nothing to the samples, the missing counts or the extents.
XYPlot xy_plot(const TextGrid& grid, int analysis_count, const StyleTableRead& styles,
               const XYQuantity& x, const XYQuantity& y, const XYPlotOptions& options) {
    XYPlot plot;
    const int groupe = indice_grid(grid, "Groupe");
    const XYReading x_reading{options.unit, false, options.x_absolute, options.avoid_missing};
    const XYReading y_reading{options.unit, true, options.y_absolute, options.avoid_missing};
    // Row 0 is not an analysis, so the last usable row is row_count() - 1 even if analysis_count
    // claims more.
    const int last = std::min(analysis_count, grid.row_count() - 1);
    // A named string lets group bind by reference in both cases of the conditional; a literal
    // there would make a temporary and copy each cell.
    static const std::string no_group;
    for (int row = 1; row <= last; ++row) {
        const std::string& group = groupe >= 0 ? grid.cell(row, groupe) : no_group;
        const GroupStyle* style = drawn_style(styles, group);
        if (style == nullptr)
            continue;
        const XYValue vx = xy_value(grid, x, row, x_reading);
        const XYValue vy = xy_value(grid, y, row, y_reading);
        // Adds 1 or 0. Both axes are counted before the row can be dropped, so a row with two
        // empty cells counts once on each.
        plot.missing_x += vx.state == XYCellState::missing;
        plot.missing_y += vy.state == XYCellState::missing;
        // Each extent takes its value even when the other axis has none, so it can reach beyond
        // the samples actually drawn.
        if (vx.state == XYCellState::value)
            plot.x_extent.take(vx.value);
        if (vy.state == XYCellState::value)
            plot.y_extent.take(vy.value);
        if (vx.state != XYCellState::value || vy.state != XYCellState::value)
            continue;
        plot.samples.push_back({row, vx.value, vy.value, style->row, vx.number && vy.number});
    }
    return plot;
}

XYCounters xy_counters(const LanguageTexts& texts, int drawn, int analysis_count, int missing_x,
                       int missing_y, std::string_view x_name, std::string_view y_name) {
    XYCounters counters;
    counters.drawn = std::to_string(drawn) + texts.texte_langue(729);
    // The total is appended only when some analyses were not drawn.
    if (drawn != analysis_count)
        counters.drawn += texts.texte_langue(846) + " " + std::to_string(analysis_count);
    counters.first_missing = missing_text(texts, missing_x, x_name);
    counters.second_missing = missing_text(texts, missing_y, y_name);
    // With no missing X the first line is empty, so the swap moves the Y line up into its place.
    if (missing_x == 0)
        std::swap(counters.first_missing, counters.second_missing);
    return counters;
}

std::string xy_nothing_drawn(const LanguageTexts& texts, std::string_view x_name,
                             std::string_view y_name) {
    return std::string(x_name) + " / " + std::string(y_name) + "   " + texts.texte_langue(728);
}

// For 0.023 the exponent is -2 and m is 2.3, so the result is 2 / 100 = 0.02; for 8 the factor is
// 10 and so is the result.
double pas_rond(double x) {
    if (!std::isfinite(x) || !(x > 0))
        return x;
    int a = static_cast<int>(std::floor(std::log10(x)));
    // log10 may land a hair off an exact power of ten.
    if (x / std::pow(10.0, a) >= 10)
        ++a;
    else if (x / std::pow(10.0, a) < 1)
        --a;
    const double power = std::pow(10.0, std::abs(a));
    const double m = a >= 0 ? x / power : x * power;
    const double factor = m < 1.5 ? 1 : m < 3 ? 2 : m < 7 ? 5 : 10;
    // Dividing by a power of ten for small steps gives 0.2, not 0.20000000000000001.
    return a >= 0 ? factor * power : factor / power;
}

// Values from 12 to 47 give a range of 35, a raw step of 3.5 rounded to 5, and bounds of 10 and
// 50.
std::optional<XYAxisBounds> zoom_tout_row(const XYExtent& extent) {
    // The finiteness test catches a difference of two huge values of opposite sign that overflows.
    if (!extent.any() || !(extent.max - extent.min > 0) || !std::isfinite(extent.max - extent.min))
        return std::nullopt;
    const double step = pas_rond((extent.max - extent.min) / 10);
    // Dividing a tiny range by 10 can underflow to 0, which pas_rond hands back unchanged.
    if (!(step > 0))
        return std::nullopt;
    // The tolerance keeps a bound that is already a multiple of the step (0.3 for 0.1) from
    // being pushed one step out by the division's rounding.
    constexpr double k_tolerance = 1e-9;
    const double low = std::floor(extent.min / step + k_tolerance);
    const double high = std::ceil(extent.max / step - k_tolerance);
    return XYAxisBounds{low * step, high * step, step};
}

// For 0 to 47 with step 1 there are 47 steps, too many: p = 10 and q = 4 give a new step of 4.
// Reversed bounds make r / step negative, so they always get a new step, taken from the absolute
// range.
std::optional<double> step_on_enter(double min, double max, double step) {
    const double r = max - min;
    if (r == 0 || !std::isfinite(r))
        return std::nullopt;
    if (step > 0 && std::isfinite(step) && r / step <= 10 && r / step >= 2)
        return std::nullopt;
    double e = std::log10(std::fabs(r));
    // Truncation goes towards zero, so a range below 1 needs one less to reach its power: 0.03 has
    // e = -1.52, lowered to -2.52 and cut to -2. Exact powers such as 0.01 are already right and
    // are left alone.
    if (e < 1 && std::fabs(e - std::trunc(e)) >= 1e-4)
        e -= 1;
    const int power = static_cast<int>(std::trunc(e));
    // The first digit of |r| as fifteen significant digits write it: 0.3 − 0.1 reads 2, not 1.
    std::array<char, 40> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), std::fabs(r),
                                       std::chars_format::scientific, 14);
    const int q = written.ec == std::errc() ? text[0] - '0' : 1;
    const double p = power >= 0 ? std::pow(10.0, power) : 1 / std::pow(10.0, -power);
    return p * q / 10;
}

// Searches positions that store_points wrote earlier, so the table has to be filled for the
// current frame first.
XYNearest point_proche(const LabelTable& table, std::span<const XYSample> drawn, int x, int y,
                       bool labels) {
    XYNearest nearest;
    // These are squared distances: about 31 units around a label and 707 around a point.
    const long long limit = labels ? 1000 : 500000;
    long long best = limit;
    for (const XYSample& sample : drawn) {
        if (sample.row < 1 || sample.row >= static_cast<int>(table.size()))
            continue;
        const LabelEntry& entry = table[static_cast<std::size_t>(sample.row)];
        // Widened before subtracting: positions may lie a million units off, and the square of
        // that does not fit in a 32-bit int.
        const long long dx = static_cast<long long>(labels ? entry.label_x : entry.point_x) - x;
        const long long dy = static_cast<long long>(labels ? entry.label_y : entry.point_y) - y;
        const long long distance = dx * dx + dy * dy;
        // The strict comparison keeps the earlier sample on a tie and excludes a distance equal to
        // the limit.
        if (distance < best) {
            best = distance;
            nearest.row = sample.row;
            nearest.marker = entry.marker;
        }
    }
    return nearest;
}

int store_points(LabelTable& table, std::span<const XYSample> samples, const XYFrame& frame) {
    int placed = 0;
    for (const XYSample& sample : samples) {
        if (sample.row < 1 || sample.row >= static_cast<int>(table.size()))
            continue;
        const std::optional<XYScreen> point = xy_vers_ecran(sample.x, sample.y, frame);
        // The entry keeps whatever position it had, and the sample is not counted as placed.
        if (!point)
            continue;
        LabelEntry& entry = table[static_cast<std::size_t>(sample.row)];
        entry.point_x = point->x;
        entry.point_y = point->y;
        // The point is always updated, but a label the user has moved keeps its own position.
        if (!entry.moved) {
            entry.label_x = point->x;
            entry.label_y = point->y;
        }
        ++placed;
    }
    return placed;
}

} // namespace ostreva
