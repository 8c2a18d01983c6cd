/*
 * Checks the recent-files menu against a real list file in a temporary folder and a scripted host.
 * Each test builds a StartupBench, then a RecentFilesMenu over a QMenu, and looks at the entries,
 * the separator and the reopen submenu. Choosing an entry ends in the host's record of paths to
 * read, so no data file has to be parsed. The list is read when the menu is built and again when
 * the file menu is about to show.
 */
#include "core/language.h"
#include "store/recent_files.h"
#include "support/session_test_host.h"
#include "ui/recent_files_menu.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

TEST(RecentFilesMenu, ShowsTheCleanedListWithShortCaptions) {
    StartupBench bench;
    // Puts a one-byte file at a path below the temporary folder, creating parent folders as
    // needed, because a listed file that does not exist is dropped from the menu.
    const auto make = [&](const std::string& relative) {
        const fs::path path = bench.temp.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path.string();
    };
    const std::string short_path = make("a.qzd");
    // The 110 letters alone take the path over the 100-character limit, however short the
    // temporary folder's path is.
    const std::string long_path = make(std::string(110, 'd') + "/long name.qzd");
    const std::string ampersand = make("R&D.qzd");
    const std::string gone = (bench.temp.path() / "gone.qzd").string();
    // Binary mode keeps the line ends exactly as written here on any platform. Five lines leave
    // three entries: the missing file goes, and the repeated path keeps its first place only.
    std::ofstream(recent_files_file(bench.folders), std::ios::binary) << short_path << "\r\n"
                                                                      << gone << "\r\n"
                                                                      << short_path << "\r\n"
                                                                      << long_path << "\r\n"
                                                                      << ampersand << "\r\n";

    QMenu file_menu;
    RecentFilesMenu menu(bench.host, &file_menu, bench.captions);

    // Expected captions from the entry rule: whole up to 100 characters, else the first three,
    // ".../" and the name; "&" doubled to show as itself.
    const QString long_caption =
        QString::fromStdString(long_path).left(3) + QStringLiteral(".../long name.qzd");
    const std::vector<QString> captions = {QString::fromStdString(short_path), long_caption,
                                           QString::fromStdString(ampersand).replace("&", "&&")};
    for (int slot = 0; slot < k_recent_file_slots; ++slot) {
        SCOPED_TRACE(slot);
        const bool shown = slot < 3;
        for (QAction* entry : {menu.file_entry(slot), menu.reopen_entry(slot)}) {
            EXPECT_EQ(entry->isVisible(), shown);
            if (shown) {
                EXPECT_EQ(entry->text(), captions[static_cast<std::size_t>(slot)]);
            }
        }
    }
    EXPECT_TRUE(menu.separator()->isVisible());
    EXPECT_EQ(menu.reopen_menu()->title().toStdString(), texte_langue(346));
    EXPECT_EQ(read_recent_files(recent_files_file(bench.folders)),
              (RecentFiles{short_path, long_path, ampersand, "", ""}));

    menu.reopen_entry(1)->trigger();
    EXPECT_EQ(bench.host.reads, std::vector<std::string>{long_path})
        << "the entry opens the whole path it stands for";
}

TEST(RecentFilesMenu, FollowsTheListWhenAMenuOpens) {
    StartupBench bench;
    QMenu file_menu;
    RecentFilesMenu menu(bench.host, &file_menu, bench.captions);
    EXPECT_FALSE(menu.separator()->isVisible());
    EXPECT_FALSE(menu.file_entry(0)->isVisible());
    EXPECT_FALSE(menu.reopen_menu()->menuAction()->isEnabled());

    const std::string read = bench.temp / "read.qzd";
    std::ofstream(read) << "x";
    ASSERT_FALSE(record_recent_file(recent_files_file(bench.folders), read));
    // The list changed after the menu was built, so the entries are out of date until this signal.
    // It is emitted by hand because the menu is never opened on screen.
    Q_EMIT file_menu.aboutToShow();

    EXPECT_TRUE(menu.separator()->isVisible());
    EXPECT_TRUE(menu.file_entry(0)->isVisible());
    EXPECT_EQ(menu.file_entry(0)->text().toStdString(), read);
    EXPECT_FALSE(menu.file_entry(1)->isVisible());
}

TEST(RecentFilesMenu, ReopensByKind) {
    StartupBench bench;
    QMenu file_menu;
    RecentFilesMenu menu(bench.host, &file_menu, bench.captions);
    EXPECT_TRUE(menu.Rouvrir(QStringLiteral("/d/z_exe.qzd")));
    // A workbook is turned away with a message and a false result, and its path never reaches the
    // host's reads.
    EXPECT_FALSE(menu.Rouvrir(QStringLiteral("/d/b.ods")));
    EXPECT_EQ(bench.host.reads, std::vector<std::string>{"/d/z_exe.qzd"})
        << "a listed file of the reserved name is an ordinary file";
    EXPECT_EQ(bench.host.scripted.informed(),
              std::vector<std::string>{texte_langue(57) + "\r/d/b.ods"});
}

} // namespace
} // namespace ostreva
