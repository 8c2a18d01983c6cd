/*
 * Presents the constants grid to Qt's views and takes their edits back into it. The grid belongs
 * to someone else and is held by reference; its row 0 supplies the horizontal headings, so model
 * row r is grid row r + 1 throughout. Column positions are looked up from the grid and cached, and
 * must be found again through reset when the grid is replaced. An accepted edit changes the grid,
 * tells the views, then calls on_edit so that the owner can recompute what depends on it.
 */
#include "ui/constants_model.h"

#include "chem/constants.h"
#include "core/numbers.h"
#include "core/text.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_headings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace ostreva {

namespace {

const QColor k_aqua(0, 255, 255);
const QColor k_lime(0, 255, 0);

// Gives an empty text for any position outside the grid, including column -1 for a heading that
// was not found. The static string keeps the returned reference valid.
const std::string& grid_cell(const TextGrid& grid, int row, int col) {
    static const std::string empty;
    if (row < 0 || row >= grid.row_count() || col < 0 || col >= grid.col_count())
        return empty;
    return grid.cell(row, col);
}

} // namespace

// Rounds by writing the number in scientific form and reading it back: 0.0340457 is written as
// 3.4046e-02, read as 0.034046 and passed to general_form. Text that is no number, zero and
// non-finite values come back exactly as stored.
std::string shown_kt(const std::string& cell) {
    // Five significant digits: as many as a log K of four decimals carries.
    constexpr int k_digits = 5;
    const std::string_view text = trim_view(cell);
    if (!est_nombre(text))
        return cell;
    const double k = lire_nombre(text);
    if (!std::isfinite(k) || k == 0)
        return cell;
    char digits[32];
    // The precision counts digits after the point, hence one less than the significant digits.
    const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), k,
                                                       std::chars_format::scientific, k_digits - 1);
    double rounded = k;
    std::from_chars(std::begin(digits), written.ptr, rounded);
    return general_form(rounded);
}

ConstantsModel::ConstantsModel(ConstantsTable& constants, QObject* parent)
    : QAbstractTableModel(parent), m_constants(constants) {
    m_columns = find_constant_columns(grid());
}

const TextGrid& ConstantsModel::grid() const {
    return m_constants.grid;
}

void ConstantsModel::reset() {
    beginResetModel();
    // The columns are found between the two reset calls, so no view reads the new grid with the
    // old positions.
    m_columns = find_constant_columns(grid());
    endResetModel();
}

// Repaints cells only; a change in the number of rows or columns needs reset. An empty table has
// no corner indexes to name, hence the test.
void ConstantsModel::values_changed() {
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ConstantsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid().row_count() - 1);
}

int ConstantsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid().col_count();
}

// K(T) is rounded for display alone: the edit role, and anything that reads the grid directly,
// gets the stored text with all its digits.
QVariant ConstantsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == m_columns.k_t)
            return qt_text(shown_kt(grid_cell(grid(), row, column)));
        return qt_text(grid_cell(grid(), row, column));
    case Qt::EditRole:
        return qt_text(grid_cell(grid(), row, column));
    case Qt::ToolTipRole:
        // a reaction longer than its column is read whole here
        if (column == m_columns.reaction && !grid_cell(grid(), row, column).empty())
            return qt_text(grid_cell(grid(), row, column));
        return {};
    case Qt::BackgroundRole:
        if (const QColor colour = background(row, column); colour.isValid())
            return colour;
        return {};
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant ConstantsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return table_heading_text(grid_cell(grid(), 0, section), current_language_texts());
    return section + 1;
}

Qt::ItemFlags ConstantsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_editable && !is_result_column(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ConstantsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row() + 1;
    std::string text = std_text(value.toString());
    // Leaving an editor without a change counts as success but neither notifies the views nor
    // calls on_edit, so no recalculation starts.
    if (grid_cell(grid(), row, index.column()) == text)
        return true;
    m_constants.grid.set(row, index.column(), std::move(text));
    if (index.column() == m_columns.short_name || index.column() == m_columns.name)
        m_columns = find_constant_columns(grid());
    Q_EMIT dataChanged(index, index);
    // Comes last, when grid and columns are up to date, because the handler may read them and have
    // the views repainted.
    if (on_edit)
        on_edit();
    return true;
}

// The window writes these at every evaluation: a typed value would not last.
bool ConstantsModel::is_result_column(int column) const {
    return column == m_columns.log_k_t || column == m_columns.k_t;
}

// Takes a grid row, not a model row. The first three columns of species rows are settled first;
// other cells go by which coefficients are filled. With A empty and dH given, log K(T) and dH turn
// aqua; with dH empty and log K(25) given, log K(T) turns lime. The invalid colour returned
// otherwise makes data leave the background alone.
QColor ConstantsModel::background(int row, int column) const {
    // The species part only: the first mineral after it is no species.
    const int last_species = m_constants.last_species_row;
    if (column < 3 && row <= last_species)
        return k_aqua;
    const bool a_empty = trim_view(grid_cell(grid(), row, m_columns.a)).empty();
    const bool dh_empty = trim_view(grid_cell(grid(), row, m_columns.dh)).empty();
    const bool log_k25_empty = trim_view(grid_cell(grid(), row, m_columns.log_k25)).empty();
    if (a_empty && !dh_empty) {
        if (column == m_columns.log_k_t || column == m_columns.dh)
            return k_aqua;
    } else if (dh_empty && !log_k25_empty) {
        if (column == m_columns.log_k_t)
            return k_lime;
    }
    return {};
}

} // namespace ostreva
