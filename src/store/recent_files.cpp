/*
 * Keeps a short list of file paths in a text file where the line number is the slot number.
 * Recording reads the list, works out the new slots in a function that touches no disk itself,
 * then replaces the file. The existence test is passed in as a callback, so that ordering rule can
 * run without real files.
 */
#include "store/recent_files.h"

#include "core/codec.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace ostreva {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view k_line_end = "\r\n";

RecentFiles slots_of(std::string_view bytes) {
    RecentFiles slots;
    const std::string text = cp1252_to_utf8(bytes);
    const std::vector<std::string_view> lines = split_lines(text);
    // Lines beyond the last slot are ignored, and a shorter file leaves the remaining slots empty.
    const std::size_t count = std::min(lines.size(), slots.size());
    for (std::size_t k = 0; k < count; ++k)
        slots[k] = std::string(lines[k]);
    return slots;
}

bool file_exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

} // namespace

fs::path recent_files_file(const AppFolders& folders) {
    return folders.writable / k_recent_files_name;
}

RecentFiles read_recent_files(const fs::path& list_file) {
    FileError error;
    const std::optional<std::string> bytes = read_file(list_file, k_max_store_file_bytes, error);
    return bytes ? slots_of(*bytes) : RecentFiles{};
}

std::optional<RecentFiles>
recorded_recent_files(const RecentFiles& slots, std::string_view path,
                      const std::function<bool(const std::string&)>& file_exists) {
    // The comparison is on exact text, and a path already listed is not moved to the front.
    if (path.empty() || std::find(slots.begin(), slots.end(), path) != slots.end())
        return std::nullopt;
    RecentFiles result;
    result[0] = std::string(path);
    std::size_t next = 1;
    // Missing files go first, so that a file still there keeps its place in the list rather
    // than falling off behind one that is gone.
    for (const std::string& slot : slots) {
        // Recording P over A, B, C, D, E gives P, A, B, C, D when all exist, and P, A, C, D, E
        // when B is gone.
        if (next < result.size() && !slot.empty() && file_exists(slot))
            result[next++] = slot;
    }
    return result;
}

FileError record_recent_file(const fs::path& list_file, std::string_view path) {
    RecentFiles slots;
    std::error_code missing;
    if (fs::exists(list_file, missing)) {
        FileError error;
        const std::optional<std::string> bytes =
            read_file(list_file, k_max_store_file_bytes, error);
        // A list that cannot be read is left alone rather than replaced by a shorter one.
        if (!bytes)
            return error;
        slots = slots_of(*bytes);
    }
    // A line break inside the path would split it over two slots at the next read and shift those
    // after it.
    const Cp1252Bytes encoded_path = utf8_to_cp1252(path);
    if (encoded_path.unmappable != 0 || path.find_first_of("\r\n") != std::string_view::npos) {
        return {"Cannot remember \"" + std::string(path) +
                "\" among the recent files: the path is not one line of Windows-1252 "
                "characters."};
    }
    const std::optional<RecentFiles> recorded = recorded_recent_files(slots, path, file_exists);
    if (!recorded)
        return {};
    std::string text;
    // Free slots are written too, as blank lines, so the text always has one line end per slot.
    for (const std::string& slot : *recorded) {
        text += slot;
        text += k_line_end;
    }
    return write_file_atomically(list_file, utf8_to_cp1252(text).bytes);
}

} // namespace ostreva
