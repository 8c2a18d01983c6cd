/*
 * Checks where the program finds its shipped files and which folder it may write to. app_folders
 * picks both from the program's folder and a FolderEnvironment; resource_path and writable_copy
 * then work on the AppFolders it gives. Most tests fill the FolderEnvironment by hand, in the
 * order home variable, XDG data folder, HOME, and so do not depend on the user's settings. The
 * files and folders they make lie in a temporary root that the fixture creates and removes.
 */
#include "store/app_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

class AppFoldersTest : public testing::Test {
protected:
    // Test name and process id keep tests that run at the same time apart. Remains of an earlier
    // run with the same id are removed first, as some tests expect an empty or absent folder.
    AppFoldersTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_root = fs::temp_directory_path() /
                 ("ostreva_folders_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    ~AppFoldersTest() override {
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path folder(const std::string& name) const {
        fs::create_directories(m_root / name);
        return m_root / name;
    }

    fs::path m_root;
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts direct entries only, which is enough to show whether a probe file was left behind.
std::ptrdiff_t entries(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST_F(AppFoldersTest, HomeVariableMovesTheWritableFolderOnlyAndIsCreatedOnDemand) {
    const fs::path exe = folder("bin");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line looks at it.
    std::ofstream(exe / k_resource_marker) << "x";
    const fs::path installed = folder("usr/bin");
    const fs::path home = m_root / "portable" / "ostreva";
    const FolderEnvironment environment{home.string(), "/xdg", "/home/nobody"};

    // Looking has to come before creating, or the check that the folder is absent would prove
    // nothing. The home variable wins although the program's folder takes files and the other two
    // variables are set.
    EXPECT_EQ(app_folders(exe, environment, FolderCreation::look_only).writable, home);
    EXPECT_FALSE(fs::exists(home)) << "looking must not create the folder";

    const AppFolders folders = app_folders(exe, environment, FolderCreation::create);
    EXPECT_EQ(folders.writable, home);
    EXPECT_TRUE(fs::is_directory(home));
    // the shipped files stay where the program was built or installed
    EXPECT_EQ(folders.resources, exe);
    EXPECT_EQ(app_folders(installed, environment, FolderCreation::look_only).resources,
              m_root / "usr" / "share" / "ostreva");
}

// AppFolders takes the resources first and the writable folder second. The writable folder wins
// only with a regular file of that name, so the directory wateq4f.dat is passed over. A name found
// in neither gives the path in the resources, which need not exist.
TEST_F(AppFoldersTest, AShippedFileIsTakenFromTheWritableFolderFirst) {
    const AppFolders folders{folder("share"), folder("home")};
    std::ofstream(folders.resources / "wateq4f.dat") << "shipped";
    std::ofstream(folders.resources / "Ostreva_lng.de.txt") << "shipped";
    std::ofstream(folders.writable / "Ostreva_lng.de.txt") << "edited";
    fs::create_directories(folders.writable / "wateq4f.dat"); // not a file: skipped

    EXPECT_EQ(resource_folders(folders),
              (std::vector<fs::path>{folders.writable, folders.resources}));
    EXPECT_EQ(resource_path(folders, "Ostreva_lng.de.txt"),
              folders.writable / "Ostreva_lng.de.txt");
    EXPECT_EQ(resource_path(folders, "wateq4f.dat"), folders.resources / "wateq4f.dat");
    EXPECT_EQ(resource_path(folders, "absent.txt"), folders.resources / "absent.txt");

    // one folder for both, or one of them unknown: each searched once
    EXPECT_EQ(resource_folders(AppFolders{folders.writable, folders.writable}),
              std::vector<fs::path>{folders.writable});
    EXPECT_EQ(resource_folders(AppFolders{folders.resources, {}}),
              std::vector<fs::path>{folders.resources});
}

TEST_F(AppFoldersTest, AWritableCopyIsMadeOnceAndKeepsTheUsersEdit) {
    const AppFolders folders{folder("share"), folder("home")};
    std::ofstream(folders.resources / "Ostreva_lng.es.txt") << "1 Archivo\r\n";
    FileError error;

    const std::optional<fs::path> copy = writable_copy(folders, "Ostreva_lng.es.txt", error);
    ASSERT_TRUE(copy) << error.message;
    EXPECT_EQ(*copy, folders.writable / "Ostreva_lng.es.txt");
    EXPECT_EQ(read_text(*copy), "1 Archivo\r\n");

    std::ofstream(*copy, std::ios::trunc) << "1 Fichero\r\n";
    // The second call returns the copy that is already there, so the edit to "Fichero" survives.
    ASSERT_TRUE(writable_copy(folders, "Ostreva_lng.es.txt", error));
    EXPECT_EQ(read_text(*copy), "1 Fichero\r\n") << "an existing copy is never overwritten";

    EXPECT_FALSE(writable_copy(folders, "absent.txt", error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(fs::exists(folders.writable / "absent.txt"));
    // Cleared so that the next check sees an error set by the second failure and not the one left
    // from the first. Here the shipped file exists, but there is no writable folder to copy it to.
    error = {};
    EXPECT_FALSE(writable_copy(AppFolders{folders.resources, {}}, "Ostreva_lng.es.txt", error));
    EXPECT_TRUE(error);
}

// The marker file decides: beside the program, its folder holds the resources; without it, usr/bin
// leads to usr/share/ostreva.
TEST_F(AppFoldersTest, FindsTheResourcesBesideTheProgramOrInItsShareFolder) {
    const fs::path with_files = folder("build/bin");
    std::ofstream(with_files / k_resource_marker) << "x";
    const fs::path installed = folder("usr/bin");
    const FolderEnvironment environment{"", "", m_root.string()};

    EXPECT_EQ(app_folders(with_files, environment, FolderCreation::look_only).resources,
              with_files);
    // an installed program: <prefix>/bin/ostreva and <prefix>/share/ostreva/
    EXPECT_EQ(app_folders(installed, environment, FolderCreation::look_only).resources,
              m_root / "usr" / "share" / "ostreva");
}

TEST_F(AppFoldersTest, WritesBesideTheProgramOnlyWhenItsFolderTakesFiles) {
    const fs::path writable_exe = folder("bin");
    // A folder that does not exist refuses the probe for any user, root included, which a
    // permission change would not.
    const fs::path refusing_exe = m_root / "missing" / "bin";
    const std::string home = (m_root / "home").string();
    struct Case {
        const char* name;
        fs::path exe;
        FolderEnvironment environment;
        fs::path expected; // from the folder rules: program folder, then XDG, then HOME
    };
    // Each case takes away the choice that won before it. The first ignores both variables, as the
    // program's folder takes files; the later ones use a folder that refuses the probe. With all
    // variables empty the refusing folder is returned all the same, which is why the existence
    // check below leaves that case out.
    const Case cases[] = {
        {"program folder takes files", writable_exe, {"", "/nowhere", home}, writable_exe},
        {"XDG data folder",
         refusing_exe,
         {"", (m_root / "xdg").string(), home},
         m_root / "xdg" / "ostreva"},
        {"relative XDG is ignored",
         refusing_exe,
         {"", "xdg", home},
         m_root / "home" / ".local" / "share" / "ostreva"},
        {"HOME alone",
         refusing_exe,
         {"", "", home},
         m_root / "home" / ".local" / "share" / "ostreva"},
        {"nothing better than the program folder", refusing_exe, {"", "", ""}, refusing_exe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppFolders folders = app_folders(c.exe, c.environment, FolderCreation::create);
        EXPECT_EQ(folders.writable, c.expected);
        if (c.expected != refusing_exe) {
            EXPECT_TRUE(fs::is_directory(c.expected));
        }
    }
    EXPECT_EQ(entries(writable_exe), 0) << "the probe file must be removed";
}

// An absent folder and a plain file both count as not writable, without an exception.
TEST_F(AppFoldersTest, ProbesAFolderWithARealFile) {
    const fs::path ok = folder("ok");
    EXPECT_TRUE(folder_is_writable(ok));
    EXPECT_EQ(entries(ok), 0);
    EXPECT_FALSE(folder_is_writable(m_root / "absent"));
    std::ofstream(m_root / "plain") << "x";
    EXPECT_FALSE(folder_is_writable(m_root / "plain"));
}

TEST_F(AppFoldersTest, TakesTheHomeVariableFromTheProcess) {
    const fs::path home = m_root / "from_environment";
    // Copied into a string because the pointer from getenv may not survive the setenv below.
    std::optional<std::string> saved;
    if (const char* old = std::getenv("OSTREVA_HOME"))
        saved = old;
    setenv("OSTREVA_HOME", home.c_str(), 1);
    const AppFolders folders = app_folders(m_root);
    // Restored before the checks, so that a failing one cannot leave the variable changed for
    // later tests.
    if (saved)
        setenv("OSTREVA_HOME", saved->c_str(), 1);
    else
        unsetenv("OSTREVA_HOME");

    EXPECT_EQ(folders.writable, home);
    // m_root holds no marker, so the share folder is expected. lexically_normal removes the ".."
    // from the text alone, and the folder need not exist.
    EXPECT_EQ(folders.resources, (m_root / ".." / "share" / "ostreva").lexically_normal());
    EXPECT_TRUE(fs::is_directory(home));
}

// Ties the test to the program's file name: it fails if the test binary is not called store_tests.
TEST(ExecutableFolder, IsTheFolderOfTheRunningProgram) {
    EXPECT_TRUE(fs::is_regular_file(executable_folder() / "store_tests"));
}

} // namespace
} // namespace ostreva
