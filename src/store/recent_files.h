#pragma once

#include "core/atomic_file.h"
#include "store/app_folders.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ostreva {

/// The recent-files list's name in the program folder.
inline constexpr std::string_view k_recent_files_name = "~ostreva.~rvr";
inline constexpr int k_recent_file_slots = 5;

/// The five slots of the recent-files list, most recent first; an empty text is a free slot.
using RecentFiles = std::array<std::string, k_recent_file_slots>;

/// The recent-files list of the program folder.
std::filesystem::path recent_files_file(const AppFolders& folders);

/// The first five lines of a list file (Windows-1252, CR LF or LF); missing lines, and every
/// line of a missing or unreadable file, are empty slots.
RecentFiles read_recent_files(const std::filesystem::path& list_file);

/// The slots after recording a path, or nullopt when the list stays as it is (the path is
/// already in a slot, or empty): the path takes the first slot, then come the other paths
/// whose file still exists, in their order, as many as fit; the free slots go last.
std::optional<RecentFiles>
recorded_recent_files(const RecentFiles& slots, std::string_view path,
                      const std::function<bool(const std::string&)>& file_exists);

/// Records a path read or saved in the list file, rewriting it atomically when the list
/// changes; a path that Windows-1252 cannot hold is not recorded and reported.
[[nodiscard]] FileError record_recent_file(const std::filesystem::path& list_file,
                                           std::string_view path);

} // namespace ostreva
