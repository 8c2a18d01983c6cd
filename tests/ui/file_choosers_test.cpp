/*
 * Checks that a save never goes to the backup file, even when the backup is the current file. A
 * guarded chooser wraps a lambda that records each request and returns a prepared answer; the save
 * entry is then triggered once with a refused name and once with an accepted one.
 */
#include "core/document.h"
#include "support/file_test_host.h"
#include "support/session_test_host.h"
#include "support/temp_folder.h"
#include "ui/file_choosers.h"
#include "ui/kit/program_language.h"
#include "ui/table/file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

TEST(BackupGuard, SavesNeverProposeOrTakeTheBackup) {
    TempFolder temp("ostreva_startup_");
    const AppFolders folders{temp.path(), temp.path()};
    FileTestHost host(folders);
    FileCommands commands(host, host.session(), &host);
    std::vector<FileDialogRequest> requests;
    QString answer;
    // The lambda captures answer by reference, so assigning it before a trigger sets what the user
    // "chooses" next.
    commands.set_file_chooser(backup_guarded_chooser(
        [&](const FileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        },
        host));
    const std::string backup = (temp.path() / "~ostreva.qzd").string();
    host.document_in_place() = analyses("work", 1);
    // The backup made the current file, as when the user opened it with the read command.
    ASSERT_TRUE(commands.save_path(QString::fromStdString(backup)));
    // Removing the file lets the later exists() check prove that the refused save wrote nothing.
    fs::remove(backup);
    host.set_modified(true);
    // Taken by position, so a change in the menu's order breaks this test.
    QAction* save = commands.menu_actions()[2];

    // The name without extension is the backup once the command adds ".qzd".
    answer = QString::fromStdString((temp.path() / "~ostreva").string());
    save->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].proposed_name.isEmpty()) << "the backup's name is never proposed";
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_TRUE(host.is_modified());
    ASSERT_EQ(host.scripted.informed().size(), 1u);
    EXPECT_EQ(host.scripted.informed()[0], texte_langue(363) + "\r" + backup);

    // An ordinary name in the same folder passes, and the save clears the modified flag.
    answer = QString::fromStdString((temp.path() / "kept.qzd").string());
    save->trigger();
    EXPECT_TRUE(fs::exists(temp.path() / "kept.qzd"));
    EXPECT_FALSE(host.is_modified());
}

} // namespace
} // namespace ostreva
