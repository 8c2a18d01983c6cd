#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace ostreva {

class DocumentSession;
class TableHost;
struct UserDialogs;

/// What a file dialog is asked for; tests answer it without a dialog.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString folder;
    QString filter;        // Qt form: "Fichiers de données (*.qzd);;Tous les fichiers (*.*)"
    QString proposed_name; // save only
};
/// Returns the chosen path, empty when the user cancelled.
using FileChooser = std::function<QString(const FileDialogRequest&)>;

/// Opens a file with the desktop's document launcher; returns false when it could not.
using FileOpener = std::function<bool(const QString& path)>;

/// Most characters the file label shows of a path.
inline constexpr int k_file_label_length = 60;

/// The path as the file label and the window caption show it: whole when it has at most
/// `k_file_label_length` characters, else its first three characters, "..." and its end,
/// `k_file_label_length` characters in all.
QString shortened_path(const QString& path);

/// A filter of the dialogs' other form ("name (*.a,*.b)|*.a;*.b|...") in Qt's form
/// ("name (*.a *.b);;..."), "*.*" becoming "*" so that names without a dot show too.
QString qt_file_filter(const QString& filter);

/// The message the window shows when memory ran short and the work under way was abandoned.
std::string out_of_memory_text();

/// The file commands of the main window: "Lire un fichier de données" (`Panel12`), "Lire
/// uniquement les données  " (`Panel13`), "Enregistrer le tableau" (`Panel14`), their menu
/// entries, the replace/append/cancel and groups questions, `finalise_lecture`, the file label
/// `Label5` with its click, and "Colonnes supplémentaires" (`Panel36`).
class FileCommands final : public QObject {
    Q_OBJECT

public:
    FileCommands(TableHost& host, DocumentSession& session, QWidget* parent);
    ~FileCommands() override;

    /// The file buttons (`Panel12`, `Panel13`, `Panel14`) and `Panel36`.
    QWidget* buttons() const { return m_buttons; }
    /// The file label `Label5`.
    QLabel* file_label() const { return m_file_label; }
    /// Entries of the "Fichier" menu, in menu order.
    std::vector<QAction*> menu_actions() const { return m_menu_actions; }

    /// Replaces the file dialogs (tests).
    void set_file_chooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    /// Replaces the document launcher that opens the extra-column files (tests).
    void set_file_opener(FileOpener opener) { m_opener = std::move(opener); }

    /// The full path of the file read or saved last, empty when none.
    QString current_path() const { return m_current_path; }
    /// Makes a file the current one: the file label shows its shortened path and the window
    /// caption the banner with it (for the imports, which read files of their own).
    void show_file(const QString& path);

    /// Reads a file as the commands do after their dialog: full flag on or off; asks the
    /// replace/append question when the table holds analyses. Returns true when a file was read.
    bool read_path(const QString& path, bool full);
    /// Saves the document into a path (atomically); returns true on success.
    bool save_path(const QString& path);

    /// "Colonnes supplémentaires": after the confirmation, writes the list of the reserved
    /// headings, puts it on the clipboard and opens it with the extra-column list.
    void extra_columns_command();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ReadFilter { data_and_text, data_and_tab_text };
    void read_command(bool full, ReadFilter filter);
    void save_command();
    void label_clicked();
    bool replace_document(const QString& file, bool full, UserDialogs& dialogs,
                          std::vector<std::string>& warnings);
    bool append_rows(const QString& file, UserDialogs& dialogs, std::vector<std::string>& warnings);
    void finalise_lecture(const QString& file, bool becomes_current);
    QString dialog_folder() const;
    bool open_file(const QString& path);

    TableHost& m_host;
    DocumentSession& m_session;
    QWidget* m_buttons = nullptr;
    QPushButton* Panel12 = nullptr; // "Lire un fichier de données"
    QPushButton* Panel13 = nullptr; // "Lire uniquement les données  "
    QPushButton* Panel14 = nullptr; // "Enregistrer le tableau"
    QPushButton* Panel36 = nullptr; // "Colonnes supplémentaires"
    QLabel* m_file_label = nullptr;
    std::vector<QAction*> m_menu_actions;
    FileChooser m_chooser;
    FileOpener m_opener;
    QString m_current_path;
};

} // namespace ostreva
