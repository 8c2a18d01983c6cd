#pragma once

#include "core/analysis_table.h"

#include <QAbstractTableModel>

namespace ostreva {

/// The analysis table as a Qt model, read in place: row 0 of the table gives the horizontal
/// headings, table rows 1..N are the model's rows 0..N-1. Nothing is copied per cell.
class AnalysisTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    /// A model over the table; the table must outlive the model or be replaced by set_table.
    explicit AnalysisTableModel(const AnalysisTable* table = nullptr, QObject* parent = nullptr);

    /// Shows another table (or none), with one reset.
    void set_table(const AnalysisTable* table);
    /// Runs a change of the table as a whole (a read, a calculation run, a sort) between the
    /// two halves of one reset, so views never see a half-changed table.
    template <class Change> void change_table(Change&& change) {
        beginResetModel();
        change();
        endResetModel();
    }
    /// The table shown, or nullptr.
    const AnalysisTable* table() const { return m_table; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const AnalysisTable* m_table = nullptr;
};

/// A heading as the grid shows it: the tabs that spread some headings over several spreadsheet
/// columns become blanks.
QString heading_text(const std::string& heading);

} // namespace ostreva
