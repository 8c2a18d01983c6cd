#pragma once

#include "core/document.h"
#include "core/ion_columns.h"
#include "core/text_grid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

struct NumberErrors;

inline constexpr int k_schoeller_slots = k_schoeller_slot_count;
inline constexpr int k_schoeller_ion_axes = 7;
inline constexpr int k_schoeller_axis_top = 120;    // y of the axis line's top, thousandths
inline constexpr int k_schoeller_axis_bottom = 980; // y of the bottom value
inline constexpr int k_schoeller_axis_length = 861; // 980 - 120 + 1

/// One vertical axis of the diagram: the two meq/L scales and the seven ion axes between them.
struct SchoellerAxis {
    int x = 0;                   // thousandths
    std::string_view name;       // empty for a meq/L axis
    int name_shift = 0;          // thousandths added to x where the name is written
    std::string_view unit;       // "meq/L" or "mg/L"
    double mg_per_meq = 1;       // scale factor against the meq/L axes
    std::string_view first_ion;  // heading of the cell read; empty for a meq/L axis
    std::string_view second_ion; // heading added to the first; empty for a single ion
};

/// The nine axes from left to right: meq/L, Ca, Mg, Na+K, Cl, SO4, HCO3+CO3, NO3, meq/L.
const std::array<SchoellerAxis, 9>& schoeller_axes();

/// The narrowest and widest meq/L a scale may reach: the graduations span 20 decades.
inline constexpr double k_schoeller_lowest_min = 1e-9;
inline constexpr double k_schoeller_highest_max = 1e11;

/// The scale field a refusal is about.
enum class SchoellerScaleField { none, max, min };

/// Which field of a meq/L scale is wrong: "Min." below 1e-9 (or not above 0), "Max." not
/// above "Min." or above 1e11; none when 1e-9 ≤ Min < Max ≤ 1e11.
SchoellerScaleField schoeller_scale_field(double scale_max, double scale_min);

/// Why a meq/L scale cannot be drawn, naming the field ("Max.", "Min."); empty when it can.
std::string schoeller_scale_error(double scale_max, double scale_min);

/// A graduation value j × 10^k, its digit j and its decade k.
struct FirstGraduation {
    double value = 0;
    int digit = 0;
    int exponent = 0;
    friend bool operator==(const FirstGraduation&, const FirstGraduation&) = default;
};

/// `premiere_graduation`: the smallest j × 10^k (j 1 to 10, k from -9 over 20 decades) above
/// value by more than a relative 1e-9; none above the last decade.
std::optional<FirstGraduation> premiere_graduation(double value);

/// Height in thousandths of a value on an axis running from bottom (y 980) to top (y 119);
/// bottom and top must be positive. Far outside values are held to an int's range.
int schoeller_height(double value, double top, double bottom);

/// A graduation tick at height y: a major one from x - 10 to x + 5, a minor one from x - 5.
struct SchoellerTick {
    int y = 0;
    bool major = false;
    friend bool operator==(const SchoellerTick&, const SchoellerTick&) = default;
};

/// A graduation text written with its top-left corner at (x + 10, y - 10).
struct SchoellerTickLabel {
    int y = 0;
    std::string text;    // shortest decimal form, with the system separator
    bool decade = false; // a power of ten (1, 10, 0.1…), written before the others
    friend bool operator==(const SchoellerTickLabel&, const SchoellerTickLabel&) = default;
};

struct SchoellerGraduation {
    std::vector<SchoellerTick> ticks;
    std::vector<SchoellerTickLabel> labels;
};

/// Ticks and texts of an axis from bottom to top value: a labelled major tick at each decade
/// from the first graduation, minor ticks at its digits up to just above the top, and the value
/// of the last minor tick labelled too.
SchoellerGraduation axis_graduation(double top, double bottom);

/// The pixel rows a graduation text covers, from top to bottom (exclusive).
struct LabelRows {
    int top = 0;
    int bottom = 0;
};

/// Which graduation texts of an axis are written (true at k for labels[k]): the decades from
/// the bottom up, then the others, each only when it stays gap pixels clear of every text
/// already written. rows[k] is where labels[k] would stand.
std::vector<bool> schoeller_labels_apart(const std::vector<SchoellerTickLabel>& labels,
                                         const std::vector<LabelRows>& rows, int gap);

/// A sample's point on an ion axis, thousandths. A point far above the top has a negative y,
/// so a missing value is no y rather than -1.
struct SchoellerPoint {
    int x = 0;
    std::optional<int> y; // none where the sample has no value
    friend bool operator==(const SchoellerPoint&, const SchoellerPoint&) = default;
};
/// The points of one analysis on the seven ion axes, left to right.
using SchoellerCurve = std::array<SchoellerPoint, k_schoeller_ion_axes>;
/// `points_schoeller`: a curve per analysis row (entry 0 unused).
using SchoellerPointTable = std::vector<SchoellerCurve>;

/// What the drawing reads off one analysis: its curve and the largest and smallest meq/L of its
/// plotted points (none when it has none).
struct SchoellerSample {
    SchoellerCurve points;
    std::optional<double> max_meq;
    std::optional<double> min_meq;
};

/// The curve of a row on a scale of Min to Max meq/L: an axis's value is the sum of its cells
/// (an empty cell counting 0); a sum of 0 takes empty_cell_meq when given, and a sum that is
/// still not above 0 has no point.
SchoellerSample analysis_points(const TextGrid& grid, const IonColumns& columns, int row,
                                double scale_max, double scale_min,
                                std::optional<double> empty_cell_meq,
                                NumberErrors* errors = nullptr);

/// A piece of a curve between two ion axes (0 to 6) that have points; bridged when axes without
/// a point lie between them (drawn dotted, one pixel wide).
struct SchoellerSegment {
    int from_axis = 0;
    int to_axis = 0;
    bool bridged = false;
    friend bool operator==(const SchoellerSegment&, const SchoellerSegment&) = default;
};

/// The pieces of a curve from its first point to its last.
std::vector<SchoellerSegment> curve_segments(const SchoellerCurve& curve);

struct MotifPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const MotifPoint&, const MotifPoint&) = default;
};

/// Where `trait_motif` puts its marks, in pixels: k + 1 points from `to` back to `from`, k the
/// length over the spacing (at least 2 pixels) rounded; a segment shorter than half a spacing
/// gets the one mark at `to`.
std::vector<MotifPoint> motif_positions(MotifPoint from, MotifPoint to, int spacing_px);

/// The marks of the patterns 1 to 9.
enum class MotifMark { small_square, large_square, circle, cross, triangle };

/// The mark of a pattern at position i; none for a pattern drawn as a line.
std::optional<MotifMark> motif_mark(int pattern, int i);

/// Line styles of the patterns drawn as lines.
enum class MotifLine { solid, dashes, dots, dash_dot, dash_dot_dot };
/// The line style of a pattern drawn as a line: by its number mod 5.
MotifLine motif_line(int pattern);

/// The style of one slot, its cells read.
struct SchoellerSlotStyle {
    Colour colour = 0;
    int pattern = 0;      // "style tirets"
    double thickness = 3; // "épaisseur", thousandths
    friend bool operator==(const SchoellerSlotStyle&, const SchoellerSlotStyle&) = default;
};

/// The styles of slots 1 to 25 or what the user must be told about the first cell that cannot
/// be read.
struct SchoellerStylesRead {
    std::array<SchoellerSlotStyle, k_schoeller_slots + 1> slots{}; // entry 0 unused
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

/// Reads the slot style table (26 × 4). An empty cell takes the slot's default; a cell that is
/// not a colour, an integer or a thickness of 0 to 1000 is an error for a slot in use, the
/// default for a free one.
[[nodiscard]] SchoellerStylesRead read_slot_styles(const TextGrid& grid,
                                                   const std::array<NumberingSlot, 25>& slots,
                                                   NumberErrors* errors = nullptr);

/// `courbe_la_plus_proche`: the slot (1 to 25) under the pixel (x, y), 0 for none: in the legend
/// column (x from `dim`(730)) the slot of the legend line, elsewhere the slot with the nearest
/// point, within a squared distance below 500 000 pixels.
int courbe_la_plus_proche(int x, int y, int width_px, const std::array<NumberingSlot, 25>& slots,
                          const SchoellerPointTable& points);

} // namespace ostreva
