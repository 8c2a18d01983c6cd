/*
 * Checks how files are handed to an external editor, either a named program or the desktop's URL
 * opener. The launcher joins folder and name into a path, passes that path on undivided and
 * reports by a dialog each file it could not open. Most tests replace the program starter or the
 * URL opener with a recorder, so no editor starts; one lets a real command run to show that no
 * shell comes between.
 */
#include "core/language.h"
#include "core/user_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "ui/kit/editor_launcher.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// A file whose name a shell would split at the blanks and stop at the quotes.
QString awkward_file(const TempFolder& folder) {
    // The blank in the folder name matters as much as those in the file name: a shell would cut
    // the path there too.
    const fs::path dir = folder.path() / "mes analyses";
    fs::create_directories(dir);
    const fs::path file = dir / "l'eau \"dure\" & co.txt";
    std::ofstream(file) << "x";
    return QString::fromStdString(file.string());
}

TEST(EditorLauncher, JoinsTheFolderUnlessTheNameIsAFullPath) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected; // worked out by hand
    };
    // A slash at the end of the folder is not doubled. A name with a drive letter counts as a full
    // path on any platform, as does one that starts with a slash, and the folder is then ignored.
    const Case cases[] = {
        {"/srv/ostreva", "extrait.txt", "/srv/ostreva/extrait.txt"},
        {"/srv/ostreva/", "extrait.txt", "/srv/ostreva/extrait.txt"},
        {"/srv/ostreva", "/home/anne/in.pqi", "/home/anne/in.pqi"},
        {"/srv/ostreva", "C:\\eau\\extrait.txt", "C:\\eau\\extrait.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor_file_path(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(EditorLauncher, PassesThePathAsOneArgument) {
    TempFolder folder{"ostreva_editor_"};
    const QString path = awkward_file(folder);
    for (const bool with_program : {true, false}) {
        SCOPED_TRACE(with_program ? "editor program" : "desktop launcher");
        // The launcher must not ask or report anything here, so the list of dialog calls is
        // expected to stay empty.
        ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_first_button};
        EditorLauncher launcher(dialogs);
        QString program;
        QStringList arguments;
        QUrl url;
        // Both recorders are installed in each round, but only the one that belongs to the round
        // is filled; returning true tells the launcher that the start succeeded.
        launcher.set_program_starter([&](const QString& p, const QStringList& a) {
            program = p;
            arguments = a;
            return true;
        });
        launcher.set_url_opener([&](const QUrl& u) {
            url = u;
            return true;
        });
        if (with_program)
            launcher.set_editor_program(QStringLiteral("mousepad"));

        // Folder and name are passed apart, and the launcher has to rebuild exactly the path they
        // were cut from.
        EXPECT_TRUE(launcher.blocnote(QFileInfo(path).path(), QFileInfo(path).fileName()));
        if (with_program) {
            EXPECT_EQ(program, QStringLiteral("mousepad"));
            // One list entry holding the raw path, with no quotes or escapes added.
            EXPECT_EQ(arguments, QStringList{path});
        } else {
            EXPECT_TRUE(url.isLocalFile());
            // Blanks, quotes and the & may be encoded inside the URL; converting back must give
            // the same file name.
            EXPECT_EQ(url.toLocalFile(), path);
        }
        EXPECT_TRUE(dialogs.calls.empty());
    }
}

TEST(EditorLauncher, StartsTheEditorProgramWithoutAShell) {
    // A program whose effect shows the argument it got: rm removes the file only when it
    // receives the whole name as one argument.
    TempFolder folder{"ostreva_editor_"};
    const QString path = awkward_file(folder);
    ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_first_button};
    EditorLauncher launcher(dialogs);
    launcher.set_editor_program(QStringLiteral("rm"));

    ASSERT_TRUE(launcher.blocnote_multi({path}));
    // The program may still be at work when the call returns, so the file is looked for every 20
    // ms, for 10 seconds at most.
    const QDeadlineTimer deadline(10000);
    while (QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST(EditorLauncher, ReportsEachFileTheEditorCouldNotOpen) {
    TempFolder folder{"ostreva_editor_"};
    const QString opened = QString::fromStdString(folder / "extrait.txt");
    const QString refused = QString::fromStdString(folder / "extrait2.txt");
    // This one is named but not created.
    const QString missing = QString::fromStdString(folder / "absent.txt");
    std::ofstream(opened.toStdString()) << "x";
    std::ofstream(refused.toStdString()) << "x";
    ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_first_button};
    EditorLauncher launcher(dialogs);
    QStringList started;
    // No editor program is set, so the files go through the URL opener, which here turns down one
    // of them.
    launcher.set_url_opener([&](const QUrl& url) {
        started.append(url.toLocalFile());
        return url.toLocalFile() != refused;
    });

    // The file that opens does not make the call succeed. The missing one in the middle does not
    // stop it either, since the refused file after it is still tried.
    EXPECT_FALSE(launcher.blocnote_multi({opened, missing, refused}));

    EXPECT_EQ(started, (QStringList{opened, refused})); // a missing file is not handed on
    const std::string title = texte_langue(k_editor_error_title);
    const std::string text = texte_langue(k_editor_error_text) + " ";
    // One dialog per failed file, in the order of the list, whether the file was missing or turned
    // down.
    EXPECT_EQ(dialogs.calls,
              (std::vector<ScriptedDialogs::Call>{{title, text + missing.toStdString(), {"K"}},
                                                  {title, text + refused.toStdString(), {"K"}}}));
}

} // namespace
} // namespace ostreva
