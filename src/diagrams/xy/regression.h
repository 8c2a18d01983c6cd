#pragma once

#include "diagrams/xy/geometry.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// A point in data units.
struct XYData {
    double x = 0;
    double y = 0;
    friend bool operator==(const XYData&, const XYData&) = default;
};

/// The least-squares line y = a·x + b of a set of points.
struct XYRegression {
    int n = 0;
    double a = 0;
    double b = 0;
    double r2 = 0;       // (cov / √(vx·vy))², 0 when either variance is 0
    bool fitted = false; // n ≥ 2 and the X values are not all equal
};

/// The least-squares line of the points, with sums taken about the first point so that
/// values far from 0 keep their digits.
XYRegression regression(std::span<const XYData> points);

/// Which analyses the regression takes: every group, or the one whose "Groupe" cell, trimmed,
/// is group ("Groupe n°" with `Edit11`); with neither, none.
struct XYRegressionChoice {
    bool all_groups = true;  // "Tous les groupes"
    bool one_group = false;  // "Groupe n°"
    std::string group = "1"; // `Edit11`
};

/// The points a regression fits: the samples drawn whose cells are both numbers, of the groups
/// chosen.
std::vector<XYData> regression_points(const TextGrid& grid, const XYPlot& plot,
                                      const XYRegressionChoice& choice);

/// The texts of the regression panel.
struct XYRegressionTexts {
    std::string count;    // `L_n`
    std::string model;    // `Lmod`
    std::string error;    // `LErr`
    std::string title;    // `Edit12`
    std::string quantity; // `Label9`
    friend bool operator==(const XYRegressionTexts&, const XYRegressionTexts&) = default;
};

/// The panel's texts of a regression of Y on X; a line that cannot be fitted shows no_line in
/// `Lmod` and `LErr` and leaves the title empty.
XYRegressionTexts regression_texts(const XYRegression& fit, std::string_view x_name,
                                   std::string_view y_name, std::string_view no_line);

/// The two ends of a line of the lines table, data units.
struct XYSegment {
    XYData first;
    XYData second;
    friend bool operator==(const XYSegment&, const XYSegment&) = default;
};

/// The part of y = a·x + b inside the box of the frame's bounds, from left to right; none when
/// the line misses the box (or the box is empty or not finite).
std::optional<XYSegment> clip_line(double a, double b, const XYFrame& frame);

/// The band of ± half_width in Y around a segment, clipped to the box, as a polygon in data
/// units; empty when the band is not above 0, the segment is upright or misses the box.
std::vector<XYData> band_polygon(const XYSegment& segment, double half_width, const XYFrame& frame);

} // namespace ostreva
