/*
 * Shows a group style table of the document in a grid and writes each accepted edit back into that
 * same table. Typed text arrives through the widget's itemChanged signal, passes a trial read by
 * the drawing's own reader, and is stored or put back. Toggles, colour choices and the copy down
 * change the document first and then bring the cells into line. Filling cells raises the same
 * signal as typing, so m_updating must be set around such writes. The free functions serve the
 * grid look, the help lines and the copying of styles between tables.
 */
#include "ui/diagrams/style_table_editor.h"

#include "core/text.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/style_table.h"
#include "ui/diagrams/option_controls.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_headings.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace ostreva {

namespace {

// The heading row plus one row per group, so that a row index is also its group number.
constexpr int k_style_rows = k_group_count + 1;

// Columns whose cells hold "x" or nothing; show_cell makes them read-only and toggle_cell accepts
// only these.
bool is_toggle_column(int col) {
    return col == style_column::shown || col == style_column::tilted ||
           col == style_column::opaque || col == style_column::cross;
}

bool is_number_column(int col) {
    return col == style_column::size || col == style_column::vertices || col == style_column::pen;
}

bool is_colour_column(int col) {
    return col == style_column::group || col == style_column::border;
}

// Ties a heading, as written in the table itself, to the numbers of its help texts.
struct HelpLines {
    std::string_view heading;
    std::vector<int> numbers;
};

// Built once, on the first call. The spelling must match row 0 of the style table exactly, accents
// and full stops included, since the lookup is a plain comparison.
const std::array<HelpLines, 10>& help_lines() {
    static const std::array<HelpLines, 10> lines = {{
        {"Affiche", {657, 658}},
        {"Taille", {659, 660}},
        {"Gr.", {661, 662}},
        {"Bord", {661, 663}},
        {"Polyg.", {664, 665}},
        {"Penché", {666, 658}},
        {"Plein", {667, 658}},
        {"épais.", {668, 660}},
        {"Croix", {669, 658}},
        {"Légende", {670, 671, 672}},
    }};
    return lines;
}

} // namespace

ColourChooser colour_dialog_chooser(QWidget* parent) {
    // The parent is captured as a bare pointer, so it must outlive every call of the chooser.
    return [parent](Colour initial) -> std::optional<Colour> {
        const QColor chosen = QColorDialog::getColor(to_qcolor(initial), parent);
        // A cancelled dialog returns an invalid colour, which becomes "nothing" here.
        if (!chosen.isValid())
            return std::nullopt;
        return from_qcolor(chosen);
    };
}

std::optional<Colour> ask_panel_colour(QLabel* panel, const ColourChooser& choose) {
    // Calling an empty std::function would throw, so a missing chooser counts as a cancel.
    if (!choose)
        return std::nullopt;
    const std::optional<Colour> chosen = choose(panel_colour(panel));
    if (chosen)
        set_panel_colour(panel, *chosen);
    return chosen;
}

void set_style_grid_look(QTableWidget& table) {
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.setSelectionMode(QAbstractItemView::ContiguousSelection);
    table.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // The hidden vertical header still sets the height of the rows: a font 16 pixels high gives
    // rows of 20. The height is taken from the font at this moment.
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
}

std::vector<int> style_help_numbers(std::string_view heading) {
    for (const HelpLines& entry : help_lines()) {
        if (entry.heading == heading)
            return entry.numbers;
    }
    return {};
}

std::string style_cell_error(int row, int col, std::string_view text) {
    // Text columns, the heading row and rows beyond the last group pass unchecked.
    if (!is_number_column(col) || row < 1 || row > k_group_count)
        return {};
    // The drawing reads the numbers of shown rows only; checking the one row, shown and with its
    // other numbers valid, gives exactly the message the drawing would stop with.
    TextGrid probe(row + 1, style_column::count);
    probe.set(row, style_column::shown, "x");
    for (const int number : {style_column::size, style_column::vertices, style_column::pen})
        probe.set(row, number, "0");
    // Written after the zeros, so that it replaces the one in its own column. For "abc" in the
    // size column of row 3, the probe has four rows, and row 3 holds "x", "abc" and zeros for the
    // other two numbers.
    probe.set(row, col, std::string(text));
    return read_style_table(probe).error;
}

void copy_style_table(const TextGrid& from, TextGrid& to) {
    // Stops at the smaller table: 31 rows copied into 21 fill rows 1 to 20. The heading row of the
    // target is left alone.
    const int rows = std::min({from.row_count(), to.row_count(), k_style_rows});
    const int cols = std::min({from.col_count(), to.col_count(), style_column::count});
    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            to.set(r, c, from.cell(r, c));
    }
}

void copy_style_legends(const TextGrid& styles, TextGrid& groups) {
    constexpr int k_group_legend_column = 1;
    // Both legend columns must exist; otherwise nothing is copied.
    if (styles.col_count() <= style_column::legend || groups.col_count() <= k_group_legend_column)
        return;
    const int rows = std::min({styles.row_count(), groups.row_count(), k_style_rows});
    for (int r = 1; r < rows; ++r)
        groups.set(r, k_group_legend_column, styles.cell(r, style_column::legend));
}

// The table, the colours and the dialogs are held by reference and must outlive the editor. The
// signal is connected before the first fill, which is harmless because refresh sets m_updating.
StyleTableEditor::StyleTableEditor(TextGrid& styles, GroupColourTable& colours,
                                   UserDialogs& dialogs, StyleTableWindow window, QWidget* parent)
    : QTableWidget(parent), m_styles(styles), m_colours(colours), m_dialogs(dialogs),
      m_window(window), m_choose_colour(colour_dialog_chooser(this)) {
    setObjectName(QStringLiteral("StringGrid2"));
    set_style_grid_look(*this);
    horizontalHeader()->setDefaultSectionSize(45);
    // Without tracking, mouse moves would arrive only while a button is held, and the help lines
    // would not follow the pointer.
    viewport()->setMouseTracking(true);
    connect(this, &QTableWidget::itemChanged, this, &StyleTableEditor::cell_edited);
    refresh();
}

void StyleTableEditor::set_colour_chooser(ColourChooser chooser) {
    m_choose_colour = std::move(chooser);
}

// Cells are filled before show_colours runs, because that method skips cells with no item. The
// flag is cleared outright at the end, not restored, so refresh must not be called inside another
// guarded update.
void StyleTableEditor::refresh() {
    m_updating = true;
    setRowCount(std::min(m_styles.row_count(), k_style_rows));
    setColumnCount(std::min(m_styles.col_count(), style_column::count));
    const std::array<int, 3> widths = {20, 20, 150};
    for (int c = 0; c < std::min(columnCount(), 3); ++c)
        setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c)
            show_cell(r, c);
    }
    show_colours();
    m_updating = false;
}

void StyleTableEditor::show_cell(int row, int col) {
    QTableWidgetItem* cell = item(row, col);
    // Flags and heading background are set once, when the item is created; later refreshes change
    // only the text. The widget owns the item after setItem.
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        // the heading row is fixed, and the "x" cells change by double click only
        if (row > 0)
            flags |= Qt::ItemIsSelectable;
        if (row > 0 && !is_toggle_column(col))
            flags |= Qt::ItemIsEditable;
        cell->setFlags(flags);
        if (row == 0)
            cell->setBackground(palette().button());
        setItem(row, col, cell);
    }
    // The heading row keeps the file's French headings; the window shows them translated.
    cell->setText(row == 0 ? table_heading_text(m_styles.cell(row, col), current_language_texts())
                           : QString::fromStdString(m_styles.cell(row, col)));
}

void StyleTableEditor::show_colours() {
    // Setting a background also raises itemChanged. The previous flag value is restored, not
    // cleared, because refresh calls this while its own guard is still set.
    const bool was_updating = std::exchange(m_updating, true);
    for (int r = 1; r < rowCount(); ++r) {
        const GroupColours& group = m_colours[static_cast<std::size_t>(r)];
        for (const int col : {style_column::group, style_column::border}) {
            QTableWidgetItem* cell = item(r, col);
            if (cell == nullptr)
                continue;
            cell->setBackground(to_qcolor(col == style_column::group ? group.fill : group.border));
            cell->setForeground(Qt::black);
            cell->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
    }
    m_updating = was_updating;
}

// Tests against the widget's size, which refresh caps to the table's, so refresh must follow a
// change in the table's size.
bool StyleTableEditor::has_cell(int row, int col) const {
    return row >= 0 && col >= 0 && row < rowCount() && col < columnCount();
}

const std::string& StyleTableEditor::text_at(int row, int col) const {
    return m_styles.cell(row, col);
}

// Writes the document and the visible cell without emitting changed(), so that a caller filling
// many rows can announce them once.
void StyleTableEditor::set_text(int row, int col, const std::string& text) {
    m_styles.set(row, col, text);
    const bool was_updating = std::exchange(m_updating, true);
    if (QTableWidgetItem* cell = item(row, col))
        cell->setText(QString::fromStdString(text));
    m_updating = was_updating;
}

void StyleTableEditor::cell_edited(QTableWidgetItem* cell) {
    if (m_updating || cell == nullptr)
        return;
    const int row = cell->row();
    const int col = cell->column();
    if (!has_cell(row, col) || row == 0)
        return;
    const std::string text = cell->text().toStdString();
    // Closing the editor on the same text is not an edit, so the document is not reported as
    // modified.
    if (text == text_at(row, col))
        return;
    const std::string error = style_cell_error(row, col, text);
    if (!error.empty()) {
        // The table still holds the old text, which is put back in the cell.
        set_text(row, col, text_at(row, col));
        // told once the cell editor has closed, so that the message box does not take the focus
        // from an editor still committing its text
        QMetaObject::invokeMethod(
            this, [this, error] { m_dialogs.inform(error); }, Qt::QueuedConnection);
        return;
    }
    m_styles.set(row, col, text);
    Q_EMIT changed();
}

bool StyleTableEditor::toggle_cell(int row, int col) {
    if (!has_cell(row, col) || row == 0 || !is_toggle_column(col))
        return false;
    // Spaces around the "x" are ignored, so " x " is switched off; any other text, a capital "X"
    // included, becomes "x".
    set_text(row, col, trim_view(text_at(row, col)) == "x" ? std::string() : std::string("x"));
    Q_EMIT changed();
    return true;
}

bool StyleTableEditor::choose_colour(int row, int col) {
    if (m_window == StyleTableWindow::riverside || !has_cell(row, col) || !is_colour_column(col) ||
        !m_choose_colour)
        return false;
    GroupColours& group = m_colours[static_cast<std::size_t>(row)];
    Colour& target = col == style_column::group ? group.fill : group.border;
    const std::optional<Colour> chosen = m_choose_colour(target);
    // Picking the colour already in use counts as no change and emits nothing.
    if (!chosen || *chosen == target)
        return false;
    target = *chosen;
    show_colours();
    Q_EMIT changed();
    return true;
}

bool StyleTableEditor::copy_current_down() {
    if (m_window == StyleTableWindow::riverside)
        return false;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // The selection must be one cell; the row and column then come from the current cell. The last
    // row is refused because nothing lies below it.
    const bool single =
        ranges.size() == 1 && ranges.front().rowCount() == 1 && ranges.front().columnCount() == 1;
    const int row = currentRow();
    const int col = currentColumn();
    if (!single || !has_cell(row, col) || row == 0 || row + 1 >= rowCount())
        return false;

    // In the other window that reaches this point, colour columns go on to the text copy further
    // down.
    if (m_window == StyleTableWindow::piper && is_colour_column(col)) {
        if (!m_dialogs.confirm(" couleur"))
            return false;
        const GroupColours& source = m_colours[static_cast<std::size_t>(row)];
        for (int below = row + 1; below < rowCount(); ++below) {
            GroupColours& group = m_colours[static_cast<std::size_t>(below)];
            if (col == style_column::group)
                group.fill = source.fill;
            else
                group.border = source.border;
        }
        show_colours();
        Q_EMIT changed();
        return true;
    }

    const std::string text = text_at(row, col);
    // a number the drawing cannot read would only be copied into more rows
    if (const std::string error = style_cell_error(row, col, text); !error.empty()) {
        m_dialogs.inform(error);
        return false;
    }
    // An empty cell can be copied too, to clear the rows below; "< >" makes it visible in the
    // question.
    const std::string shown = trim_view(text).empty() ? std::string("< > ") : text;
    if (!m_dialogs.confirm(shown + texte_langue(303)))
        return false;
    for (int below = row + 1; below < rowCount(); ++below)
        set_text(below, col, text);
    // Sent once after the loop, so that the window answers a copy over many rows with a single
    // redraw.
    Q_EMIT changed();
    return true;
}

void StyleTableEditor::keyPressEvent(QKeyEvent* event) {
    // While a cell is being edited the key goes to the base class. Otherwise F9 is consumed even
    // when the copy is refused.
    if (event->key() == Qt::Key_F9 && state() != QAbstractItemView::EditingState) {
        copy_current_down();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void StyleTableEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        // A right click in a colour column stops here even if the choice is cancelled, so it does
        // not reach the base class and its selection handling.
        if (index.isValid() && is_colour_column(index.column())) {
            choose_colour(index.row(), index.column());
            event->accept();
            return;
        }
    }
    QTableWidget::mousePressEvent(event);
}

void StyleTableEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() &&
        toggle_cell(index.row(), index.column())) {
        event->accept();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

void StyleTableEditor::mouseMoveEvent(QMouseEvent* event) {
    QTableWidget::mouseMoveEvent(event);
    if (m_window == StyleTableWindow::riverside)
        return;
    const int col = columnAt(event->position().toPoint().x());
    // Lines are sent only when the column changes. The starting value -2 differs from the -1 of a
    // position outside the columns, so the first move always sends something.
    if (col == m_help_column)
        return;
    m_help_column = col;
    QStringList lines;
    if (col >= 0 && m_styles.row_count() > 0) {
        // Looks up the heading stored in the table, not the translated text on screen, so the help
        // works in every language.
        for (const int number : style_help_numbers(m_styles.cell(0, col)))
            lines << language_text(number);
    }
    Q_EMIT help_changed(lines);
}

} // namespace ostreva
