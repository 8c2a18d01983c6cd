/*
 * Computes everything a Stiff diagram needs before painting: the values in meq/L, the checks on
 * scale, spacing and graph paper, the positions of frames, polygons and legend, and the lines of
 * the graph paper. The functions keep no state; a caller checks the options, gets a layout for a
 * count of analyses, then asks for each polygon's top and its six vertices. Layouts are in
 * thousandths, while vertices, text spans and squared paper are in pixels. Values that cannot be
 * plotted become 0 early, so the later arithmetic deals with finite numbers of 0 or more.
 */
#include "diagrams/stiff/geometry.h"

#include <algorithm>
#include <cmath>

namespace ostreva {

namespace {

// Space between the top of the title and the top of the frame; outside compact mode it is also set
// aside when deciding whether one column is enough.
constexpr int k_title_offset = 80;
constexpr int k_compact_title_offset = 50;
constexpr int k_row_spacing = 30;
constexpr int k_compact_offset = 40;

// A value hundreds of frames away from the centre is off the page anyway; bounding it keeps the
// pixel arithmetic within int.
constexpr double k_farthest_offset = 1e6;

// A negative concentration would fold its vertex across the zero line.
double plotted(double meq_l) {
    // NaN and infinities become 0 as well, so one bad cell leaves the rest of the polygon
    // drawable.
    return std::isfinite(meq_l) && meq_l > 0 ? meq_l : 0;
}

} // namespace

StiffValues stiff_values(const TextGrid& grid, const IonColumns& columns, int row,
                         NumberErrors* errors) {
    const MajorIons major = major_ions_meq(grid, columns, row, false, errors);
    StiffValues values;
    // Each ion is cleaned before the sum: sodium 3 with potassium -1 gives 3, not 2.
    values.na_k = plotted(major.na) + plotted(major.k);
    values.ca = plotted(major.ca);
    values.mg = plotted(major.mg);
    values.cl = plotted(major.cl);
    values.hco3_co3 = plotted(major.hco3) + plotted(major.co3);
    // Sulphate and nitrate stay apart here although they share a vertex; their offsets are added
    // when the polygon is built.
    values.so4 = plotted(major.so4);
    values.no3 = plotted(major.no3);
    return values;
}

// The widest reach of the polygon on either side, which is why sulphate and nitrate are added
// together: they extend the same vertex.
double largest_stiff_value(const StiffValues& values) {
    return std::max(
        {values.na_k, values.ca, values.mg, values.cl, values.hco3_co3, values.so4 + values.no3});
}

std::string stiff_scale_error(const StiffScale& scale) {
    if (!std::isfinite(scale.max) || !(scale.max > 0))
        return "\"Max (meq) \" doit être un nombre supérieur à 0";
    if (!std::isfinite(scale.step) || !(scale.step > 0))
        return "\"Pas (meq)\" doit être un nombre supérieur à 0";
    // Limits the number of scale lines, and so the loop in stiff_scale_ticks. The step is known to
    // be above 0 by now, so the division is valid.
    if (scale.max / scale.step > k_most_stiff_ticks)
        return "\"Pas (meq)\" est trop petit : plus de 1000 graduations jusqu'à \"Max (meq) \"";
    return {};
}

// Distance from the centre line for a value, in the unit of the frame width. Max falls on the
// frame's edge, half a width away: for a width of 300 and a Max of 10, the value 5 gives 5 × 300 /
// 20 = 75. Values above Max go past the frame.
int echelle_stiff(double v, int frame_width, double max) {
    const double offset = v * frame_width / (2 * max);
    if (!std::isfinite(offset))
        return 0;
    // std::nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(
        std::nearbyint(std::clamp(offset, -k_farthest_offset, k_farthest_offset)));
}

std::vector<double> stiff_scale_ticks(const StiffScale& scale) {
    std::vector<double> ticks;
    if (!stiff_scale_error(scale).empty())
        return ticks;
    // Multiplying rather than adding keeps 0.1 steps from drifting past a Max of 0.3.
    const double last = scale.max * (1 + 1e-9);
    // The tolerance lets the last line in: 3 × 0.1 is slightly more than 0.3 in floating point. A
    // Max that is no multiple of the step gets no line of its own, as with 10 and 3, which give 0,
    // 3, 6 and 9.
    for (int k = 0; k * scale.step <= last; ++k)
        ticks.push_back(k * scale.step);
    return ticks;
}

std::string stiff_layout_error(const StiffLayoutOptions& options) {
    if (options.spacing < 1)
        return "\"distance entre polygone\" doit être au moins 1";
    return {};
}

// Chooses one or two columns, then centres the frames vertically. With a height of 1000 and a
// spacing of 100, (1000 - 80) / 100 = 9 analyses fit in one column; 11 are split into 6 and 5.
StiffLayout stiff_layout(const DrawingFrame& frame, const StiffLayoutOptions& options, int count) {
    StiffLayout layout;
    layout.compact = options.compact;
    layout.count = std::max(0, count);
    layout.height =
        options.format == SheetFormat::a4 ? frame.mid(frame.height) : frame.mid(frame.width);
    const int c = std::max(1, options.spacing);
    const int n = layout.count;
    // In compact mode the polygons lie on top of each other, so the height sets no limit and the
    // option alone decides.
    const bool one_column = options.compact ? options.first_column_most >= n
                                            : (layout.height - k_title_offset) / c >= n;
    // The first column takes the extra analysis of an odd count; the second holds the n / 2
    // others.
    layout.first_column = one_column ? n : n - n / 2;
    int h = layout.first_column * c;
    layout.spacing = c;
    layout.row_spacing = k_row_spacing;
    layout.title_offset = k_title_offset;
    if (options.compact) {
        layout.title_offset = k_compact_title_offset;
        // Here the spacing no longer separates analyses but sizes the single polygon area: 100
        // gives 150, rows 130 apart and a frame 300 high.
        layout.spacing = c * 3 / 2;
        layout.row_spacing = layout.spacing - 20;
        h = 2 * layout.spacing;
    }
    layout.top = (layout.height - h) / 2;
    layout.bottom = layout.top + h;
    const auto column = [](int x, int width, int column_count, int first) {
        return StiffFrameColumn{x, width, x + width / 2, column_count, first};
    };
    if (one_column) {
        if (options.compact)
            layout.columns.push_back(column(250, 500, n, 0));
        else
            layout.columns.push_back(column(350, 300, n, 0));
    } else {
        layout.columns.push_back(column(160, 240, layout.first_column, 0));
        layout.columns.push_back(column(660, 240, n / 2, layout.first_column));
    }
    return layout;
}

int stiff_polygon_top(const StiffLayout& layout, int p) {
    // The same top for every p. With the compact row spacing, the first vertices fall 20 below the
    // frame's top and the last ones 20 above its bottom.
    if (layout.compact)
        return layout.top + k_compact_offset - layout.spacing;
    return layout.top + (p - 1) * layout.spacing;
}

// Returns the vertices in pixels, down the cation side and back up the anion side, so that joining
// them in order gives an outline that does not cross itself. Here y is the first row of vertices,
// not the polygon's top.
std::array<StiffPixel, 6> polygone_stiff(int y, int d, int x, int w, const StiffValues& values,
                                         double max, const DrawingFrame& frame) {
    const int c_x = frame.dim(x + w / 2);
    const auto offset = [&](double v) { return frame.dim(echelle_stiff(v, w, max)); };
    const int y1 = frame.dim(y);
    const int y2 = frame.dim(y + d);
    const int y3 = frame.dim(y + 2 * d);
    return {StiffPixel{c_x - offset(values.na_k), y1},
            StiffPixel{c_x - offset(values.ca), y2},
            StiffPixel{c_x - offset(values.mg), y3},
            StiffPixel{c_x + offset(values.so4) + offset(values.no3), y3},
            StiffPixel{c_x + offset(values.hco3_co3), y2},
            StiffPixel{c_x + offset(values.cl), y1}};
}

std::vector<int> filled_stiff_slots(const StiffSlots& slots) {
    std::vector<int> filled;
    // A row of 0 or less marks an empty slot; the numbers returned start at 1.
    for (std::size_t k = 0; k < slots.size(); ++k)
        if (slots[k].row > 0)
            filled.push_back(static_cast<int>(k) + 1);
    return filled;
}

// Halves the height in whole pixels, with at least one pixel before the division, then converts
// back, so the shift follows the size at which the text is really drawn.
int half_text_height(const DrawingFrame& frame, int height) {
    return frame.mid(std::max(1, frame.dim(height)) / 2);
}

StiffLegendPlace stiff_legend_place(const StiffLayout& layout, int column, int p, int s) {
    const bool one_column = layout.columns.size() == 1;
    // An index out of range is brought back to the nearest column; the layout must have at least
    // one.
    const StiffFrameColumn& frame_column = layout.columns[static_cast<std::size_t>(
        std::clamp(column, 0, static_cast<int>(layout.columns.size()) - 1))];
    const int before = one_column ? 0 : layout.first_column;
    // Names stack upwards from the frame and the first analysis is the highest. With 7 analyses in
    // columns of 4 and 3 and s = 36, p = 1 gives 4 × 36 = 144 above the top in both columns, so
    // the two lists begin level.
    const int y = layout.top - s * (layout.count - before - p + 2);
    const int x = (one_column ? 200 : 100) + frame_column.x - 30;
    return {x, y};
}

// Rounds away from zero to one significant digit: 23 has exponent 1 and mantissa 2.3, which goes
// up to 3 and gives 30; 0.042 gives 0.05 and 9.5 gives 10. Sizes of 1e-5 or less, and values that
// are not finite, give 0.
double arrondi_chiffre(double v) {
    const double size = std::fabs(v);
    if (!std::isfinite(size) || size <= 1e-5)
        return 0;
    int exponent = static_cast<int>(std::floor(std::log10(size)));
    // log10 may land a hair off an exact power of ten.
    if (size / std::pow(10.0, exponent) >= 10)
        ++exponent;
    else if (size / std::pow(10.0, exponent) < 1)
        --exponent;
    const double power = std::pow(10.0, std::abs(exponent));
    const double mantissa = exponent >= 0 ? size / power : size * power;
    // Rounding down would leave the largest polygons past the frame; the tolerance keeps an
    // exact digit from going up one (0.07 scaled by 100 is 7.000000000000001).
    const double digit = std::clamp(std::ceil(mantissa - 1e-9), 1.0, 10.0);
    // Dividing by a power of ten for small values gives 0.5, not 0.5000000000000001.
    const double rounded = exponent >= 0 ? digit * power : digit / power;
    return v < 0 ? -rounded : rounded;
}

// A scale wide enough for the value, with ten steps on each side: 23 gives a Max of 30 and a step
// of 3.
std::optional<StiffScale> zoom_tout(double values_read) {
    const double max = arrondi_chiffre(values_read);
    // A scale of 0 could not be drawn: the previous one stays.
    if (!(max > 0))
        return std::nullopt;
    return StiffScale{max, max / 10};
}

double values_read_shown(double values_read) {
    if (values_read == 0 || !std::isfinite(values_read))
        return 0;
    // Keeps four significant digits: for 12.3456 the scale is 100, 1234.56 rounds to 1235 and the
    // result is 12.35.
    const double scale = std::pow(10.0, 3 - std::floor(std::log10(std::abs(values_read))));
    return std::round(values_read * scale) / scale;
}

// Finds the largest value without drawing, from the slots as they stand; the caller must have
// brought them up to date. Cells that are no number are not told to anyone here. No filled slot
// gives 0.
double stiff_values_read(const TextGrid& grid, const IonColumns& columns, const StiffSlots& slots) {
    double largest = 0;
    for (const int slot : filled_stiff_slots(slots)) {
        const int row = slots[static_cast<std::size_t>(slot - 1)].row;
        largest = std::max(largest, largest_stiff_value(stiff_values(grid, columns, row)));
    }
    return largest;
}

std::optional<StiffScale> first_opening_zoom(double values_read, const StiffScale& scale) {
    // Written as a negation so that NaN also leaves the scale alone.
    if (!(values_read > scale.max))
        return std::nullopt;
    // Rounding to the displayed digits first stops a tiny excess from adding a whole step: 20.0001
    // becomes 20 and gives a Max of 20, where the raw value would give 30.
    return zoom_tout(values_read_shown(values_read));
}

// The smallest stride in the series at which no two numbers written come closer than gap. It is at
// least 1 even without lines, so callers can use it as a divisor.
int stiff_number_stride(const std::vector<std::vector<TextSpan>>& spans, int gap) {
    const int lines = static_cast<int>(spans.size());
    const auto apart = [&](int stride) {
        std::vector<TextSpan> written;
        for (int k = 0; k < lines; k += stride)
            written.insert(written.end(), spans[static_cast<std::size_t>(k)].begin(),
                           spans[static_cast<std::size_t>(k)].end());
        // Spans arrive in pairs from both sides of the centre, so they are sorted by position
        // before neighbours are compared.
        std::sort(written.begin(), written.end(),
                  [](const TextSpan& a, const TextSpan& b) { return a.left < b.left; });
        for (std::size_t k = 1; k < written.size(); ++k)
            if (written[k - 1].right + gap > written[k].left)
                return false;
        return true;
    };
    // 1, 2, 5, 10, 20, 50…: a stride past the last line leaves the zero line alone numbered.
    for (int decade = 1;; decade *= 10)
        for (const int factor : {1, 2, 5})
            if (decade * factor >= lines || apart(decade * factor))
                return decade * factor;
}

// The order of the checks matters: each one makes the divisions after it valid. Only squared paper
// depends on the multiple, the divisor and the size in pixels.
std::string graph_paper_error(const GraphPaperOptions& options, const DrawingFrame& frame) {
    if (options.spacing < 1)
        return "\"Interligne\" doit être au moins 1";
    if (options.kind != GraphPaper::squared)
        return {};
    if (options.multiple < 1)
        return "\"multiple (pour 1 mm)\" doit être au moins 1";
    if (options.divisor < 1)
        return "\"diviseur (selon l'imprimante)\" doit être au moins 1";
    const int unit = frame.dim(options.spacing) / 3;
    if (unit < 1)
        return "\"Interligne\" est trop petit pour ce dessin";
    // Computed in long long, as is the line count, because large options would overflow an int.
    const long long step = static_cast<long long>(unit) * options.multiple;
    // Under a pixel, millimetres would fall on the same pixel line, drawn more than once.
    if (step < options.divisor)
        return "\"diviseur (selon l'imprimante)\" est trop grand : un millimètre du quadrillage "
               "ferait moins d'un pixel";
    // An estimate of the lines in both directions over the whole surface, the margin included, so
    // it errs on the high side.
    const long long lines =
        (static_cast<long long>(frame.height) + frame.width) * options.divisor / step + 2;
    if (lines > k_most_graph_paper_lines)
        return "\"diviseur (selon l'imprimante)\" est trop grand : le quadrillage serait noir";
    return {};
}

GraphPaperLines grilles(const GraphPaperOptions& options, const DrawingFrame& frame) {
    GraphPaperLines paper;
    if (!graph_paper_error(options, frame).empty())
        return paper;
    std::vector<GraphPaperLine>& lines = paper.lines;
    const int s = options.spacing;
    const auto round_to_int = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    const double cos_30 = std::cos(std::acos(-1.0) / 6);
    switch (options.kind) {
    case GraphPaper::axono_horizontal: {
        const int t = round_to_int(std::tan(std::acos(-1.0) / 3) * 1000);
        bool slanted = true;
        // Starting well above the page and ending well below it lets the slanted lines cover the
        // corners. Every second horizontal carries a slanted pair: 2s apart vertically at 60°,
        // those lines are s apart, like the horizontals, and form equilateral triangles.
        for (int y = -2000; y < 3000; y += s, slanted = !slanted) {
            lines.push_back({0, y, 1000, y});
            if (slanted) {
                lines.push_back({0, y, 1000, y + t});
                lines.push_back({0, y, 1000, y - t});
            }
        }
        break;
    }
    case GraphPaper::axono_vertical:
    case GraphPaper::angles_135: {
        const double angle =
            options.kind == GraphPaper::axono_vertical ? std::acos(-1.0) / 3 : std::acos(-1.0) / 4;
        // Sideways shift of a slanted line over a height of 2000: 3464 at 60° from the vertical,
        // 2000 at 45°.
        const int t = round_to_int(std::tan(angle) * 2000);
        bool slanted = true;
        for (int x = -2000; x < 4000; x += s, slanted = !slanted) {
            lines.push_back({x, 0, x, 2000});
            if (slanted) {
                lines.push_back({x, 0, x + t, 2000});
                lines.push_back({x, 0, x - t, 2000});
            }
        }
        break;
    }
    case GraphPaper::angles_120_150: {
        // Lines leaning 30° from the vertical, 1155 being 2000 × tan 30°. Dividing by cos 30°
        // makes the distance between them exactly s before rounding. Each position is computed
        // from k, so rounding errors do not add up.
        for (int k = 0;; ++k) {
            const int x = round_to_int(k * s / cos_30);
            if (x >= 4000)
                break;
            lines.push_back({x, 0, x - 1155, 2000});
        }
        // Lines at right angles to the first set, also s apart, which makes squares with them.
        // They begin near -3000 because they run 3464 to the right on their way down.
        for (int k = -round_to_int(3000.0 / (2 * s));; ++k) {
            const int x = round_to_int(k * 2.0 * s);
            if (x >= 4000)
                break;
            lines.push_back({x, 0, x + 3464, 2000});
        }
        for (int k = 0;; ++k) {
            const int x = round_to_int(k * s * cos_30 / 2);
            if (x >= 1001)
                break;
            lines.push_back({x, 0, x, 2000});
        }
        break;
    }
    case GraphPaper::squared: {
        paper.in_pixels = true;
        const int unit = frame.dim(s) / 3;
        // The check on entry guarantees a unit of at least 1, so g is never 0 in the divisions
        // below.
        const int g = unit * 10; // the margin, a centimetre
        const int bottom = frame.height - g;
        // Makes the height a whole number of centimetres: with g = 30 and a surface 1000 high,
        // bottom is 970 and top is 970 % 30 = 10.
        const int top = bottom % g;
        const int right = (frame.width - g) / g * g;
        const long long step = static_cast<long long>(unit) * options.multiple;
        // Line k lies k millimetres from the margin; every tenth, a centimetre, is bold.
        const auto offset = [&](int k) { return static_cast<int>(k * step / options.divisor); };
        for (int k = 0; bottom - offset(k) >= top; ++k)
            lines.push_back({g, bottom - offset(k), right, bottom - offset(k), k % 10 == 0});
        for (int k = 0; g + offset(k) <= right; ++k)
            lines.push_back({g + offset(k), top, g + offset(k), bottom, k % 10 == 0});
        break;
    }
    }
    return paper;
}

} // namespace ostreva
