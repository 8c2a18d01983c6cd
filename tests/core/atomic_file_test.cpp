/*
 * Exercises whole-file reading and atomic replacement against a real file system. Each test gets
 * its own folder, prepares files there, calls write_file_atomically() or read_file(), then
 * inspects the bytes, the mode bits and the number of directory entries. An error object that
 * tests false means success; otherwise its message must name the path and the reason. Some tests
 * change process-wide settings, such as the umask or the file size limit, and put them back before
 * asserting.
 */
#include "core/atomic_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// The process id and test name in the folder name keep parallel runs apart. TearDown() also runs
// after a failed ASSERT, so the folder is removed either way.
class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::temp_directory_path() /
                   ("ostreva_atomic_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    static void put(const fs::path& path, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string content(const fs::path& path) {
        FileError error;
        // A failed read becomes a marker text, so it shows up as a mismatch in the calling test.
        return read_file(path, error).value_or("<unreadable>");
    }
    // Names in the folder, to see that no temporary file is left behind.
    int entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder))
            ++n;
        return n;
    }

    fs::path m_folder;
};

TEST_F(AtomicFile, ReplacesTheFileAndLeavesNothingElse) {
    const fs::path target = m_folder / "table.qzd";
    put(target, "old content");
    // The explicit length of 24 is needed because the constructor would otherwise stop at the NUL,
    // after 12 bytes. CR LF, NUL and a byte above 0x7F show that nothing is translated or cut.
    const std::string bytes("new\r\ncontent\0with a NUL\xE9", 24);
    EXPECT_FALSE(write_file_atomically(target, bytes));
    EXPECT_EQ(content(target), bytes);
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
    const fs::path target = m_folder / "private.qzd";
    put(target, "x");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_FALSE(write_file_atomically(target, "y"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFile, NewFileGetsTheUsualModeUnderTheUmask) {
    // The umask belongs to the whole process. It is restored before the first ASSERT, which would
    // otherwise leave the function with the altered mask in force.
    const mode_t mask = ::umask(027);
    const fs::path target = m_folder / "new.qzd";
    const FileError error = write_file_atomically(target, "y");
    ::umask(mask);
    ASSERT_FALSE(error) << error.message;
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u); // 0644 without the group write and other bits
}

TEST_F(AtomicFile, WritingThroughALinkReplacesTheLinkedFile) {
    const fs::path real = m_folder / "real.qzd";
    const fs::path link = m_folder / "link.qzd";
    put(real, "old");
    fs::create_symlink(real, link);
    ASSERT_FALSE(write_file_atomically(link, "new"));
    // Renaming a temporary file onto the link's own path would turn the link into a plain file and
    // leave the real one old, so both are checked.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(content(real), "new");
}

TEST_F(AtomicFile, FailureNamesTheFileAndTheReason) {
    const fs::path plain = m_folder / "plain.txt";
    put(plain, "keep");
    struct Case {
        const char* name;
        fs::path target;
        const char* reason; // strerror text of the failing call
    };
    // The third case looks for the word "folder", which the system text "Is a directory" does not
    // contain.
    const Case cases[] = {
        {"missing folder", m_folder / "missing" / "a.qzd", "No such file or directory"},
        {"folder that is a file", plain / "a.qzd", "Not a directory"},
        {"target is a folder", m_folder, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileError error = write_file_atomically(c.target, "data");
        ASSERT_TRUE(error);
        EXPECT_NE(error.message.find(c.target.string()), std::string::npos) << error.message;
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    }
    EXPECT_EQ(content(plain), "keep");
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFile, FailedWriteLeavesThePreviousFileIntact) {
    // A file size limit makes the write itself fail after the temporary file exists, which
    // works even for root, who ignores permissions.
    const fs::path target = m_folder / "table.qzd";
    put(target, "previous");
    // By default SIGXFSZ ends the process. When it is ignored, the oversized write fails with
    // EFBIG instead, whose text is "File too large".
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit is lowered, so it can be raised again without privileges. 5000 bytes
    // cannot fit under 1000, and the limit is lifted before the assertions because it would also
    // apply to test output sent to a file.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileError error = write_file_atomically(target, std::string(5000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_TRUE(error);
    EXPECT_NE(error.message.find("table.qzd"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("File too large"), std::string::npos) << error.message;
    EXPECT_EQ(content(target), "previous");
    // A count of 1 shows that the partly written temporary file was removed.
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFile, ReadsTheWholeFileOrSaysWhyNot) {
    const fs::path file = m_folder / "data.qzd";
    // Six bytes with an embedded NUL plus 100000 more give 100006, so a read that stops at a NUL
    // or after one small buffer is caught.
    const std::string bytes = std::string("a\r\nb\0c", 6) + std::string(100000, 'z');
    put(file, bytes);
    FileError error;
    EXPECT_EQ(read_file(file, error), bytes);
    EXPECT_FALSE(error);

    struct Case {
        const char* name;
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing file", m_folder / "absent.qzd", "No such file or directory"},
        {"folder", m_folder, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read_file(c.path, error));
        ASSERT_TRUE(error);
        EXPECT_NE(error.message.find(c.path.string()), std::string::npos) << error.message;
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    }
}

} // namespace
} // namespace ostreva
