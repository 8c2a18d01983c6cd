#pragma once

#include "core/document.h"
#include "core/table_edit.h"

#include <QObject>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ostreva {

class AnalysisGrid;
class ColumnCommands;
class DocumentSession;
class TableHost;

/// The editing of the analysis grid: the two editing modes, the current-cell fields `Edit1`,
/// `Edit2`, `Edit4`, the keys, the wheel, insertion, deletion, the four sorts, the search in
/// Nom/Libellé and the navigation buttons; the flag toggles and column operations of the clicks
/// and double clicks are its `ColumnCommands`. It builds its own widgets; the main window
/// places the two bars.
class TableEditor final : public QObject {
    Q_OBJECT

public:
    /// Builds the widgets (parented to `parent`) and takes over the events of `grid`, the grid
    /// over the session's table; selected_group gives the group a double click on a "Groupe"
    /// cell writes (1 to 30).
    TableEditor(TableHost& host, DocumentSession& session, AnalysisGrid& grid,
                std::function<int()> selected_group, QWidget* parent);
    ~TableEditor() override;

    /// The editing-mode buttons and the current-cell fields with their title panels.
    QWidget* edit_bar() const { return m_edit_bar; }
    /// Navigation, sort, insertion and deletion buttons and the search field.
    QWidget* command_bar() const { return m_command_bar; }
    /// Entries of the "Edition" menu ("Effacer le contenu des cellules sélectionnées  Suppr",
    /// "Insérer une analyse      Ins", ...), owned by the editor.
    std::vector<QAction*> menu_actions() const { return m_menu_actions; }

    /// True in "Saisie globale".
    bool global_mode() const;
    /// Switches the editing mode as its radio button does.
    void set_global_mode(bool global);
    /// What the window does when it is activated again: the fixed columns of the mode, and the
    /// saved view (left column, current cell) put back.
    void window_activated();
    /// What the window does when it is deactivated: the view is saved.
    void window_deactivated();

    /// Enter in `Edit1`: stores its text into the current cell.
    void commit_edit1();
    /// The Delete key: clears the selected cells, after the question the mode asks.
    void clear_selection();
    /// F9: copies the current cell into the same column of every analysis below, if confirmed.
    void copy_current_down();
    /// F8: puts the current column on the clipboard, if confirmed.
    void copy_column_to_clipboard();
    /// Escape or Ctrl+Z: gives the current cell back the text it held when it was selected.
    void restore_current_cell();
    /// `inserer_analyse` (`Panel30`): asks where, then inserts an empty analysis.
    void insert_analysis();
    /// Which buttons `effacer_analyse` was started from.
    enum class DeleteButton { down, up }; // `Panel31`, `Panel64`
    /// `effacer_analyse`: asks which analyses, removes them and recalculates the table.
    void delete_analyses(DeleteButton button);
    /// Sorts the analyses on the current column.
    void sort_current_column(SortKind kind);
    /// Searches `Edit5`'s text in Nom/Libellé after or before the current row; true on a match.
    bool search(SearchDirection direction);
    /// The navigation buttons, from "<< Début" to "Fin >>".
    enum class Navigation { first, left, cations, anions, right, last };
    /// Scrolls as the navigation button does and makes the new left column the current one.
    void navigate(Navigation where);
    /// The flag toggles and column-wide operations of the grid's clicks and double clicks.
    ColumnCommands& columns() const { return *m_columns; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_edit_bar(QWidget* parent);
    void build_command_bar(QWidget* parent);
    void build_menu_actions();
    void connect_grid();

    void apply_mode(bool global);
    void take_current_cell(int row, int column);
    void forget_current_cell();
    void select_cell(int row, int column);
    void change_whole_table(const std::function<void(Document&)>& change, int row, int column);

    bool store_typed(int row, int column, std::string_view typed);
    void enter_in_cell();
    bool on_grid_key(QKeyEvent& event, bool pressed);
    bool on_wheel(int notches);
    bool on_editor_key(QLineEdit& editor, QKeyEvent& event);

    std::string heading(int column) const;
    std::string cell_text(int row, int column) const;
    bool valid_cell(int row, int column) const;
    int analysis_count() const;

    TableHost& m_host;
    DocumentSession& m_session;
    AnalysisGrid& m_grid;
    ColumnCommands* m_columns = nullptr;
    QWidget* m_edit_bar = nullptr;
    QWidget* m_command_bar = nullptr;
    std::vector<QAction*> m_menu_actions;

    QRadioButton* Modif_cellule_RadioButton1 = nullptr;
    QRadioButton* Modif_globale_RadioButton2 = nullptr;
    QLabel* Panel2 = nullptr;   // "Modification par cellule"
    QLabel* Panel3 = nullptr;   // "Saisie globale"
    QLabel* Panel4 = nullptr;   // "Valeur courante"
    QLabel* Panel5 = nullptr;   // "Nouvelle valeur"
    QLabel* Panel6 = nullptr;   // "="
    QLineEdit* Edit1 = nullptr; // the new value
    QLineEdit* Edit2 = nullptr; // the current value, read-only
    QLineEdit* Edit4 = nullptr; // the stored result of a formula
    QLineEdit* Edit5 = nullptr; // the search text
    QLabel* Panel35 = nullptr;  // "Rechercher dans Nom/Libellé"

    // The cell selected last and the text it held then: what Escape gives back.
    struct SelectedCell {
        int row = 0;
        int column = -1;
        std::string text;
        bool valid = false;
    };
    SelectedCell m_selected;

    // The view saved when the window is deactivated.
    struct SavedView {
        int left = 0;
        int row = 0;
        int column = -1;
        bool valid = false;
    };
    SavedView m_saved_view;
};

} // namespace ostreva
