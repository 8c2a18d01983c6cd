/*
 * Fits a least-squares line to the plotted samples, words the result, and cuts lines and their
 * bands to the plot box. regression_points filters the samples of an XYPlot, regression fits them,
 * and regression_texts formats the fit, depending on its fitted flag. Separately, clip_line yields
 * the visible segment of a line, which band_polygon widens and clips again one box side at a time.
 * The geometry here stays in data units.
 */
#include "diagrams/xy/regression.h"

#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace ostreva {

namespace {

// A NaN bound or a reversed axis fails here; equal bounds pass as a box of zero width or height.
bool finite_box(const XYFrame& frame) {
    return std::isfinite(frame.x.min) && std::isfinite(frame.x.max) && std::isfinite(frame.y.min) &&
           std::isfinite(frame.y.max) && frame.x.min <= frame.x.max && frame.y.min <= frame.y.max;
}

// One side of the box as a half-plane: the points whose coordinate (x or y) is on the inner
// side of the limit.
struct Side {
    bool on_x;
    bool keep_above;
    double limit;
    // A point exactly on the limit counts as inside, so polygons touching the box keep their edge
    // points.
    bool inside(const XYData& p) const {
        const double c = on_x ? p.x : p.y;
        return keep_above ? c >= limit : c <= limit;
    }
    // Only for an edge whose ends lie on opposite sides, which makes the divisor nonzero. From (0,
    // 0) to (4, 8) with x limit 1, t is 0.25 and the result (1, 2). The limit is stored as it is,
    // not recomputed, so the new point is exactly on the side.
    XYData crossing(const XYData& p, const XYData& q) const {
        if (on_x) {
            const double t = (limit - p.x) / (q.x - p.x);
            return {limit, p.y + t * (q.y - p.y)};
        }
        const double t = (limit - p.y) / (q.y - p.y);
        return {p.x + t * (q.x - p.x), limit};
    }
};

// Walks the outline and keeps the part inside one half-plane: each inner corner is copied, and a
// crossing is added wherever an edge changes side. The corners must follow the outline in order;
// the modulo closes the last edge back to the first.
std::vector<XYData> clip_polygon(std::vector<XYData> polygon, const Side& side) {
    std::vector<XYData> out;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const XYData& p = polygon[k];
        const XYData& q = polygon[(k + 1) % polygon.size()];
        const bool p_in = side.inside(p);
        const bool q_in = side.inside(q);
        if (p_in)
            out.push_back(p);
        if (p_in != q_in)
            out.push_back(side.crossing(p, q));
    }
    return out;
}

} // namespace

// For (1, 2), (2, 4), (3, 6) the shifted sums are sx = 3, sy = 6, sxx = 5, sxy = 10, so d = 6 and
// a = (30 - 18) / 6 = 2. The shifted intercept is 0, and moving it back gives b = 0 + 2 - 2 × 1 =
// 0.
XYRegression regression(std::span<const XYData> points) {
    XYRegression fit;
    fit.n = static_cast<int>(points.size());
    if (points.empty())
        return fit;
    const double x0 = points.front().x;
    const double y0 = points.front().y;
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (const XYData& p : points) {
        const double x = p.x - x0;
        const double y = p.y - y0;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
    const double n = fit.n;
    const double mx = sx / n;
    const double my = sy / n;
    const double cov = sxy / n - mx * my;
    const double vx = sxx / n - mx * mx;
    const double vy = syy / n - my * my;
    // Guards the division when X or Y does not vary; r2 then stays 0.
    if (vx * vy > 0) {
        const double r = cov / std::sqrt(vx * vy);
        fit.r2 = r * r;
    }
    const double d = n * sxx - sx * sx;
    // d is n² times the variance of X, so it is 0 when the X values are equal; the line is then
    // upright and has no slope. The caller still gets n and r2.
    if (fit.n < 2 || !(d > 0) || !std::isfinite(d))
        return fit;
    fit.a = (n * sxy - sx * sy) / d;
    const double shifted_b = (sy * sxx - sx * sxy) / d;
    // The sums describe a line around the first point; this moves its intercept back to the
    // original origin.
    fit.b = shifted_b + y0 - fit.a * x0;
    fit.fitted = std::isfinite(fit.a) && std::isfinite(fit.b);
    // Keeps infinite or NaN coefficients from reaching callers that ignore fitted.
    if (!fit.fitted)
        fit.a = fit.b = 0;
    return fit;
}

// Order follows the plot's samples. all_groups wins when both flags are set; a single group
// without a "Groupe" column selects nothing.
std::vector<XYData> regression_points(const TextGrid& grid, const XYPlot& plot,
                                      const XYRegressionChoice& choice) {
    std::vector<XYData> points;
    if (!choice.all_groups && !choice.one_group)
        return points;
    const int groupe = indice_grid(grid, "Groupe");
    const std::string_view wanted = trim_view(choice.group);
    points.reserve(plot.samples.size());
    for (const XYSample& sample : plot.samples) {
        // A cell whose text is no number can still be plotted, but it must not pull on the fit.
        if (!sample.number || !std::isfinite(sample.x) || !std::isfinite(sample.y))
            continue;
        if (!choice.all_groups &&
            (groupe < 0 || trim_view(grid.cell(sample.row, groupe)) != wanted))
            continue;
        points.push_back({sample.x, sample.y});
    }
    return points;
}

XYRegressionTexts regression_texts(const XYRegression& fit, std::string_view x_name,
                                   std::string_view y_name, std::string_view no_line) {
    XYRegressionTexts texts;
    texts.count = "n = " + std::to_string(fit.n);
    texts.quantity = std::string(x_name) + " / " + std::string(y_name);
    if (!fit.fitted) {
        texts.model = std::string(no_line);
        texts.error = std::string(no_line);
        return texts;
    }
    // The sign is written apart and the intercept as an absolute value, so a negative b does not
    // read as "+ -3".
    const std::string sign = fit.b >= 0 ? " + " : " - ";
    texts.model = "Y = " + general_form(fit.a) + " . x " + sign + general_form(std::fabs(fit.b));
    texts.error = "R² = " + general_form(fit.r2);
    texts.title = format_pattern("#0.####", fit.a) + " . X " + sign +
                  format_pattern("#0.####", std::fabs(fit.b)) +
                  "   R²=" + format_pattern("#0.##", fit.r2);
    return texts;
}

// Finds where the line enters and leaves the box from the left, then replaces an end by the top or
// bottom crossing when that lies further in. For y = 2x in a box of 0 to 10 both ways, the line
// starts at (0, 0) and leaves through the top at (5, 10).
std::optional<XYSegment> clip_line(double a, double b, const XYFrame& frame) {
    if (!std::isfinite(a) || !std::isfinite(b) || !finite_box(frame))
        return std::nullopt;
    const double xmin = frame.x.min, xmax = frame.x.max;
    const double ymin = frame.y.min, ymax = frame.y.max;
    // A level line never meets the top or bottom, and the divisions below would be by zero.
    if (a == 0) {
        if (b < ymin || b > ymax)
            return std::nullopt;
        return XYSegment{{xmin, b}, {xmax, b}};
    }
    // Where the line meets the bottom and the top, and which of them comes first from the left.
    const double at_bottom = (ymin - b) / a;
    const double at_top = (ymax - b) / a;
    const bool rising = a > 0;
    const double enter = rising ? at_bottom : at_top;
    const double leave = rising ? at_top : at_bottom;
    XYData first{xmin, a * xmin + b};
    if (enter > xmin)
        first = {enter, rising ? ymin : ymax};
    XYData second{xmax, a * xmax + b};
    if (leave < xmax)
        second = {leave, rising ? ymax : ymin};
    // Crossed ends mean the line misses the box: y = x + 20 in the same box gives first.x = 0 and
    // second.x = -10.
    if (!std::isfinite(first.x) || !std::isfinite(second.x) || first.x > second.x ||
        first.y < ymin || first.y > ymax || second.y < ymin || second.y > ymax)
        return std::nullopt;
    return XYSegment{first, second};
}

std::vector<XYData> band_polygon(const XYSegment& segment, double half_width,
                                 const XYFrame& frame) {
    if (!(half_width > 0) || !std::isfinite(half_width) || !finite_box(frame) ||
        segment.first.x == segment.second.x)
        return {};
    // The corners run round the outline, as clip_polygon needs: lower edge left to right, upper
    // edge back. The width is measured along Y, not at right angles to the line.
    std::vector<XYData> polygon = {{segment.first.x, segment.first.y - half_width},
                                   {segment.second.x, segment.second.y - half_width},
                                   {segment.second.x, segment.second.y + half_width},
                                   {segment.first.x, segment.first.y + half_width}};
    for (const Side& side : {Side{true, true, frame.x.min}, Side{true, false, frame.x.max},
                             Side{false, true, frame.y.min}, Side{false, false, frame.y.max}}) {
        polygon = clip_polygon(std::move(polygon), side);
        if (polygon.empty())
            return {};
    }
    return polygon;
}

} // namespace ostreva
