/*
 * Paints a Stiff diagram: one six-sided polygon per numbered analysis, or a sheet of graph paper
 * in its place. A single painter object checks the options first and returns an error before
 * anything is painted or changed, then rebuilds the numbering, reads the analyses into polygons,
 * asks the geometry functions for a layout and paints it column by column. Positions stay in
 * thousandths of the sheet until the frame turns them into pixels at each drawing call. Fonts,
 * pens, brush and composition mode are shared state of the QPainter, so each step sets what it
 * needs, and the order of steps decides what covers what.
 */
#include "diagrams/stiff/drawing.h"

#include "core/analysis_table.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/table_flags.h"
#include "core/text.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/painting.h"
#include "diagrams/framework/sample_text.h"
#include "tools/groups.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace ostreva {

namespace {

// Number of the language text returned as the notice when the table holds analyses but none of
// them has a slot.
constexpr int k_no_analysis_numbered = 819;
constexpr Colour k_word_grey = rgb(128, 128, 128);
// In pixels, unlike the other placing constants here, which are thousandths and go through the
// frame.
constexpr int k_title_left_px = 10;
constexpr int k_title_right = 950;
constexpr int k_word_height = 32;
constexpr int k_word_left = 30;

// One analysis as a polygon shows it.
struct Polygon {
    StiffValues values;
    // The name and the group are views, not copies: the table's text must stay unchanged while the
    // painter uses them.
    std::string_view name;
    std::string_view group;
};

// Serves for one drawing: the polygons and the result accumulate in members, so a second draw() on
// the same object would append every analysis again. It keeps references to the source, the
// options and the document's settings, which must all outlive it.
class StiffPainter {
public:
    StiffPainter(QPainter& painter, char mode, const DrawingFrame& frame, const StiffSource& source,
                 const StiffDrawing& options)
        : m_painter(painter), m_mode(mode), m_frame(frame), m_source(source), m_options(options),
          m_settings(source.document.stiff) {}

    StiffDrawResult draw();

private:
    void read_polygons();
    void draw_title(const StiffLayout& layout);
    void draw_word(const StiffLayout& layout);
    void draw_frame(const StiffLayout& layout, const StiffFrameColumn& column);
    void draw_ion_names(const StiffFrameColumn& column, int top, int d);
    void draw_polygon(const StiffLayout& layout, const StiffFrameColumn& column, int p);
    void draw_graph_paper();
    void set_font(int height, bool bold);
    void set_pen(Colour colour, int width);
    // The document's four colours by index: 0 outlines a polygon, 1 fills it, 2 is for the frame,
    // scale, units and ion names, 3 for the sample names. Each passes through the colour mode
    // before use.
    Colour colour(std::size_t index) const {
        return couleur_mode(m_settings.colours[index], m_options.colour_mode);
    }
    // False when only the polygons are wanted; the title, the word, the frames, the ion and sample
    // names and the legend are then all left out.
    bool decorated() const { return !m_options.polygons_only; }

    QPainter& m_painter;
    char m_mode;
    DrawingFrame m_frame;
    const StiffSource& m_source;
    const StiffDrawing& m_options;
    // Refers to the document's own settings, so the slots rebuilt at the start of draw() are seen
    // through it without reading them again.
    const StiffSettings& m_settings;
    std::vector<Polygon> m_polygons; // the p-th polygon of the drawing shows the p-th
    StiffDrawResult m_result;
};

// Fills m_polygons in slot order, skipping empty slots, so a polygon's position in the drawing is
// its rank among the filled slots and not its slot number: with slots 1, 3 and 4 filled, slot 3
// becomes the second polygon.
void StiffPainter::read_polygons() {
    const AnalysisTable& table = m_source.document.table;
    const TextGrid& grid = table.grid;
    const IonColumns columns = ion_columns(grid, m_source.ions);
    const int groupe = indice_grid(grid, "Groupe");
    const int text_column = label_column(grid, m_options.label);
    for (const int slot : filled_stiff_slots(m_settings.slots)) {
        // Slot numbers start at 1 and the array at 0.
        const int row = m_settings.slots[static_cast<std::size_t>(slot - 1)].row;
        Polygon polygon;
        polygon.values = stiff_values(grid, columns, row, m_source.number_errors);
        polygon.name = trim_view(cell_at(grid, row, text_column));
        polygon.group = trim_view(cell_at(grid, row, groupe));
        m_polygons.push_back(polygon);
    }
}

StiffDrawResult StiffPainter::draw() {
    const StiffLayoutOptions layout_options{m_options.format, m_options.polygon_spacing,
                                            m_options.compact, m_options.first_column_most};
    // Only the options in use are checked: a bad scale does not stop graph paper, nor bad graph
    // paper a diagram.
    if (m_options.graph_paper_shown) {
        m_result.error = graph_paper_error(m_options.graph_paper, m_frame);
    } else {
        m_result.error = stiff_scale_error(m_options.scale);
        if (m_result.error.empty())
            m_result.error = stiff_layout_error(layout_options);
    }
    if (!m_result.error.empty())
        return m_result;

    // The numbering must be rebuilt before the polygons are read, since the slots tell which rows
    // to read. This changes the document, which is why it waits until the options have passed
    // their checks.
    rebuild_numbering(m_source.document);
    read_polygons();
    if (m_source.document.table.analysis_count > 0 && m_polygons.empty())
        m_result.notice = m_source.texts.texte_langue(k_no_analysis_numbered);

    // A white page needs both options off: polygons drawn alone leave the background as it is,
    // even when they are not transparent.
    const bool white_page = !m_options.transparent && !m_options.polygons_only;
    begin_drawing(m_painter, m_frame, !white_page, m_source.font, m_mode);
    if (m_mode == 'E')
        draw_screen_frame(m_painter, m_frame);
    if (m_options.graph_paper_shown) {
        // The analyses have been read by now, so a notice can come with the graph paper, but the
        // polygon count and the largest value stay 0.
        draw_graph_paper();
        return m_result;
    }

    const StiffLayout layout =
        stiff_layout(m_frame, layout_options, static_cast<int>(m_polygons.size()));
    // The layout is the same with or without decorations, so polygons drawn alone fall exactly
    // where they would stand inside their frames.
    if (decorated()) {
        if (m_options.title_shown)
            draw_title(layout);
        if (m_options.word_shown)
            draw_word(layout);
    }
    // The frame comes before its polygons because its white background would otherwise cover them.
    for (const StiffFrameColumn& column : layout.columns) {
        if (decorated())
            draw_frame(layout, column);
        // Superposed polygons share their rows: their names are written once.
        if (decorated() && layout.compact && column.count > 0)
            draw_ion_names(column, stiff_polygon_top(layout, 1), layout.row_spacing);
        for (int p = 1; p <= column.count; ++p)
            draw_polygon(layout, column, p);
    }
    return m_result;
}

void StiffPainter::draw_graph_paper() {
    const GraphPaperLines paper = grilles(m_options.graph_paper, m_frame);
    // Squared paper is computed in pixels already; the other kinds are in thousandths and still
    // need converting.
    const auto point = [&](int x, int y) {
        return paper.in_pixels ? QPoint(x, y) : QPoint(m_frame.dim(x), m_frame.dim(y));
    };
    // A negative width counts as 0, which Qt draws as a line one pixel wide; doubling 0 then
    // leaves bold lines as thin as the others.
    const int width = std::max(0, m_options.graph_paper_pen);
    const auto pen_for = [&](bool bold, QPainter& on) {
        QPen pen(
            to_qcolor(bold ? m_options.graph_paper_bold_colour : m_options.graph_paper_colour));
        pen.setWidth(bold ? 2 * width : width);
        on.setPen(pen);
    };
    set_pen_mode(m_painter, PenMode::mask);
    const QPaintEngine* engine = m_painter.paintEngine();
    // The shortcut further down holds only for a raster surface without antialiasing whose
    // composition is a bitwise AND. Elsewhere, as on a PDF or a printer, the lines are drawn one
    // by one and stay vector lines instead of becoming an image.
    const bool layered = engine != nullptr && engine->type() == QPaintEngine::Raster &&
                         !m_painter.testRenderHint(QPainter::Antialiasing) &&
                         m_painter.compositionMode() == QPainter::RasterOp_SourceAndDestination;
    if (!layered) {
        bool bold = false;
        pen_for(false, m_painter);
        for (const GraphPaperLine& line : paper.lines) {
            // The pen is replaced only where the weight changes, not for every line.
            if (line.bold != bold) {
                bold = line.bold;
                pen_for(bold, m_painter);
            }
            m_painter.drawLine(point(line.x1, line.y1), point(line.x2, line.y2));
        }
        return;
    }
    // Each line ANDed onto the page one by one takes the raster engine's slow bitwise path. The
    // lines of one colour ANDed together are that colour where any of them passes: drawn in
    // copy mode on a white sheet, the sheet ANDed onto the page at once gives the same pixels.
    QImage sheet(m_frame.width, m_frame.height, QImage::Format_RGB32);
    if (sheet.isNull())
        return;
    // Each colour needs its own sheet, because within a sheet the last line drawn replaces what it
    // crosses, whereas crossing colours must be ANDed. The order of the two passes does not matter
    // to an AND.
    for (const bool bold : {false, true}) {
        // A sheet without lines would be all white and change nothing, so the cost of painting it
        // is spared.
        if (std::none_of(paper.lines.begin(), paper.lines.end(),
                         [bold](const GraphPaperLine& line) { return line.bold == bold; }))
            continue;
        sheet.fill(Qt::white);
        QPainter lines;
        if (!lines.begin(&sheet))
            return;
        lines.setRenderHint(QPainter::Antialiasing, false);
        pen_for(bold, lines);
        for (const GraphPaperLine& line : paper.lines)
            if (line.bold == bold)
                lines.drawLine(point(line.x1, line.y1), point(line.x2, line.y2));
        // Painting on the sheet must end before the sheet is used as an image.
        lines.end();
        m_painter.drawImage(0, 0, sheet);
    }
}

// Starts from the source's font every time, so a bold face or a height set for one text does not
// carry over to the next. The height is in thousandths.
void StiffPainter::set_font(int height, bool bold) {
    QFont font = m_source.font;
    font.setBold(bold);
    set_line_height(font, m_frame.dim(height));
    m_painter.setFont(font);
}

// Takes the width in pixels, so callers with a width in thousandths convert it first. A negative
// width becomes 0, one pixel for Qt.
void StiffPainter::set_pen(Colour pen_colour, int width) {
    QPen pen(to_qcolor(pen_colour));
    pen.setWidth(std::max(0, width));
    pen.setStyle(Qt::SolidLine);
    m_painter.setPen(pen);
}

// Writes the place title on one line in a box as high as the title's font, whose top lies
// title_offset above the frame.
void StiffPainter::draw_title(const StiffLayout& layout) {
    set_font(m_options.title_height, m_options.title_bold);
    set_pen(rgb(0, 0, 0), 1);
    const int top = layout.top - layout.title_offset;
    // The left edge is in pixels and the right edge in thousandths. The box sets the limits for
    // all three alignments.
    const QRect box(QPoint(k_title_left_px, m_frame.dim(top)),
                    QPoint(m_frame.dim(k_title_right), m_frame.dim(top + m_options.title_height)));
    int alignment = Qt::AlignRight;
    if (m_options.title_alignment == StiffTitleAlignment::centred)
        alignment = Qt::AlignHCenter;
    else if (m_options.title_alignment == StiffTitleAlignment::left)
        alignment = Qt::AlignLeft;
    // The title is blended normally; the previous composition mode is put back afterwards because
    // the steps that follow rely on it.
    const QPainter::CompositionMode composition = m_painter.compositionMode();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.drawText(box, alignment | Qt::AlignTop | Qt::TextSingleLine,
                       to_qstring(m_settings.place_title));
    m_painter.setCompositionMode(composition);
}

void StiffPainter::draw_word(const StiffLayout& layout) {
    set_font(k_word_height, true);
    set_pen(couleur_mode(k_word_grey, m_options.colour_mode), 1);
    texte_xy(m_painter, m_frame, k_word_left, layout.top, QStringLiteral("Stiff"),
             HorizontalPlace::starts_at, VerticalPlace::above);
}

// Draws what surrounds the polygons of one column: the unit at the four corners, the background,
// the top and bottom lines, and the scale mirrored about the centre. The background has to come
// before the lines, which it would hide.
void StiffPainter::draw_frame(const StiffLayout& layout, const StiffFrameColumn& column) {
    const int x = column.x;
    const int w = column.width;
    const int top = layout.top;
    const int bottom = layout.bottom;
    set_font(m_options.ion_name_height, false);
    set_pen(colour(2), 1);
    const QString unit = QStringLiteral("Meq/L");
    texte_xy(m_painter, m_frame, x - 15, top - 1, unit, HorizontalPlace::ends_at,
             VerticalPlace::above);
    texte_xy(m_painter, m_frame, x - 15, bottom + 1, unit, HorizontalPlace::ends_at,
             VerticalPlace::below);
    texte_xy(m_painter, m_frame, x + w + 15, top - 1, unit, HorizontalPlace::starts_at,
             VerticalPlace::above);
    texte_xy(m_painter, m_frame, x + w + 15, bottom + 1, unit, HorizontalPlace::starts_at,
             VerticalPlace::below);

    if (!m_options.transparent) {
        const int left = m_frame.dim(column.centre - w / 2);
        const int right = m_frame.dim(column.centre + w / 2);
        // QRect built from two points includes both of them, hence the 1 taken off on the right
        // and at the bottom.
        m_painter.fillRect(
            QRect(QPoint(left, m_frame.dim(top)), QPoint(right - 1, m_frame.dim(bottom) - 1)),
            Qt::white);
    }

    ligne(m_painter, m_frame, x, top, x + w, top);
    ligne(m_painter, m_frame, x, bottom, x + w, bottom);

    // The zero line is one line, numbered once.
    struct ScaleLine {
        // Distance from the centre in thousandths; the same value is used to the left for cations
        // and to the right for anions.
        int offset;
        bool zero;
        QString text;
    };
    std::vector<ScaleLine> lines;
    std::vector<std::vector<TextSpan>> spans;
    const QFontMetrics metrics = m_painter.fontMetrics();
    // A first pass measures every number before any is drawn, since whether one is written depends
    // on its neighbours. With a Max of 10 and a frame 300 wide, the value 5 lies 75 from the
    // centre on both sides.
    for (const double v : stiff_scale_ticks(m_options.scale)) {
        ScaleLine line{echelle_stiff(v, w, m_options.scale.max), v == 0,
                       to_qstring(general_form(std::fabs(v)))};
        // placed as texte_xy centres a text on its line
        const int width = metrics.horizontalAdvance(line.text);
        // One entry per scale line, in pixels: two spans for a value written on both sides, one
        // for zero. The index must match that of lines, as the stride applies to both.
        std::vector<TextSpan>& line_spans = spans.emplace_back();
        for (const int at : {column.centre + line.offset, column.centre - line.offset}) {
            const int left = m_frame.dim(at) - width / 2;
            line_spans.push_back({left, left + width});
            if (line.zero)
                break;
        }
        lines.push_back(std::move(line));
    }
    // Numbers run together ("2018161412108") on a dense scale: only every second or fifth line
    // is numbered then, a blank apart.
    const int stride = stiff_number_stride(spans, metrics.horizontalAdvance(QLatin1Char(' ')));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const ScaleLine& line = lines[k];
        // Zero is drawn thicker than the other lines, as the axis from which both sides are
        // measured.
        set_pen(colour(2), line.zero ? m_frame.dim(2) : 1);
        for (const int at : {column.centre + line.offset, column.centre - line.offset}) {
            ligne(m_painter, m_frame, at, top, at, bottom);
            if (static_cast<int>(k) % stride == 0) {
                texte_xy(m_painter, m_frame, at, top - 1, line.text, HorizontalPlace::centred,
                         VerticalPlace::above);
                texte_xy(m_painter, m_frame, at, bottom + 1, line.text, HorizontalPlace::centred,
                         VerticalPlace::below);
            }
            if (line.zero)
                break;
        }
    }
}

// Writes the cations to the left and the anions to the right of three rows, d apart, the first one
// d below top. These are the rows of the polygon's vertices: for top 100 and d 30 they lie at 130,
// 160 and 190.
void StiffPainter::draw_ion_names(const StiffFrameColumn& column, int top, int d) {
    set_font(m_options.ion_name_height, false);
    set_pen(colour(2), 1);
    // The text is placed above its point, so lowering the point by half a text height centres the
    // name on its row.
    const int r = half_text_height(m_frame, m_options.ion_name_height);
    const int left = column.x - 6;
    const int right = column.x + column.width + 6;
    // The order of both lists must follow the vertices of polygone_stiff from top to bottom, or
    // the names would stand beside the wrong values.
    const char* const cations[] = {"Na+K", "Ca", "Mg"};
    const char* const anions[] = {"Cl", "HCO3+CO3", "SO4+NO3"};
    for (int k = 0; k < 3; ++k) {
        const int y = top + r + (k + 1) * d;
        texte_xy(m_painter, m_frame, left, y, QString::fromLatin1(cations[k]),
                 HorizontalPlace::ends_at, VerticalPlace::above);
        texte_xy(m_painter, m_frame, right, y, QString::fromLatin1(anions[k]),
                 HorizontalPlace::starts_at, VerticalPlace::above);
    }
}

// Draws the p-th analysis of a column, p counting from 1. The column must be an element of
// layout.columns itself, not a copy, because its index is worked out from its address.
void StiffPainter::draw_polygon(const StiffLayout& layout, const StiffFrameColumn& column, int p) {
    // With 6 analyses in the first column, the second has first = 6, and its p = 1 gives index 6,
    // the seventh polygon.
    const int index = column.first + p - 1;
    if (index < 0 || index >= static_cast<int>(m_polygons.size()))
        return;
    const Polygon& polygon = m_polygons[static_cast<std::size_t>(index)];
    const int yp = stiff_polygon_top(layout, p);
    const int d = layout.row_spacing;
    if (decorated() && !layout.compact)
        draw_ion_names(column, yp, d);
    // Collected only from polygons that reach this point, so it covers what the drawing shows.
    m_result.values_read = std::max(m_result.values_read, largest_stiff_value(polygon.values));

    const QString name = to_qstring(polygon.name);
    const Colour name_colour = colour(3);
    if (decorated() && !layout.compact) {
        set_font(m_options.name_height, true);
        set_pen(name_colour, 1);
        const int r = half_text_height(m_frame, m_options.name_height);
        // The sample name is level with the middle row of vertices, 2d below the polygon's top.
        texte_xy(m_painter, m_frame, column.x - 30, yp + r + 2 * d, name, HorizontalPlace::ends_at,
                 VerticalPlace::above);
    }

    const GroupColourTable& groups = m_source.document.couleurs_groupes;
    const PenMode pen_mode = m_options.transparent ? PenMode::mask : PenMode::copy;
    // Superposed polygons are told apart by a coloured outline with no fill, since a fill would
    // hide those beneath; separate ones get a fill and a common outline colour.
    if (layout.compact) {
        // The outline carries the group: black and white keeps it black rather than white.
        const Colour group_fill = groups[static_cast<std::size_t>(group_index(polygon.group))].fill;
        set_pen(couleur_mode(group_fill, m_options.colour_mode),
                m_frame.dim(std::max(0, m_options.compact_pen_width)));
        m_painter.setBrush(Qt::NoBrush);
        if (decorated()) {
            // The legend entry is a short stroke in the polygon's own pen, followed by the sample
            // name.
            const StiffLegendPlace place =
                stiff_legend_place(layout, static_cast<int>(&column - layout.columns.data()), p,
                                   m_options.compact_line_spacing);
            set_pen_mode(m_painter, pen_mode);
            ligne(m_painter, m_frame, place.x, place.y - 10, place.x + 60, place.y - 10);
            // Writing the name needs another pen, so the outline's pen is kept and restored;
            // without this the polygon would take the colour of the names.
            const QPen pen = m_painter.pen();
            set_font(m_options.name_height, true);
            set_pen(name_colour, 1);
            texte_xy(m_painter, m_frame, place.x + 60, place.y, QStringLiteral(" ") + name,
                     HorizontalPlace::starts_at, VerticalPlace::above);
            m_painter.setPen(pen);
        }
    } else {
        Colour fill = colour(1);
        // In this mode the fill comes from the analysis's group instead of the document's fill
        // colour.
        if (m_options.colour_mode == ColourMode::transparent)
            fill = couleurs_groupe(m_options.colour_mode, polygon.group, groups).fill;
        m_painter.setBrush(QBrush(to_qcolor(fill), Qt::SolidPattern));
        set_pen(colour(0), m_frame.dim(2));
    }
    // Set after the names and the legend, just before the shape, so that the outline and fill use
    // the chosen mode whatever was drawn in between.
    set_pen_mode(m_painter, pen_mode);

    // The first row of vertices lies one d below the polygon's top, as the ion names do.
    const std::array<StiffPixel, 6> vertices = polygone_stiff(
        yp + d, d, column.x, column.width, polygon.values, m_options.scale.max, m_frame);
    QPolygon shape;
    for (const StiffPixel& vertex : vertices)
        shape.append(QPoint(vertex.x, vertex.y));
    m_painter.drawPolygon(shape);
    // Clears the fill and returns to mask mode, so the next polygon or frame does not start from
    // this one's state.
    m_painter.setBrush(Qt::NoBrush);
    set_pen_mode(m_painter, PenMode::mask);
    ++m_result.polygon_count;
}

} // namespace

// The height comes before the width here, while the frame takes the width first. The painter
// object lives only for this call.
StiffDrawResult stiff_traite_canvas(char mode, QPainter& painter, int height, int width,
                                    const StiffSource& source, const StiffDrawing& options) {
    StiffPainter drawing(painter, mode, DrawingFrame{width, height}, source, options);
    return drawing.draw();
}

} // namespace ostreva
