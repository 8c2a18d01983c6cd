#pragma once

#include "core/analysis_table.h"
#include "core/ion_columns.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/stiff/geometry.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

struct NumberErrors;

/// Segments of one Stabler bar.
inline constexpr int k_stabler_segments = 5;
/// Integer percentages of the five segments of a bar.
using StablerShares = std::array<int, k_stabler_segments>;

/// The ten segments of a Stabler analysis, in the order of their colour panels.
enum class StablerIon { ca = 0, mg, na, k, alkalinity, so4, cl, no3, h3o, oh };
inline constexpr int k_stabler_ion_count = 10;

/// The cation bar's segments from left to right: Ca, Mg, K, Na, H3O+.
inline constexpr std::array<StablerIon, k_stabler_segments> k_stabler_cation_bar = {
    StablerIon::ca, StablerIon::mg, StablerIon::k, StablerIon::na, StablerIon::h3o};
/// The anion bar's segments from left to right: alkalinity, SO4, NO3, Cl, OH-.
inline constexpr std::array<StablerIon, k_stabler_segments> k_stabler_anion_bar = {
    StablerIon::alkalinity, StablerIon::so4, StablerIon::no3, StablerIon::cl, StablerIon::oh};

/// The columns a Stabler analysis reads, found once for a whole table.
struct StablerColumns {
    std::array<IonColumn, k_stabler_ion_count> ions; // by StablerIon
};

/// The columns of the ten segments; the alkalinity is the column headed alkalinity_heading (a
/// species of the ion table is read in mg/L, any other column as meq/L already, as "TAC").
StablerColumns stabler_columns(const TextGrid& grid, const IonTable& ions,
                               std::string_view alkalinity_heading);

/// The values of one analysis in meq/L, by StablerIon; 0 for an absent, empty, non-numeric or
/// negative cell. Cells that are no number are told to errors when it is given.
std::array<double, k_stabler_ion_count> stabler_values(const TextGrid& grid,
                                                       const StablerColumns& columns, int row,
                                                       NumberErrors* errors = nullptr);

/// `pourcentages_stabler`: the five percentages made to add up to 100: each in turn that is
/// the largest (as the values stand then) becomes 100 minus the four others.
StablerShares pourcentages_stabler(StablerShares shares);

/// The percentages of the cation bar in its order (Ca, Mg, K, Na, H3O+), rounded in the order
/// Ca, Mg, Na, K, H3O+ so that the first largest of that order takes the remainder; all 0 when
/// their sum is 1e-5 meq/L or less.
StablerShares stabler_cation_shares(const std::array<double, k_stabler_ion_count>& values);
/// The percentages of the anion bar in its order (alkalinity, SO4, NO3, Cl, OH-), rounded in
/// the order Cl, alkalinity, SO4, NO3, OH-; all 0 when their sum is 1e-5 meq/L or less.
StablerShares stabler_anion_shares(const std::array<double, k_stabler_ion_count>& values);

/// The options that place the bars.
struct StablerLayoutOptions {
    SheetFormat format = SheetFormat::a4;
    int element_height = 100; // `Edit4` "Hauteur d'un élément" h, thousandths
};

/// Why a layout cannot be made ("Hauteur d'un élément" below 1); empty when it can.
std::string stabler_layout_error(const StablerLayoutOptions& options);

/// One column of bars, thousandths.
struct StablerColumn {
    int x = 0;      // where the bars start
    int length = 0; // L, the length of every bar
    int count = 0;  // analyses in this column
    int first = 0;  // how many analyses the columns before hold
    friend bool operator==(const StablerColumn&, const StablerColumn&) = default;
};

/// Where the bars stand, thousandths.
struct StablerLayout {
    int height = 0;         // V, the page height
    int count = 0;          // n, the analyses drawn
    int first_column = 0;   // f, analyses of the first column
    int element_height = 0; // h, between two analyses
    int top = 0;            // top of the first cation bar
    std::vector<StablerColumn> columns;
    friend bool operator==(const StablerLayout&, const StablerLayout&) = default;
};

/// The layout of count analyses on a surface; the options must have no layout error.
StablerLayout stabler_layout(const DrawingFrame& frame, const StablerLayoutOptions& options,
                             int count);

/// Top of the cation bar of analysis p (1-based) of a column, thousandths; its anion bar
/// starts 20 lower, and ends 40 lower.
int stabler_bar_top(const StablerLayout& layout, int p);

/// Height of each bar, thousandths.
inline constexpr int k_stabler_bar_height = 20;

/// Where the next segment of a bar starts and where the last label ended, thousandths; both
/// start at the bar's start.
struct StablerCursor {
    int x = 0;
    int label_limit = 0;
};

/// One segment of a bar and its label, thousandths.
struct StablerSegment {
    int x0 = 0;            // start
    int x1 = 0;            // end: x0 + L × percent div 100
    bool labelled = false; // a segment of 0 % has no name
    int label_x = 0;       // where its name starts
    friend bool operator==(const StablerSegment&, const StablerSegment&) = default;
};

/// `segment_stabler` without the painting: the segment of percent at the cursor of a bar of
/// length L, its name of label_width thousandths centred on it but never before its start nor
/// before the previous name's end; the cursor moves to its end and the limit to the name's end.
StablerSegment segment_stabler(StablerCursor& cursor, int length, int percent, int label_width);

/// Where a segment's name is written against its point: standing above it, or hanging below.
struct StablerLabelPlace {
    int y = 0;
    bool above = false;
    friend bool operator==(const StablerLabelPlace&, const StablerLabelPlace&) = default;
};

/// The point of the names of a bar whose top is bar_top, thousandths: inside, 5 below its top;
/// outside, the cation names above the cation bar and the anion names below the anion bar.
StablerLabelPlace stabler_label_place(int bar_top, bool anion, bool outside);

} // namespace ostreva
