#pragma once

#include <QList>
#include <QTableView>

#include <functional>
#include <vector>

class QKeyEvent;

namespace ostreva {

class AnalysisTableModel;

/// The analysis grid `StringGrid1`: a table view over the analysis table whose first columns
/// (0 to 5 of them, "n" to "Groupe") stay in place when it scrolls sideways. A second view over
/// the same model shows those columns over the left edge and follows the vertical scrolling,
/// the row heights, the column widths and the selection.
///
/// Rows are given in the table's numbering everywhere in this interface: row 1 is the first
/// analysis (model row 0). Clicks and keys in either view reach the same handlers. A reset of
/// the model (a read, a calculation run, a sort) keeps the column widths and the current cell.
class AnalysisGrid final : public QTableView {
    Q_OBJECT

public:
    static constexpr int k_max_fixed_columns = 5;
    static constexpr int k_heading_height = 18;
    static constexpr int k_row_height = 15;
    static constexpr int k_default_column_width = 42;

    explicit AnalysisGrid(QWidget* parent = nullptr);

    /// Shows the model; the grid keeps the pointer (the model must outlive it).
    void set_table_model(AnalysisTableModel* model);
    AnalysisTableModel* table_model() const { return m_model; }

    /// The view that shows the fixed columns.
    QTableView* frozen_view() const;

    /// Number of columns that stay in place (clamped to 0..5 and to the column count).
    void set_fixed_columns(int count);
    int fixed_columns() const;

    /// Column widths of a new table: 42 px, with "n" 28, "Nom" 120, "Libellé" 120, "Date" 70,
    /// "Groupe" 40 and "Schoeller" 50; other columns keep the default. "n" is widened to its
    /// widest cell.
    void set_default_column_widths();
    /// Pixels the "n" column needs to show its widest cell whole: at least 28, at most 120.
    int number_column_width() const;

    /// The current cell in table rows (1..N) and columns; moves the selection to that one cell
    /// and brings it into view.
    void set_current_cell(int row, int column);
    int current_row() const;    // 0 when the table has no row
    int current_column() const; // -1 when none

    /// The first scrollable column shown at the left edge, and the first row shown at the top.
    int left_column() const;
    void set_left_column(int column);
    int top_row() const;
    void set_top_row(int row);
    /// Scrollable columns and rows fully in view.
    int visible_columns() const;
    int visible_rows() const;
    /// When the current cell lies outside the visible area, makes it the left column or the
    /// top row (the rule after arrows, Page Up, Page Down and the wheel).
    void keep_current_cell_visible();

    /// The selected range in table rows and columns; a single cell when nothing else is selected.
    struct Range {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        bool single() const { return top == bottom && left == right; }
    };
    Range selected_range() const;

    /// Called before the grid's own handling of a key press (pressed true) or release; returns
    /// true when it took the key.
    using KeyHandler = std::function<bool(QKeyEvent& event, bool pressed)>;
    void set_key_handler(KeyHandler handler) { m_key_handler = std::move(handler); }
    /// Called for every turn of the wheel with its whole notches, positive down; returns true
    /// when it took the wheel, and the current cell is then brought back into view. Without a
    /// handler, or when it declines, the grid scrolls.
    using WheelHandler = std::function<bool(int notches)>;
    void set_wheel_handler(WheelHandler handler) { m_wheel_handler = std::move(handler); }
    /// Installs the filter on every cell editor the grid opens (the "Groupe" key rules).
    void set_editor_event_filter(QObject* filter) { m_editor_filter = filter; }
    QObject* editor_event_filter() const { return m_editor_filter; }

    /// Typed letters never move the current cell: they open the editor or go to the key handler.
    void keyboardSearch(const QString& search) override;
    /// Scrolls a cell into view beside the fixed columns; a fixed cell only moves the rows.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    /// A left click on a data cell (before editing starts).
    void cell_clicked(int row, int column);
    void cell_double_clicked(int row, int column);
    void heading_double_clicked(int column);
    void cell_right_clicked(int row, int column);
    /// The current cell changed (keys, clicks, set_current_cell).
    void current_cell_changed(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    /// Opens the editor of a fixed column in the frozen view, where the cell is seen.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    class FrozenView;

    void sync_frozen_columns();
    void update_frozen_geometry();
    int frozen_width() const;
    void current_index_changed(const QModelIndex& current);
    void save_column_widths();
    void table_reset();
    bool frozen_viewport_event(QEvent* event);

    AnalysisTableModel* m_model = nullptr;
    FrozenView* m_frozen = nullptr;
    int m_fixed_columns = 2; // as asked; fewer when the table has fewer columns
    KeyHandler m_key_handler;
    WheelHandler m_wheel_handler;
    int m_wheel_delta = 0; // eighths of a degree not yet turned into whole notches
    QObject* m_editor_filter = nullptr;
    std::vector<int> m_saved_widths;
    bool m_syncing_frozen = false; // the frozen view's own width changes are not the user's
    QList<QMetaObject::Connection> m_model_connections;
};

} // namespace ostreva
