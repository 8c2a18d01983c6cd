#pragma once

#include "core/document.h"
#include "store/app_folders.h"
#include "store/backup_store.h"
#include "ui/table/file_commands.h"

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <filesystem>
#include <vector>

class QAction;
class QMenu;
class QTimer;

namespace ostreva {

class CaptionRegistry;
class TableHost;
struct UserDialogs;

/// The version the splash window and the window caption show.
inline constexpr const char* k_program_version = "9.36";

/// The lock file that keeps a second copy of the program from starting on the same folder.
inline constexpr const char* k_instance_lock_name = "~ostreva.~lck";

/// The single-instance lock: a lock file in the writable folder. A lock left by a program that
/// crashed is taken over; a live one, even of this same process, is not.
class SingleInstanceLock {
public:
    /// A lock on the folder's lock file, not taken yet.
    explicit SingleInstanceLock(const std::filesystem::path& writable_folder);

    /// Takes the lock; false when another running copy holds it or the file cannot be made.
    bool acquire();
    /// The one line a refused start writes on standard error.
    QString refusal() const;

private:
    QString m_path;
    QLockFile m_lock;
};

/// The splash window `TSplashForm`: 418 × 345 pixels, borderless, on top, centred, with the
/// program's name and version drawn on its sand-coloured ground. It closes (and deletes
/// itself) when the mouse moves over it or over a watched window, or after its time is up.
class SplashWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int k_width = 418;
    static constexpr int k_height = 345;
    static constexpr int k_default_time_ms = 4000;

    /// A hidden splash that closes itself `time_ms` milliseconds from now.
    explicit SplashWindow(int time_ms = k_default_time_ms);
    ~SplashWindow() override;

    /// Closes the splash as soon as the mouse moves over this window or one of its children.
    void watch(QWidget* window);
    /// Centres the splash on the primary screen and shows it on top.
    void show_centred();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> m_watched;
    QTimer* m_timer = nullptr;
};

/// How the program treats the file named on its command line.
enum class StartFileKind {
    none,       // nothing named: the backup is offered
    reserved,   // "z_exe.qzd": opens nothing
    data,       // ".qzd", ".txt", ".csv", ".tsv": read by the file commands
    workbook,   // ".xls", ".xlsx", ".ods": the spreadsheet import
    instrument, // ".prn": the instrument-file import
    unknown,
};

/// The file named on the command line (arguments as QCoreApplication gives them, the program
/// first): the arguments after the program joined by blanks, as an unquoted path with blanks
/// arrives in pieces, then one pair of surrounding double quotes removed.
QString start_file_argument(const QStringList& arguments);

/// The kind of a start file by its extension, whatever its case; only a file named exactly
/// "z_exe.qzd" is reserved.
StartFileKind start_file_kind(const QString& path);

/// What start-up and exit need from the main window; the main window implements it, tests use
/// a host of their own.
class SessionHost {
public:
    virtual ~SessionHost() = default;

    /// Where questions and messages go.
    virtual UserDialogs& dialogs() = 0;
    /// The program folders (backup, settings, recent files).
    virtual const AppFolders& folders() const = 0;
    /// The open document, as the backup stores it.
    virtual const Document& document() const = 0;
    /// The table's modified flag.
    virtual bool is_modified() const = 0;
    virtual void set_modified(bool modified) = 0;
    /// Reads a data or text file as "Lire un fichier de données" does after its dialog
    /// (the replace/append question included); true when it was read.
    virtual bool read_file(const QString& path) = 0;
    /// Shows a document read back from the backup: it replaces the table, the calculation
    /// runs, the file label and the caption show the path; it never becomes the file that
    /// saving proposes.
    virtual void show_backup(Document document, const QString& path) = 0;
    /// Saves the table as "Enregistrer le tableau" does, with its dialog; true only when the
    /// table was written (false when cancelled or failed).
    virtual bool save_table() = 0;
    /// The settings the controls hold, stored at exit.
    virtual ExitSettings exit_settings() const = 0;
    /// Ends the event loop (never by closing the main window, whose close runs the exit).
    virtual void quit_application() = 0;
};

/// What the command-line file or the backup offer did at start.
enum class StartOutcome {
    file_read,       // the named data file was read
    file_not_read,   // a file was named but not read (told to the user)
    reserved,        // "z_exe.qzd": nothing opened
    backup_read,     // the backup was read back and marks the table modified
    backup_declined, // the user refused the backup, which was deleted
    no_backup,       // nothing named and no backup
    backup_failed,   // the backup could not be read or deleted (told to the user)
};

/// `Traite_parametre`: opens the command-line file once the main window is shown, or offers
/// the backup when none is named.
class StartupSequence {
public:
    /// Works on the host's document, dialogs and folders.
    explicit StartupSequence(SessionHost& host) : m_host(host) {}

    /// Handles the file of the command line (arguments as QCoreApplication gives them).
    StartOutcome traite_parametre(const QStringList& arguments);
    /// The backup offer of a start without a file (`sauvegarde_table` "entrée").
    StartOutcome offer_backup();

private:
    SessionHost& m_host;
};

/// Most characters a recent-files entry shows before it is shortened.
inline constexpr int k_recent_caption_length = 100;

/// The caption of a recent-files entry: the path, or when it is longer than 100 characters
/// its first three characters, ".../" and the file name; "&" doubled so that it shows.
QString recent_file_caption(const QString& path);

/// The recent-files entries (`init_menu_anc_fic_nom`): five under the "&Rouvrir" menu and
/// five at the end of the "Fichier" menu after a separator, each running `Rouvrir` on the path
/// it shows. The list is cleaned at construction and the entries are built again whenever one
/// of the two menus opens, so that they follow every read and save.
class RecentFilesMenu final : public QObject {
    Q_OBJECT

public:
    /// Cleans the list file, adds the separator and the entries to the file menu and builds
    /// the "&Rouvrir" menu (caption registered).
    RecentFilesMenu(SessionHost& host, QMenu* file_menu, CaptionRegistry& captions,
                    QObject* parent = nullptr);

    /// The "&Rouvrir" menu; the main window puts it where it wants.
    QMenu* reopen_menu() const { return m_reopen_menu; }
    /// Entry k (0 to 4) of the "&Rouvrir" menu and of the "Fichier" menu.
    QAction* reopen_entry(int slot) const { return m_reopen_entries.at(slot); }
    QAction* file_entry(int slot) const { return m_file_entries.at(slot); }
    QAction* separator() const { return m_separator; }

    /// `init_menu_anc_fic_nom`: captions from the list file, entries of empty slots and of
    /// files that are gone hidden, the separator only when an entry shows.
    void init_menu_anc_fic_nom();
    /// `Rouvrir`: opens a path as the entries do; true when it was read.
    bool Rouvrir(const QString& path);

private:
    SessionHost& m_host;
    QMenu* m_reopen_menu = nullptr;
    QAction* m_separator = nullptr;
    std::array<QAction*, k_recent_file_slots> m_reopen_entries{};
    std::array<QAction*, k_recent_file_slots> m_file_entries{};
};

/// What `sortie` ended with.
enum class ExitOutcome {
    stays,                  // back to the program
    ended,                  // settings stored, program ended
    ended_without_settings, // "Quitter" at the save question: backup deleted, nothing stored
};

/// The exit sequence `sortie` ("Quitter", "&Quitter", closing the main window) and the option
/// "Quitter sans confirmation". No path of it loses work: a save that is cancelled or fails
/// returns to the program with the backup kept, and a direct exit first writes the table to the
/// backup, staying when a modified table cannot be written there. When the desktop session
/// ends, `commit_data` writes the backup and the settings without a question.
class ExitSequence final : public QObject {
    Q_OBJECT

public:
    /// Watches the main window's close requests: each one runs `sortie` instead of closing.
    /// The option starts as the settings file has it.
    ExitSequence(SessionHost& host, QWidget* main_window, CaptionRegistry& captions);

    /// The checkable entry "Quitter sans confirmation" (setting "quit_direct").
    QAction* quit_direct_action() const { return m_quit_direct; }

    /// Runs the exit sequence.
    ExitOutcome sortie();
    /// Writes the table to the backup (when it holds an analysis) and stores the settings,
    /// asking nothing; for QGuiApplication::commitDataRequest.
    void commit_data();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ExitSettings settings_to_store() const;
    bool keep_table_in_backup();
    void store_settings();
    void delete_backup();
    void end();

    SessionHost& m_host;
    QWidget* m_main_window = nullptr;
    QAction* m_quit_direct = nullptr;
    bool m_running = false;
    bool m_ending = false;
};

/// The file dialogs FileCommands shows by default, for wrapping.
FileChooser dialog_file_chooser(QWidget* parent);

/// A chooser that keeps saves off the backup: a save dialog never proposes the backup's name,
/// and a save path that is the backup (after ".qzd" is added as the save command does) is
/// refused with a message through the host's dialogs and reads as a cancelled dialog.
FileChooser backup_guarded_chooser(FileChooser chooser, TableHost& host);

/// True when a save into the path is refused because it is the backup; tells the user so.
bool refuse_backup_save(const AppFolders& folders, const QString& path, UserDialogs& dialogs);

} // namespace ostreva
