#pragma once

#include <QObject>

#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ostreva {

class TableHost;

/// The editing of the analysis grid: the two editing modes, the current-cell fields `Edit1`,
/// `Edit2`, `Edit4`, the keys, the wheel, the clicks and double clicks, the column operations
/// of the right button, insertion, deletion, the four sorts, the search in Nom/Libellé and the
/// navigation buttons. It builds its own widgets; the main window places the two bars.
class TableEditor final : public QObject {
    Q_OBJECT

public:
    /// Builds the widgets (parented to `parent`) and takes over the host's grid events.
    TableEditor(TableHost& host, QWidget* parent);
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

private:
    TableHost& m_host;
    QWidget* m_edit_bar = nullptr;
    QWidget* m_command_bar = nullptr;
    std::vector<QAction*> m_menu_actions;
};

} // namespace ostreva
