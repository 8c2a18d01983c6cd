#pragma once

#include "core/document.h"
#include "core/ion_columns.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

struct NumberErrors;

/// The diagrams of the `Choix` radio group, in its order.
enum class PiperChoice { global = 0, cations = 1, anions = 2, ternary = 3 };

/// Items of `RadioGroup3_cations`: which two shares span the cation triangle.
enum class CationArrangement { ca_mg = 0, nak_mg = 1, nak_ca = 2 };

/// Items of `RadioGroup4_anions`: which two shares span the anion triangle.
enum class AnionArrangement { cl_so4 = 0, cl_hco3 = 1, so4_hco3 = 2 };

/// The options of the Piper window that move points, names and grids.
struct PiperOptions {
    PiperChoice choice = PiperChoice::global;
    CationArrangement cations = CationArrangement::ca_mg;
    AnionArrangement anions = AnionArrangement::cl_so4;
    bool without_no3 = false; // "sans NO3-"
};

struct PiperPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PiperPoint&, const PiperPoint&) = default;
};

/// x rounded to the nearest integer, halves to the even neighbour (212.5 gives 212).
int round_half_even(double x);

/// Where the sub-diagrams of one choice sit, in thousandths of the width; a sub-diagram that is
/// not drawn has no origin.
struct PiperLayout {
    int left_margin = 50;                     // K
    int half_width = 450;                     // I
    int gap = 25;                             // J
    int base_y = 900;                         // L
    int side = 425;                           // I - J, also the side of the diamond
    std::optional<PiperPoint> cation_origin;  // bottom-left vertex
    std::optional<PiperPoint> anion_origin;   // bottom-left vertex
    std::optional<PiperPoint> diamond_origin; // bottom vertex
    friend bool operator==(const PiperLayout&, const PiperLayout&) = default;
};

/// The layout of a choice in thousandths; the ternary diagrams share the triangle of "Cations".
PiperLayout piper_layout(PiperChoice choice);

/// Pixels of a layout length in thousandths, rounded to the nearest pixel rather than truncated
/// as `dim` does: the vertices of the triangles then stray by half a pixel at most, which keeps
/// every point within a thousandth of its exact place. Equal to `dim` at 1000 pixels.
int layout_pixels(int thousandths, int width_px);
/// A layout vertex in pixels (see `layout_pixels`).
PiperPoint layout_pixels(PiperPoint thousandths, int width_px);

/// Offset, y upwards, of (p along the base, q along the left side) in a triangle 'A'/'C' or 'B'.
PiperPoint vers_triangle(char letter, int p, int q);

/// Columns of the other quantities the Piper diagram reads, -1 when absent.
struct PiperColumns {
    int tds = -1, piper = -1;
};

/// Finds the TDS and "Piper" columns by heading in the analysis table.
PiperColumns piper_columns(const AnalysisTable& analyses);

/// meq/L of a row's major ions as the diagram places them; 0 for an absent, non-numeric or
/// negative cell, or NO3 without it.
MajorIons piper_ions(const TextGrid& grid, const IonColumns& columns, int row, bool without_no3,
                     NumberErrors* errors = nullptr);

/// Percent shares of one triangle: the first along its base, the second along its left side,
/// and the share it gives the diamond.
struct TriangleShares {
    double first = 0;
    double second = 0;
    double diamond = 0;
};

/// Cation shares of Ca + Na + K + Mg for the arrangement; none for a zero sum.
std::optional<TriangleShares> cation_shares(const MajorIons& ions, CationArrangement arrangement);
/// Anion shares of Cl + NO3 + SO4 + HCO3 + CO3 for the arrangement; none for a zero sum.
std::optional<TriangleShares> anion_shares(const MajorIons& ions, AnionArrangement arrangement);

/// Pixel position of percent shares in a sub-diagram whose origin and side are in pixels.
PiperPoint place_point(char letter, PiperPoint origin, int side, double first_share,
                       double second_share);

/// The three points of a sample in pixels for a drawing of the given width; none where the
/// sub-diagram is not drawn or the sample has no ion of that triangle (nor then in the diamond).
struct SamplePoints {
    std::optional<PiperPoint> cation;
    std::optional<PiperPoint> anion;
    std::optional<PiperPoint> diamond;
};

/// A sample's points in pixels of a drawing width_px wide; none for the ternary diagrams.
SamplePoints sample_points(const MajorIons& ions, const PiperOptions& options, int width_px);

struct GridLine {
    PiperPoint from;
    PiperPoint to;
    int pen_width = 1; // pixels
    bool dotted = false;
};

/// Grid of a triangle 'C' or 'A' in pixels; split_middle is "triangles -----___".
std::vector<GridLine> grille_triangle(char letter, PiperPoint origin, int side, bool split_middle);
/// The grid of the diamond of bottom vertex and side in pixels, ten steps each way.
std::vector<GridLine> grille_losange(PiperPoint origin, int side);

/// A text at a fixed place of the diagram, in thousandths.
struct PlacedText {
    int x = 0;
    int y = 0;
    int angle_tenths = 0; // tenths of a degree, counter-clockwise; 1 forces the rotated path
    int height = 0;
    std::string text;
    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

/// Apex names; "Global" writes them at name_height (`Edit11`), a single triangle at 45.
std::vector<PlacedText> apex_names(const PiperOptions& options, int name_height);
/// Scale numbers; "Global" writes them at number_height (`Edit12`), a single triangle at 38.
std::vector<PlacedText> scale_numbers(PiperChoice choice, int number_height);
/// The graduations 20, 40, 60, 80 of every triangle side, between that side's 0 and 100 of
/// `scale_numbers`, at the same height and angle; none for the diamond and the ternary diagrams.
std::vector<PlacedText> scale_graduations(PiperChoice choice, int number_height);

/// TDS circle radius in thousandths: about factor × TDS / 100, by area factor × √TDS / 10.
int tds_circle_radius(double factor, double tds, bool area);

/// True when a "Piper" cell labels the sub-diagram of the letter (C, A, and L for 'B').
bool labels_point(std::string_view piper_cell, char letter);

/// Where a sample's label is written, in pixels, and its leader line (empty when the label was
/// not moved).
struct LabelPlacement {
    PiperPoint text;
    std::vector<PiperPoint> leader;
};

/// Label of an entry (point in pixels, moved label in thousandths), label_height is `Edit1`.
LabelPlacement label_placement(const LabelEntry& entry, int symbol_radius, int label_height,
                               int width_px);

/// Records a drawn point (the label follows until moved); no point hides it from the mouse.
void record_point(LabelEntry& entry, std::optional<PiperPoint> point, char letter);

/// The sample found under the mouse: its row (0 when none) and the letter of the record.
struct NearestPoint {
    int row = 0;
    char letter = ' ';
    friend bool operator==(const NearestPoint&, const NearestPoint&) = default;
};

/// Drawn record nearest to (x, y) in pixels; with label_drag its moved label, at shorter reach.
NearestPoint point_le_plus_proche(const LabelTable& anions, const LabelTable& diamond,
                                  const LabelTable& cations, PiperChoice choice, int analysis_count,
                                  int x, int y, bool label_drag, int width_px);

/// A language text written at a place of the water-type examples, in thousandths.
struct WaterTypeText {
    PiperPoint at;
    int text_number = 0;
    friend bool operator==(const WaterTypeText&, const WaterTypeText&) = default;
};

struct Segment {
    PiperPoint from;
    PiperPoint to;
    friend bool operator==(const Segment&, const Segment&) = default;
};

/// The water-type examples ("Types d'eaux") in thousandths: names and navy leader lines, red
/// dividing polylines, and whether the configuration has no example to show.
struct WaterTypeLayout {
    std::vector<WaterTypeText> texts;
    std::vector<Segment> leaders;
    std::vector<std::vector<PiperPoint>> dividing_lines;
    bool no_example = false;
};

/// Shown after the dividing lines when an arrangement is not the first.
inline constexpr std::string_view k_no_water_type_example =
    " Dans cette configuration il n'y a pas d'exemple de faciès ou de type d'eaux";

/// Water-type examples; symmetry is "symétrie gauche/droite", line_height is `Edit1`.
WaterTypeLayout types_eaux(const PiperOptions& options, bool symmetry, int line_height);

} // namespace ostreva
