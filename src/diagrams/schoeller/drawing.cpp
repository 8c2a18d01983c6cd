/*
 * Paints a Schoeller diagram: graduated logarithmic axes and, for each slot in use, a text and a
 * curve through the points of its analysis. schoeller_traite_canvas checks the scale, renumbers
 * the slots and reads their styles, then hands over to a SchoellerPainter made for that one
 * drawing. The painter works out the curves, draws axes, title and name, and draws the slots last.
 * Automatic labels need that order: write collects the boxes of texts already drawn, plan_labels
 * places names around them and draw_slot uses the spots. Curve points and legend lines are in
 * thousandths, which dim turns into pixels for x and y alike.
 */
#include "diagrams/schoeller/drawing.h"

#include "core/analysis_table.h"
#include "core/table_flags.h"
#include "core/text.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/painting.h"
#include "diagrams/framework/sample_text.h"
#include "diagrams/piper/geometry.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace ostreva {

namespace {

constexpr Colour k_black = rgb(0, 0, 0);
constexpr Colour k_navy = rgb(0, 0, 128);
constexpr Colour k_teal = rgb(0, 128, 128);
constexpr Colour k_purple = rgb(128, 0, 128);
constexpr Colour k_grey = rgb(128, 128, 128);
constexpr Colour k_yellow = rgb(255, 255, 0);

// In pixels, unlike the other edges of the title box, which are scaled from thousandths.
constexpr int k_title_left_px = 10;
constexpr int k_legend_top = 200; // y of slot 0's legend line, thousandths
// Slot n stands at 200 + 30 × n, so slot 1 is at 230 and slot 25 at 950. courbe_la_plus_proche
// reverses this with its own 200 and 30, so the numbers must change together.
constexpr int k_legend_step = 30;

Qt::PenStyle pen_style(MotifLine line) {
    switch (line) {
    case MotifLine::solid:
        return Qt::SolidLine;
    case MotifLine::dashes:
        return Qt::DashLine;
    case MotifLine::dots:
        return Qt::DotLine;
    case MotifLine::dash_dot:
        return Qt::DashDotLine;
    case MotifLine::dash_dot_dot:
        return Qt::DashDotDotLine;
    }
    // Reached only by a value outside the cases above, which a cast from int could produce.
    return Qt::SolidLine;
}

// The room kept between names side by side when the frame has it.
int label_margin(int line_height) {
    // A line height of 20 gives 5; a height of 6 gives 1, which is raised to 2.
    return std::max(2, line_height / 4);
}

// A slot that shows an analysis, with what its drawing needs.
struct SlotCurve {
    int slot = 0;
    int row = 0;
    SchoellerSlotStyle style;
    SchoellerCurve points;
};

// Serves one drawing: m_curves, m_text_boxes, m_planned and m_result fill up as draw proceeds and
// are not cleared, so a second draw on the same object would add to the first. The painter, source
// and options are held by reference and must outlive the object; the frame is a copy.
class SchoellerPainter {
public:
    SchoellerPainter(QPainter& painter, char mode, const DrawingFrame& frame,
                     const SchoellerSource& source, const SchoellerDrawing& options)
        : m_painter(painter), m_mode(mode), m_frame(frame), m_source(source), m_options(options) {}

    SchoellerDrawResult draw(const SchoellerStylesRead& styles, SchoellerPointTable* record);

private:
    void read_curves(const SchoellerStylesRead& styles);
    void draw_axis(const SchoellerAxis& axis);
    void draw_title();
    void draw_name();
    void draw_slot(const SlotCurve& curve, const QFont& legend_font);
    std::string slot_text(const SlotCurve& curve) const;
    void plan_labels(const QFont& legend_font);
    void trait_motif(QPoint from, QPoint to, int pattern, int thickness);
    void draw_mark(MotifMark mark, QPoint at);
    void set_pen(Colour colour, int width, Qt::PenStyle style = Qt::SolidLine);
    void write(int x_px, int y_px, Colour colour, const QString& text);
    QFont font(int height, bool bold) const;
    QPoint pixel(int x, int y) const { return {m_frame.dim(x), m_frame.dim(y)}; }

    QPainter& m_painter;
    char m_mode;
    DrawingFrame m_frame;
    const SchoellerSource& m_source;
    const SchoellerDrawing& m_options;
    std::vector<SlotCurve> m_curves;
    // With automatic placement: the boxes of the texts written so far, and where each slot's
    // name goes (none for a slot without a point or a name: it keeps its legend line).
    std::vector<LabelBox> m_text_boxes;
    // Indexed by slot number from 1; entry 0 stays unused.
    std::array<std::optional<LabelSpot>, k_schoeller_slots + 1> m_planned;
    // The colour last given to set_pen, already converted for the colour mode. trait_motif needs
    // it to build a pen of another style in the same colour.
    Colour m_pen_colour = k_black;
    SchoellerDrawResult m_result;
};

QFont SchoellerPainter::font(int height, bool bold) const {
    QFont chosen = m_source.font;
    chosen.setBold(bold);
    set_line_height(chosen, height);
    return chosen;
}

// A width below 1 becomes 1, so a line scaled down to nothing on a small surface still shows. The
// whole pen is replaced, so a style such as the dots of a bridged segment lasts until the next
// call.
void SchoellerPainter::set_pen(Colour colour, int width, Qt::PenStyle style) {
    QPen pen(to_qcolor(colour));
    pen.setWidth(std::max(1, width));
    pen.setStyle(style);
    m_painter.setPen(pen);
    m_pen_colour = colour;
}

// Every text of the diagram stands on a white box, as the brush stays white.
void SchoellerPainter::write(int x_px, int y_px, Colour colour, const QString& text) {
    // The box is measured with the painter's current font, so callers set the font before they
    // write. Texts written after plan_labels still join the list but no longer influence the
    // placement.
    if (m_options.auto_labels && !text.isEmpty()) {
        const QFontMetrics metrics = m_painter.fontMetrics();
        m_text_boxes.push_back({x_px, y_px, metrics.horizontalAdvance(text), metrics.height()});
    }
    ecrire_etiquette(m_painter, x_px, y_px, true,
                     to_qcolor(couleur_mode(colour, m_options.colour_mode)), 0, text);
}

// Does the table reading before anything is painted. Styles are indexed by slot number from 1 and
// the document's slots from 0, hence the - 1 on one side only.
void SchoellerPainter::read_curves(const SchoellerStylesRead& styles) {
    const Document& document = m_source.document;
    const TextGrid& grid = document.table.grid;
    const IonColumns columns = ion_columns(grid, m_source.ions);
    // Without the option this stays empty, and analysis_points then leaves an axis with an amount
    // of 0 without a point.
    const std::optional<double> empty_cell =
        m_options.empty_cell ? std::optional<double>(m_options.empty_cell_meq) : std::nullopt;
    for (int slot = 1; slot <= k_schoeller_slots; ++slot) {
        const int row = document.schoeller.slots[static_cast<std::size_t>(slot) - 1].row;
        // A slot without an analysis row never enters m_curves, so it gets no curve and no legend
        // line and is not counted in drawn_slots.
        if (row <= 0)
            continue;
        const SchoellerSample sample =
            analysis_points(grid, columns, row, m_options.scale_max, m_options.scale_min,
                            empty_cell, m_source.number_errors);
        m_curves.push_back(
            {slot, row, styles.slots[static_cast<std::size_t>(slot)], sample.points});
        // value_or starts the running maximum with this sample's own value, so no starting number
        // is needed and read_max stays empty when no slot has a point. The minimum works the same
        // way.
        if (sample.max_meq)
            m_result.read_max =
                std::max(m_result.read_max.value_or(*sample.max_meq), *sample.max_meq);
        if (sample.min_meq)
            m_result.read_min =
                std::min(m_result.read_min.value_or(*sample.min_meq), *sample.min_meq);
    }
    m_result.drawn_slots = static_cast<int>(m_curves.size());
}

SchoellerDrawResult SchoellerPainter::draw(const SchoellerStylesRead& styles,
                                           SchoellerPointTable* record) {
    read_curves(styles);
    // The table is indexed by analysis row, with entry 0 unused: 12 analyses give 13 entries. Rows
    // that no slot shows keep a curve without points, and a curve whose row lies beyond the count
    // is not recorded.
    if (record != nullptr) {
        const int count = std::max(0, m_source.document.table.analysis_count);
        record->assign(static_cast<std::size_t>(count) + 1, SchoellerCurve{});
        for (const SlotCurve& curve : m_curves)
            if (curve.row <= count)
                (*record)[static_cast<std::size_t>(curve.row)] = curve.points;
    }

    begin_drawing(m_painter, m_frame, false, m_source.font, m_mode);
    if (m_mode == 'E')
        draw_screen_frame(m_painter, m_frame);
    // Circles and marks outline only: a white fill ANDed onto the page changes nothing on the
    // screen, and would hide the lines below on a surface without the mask mode.
    m_painter.setBrush(Qt::NoBrush);

    for (const SchoellerAxis& axis : schoeller_axes())
        draw_axis(axis);
    if (m_options.title_shown)
        draw_title();
    if (m_options.name_shown)
        draw_name();

    const QFont legend_font = font(m_frame.dim(m_options.legend_height), m_options.bold);
    if (m_options.auto_labels)
        plan_labels(legend_font);
    for (const SlotCurve& curve : m_curves)
        draw_slot(curve, legend_font);
    return m_result;
}

std::string SchoellerPainter::slot_text(const SlotCurve& curve) const {
    const TextGrid& grid = m_source.document.table.grid;
    const int column = label_column(grid, m_options.label);
    // The leading space keeps the cell's text off the legend line before it. It is part of the
    // measured width too, and plan_labels trims it when asking whether a name is blank.
    return column >= 0 ? " " + std::string(cell_at(grid, curve.row, column)) : std::string();
}

// Measures with legend_font, the font draw_slot writes the names in, so that the planned boxes and
// the written texts agree.
void SchoellerPainter::plan_labels(const QFont& legend_font) {
    // Copied before draw_slot writes any name, so the result lists only the texts of the axes,
    // title and diagram name.
    m_result.text_boxes = m_text_boxes;
    m_painter.setFont(legend_font);
    const QFontMetrics metrics = m_painter.fontMetrics();
    std::vector<PlacedPoint> points;
    std::vector<LabelRequest> requests;
    std::vector<int> slots; // of each request
    std::vector<LabelBox> kept_clear = m_text_boxes;
    for (const SlotCurve& curve : m_curves) {
        const int thickness = std::max(1, m_frame.dim(round_half_even(curve.style.thickness)));
        // Index of the curve's latest plotted point. After the loop it is the rightmost one, as
        // the axes run from left to right.
        std::optional<std::size_t> last;
        for (const SchoellerPoint& point : curve.points) {
            if (!point.y)
                continue;
            // Points join the list even when their slot gets no name, so the names of other slots
            // still keep clear of them.
            last = points.size();
            points.push_back({m_frame.dim(point.x), m_frame.dim(*point.y), thickness});
        }
        // The curves are what the diagram shows: a name keeps off them too, each segment
        // covered by boxes along it about a name high, as one box around it would cover the
        // whole space between two axes.
        const int piece = std::max(1, metrics.height());
        for (const SchoellerSegment& segment : curve_segments(curve.points)) {
            const QPoint a = pixel(curve.points[static_cast<std::size_t>(segment.from_axis)].x,
                                   *curve.points[static_cast<std::size_t>(segment.from_axis)].y);
            const QPoint b = pixel(curve.points[static_cast<std::size_t>(segment.to_axis)].x,
                                   *curve.points[static_cast<std::size_t>(segment.to_axis)].y);
            // A segment 100 pixels long with names 20 high is cut into 5 pieces. One shorter than
            // a name's height gives 0 by integer division, which is raised to 1 so that it is
            // still covered.
            const int pieces =
                std::max(1, static_cast<int>(std::hypot(b.x() - a.x(), b.y() - a.y())) / piece);
            for (int k = 0; k < pieces; ++k) {
                // Multiplying before dividing makes each piece start where the one before it
                // ended, and the last one end exactly at b.
                const QPoint from = a + (b - a) * k / pieces;
                const QPoint to = a + (b - a) * (k + 1) / pieces;
                const QRect bounds = QRect(from, to).normalized();
                // Grown by the thickness, half of it on each side, because the bounds only follow
                // the middle of the line.
                kept_clear.push_back({bounds.x() - thickness / 2, bounds.y() - thickness / 2,
                                      bounds.width() + thickness, bounds.height() + thickness});
            }
        }
        const QString text = to_qstring(slot_text(curve));
        // A name of blanks only is nothing to read: it keeps its place in the legend column.
        if (!last || text.trimmed().isEmpty())
            continue;
        // The end of the curve: the names stand in the room right of the axes.
        requests.push_back({*last, metrics.horizontalAdvance(text), metrics.height(), {}});
        slots.push_back(curve.slot);
    }
    const std::vector<LabelSpot> spots =
        place_labels(points, requests, {0, 0, m_frame.width, m_frame.height}, kept_clear,
                     label_margin(metrics.height()));
    // spots[i] is taken as the answer to requests[i], and slots[i] names its slot. Requests and
    // slots must therefore be filled together; a skipped curve is in neither.
    for (std::size_t i = 0; i < spots.size(); ++i) {
        m_planned[static_cast<std::size_t>(slots[i])] = spots[i];
        m_result.label_boxes.push_back(spots[i].box);
    }
    // A point at (100, 50) with thickness 3 gives the box at 97, 47 that is 6 wide and 6 high.
    for (const PlacedPoint& p : points)
        m_result.point_boxes.push_back(
            {p.x - p.radius, p.y - p.radius, 2 * p.radius, 2 * p.radius});
}

void SchoellerPainter::draw_axis(const SchoellerAxis& axis) {
    const ColourMode mode = m_options.colour_mode;
    // The two outer axes name no ion: they carry the meq/L scale and are purple, the ion axes
    // teal.
    const bool ion_axis = !axis.first_ion.empty();
    // The scale is in meq/L and is multiplied by the axis's factor: with the defaults, Ca (40.1 /
    // 2) runs from 0.02005 to 6015 mg/L. schoeller_height uses only ratios, so the factor cancels
    // out and equal meq/L values line up across the axes.
    const double top = m_options.scale_max * axis.mg_per_meq;
    const double bottom = m_options.scale_min * axis.mg_per_meq;

    if (!axis.name.empty()) {
        m_painter.setFont(font(m_frame.dim(25), true));
        write(m_frame.dim(axis.x + axis.name_shift), m_frame.dim(50), k_navy,
              to_qstring(axis.name));
    }
    m_painter.setFont(font(m_frame.dim(22), false));
    write(m_frame.dim(axis.x), m_frame.dim(80), k_navy, to_qstring(axis.unit));

    const Colour colour = ion_axis ? k_teal : k_purple;
    // The pen needs the converted colour, whereas write converts by itself and is given the plain
    // one below.
    set_pen(couleur_mode(colour, mode), 1);
    set_pen_mode(m_painter, PenMode::mask);
    ligne(m_painter, m_frame, axis.x, k_schoeller_axis_top, axis.x, k_schoeller_axis_bottom);

    const SchoellerGraduation graduation = axis_graduation(top, bottom);
    for (const SchoellerTick& tick : graduation.ticks)
        ligne(m_painter, m_frame, axis.x - (tick.major ? 10 : 5), tick.y, axis.x + 5, tick.y);
    m_painter.setFont(font(m_frame.dim(20), false));
    // On a short drawing the first graduation and the last minor value run into the decades
    // beside them: a text is written only a quarter of its height clear of every other.
    const int text_height = m_painter.fontMetrics().height();
    std::vector<LabelRows> rows;
    for (const SchoellerTickLabel& label : graduation.labels) {
        // The text is about 20 thousandths high, so starting 10 above the tick centres it on the
        // tick.
        const int text_top = m_frame.dim(label.y - 10);
        rows.push_back({text_top, text_top + text_height});
    }
    // Decided for the whole axis before any value is written, because a decade takes precedence
    // over a label that comes earlier in the list. A text height of 20 gives a gap of 5 pixels.
    const std::vector<bool> written =
        schoeller_labels_apart(graduation.labels, rows, text_height / 4);
    for (std::size_t k = 0; k < graduation.labels.size(); ++k) {
        if (written[k])
            write(m_frame.dim(axis.x + 10), rows[k].top, colour,
                  to_qstring(graduation.labels[k].text));
    }
}

void SchoellerPainter::draw_title() {
    const QString title = to_qstring(m_source.document.schoeller.place_title);
    if (title.isEmpty())
        return;
    m_painter.setFont(font(m_frame.dim(32), m_options.bold));
    const int width = m_painter.fontMetrics().horizontalAdvance(title);
    // Right-aligned in the box from 10 pixels to 950 thousandths; a longer title loses its
    // beginning at the box's left edge rather than running over the page's.
    const QRect box(QPoint(k_title_left_px, m_frame.dim(10)),
                    QPoint(m_frame.dim(950) - 1, m_frame.dim(42) - 1));
    if (width <= box.width()) {
        write(m_frame.dim(950) - width, m_frame.dim(10), k_black, title);
        return;
    }
    // In that box a title of 1000 pixels starts at 950 - 1000 = -50 and loses its first 60 pixels.
    // The caller's clip is narrowed and then put back, or clipping is switched off again if there
    // was none; otherwise the rest of the diagram would be confined to the title box.
    const bool clipped = m_painter.hasClipping();
    const QRegion clip = m_painter.clipRegion();
    m_painter.setClipRect(box, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    write(m_frame.dim(950) - width, m_frame.dim(10), k_black, title);
    if (clipped)
        m_painter.setClipRegion(clip);
    else
        m_painter.setClipping(false);
}

void SchoellerPainter::draw_name() {
    m_painter.setFont(font(m_frame.dim(32), true));
    write(m_frame.dim(830), m_frame.dim(70), k_grey, QStringLiteral("Schöeller"));
    write(m_frame.dim(830), m_frame.dim(100), k_grey, QStringLiteral("Berkaloff"));
}

// Writes the name first, then the circles of the points, then the segments. A planned spot
// replaces the whole legend entry, including its sample line.
void SchoellerPainter::draw_slot(const SlotCurve& curve, const QFont& legend_font) {
    const Colour colour = couleur_mode(curve.style.colour, m_options.colour_mode);
    const int thickness = std::max(1, m_frame.dim(round_half_even(curve.style.thickness)));
    const int y = k_legend_top + k_legend_step * curve.slot;

    const std::string text = slot_text(curve);
    m_painter.setFont(legend_font);
    set_pen(colour, thickness);
    set_pen_mode(m_painter, PenMode::mask);
    if (const std::optional<LabelSpot>& spot = m_planned[static_cast<std::size_t>(curve.slot)]) {
        // A name away from its curve is tied to the last point by a one-pixel line. end is set by
        // then, as plan_labels gives a spot only to a curve with a point.
        if (spot->away) {
            const SchoellerPoint* end = nullptr;
            for (const SchoellerPoint& point : curve.points)
                if (point.y)
                    end = &point;
            set_pen(colour, 1);
            m_painter.drawLine(pixel(end->x, *end->y),
                               QPoint(spot->leader_end_x, spot->leader_end_y));
            set_pen(colour, thickness);
        }
        write(spot->box.x, spot->box.y, colour, to_qstring(text));
    } else if (m_options.patterns) {
        write(m_frame.dim(785), m_frame.dim(y), colour, to_qstring(text));
        // The pattern sample is 40 thousandths long, from 740 to 780, so the text moves right to
        // 785; the plain sample is 30 long and its text starts at 760. The + 10 puts the sample
        // near the middle of a text of the default height, 22.
        trait_motif(pixel(740, y + 10), pixel(780, y + 10), curve.style.pattern, thickness);
    } else {
        write(m_frame.dim(760), m_frame.dim(y), colour, to_qstring(text));
        ligne(m_painter, m_frame, 730, y + 10, 760, y + 10);
    }

    // The thickness serves as the radius as well, the same radius plan_labels gives the points
    // when it keeps names off them.
    for (const SchoellerPoint& point : curve.points)
        if (point.y)
            m_painter.drawEllipse(pixel(point.x, *point.y), thickness, thickness);
    for (const SchoellerSegment& segment : curve_segments(curve.points)) {
        const SchoellerPoint& from = curve.points[static_cast<std::size_t>(segment.from_axis)];
        const SchoellerPoint& to = curve.points[static_cast<std::size_t>(segment.to_axis)];
        const QPoint a = pixel(from.x, *from.y);
        const QPoint b = pixel(to.x, *to.y);
        // A segment that passes over an axis without a value is thin and dotted whatever the
        // slot's pattern, which sets it apart from one between neighbouring axes.
        if (segment.bridged) {
            set_pen(colour, 1, Qt::DotLine);
            m_painter.drawLine(a, b);
        } else if (m_options.patterns) {
            trait_motif(a, b, curve.style.pattern, thickness);
        } else {
            m_painter.drawLine(a, b);
        }
        // Undoes the dotted pen, so that the next segment or its marks start from a solid pen of
        // full thickness.
        set_pen(colour, thickness);
    }
}

// Draws a pattern as a row of marks or as a line in a pen style. Asking for mark 0 is enough to
// tell which, since motif_mark gives a pattern a mark at every position or at none.
void SchoellerPainter::trait_motif(QPoint from, QPoint to, int pattern, int thickness) {
    if (!motif_mark(pattern, 0)) {
        // Lines from the start to each position all lie on the whole segment: it is drawn once,
        // as t one-pixel lines side by side.
        const QPen pen = m_painter.pen();
        set_pen(m_pen_colour, 1, pen_style(motif_line(pattern)));
        // Thickness 3 gives offsets -1 to 1 and thickness 4 gives -2 to 1, so there are as many
        // lines as the thickness. Qt measures dashes in pen widths, so one-pixel pens also keep
        // them the same length at any thickness.
        for (int offset = -(thickness / 2); offset <= (thickness - 1) / 2; ++offset)
            m_painter.drawLine(from + QPoint(0, offset), to + QPoint(0, offset));
        // Only the pen has to be put back: m_pen_colour was set to the value it already had.
        m_painter.setPen(pen);
        return;
    }
    const std::vector<MotifPoint> positions = motif_positions(
        {from.x(), from.y()}, {to.x(), to.y()}, m_frame.dim(m_options.pattern_spacing));
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::optional<MotifMark> mark = motif_mark(pattern, static_cast<int>(i));
        if (mark)
            draw_mark(*mark, QPoint(positions[i].x, positions[i].y));
    }
}

// Draws with the current pen, so colour and thickness must be set before. The sizes are
// half-widths: where dim(5) is 5, a large square is 10 pixels wide. The triangle points down, as y
// grows downwards.
void SchoellerPainter::draw_mark(MotifMark mark, QPoint at) {
    const int small = m_frame.dim(2);
    const int large = m_frame.dim(5);
    const auto square = [&](int half) {
        m_painter.drawRect(QRect(at.x() - half, at.y() - half, 2 * half, 2 * half));
    };
    switch (mark) {
    case MotifMark::small_square:
        square(small);
        return;
    case MotifMark::large_square:
        square(large);
        return;
    case MotifMark::circle:
        m_painter.drawEllipse(at, large, large);
        return;
    case MotifMark::cross:
        m_painter.drawLine(at.x() - large, at.y(), at.x() + large, at.y());
        m_painter.drawLine(at.x(), at.y() - large, at.x(), at.y() + large);
        return;
    case MotifMark::triangle: {
        QPolygon triangle;
        triangle << QPoint(at.x() - large, at.y() - large) << QPoint(at.x() + large, at.y() - large)
                 << QPoint(at.x(), at.y() + large);
        m_painter.drawPolygon(triangle);
        return;
    }
    }
}

// Slot n is row n of the grid, and row 0 belongs to no slot: a grid of 10 rows gets slots 1 to 9.
// The cell of an unused slot is cleared, so a number from an earlier numbering does not linger.
void show_slot_rows(Document& document) {
    TextGrid& grid = document.schoeller.style_grid;
    if (grid.col_count() < 2)
        return;
    const int last = std::min(grid.row_count() - 1, k_schoeller_slots);
    for (int slot = 1; slot <= last; ++slot) {
        const int row = document.schoeller.slots[static_cast<std::size_t>(slot) - 1].row;
        grid.set(slot, 1, row > 0 ? std::to_string(row) : std::string());
    }
}

} // namespace

SchoellerDrawResult schoeller_traite_canvas(char mode, QPainter& painter, int height, int width,
                                            const SchoellerSource& source,
                                            const SchoellerDrawing& options,
                                            SchoellerPointTable* record) {
    SchoellerDrawResult failed;
    failed.error = schoeller_scale_error(options.scale_max, options.scale_min);
    // The result converts to true when its error is empty, so !failed means that there is an
    // error. This comes before the document is touched: a refused scale leaves the numbering and
    // the style grid as they were.
    if (!failed)
        return failed;
    // Has to run first, as the next two calls read the slots it fills. When a style cell then
    // stops the drawing, the document is already updated, but nothing is painted and record is
    // unchanged.
    rebuild_numbering(source.document);
    show_slot_rows(source.document);
    const SchoellerStylesRead styles =
        read_slot_styles(source.document.schoeller.style_grid, source.document.schoeller.slots,
                         source.number_errors);
    if (!styles) {
        failed.error = styles.error;
        return failed;
    }
    // The frame takes width before height, the reverse of this function's parameters.
    const DrawingFrame frame{width, height};
    SchoellerPainter drawing(painter, mode, frame, source, options);
    return drawing.draw(styles, record);
}

// Scales the points as draw_slot does, so width must be that of the image the curve was drawn on.
// No height is needed and the frame gets 0. Pen, composition mode and antialiasing are put back at
// the end.
void trace_schoeller_curve(QPainter& painter, int width, const SchoellerCurve& curve, int slot) {
    const DrawingFrame frame{width, 0};
    const QPen pen = painter.pen();
    const QPainter::CompositionMode composition = painter.compositionMode();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    // XOR must touch whole pixels, and each pixel once per call, so that a second call gives
    // every one of them back: the curve is one polyline, not segments meeting at their ends.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen yellow(to_qcolor(k_yellow));
    yellow.setWidth(std::max(1, frame.dim(9)));
    painter.setPen(yellow);
    set_pen_mode(painter, PenMode::xor_);
    QPolygon line;
    for (const SchoellerPoint& point : curve)
        if (point.y)
            line << QPoint(frame.dim(point.x), frame.dim(*point.y));
    // A single point makes no line, but the slot's legend line is still marked below.
    if (line.size() > 1)
        painter.drawPolyline(line);
    // The + 10 matches the sample line of draw_slot: slot 3 is marked at 200 + 90 + 10 = 300.
    const int y = k_legend_top + k_legend_step * slot + 10;
    yellow.setWidth(std::max(1, frame.dim(20)));
    painter.setPen(yellow);
    painter.drawLine(frame.dim(750), frame.dim(y), frame.dim(720), frame.dim(y));
    painter.setCompositionMode(composition);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

} // namespace ostreva
