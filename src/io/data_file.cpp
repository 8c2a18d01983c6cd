#include "io/data_file.h"

#include <string>

namespace ostreva {

FileKind file_kind(const std::filesystem::path& path) {
    // Only the file name's own extension counts: a folder such as "x.txt.d" says nothing about
    // the files inside it.
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return FileKind::unknown;
    std::string extension = name.substr(dot + 1);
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

} // namespace ostreva
