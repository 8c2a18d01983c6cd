/*
 * Turns a path into bytes in memory, those bytes into a document, and a document back into a file.
 * The name's extension picks the format both ways, so the content is not consulted to tell a
 * tab-separated table from a data file. Opening first examines the path, then reads it whole; a
 * failure travels inside the returned value as a reason plus a message. Reading a document works
 * on the opened bytes alone and does not look at that failure, so callers test ok() first.
 */
#include "io/data_file.h"

#include "core/atomic_file.h"
#include "core/codec.h"
#include "core/language.h"
#include "io/qzd.h"
#include "io/tsv_table.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace ostreva {

namespace {

// Worded as the reading of core's files words its failures.
std::string cannot_read(const std::filesystem::path& path, const std::string& why) {
    return "Cannot read \"" + path.string() + "\": " + why + ".";
}

struct Check {
    OpenFailure failure = OpenFailure::none;
    std::string why;
};

// The status query follows symbolic links and reports through the error code instead of throwing.
// The type tests come before the size because a size is only meaningful for a regular file.
Check check(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A status that could not be determined also counts as not existing, for instance when a
    // parent folder denies access; the system's own reason is then kept.
    if (!fs::exists(status))
        return {OpenFailure::missing, error ? error.message() : std::strerror(ENOENT)};
    if (fs::is_directory(status))
        return {OpenFailure::folder, "it is a folder"};
    if (!fs::is_regular_file(status))
        return {OpenFailure::not_regular, "it is not a regular file"};
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return {OpenFailure::unreadable, error.message()};
    // A file of exactly the limit passes.
    if (size > k_max_data_file_bytes)
        return {OpenFailure::too_large,
                "it is larger than " + size_limit_text(k_max_data_file_bytes)};
    return {};
}

} // namespace

FileKind file_kind(const std::filesystem::path& path) {
    // Only the file name's own extension counts: a folder such as "x.txt.d" says nothing about
    // the files inside it.
    const std::string name = path.filename().string();
    // The last dot decides: "a.qzd.TSV" gives "tsv", "a." gives an empty extension and so unknown,
    // and ".qzd" alone counts as a data file.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return FileKind::unknown;
    std::string extension = name.substr(dot + 1);
    // Folds ASCII letters only, so the result does not depend on the locale.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (extension == "qzd")
        return FileKind::data_file;
    if (extension == "txt" || extension == "csv")
        return FileKind::text_table;
    if (extension == "tsv")
        return FileKind::tsv_table;
    return FileKind::unknown;
}

// Each end is handled on its own, so an unpaired quote goes too; a name that is a single quote
// becomes empty.
std::string unquoted_name(std::string_view name) {
    if (name.starts_with('"'))
        name.remove_prefix(1);
    if (name.ends_with('"'))
        name.remove_suffix(1);
    return std::string(name);
}

OpenFailure check_data_file(const std::filesystem::path& path) {
    return check(path).failure;
}

OpenedFile open_data_file(const std::filesystem::path& path) {
    OpenedFile file;
    file.name = path.string();
    file.kind = file_kind(path);
    Check checked = check(path);
    if (checked.failure != OpenFailure::none) {
        file.failure = checked.failure;
        file.error = cannot_read(path, checked.why);
        return file;
    }
    FileError error;
    // The limit is passed again because the file can change between the check and the read.
    std::optional<std::string> bytes = read_file(path, k_max_data_file_bytes, error);
    if (!bytes) {
        file.failure = OpenFailure::unreadable;
        file.error = error.message;
        return file;
    }
    file.bytes = std::move(*bytes);
    return file;
}

DocumentRead read_document(const OpenedFile& file, ReadMode mode, const Document& current,
                           UserDialogs& dialogs, const LanguageTexts& texts,
                           const std::vector<std::string>& extra_columns, TsvEncoding encoding) {
    if (file.kind == FileKind::tsv_table) {
        bool as_cp1252 = encoding == TsvEncoding::cp1252;
        if (encoding == TsvEncoding::ask && tsv_reads_as_cp1252(file.bytes)) {
            // This first reading supplies the error shown in the question, and is itself the
            // answer when the user declines.
            DocumentRead refused = read_tsv(file.bytes, extra_columns);
            if (!dialogs.confirm(file.name + "\r" + refused.error + "\r\r" +
                                 texts.texte_langue(k_read_as_cp1252_question_text)))
                return refused;
            as_cp1252 = true;
        }
        if (!as_cp1252)
            return read_tsv(file.bytes, extra_columns);
        // Tested on the original bytes, before the conversion to UTF-8.
        if (std::string error = cp1252_table_error(file.bytes); !error.empty()) {
            DocumentRead refused;
            refused.error = std::move(error);
            return refused;
        }
        return read_tsv(cp1252_to_utf8(file.bytes), extra_columns);
    }
    return parse_qzd(file.bytes, mode == ReadMode::full, current, dialogs, texts, file.name);
}

Outcome write_data_file(const std::filesystem::path& path, const Document& document,
                        ReadOnlyTarget read_only) {
    if (file_kind(path) == FileKind::tsv_table) {
        // Only the table is handed over, so groups, colours and window settings do not reach a
        // ".tsv" file.
        const FileError error = write_file_atomically(path, write_tsv(document.table), read_only);
        return {error.message, {}};
    }
    return ecrire_qzd(path, document, read_only);
}

} // namespace ostreva
