#include "ui/kit/editor_launcher.h"

#include "core/user_dialogs.h"
#include "ui/kit/program_language.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace ostreva {

QString editor_file_path(const QString& folder, const QString& file_name) {
    if (QDir::isAbsolutePath(file_name) || file_name.contains(QStringLiteral(":\\")))
        return file_name;
    return QDir(folder).filePath(file_name);
}

EditorLauncher::EditorLauncher(UserDialogs& dialogs)
    : m_dialogs(dialogs), m_starter([](const QString& program, const QStringList& arguments) {
          return QProcess::startDetached(program, arguments);
      }),
      m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

bool EditorLauncher::blocnote(const QString& folder, const QString& file_name) {
    return open(editor_file_path(folder, file_name));
}

bool EditorLauncher::blocnote_multi(const QStringList& paths) {
    bool all_opened = true;
    for (const QString& path : paths) {
        if (!open(path))
            all_opened = false;
    }
    return all_opened;
}

bool EditorLauncher::open(const QString& path) {
    // The desktop's launcher accepts a missing file and fails later, out of sight: check first.
    const bool opened =
        QFileInfo(path).isFile() &&
        (m_program.isEmpty() ? m_opener(QUrl::fromLocalFile(path)) : m_starter(m_program, {path}));
    if (!opened)
        m_dialogs.choose(texte_langue(k_editor_error_title),
                         texte_langue(k_editor_error_text) + " " + path.toStdString(), {"K"});
    return opened;
}

} // namespace ostreva
