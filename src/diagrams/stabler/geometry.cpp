/*
 * Computes everything the Stabler drawing needs without painting. On the data side, headings
 * become columns, a row's cells become meq/L values, and these become whole percentages that add
 * up to 100 for each bar that is not empty. On the page side, the number of analyses gives one or
 * two columns, and each segment is placed from a cursor. That cursor is the only state carried
 * between calls, so the segments of a bar must be requested from left to right.
 */
#include "diagrams/stabler/geometry.h"

#include "core/ions.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ostreva {

namespace {

constexpr int k_title_room = 80;
// A bar whose values add up to no more than this is treated as empty, which also avoids a division
// by zero.
constexpr double k_least_sum = 1e-5;
constexpr int k_inside_drop = 5;

// A negative concentration would draw its segment backwards over the one before.
double plotted(double meq_l) {
    return std::isfinite(meq_l) && meq_l > 0 ? meq_l : 0;
}

// The shares of five values rounded in the order given, through `pourcentages_stabler`.
StablerShares shares_in_order(const std::array<double, k_stabler_segments>& values) {
    StablerShares shares{};
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    // Returning early matters: given five zeros, `pourcentages_stabler` would turn the first into
    // 100.
    if (!(sum > k_least_sum))
        return shares;
    for (std::size_t k = 0; k < values.size(); ++k)
        // std::nearbyint rounds halves to even under the default rounding mode.
        shares[k] = static_cast<int>(std::nearbyint(values[k] / sum * 100));
    return pourcentages_stabler(shares);
}

double value_of(const std::array<double, k_stabler_ion_count>& values, StablerIon ion) {
    return values[static_cast<std::size_t>(ion)];
}

} // namespace

StablerColumns stabler_columns(const TextGrid& grid, const IonTable& ions,
                               std::string_view alkalinity_heading) {
    // Listed in StablerIon order, because the index is cast to the ion; the blank entry is the
    // place of alkalinity.
    constexpr std::array<std::string_view, k_stabler_ion_count> headings = {
        "Ca", "Mg", "Na", "K", "", "SO4", "Cl", "NO3", "H3O+", "OH-"};
    StablerColumns columns;
    for (std::size_t k = 0; k < headings.size(); ++k) {
        const std::string_view heading = static_cast<StablerIon>(k) == StablerIon::alkalinity
                                             ? trim_view(alkalinity_heading)
                                             : headings[k];
        IonColumn& column = columns.ions[k];
        // A blank alkalinity heading gets column -1 without searching the grid.
        column.column = heading.empty() ? -1 : indice_grid(grid, heading);
        column.species = find_species(ions, heading);
        // The species points into the ion table's entries, so the subtraction gives its index;
        // without a species the ion keeps its default.
        if (column.species != nullptr)
            column.ion = static_cast<int>(column.species - ions.entries.data());
    }
    return columns;
}

std::array<double, k_stabler_ion_count>
stabler_values(const TextGrid& grid, const StablerColumns& columns, int row, NumberErrors* errors) {
    std::array<double, k_stabler_ion_count> values{};
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = plotted(ion_meq_l(grid, columns.ions[k], row, errors));
    return values;
}

// Makes rounded shares add up to 100 by correcting the largest. 33, 33, 33 becomes 34, 33, 33. The
// largest is found again at each step, so 38, 38, 25 first becomes 37, 38, 25; the second entry is
// then the largest, but the sum is already 100 and it stays 38.
StablerShares pourcentages_stabler(StablerShares shares) {
    for (std::size_t k = 0; k < shares.size(); ++k) {
        const int largest = *std::max_element(shares.begin(), shares.end());
        if (shares[k] != largest)
            continue;
        const int others = std::accumulate(shares.begin(), shares.end(), 0) - shares[k];
        shares[k] = 100 - others;
    }
    return shares;
}

// Sodium is rounded before potassium but drawn after it. The rounding order decides which of two
// equal largest shares is corrected, so the reordering is done only afterwards.
StablerShares stabler_cation_shares(const std::array<double, k_stabler_ion_count>& values) {
    const StablerShares rounded =
        shares_in_order({value_of(values, StablerIon::ca), value_of(values, StablerIon::mg),
                         value_of(values, StablerIon::na), value_of(values, StablerIon::k),
                         value_of(values, StablerIon::h3o)});
    return {rounded[0], rounded[1], rounded[3], rounded[2], rounded[4]};
}

// Chloride comes first for rounding and fourth in the bar. Equal chloride, alkalinity and sulphate
// give 34, 33, 33, returned as 33, 33, 0, 34, 0.
StablerShares stabler_anion_shares(const std::array<double, k_stabler_ion_count>& values) {
    const StablerShares rounded =
        shares_in_order({value_of(values, StablerIon::cl), value_of(values, StablerIon::alkalinity),
                         value_of(values, StablerIon::so4), value_of(values, StablerIon::no3),
                         value_of(values, StablerIon::oh)});
    return {rounded[1], rounded[2], rounded[3], rounded[0], rounded[4]};
}

std::string stabler_layout_error(const StablerLayoutOptions& options) {
    if (options.element_height < 1)
        return "\"Hauteur d'un élément\" doit être un nombre entier au moins égal à 1";
    return {};
}

StablerLayout stabler_layout(const DrawingFrame& frame, const StablerLayoutOptions& options,
                             int count) {
    StablerLayout layout;
    layout.count = std::max(0, count);
    layout.height =
        options.format == SheetFormat::a4 ? frame.mid(frame.height) : frame.mid(frame.width);
    // Keeps the division below valid even if the height was not checked beforehand.
    const int h = std::max(1, options.element_height);
    const int n = layout.count;
    layout.element_height = h;
    // With a height of 1000 and h = 100, (1000 - 80) / 100 gives 9, so nine analyses fit in one
    // column. Eleven are split into 6 and 5, and the top is (1000 - 600) / 2 = 200.
    const bool one_column = (layout.height - k_title_room) / h >= n;
    layout.first_column = one_column ? n : n - n / 2;
    layout.top = (layout.height - layout.first_column * h) / 2;
    if (one_column) {
        layout.columns.push_back({350, 300, n, 0});
    } else {
        layout.columns.push_back({170, 240, layout.first_column, 0});
        // The second column continues at the index where the first one stops.
        layout.columns.push_back({670, 240, n / 2, layout.first_column});
    }
    return layout;
}

int stabler_bar_top(const StablerLayout& layout, int p) {
    return layout.top + (p - 1) * layout.element_height;
}

StablerSegment segment_stabler(StablerCursor& cursor, int length, int percent, int label_width) {
    StablerSegment segment;
    segment.x0 = cursor.x;
    // The division truncates: a length of 240 at 34 percent gives 81, so a full bar may end
    // slightly short of its length.
    segment.x1 = cursor.x + length * percent / 100;
    if (percent != 0) {
        segment.labelled = true;
        // The name is centred, but never starts left of its segment or of the previous name's end.
        // For a segment from 251 to 255 and a width of 30, centring gives 238, so it moves to at
        // least 251 and the next name starts no earlier than 281.
        segment.label_x = std::max(
            {(segment.x0 + segment.x1) / 2 - label_width / 2, segment.x0, cursor.label_limit});
        cursor.label_limit = segment.label_x + label_width;
    }
    cursor.x = segment.x1;
    return segment;
}

StablerLabelPlace stabler_label_place(int bar_top, bool anion, bool outside) {
    if (!outside)
        return {bar_top + k_inside_drop, false};
    // The two bars touch, so outside names go below the anion bar and above the cation bar.
    if (anion)
        return {bar_top + k_stabler_bar_height, false};
    return {bar_top, true};
}

} // namespace ostreva
