#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostreva {

/// What went wrong with a file; empty message means success.
struct FileError {
    std::string message;
    explicit operator bool() const { return !message.empty(); }
};

/// Most bytes of a thermodynamic database, a settings file or another list the program keeps.
inline constexpr std::uintmax_t k_max_store_file_bytes = std::uintmax_t{64} << 20;
/// Most bytes of a language file.
inline constexpr std::uintmax_t k_max_language_file_bytes = std::uintmax_t{16} << 20;

/// Whether a writer may replace a target that exists and is read-only.
enum class ReadOnlyTarget {
    refuse,
    replace, // the user said so
};

/// What a writer finds under the name it is to write.
enum class TargetState {
    writable,  // nothing yet, or a regular file that may be written
    read_only, // a regular file whose mode forbids writing it
    refused,   // a folder, a device, a pipe, a socket or a link to nothing
};

/// The state of a write's target and, unless writable, the message
/// "Cannot write "NAME": reason." that a refused write gives.
struct WriteTarget {
    TargetState state = TargetState::writable;
    std::string message;
};

/// What a write to the path would find there, looked at without writing (links followed).
[[nodiscard]] WriteTarget check_write_target(const std::filesystem::path& path);

/// Writes the bytes to a temporary file in the target's folder, then renames it over the
/// target, so that a failed write leaves the previous file intact. A target that is not a
/// regular file is refused, and so is a read-only one unless `read_only` says to replace it.
/// Stale temporary files of earlier writes to the same target are removed.
[[nodiscard]] FileError write_file_atomically(const std::filesystem::path& path,
                                              std::string_view bytes,
                                              ReadOnlyTarget read_only = ReadOnlyTarget::refuse);

/// The whole content of a regular file of at most `max_bytes` bytes, or nullopt with the
/// reason in error; anything else (a folder, a device, a pipe, a larger file) is refused
/// without being read.
[[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& path,
                                                   std::uintmax_t max_bytes, FileError& error);

/// Makes SIGINT and SIGTERM remove the temporary file of a write under way before the program
/// ends by the signal's default action; a signal the program was started to ignore stays
/// ignored. Called once at start.
void remove_temporaries_on_interrupt();

/// "2 GiB", "64 MiB" or "N bytes": a size limit as messages tell it.
std::string size_limit_text(std::uintmax_t bytes);

} // namespace ostreva
