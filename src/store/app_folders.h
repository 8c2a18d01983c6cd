#pragma once

#include <filesystem>
#include <string>

namespace ostreva {

/// Where the program finds its read-only files and where it keeps the files it writes.
struct AppFolders {
    std::filesystem::path resources; // language files, templates
    std::filesystem::path writable;  // the program folder: settings, backup, private files
};

/// The environment values that decide the folders; an unset variable is an empty text.
struct FolderEnvironment {
    std::string ostreva_home;  // OSTREVA_HOME: both folders, for tests and portable installs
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

/// The folders for an executable in that folder under the given environment. A writable folder
/// that cannot be created is still returned: the first write into it reports the failure.
AppFolders app_folders(const std::filesystem::path& executable_folder,
                       const FolderEnvironment& environment, FolderCreation creation);

/// The folders for an executable in that folder under this process's environment, creating
/// the writable folder when it is missing.
AppFolders app_folders(const std::filesystem::path& executable_folder);

} // namespace ostreva
