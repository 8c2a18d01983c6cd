#include "store/app_folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ostreva {

namespace {

namespace fs = std::filesystem;

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A relative OSTREVA_HOME is taken from the current folder once, so that a later change of
// the current folder does not move the settings.
fs::path absolute_or_same(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal();
}

void create_if_missing(const fs::path& folder, FolderCreation creation) {
    if (creation == FolderCreation::look_only)
        return;
    std::error_code ec;
    fs::create_directories(folder, ec);
}

bool is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool holds_resources(const fs::path& folder) {
    return is_file(folder / k_resource_marker);
}

// The shipped files sit beside a built program and in <prefix>/share/ostreva for an installed
// one.
fs::path resources_folder(const fs::path& exe) {
    return holds_resources(exe) ? exe : (exe / ".." / "share" / "ostreva").lexically_normal();
}

// The per-user data folder; empty when neither variable gives one. A relative XDG_DATA_HOME is
// invalid by the XDG rules and ignored.
fs::path user_data_folder(const FolderEnvironment& environment) {
    if (!environment.xdg_data_home.empty()) {
        const fs::path xdg(environment.xdg_data_home);
        if (xdg.is_absolute())
            return xdg / "ostreva";
    }
    if (!environment.home.empty())
        return fs::path(environment.home) / ".local" / "share" / "ostreva";
    return {};
}

} // namespace

FolderEnvironment folder_environment() {
    return {environment_value("OSTREVA_HOME"), environment_value("XDG_DATA_HOME"),
            environment_value("HOME")};
}

fs::path executable_folder() {
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && executable.has_parent_path())
        return executable.parent_path();
    const fs::path current = fs::current_path(ec);
    return ec ? fs::path(".") : current;
}

bool folder_is_writable(const fs::path& folder) {
    // Permission bits alone do not tell: a read-only mount or an access list can refuse the
    // write, so the folder is asked for a real file.
    // A probe left behind by a crashed run must not make the folder look read-only, hence
    // a few names.
    const std::string stem = ".ostreva-probe-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path probe = folder / (stem + std::to_string(attempt));
        int fd;
        do {
            fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

AppFolders app_folders(const fs::path& executable_folder, const FolderEnvironment& environment,
                       FolderCreation creation) {
    const fs::path exe = absolute_or_same(executable_folder);
    AppFolders folders;
    folders.resources = resources_folder(exe);
    if (!environment.ostreva_home.empty()) {
        // OSTREVA_HOME moves what the program writes, never what it ships with it.
        folders.writable = absolute_or_same(environment.ostreva_home);
        create_if_missing(folders.writable, creation);
        return folders;
    }
    if (folder_is_writable(exe)) {
        folders.writable = exe;
        return folders;
    }
    const fs::path user = user_data_folder(environment);
    if (user.empty()) {
        // Without a home there is no better place; writes will report why they fail.
        folders.writable = exe;
        return folders;
    }
    create_if_missing(user, creation);
    folders.writable = user;
    return folders;
}

AppFolders app_folders(const fs::path& executable_folder) {
    return app_folders(executable_folder, folder_environment(), FolderCreation::create);
}

std::vector<fs::path> resource_folders(const AppFolders& folders) {
    std::vector<fs::path> found;
    for (const fs::path& folder : {folders.writable, folders.resources}) {
        if (!folder.empty() && (found.empty() || found.front() != folder))
            found.push_back(folder);
    }
    return found;
}

fs::path resource_path(const AppFolders& folders, std::string_view name) {
    const std::vector<fs::path> searched = resource_folders(folders);
    for (const fs::path& folder : searched) {
        if (is_file(folder / name))
            return folder / name;
    }
    return (folders.resources.empty() ? folders.writable : folders.resources) / name;
}

std::optional<fs::path> writable_copy(const AppFolders& folders, std::string_view name,
                                      FileError& error) {
    if (folders.writable.empty()) {
        error.message = "Cannot write \"" + std::string(name) + "\": no writable folder.";
        return std::nullopt;
    }
    const fs::path copy = folders.writable / name;
    if (is_file(copy))
        return copy;
    const fs::path shipped = folders.resources / name;
    const std::optional<std::string> bytes = read_file(shipped, k_max_store_file_bytes, error);
    if (!bytes)
        return std::nullopt;
    error = write_file_atomically(copy, *bytes);
    if (error)
        return std::nullopt;
    return copy;
}

} // namespace ostreva
