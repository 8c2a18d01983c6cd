#include "app/analysis_table_model.h"

#include <algorithm>

namespace ostreva {

AnalysisTableModel::AnalysisTableModel(const AnalysisTable* table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

void AnalysisTableModel::set_table(const AnalysisTable* table) {
    beginResetModel();
    m_table = table;
    endResetModel();
}

int AnalysisTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_table == nullptr)
        return 0;
    // The count kept beside the table decides, but never beyond the rows the grid holds.
    return std::clamp(m_table->analysis_count, 0, std::max(m_table->grid.row_count() - 1, 0));
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_table == nullptr)
        return 0;
    return m_table->grid.col_count();
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return QString::fromStdString(m_table->grid.cell(index.row() + 1, index.column()));
}

QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || m_table == nullptr || section < 0)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section >= columnCount() || m_table->grid.row_count() == 0)
            return {};
        return heading_text(m_table->grid.cell(0, section));
    }
    if (section >= rowCount())
        return {};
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
