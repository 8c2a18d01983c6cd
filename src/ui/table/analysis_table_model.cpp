/*
 * Serves the document's text grid to Qt views cell by cell and works out the colours they paint
 * with. Model row r is grid row r + 1, because grid row 0 holds the headings; the signal helpers
 * and the colour rules count in grid rows, and only the Qt overrides and the emitted indexes are
 * shifted. The session's announcements become either a full reset, opened before the table changes
 * and closed after it, or a dataChanged over a block. The positions of the columns the colour
 * rules need are cached in m_columns, so they must be found again before views are told of new
 * headings. The document is const here: an edit goes through the commit handler, and the model
 * then only announces it.
 */
#include "ui/table/analysis_table_model.h"

#include "core/numbers.h"
#include "core/text.h"
#include "tools/groups.h"
#include "ui/kit/document_session.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ostreva {

namespace {

const QColor k_table_background(184, 252, 240);
const QColor k_heading_background(243, 227, 195);
const QColor k_white(255, 255, 255);
const QColor k_black(0, 0, 0);
const QColor k_maroon(128, 0, 0);
const QColor k_red(255, 0, 0);
const QColor k_navy(0, 0, 128);
const QColor k_blue(0, 0, 255);
const QColor k_lime(0, 255, 0);
const QColor k_yellow(255, 255, 0);

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB reading:
// 0x0000FF gives QColor(255, 0, 0).
QColor qcolour(Colour colour) {
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

bool contains(const ColumnRange& range, int column) {
    return range.valid() && column >= range.first && column <= range.last;
}

bool same_range(const ColumnRange& a, const ColumnRange& b) {
    return a.first == b.first && a.last == b.last;
}

// Each end is looked up by its own heading, so the range takes in whatever columns lie between the
// two, whatever they are called.
ColumnRange range_of(const TextGrid& grid, std::string_view first, std::string_view last) {
    return {indice_grid(grid, first), indice_grid(grid, last)};
}

} // namespace

AnalysisTableModel::AnalysisTableModel(const Document* document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document) {
    m_bold_font.setBold(true);
    find_heading_columns();
}

AnalysisTableModel::AnalysisTableModel(const DocumentSession& session, QObject* parent)
    : AnalysisTableModel(&session.document(), parent) {
    // Opens the reset that end_table_change closes, so the session has to emit the two signals in
    // pairs, with the table changing in between.
    connect(&session, &DocumentSession::table_about_to_change, this, [this] { beginResetModel(); });
    connect(&session, &DocumentSession::table_changed, this, &AnalysisTableModel::end_table_change);
    connect(&session, &DocumentSession::cells_changed, this, &AnalysisTableModel::cells_changed);
    connect(&session, &DocumentSession::groups_changed, this, &AnalysisTableModel::groups_changed);
}

void AnalysisTableModel::groups_changed() {
    // The "Groupe" cells may hold other numbers too, not only other colours.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void AnalysisTableModel::set_document(const Document* document) {
    beginResetModel();
    m_document = document;
    end_table_change();
}

// The column positions and the current cell are put right before endResetModel, because views read
// the model again as soon as the reset ends. With 6 rows left, a current row of 6 survives and 8
// is cleared.
void AnalysisTableModel::end_table_change() {
    find_heading_columns();
    // A table that shrank below the current row has no current row until a view sets one.
    if (m_current_row > rowCount() || m_current_column >= columnCount()) {
        m_current_row = 0;
        m_current_column = -1;
    }
    endResetModel();
}

bool AnalysisTableModel::find_heading_columns() {
    HeadingColumns found;
    if (m_document != nullptr && m_document->table.grid.row_count() > 0) {
        const TextGrid& grid = m_document->table.grid;
        found.temperature = range_of(grid, "T°C", "c25°C");
        found.cations = range_of(grid, "Ca", "K");
        found.anions = range_of(grid, "HCO3", "Br");
        found.indices = range_of(grid, "IEB", "Durov_Y_NaK_Ca");
        found.groupe = indice_grid(grid, "Groupe");
        found.stat = indice_grid(grid, "Stat");
    }
    // Compared before m_columns is overwritten; the result tells cells_changed whether a repaint
    // of the edited block is enough.
    const bool moved = !same_range(found.temperature, m_columns.temperature) ||
                       !same_range(found.cations, m_columns.cations) ||
                       !same_range(found.anions, m_columns.anions) ||
                       !same_range(found.indices, m_columns.indices) ||
                       found.groupe != m_columns.groupe || found.stat != m_columns.stat;
    m_columns = found;
    return moved;
}

// A block of rows 0 to 3 over columns 2 to 4, with the rule columns unmoved, sends a header change
// for 2 to 4 and then dataChanged for model rows 0 to 2. A block of row 0 alone stops after the
// header, since bottom is then below top. With no columns, right becomes -1 and nothing is sent.
void AnalysisTableModel::cells_changed(int top, int left, int bottom, int right) {
    const int columns = columnCount();
    left = std::max(left, 0);
    right = std::min(right, columns - 1);
    if (left > right)
        return;
    if (top <= 0) {
        if (find_heading_columns()) {
            // The rule columns moved: every heading and every cell may have changed colour.
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
            if (rowCount() > 0)
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
            return;
        }
        Q_EMIT headerDataChanged(Qt::Horizontal, left, right);
        top = 1;
    }
    bottom = std::min(bottom, rowCount());
    if (bottom < top)
        return;
    // The "n" cell takes the colour of its row's group.
    if (contains({left, right}, m_columns.groupe))
        left = 0;
    Q_EMIT dataChanged(index(top - 1, left), index(bottom - 1, right));
}

// Row 0, which stands for no current row, and rows past the end are dropped here, so callers need
// not check. Only the colour roles are named because the text is unchanged.
void AnalysisTableModel::rows_changed(int first, int last) {
    const int columns = columnCount();
    if (first < 1 || last > rowCount() || first > last || columns == 0)
        return;
    Q_EMIT dataChanged(index(first - 1, 0), index(last - 1, columns - 1),
                       {Qt::BackgroundRole, Qt::ForegroundRole});
}

// The members are set before the signals, since a view may ask for colours while handling them.
// left_row is the row being left: going from 3 to 5 repaints those two and not row 4.
void AnalysisTableModel::set_current_cell(int row, int column) {
    const int left_row = m_current_row;
    m_current_row = row;
    m_current_column = column;
    if (left_row == row) {
        rows_changed(row, row);
        return;
    }
    rows_changed(left_row, left_row);
    rows_changed(row, row);
}

void AnalysisTableModel::set_whole_grid_editable(bool editable) {
    m_whole_grid_editable = editable;
}

// The editable flag is set only when a commit handler exists, so this test also keeps an empty
// m_commit from being called. A handler that returns false leaves the cell as it was, and no
// signal goes out.
bool AnalysisTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role != Qt::EditRole || !flags(index).testFlag(Qt::ItemIsEditable))
        return false;
    const int row = index.row() + 1;
    if (!m_commit(row, index.column(), value.toString()))
        return false;
    cells_changed(row, index.column(), row, index.column());
    return true;
}

int colour_brightness(Colour colour) {
    const double r = static_cast<double>(colour & 0xFFu);
    const double g = static_cast<double>((colour >> 8) & 0xFFu);
    const double b = static_cast<double>((colour >> 16) & 0xFFu);
    return static_cast<int>(std::lround(std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b)));
}

// The inner max keeps the upper bound at 0 for a grid without rows, as std::clamp needs bounds in
// order. A count of 12 over a grid of 11 rows gives 10, the heading row being left out.
int AnalysisTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_document == nullptr)
        return 0;
    // The count kept beside the table decides, but never beyond the rows the grid holds.
    return std::clamp(m_document->table.analysis_count, 0,
                      std::max(m_document->table.grid.row_count() - 1, 0));
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_document == nullptr)
        return 0;
    return m_document->table.grid.col_count();
}

int AnalysisTableModel::row_group(int row) const {
    if (m_columns.groupe < 0)
        return 0;
    // A number that is not a whole group number (31, 2.5, 1E1) draws as group 0.
    return group_index(m_document->table.grid.cell(row, m_columns.groupe));
}

// Expects a document and a group that is a valid index into couleurs_groupes; neither is checked
// here. A pure red fill has brightness 125 and gets white text, a pure green one 212 and black
// text.
AnalysisTableModel::Look AnalysisTableModel::group_look(int group) const {
    const Colour fill = m_document->couleurs_groupes[static_cast<std::size_t>(group)].fill;
    return {qcolour(fill), colour_brightness(fill) >= 130 ? k_black : k_white, false};
}

// The order of the tests sets the priority. "Groupe" comes first, so it keeps its group colour
// even in the current row, while column 0 gives its own up there to lime or yellow. A missing
// "Groupe" column is -1 and matches no column.
AnalysisTableModel::Look AnalysisTableModel::cell_look(int row, int column) const {
    const Look plain{k_table_background, k_black, false, true};
    if (m_document == nullptr || row < 1 || row >= m_document->table.grid.row_count() ||
        column < 0 || column >= columnCount())
        return plain;
    const TextGrid& grid = m_document->table.grid;
    if (column == m_columns.groupe) {
        if (!est_nombre(grid.cell(row, column)))
            return plain;
        return group_look(row_group(row));
    }
    if (column == 0 && row != m_current_row) {
        // The number test is on the cell of column 0, but the colour comes from the row's "Groupe"
        // cell.
        if (!est_nombre(grid.cell(row, 0)))
            return plain;
        return group_look(row_group(row));
    }
    if (row == m_current_row) {
        if (column == m_current_column)
            return {k_yellow, k_navy, false};
        return {k_lime, k_maroon, false};
    }
    return plain;
}

// The first match wins, so the named ranges go before the test by position. With "Groupe" at 5 and
// "Stat" at 40, columns 0 to 5 and those from 41 on share one look, and what remains between them
// is blue on white. Without the >= 0 tests, a missing "Stat" would match every column.
AnalysisTableModel::Look AnalysisTableModel::heading_look(int column) const {
    if (contains(m_columns.temperature, column))
        return {k_heading_background, k_maroon, true};
    if (contains(m_columns.cations, column))
        return {k_heading_background, k_red, false};
    if (contains(m_columns.anions, column) || contains(m_columns.indices, column))
        return {k_white, k_navy, false};
    if ((m_columns.groupe >= 0 && column <= m_columns.groupe) ||
        (m_columns.stat >= 0 && column > m_columns.stat))
        return {k_heading_background, k_navy, false};
    return {k_white, k_blue, false};
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const {
    // A model without a document has no rows, so no index passes this check and m_document can be
    // used below without a null test.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(m_document->table.grid.cell(index.row() + 1, index.column()));
    case Qt::BackgroundRole:
        return cell_look(index.row() + 1, index.column()).background;
    case Qt::ForegroundRole:
        return cell_look(index.row() + 1, index.column()).text;
    default:
        return {};
    }
}

QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (m_document == nullptr || section < 0)
        return {};
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole || section >= rowCount())
            return {};
        return section + 1;
    }
    // The row count is tested as well because the heading text is read from grid row 0.
    if (section >= columnCount() || m_document->table.grid.row_count() == 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return heading_text(m_document->table.grid.cell(0, section));
    case Qt::BackgroundRole:
        return heading_look(section).background;
    case Qt::ForegroundRole:
        return heading_look(section).text;
    case Qt::FontRole:
        if (heading_look(section).bold)
            return m_bold_font;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags AnalysisTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_commit && (m_whole_grid_editable || index.column() == m_columns.groupe))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Only the displayed text is altered; find_heading_columns searches the grid's own headings, tabs
// included.
QString heading_text(const std::string& heading) {
    QString text = QString::fromStdString(heading);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

} // namespace ostreva
