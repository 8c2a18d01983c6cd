/*
 * Draws the Piper diagram: titles, names and scales, grids, sample symbols, circles, labels,
 * legend and water types. piper_traite_canvas reads the style table first and gives back its error
 * before the painter is touched; otherwise one PiperPainter does a single drawing. It reads the
 * rows into samples, plans the labels when placement is automatic, then draws each sub-diagram's
 * grid followed by its samples. Given a record, the drawing notes the pixel of each point in label
 * tables. plotted_points and trianguler read such tables from the document afterwards, so they
 * depend on a drawing that recorded there.
 */
#include "diagrams/piper/drawing.h"

#include "core/analysis_table.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/legend_layout.h"
#include "diagrams/framework/painting.h"
#include "diagrams/framework/sample_text.h"
#include "diagrams/framework/style_table.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QPolygonF>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ostreva {

namespace {

constexpr Colour k_navy = rgb(0, 0, 128);
constexpr Colour k_red = rgb(255, 0, 0);
constexpr Colour k_aqua = rgb(0, 255, 255);

// Both tops go through m_frame.dim, like the other lengths that follow the size of the drawing.
constexpr int k_title_top = 40;
constexpr int k_second_title_top = 950;
constexpr int k_leader_drop = 15;   // thousandths below the label's middle
constexpr int k_leader_length = 30; // thousandths under the moved label

// Everything a row needs in the three sub-diagrams, read once from the table.
struct Sample {
    SamplePoints points;
    const GroupStyle* style = nullptr; // null: not drawn
    GroupColours colours;
    // Stays 0 unless circles are asked for and the sample is drawn.
    double tds = 0;
    // A view owns no text: the table must stay unchanged for as long as the samples are in use.
    std::string_view piper_cell; // trimmed
    std::string_view label;      // trimmed; empty when none is written
};

// The result is indexed by analysis row, with entry 0 left blank. A row whose style is null still
// has its points, because the drawing counts it as hidden and passes its points to the record; its
// colours, total and label keep their defaults.
std::vector<Sample> read_samples(const PiperSource& source, const PiperDrawing& options,
                                 const StyleTableRead& styles, int width) {
    const AnalysisTable& table = source.document.table;
    const TextGrid& grid = table.grid;
    const PiperColumns columns = piper_columns(table);
    const IonColumns ions = ion_columns(grid, source.ions);
    const int groupe = indice_grid(grid, "Groupe");
    const int text_column = label_column(grid, options.label);
    // Row 0 of the grid is not an analysis, so at most row_count - 1 rows are read: 12 analyses in
    // a grid of 10 rows give 9. The inner max keeps the upper bound of the clamp from falling
    // below the lower one when the grid has no rows.
    const int count = std::clamp(table.analysis_count, 0, std::max(0, grid.row_count() - 1));
    std::vector<Sample> samples(static_cast<std::size_t>(count) + 1);
    for (int row = 1; row <= count; ++row) {
        Sample& sample = samples[static_cast<std::size_t>(row)];
        // The points come before the style test so that a hidden sample has them too.
        sample.points = sample_points(
            piper_ions(grid, ions, row, options.layout.without_no3, source.number_errors),
            options.layout, width);
        const std::string_view group = cell_at(grid, row, groupe);
        sample.style = drawn_style(styles, group);
        if (sample.style == nullptr)
            continue;
        sample.colours =
            couleurs_groupe(options.colour_mode, group, source.document.couleurs_groupes);
        // The cell is read only when a circle will use it, so its number is not parsed for a
        // drawing without circles.
        if (options.circles)
            sample.tds = lire_nombre(cell_at(grid, row, columns.tds), source.number_errors);
        sample.piper_cell = trim_view(cell_at(grid, row, columns.piper));
        // A blank Piper cell leaves the label empty, and an empty label is neither planned nor
        // written.
        if (!sample.piper_cell.empty())
            sample.label = trim_view(cell_at(grid, row, text_column));
    }
    return samples;
}

// One drawing: the surface, its options and what it has plotted so far.
class PiperPainter {
public:
    // The painter, source, options and styles are held by reference and must outlive this object;
    // the frame is copied.
    PiperPainter(QPainter& painter, char mode, const DrawingFrame& frame, const PiperSource& source,
                 const PiperDrawing& options, const StyleTableRead& styles)
        : m_painter(painter), m_mode(mode), m_frame(frame), m_source(source), m_options(options),
          m_styles(styles) {}

    // Runs once per object, since the counts, the text boxes and the stamps add up in the members.
    // A null record draws the same picture and notes no points.
    PiperDrawResult draw(const PiperPointTables* record);

private:
    void draw_titles();
    void draw_centred_line(const std::string& text, int top);
    void draw_names_and_scales();
    void draw_placed(const std::vector<PlacedText>& texts);
    QPolygonF text_box(const PlacedText& placed);
    void draw_water_types();
    void draw_grid(const std::vector<GridLine>& lines);
    // The member pointer picks which of a sample's three points this pass draws, so that one loop
    // serves the cation, anion and diamond parts.
    void place_samples(char letter, std::optional<PiperPoint> SamplePoints::*point,
                       LabelTable* record, const LabelTable& labels);
    void draw_circle(const Sample& sample, QPoint centre, int symbol_radius);
    bool labels_planned() const;
    void keep_clear(const QPolygonF& text);
    void keep_clear_of_legend_and_water_types();
    void plan_labels(const PiperLayout& layout);
    // The reference points into m_label_texts, which draw sizes once before any label is asked
    // for.
    const QStaticText& label_text(std::size_t row);
    void draw_label(std::size_t row, LabelEntry entry, int symbol_radius, char letter);
    std::vector<LegendEntry> legend_of_groups() const;
    void draw_legend_of_groups();
    void set_pen(Colour colour, int width, PenMode mode, Qt::PenStyle style = Qt::SolidLine);

    QPainter& m_painter;
    char m_mode;
    DrawingFrame m_frame;
    const PiperSource& m_source;
    const PiperDrawing& m_options;
    const StyleTableRead& m_styles;
    // Indexed by analysis row, entry 0 blank; its size is the number of rows plus one.
    std::vector<Sample> m_samples;
    // Each sample's label laid out once for its three points (same font in every pass).
    std::vector<std::optional<QStaticText>> m_label_texts;
    // With automatic placement: where each sample's label goes in the cation, anion and diamond
    // passes, by row (none for a label the user dragged).
    std::array<std::vector<std::optional<LabelSpot>>, 3> m_planned;
    // The other texts of the drawing, which the planned labels keep clear of.
    std::vector<LabelBox> m_text_boxes;
    // One stamp per style row, made at its first sample: the samples of a row share its group
    // text and so its colours.
    bool m_stamps_usable = false;
    // Indexed directly by style row from 1 to k_group_count, hence the extra entry.
    std::array<std::optional<PixelStamp>, k_group_count + 1> m_stamps;
    std::map<std::pair<int, Colour>, PixelStamp> m_circle_stamps; // by radius and colour
    PiperDrawResult m_result;
};

// Replaces the pen and the composition mode but not the brush. Code that must leave the painter as
// it found it saves both beforehand.
void PiperPainter::set_pen(Colour colour, int width, PenMode mode, Qt::PenStyle style) {
    QPen pen(to_qcolor(colour));
    pen.setWidth(width);
    pen.setStyle(style);
    m_painter.setPen(pen);
    set_pen_mode(m_painter, mode);
}

// The order matters: titles and names fill m_text_boxes, the samples are read next, and the labels
// can be planned only after both. Grids and samples follow, then the legend and the water types
// asked for after the drawing.
PiperDrawResult PiperPainter::draw(const PiperPointTables* record) {
    const bool transparent = m_options.colour_mode == ColourMode::transparent;
    begin_drawing(m_painter, m_frame, transparent, m_source.font, m_mode);
    if (m_mode == 'E')
        draw_screen_frame(m_painter, m_frame);

    draw_titles();
    draw_names_and_scales();
    if (m_options.examples_before)
        draw_water_types();

    // The titles, names and water types have changed the font, so the source font is put back
    // along with the black mask pen that the symbols start from.
    m_painter.setFont(m_source.font);
    set_pen(rgb(0, 0, 0), 1, PenMode::mask);
    m_painter.setBrush(Qt::NoBrush);
    m_samples = read_samples(m_source, m_options, m_styles, m_frame.width);
    m_label_texts.assign(m_samples.size(), std::nullopt);
    for (std::size_t row = 1; row < m_samples.size(); ++row) {
        const Sample& sample = m_samples[row];
        // A row without any point counts neither as drawn nor as hidden.
        if (!sample.points.cation && !sample.points.anion && !sample.points.diamond)
            continue;
        ++(sample.style != nullptr ? m_result.drawn_samples : m_result.hidden_samples);
    }
    m_stamps_usable = PixelStamp::usable(m_painter);

    const PiperLayout layout = piper_layout(m_options.layout.choice);
    const int side = layout_pixels(layout.side, m_frame.width);
    const auto pixels = [&](PiperPoint p) { return layout_pixels(p, m_frame.width); };
    const Document& document = m_source.document;
    const bool split = m_options.split_middle_lines;
    // All the sub-diagrams are planned together before the first sample is drawn, so a label can
    // take account of points and texts that are painted later.
    if (labels_planned())
        plan_labels(layout);
    if (m_options.layout.choice == PiperChoice::ternary) {
        // The ternary diagrams draw their own triangle and points.
    } else {
        // Each grid is drawn before its samples, so that an opaque symbol covers the lines below
        // it. An origin the layout does not give leaves out that part, its grid and its points
        // alike.
        if (layout.cation_origin) {
            draw_grid(grille_triangle('C', pixels(*layout.cation_origin), side, split));
            place_samples('C', &SamplePoints::cation, record ? record->cations : nullptr,
                          document.piper_labels_c);
        }
        if (layout.anion_origin) {
            draw_grid(grille_triangle('A', pixels(*layout.anion_origin), side, split));
            place_samples('A', &SamplePoints::anion, record ? record->anions : nullptr,
                          document.piper_labels_a);
        }
        if (layout.diamond_origin) {
            draw_grid(grille_losange(pixels(*layout.diamond_origin), side));
            place_samples('B', &SamplePoints::diamond, record ? record->diamond : nullptr,
                          document.piper_labels_l);
        }
    }

    if (m_options.legend_shown)
        draw_legend_of_groups();
    // The choice is tested only for examples drawn afterwards;
    // keep_clear_of_legend_and_water_types repeats the same condition and must change with this
    // one.
    if (m_options.examples_after && m_options.layout.choice == PiperChoice::global)
        draw_water_types();
    return m_result;
}

// Rotated labels have no upright box to keep clear: they are written as before.
bool PiperPainter::labels_planned() const {
    return m_options.auto_labels && m_options.label_angle == 0 &&
           m_options.label != SampleLabel::none && m_options.layout.choice != PiperChoice::ternary;
}

// Takes the corners in the order Qt gives for a rectangle: top left, top right, bottom right,
// bottom left. The first side is therefore the direction of the writing and the vector to the
// fourth corner its height, even after a rotation. Does nothing when no labels are planned.
void PiperPainter::keep_clear(const QPolygonF& text) {
    if (!labels_planned() || text.size() < 4)
        return;
    // A turned text is covered by boxes along it, each about as long as the text is high: one
    // upright box around it all would take in the points beside it.
    const QPointF along = text[1] - text[0];
    const QPointF across = text[3] - text[0];
    const double length = std::hypot(along.x(), along.y());
    const double height = std::hypot(across.x(), across.y());
    // Looks only at the vertical drift of the writing line, so a text turned by half a turn also
    // counts as upright and gets one box.
    const bool upright = std::abs(along.y()) < 0.5;
    // A slanted text 100 pixels long and 20 high is cut into 5 pieces of 20 pixels. The height
    // test comes first because the division needs a height above 0.
    const int pieces =
        upright || height <= 0 ? 1 : std::max(1, static_cast<int>(std::ceil(length / height)));
    for (int piece = 0; piece < pieces; ++piece) {
        const QPointF from = text[0] + along * (static_cast<double>(piece) / pieces);
        const QPointF to = text[0] + along * (static_cast<double>(piece + 1) / pieces);
        const QRectF bounds = QPolygonF({from, to, to + across, from + across}).boundingRect();
        // Rounded outwards so that the whole-pixel box holds the exact one: from 10.4 to 19.2
        // gives left 10 and width 10.
        const int left = static_cast<int>(std::floor(bounds.left()));
        const int top = static_cast<int>(std::floor(bounds.top()));
        m_text_boxes.push_back({left, top, static_cast<int>(std::ceil(bounds.right())) - left,
                                static_cast<int>(std::ceil(bounds.bottom())) - top});
    }
}

// Can leave a smaller font on the painter when the text was too wide, so a caller writing a second
// line sets its font again.
void PiperPainter::draw_centred_line(const std::string& text, int top) {
    if (text.empty())
        return;
    const QString line = to_qstring(text);
    // A title wider than the drawing is made smaller rather than cut at the edges.
    QFontMetrics metrics = m_painter.fontMetrics();
    const int room = m_frame.width;
    const int advance = metrics.horizontalAdvance(line);
    if (advance > room && advance > 0) {
        QFont font = m_painter.font();
        // Multiplied before dividing, as these are integers: size 40 with 600 pixels of room and
        // an advance of 800 becomes 30. The floor of 1 keeps the size valid in a very narrow
        // drawing.
        font.setPixelSize(std::max(1, font.pixelSize() * room / advance));
        m_painter.setFont(font);
        metrics = m_painter.fontMetrics();
    }
    // Measured again after the font may have shrunk; centring with the old advance would push the
    // line to the left.
    const int width = metrics.horizontalAdvance(line);
    // Uses the same integer position as the writing below, so the box kept clear is where the text
    // really lands.
    keep_clear(
        QPolygonF(QRectF((m_frame.width - width) / 2, m_frame.dim(top), width, metrics.height())));
    ecrire_etiquette(m_painter, (m_frame.width - width) / 2, m_frame.dim(top), false, Qt::black, 0,
                     line);
}

void PiperPainter::draw_titles() {
    m_painter.setBrush(Qt::NoBrush);
    const PiperSettings& settings = m_source.document.piper;
    QFont font = m_source.font;
    font.setBold(m_options.title_bold);
    set_line_height(font, m_frame.dim(m_options.title_height));
    if (m_options.title_shown) {
        m_painter.setFont(font);
        // The ternary choice shares the title of the global diagram, while the cation and anion
        // parts have their own. The second title does not depend on the choice.
        switch (m_options.layout.choice) {
        case PiperChoice::global:
        case PiperChoice::ternary:
            draw_centred_line(settings.title, k_title_top);
            break;
        case PiperChoice::cations:
            draw_centred_line(settings.cation_title, k_title_top);
            break;
        case PiperChoice::anions:
            draw_centred_line(settings.anion_title, k_title_top);
            break;
        }
    }
    if (m_options.second_title_shown) {
        // The first title may have been shrunk to fit, so the full-size font is set again.
        m_painter.setFont(font);
        draw_centred_line(settings.second_title, k_second_title_top);
    }
}

void PiperPainter::draw_placed(const std::vector<PlacedText>& texts) {
    for (const PlacedText& placed : texts) {
        // The box is worked out only when planned labels will need it. The height is still set
        // below, because text_box, which sets it too, is not called in the other case.
        if (labels_planned())
            keep_clear(text_box(placed));
        set_font_height(m_painter, m_frame.dim(placed.height));
        ecrire_etiquette(m_painter, m_frame.dim(placed.x), m_frame.dim(placed.y), false, Qt::black,
                         placed.angle_tenths, to_qstring(placed.text));
    }
}

// Hiding the names hides the numbers and graduations with them. The height set here is only a
// start: each placed text sets its own before it is measured or written.
void PiperPainter::draw_names_and_scales() {
    QFont font = m_source.font;
    font.setItalic(false);
    set_line_height(font, m_frame.dim(25));
    m_painter.setFont(font);
    if (m_options.hide_names)
        return;
    const std::vector<PlacedText> names = apex_names(m_options.layout, m_options.name_height);
    draw_placed(names);
    draw_placed(scale_numbers(m_options.layout.choice, m_options.number_height));
    if (!m_options.graduations)
        return;
    // A name sits mid-side, in the band of the numbers: a graduation it would cover is left out.
    std::vector<QPolygonF> name_boxes;
    for (const PlacedText& name : names)
        name_boxes.push_back(text_box(name));
    std::vector<PlacedText> graduations;
    for (PlacedText& graduation :
         scale_graduations(m_options.layout.choice, m_options.number_height)) {
        const QPolygonF box = text_box(graduation);
        // Compares the turned outlines themselves, not their upright bounds, so a graduation
        // beside a slanted name is kept unless the two really overlap.
        if (std::none_of(name_boxes.begin(), name_boxes.end(),
                         [&](const QPolygonF& name) { return name.intersects(box); }))
            graduations.push_back(std::move(graduation));
    }
    draw_placed(graduations);
}

// Changes the painter's font height as a side effect, which is why each caller sets the height it
// needs before writing.
QPolygonF PiperPainter::text_box(const PlacedText& placed) {
    // As ecrire_etiquette writes it: the text's box hangs from the point, turned about it.
    set_font_height(m_painter, m_frame.dim(placed.height));
    const QFontMetrics metrics = m_painter.fontMetrics();
    // Qt applies the step added last first: the box is turned about its top left corner and then
    // moved to the point. An angle of 900 tenths gives rotate(-90), a quarter turn anticlockwise
    // on a surface whose y points down.
    QTransform turn;
    turn.translate(m_frame.dim(placed.x), m_frame.dim(placed.y));
    turn.rotate(-placed.angle_tenths / 10.0);
    return turn.map(QPolygonF(
        QRectF(0, 0, metrics.horizontalAdvance(to_qstring(placed.text)), metrics.height())));
}

void PiperPainter::draw_water_types() {
    const WaterTypeLayout layout =
        types_eaux(m_options.layout, m_options.symmetry, m_options.label_height);
    const ColourMode mode = m_options.colour_mode;
    set_font_height(m_painter, m_frame.dim(m_options.label_height));
    const QColor navy = to_qcolor(couleur_mode(k_navy, mode));
    for (const WaterTypeText& text : layout.texts)
        ecrire_etiquette(m_painter, m_frame.dim(text.at.x), m_frame.dim(text.at.y), true, navy, 0,
                         to_qstring(m_source.texts.texte_langue(text.text_number)));
    // Saved because this can run before the grids or after the legend, and the pens set below must
    // not leak into what is drawn next.
    const QPainter::CompositionMode composition = m_painter.compositionMode();
    const QPen pen = m_painter.pen();
    set_pen(couleur_mode(k_navy, mode), 1, PenMode::copy);
    for (const Segment& leader : layout.leaders)
        ligne(m_painter, m_frame, leader.from.x, leader.from.y, leader.to.x, leader.to.y);
    set_pen(couleur_mode(k_red, mode), 2, PenMode::copy);
    for (const std::vector<PiperPoint>& line : layout.dividing_lines) {
        QPolygon polygon;
        for (const PiperPoint& p : line)
            polygon.append(QPoint(m_frame.dim(p.x), m_frame.dim(p.y)));
        m_painter.drawPolyline(polygon);
    }
    m_painter.setPen(pen);
    m_painter.setCompositionMode(composition);
    // The notice goes with a finished drawing; it is not an error and stops nothing.
    if (layout.no_example)
        m_result.notice = std::string(k_no_water_type_example);
}

void PiperPainter::draw_grid(const std::vector<GridLine>& lines) {
    for (const GridLine& line : lines) {
        // Black ANDed onto anything is black: copying the lines paints the same pixels, and
        // the bitwise modes are slow on a raster surface.
        set_pen(rgb(0, 0, 0), line.pen_width, PenMode::copy,
                line.dotted ? Qt::DotLine : Qt::SolidLine);
        // The ends are already pixels, as the grid was built from a pixel origin and side, so
        // m_frame.dim must not be applied again.
        m_painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
    }
    // Leaves the black mask pen that draw had set, in place of the copy pen and the dotted style
    // of the last line.
    set_pen(rgb(0, 0, 0), 1, PenMode::mask);
}

// Draws one pass: for each row it records the point, then draws the symbol, the circle and the
// label in that order, so that a label lies over its own symbol. The labels table supplies only
// the positions of dragged labels.
void PiperPainter::place_samples(char letter, std::optional<PiperPoint> SamplePoints::*point,
                                 LabelTable* record, const LabelTable& labels) {
    const int count = static_cast<int>(m_samples.size()) - 1;
    // Every label of the pass has the same height: the font is resolved once, not per label.
    set_font_height(m_painter, m_frame.dim(m_options.label_height));
    for (int row = 1; row <= count; ++row) {
        const Sample& sample = m_samples[static_cast<std::size_t>(row)];
        const std::optional<PiperPoint>& at = sample.points.*point;
        const auto index = static_cast<std::size_t>(row);
        // The record is told of each row it has room for, with an empty point too, before the rows
        // that draw nothing are skipped. It can be the same table as labels when it comes from
        // document_point_tables, so this write precedes the reading of a dragged position further
        // down.
        if (record != nullptr && index < record->size())
            record_point((*record)[index], at, letter);
        if (!at)
            continue;
        // Counts the points of hidden samples as well, unlike drawn_samples.
        ++m_result.point_count;
        if (sample.style == nullptr)
            continue;
        const QPoint centre(at->x, at->y);
        // A copy, because the style is shared by the samples of its group and the cross is
        // switched off only for this drawing.
        GroupStyle style = *sample.style;
        // With circles the cross goes through the circle, in its pen.
        if (m_options.circles)
            style.cross = false;
        if (m_stamps_usable) {
            // Made at the first sample of the row and reused for the rest. This holds because the
            // circles option, which alone alters the style here, is the same throughout the
            // drawing.
            std::optional<PixelStamp>& stamp = m_stamps[static_cast<std::size_t>(style.row)];
            if (!stamp)
                stamp = PixelStamp::symbol(style, sample.colours, m_frame);
            stamp->stamp(m_painter, centre);
        } else {
            symbole_groupe(m_painter, style, sample.colours, centre, m_frame);
        }
        const int symbol_radius = m_frame.dim(style.size);
        if (m_options.circles)
            draw_circle(sample, centre, symbol_radius);
        // plan_labels applies the same tests to the label and the Piper cell. If the two drift
        // apart, a label would be written without a planned place, or room would be kept for one
        // that is not written.
        if (m_options.label != SampleLabel::none && !sample.label.empty() &&
            labels_point(sample.piper_cell, letter)) {
            // The point comes from this drawing, not from the table; only the moved mark and the
            // label position are taken over. A table shorter than the rows simply has no dragged
            // label for them.
            LabelEntry entry;
            entry.point_x = at->x;
            entry.point_y = at->y;
            if (index < labels.size() && labels[index].moved) {
                entry.moved = true;
                entry.label_x = labels[index].label_x;
                entry.label_y = labels[index].label_y;
            }
            draw_label(index, entry, symbol_radius, letter);
        }
    }
}

// Draws the circle and its cross for the sample's total, by stamp when possible and directly
// otherwise. A radius that comes to 0 pixels draws nothing.
void PiperPainter::draw_circle(const Sample& sample, QPoint centre, int symbol_radius) {
    const int radius =
        m_frame.dim(tds_circle_radius(m_options.circle_factor, sample.tds, m_options.circle_area));
    if (radius <= 0)
        return;
    Colour colour = m_options.circle_colour;
    // With a symbol of radius 8, a circle of radius 20 takes the group's fill colour, and one of
    // radius 8 or less its border colour.
    if (m_options.circle_group_colour)
        colour = symbol_radius < radius ? sample.colours.fill : sample.colours.border;
    colour = couleur_mode(colour, m_options.colour_mode);
    // A negative width becomes 0, which Qt draws as a line one pixel wide.
    const int width = std::max(0, round_half_even(m_options.circle_pen));
    // Sets pen, mode and brush itself, because it runs either on the painter of a stamp or on the
    // drawing's own and can rely on the state of neither.
    const auto draw = [&](QPainter& painter, QPoint at) {
        QPen pen(to_qcolor(colour));
        pen.setWidth(width);
        painter.setPen(pen);
        set_pen_mode(painter, PenMode::mask);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, radius, radius);
        painter.drawLine(at.x() - radius, at.y(), at.x() + radius, at.y());
        painter.drawLine(at.x(), at.y() - radius, at.x(), at.y() + radius);
    };
    // Circles share a few radii and colours; a stamp larger than this costs more than it saves.
    constexpr int largest_stamped_radius = 250;
    if (m_stamps_usable && radius <= largest_stamped_radius) {
        // The pen width is not part of the key: it comes from the options and is the same for each
        // circle of the drawing.
        const auto key = std::make_pair(radius, colour);
        auto found = m_circle_stamps.find(key);
        if (found == m_circle_stamps.end())
            found = m_circle_stamps.emplace(key, PixelStamp(radius + width + 2, false, draw)).first;
        found->second.stamp(m_painter, centre);
        return;
    }
    // Only this direct way changes the painter's pen, brush and mode, so they are saved here and
    // put back for the next symbol.
    const QPen pen = m_painter.pen();
    const QBrush brush = m_painter.brush();
    const QPainter::CompositionMode composition = m_painter.compositionMode();
    draw(m_painter, centre);
    m_painter.setCompositionMode(composition);
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
}

// The room kept between names side by side when the frame has it.
int label_margin(int line_height) {
    return std::max(2, line_height / 4);
}

// The index must follow the order of the passes array in plan_labels, which fills m_planned by
// position. A letter other than C or A means the diamond.
int pass_of(char letter) {
    return letter == 'C' ? 0 : letter == 'A' ? 1 : 2;
}

// Laid out at the first request with the font the painter has then, and not again. plan_labels and
// place_samples therefore both set the label height before asking; another font at that moment
// would give wrong widths in later passes.
const QStaticText& PiperPainter::label_text(std::size_t row) {
    std::optional<QStaticText>& text = m_label_texts[row];
    if (!text) {
        text.emplace(to_qstring(m_samples[row].label));
        // Without this, Qt could take a sample name holding markup characters for rich text.
        text->setTextFormat(Qt::PlainText);
        text->prepare(QTransform(), m_painter.font());
    }
    return *text;
}

// Gathers the points and label requests of the shown sub-diagrams into one list, has them placed
// in a single call, and files each spot under its pass and row for draw_label to find.
void PiperPainter::plan_labels(const PiperLayout& layout) {
    // Comes before the label height is set, because measuring the legend and water types changes
    // the font.
    keep_clear_of_legend_and_water_types();
    set_font_height(m_painter, m_frame.dim(m_options.label_height));
    const int height = m_painter.fontMetrics().height();
    const Document& document = m_source.document;
    struct Pass {
        bool shown;
        char letter;
        std::optional<PiperPoint> SamplePoints::*point;
        const LabelTable* labels;
    };
    const std::array<Pass, 3> passes = {{
        {layout.cation_origin.has_value(), 'C', &SamplePoints::cation, &document.piper_labels_c},
        {layout.anion_origin.has_value(), 'A', &SamplePoints::anion, &document.piper_labels_a},
        {layout.diamond_origin.has_value(), 'B', &SamplePoints::diamond, &document.piper_labels_l},
    }};
    std::vector<PlacedPoint> points;
    std::vector<LabelRequest> requests;
    std::vector<std::pair<int, std::size_t>> owners; // pass and row of each request
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
        // Sized even for a part that is not shown, so that a lookup by row finds an empty entry.
        m_planned[pass].assign(m_samples.size(), std::nullopt);
        if (!passes[pass].shown)
            continue;
        for (std::size_t row = 1; row < m_samples.size(); ++row) {
            const Sample& sample = m_samples[row];
            const std::optional<PiperPoint>& at = sample.points.*(passes[pass].point);
            if (!at || sample.style == nullptr)
                continue;
            const int radius = m_frame.dim(sample.style->size);
            // A point without a label is listed too, so that other labels can take its symbol into
            // account.
            points.push_back({at->x, at->y, radius});
            if (sample.label.empty() || !labels_point(sample.piper_cell, passes[pass].letter))
                continue;
            LabelRequest request;
            // The point just added is the last one, so its index ties the request to it.
            request.point = points.size() - 1;
            request.width = static_cast<int>(std::ceil(label_text(row).size().width()));
            request.height = height;
            const LabelTable& labels = *passes[pass].labels;
            if (row < labels.size() && labels[row].moved) {
                // A label the user dragged keeps its place: it is passed on as fixed, at the
                // position draw_label will work out from the same function and radius. The box
                // carries only the position, the text's size being in the request.
                const LabelPlacement moved =
                    label_placement(labels[row], radius, m_options.label_height, m_frame.width);
                request.fixed = LabelBox{moved.text.x, moved.text.y, 0, 0};
            }
            requests.push_back(request);
            // Added in step with requests, so that the same index finds the pass and row of a
            // spot.
            owners.emplace_back(static_cast<int>(pass), row);
        }
    }
    const std::vector<LabelSpot> spots =
        place_labels(points, requests, {0, 0, m_frame.width, m_frame.height}, m_text_boxes,
                     label_margin(height));
    // The boxes are handed out only when labels were planned; otherwise these lists of the result
    // stay empty.
    m_result.text_boxes = m_text_boxes;
    for (const PlacedPoint& p : points)
        m_result.point_boxes.push_back(
            {p.x - p.radius, p.y - p.radius, 2 * p.radius, 2 * p.radius});
    for (std::size_t i = 0; i < spots.size(); ++i) {
        // Fixed requests leave their entry empty, which sends draw_label to label_placement for
        // them.
        if (!requests[i].fixed)
            m_planned[static_cast<std::size_t>(owners[i].first)][owners[i].second] = spots[i];
    }
}

// Writes one label with its leader, at the planned spot if there is one and by the usual placement
// rule otherwise. The pen and mode are restored at the end, since the next symbol in the pass may
// be drawn straight with them.
void PiperPainter::draw_label(std::size_t row, LabelEntry entry, int symbol_radius, char letter) {
    const Sample& sample = m_samples[row];
    const Colour chosen = m_options.font_colour.value_or(sample.colours.border);
    const Colour colour = couleur_mode(chosen, m_options.colour_mode);
    const std::vector<std::optional<LabelSpot>>& planned =
        m_planned[static_cast<std::size_t>(pass_of(letter))];
    // A dragged label never uses a plan. The size test covers drawings without planning, where the
    // lists are empty.
    const LabelSpot* spot =
        !entry.moved && row < planned.size() && planned[row] ? &*planned[row] : nullptr;
    LabelPlacement placement;
    if (spot != nullptr) {
        placement.text = {spot->box.x, spot->box.y};
        // A leader is needed only for a label placed away from its point.
        if (spot->away)
            placement.leader = {{entry.point_x, entry.point_y},
                                {spot->leader_end_x, spot->leader_end_y}};
    } else {
        placement = label_placement(entry, symbol_radius, m_options.label_height, m_frame.width);
    }
    const QPen pen = m_painter.pen();
    const QPainter::CompositionMode composition = m_painter.compositionMode();
    // Drawn before the text, so that an opaque label covers the end of the line.
    if (!placement.leader.empty()) {
        set_pen(colour, 1, PenMode::copy);
        QPolygon leader;
        for (const PiperPoint& p : placement.leader)
            leader.append(QPoint(p.x, p.y));
        m_painter.drawPolyline(leader);
    }
    const bool opaque =
        m_options.colour_mode != ColourMode::transparent && !m_options.labels_transparent;
    const QStaticText& text = label_text(row);
    int x = placement.text.x;
    int y = placement.text.y;
    if (m_options.label_angle == 0) {
        // A label of a point near the right or bottom edge is pulled back inside the picture
        // rather than cut off.
        const int width = static_cast<int>(std::ceil(text.size().width()));
        const int height = m_painter.fontMetrics().height();
        // In a picture 600 pixels wide, a text of 80 at x = 560 moves to 520. The max is applied
        // last, so a text wider than the picture starts at 0 and keeps its beginning visible.
        x = std::max(0, std::min(x, m_frame.width - width));
        y = std::max(0, std::min(y, m_frame.height - height));
        m_result.label_boxes.push_back({x, y, width, height});
    }
    // The option is in degrees, while the writing routine takes tenths of a degree.
    ecrire_etiquette(m_painter, x, y, opaque, to_qcolor(colour), m_options.label_angle * 10, text);
    m_painter.setPen(pen);
    m_painter.setCompositionMode(composition);
}

// Serves both the drawing of the legend and the boxes kept clear for it, so that the two agree on
// each position.
std::vector<LegendEntry> PiperPainter::legend_of_groups() const {
    LegendPlacement placement;
    placement.position = m_options.legend_position;
    placement.line_spacing = m_options.legend_spacing;
    placement.colour_mode = m_options.colour_mode;
    if (m_options.font_colour)
        placement.text_colour = couleur_mode(*m_options.font_colour, m_options.colour_mode);
    return legend_entries(m_styles, m_source.document.couleurs_groupes, placement);
}

void PiperPainter::draw_legend_of_groups() {
    m_painter.setFont(m_source.font);
    draw_legend(m_painter, legend_of_groups(), m_styles, m_options.legend_spacing, m_frame);
}

// The legend, and water types asked for afterwards, are painted after the labels. Their places are
// therefore measured here in advance, from the same entries and layout, at the heights of the
// legend spacing and the labels. Leaves the painter's font changed.
void PiperPainter::keep_clear_of_legend_and_water_types() {
    if (m_options.legend_shown) {
        m_painter.setFont(m_source.font);
        set_font_height(m_painter, m_frame.dim(m_options.legend_spacing));
        const QFontMetrics metrics = m_painter.fontMetrics();
        for (const LegendEntry& entry : legend_of_groups()) {
            // An entry outside the style rows has no symbol size to look up, and its row would
            // index past the array.
            if (entry.row < 1 || entry.row > k_group_count)
                continue;
            const int radius = m_frame.dim(m_styles.rows[static_cast<std::size_t>(entry.row)].size);
            // The square around the symbol: a centre at 100 with radius 6 covers 94 to 106.
            keep_clear(QPolygonF(QRectF(m_frame.dim(entry.symbol_centre.x()) - radius,
                                        m_frame.dim(entry.symbol_centre.y()) - radius, 2 * radius,
                                        2 * radius)));
            if (!entry.text.empty())
                keep_clear(QPolygonF(QRectF(
                    m_frame.dim(entry.text_position.x()), m_frame.dim(entry.text_position.y()),
                    metrics.horizontalAdvance(to_qstring(entry.text)), metrics.height())));
        }
    }
    if (!m_options.examples_before &&
        !(m_options.examples_after && m_options.layout.choice == PiperChoice::global))
        return;
    const WaterTypeLayout layout =
        types_eaux(m_options.layout, m_options.symmetry, m_options.label_height);
    set_font_height(m_painter, m_frame.dim(m_options.label_height));
    const QFontMetrics metrics = m_painter.fontMetrics();
    for (const WaterTypeText& text : layout.texts) {
        const QString line = to_qstring(m_source.texts.texte_langue(text.text_number));
        if (!line.isEmpty())
            keep_clear(QPolygonF(QRectF(m_frame.dim(text.at.x), m_frame.dim(text.at.y),
                                        metrics.horizontalAdvance(line), metrics.height())));
    }
}

// An empty marker or a single space means that no point was recorded for the row. A row outside
// the table gives false as well, which is the bounds check record_pixel depends on.
bool drawn_record(const LabelTable& table, int row) {
    if (row < 0 || row >= static_cast<int>(table.size()))
        return false;
    const std::string& marker = table[static_cast<std::size_t>(row)].marker;
    return !marker.empty() && marker != " ";
}

// Indexes without a check: call it only for a row that drawn_record has accepted.
QPoint record_pixel(const LabelTable& table, int row) {
    const LabelEntry& entry = table[static_cast<std::size_t>(row)];
    return {entry.point_x, entry.point_y};
}

} // namespace

// The pointers lead into the document, which must outlive them. Passed as the record of a drawing,
// they make it store its pixels there, where plotted_points and trianguler look for them.
PiperPointTables document_point_tables(Document& document) {
    return {&document.piper_labels_c, &document.piper_labels_a, &document.piper_labels_l};
}

// Height comes before width in the parameters, the reverse of DrawingFrame, and a swapped call
// would still compile. An unreadable style table returns its message with nothing drawn.
PiperDrawResult piper_traite_canvas(char mode, QPainter& painter, int height, int width,
                                    const PiperSource& source, const PiperDrawing& options,
                                    const PiperPointTables* record) {
    const StyleTableRead styles = read_style_table(source.document.piper.style_table);
    if (!styles) {
        PiperDrawResult failed;
        failed.error = styles.error;
        return failed;
    }
    const DrawingFrame frame{width, height};
    PiperPainter drawing(painter, mode, frame, source, options, styles);
    return drawing.draw(record);
}

// Gives the pixels stored by the last recorded drawing, by analysis row with entry 0 empty. A
// global diagram yields up to three points per row, in the order cation, anion, diamond; the other
// choices yield at most one. A row without a record keeps an empty list.
PlottedPoints plotted_points(const Document& document, PiperChoice choice) {
    const int count = std::max(0, document.table.analysis_count);
    PlottedPoints points(static_cast<std::size_t>(count) + 1);
    const bool global = choice == PiperChoice::global;
    std::vector<const LabelTable*> tables;
    if (global || choice == PiperChoice::cations || choice == PiperChoice::ternary)
        tables.push_back(&document.piper_labels_c);
    if (global || choice == PiperChoice::anions)
        tables.push_back(&document.piper_labels_a);
    if (global)
        tables.push_back(&document.piper_labels_l);
    for (int row = 1; row <= count; ++row)
        for (const LabelTable* table : tables)
            if (drawn_record(*table, row))
                points[static_cast<std::size_t>(row)].push_back(record_pixel(*table, row));
    return points;
}

// Joins the three points of one sample with an inverting line, so a second call for the same row
// erases the triangle. This works only while the recorded pixels and the image below stay the same
// between the two calls. Nothing is drawn unless all three points are recorded.
void trianguler(QPainter& painter, const Document& document, int row) {
    const LabelTable& cations = document.piper_labels_c;
    const LabelTable& diamond = document.piper_labels_l;
    const LabelTable& anions = document.piper_labels_a;
    if (!drawn_record(cations, row) || !drawn_record(diamond, row) || !drawn_record(anions, row))
        return;
    const QPen pen = painter.pen();
    const QPainter::CompositionMode composition = painter.compositionMode();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    // XOR must touch whole pixels so that the second stroke gives every one of them back.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen line(to_qcolor(k_aqua));
    line.setWidth(1);
    painter.setPen(line);
    set_pen_mode(painter, PenMode::xor_);
    const QPoint c = record_pixel(cations, row);
    const QPoint l = record_pixel(diamond, row);
    const QPoint a = record_pixel(anions, row);
    // Pixels where two sides meet may be inverted twice in one call; the second call repeats
    // exactly the same strokes, so these come back as well.
    painter.drawLine(c, l);
    painter.drawLine(l, a);
    painter.drawLine(a, c);
    painter.setCompositionMode(composition);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

} // namespace ostreva
