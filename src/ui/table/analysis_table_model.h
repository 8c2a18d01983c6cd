#pragma once

#include "core/analysis_table.h"
#include "core/document.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <functional>

namespace ostreva {

class DocumentSession;

/// The analysis table of a document as a Qt model, read in place: row 0 of the table gives the
/// horizontal headings, table rows 1..N are the model's rows 0..N-1. Nothing is copied per
/// cell. Colours and fonts follow the grid's drawing rules (heading colours by column range,
/// group colours in "Groupe" and "n", the current row in lime with its current cell yellow).
class AnalysisTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    /// A model over a document it does not follow (a change shows after `set_document`); the
    /// document must outlive the model or be replaced.
    explicit AnalysisTableModel(const Document* document = nullptr, QObject* parent = nullptr);
    /// A model over the session's document that follows what the session announces: a whole
    /// table change is one reset, a block of cells one signal, a group change repaints colours.
    explicit AnalysisTableModel(const DocumentSession& session, QObject* parent = nullptr);

    /// Shows another document (or none), with one reset.
    void set_document(const Document* document);
    const Document* document() const { return m_document; }
    /// The table shown, or nullptr.
    const AnalysisTable* table() const { return m_document ? &m_document->table : nullptr; }

    /// The current cell (table row 1..N, column) whose row is drawn in lime; repaints the rows
    /// it leaves and enters.
    void set_current_cell(int row, int column);
    int current_row() const { return m_current_row; }
    int current_column() const { return m_current_column; }

    /// "Saisie globale": every cell is editable; otherwise only the "Groupe" column is.
    void set_whole_grid_editable(bool editable);
    bool whole_grid_editable() const { return m_whole_grid_editable; }

    /// Stores what the user typed into a cell (table row, column, text); returns true when the
    /// cell changed. Without a handler nothing can be edited.
    using CommitHandler = std::function<bool(int row, int column, const QString& text)>;
    void set_commit_handler(CommitHandler handler) { m_commit = std::move(handler); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// How a cell or a heading is painted: what BackgroundRole, ForegroundRole and FontRole give.
    struct Look {
        QColor background;
        QColor text;
        bool bold = false;
        bool plain = false; // no rule applies: the table's own colours
    };
    /// The look of a data cell (table row 1..N, column): group colours in "Groupe" and "n",
    /// the current row lime with its current cell yellow, the table background elsewhere.
    Look cell_look(int row, int column) const;
    /// The look of the heading of a column, by the range its heading lies in.
    Look heading_look(int column) const;

private:
    // Columns the drawing rules look for, found by heading once per reset or heading change.
    struct HeadingColumns {
        ColumnRange temperature; // "T°C" .. "c25°C"
        ColumnRange cations;     // "Ca" .. "K"
        ColumnRange anions;      // "HCO3" .. "Br"
        ColumnRange indices;     // "IEB" .. "Durov_Y_NaK_Ca"
        int groupe = -1;
        int stat = -1;
    };
    void end_table_change();
    /// Tells the views that the cells of a block changed (table rows, inclusive), with one
    /// signal; heading changes (row 0) go to the header.
    void cells_changed(int top, int left, int bottom, int right);
    /// Every cell may have changed: the groups changed.
    void groups_changed();
    /// Finds the columns of the drawing rules again; true when one of them moved.
    bool find_heading_columns();
    /// Group of a table row whose "Groupe" cell holds 1..30, otherwise 0.
    int row_group(int row) const;
    Look group_look(int group) const;
    void rows_changed(int first, int last);

    const Document* m_document = nullptr;
    HeadingColumns m_columns;
    QFont m_bold_font;
    int m_current_row = 0;
    int m_current_column = -1;
    bool m_whole_grid_editable = false;
    CommitHandler m_commit;
};

/// A heading as the grid shows it: the tabs that spread some headings over several spreadsheet
/// columns become blanks.
QString heading_text(const std::string& heading);

/// Brightness of a colour, 0..255: round(sqrt(0.241 R² + 0.691 G² + 0.068 B²)); text on a fill
/// of brightness 130 or more is black, otherwise white.
int colour_brightness(Colour colour);

} // namespace ostreva
