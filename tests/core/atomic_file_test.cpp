/*
 * Checks reading and replacing whole files through read_file(), write_file_atomically() and
 * check_write_target(), against real pipes, links, devices, permissions, limits and signals. The
 * fixture gives each test an empty folder; a test prepares files there, calls the function, then
 * looks at the content and often at the number of entries, which would reveal a leftover
 * temporary. The failure tests hold to one rule: the previous file stays whole and the message
 * names the path and the reason.
 */
#include "core/atomic_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
    // The process id and test name in the path keep tests run at the same time in separate
    // processes apart; anything left under that name is cleared first.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::temp_directory_path() /
                   ("ostreva_atomic_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Writes without the code under test. The temporary stream is destroyed at the end of the
    // statement, so the bytes are in the file when put() returns.
    static void put(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string content(const fs::path& path) {
        FileError error;
        return read_file(path, k_max_store_file_bytes, error).value_or("<unreadable>");
    }
    // Names in the folder, to see that no temporary file is left behind.
    int entries() const {
        // directory_iterator leaves out . and .. but lists other names that start with a dot, so
        // hidden temporaries count.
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
    // The length must be given, as a plain literal would end at the NUL after 12 bytes: 5 + 7
    // before it, the NUL, 10 of text and the last byte make 24.
    const std::string bytes("new\r\ncontent\0with a NUL\xE9", 24);
    // A FileError tests true when something went wrong, so false means success here.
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
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFile, NewFileGetsTheUsualModeUnderTheUmask) {
    // The umask belongs to the whole process, so it is restored right after the write, before an
    // ASSERT can leave the test.
    const mode_t mask = ::umask(027);
    const fs::path target = m_folder / "new.qzd";
    const FileError error = write_file_atomically(target, "y");
    ::umask(mask);
    ASSERT_FALSE(error) << error.message;
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u); // 0644 without the group write and other bits
}

// Renaming a new file onto the link's own path would replace the link and leave real.qzd old, so
// the link has to be followed first.
TEST_F(AtomicFile, WritingThroughALinkReplacesTheLinkedFile) {
    const fs::path real = m_folder / "real.qzd";
    const fs::path link = m_folder / "link.qzd";
    put(real, "old");
    fs::create_symlink(real, link);
    ASSERT_FALSE(write_file_atomically(link, "new"));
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
    // The second target names this file as its parent folder, and it must survive; one entry also
    // means the missing folder was not created.
    EXPECT_EQ(content(plain), "keep");
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFile, FailedWriteLeavesThePreviousFileIntact) {
    // A file size limit makes the write itself fail after the temporary file exists, which
    // works even for root, who ignores permissions.
    const fs::path target = m_folder / "table.qzd";
    put(target, "previous");
    // By default SIGXFSZ kills a process that writes past its limit; ignored, it lets the write
    // fail with EFBIG, whose text is checked below.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit is lowered, so it can be raised again without privileges. The 5000 bytes
    // written below run past these 1000.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The error is only kept here: limit and handler go back first, since an assertion that leaves
    // the test would pass them on to the rest of the process.
    const FileError error = write_file_atomically(target, std::string(5000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_TRUE(error);
    EXPECT_NE(error.message.find("table.qzd"), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("File too large"), std::string::npos) << error.message;
    EXPECT_EQ(content(target), "previous");
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFile, ReadsTheWholeFileOrSaysWhyNot) {
    const fs::path file = m_folder / "data.qzd";
    const std::string bytes = std::string("a\r\nb\0c", 6) + std::string(100000, 'z');
    put(file, bytes);
    FileError error;
    EXPECT_EQ(read_file(file, k_max_store_file_bytes, error), bytes);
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
        EXPECT_FALSE(read_file(c.path, k_max_store_file_bytes, error));
        ASSERT_TRUE(error);
        EXPECT_NE(error.message.find(c.path.string()), std::string::npos) << error.message;
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    }
}

TEST_F(AtomicFile, ReadsOnlyRegularFilesWithinTheLimit) {
    const fs::path pipe = m_folder / "pipe.qzd";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path zero_link = m_folder / "zero.qzd";
    fs::create_symlink("/dev/zero", zero_link);
    // Eleven and ten bytes against a limit of 10: a file of exactly the limit is still read.
    const fs::path eleven = m_folder / "eleven.txt";
    put(eleven, "eleven byte");
    const fs::path ten = m_folder / "ten.txt";
    put(ten, "ten bytes!");
    struct Case {
        fs::path path;
        const char* reason; // empty when the file is read
    };
    // A pipe without a writer and an endless device are refused at once, never read.
    const Case cases[] = {
        {"/dev/zero", "it is not a regular file"}, {zero_link, "it is not a regular file"},
        {pipe, "it is not a regular file"},        {m_folder, "it is a folder"},
        {eleven, "it is larger than 10 bytes"},    {ten, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        FileError error;
        const std::optional<std::string> bytes = read_file(c.path, 10, error);
        if (*c.reason == '\0') {
            EXPECT_EQ(bytes, "ten bytes!");
            EXPECT_FALSE(error) << error.message;
            continue;
        }
        EXPECT_FALSE(bytes);
        EXPECT_EQ(error.message, "Cannot read \"" + c.path.string() + "\": " + c.reason + ".");
    }
    EXPECT_EQ(size_limit_text(std::uintmax_t{2} << 30), "2 GiB");
    EXPECT_EQ(size_limit_text(k_max_store_file_bytes), "64 MiB");
}

TEST_F(AtomicFile, RefusesATargetThatIsNoRegularFileAndAReadOnlyOneUnlessTold) {
    const fs::path pipe = m_folder / "pipe.qzd";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device_link = m_folder / "device.qzd";
    fs::create_symlink("/dev/null", device_link);
    const fs::path dangling = m_folder / "dangling.qzd";
    fs::create_symlink(m_folder / "nowhere.qzd", dangling);
    const fs::path socket_path = m_folder / "socket.qzd";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.string().size(), sizeof address.sun_path);
    // string::copy() adds no terminator; the zero-filled address and the byte held back supply it.
    socket_path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const fs::path read_only = m_folder / "read_only.qzd";
    put(read_only, "kept");
    // Replacing a file by rename needs write permission on its folder, not on the file, so a
    // read-only target has to be looked for explicitly or it would be replaced without a word.
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    struct Case {
        fs::path path;
        TargetState state;
        const char* reason;
    };
    const Case cases[] = {
        {pipe, TargetState::refused, "it is not a regular file"},
        {device_link, TargetState::refused, "it is not a regular file"},
        {socket_path, TargetState::refused, "it is not a regular file"},
        {m_folder, TargetState::refused, "it is a folder"},
        {dangling, TargetState::refused, "it is a link to nothing"},
        {read_only, TargetState::read_only, "it is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::string message = "Cannot write \"" + c.path.string() + "\": " + c.reason + ".";
        const WriteTarget target = check_write_target(c.path);
        EXPECT_EQ(target.state, c.state);
        EXPECT_EQ(target.message, message);
        // A device is only looked at: a wrong write as root would replace /dev/null itself.
        if (c.path == device_link)
            continue;
        EXPECT_EQ(write_file_atomically(c.path, "new").message, message);
        // ReadOnlyTarget::replace lifts only the read-only refusal; the other kinds stay refused
        // with the same message.
        if (c.state == TargetState::refused) {
            EXPECT_EQ(write_file_atomically(c.path, "new", ReadOnlyTarget::replace).message,
                      message);
        }
    }
    ::close(sock);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(m_folder / "nowhere.qzd"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(content(read_only), "kept");
    EXPECT_EQ(entries(), 5);

    // Told to, the writer replaces the read-only file, which stays read-only.
    ASSERT_FALSE(write_file_atomically(read_only, "new", ReadOnlyTarget::replace));
    EXPECT_EQ(content(read_only), "new");
    EXPECT_EQ(fs::status(read_only).permissions(), fs::perms(0444));
    EXPECT_EQ(check_write_target(m_folder / "new.qzd").state, TargetState::writable);
}

TEST_F(AtomicFile, RemovesStaleTemporariesOfItsTargetAndNothingElse) {
    const fs::path target = m_folder / "t.qzd";
    put(target, "old");
    const fs::path stale = m_folder / ".t.qzd.ostreva-abc123";
    const fs::path live = m_folder / ".t.qzd.ostreva-XYZ789";
    put(stale, "left by a killed write");
    put(live, "being written");
    // A temporary's name is a dot, the target's name, ".ostreva-" and six letters or digits. These
    // miss it by length, suffix, target or a hyphen, so they are not the writer's to remove.
    const char* kept[] = {".t.qzd.ostreva-abc12", ".t.qzd.ostreva-abc1234", ".t.qzd.backup",
                          ".u.qzd.ostreva-abc123", ".t.qzd.ostreva-ab-123"};
    for (const char* name : kept)
        put(m_folder / name, "the user's");
    // This name and the link's below do fit the pattern, so only their file type spares them.
    const fs::path folder_alike = m_folder / ".t.qzd.ostreva-folder";
    fs::create_directory(folder_alike);
    const fs::path link_alike = m_folder / ".t.qzd.ostreva-link00";
    fs::create_symlink(target, link_alike);
    // A live writer holds the lock on its temporary file.
    const int live_fd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(live_fd, 0);
    // flock() locks belong to the open file description, so a writer that opens the file anew in
    // this same process is still refused the lock.
    ASSERT_EQ(::flock(live_fd, LOCK_EX), 0);

    ASSERT_FALSE(write_file_atomically(target, "new"));
    ::close(live_fd);
    EXPECT_EQ(content(target), "new");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(m_folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder_alike));
    EXPECT_TRUE(fs::is_symlink(link_alike));
}

TEST_F(AtomicFile, AnInterruptedWriteRemovesItsTemporaryAndKeepsThePreviousFile) {
    const fs::path target = m_folder / "big.qzd";
    put(target, "previous");
    for (const int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child does not return from its loop, so it never reaches the parent's checks or
        // TearDown. The interrupt handling is set up in it alone, and 64 MiB make each write long
        // enough to be caught.
        if (child == 0) {
            remove_temporaries_on_interrupt();
            const std::string bytes(std::size_t{64} << 20, 'x');
            for (;;)
                (void)write_file_atomically(target, bytes);
        }
        // Signalled as soon as its temporary file is there, in the middle of its write.
        bool seen = false;
        // Polls up to 20000 times with 1 ms sleeps, so at least 20 s pass before it gives up. The
        // child is signalled either way, as it would otherwise loop on and waitpid() would not
        // return.
        for (int wait = 0; wait < 20000 && !seen; ++wait) {
            for (const auto& entry : fs::directory_iterator(m_folder))
                seen = seen || entry.path().filename().string().starts_with(".big.qzd.");
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(seen);
        // The child must die of the signal itself, not exit with a code, so that its parent sees
        // the interruption.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_EQ(entries(), 1);
        const std::string now = content(target);
        // The child may have finished some writes before the signal, and the second round starts
        // from what the first left, so the old content and the full 67108864 bytes are both right;
        // a partial file is not.
        EXPECT_TRUE(now == "previous" || now.size() == std::size_t{64} << 20);
    }
}

} // namespace
} // namespace ostreva
