#pragma once

#include <QObject>

#include <functional>
#include <string>

class QKeyEvent;

namespace ostreva {

class AnalysisGrid;
class DocumentSession;
class TableHost;

/// What the analysis grid does to its flag and heading columns: a double click on a data cell
/// toggles its flag (`inverse_groupe_ou_aff`), a Piper letter toggles its part of the "Piper"
/// cell, a double click on one of the first five headings sets the fixed columns, and a right
/// click offers the column-wide operation of the cell's column.
class ColumnCommands final : public QObject {
    Q_OBJECT

public:
    /// Takes over the double clicks and right clicks of `grid`, the grid over the session's
    /// table; selected_group gives the group a "Groupe" cell takes (1 to 30).
    ColumnCommands(TableHost& host, DocumentSession& session, AnalysisGrid& grid,
                   std::function<int()> selected_group, QObject* parent);

    /// A double click on a data cell: `inverse_groupe_ou_aff` on that cell.
    void toggle_cell(int row, int column);
    /// A double click on the heading of one of the first five columns: the fixed columns.
    void heading_double_clicked(int column);
    /// A right click on a cell: the column-wide operation of its column, as answered.
    void column_operation(int row, int column);
    /// A key released on a "Piper" cell: its letter toggles that part of the cell; a letter
    /// of no part, and "C", beep.
    void piper_key(int row, int column, const QKeyEvent& event);

Q_SIGNALS:
    /// A double click toggled a flag: the current cell's value may have changed.
    void cell_toggled();

private:
    int analysis_count() const;

    TableHost& m_host;
    DocumentSession& m_session;
    AnalysisGrid& m_grid;
    std::function<int()> m_selected_group;
};

} // namespace ostreva
