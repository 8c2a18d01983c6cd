#pragma once

#include "core/document.h"
#include "core/ion_columns.h"
#include "diagrams/framework/geometry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

struct NumberErrors;

inline constexpr int k_stiff_slot_count = 40;
using StiffSlots = std::array<NumberingSlot, k_stiff_slot_count>;

/// The values of one analysis a polygon shows, in meq/L.
struct StiffValues {
    double na_k = 0;
    double ca = 0;
    double mg = 0;
    double cl = 0;
    double hco3_co3 = 0;
    double so4 = 0;
    double no3 = 0;
    friend bool operator==(const StiffValues&, const StiffValues&) = default;
};

/// meq/L of a row's mg/L cells; 0 for an absent, empty, non-numeric or negative cell. Cells
/// that are no number are told to errors when it is given.
StiffValues stiff_values(const TextGrid& grid, const IonColumns& columns, int row,
                         NumberErrors* errors = nullptr);

/// The largest of Na+K, Ca, Mg, Cl, HCO3+CO3 and SO4+NO3, meq/L ("valeurs lues" of one row).
double largest_stiff_value(const StiffValues& values);

/// The scale: "Max (meq) " reaches the frame's edge, ticks every "Pas (meq)".
struct StiffScale {
    double max = 3;    // `Edit2`
    double step = 0.5; // `Edit3`
};

/// Most ticks a scale may have; a smaller step would only blacken the frame.
inline constexpr int k_most_stiff_ticks = 1000;

/// Why a scale cannot be drawn (Max or Pas not above 0, not a number, or far too many ticks);
/// empty when it can.
std::string stiff_scale_error(const StiffScale& scale);

/// `echelle_stiff`: offset from the frame centre of a value v in meq/L, thousandths:
/// round(v × w / (2 × Max)), halves to even. Max must be above 0.
int echelle_stiff(double v, int frame_width, double max);

/// The tick values 0, Pas, 2 × Pas… up to Max (a tick within rounding of Max included); empty
/// for a scale with an error.
std::vector<double> stiff_scale_ticks(const StiffScale& scale);

/// The options that place the frames and polygons.
struct StiffLayoutOptions {
    SheetFormat format = SheetFormat::a4;
    int spacing = 100;          // `Edit4` "distance entre polygone" c, thousandths
    bool compact = false;       // "Stiff compact"
    int first_column_most = 12; // `Edit13`: compact, more analyses than this take two columns
};

/// Why a layout cannot be made (a polygon spacing below 1); empty when it can.
std::string stiff_layout_error(const StiffLayoutOptions& options);

/// One column of polygons, thousandths.
struct StiffFrameColumn {
    int x = 0;      // left edge of the frame
    int width = 0;  // w
    int centre = 0; // x + w div 2
    int count = 0;  // polygons in this column
    int first = 0;  // how many polygons the columns before hold
    friend bool operator==(const StiffFrameColumn&, const StiffFrameColumn&) = default;
};

/// Where frames and polygons stand, thousandths.
struct StiffLayout {
    int height = 0;       // V, the page height
    int count = 0;        // n, the polygons drawn
    int first_column = 0; // f, polygons of the first column
    int spacing = 0;      // c, after the compact change
    int row_spacing = 0;  // d, between the three ion rows of a polygon
    int title_offset = 0; // e, the title stands this far above the frames
    int top = 0;          // upper edge of the frames
    int bottom = 0;       // lower edge of the frames
    bool compact = false;
    std::vector<StiffFrameColumn> columns;
    friend bool operator==(const StiffLayout&, const StiffLayout&) = default;
};

/// The layout of count polygons on a surface; the options must have no layout error.
StiffLayout stiff_layout(const DrawingFrame& frame, const StiffLayoutOptions& options, int count);

/// Top of polygon p (1-based) of a column, thousandths: one under the other, or all at the
/// same height in compact mode.
int stiff_polygon_top(const StiffLayout& layout, int p);

struct StiffPixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const StiffPixel&, const StiffPixel&) = default;
};

/// `polygone_stiff`: the six vertices in pixels of the polygon whose first row is at y with
/// rows d apart (thousandths), in the frame at x of width w: Na+K, Ca, Mg left of the centre
/// from top to bottom, then SO4+NO3, HCO3+CO3, Cl right of it from bottom to top.
std::array<StiffPixel, 6> polygone_stiff(int y, int d, int x, int w, const StiffValues& values,
                                         double max, const DrawingFrame& frame);

/// The slot numbers (1..40) holding an analysis, in slot order: the p-th polygon shows the p-th.
std::vector<int> filled_stiff_slots(const StiffSlots& slots);

/// Half the height of a font of height thousandths, thousandths (r, which centres a text
/// standing above a point on a row).
int half_text_height(const DrawingFrame& frame, int height);

/// Where the compact legend writes an entry: its line runs from (x, y - 10) to (x + 60, y - 10)
/// and its name stands above and to the right of (x + 60, y), thousandths.
struct StiffLegendPlace {
    int x = 0;
    int y = 0;
    friend bool operator==(const StiffLegendPlace&, const StiffLegendPlace&) = default;
};

/// The compact legend entry of polygon p (1-based) of column column (0-based), line spacing s.
StiffLegendPlace stiff_legend_place(const StiffLayout& layout, int column, int p, int s);

/// `arrondi_chiffre`: the first significant digit of |v| rounded up, times its power of ten,
/// with v's sign (4.37 gives 5, 43.7 gives 50, 0.437 gives 0.5, 1 gives 1, 9.2 gives 10); 0
/// when |v| ≤ 1e-5.
double arrondi_chiffre(double v);

/// "Zoom tout": the scale that frames every polygon of a largest value read, Pas a tenth of
/// Max; none when there is nothing to frame (a value of 0 or within 1e-5 of it).
std::optional<StiffScale> zoom_tout(double values_read);

/// "valeurs lues" as its field shows it, meq/L: four significant digits, all "Zoom tout" needs.
double values_read_shown(double values_read);

/// The largest value read of the analyses the slots hold, meq/L: what a drawing of them leaves
/// in "valeurs lues".
double stiff_values_read(const TextGrid& grid, const IonColumns& columns, const StiffSlots& slots);

/// The scale of the page's first opening: "Zoom tout" of the values read, as the field shows
/// them, when they run past Max; none when they fit.
std::optional<StiffScale> first_opening_zoom(double values_read, const StiffScale& scale);

/// The pixels a scale number covers along the frame's edge, from left to right (exclusive).
struct TextSpan {
    int left = 0;
    int right = 0;
};

/// How many scale lines apart the numbers are written: the least of 1, 2, 5, 10, 20, 50…
/// whose numbers leave at least gap pixels between neighbours. spans[k] holds the numbers of
/// line k (the zero line's once, any other on both sides of the centre).
int stiff_number_stride(const std::vector<std::vector<TextSpan>>& spans, int gap);

/// The graph papers of "Grilles" (`RadioGroup4`), in its order.
enum class GraphPaper {
    axono_horizontal = 0, // "AXONO horizontale"
    axono_vertical = 1,   // "AXONO verticale"
    angles_135 = 2,       // "90°,135°,135°"
    angles_120_150 = 3,   // "90°,120°,150°"
    squared = 4           // "quadrillé (millimétré si..)"
};

/// The graph-paper options that place its lines.
struct GraphPaperOptions {
    GraphPaper kind = GraphPaper::axono_horizontal;
    int spacing = 25; // `Edit8` "Interligne", thousandths
    int multiple = 1; // `Edit14` "multiple (pour 1 mm)", from the key f_mul
    int divisor = 1;  // `Edit15` "diviseur (selon l'imprimante)", from the key f_div
};

/// Most lines a graph paper may have; more would take the drawing for ever and blacken it.
inline constexpr int k_most_graph_paper_lines = 20000;

/// Why a graph paper cannot be drawn on a surface (a spacing, multiple or divisor below 1, a
/// squared step under a pixel, or far too many lines); empty when it can.
std::string graph_paper_error(const GraphPaperOptions& options, const DrawingFrame& frame);

struct GraphPaperLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool bold = false; // every tenth line of the squared paper
    friend bool operator==(const GraphPaperLine&, const GraphPaperLine&) = default;
};

/// The lines of a graph paper, in thousandths, or in pixels for the squared paper (whose
/// millimetres are counted in pixels of the surface); the options must have no error.
struct GraphPaperLines {
    std::vector<GraphPaperLine> lines;
    bool in_pixels = false;
};

/// `grilles`: the lines of the graph paper chosen, on a surface.
GraphPaperLines grilles(const GraphPaperOptions& options, const DrawingFrame& frame);

} // namespace ostreva
