/*
 * Computes the coordinates, texts and line styles of a Piper diagram and of its single-triangle
 * and ternary variants, without drawing anything. Ion concentrations become percent shares, the
 * shares become lengths along two sides of a sub-diagram, and vers_triangle turns those lengths
 * into an offset from the sub-diagram's origin. Names, scale numbers and water-type examples stay
 * in thousandths of the width, while grids and sample points come out in pixels. No state is kept
 * here between calls: what lasts lives in the caller's label records, which record_point must fill
 * before label_placement or point_le_plus_proche can give a meaningful answer.
 */
#include "diagrams/piper/geometry.h"

#include "core/analysis_table.h"
#include "diagrams/framework/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostreva {

namespace {

constexpr double k_sin_60 = 0.86602540378443864676;

// Far beyond any drawing, small enough that every conversion to int stays defined.
constexpr double k_coordinate_limit = 1e9;

// Offsets are measured upwards while pixel rows grow downwards, so y is subtracted: offset (212,
// 368) from origin (50, 900) lands on (262, 532).
PiperPoint to_pixels(PiperPoint origin, PiperPoint offset) {
    return {origin.x + offset.x, origin.y - offset.y};
}

// Integer division drops a half pixel, so the two halves of a split line may differ by a pixel in
// length, but they still share this exact point.
PiperPoint midpoint(PiperPoint a, PiperPoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The sum must be positive; cation_shares and anion_shares return early otherwise.
double share(double part, double sum) {
    return 100.0 * part / sum;
}

struct SideNames {
    std::string_view left;
    std::string_view base;
    std::string_view right;
};

// The names must stay in step with cation_shares: left names its second share, right its first,
// and base the share that is left over. For ca_mg these are Mg, Na+K and Ca.
SideNames cation_names(CationArrangement arrangement) {
    switch (arrangement) {
    case CationArrangement::ca_mg:
        return {"Mg", "Ca", "Na+K"};
    case CationArrangement::nak_mg:
        return {"Na+K", "Mg", "Ca"};
    case CationArrangement::nak_ca:
        return {"Ca", "Na+K", "Mg"};
    }
    // Reached only by a value outside the enumerators, which then gets the names of the first
    // arrangement.
    return {"Mg", "Ca", "Na+K"};
}

// Without NO3 the chloride name is padded so that it stays centred where "Cl+NO3" was.
std::string anion_name(std::string_view name, bool without_no3, std::string_view chloride) {
    // Only the exact name "Cl+NO3" is replaced. The caller supplies the padding because it differs
    // from one side to another.
    if (without_no3 && name == "Cl+NO3")
        return std::string(chloride);
    return std::string(name);
}

// The roles differ from those of the cations: base names the first share of anion_shares, right
// the second, and left the share that is left over. A change to one function needs the same change
// in the other.
SideNames anion_names(AnionArrangement arrangement) {
    switch (arrangement) {
    case AnionArrangement::cl_so4:
        return {"CO3+HCO3", "Cl+NO3", "SO4"};
    case AnionArrangement::cl_hco3:
        return {"SO4", "HCO3+CO3", "Cl+NO3"};
    case AnionArrangement::so4_hco3:
        return {"Cl+NO3", "SO4", "HCO3+CO3"};
    }
    return {"CO3+HCO3", "Cl+NO3", "SO4"};
}

struct ScaleNumber {
    int x, y, angle_tenths;
    const char* text;
};

// The order matters to scale_graduations: the first twelve entries are the triangle sides, each as
// two neighbouring ends, and the last four belong to the diamond. The small table below keeps the
// same order.
constexpr std::array<ScaleNumber, 16> k_global_numbers_large = {{
    {24, 863, 600, "0"},
    {209, 553, 600, "100"},
    {295, 515, -600, "0"},
    {467, 813, -600, "100"},
    {447, 903, 0, "0"},
    {59, 903, 0, "100"},
    {532, 903, 0, "0"},
    {924, 903, 0, "100"},
    {689, 538, 600, "0"},
    {516, 839, 600, "100"},
    {960, 839, -600, "0"},
    {771, 512, -600, "100"},
    {263, 478, 0, "0"},
    {720, 482, 0, "0"},
    {478, 91, 0, "100"},
    {481, 863, 0, "100"},
}};

constexpr std::array<ScaleNumber, 16> k_global_numbers_small = {{
    {39, 873, 600, "0"},
    {229, 549, 600, "100"},
    {284, 529, -600, "0"},
    {479, 864, -600, "100"},
    {447, 903, 0, "0"},
    {59, 903, 0, "100"},
    {532, 903, 0, "0"},
    {924, 903, 0, "100"},
    {712, 534, 600, "0"},
    {510, 886, 600, "100"},
    {953, 865, -600, "0"},
    {758, 523, -600, "100"},
    {273, 482, 0, "0"},
    {720, 482, 0, "0"},
    {489, 99, 0, "100"},
    {487, 860, 0, "100"},
}};

// The base numbers are written with the rotated path at a tenth of a degree so that they align
// with the rotated ones.
constexpr std::array<ScaleNumber, 6> k_single_triangle_numbers = {{
    {26, 850, 600, "0"},
    {430, 160, 600, "100"},
    {548, 121, -600, "0"},
    {950, 820, -600, "100"},
    {898, 905, 1, "0"},
    {70, 905, 1, "100"},
}};

constexpr int k_single_triangle_name_height = 45;
constexpr int k_single_triangle_number_height = 38;

// A run of consecutive language texts, first to last inclusive, written one below the other from
// (x, y).
struct WaterTypeBlock {
    int x, y;
    int first, last;
};

constexpr std::array<WaterTypeBlock, 14> k_water_type_blocks = {{
    {572, 117, 898, 899},
    {455, 294, 900, 903},
    {360, 450, 904, 906},
    {544, 431, 907, 911},
    {452, 610, 912, 914},
    {135, 432, 915, 916},
    {752, 432, 917, 918},
    {214, 638, 919, 919},
    {117, 816, 920, 920},
    {330, 803, 921, 922},
    {225, 742, 923, 925},
    {453, 932, 926, 927},
    {703, 641, 928, 928},
    {800, 816, 933, 933},
}};

// Both limits are squared pixel distances: 500000 reaches about 707 pixels, 1000 only about 31.
constexpr long long k_nearest_limit = 500000;
constexpr long long k_nearest_label_limit = 1000;

} // namespace

// Halves are detected by their fractional part and rounded through x / 2: 212.5 gives 2 *
// round(106.25) = 212, and 213.5 gives 2 * round(106.75) = 214. Negative halves behave alike, so
// -53.5 gives -54.
int round_half_even(double x) {
    // NaN has to be caught before the clamp, which would let it through to an undefined conversion
    // to int. Infinities need no such test, as the clamp turns them into the limit.
    if (std::isnan(x))
        return 0;
    x = std::clamp(x, -k_coordinate_limit, k_coordinate_limit);
    double rounded = std::round(x);
    if (std::abs(x - std::trunc(x)) == 0.5)
        rounded = 2.0 * std::round(x / 2.0);
    return static_cast<int>(rounded);
}

// For the global diagram this gives a side of 425, the cation triangle at (50, 900), the anion
// triangle at (525, 900) and the diamond at (500, 857). A single triangle has a side of 900 and
// starts at (50, 900).
PiperLayout piper_layout(PiperChoice choice) {
    PiperLayout layout;
    switch (choice) {
    case PiperChoice::global:
        layout.half_width = 450;
        layout.gap = 25;
        break;
    case PiperChoice::cations:
    case PiperChoice::ternary:
        layout.half_width = 900;
        layout.gap = 0;
        break;
    case PiperChoice::anions:
        layout.half_width = 450;
        // The negative gap does two jobs: it doubles the side to 900 and cancels half_width in the
        // origin below, so the anion triangle starts at the left margin.
        layout.gap = -450;
        break;
    }
    layout.side = layout.half_width - layout.gap;
    if (choice != PiperChoice::anions)
        layout.cation_origin = PiperPoint{layout.left_margin, layout.base_y};
    if (choice == PiperChoice::global || choice == PiperChoice::anions)
        layout.anion_origin =
            PiperPoint{layout.left_margin + layout.half_width + layout.gap, layout.base_y};
    // The diamond's bottom vertex lies midway between the two triangles, raised by gap times the
    // square root of 3, here 43. That height makes the lines projected from both triangles meet at
    // the sample's point in the diamond.
    if (choice == PiperChoice::global)
        layout.diamond_origin =
            PiperPoint{layout.left_margin + layout.half_width,
                       layout.base_y - round_half_even(layout.gap * std::sqrt(3.0))};
    return layout;
}

// In a triangle p runs right along the base and q up the left side: p = 0, q = 425 gives (212,
// 368). In the diamond both start at the bottom vertex, p going up to the left and q up to the
// right, so p = q = 425 gives (0, 736), the top.
PiperPoint vers_triangle(char letter, int p, int q) {
    switch (letter) {
    case 'A':
    case 'C':
        return {round_half_even(q * 0.5) + p, round_half_even(q * k_sin_60)};
    case 'B':
        return {round_half_even((q - p) * 0.5), round_half_even((p + q) * k_sin_60)};
    default:
        return {p, q};
    }
}

PiperColumns piper_columns(const AnalysisTable& analyses) {
    PiperColumns columns;
    columns.tds = indice_grid(analyses.grid, "TDS");
    columns.piper = indice_grid(analyses.grid, "Piper");
    return columns;
}

// All nine ions are clamped here, so the sums in cation_shares and anion_shares cannot be lowered
// by a negative term. The comparison is written so that a NaN also becomes 0.
MajorIons piper_ions(const TextGrid& grid, const IonColumns& columns, int row, bool without_no3,
                     NumberErrors* errors) {
    MajorIons major = major_ions_meq(grid, columns, row, without_no3, errors);
    // A negative concentration would throw the point out of the triangle.
    for (double* value : {&major.ca, &major.na, &major.k, &major.mg, &major.cl, &major.no3,
                          &major.so4, &major.hco3, &major.co3})
        *value = *value > 0 ? *value : 0.0;
    return major;
}

// With Ca 2, Na 1, K 0 and Mg 1 the sum is 4, and ca_mg gives first 25 (Na+K), second 25 (Mg) and
// diamond 75. The diamond share is 100 minus the first share because a cation point is projected
// parallel to the left side, along which the first share is constant.
std::optional<TriangleShares> cation_shares(const MajorIons& ions, CationArrangement arrangement) {
    const double sum = ions.ca + ions.na + ions.k + ions.mg;
    // Written as a negation so that a NaN sum is refused together with zero.
    if (!(sum > 0))
        return std::nullopt;
    const double ca = share(ions.ca, sum);
    const double mg = share(ions.mg, sum);
    const double na_k = share(ions.na + ions.k, sum);
    switch (arrangement) {
    case CationArrangement::ca_mg:
        return TriangleShares{na_k, mg, 100 - na_k};
    case CationArrangement::nak_mg:
        return TriangleShares{ca, na_k, 100 - ca};
    case CationArrangement::nak_ca:
        return TriangleShares{mg, ca, 100 - mg};
    }
    return std::nullopt;
}

// With Cl 1, SO4 1 and HCO3 2 the sum is 4, and cl_so4 gives first 25, second 25 and diamond 50.
// An anion point is projected parallel to the right side, where first plus second is constant, so
// its diamond share is 100 minus the remaining share, not minus the first as for cations.
std::optional<TriangleShares> anion_shares(const MajorIons& ions, AnionArrangement arrangement) {
    const double sum = ions.cl + ions.no3 + ions.so4 + ions.hco3 + ions.co3;
    if (!(sum > 0))
        return std::nullopt;
    const double cl_no3 = share(ions.cl + ions.no3, sum);
    const double so4 = share(ions.so4, sum);
    const double carbonates = share(ions.hco3 + ions.co3, sum);
    switch (arrangement) {
    case AnionArrangement::cl_so4:
        return TriangleShares{cl_no3, so4, 100 - carbonates};
    case AnionArrangement::cl_hco3:
        return TriangleShares{carbonates, cl_no3, 100 - so4};
    case AnionArrangement::so4_hco3:
        return TriangleShares{so4, carbonates, 100 - cl_no3};
    }
    return std::nullopt;
}

// Shares are rounded to whole pixels along the sides before the offset is computed. With a side of
// 425 and shares of 25 and 25, p and q are both 106, the offset is (159, 92), and a cation origin
// of (50, 900) gives (209, 808).
PiperPoint place_point(char letter, PiperPoint origin, int side, double first_share,
                       double second_share) {
    const int p = round_half_even(side * first_share / 100);
    const int q = round_half_even(side * second_share / 100);
    return to_pixels(origin, vers_triangle(letter, p, q));
}

int layout_pixels(int thousandths, int width_px) {
    // The product is formed in double, so a large width cannot overflow int. A side of 425 at 500
    // pixels gives 212.5, hence 212.
    return round_half_even(static_cast<double>(thousandths) * width_px / 1000);
}

PiperPoint layout_pixels(PiperPoint thousandths, int width_px) {
    return {layout_pixels(thousandths.x, width_px), layout_pixels(thousandths.y, width_px)};
}

// Each point depends on two conditions: the layout draws the sub-diagram, and the sample has ions
// for it. A sample with cations only therefore still gets its cation point.
SamplePoints sample_points(const MajorIons& ions, const PiperOptions& options, int width_px) {
    SamplePoints points;
    // The early return is needed because the ternary layout does have a cation origin, so a cation
    // point would otherwise be placed.
    if (options.choice == PiperChoice::ternary)
        return points;
    const PiperLayout layout = piper_layout(options.choice);
    const int side = layout_pixels(layout.side, width_px);
    const auto pixels = [&](PiperPoint p) { return layout_pixels(p, width_px); };
    const auto cations = cation_shares(ions, options.cations);
    const auto anions = anion_shares(ions, options.anions);
    if (layout.cation_origin && cations)
        points.cation =
            place_point('C', pixels(*layout.cation_origin), side, cations->first, cations->second);
    if (layout.anion_origin && anions)
        points.anion =
            place_point('A', pixels(*layout.anion_origin), side, anions->first, anions->second);
    // Without ions on one side the sample has no composition to project: placing it on a vertex
    // would claim one it does not have.
    if (layout.diamond_origin && cations && anions)
        points.diamond = place_point('B', pixels(*layout.diamond_origin), side, cations->diamond,
                                     anions->diamond);
    return points;
}

// Each step draws one line parallel to each side. At i = 0 they are the left side, the base and a
// line shrunk to the bottom-left vertex; at i = 10 the right side appears and the other two shrink
// to vertices. Borders are 2 pixels wide, the middle lines solid and the rest dotted.
std::vector<GridLine> grille_triangle(char letter, PiperPoint origin, int side, bool split_middle) {
    std::vector<GridLine> lines;
    const auto at = [&](int p, int q) { return to_pixels(origin, vers_triangle(letter, p, q)); };
    const bool anions = letter == 'A';
    for (int i = 0; i <= 10; ++i) {
        // Multiplying before dividing keeps the last step exactly at the side, so the border
        // closes even when the side is not a multiple of ten: 425 gives 42, 85 and finally 425.
        const int f = side * i / 10;
        const bool border = i == 0 || i == 10;
        const int width = border ? 2 : 1;
        const bool dotted = !border && i != 5;
        const std::array<Segment, 3> segments = {{
            {at(f, 0), at(f, side - f)},
            {at(0, f), at(side - f, f)},
            {at(f, 0), at(0, f)},
        }};
        // Each middle line becomes two pieces that meet at its midpoint, one solid and one dotted,
        // so the step adds six lines instead of three and must skip the general case below.
        if (split_middle && i == 5) {
            // The line parallel to the left side starts dotted in the cation triangle, the two
            // others start solid; the anion triangle is the mirror image.
            const std::array<bool, 3> first_half_dotted = {!anions, anions, anions};
            for (std::size_t s = 0; s < segments.size(); ++s) {
                const PiperPoint middle = midpoint(segments[s].from, segments[s].to);
                lines.push_back({segments[s].from, middle, 1, first_half_dotted[s]});
                lines.push_back({middle, segments[s].to, 1, !first_half_dotted[s]});
            }
            continue;
        }
        for (const Segment& segment : segments)
            lines.push_back({segment.from, segment.to, width, dotted});
    }
    return lines;
}

// Each step draws one line of constant p and one of constant q. Besides the borders, the lines at
// 10, 50 and 90 percent are solid.
std::vector<GridLine> grille_losange(PiperPoint origin, int side) {
    std::vector<GridLine> lines;
    const auto at = [&](int p, int q) { return to_pixels(origin, vers_triangle('B', p, q)); };
    for (int i = 0; i <= 10; ++i) {
        const int e = side * i / 10;
        const bool border = i == 0 || i == 10;
        const bool solid = border || i == 1 || i == 5 || i == 9;
        const int width = border ? 2 : 1;
        lines.push_back({at(e, 0), at(e, side), width, !solid});
        lines.push_back({at(0, e), at(side, e), width, !solid});
    }
    return lines;
}

// Positions are fixed for each choice, and only the texts follow the arrangements. The ternary
// diagrams get no names here.
std::vector<PlacedText> apex_names(const PiperOptions& options, int name_height) {
    std::vector<PlacedText> texts;
    const SideNames cations = cation_names(options.cations);
    const SideNames anions = anion_names(options.anions);
    const bool no3 = options.without_no3;
    const auto add = [&](int x, int y, int angle, int height, std::string text) {
        texts.push_back({x, y, angle, height, std::move(text)});
    };
    switch (options.choice) {
    case PiperChoice::global: {
        const int h = name_height;
        add(113, 711, 600, h, std::string(cations.left));
        add(241, 902, 0, h, std::string(cations.base));
        add(options.cations == CationArrangement::nak_ca ? 382 : 376, 655, -600, h,
            std::string(cations.right));
        add(570, 751, 600, h, anion_name(anions.left, no3, " Cl"));
        add(683, 902, 0, h, anion_name(anions.base, no3, "  Cl"));
        add(861, 665, -600, h, anion_name(anions.right, no3, "  Cl"));
        // This name stands along the diamond's upper left side and must list the ions counted in
        // the diamond share of anion_shares. The so4_hco3 sum has no chloride or nitrate, so it
        // ignores without_no3.
        switch (options.anions) {
        case AnionArrangement::cl_so4:
            add(321, 350, 600, h, no3 ? "  SO4+Cl" : "SO4+Cl+NO3");
            break;
        case AnionArrangement::cl_hco3:
            add(306, 380, 600, h, no3 ? "Cl+HCO3+CO3" : "Cl+NO3+HCO3+CO3");
            break;
        case AnionArrangement::so4_hco3:
            add(321, 350, 600, h, "HCO3+CO3+SO4");
            break;
        }
        // Indexed by the value of CationArrangement, so the order must follow that enum. Each text
        // lists the ions counted in the diamond share of cation_shares, for example Ca+Mg for
        // ca_mg.
        static constexpr std::array<const char*, 3> upper_right = {"Ca+Mg", "Mg+Na+K", "Na+K+Ca"};
        add(623, 245, -600, h, upper_right[static_cast<std::size_t>(options.cations)]);
        break;
    }
    case PiperChoice::cations: {
        // The names follow the arrangement: fixed names would mislabel the other two.
        const int h = k_single_triangle_name_height;
        add(221, 480, 600, h, std::string(cations.left));
        add(473, 910, 0, h, std::string(cations.base));
        add(753, 426, -600, h, std::string(cations.right));
        break;
    }
    case PiperChoice::anions: {
        const int h = k_single_triangle_name_height;
        add(180, 556, 600, h, anion_name(anions.left, no3, " Cl"));
        add(418, 910, 0, h, anion_name(anions.base, no3, " Cl"));
        add(761, 453, -600, h, anion_name(anions.right, no3, "  Cl"));
        break;
    }
    case PiperChoice::ternary:
        break;
    }
    return texts;
}

std::vector<PlacedText> scale_numbers(PiperChoice choice, int number_height) {
    std::vector<PlacedText> texts;
    switch (choice) {
    // Heights above 24 use one table of positions and heights up to 24 the other; the texts are
    // the same in both.
    case PiperChoice::global:
        for (const ScaleNumber& n :
             number_height > 24 ? k_global_numbers_large : k_global_numbers_small)
            texts.push_back({n.x, n.y, n.angle_tenths, number_height, n.text});
        break;
    case PiperChoice::cations:
    case PiperChoice::anions:
        for (const ScaleNumber& n : k_single_triangle_numbers) {
            // Only the text is swapped, never the position: the lower end of the left side, at
            // (26, 850), reads 0 for cations and 100 for anions.
            std::string text = n.text;
            // The anion triangle runs its scales the other way.
            if (choice == PiperChoice::anions)
                text = text == "0" ? "100" : "0";
            texts.push_back({n.x, n.y, n.angle_tenths, k_single_triangle_number_height, text});
        }
        break;
    case PiperChoice::ternary:
        break;
    }
    return texts;
}

// Interpolates along each side between its two end numbers. In the large global table the left
// cation side runs from (24, 863) to (209, 553), so 20 is written at (61, 801).
std::vector<PlacedText> scale_graduations(PiperChoice choice, int number_height) {
    const std::vector<PlacedText> numbers = scale_numbers(choice, number_height);
    // The triangles' sides come first, each as its pair of ends; the diamond's numbers follow.
    const std::size_t side_ends = choice == PiperChoice::global ? 12 : numbers.size();
    std::vector<PlacedText> texts;
    // Comparing end + 1 rather than size() - 1 avoids unsigned wrap-around when numbers is empty,
    // as it is for the ternary diagrams; the loop then does not run.
    for (std::size_t end = 0; end + 1 < side_ends && end + 1 < numbers.size(); end += 2) {
        // The order of the ends within a pair varies, since scale_numbers swaps the texts of the
        // single anion triangle. The end reading exactly "0" is therefore looked up instead of
        // assumed to come first.
        const bool zero_first = numbers[end].text == "0";
        const PlacedText& zero = numbers[zero_first ? end : end + 1];
        const PlacedText& hundred = numbers[zero_first ? end + 1 : end];
        for (const int value : {20, 40, 60, 80}) {
            const double t = value / 100.0;
            texts.push_back({round_half_even(zero.x + t * (hundred.x - zero.x)),
                             round_half_even(zero.y + t * (hundred.y - zero.y)), zero.angle_tenths,
                             zero.height, std::to_string(value)});
        }
    }
    return texts;
}

// The value is rounded at a hundred times its scale and then truncated by integer division. With
// factor 5 and TDS 400, the plain radius is 200000 / 100 / 100 = 20 and the area radius is 1000 /
// 100 = 10.
int tds_circle_radius(double factor, double tds, bool area) {
    // A missing TDS or a negative factor draws no circle rather than a negative radius.
    if (!(factor > 0) || !(tds > 0))
        return 0;
    const double scaled =
        area ? std::round(std::sqrt(100 * tds * factor * factor)) : std::round(100 * factor * tds);
    // The cap comes before the conversion, so a huge or infinite product stays within the range of
    // long long.
    const auto whole = static_cast<long long>(std::min(scaled, k_coordinate_limit));
    return static_cast<int>(area ? whole / 100 : whole / 100 / 100);
}

// The cell may hold several letters: "CL" labels both the cation and the diamond point. The search
// is case-sensitive.
bool labels_point(std::string_view piper_cell, char letter) {
    const char wanted = letter == 'B' ? 'L' : letter;
    return piper_cell.find(wanted) != std::string_view::npos;
}

// An unmoved label starts at the right edge of the symbol. A moved one gets a leader from the
// point to an elbow below the text, then a short stroke to the right: at 1000 pixels, a label at
// (300, 200) with height 30 has its elbow at (300, 230) and ends at (330, 230).
LabelPlacement label_placement(const LabelEntry& entry, int symbol_radius, int label_height,
                               int width_px) {
    const PiperPoint point{entry.point_x, entry.point_y};
    if (!entry.moved)
        return {{point.x + symbol_radius, point.y}, {}};
    const PiperPoint text{dim(entry.label_x, width_px), dim(entry.label_y, width_px)};
    const int leader_y = text.y + dim(label_height, width_px) / 2 + dim(15, width_px);
    return {text, {point, {text.x, leader_y}, {text.x + dim(30, width_px), leader_y}}};
}

void record_point(LabelEntry& entry, std::optional<PiperPoint> point, char letter) {
    if (!point) {
        // The old coordinates stay in the entry, so the blank marker alone tells
        // point_le_plus_proche to skip it.
        entry.marker = " ";
        return;
    }
    entry.point_x = point->x;
    entry.point_y = point->y;
    entry.marker = std::string(1, letter);
    // These are pixels, unlike the thousandths of a moved label. That is why label_placement and
    // point_le_plus_proche read label_x and label_y only when moved is set.
    if (!entry.moved) {
        entry.label_x = point->x;
        entry.label_y = point->y;
    }
}

// Scans every visible record and keeps the smallest squared distance below the limit. The
// comparison is strict, so on a tie the lower row wins, and within a row the order is anions,
// diamond, cations. With label_drag, an offset of (30, 9) gives 981 and is caught, while (30, 10)
// gives exactly 1000 and is not.
NearestPoint point_le_plus_proche(const LabelTable& anions, const LabelTable& diamond,
                                  const LabelTable& cations, PiperChoice choice, int analysis_count,
                                  int x, int y, bool label_drag, int width_px) {
    // The ternary diagrams keep their points in the cation records.
    const bool global = choice == PiperChoice::global;
    const std::array<const LabelTable*, 3> tables = {
        global || choice == PiperChoice::anions ? &anions : nullptr,
        global ? &diamond : nullptr,
        global || choice == PiperChoice::cations || choice == PiperChoice::ternary ? &cations
                                                                                   : nullptr,
    };
    NearestPoint nearest;
    long long best = label_drag ? k_nearest_label_limit : k_nearest_limit;
    // Row 0 never holds a sample here, which leaves it free to mean that nothing was found.
    for (int row = 1; row <= analysis_count; ++row) {
        for (const LabelTable* table : tables) {
            // A table may be shorter than the analysis count; rows it does not reach are skipped
            // instead of read out of bounds.
            if (table == nullptr || row >= static_cast<int>(table->size()))
                continue;
            const LabelEntry& entry = (*table)[static_cast<std::size_t>(row)];
            if (entry.marker.empty() || entry.marker == " ")
                continue;
            PiperPoint target{entry.point_x, entry.point_y};
            // An unmoved label is sought at its point, because only moved labels have a place of
            // their own.
            if (label_drag && entry.moved)
                target = {dim(entry.label_x, width_px), dim(entry.label_y, width_px)};
            // Widening before the subtraction keeps both the difference and its square from
            // overflowing int.
            const long long dx = static_cast<long long>(x) - target.x;
            const long long dy = static_cast<long long>(y) - target.y;
            const long long distance = dx * dx + dy * dy;
            if (distance < best) {
                best = distance;
                nearest = {row, entry.marker.front()};
            }
        }
    }
    return nearest;
}

// Texts and leaders need the global choice with the first arrangement on both sides, whereas
// dividing lines are returned in every case. A single triangle in the first arrangement thus has
// no texts, yet no_example stays false.
WaterTypeLayout types_eaux(const PiperOptions& options, bool symmetry, int line_height) {
    WaterTypeLayout layout;
    const bool first_arrangements =
        options.cations == CationArrangement::ca_mg && options.anions == AnionArrangement::cl_so4;
    layout.no_example = !first_arrangements;
    if (first_arrangements && options.choice == PiperChoice::global) {
        for (const WaterTypeBlock& block : k_water_type_blocks)
            for (int n = block.first; n <= block.last; ++n)
                layout.texts.push_back({{block.x, block.y + (n - block.first) * line_height}, n});
        // Texts 929 to 932 are placed singly because their lines do not share a left edge, which a
        // block requires.
        layout.texts.push_back({{580, 810 + line_height}, 929});
        layout.texts.push_back({{708, 742}, 930});
        layout.texts.push_back({{698, 742 + line_height}, 931});
        layout.texts.push_back({{693, 742 + 2 * line_height}, 932});
        layout.leaders = {{{501, 152}, {563, 138}},
                          {{243, 452}, {309, 485}},
                          {{691, 487}, {745, 459}},
                          {{500, 819}, {500, 927}}};
    }
    // The ternary diagrams share one triangle, so symmetry decides which set of lines it gets: the
    // cation set without it, the anion set with it. Only the global choice reaches the last
    // branch.
    const bool cation_lines = options.choice == PiperChoice::cations ||
                              (options.choice == PiperChoice::ternary && !symmetry);
    const bool anion_lines = options.choice == PiperChoice::anions ||
                             (options.choice == PiperChoice::ternary && symmetry);
    if (cation_lines)
        layout.dividing_lines = {{{230, 587}, {409, 587}, {587, 901}}, {{409, 587}, {587, 276}}};
    else if (anion_lines)
        layout.dividing_lines = {{{318, 433}, {409, 587}, {228, 900}}, {{409, 587}, {767, 587}}};
    else
        layout.dividing_lines = {{{79, 845}, {302, 845}, {371, 726}},
                                 {{334, 897}, {302, 845}},
                                 {{896, 812}, {704, 812}, {655, 899}},
                                 {{640, 700}, {704, 812}},
                                 {{399, 676}, {515, 477}, {614, 654}}};
    return layout;
}

} // namespace ostreva
