#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

namespace ostreva {

struct UserDialogs;

/// Starts a program detached with its arguments, each one argument of the program (no shell);
/// returns true when it started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
/// Opens a URL with the desktop's launcher; returns true when the launcher took it.
using UrlOpener = std::function<bool(const QUrl& url)>;

/// Language text of the box that reports a text file the editor could not be started on
/// (followed by a blank and the path).
inline constexpr int k_editor_error_text = 43;
/// Language text of that box's title.
inline constexpr int k_editor_error_title = 44;

/// The file `blocnote` opens: the file name alone when it is already a full path (absolute,
/// or holding ":\" as the paths of older settings do), else the name in the folder.
QString editor_file_path(const QString& folder, const QString& file_name);

/// Opens text files in the text editor, one editor per file: a configured editor program,
/// or the desktop's application for the file. Desktops do not all let a program find and
/// place another program's window, so the editor's window is left where the desktop puts it
/// and only a file the editor could not be started on is reported.
class EditorLauncher {
public:
    /// Reports failed launches through the dialogs, which must outlive the launcher.
    explicit EditorLauncher(UserDialogs& dialogs);

    /// The editor program started with the file as its one argument; empty (the default)
    /// leaves the choice to the desktop.
    void set_editor_program(QString program) { m_program = std::move(program); }
    /// The configured editor program, empty for the desktop's choice.
    const QString& editor_program() const { return m_program; }

    /// Replaces the detached start of the editor program (tests).
    void set_program_starter(ProgramStarter starter) { m_starter = std::move(starter); }
    /// Replaces the desktop's launcher (tests).
    void set_url_opener(UrlOpener opener) { m_opener = std::move(opener); }

    /// `blocnote`: opens the file of `editor_file_path`; false (and reported) when the file is
    /// missing or the editor did not start.
    bool blocnote(const QString& folder, const QString& file_name);
    /// `blocnote_multi`: opens each file in an editor of its own (callers give up to three);
    /// true when every one was opened, each failure reported on its own.
    bool blocnote_multi(const QStringList& paths);

private:
    bool open(const QString& path);

    UserDialogs& m_dialogs;
    QString m_program;
    ProgramStarter m_starter;
    UrlOpener m_opener;
};

} // namespace ostreva
