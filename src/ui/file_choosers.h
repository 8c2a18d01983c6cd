#pragma once

#include "store/app_folders.h"
#include "ui/table/file_commands.h"

#include <QString>

class QWidget;

namespace ostreva {

class TableHost;
struct UserDialogs;

/// The file dialogs FileCommands shows by default, for wrapping.
FileChooser dialog_file_chooser(QWidget* parent);

/// A chooser that keeps saves off the backup: a save dialog never proposes the backup's name,
/// and a save path that is the backup (after ".qzd" is added as the save command does) is
/// refused with a message through the host's dialogs and reads as a cancelled dialog.
FileChooser backup_guarded_chooser(FileChooser chooser, TableHost& host);

/// True when a save into the path is refused because it is the backup; tells the user so.
bool refuse_backup_save(const AppFolders& folders, const QString& path, UserDialogs& dialogs);

} // namespace ostreva
