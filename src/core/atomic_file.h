#pragma once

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

/// Writes the bytes to a temporary file in the target's folder, then renames it over the
/// target, so that a failed write leaves the previous file intact.
[[nodiscard]] FileError write_file_atomically(const std::filesystem::path& path,
                                              std::string_view bytes);

/// The whole content of a file, or nullopt with the reason in error.
[[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& path,
                                                   FileError& error);

} // namespace ostreva
