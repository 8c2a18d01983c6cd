#pragma once

#include <filesystem>

namespace ostreva {

/// What a file holds, decided by its name's extension, case-insensitively.
enum class FileKind {
    data_file,  // ".qzd", the program's own
    text_table, // ".txt", ".csv": the text import
    tsv_table,  // ".tsv": UTF-8 tab-separated table of the batch tool
    unknown,
};
FileKind file_kind(const std::filesystem::path& path);

} // namespace ostreva
