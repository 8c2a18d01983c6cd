/*
 * Serves the document's table to Qt views, reading it afresh on each request, so the document must
 * stay alive while it is set here. Changes of the whole table are wrapped in a model reset,
 * smaller ones are announced through cells_changed in table coordinates, and an edit made in a
 * view is passed on as text to m_commit.
 */
#include "app/analysis_table_model.h"

#include <algorithm>

namespace ostreva {

AnalysisTableModel::AnalysisTableModel(const Document* document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document) {}

void AnalysisTableModel::set_document(const Document* document) {
    beginResetModel();
    m_document = document;
    end_table_change();
}

// Needs a beginResetModel before it, as in set_document.
void AnalysisTableModel::end_table_change() {
    endResetModel();
}

void AnalysisTableModel::cells_changed(int top, int left, int bottom, int right) {
    // Table row 0 holds the headings, which Qt announces by a separate signal. Rows 0 to 3 give a
    // heading change plus model rows 0 to 2; row 0 alone gives only the heading change.
    if (top <= 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, left, right);
        top = 1;
    }
    if (bottom >= top)
        Q_EMIT dataChanged(index(top - 1, left), index(bottom - 1, right));
}

void AnalysisTableModel::set_current_cell(int row, int column) {
    m_current_row = row;
    m_current_column = column;
}

void AnalysisTableModel::set_whole_grid_editable(bool editable) {
    m_whole_grid_editable = editable;
}

bool AnalysisTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Without a commit handler every edit is refused; otherwise the handler's answer decides.
    if (!index.isValid() || role != Qt::EditRole || !m_commit)
        return false;
    return m_commit(index.row() + 1, index.column(), value.toString());
}

int colour_brightness(Colour colour) {
    (void)colour;
    return 255;
}

// A count of 12 over a grid of 10 rows gives 9, as the heading row is not an analysis.
int AnalysisTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_document == nullptr)
        return 0;
    // The count kept beside the table decides, but never beyond the rows the grid holds.
    return std::clamp(m_document->table.analysis_count, 0, std::max(m_document->table.grid.row_count() - 1, 0));
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_document == nullptr)
        return 0;
    return m_document->table.grid.col_count();
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const {
    // Also covers a null document: the model then has no rows, so no index passes.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return QString::fromStdString(m_document->table.grid.cell(index.row() + 1, index.column()));
}

QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || m_document == nullptr || section < 0)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section >= columnCount() || m_document->table.grid.row_count() == 0)
            return {};
        return heading_text(m_document->table.grid.cell(0, section));
    }
    if (section >= rowCount())
        return {};
    // The row number shown equals the table row, since the headings take row 0.
    return section + 1;
}

Qt::ItemFlags AnalysisTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString heading_text(const std::string& heading) {
    QString text = QString::fromStdString(heading);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

} // namespace ostreva
