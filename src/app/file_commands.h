#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QWidget;

namespace ostreva {

class TableHost;

/// What a file dialog is asked for; tests answer it without a dialog.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString folder;
    QString filter;         // Qt form: "Fichiers de données (*.qzd);;Tous les fichiers (*.*)"
    QString proposed_name;  // save only
};
/// Returns the chosen path, empty when the user cancelled.
using FileChooser = std::function<QString(const FileDialogRequest&)>;

/// The file commands of the main window: "Lire un fichier de données" (`Panel12`), "Lire
/// uniquement les données  " (`Panel13`), "Enregistrer le tableau" (`Panel14`), their menu
/// entries, the replace/append/cancel and groups questions, `finalise_lecture`, the file label
/// `Label5` with its click, and "Colonnes supplémentaires" (`Panel36`).
class FileCommands final : public QObject {
    Q_OBJECT

public:
    FileCommands(TableHost& host, QWidget* parent);
    ~FileCommands() override;

    /// The file buttons (`Panel12`, `Panel13`, `Panel14`) and `Panel36`.
    QWidget* buttons() const { return m_buttons; }
    /// The file label `Label5`.
    QLabel* file_label() const { return m_file_label; }
    /// Entries of the "Fichier" menu, in menu order.
    std::vector<QAction*> menu_actions() const { return m_menu_actions; }

    /// Replaces the file dialogs (tests).
    void set_file_chooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    /// The full path of the file read or saved last, empty when none.
    QString current_path() const { return m_current_path; }

    /// Reads a file as the commands do after their dialog: full flag on or off; asks the
    /// replace/append question when the table holds analyses. Returns true when a file was read.
    bool read_path(const QString& path, bool full);
    /// Saves the document into a path (atomically); returns true on success.
    bool save_path(const QString& path);

private:
    TableHost& m_host;
    QWidget* m_buttons = nullptr;
    QLabel* m_file_label = nullptr;
    std::vector<QAction*> m_menu_actions;
    FileChooser m_chooser;
    QString m_current_path;
};

} // namespace ostreva
