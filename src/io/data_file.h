#pragma once

#include "core/atomic_file.h"
#include "core/document.h"
#include "core/outcome.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

class LanguageTexts;
struct UserDialogs;

/// What a file holds, decided by its name's extension, case-insensitively.
enum class FileKind {
    data_file,  // ".qzd", the program's own
    text_table, // ".txt", ".csv": the text import
    tsv_table,  // ".tsv": UTF-8 tab-separated table of the batch tool
    unknown,
};
FileKind file_kind(const std::filesystem::path& path);

/// The name without the double quote at its start and the one at its end, which a command line
/// or a desktop shortcut leaves around a path with blanks.
std::string unquoted_name(std::string_view name);

/// Why a file was not read.
enum class OpenFailure {
    none,
    missing,     // nothing under that name, or its folder cannot be looked into
    folder,      // a folder, not a file
    not_regular, // a device, a pipe or a socket
    too_large,   // more than k_max_data_file_bytes
    unreadable,  // the system refused the read
};

/// Most bytes a file read by the program may hold: far more than 10 500 analyses take.
inline constexpr std::uintmax_t k_max_data_file_bytes = std::uintmax_t{2} << 30;

/// A file read whole, or why it was not.
struct OpenedFile {
    std::string name; // the path as given
    FileKind kind = FileKind::unknown;
    OpenFailure failure = OpenFailure::none;
    std::string error; // "Cannot read "NAME": reason." when it failed
    std::string bytes;
    /// True when the bytes are the whole file.
    bool ok() const { return failure == OpenFailure::none; }
};

/// Why the file cannot be read, looked at without reading it; `none` for a regular file of at
/// most k_max_data_file_bytes.
OpenFailure check_data_file(const std::filesystem::path& path);

/// The whole content of the file and its kind by extension; a missing name, a folder, anything
/// but a regular file and a file over k_max_data_file_bytes are refused unread.
[[nodiscard]] OpenedFile open_data_file(const std::filesystem::path& path);

/// What a reading takes from a data file: everything, or the table alone (the groups, colours,
/// window settings and labels stay those of the current document).
enum class ReadMode { full, table_only };

/// A document read from a file or its bytes.
struct DocumentRead : Outcome {
    Document document;
    /// True when a row line of a data file held items beyond the widest table the reader
    /// builds, which were left out (a warning says where).
    bool columns_left_out = false;
};

/// How the bytes of a tab-separated table are decoded.
enum class TsvEncoding {
    utf8,   // UTF-8 only: a table with other bytes is refused
    cp1252, // Windows-1252
    ask,    // UTF-8; a table that is not, but reads as Windows-1252, is offered as such
};

/// Language text of the question whether a table that is not UTF-8 is read as Windows-1252.
inline constexpr int k_read_as_cp1252_question_text = 1159;

/// The document an opened file holds, read by its kind: a tab-separated table onto a new table
/// laid out with the user's `extra_columns` and decoded as `encoding` says, anything else as a
/// data file on a copy of `current`, named by the file's name in the messages. Questions are
/// asked in the language of texts.
[[nodiscard]] DocumentRead read_document(const OpenedFile& file, ReadMode mode,
                                         const Document& current, UserDialogs& dialogs,
                                         const LanguageTexts& texts,
                                         const std::vector<std::string>& extra_columns,
                                         TsvEncoding encoding = TsvEncoding::utf8);

/// Writes the document atomically in the format of the path's extension: a tab-separated table
/// for ".tsv", a data file for any other name.
[[nodiscard]] Outcome write_data_file(const std::filesystem::path& path, const Document& document,
                                      ReadOnlyTarget read_only = ReadOnlyTarget::refuse);

} // namespace ostreva
