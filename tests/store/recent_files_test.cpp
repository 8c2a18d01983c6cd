/*
 * Tests how a path enters the list of recently used files and how that list is read and stored.
 * The rules are checked first on recorded_recent_files, which takes the old slots and an existence
 * check and returns new slots, or nothing when the list should stay as it is. The later tests go
 * through real files, where text is UTF-8 in memory and Windows-1252 on disk.
 */
#include "core/atomic_file.h"
#include "store/recent_files.h"
#include "support/crlf_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace ostreva {
namespace {

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct RecordCase {
    const char* name;
    RecentFiles before;
    const char* path;
    // Left empty when changes is false, since after is then not compared.
    std::set<std::string> missing; // files of the list that no longer exist
    bool changes;
    RecentFiles after;
};

// Expected slots worked out by hand from the list rules: the new path first, then the older
// paths whose files exist, in order, at most four of them.
const RecordCase record_cases[] = {
    {"empty list", {}, "/d/a.qzd", {}, true, {"/d/a.qzd", "", "", "", ""}},
    {"new path moves the others down",
     {"/d/a.qzd", "/d/b.qzd", "", "", ""},
     "/d/c.qzd",
     {},
     true,
     {"/d/c.qzd", "/d/a.qzd", "/d/b.qzd", "", ""}},
    {"the fifth slot falls off a full list",
     {"/1", "/2", "/3", "/4", "/5"},
     "/6",
     {},
     true,
     {"/6", "/1", "/2", "/3", "/4"}},
    {"already first", {"/d/a.qzd", "/d/b.qzd", "", "", ""}, "/d/a.qzd", {}, false, {}},
    {"already further down", {"/1", "/2", "/3", "", ""}, "/3", {}, false, {}},
    {"missing files leave room for the others",
     {"/1", "/gone", "/3", "/4", "/5"},
     "/6",
     {"/gone"},
     true,
     {"/6", "/1", "/3", "/4", "/5"}},
    {"an empty path is not recorded", {"/1", "", "", "", ""}, "", {}, false, {}},
    {"case counts in a path",
     {"/d/A.qzd", "", "", "", ""},
     "/d/a.qzd",
     {},
     true,
     {"/d/a.qzd", "/d/A.qzd", "", "", ""}},
};

TEST(RecentFiles, RecordsAPathByTheListRules) {
    // With /1 to /5 stored, adding /6 pushes /5 out. If the second slot is /gone instead, it is
    // dropped and the four others all fit behind /6. A path already in the list is not moved to
    // the front: the result is empty.
    for (const RecordCase& c : record_cases) {
        SCOPED_TRACE(c.name);
        const auto exists = [&](const std::string& path) { return !c.missing.contains(path); };
        const std::optional<RecentFiles> after = recorded_recent_files(c.before, c.path, exists);
        ASSERT_EQ(after.has_value(), c.changes);
        if (after) {
            EXPECT_EQ(*after, c.after);
        }
    }
}

TEST(RecentFiles, ReadsFiveSlotsWhateverTheFileHolds) {
    TempFolder folder;
    const std::filesystem::path list = folder.path() / std::string(k_recent_files_name);
    EXPECT_EQ(read_recent_files(list), RecentFiles{}) << "a missing list has five empty slots";

    write_bytes(list, "/d/Libell\xE9.qzd\r\n/d/b.qzd\n");
    EXPECT_EQ(read_recent_files(list), (RecentFiles{"/d/Libellé.qzd", "/d/b.qzd", "", "", ""}));

    // The sixth line is ignored, not an error.
    write_bytes(list, "/1\r\n/2\r\n/3\r\n/4\r\n/5\r\n/6\r\n");
    EXPECT_EQ(read_recent_files(list), (RecentFiles{"/1", "/2", "/3", "/4", "/5"}));
}

TEST(RecentFiles, RewritesTheListAsFiveWindows1252Lines) {
    TempFolder folder;
    const AppFolders folders{folder.path(), folder.path()};
    const std::filesystem::path list = recent_files_file(folders);
    const std::string kept = folder / "kept.qzd";
    const std::string gone = folder / "gone.qzd";
    const std::string read = folder / "Libellé.qzd";
    write_bytes(kept, "x");
    write_bytes(list, gone + "\r\n" + kept + "\r\n");

    // Only kept.qzd is created on disk. The new path is stored although no such file exists: the
    // existence check applies to the older entries.
    ASSERT_FALSE(record_recent_file(list, read));
    // The name's "é" is the single byte 0xE9; the missing file is dropped.
    const std::string encoded_read = folder / "Libell\xE9.qzd";
    EXPECT_EQ(crlf_lines(file_bytes(list)),
              (std::vector<std::string>{encoded_read, kept, "", "", ""}));
}

TEST(RecentFiles, LeavesTheListAloneWhenThePathIsThereOrCannotBeStored) {
    TempFolder folder;
    const std::filesystem::path list = folder.path() / std::string(k_recent_files_name);
    // The second slot names a file that does not exist: a rewrite would drop it.
    const std::string before = "/d/a.qzd\r\n/d/none.qzd\r\n\r\n\r\n\r\n";
    write_bytes(list, before);

    // False here means no error: a path already listed is a success that writes nothing, so even
    // the dead second slot survives.
    EXPECT_FALSE(record_recent_file(list, "/d/none.qzd"));
    EXPECT_EQ(file_bytes(list), before);

    // The path cannot be encoded, so an error comes back and the old list must still be whole.
    EXPECT_TRUE(record_recent_file(list, "/d/\xE6\xB0\xB4.qzd")) << "a CJK name has no byte";
    EXPECT_EQ(file_bytes(list), before);
}

TEST(RecentFiles, ReportsAListThatCannotBeWritten) {
    TempFolder folder;
    // The parent folder does not exist and is not created by the call, so the write has to fail.
    const std::filesystem::path list = folder.path() / "no such folder" / "~ostreva.~rvr";
    EXPECT_TRUE(record_recent_file(list, "/d/a.qzd"));
    EXPECT_FALSE(std::filesystem::exists(list));
}

} // namespace
} // namespace ostreva
