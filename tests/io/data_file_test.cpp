/*
 * Runs a table of paths through file_kind, covering upper and mixed case, dots in folder names and
 * names without an extension.
 */
#include "io/data_file.h"

#include <gtest/gtest.h>

namespace ostreva {
namespace {

struct KindCase {
    const char* path;
    FileKind kind;
};
// Only the last extension counts, so "a.qzd.bak" is unknown; "qzd" has no dot and is a bare name.
constexpr KindCase kind_cases[] = {
    {"a.qzd", FileKind::data_file},
    {"/home/u/Mesures 2023.QZD", FileKind::data_file},
    {"table.txt", FileKind::text_table},
    {"table.Csv", FileKind::text_table},
    {"batch.tsv", FileKind::tsv_table},
    {"x.txt.d/a.qzd", FileKind::data_file}, // only the file's own extension counts
    {"old.qzd/a.tsv", FileKind::tsv_table},
    {"a.qzd.bak", FileKind::unknown},
    {"a.xlsx", FileKind::unknown},
    {"qzd", FileKind::unknown},
    {"notes.txt/", FileKind::unknown}, // a folder, no file name
    {"", FileKind::unknown},
};

TEST(FileKind, DecidedByTheFileNamesExtensionOnly) {
    for (const auto& c : kind_cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_kind(c.path), c.kind);
    }
}

} // namespace
} // namespace ostreva
