#pragma once

#include "core/atomic_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// Where the program finds its read-only files and where it keeps the files it writes.
struct AppFolders {
    std::filesystem::path resources; // shipped files: language files, database, templates
    std::filesystem::path writable;  // the program folder: settings, backup, edited files
};

/// The environment values that decide the folders; an unset variable is an empty text.
struct FolderEnvironment {
    std::string ostreva_home;  // OSTREVA_HOME: the writable folder, for tests and portable installs
    std::string xdg_data_home; // XDG_DATA_HOME
    std::string home;          // HOME
};

/// Whether finding the folders may create the writable folder when it is missing.
enum class FolderCreation { create, look_only };

/// The name whose presence marks a folder as holding the resource files.
inline constexpr const char* k_resource_marker = "Ostreva_lng.fr.txt";

/// The values of OSTREVA_HOME, XDG_DATA_HOME and HOME of this process.
FolderEnvironment folder_environment();

/// The folder of the running executable, or the current folder when it cannot be found.
std::filesystem::path executable_folder();

/// True when a file can be created and removed in the folder.
bool folder_is_writable(const std::filesystem::path& folder);

/// The folders for an executable in that folder under the given environment: the resources
/// beside it or in its share/ostreva, whatever OSTREVA_HOME says. A writable folder that
/// cannot be created is still returned: the first write into it reports the failure.
AppFolders app_folders(const std::filesystem::path& executable_folder,
                       const FolderEnvironment& environment, FolderCreation creation);

/// The folders for an executable in that folder under this process's environment, creating
/// the writable folder when it is missing.
AppFolders app_folders(const std::filesystem::path& executable_folder);

/// The folders a shipped file is looked up in, the first holding it winning: the writable
/// folder, where the user's edited copy lives, then the resources folder; each once, none empty.
std::vector<std::filesystem::path> resource_folders(const AppFolders& folders);

/// The path of a shipped file: in the first of resource_folders holding it as a regular file,
/// else in the resources folder (the path a "missing" message names).
std::filesystem::path resource_path(const AppFolders& folders, std::string_view name);

/// The writable folder's copy of a shipped file, copied from the resources folder first when the
/// writable folder has none, so that an edit is kept and used; nullopt with the reason when the
/// file is in neither folder or cannot be copied.
std::optional<std::filesystem::path> writable_copy(const AppFolders& folders, std::string_view name,
                                                   FileError& error);

} // namespace ostreva
