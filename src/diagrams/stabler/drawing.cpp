/*
 * Paints a whole Stabler diagram in a single pass over one painter. The requested height is
 * checked first, then the Stiff slots are rebuilt and each numbered analysis is turned into a name
 * and two rows of percentages. The number of these rows sets the layout, which places the title,
 * the word and the bars. Positions stay in thousandths until `dim` turns them into pixels at the
 * moment of painting. Font and pen are state shared through the painter, so the drawing methods
 * set what they need before they write.
 */
#include "diagrams/stabler/drawing.h"

#include "core/analysis_table.h"
#include "core/language.h"
#include "core/table_flags.h"
#include "core/text.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include <algorithm>
#include <string_view>
#include <vector>

namespace ostreva {

namespace {

constexpr int k_no_analysis_numbered = 816;
constexpr Colour k_word_grey = rgb(128, 128, 128);
// In pixels, unlike the other positions here, which are thousandths and go through `dim`.
constexpr int k_title_left_px = 10;
constexpr int k_title_right = 950;
// The title box starts this far above the first row of bars; the layout keeps the same amount free
// when it tests for a single column.
constexpr int k_title_room = 80;
constexpr int k_word_left = 30;
constexpr int k_segment_name_height = 15;

// One analysis as its bars show it.
struct Bars {
    // Whole percentages in the order of the segments from left to right, not in StablerIon order,
    // so entry k belongs to entry k of the bar's ion list.
    StablerShares cations{};
    StablerShares anions{};
    // A view and not a copy: the cell's text must stay in place until the drawing is finished.
    std::string_view name;
};

// The alkalinity segment is named by the user's own text because its data column is chosen too;
// the other names are fixed.
QString segment_name(StablerIon ion, const StablerDrawing& options) {
    switch (ion) {
    case StablerIon::ca:
        return QStringLiteral("Ca");
    case StablerIon::mg:
        return QStringLiteral("Mg");
    case StablerIon::na:
        return QStringLiteral("Na");
    case StablerIon::k:
        return QStringLiteral("K");
    case StablerIon::alkalinity:
        return to_qstring(options.alkalinity_text);
    case StablerIon::so4:
        return QStringLiteral("SO4");
    case StablerIon::cl:
        return QStringLiteral("Cl");
    case StablerIon::no3:
        return QStringLiteral("NO3");
    case StablerIon::h3o:
        return QStringLiteral("H3O+");
    case StablerIon::oh:
        return QStringLiteral("OH-");
    }
    return {};
}

class StablerPainter {
public:
    StablerPainter(QPainter& painter, char mode, const DrawingFrame& frame,
                   const StablerSource& source, const StablerDrawing& options)
        : m_painter(painter), m_mode(mode), m_frame(frame), m_source(source), m_options(options) {}

    StablerDrawResult draw();

private:
    void read_bars();
    void draw_title(const StablerLayout& layout);
    void draw_analysis(const StablerLayout& layout, const StablerColumn& column, int p);
    void draw_bar(const StablerColumn& column, int top, bool anion, const StablerShares& shares);
    void set_font(int height, bool bold);
    void set_pen(Colour colour);

    QPainter& m_painter;
    char m_mode;
    DrawingFrame m_frame;
    // Source and options are held by reference, so both must outlive the painter object.
    const StablerSource& m_source;
    const StablerDrawing& m_options;
    std::vector<Bars> m_bars; // the p-th analysis of the drawing shows the p-th filled slot
    StablerDrawResult m_result;
};

// Needs the slot table to be up to date, so it runs after rebuild_numbering. The order of the
// filled slots becomes the order of m_bars, and therefore the order of the analyses on the page.
void StablerPainter::read_bars() {
    const Document& document = m_source.document;
    const TextGrid& grid = document.table.grid;
    // The columns are looked up once, before the loop, because they are the same for every row.
    const StablerColumns columns =
        stabler_columns(grid, m_source.ions, m_options.alkalinity_column);
    const int text_column = label_column(grid, m_options.label);
    for (const int slot : filled_stiff_slots(document.stiff.slots)) {
        // Slots are numbered from 1 while the array starts at 0.
        const int row = document.stiff.slots[static_cast<std::size_t>(slot - 1)].row;
        const auto values = stabler_values(grid, columns, row, m_source.number_errors);
        m_bars.push_back({stabler_cation_shares(values), stabler_anion_shares(values),
                          trim_view(cell_at(grid, row, text_column))});
    }
}

StablerDrawResult StablerPainter::draw() {
    const StablerLayoutOptions layout_options{m_options.format, m_options.element_height};
    // Tested before anything else, so a refused height leaves both the document and the painter
    // untouched.
    m_result.error = stabler_layout_error(layout_options);
    if (!m_result.error.empty())
        return m_result;

    rebuild_numbering(m_source.document);
    read_bars();
    // Only a notice: the title and the word are still drawn if they are switched on, over a layout
    // of zero analyses.
    if (m_source.document.table.analysis_count > 0 && m_bars.empty())
        m_result.notice = m_source.texts.texte_langue(k_no_analysis_numbered);

    begin_drawing(m_painter, m_frame, false, m_source.font, m_mode);
    if (m_mode == 'E')
        draw_screen_frame(m_painter, m_frame);

    // The layout is sized by the number of bars read, so it cannot be computed before read_bars.
    const StablerLayout layout =
        stabler_layout(m_frame, layout_options, static_cast<int>(m_bars.size()));
    if (m_options.title_shown)
        draw_title(layout);
    if (m_options.word_shown) {
        // in the height the title left
        set_pen(k_word_grey);
        texte_xy(m_painter, m_frame, k_word_left, layout.top, QStringLiteral("Stabler"),
                 HorizontalPlace::starts_at, VerticalPlace::above);
    }
    for (const StablerColumn& column : layout.columns)
        for (int p = 1; p <= column.count; ++p)
            draw_analysis(layout, column, p);
    return m_result;
}

void StablerPainter::set_font(int height, bool bold) {
    // Starts from the source font each time, so the weight and height of an earlier call do not
    // carry over.
    QFont font = m_source.font;
    font.setBold(bold);
    set_line_height(font, m_frame.dim(height));
    m_painter.setFont(font);
}

// Texts take their colour from this pen; the bar segments are filled with their own colour and do
// not depend on it.
void StablerPainter::set_pen(Colour colour) {
    QPen pen(to_qcolor(colour));
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    m_painter.setPen(pen);
}

void StablerPainter::draw_title(const StablerLayout& layout) {
    set_font(m_options.title_height, m_options.title_bold);
    set_pen(m_options.colour_4);
    // With layout.top at 300 and a title height of 32, the box runs from 220 to 252.
    const int top = layout.top - k_title_room;
    const QRect box(QPoint(k_title_left_px, m_frame.dim(top)),
                    QPoint(m_frame.dim(k_title_right), m_frame.dim(top + m_options.title_height)));
    // Right alignment is the starting value and stays when the option is neither centred nor left.
    int alignment = Qt::AlignRight;
    if (m_options.title_alignment == StiffTitleAlignment::centred)
        alignment = Qt::AlignHCenter;
    else if (m_options.title_alignment == StiffTitleAlignment::left)
        alignment = Qt::AlignLeft;
    // The title is blended with plain source-over, and the previous mode is put back so that later
    // drawing keeps the one it had.
    const QPainter::CompositionMode composition = m_painter.compositionMode();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.drawText(box, alignment | Qt::AlignTop | Qt::TextSingleLine,
                       to_qstring(m_options.title));
    m_painter.setCompositionMode(composition);
}

void StablerPainter::draw_analysis(const StablerLayout& layout, const StablerColumn& column,
                                   int p) {
    // p restarts at 1 in each column. In a second column whose first analysis is 5, p = 1 gives
    // index 5, the sixth analysis.
    const int index = column.first + p - 1;
    if (index < 0 || index >= static_cast<int>(m_bars.size()))
        return;
    const Bars& bars = m_bars[static_cast<std::size_t>(index)];
    const int top = stabler_bar_top(layout, p);

    set_font(m_options.name_height, false);
    set_pen(m_options.colour_4);
    // The text ends at the bar's left edge, so the added space is what keeps the name off the bar.
    if (!bars.name.empty())
        texte_xy(m_painter, m_frame, column.x, top, to_qstring(bars.name) + QLatin1Char(' '),
                 HorizontalPlace::ends_at, VerticalPlace::below);

    draw_bar(column, top, false, bars.cations);
    // The anion bar starts exactly where the cation bar ends, with no gap between them.
    draw_bar(column, top + k_stabler_bar_height, true, bars.anions);
    ++m_result.analysis_count;
}

void StablerPainter::draw_bar(const StablerColumn& column, int top, bool anion,
                              const StablerShares& shares) {
    const auto& order = anion ? k_stabler_anion_bar : k_stabler_cation_bar;
    // Must come before the metrics are taken, since the label widths have to be measured in the
    // font that writes them.
    set_font(k_segment_name_height, false);
    const QFontMetrics metrics = m_painter.fontMetrics();
    const StablerLabelPlace place = stabler_label_place(top, anion, m_options.outside);
    // A new cursor for each bar: segments and labels both start again at the left edge, so cation
    // names do not push anion names aside.
    StablerCursor cursor{column.x, column.x};
    for (std::size_t k = 0; k < order.size(); ++k) {
        const StablerIon ion = order[k];
        const StablerSegmentColours& colours = m_options.colours[static_cast<std::size_t>(ion)];
        const QString name = segment_name(ion, m_options);
        // Called for a zero share too. The measured name is in pixels and `mid` brings it to the
        // thousandths the segment is computed in.
        const StablerSegment segment = segment_stabler(
            cursor, column.length, shares[k], m_frame.mid(metrics.horizontalAdvance(name)));
        if (segment.x1 > segment.x0) {
            // A QRect built from two points includes both corners, hence the - 1. The next segment
            // begins at the pixel `dim`(x1), so neighbouring fills neither overlap nor leave a
            // gap.
            m_painter.fillRect(QRect(QPoint(m_frame.dim(segment.x0), m_frame.dim(top)),
                                     QPoint(m_frame.dim(segment.x1) - 1,
                                            m_frame.dim(top + k_stabler_bar_height) - 1)),
                               to_qcolor(colours.fill));
        }
        if (!segment.labelled)
            continue;
        // Names outside the bar share one colour; names inside use the colour paired with the
        // segment's fill.
        set_pen(m_options.outside ? m_options.colour_4 : colours.text);
        texte_xy(m_painter, m_frame, segment.label_x, place.y, name, HorizontalPlace::starts_at,
                 place.above ? VerticalPlace::above : VerticalPlace::below);
    }
}

} // namespace

// Height comes before width in this signature, while DrawingFrame takes the width first.
StablerDrawResult stabler_traite_canvas(char mode, QPainter& painter, int height, int width,
                                        const StablerSource& source,
                                        const StablerDrawing& options) {
    StablerPainter drawing(painter, mode, DrawingFrame{width, height}, source, options);
    return drawing.draw();
}

} // namespace ostreva
