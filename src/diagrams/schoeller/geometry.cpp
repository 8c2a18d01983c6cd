/*
 * Works out the numbers behind the Schoeller diagram without painting anything. analysis_points
 * turns a table row into a point for each ion axis, curve_segments joins the points that exist,
 * and the motif functions say how a segment looks. Ticks and points both go through
 * schoeller_height and so share one logarithmic scale. That function takes logarithms without
 * testing its arguments, so a scale has to pass schoeller_scale_error first. Nothing computed here
 * is kept between calls.
 */
#include "diagrams/schoeller/geometry.h"

#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/text.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/piper/geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ostreva {

namespace {

// The decades run from -9 to 10, so graduations reach from 1e-9 to 10 × 10^10 = 1e11.
constexpr int k_first_decade = -9;
constexpr int k_decades = 20;
constexpr double k_graduation_tolerance = 1e-9; // relative
// A reach of about 707 pixels, as 707² is 499849.
constexpr long long k_reach_squared = 500000;   // pixels², for the nearest curve
constexpr double k_largest_thickness = 1000;    // the whole width

// A style grid with too few rows or columns reads as blank cells, which leave the defaults in
// place. The empty string is static because a reference to it is returned.
const std::string& cell_or_empty(const TextGrid& grid, int row, int col) {
    static const std::string empty;
    if (row < 0 || col < 0 || row >= grid.row_count() || col >= grid.col_count())
        return empty;
    return grid.cell(row, col);
}

// j × 10^k, dividing by the power for the negative decades so that 3 × 10^-2 is the double
// nearest 0.03 and its text stays short.
double digit_times_power(int j, int k) {
    return k < 0 ? j / std::pow(10.0, -k) : j * std::pow(10.0, k);
}

// The whole trimmed cell must be the number: "12a", a blank cell and a value too large for long
// long all give nothing. std::from_chars does not accept a leading plus, so one is removed first
// and "+5" reads as 5.
std::optional<long long> read_integer(std::string_view cell) {
    std::string_view text = trim_view(cell);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Gives for example "'abc' n'est pas une couleur (couleur, emplacement 4)".
std::string bad_cell(std::string_view cell, const char* expected, const char* heading, int slot) {
    return "'" + std::string(trim_view(cell)) + "' " + expected + " (" + heading +
           ", emplacement " + std::to_string(slot) + ")";
}

// The column of an axis's ion; no column for an axis without it.
IonColumn axis_column(const IonColumns& columns, std::string_view heading) {
    const std::optional<MajorIon> ion = major_ion_of(heading);
    return ion ? columns[*ion] : IonColumn{};
}

// mg/L per meq/L of a species, for the empty-cell value: a species of charge 0 counts in
// mmol/L, no species unchanged.
double mg_per_meq(const IonColumn& column) {
    if (column.species == nullptr || column.species->molar_mass == 0)
        return 1;
    // A molar mass of 40 with a charge of 2 or -2 gives 1 / (2 / 40) = 20 mg/L per meq/L.
    const double charge = std::abs(static_cast<double>(column.species->charge));
    return 1 / ((charge != 0 ? charge : 1.0) / column.species->molar_mass);
}

} // namespace

// The order matters: the ion axes are entries 1 to 7, between the two meq/L axes, and
// analysis_points looks up axis i at i + 1. A combined axis has a single factor for the sum of its
// two ions, 23 for Na+K and 61 for HCO3+CO3.
const std::array<SchoellerAxis, 9>& schoeller_axes() {
    static const std::array<SchoellerAxis, 9> axes = {{
        {60, "", 0, "meq/L", 1, "", ""},
        {140, "Ca", 0, "mg/L", 40.1 / 2, "Ca", ""},
        {220, "Mg", -10, "mg/L", 24.3 / 2, "Mg", ""},
        {300, "Na+K", -20, "mg/L", 23, "Na", "K"},
        {380, "Cl", 0, "mg/L", 35.5, "Cl", ""},
        {460, "SO4", -20, "mg/L", 96.1 / 2, "SO4", ""},
        {540, "HCO3+CO3", -40, "mg/L", 61, "HCO3", "CO3"},
        {620, "NO3", 0, "mg/L", 62, "NO3", ""},
        {700, "", 0, "meq/L", 1, "", ""},
    }};
    return axes;
}

// The comparisons are negated so that a NaN fails them as well. Min is tested first and is the
// field reported when both are wrong.
SchoellerScaleField schoeller_scale_field(double scale_max, double scale_min) {
    if (!(scale_min >= k_schoeller_lowest_min))
        return SchoellerScaleField::min;
    if (!(scale_max > scale_min) || !(scale_max <= k_schoeller_highest_max))
        return SchoellerScaleField::max;
    return SchoellerScaleField::none;
}

// An accepted scale gives an empty text. A scale out of order, such as 0 to 300 or 5 to 3, gets
// the first message; one in order but beyond a limit, such as a Min. of 1e-10, gets the message
// for that limit.
std::string schoeller_scale_error(double scale_max, double scale_min) {
    const SchoellerScaleField field = schoeller_scale_field(scale_max, scale_min);
    if (field == SchoellerScaleField::none)
        return {};
    // The logarithm of the scale must exist and not vanish.
    if (!(scale_min > 0) || !(scale_max > scale_min))
        return "L'échelle doit aller d'un Min. au-dessus de 0 à un Max. plus grand que le Min. "
               "(Min. " +
               point_form(scale_min) + ", Max. " + point_form(scale_max) + ")";
    if (field == SchoellerScaleField::min)
        return "Le Min. de l'échelle doit être au moins 1e-9 (Min. " + point_form(scale_min) + ")";
    return "Le Max. de l'échelle doit être au plus 1e11 (Max. " + point_form(scale_max) + ")";
}

// Searches upwards for the first j × 10^k strictly above value: 0.03 gives 0.04, and 9.5 gives 10
// as digit 10 with exponent 0. From 1e11 on nothing is left and the result is empty.
std::optional<FirstGraduation> premiere_graduation(double value) {
    for (int k = k_first_decade; k < k_first_decade + k_decades; ++k)
        for (int j = 1; j <= 10; ++j) {
            const double v = digit_times_power(j, k);
            // A value a rounding away from a graduation is that graduation: 0.001 read as
            // 0.0009999999999 still starts at 0.002.
            if (v > value + std::abs(value) * k_graduation_tolerance)
                return FirstGraduation{v, j, k};
        }
    return std::nullopt;
}

// On a scale from 0.01 to 100 the value 1 has the share 2 / 4 = 0.5 and stands halfway up; y
// shrinks as the value grows. A value outside the scale is not clamped and lands beyond the axis.
// value and bottom must be above 0, and top must differ from bottom.
int schoeller_height(double value, double top, double bottom) {
    const double share = std::log10(value / bottom) / std::log10(top / bottom);
    return k_schoeller_axis_bottom - round_half_even(share * k_schoeller_axis_length);
}

// From 0.001 to 300 the major ticks are 0.002, 0.01, 0.1 and so on up to 100, each labelled. The
// last minor tick, 300, gets a label too, so the upper end of the axis can be read.
SchoellerGraduation axis_graduation(double top, double bottom) {
    SchoellerGraduation graduation;
    const std::optional<FirstGraduation> first = premiere_graduation(bottom);
    if (!first || !(top > bottom) || !(bottom > 0) || !std::isfinite(top))
        return graduation;
    int k = first->exponent;
    int j = first->digit;
    if (j == 10) {
        // 10 × 10^k is 1 × 10^(k+1): the same tick, drawn once.
        j = 1;
        ++k;
    }
    std::optional<SchoellerTickLabel> last_minor;
    // Each turn covers one decade. Only the first can start at a digit other than 1, because the
    // axis may begin in the middle of a decade.
    for (double v = digit_times_power(j, k); v <= top; v = digit_times_power(j, k)) {
        const int y = schoeller_height(v, top, bottom);
        graduation.ticks.push_back({y, true});
        graduation.labels.push_back({y, general_form(v), j == 1});
        for (int w = j; w <= 9; ++w) {
            const double m = digit_times_power(w, k);
            const int my = schoeller_height(m, top, bottom);
            // Drops minor values above the scale, 400 to 900 when it ends at 300, but keeps a tick
            // that lies just one unit above the axis.
            if (my < k_schoeller_axis_top - 1)
                continue;
            graduation.ticks.push_back({my, false});
            last_minor = SchoellerTickLabel{my, general_form(m)};
        }
        ++k;
        j = 1;
    }
    // last_minor is set only after a label was added, so labels.back() exists here. The comparison
    // keeps a label from appearing twice when the last minor tick is also the last major one.
    if (last_minor && (last_minor->y != graduation.labels.back().y ||
                       last_minor->text != graduation.labels.back().text))
        graduation.labels.push_back(*last_minor);
    return graduation;
}

// Keeps a label only if it is clear of those already kept, trying the decades in a first pass and
// the others in a second. A label without rows stays unwritten.
std::vector<bool> schoeller_labels_apart(const std::vector<SchoellerTickLabel>& labels,
                                         const std::vector<LabelRows>& rows, int gap) {
    const std::size_t count = std::min(labels.size(), rows.size());
    std::vector<bool> written(labels.size(), false);
    std::vector<LabelRows> taken;
    // With a gap of 5, a text in rows 100 to 120 leaves room for one that starts at 125 or below
    // it, or ends at 95 or above it.
    const auto clear = [&](const LabelRows& candidate) {
        return std::all_of(taken.begin(), taken.end(), [&](const LabelRows& other) {
            return candidate.bottom + gap <= other.top || other.bottom + gap <= candidate.top;
        });
    };
    for (const bool decades : {true, false}) {
        for (std::size_t k = 0; k < count; ++k) {
            if (labels[k].decade != decades || !clear(rows[k]))
                continue;
            written[k] = true;
            taken.push_back(rows[k]);
        }
    }
    return written;
}

SchoellerSample analysis_points(const TextGrid& grid, const IonColumns& columns, int row,
                                double scale_max, double scale_min,
                                std::optional<double> empty_cell_meq, NumberErrors* errors) {
    SchoellerSample sample;
    for (int i = 0; i < k_schoeller_ion_axes; ++i) {
        const SchoellerAxis& axis = schoeller_axes()[static_cast<std::size_t>(i) + 1];
        const IonColumn first_column = axis_column(columns, axis.first_ion);
        const IonColumn second_column = axis_column(columns, axis.second_ion);
        SchoellerPoint& point = sample.points[static_cast<std::size_t>(i)];
        point.x = axis.x;
        const double first = ion_mg_l(grid, first_column, row, errors);
        const double second = ion_mg_l(grid, second_column, row, errors);
        double mg_l = first + second;
        // The height comes from the sum in mg/L, but the reading converts each ion with its own
        // species, as the two ions of an axis may differ.
        double meq_l =
            mg_to_meq(first_column.species, first) + mg_to_meq(second_column.species, second);
        // Only a sum of exactly 0 is replaced. At 20 mg/L per meq/L, an empty-cell value of 0.001
        // meq/L is plotted as 0.02 mg/L.
        if (mg_l == 0 && empty_cell_meq) {
            mg_l = *empty_cell_meq * mg_per_meq(first_column);
            // The point stands at the empty-cell value: that is what the reading shows.
            meq_l = *empty_cell_meq;
        }
        // Zero, negative and NaN amounts have no usable logarithm: the point keeps its x but gets
        // no y, and does not count in the extremes.
        if (!(mg_l > 0))
            continue;
        point.y = schoeller_height(mg_l, scale_max * axis.mg_per_meq, scale_min * axis.mg_per_meq);
        sample.max_meq = std::max(sample.max_meq.value_or(meq_l), meq_l);
        sample.min_meq = std::min(sample.min_meq.value_or(meq_l), meq_l);
    }
    return sample;
}

// Points on axes 0, 1 and 3 give a plain segment 0 to 1 and a bridged one 1 to 3. Only axes with a
// y are joined, which is why the drawing reads the y of both ends without testing it.
std::vector<SchoellerSegment> curve_segments(const SchoellerCurve& curve) {
    std::vector<SchoellerSegment> segments;
    int last = -1;
    for (int i = 0; i < k_schoeller_ion_axes; ++i) {
        if (!curve[static_cast<std::size_t>(i)].y)
            continue;
        if (last >= 0)
            segments.push_back({last, i, i - last > 1});
        last = i;
    }
    return segments;
}

// Runs from `to` back to `from`, both included. 100 pixels at a spacing of 15 give k = 7 and so 8
// positions about 14.3 apart, the spacing being stretched or shrunk to fit. A segment shorter than
// half a spacing gets one position, at `to`.
std::vector<MotifPoint> motif_positions(MotifPoint from, MotifPoint to, int spacing_px) {
    const double dx = from.x - to.x;
    const double dy = from.y - to.y;
    const int spacing = std::max(2, spacing_px);
    const int k = round_half_even(std::sqrt(dx * dx + dy * dy) / spacing);
    if (k <= 0)
        return {to};
    std::vector<MotifPoint> positions;
    positions.reserve(static_cast<std::size_t>(k) + 1);
    for (int i = 0; i <= k; ++i)
        positions.push_back(
            {to.x + round_half_even(dx / k * i), to.y + round_half_even(dy / k * i)});
    return positions;
}

// Patterns 1 to 4 repeat one mark; 5 to 9 alternate two by the parity of i. No mark means the
// pattern is a line style, left to motif_line.
std::optional<MotifMark> motif_mark(int pattern, int i) {
    const bool even = i % 2 == 0;
    switch (pattern) {
    case 1:
        return MotifMark::small_square;
    case 2:
        return MotifMark::circle;
    case 3:
        return MotifMark::cross;
    case 4:
        return MotifMark::large_square;
    case 5:
        return even ? MotifMark::small_square : MotifMark::circle;
    case 6:
        return even ? MotifMark::small_square : MotifMark::cross;
    case 7:
        return even ? MotifMark::small_square : MotifMark::large_square;
    case 8:
        return even ? MotifMark::triangle : MotifMark::large_square;
    case 9:
        return even ? MotifMark::cross : MotifMark::circle;
    default:
        return std::nullopt;
    }
}

// In C++ -3 % 5 is -3, so 5 is added and the remainder taken again, which gives 2, the same as for
// 12.
MotifLine motif_line(int pattern) {
    // A negative pattern number takes the style of its positive remainder.
    return static_cast<MotifLine>((pattern % 5 + 5) % 5);
}

// Each slot starts from its default colour, its own number as pattern and a thickness of 3, and
// readable cells override these. Row n is slot n; column 1 is passed over, as the drawing writes
// the analysis rows there.
SchoellerStylesRead read_slot_styles(const TextGrid& grid,
                                     const std::array<NumberingSlot, 25>& slots,
                                     NumberErrors* errors) {
    SchoellerStylesRead read;
    const std::array<Colour, k_schoeller_slots + 1> defaults = couleurs_schoeller_defaut();
    for (int slot = 1; slot <= k_schoeller_slots; ++slot) {
        SchoellerSlotStyle& style = read.slots[static_cast<std::size_t>(slot)];
        style = {defaults[static_cast<std::size_t>(slot)], slot, 3};
        const bool in_use = slots[static_cast<std::size_t>(slot) - 1].row > 0;
        // An unreadable cell leaves the default in place. It counts as an error only when the slot
        // shows an analysis, and only the first one is reported.
        const auto fail = [&](std::string_view cell, const char* expected, const char* heading) {
            if (in_use && read.error.empty())
                read.error = bad_cell(cell, expected, heading, slot);
        };

        const std::string& colour = cell_or_empty(grid, slot, 0);
        if (!trim_view(colour).empty()) {
            const std::optional<long long> value = read_integer(colour);
            // Values of up to 32 bits are accepted and the top byte is dropped: 4278190335
            // (FF0000FF in hexadecimal) becomes 255.
            if (value && *value >= 0 && *value <= 0xFFFFFFFFLL)
                style.colour = static_cast<Colour>(*value) & 0xFFFFFFu;
            else
                fail(colour, "n'est pas une couleur", "couleur");
        }

        const std::string& pattern = cell_or_empty(grid, slot, 2);
        if (!trim_view(pattern).empty()) {
            const std::optional<long long> value = read_integer(pattern);
            if (value && *value >= std::numeric_limits<int>::min() &&
                *value <= std::numeric_limits<int>::max())
                style.pattern = static_cast<int>(*value);
            else
                fail(pattern, "n'est pas une valeur entière correcte", "style tirets");
        }

        const std::string& thickness = cell_or_empty(grid, slot, 3);
        if (!trim_view(thickness).empty()) {
            const double value = lire_nombre(thickness, errors);
            // A thickness of 0 is accepted; draw_slot raises it to one pixel.
            if (est_nombre(trim_view(thickness)) && value >= 0 && value <= k_largest_thickness)
                style.thickness = value;
            else
                fail(thickness, "n'est pas une valeur de 0 à 1000", "épaisseur");
        }
    }
    return read;
}

// Returns 0 when no slot is found. Distances are measured to the plotted points, not to the lines
// between them.
int courbe_la_plus_proche(int x, int y, int width_px, const std::array<NumberingSlot, 25>& slots,
                          const SchoellerPointTable& points) {
    const auto used = [&](int slot) {
        return slot >= 1 && slot <= k_schoeller_slots &&
               slots[static_cast<std::size_t>(slot) - 1].row > 0;
    };
    // From here to the right the legend decides, reversing 200 + 30 × slot: a height of 300 gives
    // 100 / 30 = 3.33 and so slot 3.
    if (x >= dim(730, width_px)) {
        const int slot = round_half_even((mid(y, width_px) - 200) / 30.0);
        return used(slot) ? slot : 0;
    }
    int nearest = 0;
    long long best = k_reach_squared;
    for (int slot = 1; slot <= k_schoeller_slots; ++slot) {
        const int row = slots[static_cast<std::size_t>(slot) - 1].row;
        // A row beyond the recorded table has no curve to measure against.
        if (!used(slot) || row >= static_cast<int>(points.size()))
            continue;
        for (const SchoellerPoint& point : points[static_cast<std::size_t>(row)]) {
            if (!point.y)
                continue;
            const long long dx = dim(point.x, width_px) - x;
            const long long dy = dim(*point.y, width_px) - y;
            const long long distance = dx * dx + dy * dy;
            // Strictly smaller, so the lower slot wins a tie and a point exactly at the reach does
            // not count.
            if (distance < best) {
                best = distance;
                nearest = slot;
            }
        }
    }
    return nearest;
}

} // namespace ostreva
