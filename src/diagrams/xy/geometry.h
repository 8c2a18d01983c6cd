#pragma once

#include "core/document.h"
#include "core/ions.h"
#include "core/text_grid.h"
#include "diagrams/framework/style_table.h"

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

class LanguageTexts;

/// The plot box of the XY diagram, virtual units: x from 100 to 900, y from 900 up to 100.
inline constexpr int k_xy_left = 100;
inline constexpr int k_xy_bottom = 900;
inline constexpr int k_xy_length = 800;

/// One axis of the diagram: its bounds in data units and whether it is decimal-logarithmic.
struct XYAxis {
    double min = 0;
    double max = 0;
    bool log = false;
};

/// Both axes: the frame every value is mapped through.
struct XYFrame {
    XYAxis x;
    XYAxis y;
};

/// A position in virtual units.
struct XYScreen {
    int x = 0;
    int y = 0;
    friend bool operator==(const XYScreen&, const XYScreen&) = default;
};

/// Offset of a value from the axis's minimum end, virtual units, unrounded: 800 × (v − min) /
/// range on a linear axis (a range of 0 counts as 1000), 800 × log10(v / min) / log10(max / min)
/// on a logarithmic one (equal bounds count as max = 1000 × min; 0 when v, min or max ≤ 0).
double xy_axis_offset(double v, const XYAxis& axis);

/// `xy_vers_ecran` of one X value, virtual units; none when the mapped value is not finite.
std::optional<int> xy_vers_ecran_x(double x, const XYAxis& axis);
/// `xy_vers_ecran` of one Y value, virtual units; none when the mapped value is not finite.
std::optional<int> xy_vers_ecran_y(double y, const XYAxis& axis);
/// `xy_vers_ecran`: the virtual position of a data point; none when either coordinate does not
/// map to a finite number (such a point is not drawn).
std::optional<XYScreen> xy_vers_ecran(double x, double y, const XYFrame& frame);

/// `ecran_vers_xy` of a virtual x, data units; none on a logarithmic axis whose bounds are not
/// both above 0, or when the result is not finite.
std::optional<double> ecran_vers_xy_x(double screen_x, const XYAxis& axis);
/// `ecran_vers_xy` of a virtual y, data units; none as for x.
std::optional<double> ecran_vers_xy_y(double screen_y, const XYAxis& axis);

/// "unités" (`RadioGroup1`), in its order.
enum class XYUnit { meq_l = 0, mg_l = 1, concentration_factor = 2 };

/// A quantity of the X or Y list, its column found once for a whole drawing.
struct XYQuantity {
    std::string heading;
    int column = -1;                        // -1 when the table has no such heading
    bool in_ion_block = false;              // "Ca" to "SiO2" inclusive
    const IonProperties* species = nullptr; // the species of the heading, if any
    bool isotope = false;                   // "18O", "2H" or "3H": a blank cell is never drawn
};

/// The quantity of a heading of the analysis table, with the species the ion table gives it.
XYQuantity xy_quantity(const TextGrid& grid, const IonTable& ions, std::string_view heading);

/// What reading a quantity of one analysis gave.
enum class XYCellState {
    value,         // a value to plot
    blank_isotope, // an isotope cell left blank: not drawn, not counted as missing
    missing        // an empty cell while missing data are avoided: not drawn, counted
};

struct XYValue {
    double value = 0;
    XYCellState state = XYCellState::value;
    bool number = false; // the text read is a number (or the row number of "n")
    friend bool operator==(const XYValue&, const XYValue&) = default;
};

/// How one axis reads its quantity.
struct XYReading {
    XYUnit unit = XYUnit::meq_l;
    bool y_axis = false;        // "Fact. Conc." reads the concentration factor on X only
    bool absolute = false;      // "Abs."
    bool avoid_missing = false; // "Eviter les données manquantes"
};

/// The value of a quantity for the analysis of a row: the cell's first field (its second field
/// in mg/L outside the ion block), meq/L, mg/L, the concentration factor (field 5) or mmol/L
/// inside it, the row number for "n"; 0 for an absent column or a cell that is no number.
XYValue xy_value(const TextGrid& grid, const XYQuantity& quantity, int row,
                 const XYReading& reading);

/// The smallest and largest value read on one axis ("minLU", "maxLU"): while none was read,
/// the largest and the smallest representable numbers.
struct XYExtent {
    double min = std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::lowest();
    /// True once a value was taken.
    bool any() const { return min <= max; }
    void take(double v) {
        min = v < min ? v : min;
        max = v > max ? v : max;
    }
};

/// An analysis the diagram draws.
struct XYSample {
    int row = 0;
    double x = 0;
    double y = 0;
    int style_row = 0;   // its row of the group style table
    bool number = false; // both cells read are numbers
};

/// What the diagram draws of a table.
struct XYPlotOptions {
    XYUnit unit = XYUnit::meq_l;
    bool x_absolute = false;
    bool y_absolute = false;
    bool avoid_missing = false;
};

struct XYPlot {
    std::vector<XYSample> samples; // in row order
    int missing_x = 0;             // empty X cells skipped
    int missing_y = 0;             // empty Y cells skipped
    XYExtent x_extent;             // of the X values that passed their checks
    XYExtent y_extent;
};

/// The analyses of rows 1..analysis_count the diagram draws: those of a shown group of the
/// style table whose X and Y both give a value.
XYPlot xy_plot(const TextGrid& grid, int analysis_count, const StyleTableRead& styles,
               const XYQuantity& x, const XYQuantity& y, const XYPlotOptions& options);

/// The counters under the diagram: points drawn (`Label12`), missing X and Y cells (`Label27`,
/// `Label28`).
struct XYCounters {
    std::string drawn;
    std::string first_missing;
    std::string second_missing;
    friend bool operator==(const XYCounters&, const XYCounters&) = default;
};

/// The counter texts of a drawing of analysis_count analyses in the given language.
XYCounters xy_counters(const LanguageTexts& texts, int drawn, int analysis_count, int missing_x,
                       int missing_y, std::string_view x_name, std::string_view y_name);

/// The message shown when nothing was drawn: X name + " / " + Y name + "   " + text 728.
std::string xy_nothing_drawn(const LanguageTexts& texts, std::string_view x_name,
                             std::string_view y_name);

/// `pas_rond`: 1, 2, 5 or 10 times the power of ten below x (m < 1.5, < 3, < 7, else 10); x
/// unchanged when it is not above 0 or not finite.
double pas_rond(double x);

/// An axis row's bounds and step as "Zoom tout" writes them ("déb pas" becomes 0).
struct XYAxisBounds {
    double min = 0;
    double max = 0;
    double step = 0;
    friend bool operator==(const XYAxisBounds&, const XYAxisBounds&) = default;
};

/// "Zoom tout" of one axis row: step `pas_rond`(range / 10) and the bounds rounded out to it;
/// none (the row unchanged) when no value was read or all are equal.
std::optional<XYAxisBounds> zoom_tout_row(const XYExtent& extent);

/// The step Enter in a "maxi" cell gives: p × q / 10 from the power of ten p of |maxi − mini|
/// and its first significant digit q, when the range holds more than 10 or fewer than 2 steps
/// (always when the step is not above 0); none (unchanged) when maxi = mini or within.
std::optional<double> step_on_enter(double min, double max, double step);

/// The analysis nearest a virtual position and its marker letter.
struct XYNearest {
    int row = 0; // 0 when none is near enough
    std::string marker = " ";
    friend bool operator==(const XYNearest&, const XYNearest&) = default;
};

/// `point_proche`: among the entries of the samples drawn, the one whose point (or, with labels,
/// whose label position) is nearest (x, y), squared distances below 500 000 for points and
/// 1 000 for labels. Analyses not drawn are never found, wherever their entries stand.
XYNearest point_proche(const LabelTable& table, std::span<const XYSample> drawn, int x, int y,
                       bool labels);

/// Writes the virtual position of every sample whose point maps into the table entry of its
/// row; a label not moved by the user follows its point. Returns how many were placed.
int store_points(LabelTable& table, std::span<const XYSample> samples, const XYFrame& frame);

} // namespace ostreva
