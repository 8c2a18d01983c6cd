#pragma once

#include "core/document.h"
#include "store/app_folders.h"
#include "store/backup_store.h"

#include <QString>

namespace ostreva {

struct UserDialogs;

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

} // namespace ostreva
