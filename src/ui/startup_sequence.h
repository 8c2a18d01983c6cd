#pragma once

#include <QString>
#include <QStringList>

namespace ostreva {

class SessionHost;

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

/// Opens a start file by its kind: a data file goes to the host's file commands, what they
/// cannot read yet gets a message naming the file; true when the file was read.
bool open_start_file(SessionHost& host, const QString& path, StartFileKind kind);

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

} // namespace ostreva
