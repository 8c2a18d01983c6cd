#include "core/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <random>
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

// A name in the target's folder that no other file has; created with O_EXCL so that two
// writers never share it. The mode 0644 goes through the umask like any new file's.
int create_temporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                     int& error_number) {
    static constexpr char k_letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::mt19937_64 random(device() ^ (static_cast<std::uint64_t>(getpid()) << 32));
    std::uniform_int_distribution<std::size_t> pick(0, sizeof k_letters - 2);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + target.filename().string() + ".";
        for (int k = 0; k < 6; ++k)
            name += k_letters[pick(random)];
        temporary = folder / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            error_number = errno;
            return -1;
        }
    }
    error_number = EEXIST;
    return -1;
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

} // namespace

FileError write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    if (path.empty() || !path.has_filename())
        return write_error(path, "no file name");
    const std::filesystem::path target = resolved_target(path);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return write_error(path, "it is a folder");

    std::filesystem::path temporary;
    int error_number = 0;
    const int fd = create_temporary(target, temporary, error_number);
    if (fd < 0)
        return write_error(path, reason(error_number));

    const auto fail = [&](int number, const char* step) {
        ::unlink(temporary.c_str());
        return write_error(path, std::string(step) + reason(number));
    };

    if (!write_all(fd, bytes, error_number)) {
        ::close(fd);
        return fail(error_number, "");
    }
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) {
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
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(errno, "");

    // Make the rename itself durable; the new content is already in place, so a folder that
    // cannot be synced is not a failed write.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
    return {};
}

std::optional<std::string> read_file(const std::filesystem::path& path, FileError& error) {
    error = {};
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = read_error(path, reason(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = read_error(path, reason(errno));
        ::close(fd);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = read_error(path, "it is a folder");
        return std::nullopt;
    }

    // The size is a hint: a file that grows while read, or a special file that reports 0, is
    // still read to its end.
    std::string content(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)), '\0');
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
            error = read_error(path, reason(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        if (into_content) {
            used += static_cast<std::size_t>(got);
        } else {
            content.append(probe, static_cast<std::size_t>(got));
            used = content.size();
        }
    }
    ::close(fd);
    content.resize(used);
    return content;
}

} // namespace ostreva
