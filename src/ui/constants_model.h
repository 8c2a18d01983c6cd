#pragma once

#include "chem/constants.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <string>

namespace ostreva {

struct ConstantsTable;

/// A "K(T)" cell as the constants table shows it: its number rounded to five significant digits
/// in the general form (0.034046, 4.4478E-7), any other text as it is.
std::string shown_kt(const std::string& cell);

/// The constants table `StringGrid2` of the constants window over the workspace's constants
/// (grid row 0 is the heading): species rows and the log K columns coloured as the window shows
/// them, cells editable while the window allows it, except log K(T) and K(T).
class ConstantsModel final : public QAbstractTableModel {
public:
    /// A model over the constants table, not editable.
    ConstantsModel(ConstantsTable& constants, QObject* parent);

    /// Called after every edit that changed a cell.
    std::function<void()> on_edit;

    /// The constants grid, heading row included.
    const TextGrid& grid() const;
    /// The columns found in the grid's heading.
    const ConstantColumns& columns() const { return m_columns; }
    /// True while the cells other than log K(T) and K(T) take edits.
    bool editable() const { return m_editable; }
    /// Lets the cells take edits or not.
    void set_editable(bool editable) { m_editable = editable; }

    /// The grid was replaced: its columns found again and the views reset.
    void reset();
    /// Every value may have changed (an evaluation at a temperature): the views repaint.
    void values_changed();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool is_result_column(int column) const;
    QColor background(int row, int column) const;

    ConstantsTable& m_constants;
    ConstantColumns m_columns;
    bool m_editable = false;
};

} // namespace ostreva
