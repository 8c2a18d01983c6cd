/*
 * Turns the program's arguments into one path, sorts that path by name and extension, and acts on
 * the result through the session host. StartupSequence::traite_parametre drives this: an empty
 * path leads to the backup offer, the reserved name ends at once, and every other kind goes
 * through open_start_file. Only data files are read there; the other kinds end in a message that
 * carries the path. The table's modified flag is cleared first and set again only when a backup is
 * restored.
 */
#include "ui/startup_sequence.h"

#include "core/language.h"
#include "core/user_dialogs.h"
#include "store/backup_store.h"
#include "ui/session_host.h"

#include <QFileInfo>

#include <string>
#include <utility>

namespace ostreva {

namespace {

// Language texts of the start file.
constexpr int k_spreadsheet_import_missing = 57;
constexpr int k_unknown_file_kind = 349;
constexpr int k_instrument_import_missing = 350;

std::string path_text(const QString& path) {
    return path.toStdString();
}

void inform(UserDialogs& dialogs, int number, const std::string& detail) {
    dialogs.inform(texte_langue(number) + "\r" + detail);
}

} // namespace

bool open_start_file(SessionHost& host, const QString& path, StartFileKind kind) {
    switch (kind) {
    case StartFileKind::data:
        return host.read_file(path);
    case StartFileKind::workbook:
        inform(host.dialogs(), k_spreadsheet_import_missing, path_text(path));
        return false;
    case StartFileKind::instrument:
        inform(host.dialogs(), k_instrument_import_missing, path_text(path));
        return false;
    // traite_parametre handles none and reserved before calling here; a direct call with either
    // gets the unknown-kind message.
    case StartFileKind::none:
    case StartFileKind::reserved:
    case StartFileKind::unknown:
        break;
    }
    inform(host.dialogs(), k_unknown_file_kind, path_text(path));
    return false;
}

// The pieces "my and file.txt" become my file.txt. With no argument after the program the result
// is empty, which start_file_kind reads as none.
QString start_file_argument(const QStringList& arguments) {
    QString path = arguments.mid(1).join(QLatin1Char(' '));
    // A lone quote both starts and ends the text; the size test leaves it in place.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    return path;
}

StartFileKind start_file_kind(const QString& path) {
    if (path.isEmpty())
        return StartFileKind::none;
    const QFileInfo file(path);
    // This must come before the extension tests, since the reserved name would otherwise match
    // "qzd" and count as data. The comparison is case-sensitive, so Z_EXE.QZD is data.
    if (file.fileName().toStdString() == k_reserved_start_name)
        return StartFileKind::reserved;
    const QString extension = file.suffix().toLower();
    for (const char* data : {"qzd", "txt", "csv", "tsv"}) {
        if (extension == QLatin1String(data))
            return StartFileKind::data;
    }
    for (const char* workbook : {"xls", "xlsx", "ods"}) {
        if (extension == QLatin1String(workbook))
            return StartFileKind::workbook;
    }
    if (extension == QLatin1String("prn"))
        return StartFileKind::instrument;
    return StartFileKind::unknown;
}

StartOutcome StartupSequence::traite_parametre(const QStringList& arguments) {
    m_host.set_modified(false);
    const QString path = start_file_argument(arguments);
    const StartFileKind kind = start_file_kind(path);
    if (kind == StartFileKind::none)
        return offer_backup();
    if (kind == StartFileKind::reserved)
        return StartOutcome::reserved;
    return open_start_file(m_host, path, kind) ? StartOutcome::file_read
                                               : StartOutcome::file_not_read;
}

StartOutcome StartupSequence::offer_backup() {
    BackupOutcome outcome =
        sauvegarde_table(BackupMode::entree, m_host.folders(), m_host.document(), m_host.dialogs());
    switch (outcome.result) {
    case BackupResult::absent:
        return StartOutcome::no_backup;
    case BackupResult::declined:
        return StartOutcome::backup_declined;
    case BackupResult::read: {
        // The document is dereferenced unchecked: a read result must come with one.
        Document document = std::move(*outcome.document);
        document.table.creation_mode = true;
        const QString path = QString::fromStdString(backup_file(m_host.folders()).string());
        // The flag is set after this call, so it holds whatever show_backup does to it.
        m_host.show_backup(std::move(document), path);
        // The table came from no file of the user's: it must be saved to be kept.
        m_host.set_modified(true);
        return StartOutcome::backup_read;
    }
    case BackupResult::written:
    case BackupResult::skipped:
    case BackupResult::deleted:
    case BackupResult::failed:
        break;
    }
    // An outcome without error text still returns backup_failed, but shows no message here.
    if (!outcome.error.empty())
        m_host.dialogs().inform(outcome.error);
    return StartOutcome::backup_failed;
}

} // namespace ostreva
