#include "core/atomic_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <new>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostreva {

namespace {

std::string reason(int error_number) {
    return std::strerror(error_number);
}

FileError write_error(const std::filesystem::path& path, const std::string& why) {
    return {"Cannot write \"" + path.string() + "\": " + why + "."};
}

FileError read_error(const std::filesystem::path& path, const std::string& why) {
    return {"Cannot read \"" + path.string() + "\": " + why + "."};
}

// The temporary files of writes under way, for the signal handler: a slot's path is complete
// before its flag is set, and the handler only reads slots whose flag is set.
constexpr std::size_t k_live_slots = 16;
struct LiveTemporary {
    std::atomic<int> state{0}; // 0 free, 1 claimed and being filled, 2 a live temporary
    char path[PATH_MAX]{};
};
std::array<LiveTemporary, k_live_slots> g_live;
static_assert(std::atomic<int>::is_always_lock_free);

void interrupted(int signal_number) {
    for (LiveTemporary& slot : g_live) {
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    }
    // The signal's own ending: the parent sees the program killed by it, as before.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    ::raise(signal_number);
}

// SIGINT and SIGTERM held back while a temporary file is created and registered, so that no
// file is ever created without the handler knowing it.
class InterruptsHeld {
public:
    InterruptsHeld() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t m_previous{};
};

// The slot registering a temporary file; -1 when every slot is taken or the path is too long,
// and then an interrupt leaves that one file for the next write to remove.
int register_temporary(const std::filesystem::path& temporary) {
    const std::string& text = temporary.native();
    if (text.size() >= PATH_MAX)
        return -1;
    for (std::size_t k = 0; k < g_live.size(); ++k) {
        int free_state = 0;
        if (g_live[k].state.compare_exchange_strong(free_state, 1)) {
            std::memcpy(g_live[k].path, text.c_str(), text.size() + 1);
            g_live[k].state.store(2);
            return static_cast<int>(k);
        }
    }
    return -1;
}

void unregister_temporary(int slot) {
    if (slot >= 0)
        g_live[static_cast<std::size_t>(slot)].state.store(0);
}

constexpr std::string_view k_letters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t k_random_letters = 6;

// Hidden beside the target, and named so that no file of the user's is taken for one.
std::string temporary_prefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".ostreva-";
}

std::filesystem::path folder_of(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// Whether a name is one this writer gives the temporary files of that target.
bool temporary_name_of(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + k_random_letters || !name.starts_with(prefix))
        return false;
    name.remove_prefix(prefix.size());
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return k_letters.find(c) != std::string_view::npos; });
}

// A temporary file of an earlier write to the same target whose writer is gone: its writer
// held a lock on it for as long as it lived, so a lock that can be taken means nobody writes
// it any more. Files that only look like one (a link, a folder) are left alone.
void remove_stale_temporaries(const std::filesystem::path& target) {
    const std::filesystem::path folder = folder_of(target);
    const std::string prefix = temporary_prefix(target);
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!temporary_name_of(entry->d_name, prefix))
            continue;
        const std::filesystem::path candidate = folder / entry->d_name;
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(candidate.c_str());
        ::close(fd);
    }
    ::closedir(listing);
}

// A temporary file created for one write: its descriptor, and a second one that holds the lock
// until the file is renamed into place.
struct Temporary {
    int fd = -1;
    int lock_fd = -1;
    int slot = -1;
    std::filesystem::path path;
};

// A name in the target's folder that no other file has; created with O_EXCL so that two
// writers never share it, and locked for as long as it is written. The mode 0644 goes through
// the umask like any new file's.
bool create_temporary(const std::filesystem::path& target, Temporary& temporary,
                      int& error_number) {
    std::random_device device;
    std::mt19937_64 random(device() ^ (static_cast<std::uint64_t>(getpid()) << 32));
    std::uniform_int_distribution<std::size_t> pick(0, k_letters.size() - 1);
    const std::filesystem::path folder = folder_of(target);
    const std::string prefix = temporary_prefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (std::size_t k = 0; k < k_random_letters; ++k)
            name += k_letters[pick(random)];
        temporary.path = folder / name;
        const InterruptsHeld held;
        const int fd =
            ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno != EEXIST) {
                error_number = errno;
                return false;
            }
            continue;
        }
        const int slot = register_temporary(temporary.path);
        // The lock is what tells a live temporary from a stale one. Where it cannot be taken
        // (a file system without locks), no writer can take it either, so none removes this
        // file as stale; the write goes on without it.
        const int lock_fd = ::open(temporary.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (lock_fd >= 0)
            (void)::flock(lock_fd, LOCK_EX);
        // A writer cleaning stale files may have taken the lock first and removed the name:
        // then this file is gone and another name is tried.
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(temporary.path.c_str(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
            temporary.fd = fd;
            temporary.lock_fd = lock_fd;
            temporary.slot = slot;
            return true;
        }
        unregister_temporary(slot);
        if (lock_fd >= 0)
            ::close(lock_fd);
        ::close(fd);
    }
    error_number = EEXIST;
    return false;
}

bool write_all(int fd, std::string_view bytes, int& error_number) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error_number = errno;
            return false;
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The real file behind a symbolic link, so that writing through a link replaces the file it
// points to rather than the link.
std::filesystem::path resolved_target(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec))
        return path;
    std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : real;
}

struct TargetCheck {
    WriteTarget target;
    bool exists = false;
    mode_t mode = 0;
};

TargetCheck check_target(const std::filesystem::path& path, const std::filesystem::path& target) {
    TargetCheck check;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        struct stat link {};
        if (errno == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            check.target = {TargetState::refused,
                            write_error(path, "it is a link to nothing").message};
        return check;
    }
    check.exists = true;
    check.mode = existing.st_mode;
    if (S_ISDIR(existing.st_mode)) {
        check.target = {TargetState::refused, write_error(path, "it is a folder").message};
    } else if (!S_ISREG(existing.st_mode)) {
        check.target = {TargetState::refused,
                        write_error(path, "it is not a regular file").message};
    } else if ((existing.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0) {
        check.target = {TargetState::read_only, write_error(path, "it is read-only").message};
    }
    return check;
}

} // namespace

std::string size_limit_text(std::uintmax_t bytes) {
    constexpr std::uintmax_t mib = std::uintmax_t{1} << 20;
    constexpr std::uintmax_t gib = std::uintmax_t{1} << 30;
    if (bytes >= gib && bytes % gib == 0)
        return std::to_string(bytes / gib) + " GiB";
    if (bytes >= mib && bytes % mib == 0)
        return std::to_string(bytes / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

WriteTarget check_write_target(const std::filesystem::path& path) {
    if (path.empty() || !path.has_filename())
        return {TargetState::refused, write_error(path, "no file name").message};
    return check_target(path, resolved_target(path)).target;
}

FileError write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                ReadOnlyTarget read_only) {
    if (path.empty() || !path.has_filename())
        return write_error(path, "no file name");
    const std::filesystem::path target = resolved_target(path);

    const TargetCheck check = check_target(path, target);
    if (check.target.state == TargetState::refused ||
        (check.target.state == TargetState::read_only && read_only == ReadOnlyTarget::refuse))
        return {check.target.message};

    remove_stale_temporaries(target);
    Temporary temporary;
    int error_number = 0;
    if (!create_temporary(target, temporary, error_number))
        return write_error(path, reason(error_number));
    const int fd = temporary.fd;

    const auto fail = [&](int number, const char* step) {
        ::unlink(temporary.path.c_str());
        unregister_temporary(temporary.slot);
        if (temporary.lock_fd >= 0)
            ::close(temporary.lock_fd);
        return write_error(path, std::string(step) + reason(number));
    };

    if (!write_all(fd, bytes, error_number)) {
        ::close(fd);
        return fail(error_number, "");
    }
    if (check.exists && ::fchmod(fd, check.mode & 07777) != 0) {
        error_number = errno;
        ::close(fd);
        return fail(error_number, "cannot keep its permissions: ");
    }
    if (::fsync(fd) != 0) {
        error_number = errno;
        ::close(fd);
        return fail(error_number, "");
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0)
        return fail(errno, "");
    // The lock is held through the rename: a file renamed into place is no temporary any more.
    if (::rename(temporary.path.c_str(), target.c_str()) != 0)
        return fail(errno, "");
    unregister_temporary(temporary.slot);
    if (temporary.lock_fd >= 0)
        ::close(temporary.lock_fd);

    // Make the rename itself durable; the new content is already in place, so a folder that
    // cannot be synced is not a failed write.
    const int folder_fd = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
    return {};
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                     FileError& error) {
    error = {};
    // Opened without waiting, so that a pipe with no writer cannot hang the open; it is then
    // refused, as is anything else that is not a regular file.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = read_error(path, reason(errno));
        return std::nullopt;
    }
    const auto refuse = [&](const std::string& why) {
        ::close(fd);
        error = read_error(path, why);
        return std::nullopt;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return refuse(reason(errno));
    if (S_ISDIR(info.st_mode))
        return refuse("it is a folder");
    if (!S_ISREG(info.st_mode))
        return refuse("it is not a regular file");
    const std::uintmax_t size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
    const std::string too_large = "it is larger than " + size_limit_text(max_bytes);
    if (size > max_bytes)
        return refuse(too_large);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(reason(errno));

    // The size is a hint: a file that grows while read is still read to its end, up to the
    // limit.
    std::string content;
    try {
        content.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return refuse("not enough memory");
    } catch (const std::length_error&) {
        return refuse("not enough memory");
    }
    std::size_t used = 0;
    char probe[65536];
    for (;;) {
        const bool into_content = used < content.size();
        char* buffer = into_content ? content.data() + used : probe;
        const std::size_t room = into_content ? content.size() - used : sizeof probe;
        const ssize_t got = ::read(fd, buffer, room);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refuse(reason(errno));
        }
        if (got == 0)
            break;
        if (into_content) {
            used += static_cast<std::size_t>(got);
        } else {
            if (used + static_cast<std::uintmax_t>(got) > max_bytes)
                return refuse(too_large);
            try {
                content.append(probe, static_cast<std::size_t>(got));
            } catch (const std::bad_alloc&) {
                return refuse("not enough memory");
            }
            used = content.size();
        }
    }
    ::close(fd);
    content.resize(used);
    return content;
}

void remove_temporaries_on_interrupt() {
    for (const int signal_number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = interrupted;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        ::sigaction(signal_number, &action, nullptr);
    }
}

} // namespace ostreva
