/*
 * Paints a scatter plot of analyses on a QPainter: title, reference lines, two linear or
 * logarithmic axes, symbols, labels, legend and axis titles. The entry function builds one painter
 * object per call, whose main method reads the style and axis tables, stops with an error message
 * if they cannot be drawn, then paints the layers in a fixed order. Positions are in thousandths
 * of the drawing until the frame turns them into pixels. Drawing also writes to the document's
 * settings: corrected log bounds, the extents read and the slopes of reference lines. The placed
 * samples, their pixel centres and the label lists are tied together by index, so they must be
 * filled in step.
 */
#include "diagrams/xy/drawing.h"

#include "core/analysis_table.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/legend_layout.h"
#include "diagrams/framework/painting.h"
#include "diagrams/framework/style_table.h"
#include "diagrams/xy/regression.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace ostreva {

namespace {

// Colour of the lowest value's label on a logarithmic axis; a linear axis takes the tick label
// colour from the options.
constexpr Colour k_navy = rgb(0, 0, 128);
constexpr Colour k_decade_grid = rgb(100, 100, 100);
// Top of the title; the regression title and the equation are set one and two title heights below
// it.
constexpr int k_title_line = 30;
constexpr int k_tick = 10;
constexpr int k_short_tick = 5;
constexpr int k_x_label_gap = 10; // tick labels hang this far below the X axis
constexpr int k_y_label_gap = 15; // and end this far left of the Y axis
constexpr int k_y_label_drop = 10;
// The leader of a label moved by hand runs this far below the label's stored y, then
// k_leader_stroke to the right under the text.
constexpr int k_leader_drop = 5;
constexpr int k_leader_stroke = 20;
constexpr int k_label_gap = 4;
// Compared with the font's height in pixels, so a small surface drops its tick labels even when
// the height in thousandths is large.
constexpr int k_smallest_label_font = 5; // tick labels need a font higher than this
// Rows 1 to 6 of the lines table are read; row 0 is skipped.
constexpr int k_lines_table_rows = 6;
constexpr int k_largest_position = 1'000'000; // thousandths, for a text placed off the drawing

namespace line_column {
// Columns of the lines table. They are inputs, except that angle is also written back for a line
// that is not vertical on screen.
constexpr int colour = 1;
constexpr int pen = 2;
constexpr int drawn = 3;
constexpr int text = 4;
constexpr int angle = 5;
constexpr int x1 = 6;
constexpr int y1 = 7;
constexpr int x2 = 8;
constexpr int y2 = 9;
constexpr int xt = 10;
// The highest column used here: draw_lines_table tests the table's width against it, so a column
// added after it must change that test.
constexpr int yt = 11;
} // namespace line_column

// A number of a cell held to lowest..highest before it becomes an integer: a cell may hold any
// text, and a value past an int's range has no integer.
int held(double value, int lowest, int highest) {
    // Written as a negation so that a NaN, which fails every comparison, also gives lowest instead
    // of reaching the cast.
    if (!(value >= lowest))
        return lowest;
    // The cast drops the fraction, so 2.9 gives 2; a caller that wants rounding rounds first, as
    // the angle of a reference line does.
    return value > highest ? highest : static_cast<int>(value);
}

// Texts of the tick labels are this high unless the axis table says otherwise ("taille").
constexpr int k_tick_label_height = 22;

// The caption of a unit under its axis title: mg/L of the Chadha coordinates is a percentage.
std::string unit_caption(const std::string& unit, const std::string& title, XYUnit mode) {
    // Both titles are compared as exact text, so a title worded differently keeps the plain unit.
    if (mode == XYUnit::mg_l && (title == "Ca+Mg-Na-K" || title == "HCO3+CO3-Cl-SO4"))
        return unit + " %";
    return unit;
}

// A title "d18O% V-SMOW" split into what the δ notation writes of it.
struct DeltaTitle {
    // The digits after the leading letter, "18" in the example.
    QString superscript;
    // The one character that follows the digits, "O" in the example; empty when a percent sign or
    // the end of the title comes there.
    QString element;
    // What follows the percent sign, its leading space included: " V-SMOW" in the example.
    QString rest;
};

// The title must not be empty, since reading starts at its second character. For "d18O% V-SMOW"
// the scan stops at index 3, which gives the digits "18" and the element "O"; the percent sign at
// index 4 leaves " V-SMOW".
DeltaTitle delta_title(std::string_view title) {
    DeltaTitle pieces;
    std::size_t at = 1;
    while (at < title.size() && title[at] >= '0' && title[at] <= '9')
        ++at;
    const std::string_view digits = title.substr(1, at - 1);
    // A lone digit is pushed right so that it stands over the letter's left half.
    pieces.superscript =
        digits.size() == 1 ? QStringLiteral("  ") + to_qstring(digits) : to_qstring(digits);
    if (at < title.size() && title[at] != '%')
        pieces.element = to_qstring(title.substr(at, 1));
    // Without a percent sign the rest stays empty.
    const std::size_t percent = title.find('%');
    if (percent != std::string_view::npos)
        pieces.rest = to_qstring(title.substr(percent + 1));
    return pieces;
}

// Makes one drawing. The result and the label lists grow while it paints and are not cleared, so
// an object serves for a single call of draw(). It keeps references to the painter, source and
// options, which must outlive it.
class XYPainter {
public:
    XYPainter(QPainter& painter, char mode, const DrawingFrame& frame, const XYSource& source,
              const XYDrawing& options, LabelTable* record)
        : m_painter(painter), m_mode(mode), m_frame(frame), m_source(source), m_options(options),
          m_settings(source.document.xy), m_record(record) {}

    XYDrawResult draw();

private:
    bool check_axes();
    void correct_log_row(int row, const XYAxis& axis);
    void draw_title();
    void draw_lines_table();
    void draw_x_axis(const XYAxisRow& row, const XYTicks& ticks);
    void draw_y_axis(const XYAxisRow& row, const XYTicks& ticks);
    void draw_bisector();
    void draw_points(const XYPlot& plot);
    void draw_joining_lines(const std::vector<QPoint>& centres);
    void plan_labels(const std::vector<QPoint>& centres);
    void draw_label(std::size_t index, QPoint centre, int s);
    std::vector<LegendEntry> legend_of_groups() const;
    std::vector<LabelBox> label_obstacles() const;
    void draw_legend_of_groups();
    void draw_axis_titles();
    void draw_delta_title(const std::string& title, bool y_axis);
    void write_extents(const XYPlot& plot);

    int tick_label_height(int row) const;
    void set_pen(Colour colour, int width, PenMode mode = PenMode::mask);
    void set_font(int height, bool bold);
    // Converts a colour from the options or a table to the drawing's colour mode. Colours that
    // couleurs_groupe gave for that same mode are used without it.
    Colour colour(Colour c) const { return couleur_mode(c, m_options.colour_mode); }
    QPoint pixel(int x, int y) const { return {m_frame.dim(x), m_frame.dim(y)}; }
    // Takes thousandths and draws with the current pen, so set_pen comes first.
    void line(int x1, int y1, int x2, int y2) { ligne(m_painter, m_frame, x1, y1, x2, y2); }
    // Takes thousandths and writes in the colour of the current pen and in the current font; both
    // must be set before the call. The angle is in tenths of a degree, 900 for a text along the Y
    // axis.
    void write(int x, int y, const QString& text, int angle_tenths = 0) {
        ecrire_etiquette(m_painter, m_frame.dim(x), m_frame.dim(y), false, m_painter.pen().color(),
                         angle_tenths, text);
    }

    QPainter& m_painter;
    // 'E' adds the screen frame; the value is also handed to begin_drawing.
    char m_mode;
    DrawingFrame m_frame;
    const XYSource& m_source;
    const XYDrawing& m_options;
    // Refers to the document's own settings, not to a copy: what is set here stays in the document
    // after the drawing.
    XYSettings& m_settings;
    // Null when the caller wants no record of the point positions.
    LabelTable* m_record;
    XYAxisRow m_x;
    XYAxisRow m_y;
    // Both axes together, as xy_vers_ecran needs them. It is filled once the two axis rows are
    // read, and nothing may be placed by data values before that.
    XYFrame m_axes;
    // Its rows are indexed by a sample's style_row and by a legend entry's row.
    StyleTableRead m_styles;
    std::string m_x_name;
    std::string m_y_name;
    // The samples labelled, with their texts, and where automatic placement put them.
    std::vector<std::size_t> m_labelled;
    // Runs parallel to m_labelled: entry k is the text of sample m_labelled[k].
    std::vector<QString> m_label_texts;
    // Also parallel to m_labelled. An empty entry means that the label was moved by hand or that
    // automatic placement is off.
    std::vector<std::optional<LabelSpot>> m_spots;
    XYDrawResult m_result;
};

// A blank cell gives the default of 22 thousandths; any other is read as a number and held between
// 0 and the largest style length.
int XYPainter::tick_label_height(int row) const {
    const std::string& cell = m_settings.axis_table.cell(row, axis_column::size);
    return trim_view(cell).empty() ? k_tick_label_height
                                   : held(lire_nombre(cell), 0, k_largest_style_length);
}

// The colour must already be in the drawing's colour mode. The width goes to Qt unscaled, with a
// negative one raised to 0, which Qt draws as a line one pixel wide. The pen mode is set on each
// call, so what an earlier step left does not matter.
void XYPainter::set_pen(Colour pen_colour, int width, PenMode mode) {
    QPen pen(to_qcolor(pen_colour));
    pen.setWidth(std::max(0, width));
    m_painter.setPen(pen);
    set_pen_mode(m_painter, mode);
}

// Starts from the source's font each time, so that neither the weight nor the size of the last
// text carries over. The height is in thousandths.
void XYPainter::set_font(int height, bool bold) {
    QFont font = m_source.font;
    font.setBold(bold);
    set_line_height(font, m_frame.dim(height));
    m_painter.setFont(font);
}

// Writes drawable bounds into the axis table as text. The axis already read into m_x or m_y keeps
// its old bounds, so the correction shows in the next drawing, not in this one.
void XYPainter::correct_log_row(int row, const XYAxis& axis) {
    const XYAxis corrected = corrected_log_axis(axis);
    m_settings.axis_table.set(row, axis_column::min, general_form(corrected.min));
    m_settings.axis_table.set(row, axis_column::max, general_form(corrected.max));
}

// A logarithmic axis needs a minimum above 0; the negated test also catches a NaN. Returns false
// after setting the error and correcting the table, and draw() then stops before any axis is
// painted.
bool XYPainter::check_axes() {
    const TextGrid& axes = m_settings.axis_table;
    const LanguageTexts& texts = m_source.texts;
    // Gives an empty text for a cell outside the table, so that the message can be built from a
    // table that is too small.
    const auto cell = [&](int row, int column) {
        return row < axes.row_count() && column < axes.col_count() ? axes.cell(row, column)
                                                                   : std::string();
    };
    if (m_x.axis.log && !(m_x.axis.min > 0)) {
        // The message quotes the minimum as typed, so it must be built before correct_log_row
        // overwrites that cell.
        m_result.error = xy_log_minimum_message(texts, 'X', cell(1, axis_column::min));
        correct_log_row(1, m_x.axis);
        // Y is tested here as well, so that two bad minimums are told in one message and corrected
        // together.
        if (m_y.axis.log && !(m_y.axis.min > 0)) {
            m_result.error +=
                "\n\n" + xy_log_minimum_message(texts, 'Y', cell(2, axis_column::min));
            correct_log_row(2, m_y.axis);
        }
        m_result.redraw = true;
        return false;
    }
    if (m_y.axis.log && !(m_y.axis.min > 0)) {
        m_result.error = xy_log_minimum_message(texts, 'Y', cell(2, axis_column::min));
        correct_log_row(2, m_y.axis);
        return false;
    }
    return true;
}

XYDrawResult XYPainter::draw() {
    // The styles are read before begin_drawing, so an error in them returns with the surface
    // untouched.
    m_styles = read_style_table(m_settings.style_table);
    if (!m_styles) {
        m_result.error = m_styles.error;
        return m_result;
    }
    const bool transparent = m_options.colour_mode == ColourMode::transparent;
    begin_drawing(m_painter, m_frame, transparent, m_source.font, m_mode);
    if (m_mode == 'E')
        draw_screen_frame(m_painter, m_frame);
    draw_title();

    // Row 1 of the axis table holds X and row 2 holds Y; whether an axis is logarithmic comes from
    // the options.
    m_x = read_axis_row(m_settings.axis_table, 1, m_options.x_log);
    m_y = read_axis_row(m_settings.axis_table, 2, m_options.y_log);
    m_axes = {m_x.axis, m_y.axis};
    if (!check_axes())
        return m_result;
    // The ticks of both axes are worked out before either is painted: a bad Y step then does not
    // leave an X axis standing alone.
    const XYTicks x_ticks = xy_ticks(m_x);
    const XYTicks y_ticks = xy_ticks(m_y);
    const auto step_cell = [&](int row) {
        return m_settings.axis_table.cell(row, axis_column::step);
    };
    if (x_ticks.error != XYTickError::none) {
        m_result.error = xy_step_message(m_source.texts, 'X', step_cell(1));
        return m_result;
    }
    if (y_ticks.error != XYTickError::none) {
        m_result.error = xy_step_message(m_source.texts, 'Y', step_cell(2));
        return m_result;
    }

    // From here on the order of calls is the order of the layers: reference lines and their bands
    // lie under the grid, and the grid under the symbols and labels.
    draw_lines_table();
    draw_x_axis(m_x, x_ticks);
    draw_y_axis(m_y, y_ticks);
    if (m_options.bisector)
        draw_bisector();

    const TextGrid& grid = m_source.document.table.grid;
    m_x_name = m_settings.x_quantity;
    // With no Y chosen the window takes the second item of its list.
    m_y_name = m_settings.y_quantity.empty() ? std::string("TDS") : m_settings.y_quantity;
    const XYQuantity x = xy_quantity(grid, m_source.ions, m_x_name);
    const XYQuantity y = xy_quantity(grid, m_source.ions, m_y_name);
    const XYPlotOptions plot_options{m_options.unit, m_options.x_absolute, m_options.y_absolute,
                                     m_options.avoid_missing};
    m_result.analysis_count = m_source.document.table.analysis_count;
    const XYPlot plot = xy_plot(grid, m_result.analysis_count, m_styles, x, y, plot_options);
    // An unknown Y column is reported only if there are samples to plot; the notice gives the
    // name, its index in the list and the number of samples.
    if (y.column < 0 && !plot.samples.empty())
        m_result.notices.push_back("<" + m_y_name +
                                   "> ItemIndex=" + std::to_string(m_settings.y_index) + " (× " +
                                   std::to_string(plot.samples.size()) + ")");
    write_extents(plot);
    // Positions left by an earlier drawing are cleared before store_points writes the new ones;
    // the other order would wipe them. An entry moved by hand keeps its label position.
    if (m_record != nullptr) {
        for (LabelEntry& entry : *m_record) {
            entry.point_x = entry.point_y = 0;
            entry.marker = " ";
            if (!entry.moved)
                entry.label_x = entry.label_y = 0;
        }
        store_points(*m_record, plot.samples, m_axes);
    }
    draw_points(plot);
    if (m_options.legend_shown)
        draw_legend_of_groups();
    draw_axis_titles();

    m_result.missing_x = plot.missing_x;
    m_result.missing_y = plot.missing_y;
    // Must follow draw_points, which counts the symbols. That count can be lower than the number
    // of samples, as one without a screen position is passed over.
    m_result.counters = xy_counters(m_source.texts, m_result.drawn, m_result.analysis_count,
                                    plot.missing_x, plot.missing_y, m_x_name, m_y_name);
    if (m_result.drawn == 0)
        m_result.notices.push_back(xy_nothing_drawn(m_source.texts, m_x_name, m_y_name));
    return m_result;
}

// Puts the smallest and largest values read into the axis table. A table without rows 1 and 2 or
// without the max_lu column is left as it is.
void XYPainter::write_extents(const XYPlot& plot) {
    TextGrid& axes = m_settings.axis_table;
    if (axes.row_count() < 3 || axes.col_count() <= axis_column::max_lu)
        return;
    axes.set(1, axis_column::min_lu, general_form(plot.x_extent.min));
    axes.set(1, axis_column::max_lu, general_form(plot.x_extent.max));
    axes.set(2, axis_column::min_lu, general_form(plot.y_extent.min));
    axes.set(2, axis_column::max_lu, general_form(plot.y_extent.max));
}

// Up to three centred lines. With a title height of 40 their tops are at 30, 70 and 110. Hiding
// the title or leaving a line blank does not move the others up, and title_shown governs the first
// line alone.
void XYPainter::draw_title() {
    const auto centred_line = [&](const std::string& text, int top) {
        if (trim_view(text).empty())
            return;
        set_font(m_options.title_height, m_options.title_bold);
        set_pen(colour(m_options.title_colour), 1, PenMode::copy);
        // Spans the full width so that the text centres on the surface. A QRect made from two
        // corners includes both, hence the minus 1.
        const QRect box(QPoint(0, m_frame.dim(top)), QPoint(m_frame.width - 1, m_frame.height - 1));
        m_painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                           to_qstring(text));
    };
    if (m_options.title_shown)
        centred_line(m_options.title, k_title_line);
    // The regression title and the reference line's equation follow on the next lines.
    centred_line(m_options.regression_title, k_title_line + m_options.title_height);
    centred_line(m_options.equation, k_title_line + 2 * m_options.title_height);
}

// Draws the reference lines marked "x", each with an optional band and text. It reads numbers
// straight from the cells, so a table too narrow to hold column yt is skipped as a whole.
void XYPainter::draw_lines_table() {
    TextGrid& lines = m_settings.lines_table;
    if (lines.col_count() <= line_column::yt)
        return;
    const int last = std::min(k_lines_table_rows, lines.row_count() - 1);
    for (int row = 1; row <= last; ++row) {
        if (trim_view(lines.cell(row, line_column::drawn)) != "x")
            continue;
        const auto number = [&](int column) { return lire_nombre(lines.cell(row, column)); };
        const XYSegment segment{{number(line_column::x1), number(line_column::y1)},
                                {number(line_column::x2), number(line_column::y2)}};
        const std::optional<XYScreen> first =
            xy_vers_ecran(segment.first.x, segment.first.y, m_axes);
        const std::optional<XYScreen> second =
            xy_vers_ecran(segment.second.x, segment.second.y, m_axes);
        // Both ends need a screen position; a line with one end that cannot be placed, is left out
        // entirely.
        if (!first || !second)
            continue;
        const Colour line_colour =
            colour(static_cast<Colour>(held(number(line_column::colour), 0, 0xFFFFFF)));
        // The corners of the band are in data values and are converted one by one. Those without a
        // screen position drop out, and fewer than three enclose no area.
        if (m_options.band > 0) {
            QPolygon band;
            for (const XYData& corner : band_polygon(segment, m_options.band, m_axes)) {
                if (const std::optional<XYScreen> at = xy_vers_ecran(corner.x, corner.y, m_axes))
                    band.append(pixel(at->x, at->y));
            }
            if (band.size() >= 3) {
                m_painter.setPen(Qt::NoPen);
                m_painter.setBrush(to_qcolor(colour(m_options.band_colour)));
                set_pen_mode(m_painter, PenMode::mask);
                m_painter.drawPolygon(band);
                // Without this reset the next closed shape painted would be filled with the band's
                // colour.
                m_painter.setBrush(Qt::NoBrush);
            }
        }
        // A width of 0, or a negative one held to 0, gives a pen of 3.
        const int pen = held(number(line_column::pen), 0, k_largest_style_length);
        set_pen(line_colour, pen == 0 ? 3 : pen);
        line(first->x, first->y, second->x, second->y);
        // The angle typed in the table serves a line that is vertical on screen, where the slope
        // below would divide by zero.
        int angle = held(std::round(number(line_column::angle)), -360, 360);
        if (first->x != second->x) {
            // Screen y grows downwards, so the y difference is taken the other way round to make a
            // rising line positive: from (100, 900) to (500, 500) gives atan(400 / 400), 45
            // degrees. Swapping the two ends gives the same angle, which stays within -90 to 90.
            angle =
                static_cast<int>(std::lround(std::atan(static_cast<double>(first->y - second->y) /
                                                       static_cast<double>(second->x - first->x)) *
                                             180 / std::acos(-1.0)));
            lines.set(row, line_column::angle, std::to_string(angle));
        }
        const int xt = held(number(line_column::xt), -k_largest_position, k_largest_position);
        const int yt = held(number(line_column::yt), -k_largest_position, k_largest_position);
        const std::string& text = lines.cell(row, line_column::text);
        // A position of (0, 0) means that no text is wanted.
        if (!trim_view(text).empty() && (xt != 0 || yt != 0)) {
            set_font(m_options.title_height, m_options.title_bold);
            set_pen(line_colour, 1, PenMode::copy);
            write(xt, yt, to_qstring(text), angle * 10);
        }
    }
}

// Paints the X axis, its grid lines over the full height of the frame, the tick marks below it and
// their numbers.
void XYPainter::draw_x_axis(const XYAxisRow& row, const XYTicks& ticks) {
    const int pen = m_options.axis_pen;
    const int top = k_xy_bottom - k_xy_length;
    const int right = k_xy_left + k_xy_length;
    set_font(tick_label_height(1), false);
    // Measured on the font just set, so set_font must come before it.
    const bool labels = m_painter.fontMetrics().height() > k_smallest_label_font;
    const int label_top = k_xy_bottom + k_x_label_gap;
    // Leaves the painter with a thin copy-mode pen in the label's colour. A line drawn after a
    // label therefore needs set_pen again, as the code below does.
    const auto label = [&](int x, double value, Colour c) {
        if (!labels)
            return;
        set_pen(colour(c), 1, PenMode::copy);
        texte_xy(m_painter, m_frame, x, label_top, to_qstring(general_form(value)),
                 HorizontalPlace::centred, VerticalPlace::below);
    };
    // A logarithmic axis writes its minimum here and leaves the other numbers to the ticks; a
    // linear one writes both ends and closes the right side of the frame.
    if (row.axis.log) {
        set_pen(colour(m_options.grid_colour), pen);
        line(k_xy_left, k_xy_bottom, right, k_xy_bottom);
        label(k_xy_left, row.axis.min, k_navy);
    } else {
        set_pen(colour(m_options.axis_colour), pen);
        line(k_xy_left, k_xy_bottom, right, k_xy_bottom);
        label(k_xy_left, row.axis.min, m_options.tick_label_colour);
        label(right, row.axis.max, m_options.tick_label_colour);
        set_pen(colour(m_options.grid_colour), pen);
        line(right, k_xy_bottom, right, top);
    }
    for (const XYTick& tick : ticks.ticks) {
        const int x = k_xy_left + tick.position;
        Colour grid = m_options.grid_colour;
        Colour mark = m_options.tick_colour;
        // On a logarithmic axis the long ticks get a fixed grey grid line, whatever the grid
        // colour chosen.
        if (row.axis.log && tick.kind == XYTickKind::long_tick)
            grid = k_decade_grid;
        // A closing tick blends into the frame: its mark and its number both take the grid colour.
        if (tick.kind == XYTickKind::closing)
            mark = m_options.grid_colour;
        set_pen(colour(grid), pen);
        line(x, k_xy_bottom, x, top);
        set_pen(colour(mark), pen);
        const int length = tick.kind == XYTickKind::short_tick ? k_short_tick : k_tick;
        line(x, k_xy_bottom, x, k_xy_bottom + length);
        if (tick.labelled)
            label(x, tick.value,
                  tick.kind == XYTickKind::closing ? m_options.grid_colour
                                                   : m_options.tick_label_colour);
    }
}

// The counterpart of draw_x_axis. Screen y grows downwards, so tick positions are subtracted from
// the bottom edge, and the marks point left out of the frame.
void XYPainter::draw_y_axis(const XYAxisRow& row, const XYTicks& ticks) {
    const int pen = m_options.axis_pen;
    const int top = k_xy_bottom - k_xy_length;
    const int right = k_xy_left + k_xy_length;
    set_font(tick_label_height(2), false);
    const bool labels = m_painter.fontMetrics().height() > k_smallest_label_font;
    const int label_right = k_xy_left - k_y_label_gap;
    // The number ends 15 to the left of the axis with its baseline 10 below the tick, which puts a
    // text of the default height of 22 about level with it. It changes the pen, as in draw_x_axis.
    const auto label = [&](int y, double value, Colour c) {
        if (!labels)
            return;
        set_pen(colour(c), 1, PenMode::copy);
        texte_xy(m_painter, m_frame, label_right, y + k_y_label_drop,
                 to_qstring(general_form(value)), HorizontalPlace::ends_at,
                 VerticalPlace::baseline);
    };
    if (row.axis.log) {
        set_pen(colour(m_options.grid_colour), pen);
        line(k_xy_left, k_xy_bottom, k_xy_left, top);
        label(k_xy_bottom, row.axis.min, k_navy);
    } else {
        set_pen(colour(m_options.axis_colour), pen);
        line(k_xy_left, k_xy_bottom, k_xy_left, top);
        label(k_xy_bottom, row.axis.min, m_options.tick_label_colour);
        label(top, row.axis.max, m_options.tick_label_colour);
        set_pen(colour(m_options.grid_colour), pen);
        line(k_xy_left, top, right, top);
    }
    for (const XYTick& tick : ticks.ticks) {
        const int y = k_xy_bottom - tick.position;
        Colour grid = m_options.grid_colour;
        Colour mark = m_options.tick_colour;
        if (row.axis.log && tick.kind == XYTickKind::long_tick)
            grid = k_decade_grid;
        if (tick.kind == XYTickKind::closing)
            mark = m_options.grid_colour;
        set_pen(colour(grid), pen);
        line(k_xy_left, y, right, y);
        set_pen(colour(mark), pen);
        const int length = tick.kind == XYTickKind::short_tick ? k_short_tick : k_tick;
        line(k_xy_left, y, k_xy_left - length, y);
        if (tick.labelled)
            label(y, tick.value,
                  tick.kind == XYTickKind::closing ? m_options.grid_colour
                                                   : m_options.tick_label_colour);
    }
}

// Draws y = x over the range the axes share: with X from 0 to 10 and Y from 2 to 20 it runs from
// (2, 2) to (10, 10).
void XYPainter::draw_bisector() {
    const double low = std::max(m_axes.x.min, m_axes.y.min);
    const double high = std::min(m_axes.x.max, m_axes.y.max);
    const std::optional<XYScreen> from = xy_vers_ecran(low, low, m_axes);
    const std::optional<XYScreen> to = xy_vers_ecran(high, high, m_axes);
    if (!from || !to)
        return;
    set_pen(colour(m_options.grid_colour), m_options.axis_pen);
    line(from->x, from->y, to->x, to->y);
}

// Joins the points in sample order. centres[i] must belong to m_result.samples[i], whose style
// gives the colour; a segment takes the colour of the sample it leads to.
void XYPainter::draw_joining_lines(const std::vector<QPoint>& centres) {
    if (centres.size() < 2)
        return;
    // Consecutive segments of one colour are drawn as one polyline, painted over rather than
    // ANDed: thousands of wide strokes take the raster engine's slow bitwise path, and the
    // symbols come over them anyway.
    QPolygon run;
    Colour run_colour = 0;
    const auto flush = [&] {
        if (run.size() >= 2) {
            set_pen(run_colour, m_options.line_pen, PenMode::copy);
            m_painter.drawPolyline(run);
        }
        run.clear();
    };
    const GroupColourTable& groups = m_source.document.couleurs_groupes;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const XYSample& sample = m_result.samples[i];
        const GroupStyle& style = m_styles.rows[static_cast<std::size_t>(sample.style_row)];
        const Colour c = couleurs_groupe(m_options.colour_mode, style.group, groups).border;
        // At a change of colour the new run starts at the last point of the old one, so no gap
        // appears. For A and B red then C blue, A-B is drawn red and B-C blue. The point is copied
        // before flush() empties the run.
        if (run.isEmpty() || c != run_colour) {
            const QPoint last = run.isEmpty() ? centres[i] : run.back();
            flush();
            run_colour = c;
            run.append(i == 0 ? centres[i] : last);
            // The first centre is already in the run; going on would append it twice.
            if (i == 0)
                continue;
        }
        run.append(centres[i]);
    }
    flush();
}

// Places the samples, then paints the joining lines, the symbols and last the labels, so that
// lines lie under symbols and no symbol covers a label painted before it.
void XYPainter::draw_points(const XYPlot& plot) {
    const TextGrid& grid = m_source.document.table.grid;
    const GroupColourTable& groups = m_source.document.couleurs_groupes;
    std::vector<QPoint> centres;
    for (const XYSample& sample : plot.samples) {
        // A sample without a screen position is left out of both lists, which keeps their indexes
        // equal. All that follows uses these indexes, not those of plot.samples.
        const std::optional<XYScreen> at = xy_vers_ecran(sample.x, sample.y, m_axes);
        if (!at)
            continue;
        m_result.samples.push_back(sample);
        centres.push_back(pixel(at->x, at->y));
    }
    if (m_options.lines)
        draw_joining_lines(centres);

    // Where the painter allows it, a symbol is prepared once per style and then stamped at each
    // point. The arrays have one place more than there are groups because they are indexed
    // directly by style row.
    const bool stamps = PixelStamp::usable(m_painter);
    std::array<std::optional<PixelStamp>, k_group_count + 1> symbol_stamps;
    std::array<std::optional<PixelStamp>, k_group_count + 1> ring_stamps;
    const int xy_column = indice_grid(grid, "XY");
    const int text_column = m_options.label == SampleLabel::number
                                ? indice_grid(grid, "n")
                                : label_column(grid, m_options.label);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const XYSample& sample = m_result.samples[i];
        const auto style_index = static_cast<std::size_t>(sample.style_row);
        const GroupStyle& style = m_styles.rows[style_index];
        const GroupColours colours = couleurs_groupe(m_options.colour_mode, style.group, groups);
        const QPoint centre = centres[i];
        const int s = m_frame.dim(style.size);
        // A bar from the point to the X axis, s pixels to each side of the centre. The min and max
        // keep the rectangle upright for a point below the axis as well.
        if (m_options.histogram) {
            const QPen pen = m_painter.pen();
            QPen border(to_qcolor(colours.border));
            border.setWidth(std::max(0, m_frame.dim(style.pen_width)));
            m_painter.setPen(border);
            m_painter.setBrush(to_qcolor(colours.fill));
            set_pen_mode(m_painter, style.opaque ? PenMode::copy : PenMode::mask);
            const int bottom = m_frame.dim(k_xy_bottom);
            m_painter.drawRect(QRect(QPoint(centre.x() - s, std::min(centre.y(), bottom)),
                                     QPoint(centre.x() + s, std::max(centre.y(), bottom))));
            m_painter.setBrush(Qt::NoBrush);
            m_painter.setPen(pen);
        } else if (stamps) {
            std::optional<PixelStamp>& stamp = symbol_stamps[style_index];
            // Made when a style is first met, so styles without samples cost nothing.
            if (!stamp)
                stamp = PixelStamp::symbol(style, colours, m_frame);
            stamp->stamp(m_painter, centre);
        } else {
            symbole_groupe(m_painter, style, colours, centre, m_frame);
        }
        ++m_result.drawn;
        // A sample is labelled when its cell in the "XY" column is not blank; a table without that
        // column gives no labels.
        if (m_options.label != SampleLabel::none && xy_column >= 0 &&
            !trim_view(cell_at(grid, sample.row, xy_column)).empty()) {
            const QString text = to_qstring(trim_view(cell_at(grid, sample.row, text_column)));
            if (!text.isEmpty()) {
                // Stores the index into m_result.samples and centres, not the row of the table.
                m_labelled.push_back(i);
                m_label_texts.push_back(text);
            }
        }
        if (m_options.rings) {
            const int radius = m_frame.dim(s);
            const auto ring = [radius](QPainter& on, QPoint c) {
                QPen pen(Qt::black);
                pen.setWidth(1);
                on.setPen(pen);
                on.setBrush(Qt::NoBrush);
                set_pen_mode(on, PenMode::copy);
                on.drawEllipse(c, radius, radius);
            };
            if (stamps) {
                std::optional<PixelStamp>& stamp = ring_stamps[style_index];
                if (!stamp)
                    stamp.emplace(radius + 2, true, ring);
                stamp->stamp(m_painter, centre);
            } else {
                // The ring sets its own pen and composition mode. Here it works on the main
                // painter, so both are put back for the next symbol.
                const QPen pen = m_painter.pen();
                const QPainter::CompositionMode composition = m_painter.compositionMode();
                ring(m_painter, centre);
                m_painter.setCompositionMode(composition);
                m_painter.setPen(pen);
            }
        }
    }
    if (m_labelled.empty())
        return;
    // The label font must be set before plan_labels: planning and drawing both measure the texts
    // with the painter's current font.
    set_font(m_options.label_height, false);
    plan_labels(centres);
    for (std::size_t k = 0; k < m_labelled.size(); ++k) {
        const std::size_t i = m_labelled[k];
        const GroupStyle& style =
            m_styles.rows[static_cast<std::size_t>(m_result.samples[i].style_row)];
        draw_label(k, centres[i], m_frame.dim(style.size));
    }
}

// Fills m_spots for the labels to be placed automatically. The list is sized before the early
// return because draw_label looks up its entry even when automatic placement is off. Slanted
// labels are not planned, as the boxes are upright.
void XYPainter::plan_labels(const std::vector<QPoint>& centres) {
    m_spots.assign(m_labelled.size(), std::nullopt);
    if (!m_options.auto_labels || m_options.label_angle != 0)
        return;
    const QFontMetrics metrics = m_painter.fontMetrics();
    // All points drawn are passed, not just those labelled, so that labels can keep clear of the
    // other symbols too.
    std::vector<PlacedPoint> points;
    points.reserve(centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const GroupStyle& style =
            m_styles.rows[static_cast<std::size_t>(m_result.samples[i].style_row)];
        points.push_back({centres[i].x(), centres[i].y(), m_frame.dim(style.size)});
    }
    std::vector<LabelRequest> requests;
    const LabelTable& table = m_source.document.xy_labels;
    for (std::size_t k = 0; k < m_labelled.size(); ++k) {
        LabelRequest request;
        request.point = m_labelled[k];
        request.width = metrics.horizontalAdvance(m_label_texts[k]);
        request.height = metrics.height();
        const auto row = static_cast<std::size_t>(m_result.samples[m_labelled[k]].row);
        // A label moved by hand is passed as fixed at the position where draw_label will write it;
        // the two formulas must stay the same.
        if (row < table.size() && table[row].moved)
            request.fixed =
                LabelBox{m_frame.dim(table[row].label_x),
                         m_frame.dim(table[row].label_y - m_options.label_height - 1), 0, 0};
        requests.push_back(request);
    }
    // The labels may use the whole surface. The last argument is a quarter of the text height but
    // at least 2 pixels: 5 for a height of 20, 2 for a height of 6.
    const std::vector<LabelSpot> spots =
        place_labels(points, requests, {0, 0, m_frame.width, m_frame.height}, label_obstacles(),
                     std::max(2, metrics.height() / 4));
    // Fixed labels keep an empty spot, since draw_label takes their position from the label table.
    for (std::size_t k = 0; k < spots.size(); ++k) {
        if (!requests[k].fixed)
            m_spots[k] = spots[k];
    }
}

// Takes the position from the first source that has one: the place given by hand, the automatic
// spot, or the default to the right of the symbol. k indexes the label lists, not the samples.
void XYPainter::draw_label(std::size_t k, QPoint centre, int s) {
    const XYSample& sample = m_result.samples[m_labelled[k]];
    const GroupStyle& style = m_styles.rows[static_cast<std::size_t>(sample.style_row)];
    // The group's colour is asked for in plain colour mode because colour() converts it just
    // after; asking in the drawing's mode would convert it twice.
    const Colour chosen =
        m_options.label_colour_used
            ? m_options.label_colour
            : couleurs_groupe(ColourMode::colour, style.group, m_source.document.couleurs_groupes)
                  .border;
    const Colour text_colour = colour(chosen);
    const LabelTable& table = m_source.document.xy_labels;
    const auto row = static_cast<std::size_t>(sample.row);
    int x = 0;
    int y = 0;
    set_pen(text_colour, 1, PenMode::copy);
    if (row < table.size() && table[row].moved) {
        const LabelEntry& entry = table[row];
        // The leader goes from the symbol to the label's left end and then under the text. With a
        // label height of 20 and label_y at 300, the text starts at 279 and the leader runs at
        // 305.
        const QPoint bend = pixel(entry.label_x, entry.label_y + k_leader_drop);
        const QPoint end = pixel(entry.label_x + k_leader_stroke, entry.label_y + k_leader_drop);
        m_painter.drawLine(centre, bend);
        m_painter.drawLine(bend, end);
        x = m_frame.dim(entry.label_x);
        y = m_frame.dim(entry.label_y - m_options.label_height - 1);
    } else if (const std::optional<LabelSpot>& spot = m_spots[k]) {
        x = spot->box.x;
        y = spot->box.y;
        if (spot->away)
            m_painter.drawLine(centre, QPoint(spot->leader_end_x, spot->leader_end_y));
    } else {
        // The offset s is the symbol's size in pixels, taken as thousandths.
        x = centre.x() + m_frame.dim(s + k_label_gap);
        y = centre.y();
    }
    // Boxes are reported for horizontal labels alone; a slanted text would not fit an upright box
    // of its width and height.
    if (m_options.label_angle == 0) {
        const QFontMetrics metrics = m_painter.fontMetrics();
        m_result.label_boxes.push_back(
            {x, y, metrics.horizontalAdvance(m_label_texts[k]), metrics.height()});
    }
    ecrire_etiquette(m_painter, x, y, false, to_qcolor(text_colour), m_options.label_angle * 10,
                     m_label_texts[k]);
}

// What automatic labels keep clear of: the tick labels and titles under the X axis and left of
// the Y axis, and the legend.
std::vector<LabelBox> XYPainter::label_obstacles() const {
    const int bottom = m_frame.dim(k_xy_bottom) + 1;
    const int left = m_frame.dim(k_xy_left);
    // The strip below the X axis and the one left of the Y axis are reserved at full width and
    // full height, whatever the titles and numbers in them really take up.
    std::vector<LabelBox> boxes = {{0, bottom, m_frame.width, std::max(0, m_frame.height - bottom)},
                                   {0, 0, left, m_frame.height}};
    if (!m_options.legend_shown)
        return boxes;
    // The painter holds the label font at this point and draw_label still needs it, so the legend
    // is measured with a font of its own.
    QFont font = m_source.font;
    set_line_height(font, m_frame.dim(m_options.legend_spacing));
    const QFontMetrics metrics(font);
    for (const LegendEntry& entry : legend_of_groups()) {
        // The same test as in draw_legend_of_groups, so an entry that is not drawn reserves no
        // room. It also keeps the index into the styles within range.
        if (entry.row < 1 || entry.row > k_group_count)
            continue;
        const int radius = m_frame.dim(m_styles.rows[static_cast<std::size_t>(entry.row)].size);
        const int x = m_frame.dim(entry.symbol_centre.x()) - radius;
        // The box starts at the higher of the text's top and the symbol's top, and runs from the
        // symbol's left edge to the end of the text.
        const int y = std::min(m_frame.dim(entry.text_position.y()),
                               m_frame.dim(entry.symbol_centre.y()) - radius);
        const int right = m_frame.dim(entry.text_position.x()) +
                          metrics.horizontalAdvance(to_qstring(entry.text));
        boxes.push_back({x, y, right - x, std::max(metrics.height(), 2 * radius)});
    }
    return boxes;
}

// Used both to reserve room for the legend and to draw it, so that the labels avoid the places
// where the entries really stand.
std::vector<LegendEntry> XYPainter::legend_of_groups() const {
    LegendPlacement placement;
    placement.position = QPoint(m_options.legend_position.x() + 20, m_options.legend_position.y());
    placement.line_spacing = m_options.legend_spacing;
    placement.colour_mode = m_options.colour_mode;
    // The legend's text takes the title colour, converted here, unless the option for group
    // colours is on.
    if (!m_options.legend_group_colour)
        placement.text_colour = colour(m_options.title_colour);
    return legend_entries(m_styles, m_source.document.couleurs_groupes, placement);
}

void XYPainter::draw_legend_of_groups() {
    const std::vector<LegendEntry> entries = legend_of_groups();
    m_painter.setFont(m_source.font);
    set_font_height(m_painter, m_frame.dim(m_options.legend_spacing));
    // The legend's texts get an opaque background except in the transparent colour mode.
    const bool opaque = m_options.colour_mode != ColourMode::transparent;
    for (const LegendEntry& entry : entries) {
        if (entry.row < 1 || entry.row > k_group_count)
            continue;
        const GroupStyle& style = m_styles.rows[static_cast<std::size_t>(entry.row)];
        symbole_groupe(m_painter, style, entry.symbol_colours,
                       pixel(entry.symbol_centre.x(), entry.symbol_centre.y()), m_frame);
        ecrire_etiquette(m_painter, m_frame.dim(entry.text_position.x()),
                         m_frame.dim(entry.text_position.y()), opaque, to_qcolor(entry.text_colour),
                         0, to_qstring(entry.text));
    }
}

// Writes an isotope title piece by piece at fixed places; a title that does not start with 'd' is
// written whole. The pen's colour comes from draw_axis_titles, as set_font leaves the pen alone.
void XYPainter::draw_delta_title(const std::string& title, bool y_axis) {
    const int height = m_options.title_height;
    const int small = height * 2 / 3;
    const int angle = y_axis ? 900 : 0;
    if (title.empty() || title.front() != 'd') {
        set_font(height, m_options.title_bold);
        if (y_axis)
            write(5, 550, to_qstring(title), angle);
        else
            texte_xy(m_painter, m_frame, 500, 940, to_qstring(title), HorizontalPlace::centred,
                     VerticalPlace::below);
        return;
    }
    const DeltaTitle pieces = delta_title(title);
    // One part of the title with its height and its place on each axis; just one of the two places
    // is used per call.
    struct Piece {
        QString text;
        int height;
        QPoint x_at;
        QPoint y_at;
    };
    // The places do not depend on the width of the texts. Along Y the text reads upwards, so y
    // falls from 550 to 455. The smaller parts stand 12 further across the line: at a title height
    // of 36 they are 24 high, and both end at 971 on the X axis.
    const std::array<Piece, 5> all = {{
        {QString(QChar(0x03B4)), height, {430, 935}, {5, 550}},
        {pieces.superscript, height / 2, {450, 935}, {5, 530}},
        {pieces.element, height, {465, 935}, {5, 515}},
        {QString(QChar(0x2030)), small, {495, 947}, {17, 485}},
        {pieces.rest, small, {525, 947}, {17, 455}},
    }};
    for (const Piece& piece : all) {
        set_font(piece.height, m_options.title_bold);
        const QPoint at = y_axis ? piece.y_at : piece.x_at;
        write(at.x(), at.y(), piece.text, angle);
    }
}

void XYPainter::draw_axis_titles() {
    const std::string& x_title = m_settings.x_title;
    const std::string& y_title = m_settings.y_title;
    set_pen(colour(m_options.title_colour), 1, PenMode::copy);
    // One title starting with 'd', or an isotope preset, sends both titles to draw_delta_title,
    // which still writes the other one plainly if it has no 'd'. No units are written in that
    // case.
    const bool delta = m_options.isotopes != XYIsotopePreset::others ||
                       (!x_title.empty() && x_title.front() == 'd') ||
                       (!y_title.empty() && y_title.front() == 'd');
    if (delta) {
        draw_delta_title(x_title, false);
        draw_delta_title(y_title, true);
        return;
    }
    const int height = m_options.title_height;
    // Counts the characters of the Qt string rather than bytes, so an accented letter in UTF-8
    // counts once.
    const auto length = [](const std::string& text) {
        return static_cast<int>(to_qstring(text).size());
    };
    set_font(height, m_options.title_bold);
    texte_xy(m_painter, m_frame, 500, 940, to_qstring(x_title), HorizontalPlace::centred,
             VerticalPlace::below);
    write(5, 550, to_qstring(y_title), 900);
    if (!m_options.units_shown)
        return;
    set_font(height * 2 / 3, m_options.title_bold);
    // The end of the title is estimated from its length, not measured: 4 characters at height 30
    // give 4 × 30 × 20 / 60 = 40, so the unit starts at 540. Multiplying before dividing keeps the
    // integer result from losing precision.
    write(length(x_title) * height * 20 / 60 + 500, 949,
          to_qstring(unit_caption(m_options.x_unit, x_title, m_options.unit)));
    // The Y title reads upwards, so the unit moves towards smaller y: 4 characters at height 30
    // give 60, and the unit starts at 430.
    write(15, 490 - length(y_title) * height * 20 / 40,
          to_qstring(unit_caption(m_options.y_unit, y_title, m_options.unit)), 900);
}

} // namespace

// Height comes before width in the parameters but after it in DrawingFrame, so take care when
// passing them on. Between two calls nothing is kept here; what lasts is what was written to the
// document's settings and to the record, which may be null.
XYDrawResult xy_traite_canvas(char mode, QPainter& painter, int height, int width,
                              const XYSource& source, const XYDrawing& options,
                              LabelTable* record) {
    XYPainter drawing(painter, mode, DrawingFrame{width, height}, source, options, record);
    return drawing.draw();
}

} // namespace ostreva
