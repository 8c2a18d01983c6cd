/*
 * Supplies the callable that shows the open and save dialogs and a wrapper that keeps a save from
 * landing on the backup file. The wrapper edits the request before the inner chooser runs and
 * tests the path it returns. That test and its message form a function of their own, so code that
 * has a path without a dialog can use them too.
 */
#include "ui/file_choosers.h"

#include "core/language.h"
#include "core/user_dialogs.h"
#include "store/backup_store.h"
#include "ui/kit/table_host.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <filesystem>
#include <string>
#include <utility>

namespace ostreva {

namespace fs = std::filesystem;

namespace {

constexpr int k_backup_save_refused = 363;

std::string path_text(const QString& path) {
    return path.toStdString();
}

void inform(UserDialogs& dialogs, int number, const std::string& detail) {
    dialogs.inform(texte_langue(number) + "\r" + detail);
}

} // namespace

FileChooser dialog_file_chooser(QWidget* parent) {
    return [parent](const FileDialogRequest& request) {
        if (request.save) {
            return QFileDialog::getSaveFileName(
                parent, request.title, QDir(request.folder).filePath(request.proposed_name),
                request.filter);
        }
        return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
    };
}

bool refuse_backup_save(const AppFolders& folders, const QString& path, UserDialogs& dialogs) {
    if (!is_backup_path(folders, fs::path(path.toStdString())))
        return false;
    inform(dialogs, k_backup_save_refused, path_text(path));
    return true;
}

FileChooser backup_guarded_chooser(FileChooser chooser, TableHost& host) {
    // The host is held by reference and must outlive the returned chooser.
    return [chooser = std::move(chooser), &host](const FileDialogRequest& request) {
        if (!request.save)
            return chooser(request);
        FileDialogRequest guarded = request;
        const QString backup_stem =
            QString::fromStdString(fs::path(std::string(k_backup_file_name)).stem().string());
        if (guarded.proposed_name == backup_stem)
            guarded.proposed_name.clear();
        const QString path = chooser(guarded);
        if (path.isEmpty())
            return path;
        // The save command adds ".qzd" to a name without it: the file written is that one.
        QString written = path;
        // "essai" is tested as "essai.qzd"; "essai.QZD" and "essai.qzd.old" already contain the
        // extension and are tested as they are.
        if (!QFileInfo(written).fileName().contains(QStringLiteral(".qzd"), Qt::CaseInsensitive))
            written += QStringLiteral(".qzd");
        if (refuse_backup_save(host.folders(), written, host.dialogs()))
            return QString();
        // The path goes back as chosen; the completed name served the test alone.
        return path;
    };
}

} // namespace ostreva
