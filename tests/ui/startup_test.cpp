/*
 * Runs start-up and exit from end to end against a fake main window and real files in a temporary
 * folder. StartupTestHost answers the sequences' calls from plain fields and counts what it is
 * asked, while StartupBench ties it to the folders, the captions and the backup path. A test sets
 * the host's state and queues the dialog answers, then calls the sequence, then compares outcome,
 * questions, settings and backup. The same bench serves the recent-files tests; the tests of the
 * backup guard, the instance lock and the splash window set up their own objects.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/language.h"
#include "io/qzd.h"
#include "store/backup_store.h"
#include "store/recent_files.h"
#include "store/settings_store.h"
#include "support/file_test_host.h"
#include "support/temp_folder.h"
#include "ui/kit/caption_registry.h"
#include "ui/startup.h"
#include "ui/table/file_commands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// Builds a table whose rows all carry the same name, so that a file read back later can be told
// apart by one cell. Analyses start at row 1, hence the extra grid row: analyses("current", 2) has
// 3 grid rows, with "1" and "2" in column 0 and the name in column 1. With 0 rows only row 0 is
// left and the loop does not run.
Document analyses(const std::string& name, int rows) {
    Document document = new_document();
    document.table.grid.set_row_count(rows + 1);
    document.table.analysis_count = rows;
    for (int row = 1; row <= rows; ++row) {
        document.table.grid.set(row, 0, std::to_string(row));
        document.table.grid.set(row, 1, name);
    }
    return document;
}

// The first analysis name of a data file, empty when it cannot be read.
std::string first_name(const fs::path& file) {
    // Takes up whatever the reader may say, so that it does not end up among the messages of the
    // host under test.
    FileTestDialogs quiet;
    const QzdRead read = lire_qzd(file.string(), true, new_document(), quiet);
    // The count is checked before the cell, so a readable file without analyses also gives an
    // empty name.
    return read.ok && read.document.table.analysis_count > 0 ? read.document.table.grid.cell(1, 1)
                                                             : std::string();
}

// The main window as start-up and exit see it: a document, the modified flag, a save that
// succeeds or not, and a record of what was asked of it.
class StartupTestHost final : public SessionHost {
public:
    explicit StartupTestHost(AppFolders folders) : m_folders(std::move(folders)) {}

    UserDialogs& dialogs() override { return scripted; }
    const AppFolders& folders() const override { return m_folders; }
    const Document& document() const override { return current; }
    bool is_modified() const override { return modified; }
    void set_modified(bool value) override { modified = value; }
    bool read_file(const QString& path) override {
        // Records the path and reports success without opening anything, which lets the
        // command-line tests use paths that do not exist.
        reads.push_back(path.toStdString());
        return true;
    }
    // Takes over the document but leaves the modified flag alone. A flag that is true after a
    // backup was shown was therefore set by the start-up sequence through set_modified.
    void show_backup(Document document, const QString& path) override {
        current = std::move(document);
        shown_backup = path.toStdString();
    }
    bool save_table() override {
        // Counted before the result is known, so a failing save counts as asked for. Only a
        // successful one clears the modified flag, and the flag is what the exit tests use to tell
        // whether work is still unsaved.
        ++saves;
        if (save_succeeds)
            modified = false;
        return save_succeeds;
    }
    ExitSettings exit_settings() const override {
        // One recognisable value is enough: finding it in the settings file later proves that the
        // exit sequence fetched these settings and wrote them.
        ExitSettings settings;
        settings.langage = "Ostreva_lng.de.txt";
        return settings;
    }
    // Only counts. The test goes on after the "end" of the program and can check what is on disk
    // and what a further close does.
    void quit_application() override { ++quits; }

    FileTestDialogs scripted;
    Document current = new_document();
    bool modified = false;
    bool save_succeeds = true;
    int saves = 0;
    int quits = 0;
    std::vector<std::string> reads;
    // Has no value until show_backup is called, which keeps "never shown" apart from an empty
    // path.
    std::optional<std::string> shown_backup;

private:
    AppFolders m_folders;
};

// The surroundings of one test. The order of the members matters: folders is built from temp and
// host from folders, and since destruction runs backwards, the temporary folder goes last, after
// the objects that point into it.
struct StartupBench {
    StartupBench() = default;

    TempFolder temp{"ostreva_startup_"};
    AppFolders folders{temp.path(), temp.path()};
    StartupTestHost host{folders};
    CaptionRegistry captions;
    fs::path backup = temp.path() / "~ostreva.qzd";

    // ASSERT_TRUE leaves only this function when it fails, not the calling test, and it needs a
    // void return type, so the outcome cannot be handed back as a value.
    void write_backup(const std::string& name) const {
        ASSERT_TRUE(ecrire_qzd(backup, analyses(name, 1)).ok);
    }
    // Reads the file again on each call, so it shows what is really on disk. No value means that
    // the language was not stored.
    std::optional<std::string> stored_language() const {
        return find_setting(read_settings_lines(settings_file(folders)).lines, "langage");
    }
};

// The button pressed at the question whether to save. It doubles as an expectation: with none, the
// test queues no answer and also fails if the question appears.
enum class SaveAnswer { none, save, quit, cancel };
// The reply to the last question before the program ends; non and escape both keep it open.
enum class LastAnswer { none, oui, non, escape };
// What must be at the backup path afterwards. Every case starts with a backup named "old", so the
// three states can be told apart: the name is still "old", the file is gone, or the name is
// "current".
enum class BackupAfter { old_copy, deleted, current_table };

// One exit: the state and the user's answers going in, then the outcome, settings and backup
// coming out.
struct ExitCase {
    const char* name;
    bool modified;
    int analyses;
    bool quit_direct;
    SaveAnswer save_answer; // none: the save question must not be asked
    bool save_succeeds;
    LastAnswer last_answer; // none: the last question must not be asked
    ExitOutcome outcome;
    bool settings_stored;
    BackupAfter backup;
};

// Worked out from the exit rules with the mended faults: Cancel and a save that is cancelled
// or fails return to the program with the backup kept; a direct exit puts a modified table
// into the backup first (an unmodified one too, so that the copy offered at the next start is
// never older than the table); "Quitter" at the save question ends at once after deleting the
// backup.
const ExitCase exit_cases[] = {
    {"unmodified, last Oui", false, 1, false, SaveAnswer::none, true, LastAnswer::oui,
     ExitOutcome::ended, true, BackupAfter::deleted},
    {"unmodified, last Non", false, 1, false, SaveAnswer::none, true, LastAnswer::non,
     ExitOutcome::stays, true, BackupAfter::old_copy},
    {"unmodified, last Escape", false, 1, false, SaveAnswer::none, true, LastAnswer::escape,
     ExitOutcome::stays, true, BackupAfter::old_copy},
    {"modified, saved, last Oui", true, 1, false, SaveAnswer::save, true, LastAnswer::oui,
     ExitOutcome::ended, true, BackupAfter::deleted},
    {"modified, saved, last Non", true, 1, false, SaveAnswer::save, true, LastAnswer::non,
     ExitOutcome::stays, true, BackupAfter::old_copy},
    {"modified, save cancelled or failed", true, 1, false, SaveAnswer::save, false,
     LastAnswer::none, ExitOutcome::stays, false, BackupAfter::old_copy},
    {"modified, Cancel", true, 1, false, SaveAnswer::cancel, true, LastAnswer::none,
     ExitOutcome::stays, false, BackupAfter::old_copy},
    {"modified, Quitter without saving", true, 1, false, SaveAnswer::quit, true, LastAnswer::none,
     ExitOutcome::ended_without_settings, false, BackupAfter::deleted},
    {"modified empty table: nothing to save", true, 0, false, SaveAnswer::none, true,
     LastAnswer::oui, ExitOutcome::ended, true, BackupAfter::deleted},
    {"quit_direct, modified", true, 1, true, SaveAnswer::none, true, LastAnswer::none,
     ExitOutcome::ended, true, BackupAfter::current_table},
    {"quit_direct, unmodified", false, 1, true, SaveAnswer::none, true, LastAnswer::none,
     ExitOutcome::ended, true, BackupAfter::current_table},
    {"quit_direct, empty table", true, 0, true, SaveAnswer::none, true, LastAnswer::none,
     ExitOutcome::ended, true, BackupAfter::old_copy},
    {"quit_direct, modified, save question skipped even with a failing save", true, 1, true,
     SaveAnswer::none, false, LastAnswer::none, ExitOutcome::ended, true,
     BackupAfter::current_table},
};

// Gives the text the scripted dialog returns as the chosen button. Buttons are told apart by their
// text in the current language, not by an index; cancelling comes back as "E". The value none also
// ends there, but the exit test does not ask for its text.
std::string save_answer_text(SaveAnswer answer) {
    switch (answer) {
    case SaveAnswer::save:
        return texte_langue(100);
    case SaveAnswer::quit:
        return texte_langue(101);
    case SaveAnswer::cancel:
    case SaveAnswer::none:
        break;
    }
    return "E";
}

// Text 101 is the agreeing button here and also the quit button of the save question, so
// save_answer_text(quit) and last_answer_text(oui) return the same string. Only the order of the
// queue says which question it answers.
std::string last_answer_text(LastAnswer answer) {
    switch (answer) {
    case LastAnswer::oui:
        return texte_langue(101);
    case LastAnswer::non:
        return texte_langue(287);
    case LastAnswer::escape:
    case LastAnswer::none:
        break;
    }
    return "E";
}

TEST(ExitSequence, NoPathLosesWork) {
    for (const ExitCase& c : exit_cases) {
        SCOPED_TRACE(c.name);
        StartupBench bench;
        // Written for every case, also where it must survive, so that a backup that was deleted or
        // replaced by mistake shows up.
        bench.write_backup("old");
        bench.host.current = analyses("current", c.analyses);
        bench.host.modified = c.modified;
        bench.host.save_succeeds = c.save_succeeds;
        // Declared before the sequence that receives its address, so it is destroyed after it.
        QWidget window;
        ExitSequence exit(bench.host, &window, bench.captions);
        exit.quit_direct_action()->setChecked(c.quit_direct);
        // Answers are queued in the order in which the questions come: save first, last question
        // second. The row "modified, saved, last Oui" queues texts 100 and 101; a direct exit
        // queues nothing.
        if (c.save_answer != SaveAnswer::none)
            bench.host.scripted.answers.push_back(save_answer_text(c.save_answer));
        if (c.last_answer != LastAnswer::none)
            bench.host.scripted.answers.push_back(last_answer_text(c.last_answer));

        EXPECT_EQ(exit.sortie(), c.outcome);

        // Built from the same two columns as the answers, so a question too many, one missing or
        // two in the wrong order all fail. Only the save question lists "E" among its buttons,
        // although Escape at the last question comes back as "E" too.
        std::vector<FileTestDialogs::Choice> expected_questions;
        if (c.save_answer != SaveAnswer::none)
            expected_questions.push_back({texte_langue(98),
                                          "\r\r" + texte_langue(99),
                                          {texte_langue(100), texte_langue(101), "E"}});
        if (c.last_answer != LastAnswer::none)
            expected_questions.push_back(
                {texte_langue(102), texte_langue(101), {texte_langue(101), texte_langue(287)}});
        const auto& asked = bench.host.scripted.choices;
        // Must stop the test on a mismatch, because the loop below uses the count of one list to
        // index the other.
        ASSERT_EQ(asked.size(), expected_questions.size());
        for (std::size_t k = 0; k < asked.size(); ++k) {
            EXPECT_EQ(asked[k].title, expected_questions[k].title);
            EXPECT_EQ(asked[k].text, expected_questions[k].text);
            EXPECT_EQ(asked[k].buttons, expected_questions[k].buttons);
        }
        // The row with a failing save also expects 1: the sequence asks once and does not try
        // again.
        EXPECT_EQ(bench.host.saves, c.save_answer == SaveAnswer::save ? 1 : 0);
        // Both ways of ending, with and without settings, must ask the application to quit exactly
        // once.
        EXPECT_EQ(bench.host.quits, c.outcome == ExitOutcome::stays ? 0 : 1);
        // Settings are kept as soon as the last question is reached, whatever its answer:
        // "unmodified, last Non" stays in the program with the settings stored, while Cancel at
        // the save question stays without them.
        EXPECT_EQ(bench.stored_language().has_value(), c.settings_stored);
        switch (c.backup) {
        case BackupAfter::old_copy:
            EXPECT_EQ(first_name(bench.backup), "old");
            break;
        case BackupAfter::deleted:
            EXPECT_FALSE(fs::exists(bench.backup));
            break;
        case BackupAfter::current_table:
            EXPECT_EQ(first_name(bench.backup), "current");
            break;
        }
        // Whatever the case: the program ends only with the work saved, in the backup, or
        // thrown away by the user's own "Quitter".
        if (c.outcome == ExitOutcome::ended && c.analyses > 0) {
            // A direct exit leaves the modified flag true, so there the second half of the
            // condition has to hold. After a save the flag is false and the backup may be gone.
            EXPECT_TRUE(!bench.host.modified || first_name(bench.backup) == "current");
        }
        EXPECT_TRUE(bench.host.scripted.informed.empty());
    }
}

TEST(ExitSequence, ADirectExitThatCannotKeepAModifiedTableStays) {
    // The two runs differ only in the modified flag, so the different endings can come from
    // nothing else.
    for (const bool modified : {true, false}) {
        SCOPED_TRACE(modified ? "modified" : "saved");
        StartupBench bench;
        // A non-empty folder where the backup goes: the new copy cannot be renamed over it.
        fs::create_directories(bench.backup / "inside");
        bench.host.current = analyses("current", 1);
        bench.host.modified = modified;
        QWidget window;
        ExitSequence exit(bench.host, &window, bench.captions);
        exit.quit_direct_action()->setChecked(true);

        // A saved table is in its file: only a modified one keeps the program open.
        EXPECT_EQ(exit.sortie(), modified ? ExitOutcome::stays : ExitOutcome::ended);
        EXPECT_EQ(bench.host.quits, modified ? 0 : 1);
        // The user is told only when the failure keeps the program open. A saved table's failed
        // backup copy passes without a message.
        EXPECT_EQ(bench.host.scripted.informed.size(), modified ? 1u : 0u);
        // Staying here happens before the settings are written.
        EXPECT_EQ(bench.stored_language().has_value(), !modified);
    }
}

TEST(ExitSequence, StoresTheOptionAsTickedAndStartsFromTheSettingsFile) {
    StartupBench bench;
    // Has to be written before the sequence is built, because the option takes its starting state
    // from the file in the constructor. A result that tests false means success.
    ASSERT_FALSE(ecrire_parametre(settings_file(bench.folders), settings::quit_direct, "true"));
    QWidget window;
    ExitSequence exit(bench.host, &window, bench.captions);
    QAction* option = exit.quit_direct_action();
    EXPECT_TRUE(option->isCheckable());
    EXPECT_TRUE(option->isChecked());
    EXPECT_EQ(option->text().toStdString(), texte_langue(347));

    option->setChecked(false);
    // Declining the last question is enough for this test: the settings are stored although the
    // program stays.
    bench.host.scripted.answers = {texte_langue(287)};
    EXPECT_EQ(exit.sortie(), ExitOutcome::stays);
    EXPECT_EQ(find_setting(read_settings_lines(settings_file(bench.folders)).lines, "quit_direct"),
              "false");
}

TEST(ExitSequence, ClosingTheWindowRunsTheSequenceInsteadOfClosing) {
    StartupBench bench;
    QWidget window;
    ExitSequence exit(bench.host, &window, bench.captions);
    window.show();
    bench.host.scripted.answers = {texte_langue(287)};
    // close() returns false when the window refuses the close event. The answer "no" to the last
    // question is what makes it refuse; the table is unmodified, so that is the only question.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(bench.host.scripted.choices.size(), 1u);

    // Replaces the used-up list with an agreeing answer for the second attempt.
    bench.host.scripted.answers = {texte_langue(101)};
    window.close();
    EXPECT_EQ(bench.host.quits, 1);
    // Once the program ends, a close asks nothing more and lets the window go.
    EXPECT_TRUE(window.close());
    // Still two after three closes. The third had no answer queued and did not need one.
    EXPECT_EQ(bench.host.scripted.choices.size(), 2u);
}

TEST(ExitSequence, TheEndOfTheSessionKeepsTheTableAndSettingsWithoutAsking) {
    StartupBench bench;
    bench.write_backup("old");
    // Differs in name from the copy already on disk, so the check below can tell that the backup
    // was replaced and not just left there.
    bench.host.current = analyses("current", 2);
    bench.host.modified = true;
    QWidget window;
    ExitSequence exit(bench.host, &window, bench.captions);

    // Called directly, in place of the session manager that would ask for it at logout.
    exit.commit_data();

    EXPECT_EQ(first_name(bench.backup), "current");
    EXPECT_EQ(bench.stored_language(), "Ostreva_lng.de.txt");
    EXPECT_TRUE(bench.host.scripted.choices.empty());
    EXPECT_TRUE(bench.host.scripted.informed.empty());
    EXPECT_EQ(bench.host.quits, 0) << "the session manager may still cancel the logout";
}

// A command line and its expected effect. When read is null and the outcome is file_read, the test
// puts in k_long_path; when it is null otherwise, the host must not be asked to read.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    StartOutcome outcome;
    const char* read; // path given to the file commands, or null
    int message = 0;  // language text of the message, or 0
};

// Comes to 314 characters. The blank in the file name lies beyond the 249th, so it also has to
// survive in the far part of the path.
const QString k_long_path =
    QStringLiteral("/d/") + QString(300, QLatin1Char('x')) + QStringLiteral("/a file.qzd");

// Cases from the command-line rules: the whole text after the program, one pair of quotes
// off, only the exact name "z_exe.qzd" reserved, the kind by extension in any case.
const CommandLineCase command_line_cases[] = {
    {"data file", {"ostreva", "/d/a.qzd"}, StartOutcome::file_read, "/d/a.qzd"},
    {"quoted path with blanks, upper case",
     {"ostreva", "\"/d/with blank.QZD\""},
     StartOutcome::file_read,
     "/d/with blank.QZD"},
    {"unquoted path with blanks in pieces",
     {"ostreva", "/d/with", "blank.qzd"},
     StartOutcome::file_read,
     "/d/with blank.qzd"},
    {"longer than 249 characters", {"ostreva", k_long_path}, StartOutcome::file_read, nullptr},
    {"text table", {"ostreva", "/d/t.TXT"}, StartOutcome::file_read, "/d/t.TXT"},
    {"comma table", {"ostreva", "/d/t.csv"}, StartOutcome::file_read, "/d/t.csv"},
    {"reserved name", {"ostreva", "/d/z_exe.qzd"}, StartOutcome::reserved, nullptr},
    {"reserved name alone", {"ostreva", "z_exe.qzd"}, StartOutcome::reserved, nullptr},
    {"name that only holds the reserved one",
     {"ostreva", "/d/my_z_exe.qzd"},
     StartOutcome::file_read,
     "/d/my_z_exe.qzd"},
    {"workbook", {"ostreva", "/d/b.XLSX"}, StartOutcome::file_not_read, nullptr, 57},
    {"old workbook", {"ostreva", "/d/b.xls"}, StartOutcome::file_not_read, nullptr, 57},
    {"open document sheet", {"ostreva", "/d/b.ods"}, StartOutcome::file_not_read, nullptr, 57},
    {"instrument file", {"ostreva", "/d/r.PRN"}, StartOutcome::file_not_read, nullptr, 350},
    {"other kind", {"ostreva", "/d/picture.png"}, StartOutcome::file_not_read, nullptr, 349},
    {"no extension", {"ostreva", "/d/notes"}, StartOutcome::file_not_read, nullptr, 349},
    {"nothing named and no backup", {"ostreva"}, StartOutcome::no_backup, nullptr},
};

TEST(StartupSequence, OpensTheCommandLineFileByItsKind) {
    for (const CommandLineCase& c : command_line_cases) {
        SCOPED_TRACE(c.name);
        StartupBench bench;
        // A start must end with an unmodified table whatever was named. Beginning with true makes
        // that visible in the refused and reserved rows too.
        bench.host.modified = true;
        StartupSequence startup(bench.host);

        EXPECT_EQ(startup.traite_parametre(c.arguments), c.outcome);

        EXPECT_FALSE(bench.host.modified);
        std::vector<std::string> reads;
        // reads stays empty for the refused, reserved and no-backup rows, and comparing the whole
        // list also catches a file that is read twice.
        if (c.read)
            reads.push_back(c.read);
        else if (c.outcome == StartOutcome::file_read)
            reads.push_back(k_long_path.toStdString());
        EXPECT_EQ(bench.host.reads, reads);
        std::vector<std::string> messages;
        // Uses the raw argument as the path, which holds because no row with a message has quotes
        // or a path in several pieces.
        if (c.message != 0)
            messages.push_back(texte_langue(c.message) + "\r" + c.arguments.at(1).toStdString());
        EXPECT_EQ(bench.host.scripted.informed, messages);
    }
}

TEST(StartupSequence, OffersTheBackupWhenNoFileIsNamed) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        StartupBench bench;
        bench.write_backup("last session");
        // The list is made afresh for each pass, so the answer belongs to exactly one question.
        bench.host.scripted.confirm_answers = {yes};
        StartupSequence startup(bench.host);

        const StartOutcome outcome = startup.traite_parametre({"ostreva"});

        ASSERT_EQ(bench.host.scripted.confirmed.size(), 1u);
        EXPECT_EQ(bench.host.scripted.confirmed[0], backup_question(bench.backup));
        if (yes) {
            EXPECT_EQ(outcome, StartOutcome::backup_read);
            // The path is passed along with the document for display. The document itself was read
            // by the sequence and not through read_file, which is why reads stays empty.
            EXPECT_EQ(bench.host.shown_backup, bench.backup.string());
            EXPECT_EQ(bench.host.current.table.grid.cell(1, 1), "last session");
            EXPECT_TRUE(bench.host.modified) << "a table read back must be saved to be kept";
            EXPECT_TRUE(fs::exists(bench.backup));
        } else {
            EXPECT_EQ(outcome, StartOutcome::backup_declined);
            EXPECT_FALSE(bench.host.shown_backup.has_value());
            EXPECT_FALSE(bench.host.modified);
            // A declined backup is deleted at once, unlike an accepted one, which stays on disk
            // while its table is unsaved.
            EXPECT_FALSE(fs::exists(bench.backup));
        }
        EXPECT_TRUE(bench.host.reads.empty()) << "the backup is never made the current file";
    }
}

TEST(RecentFilesMenu, ShowsTheCleanedListWithShortCaptions) {
    StartupBench bench;
    // The file's content does not matter, only that it exists: the menu leaves out entries whose
    // file is missing.
    const auto make = [&](const std::string& relative) {
        const fs::path path = bench.temp.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path.string();
    };
    const std::string short_path = make("a.qzd");
    // The folder name supplies 110 characters, so this caption is shortened wherever the temporary
    // folder lies. A path starting "/tmp/" would show as "/tm.../long name.qzd".
    const std::string long_path = make(std::string(110, 'd') + "/long name.qzd");
    const std::string ampersand = make("R&D.qzd");
    const std::string gone = (bench.temp.path() / "gone.qzd").string();
    // Holds one missing file and one repeat among five lines, so both kinds of cleaning are tested
    // at once and the remaining three must move up without gaps.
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
        // captions has three elements, so its text is compared for the first three slots only; the
        // slots after them must be hidden.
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

    // Slot 1 is the shortened entry. Triggering it shows that the path comes from the list and not
    // from the caption, from which it could not be rebuilt.
    menu.reopen_entry(1)->trigger();
    EXPECT_EQ(bench.host.reads, std::vector<std::string>{long_path})
        << "the entry opens the whole path it stands for";
}

TEST(RecentFilesMenu, FollowsTheListWhenAMenuOpens) {
    StartupBench bench;
    QMenu file_menu;
    RecentFilesMenu menu(bench.host, &file_menu, bench.captions);
    // With no list file yet, the menu is built with hidden entries and a disabled submenu, and
    // nothing fails.
    EXPECT_FALSE(menu.separator()->isVisible());
    EXPECT_FALSE(menu.file_entry(0)->isVisible());
    EXPECT_FALSE(menu.reopen_menu()->menuAction()->isEnabled());

    const std::string read = bench.temp / "read.qzd";
    std::ofstream(read) << "x";
    ASSERT_FALSE(record_recent_file(recent_files_file(bench.folders), read));
    // Recording a file does not touch the menu. The entries catch up only when the menu is about
    // to show.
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
    // On the command line this name gives the reserved outcome and no read; picked from the list
    // it is read like another data file.
    EXPECT_TRUE(menu.Rouvrir(QStringLiteral("/d/z_exe.qzd")));
    EXPECT_FALSE(menu.Rouvrir(QStringLiteral("/d/b.ods")));
    EXPECT_EQ(bench.host.reads, std::vector<std::string>{"/d/z_exe.qzd"})
        << "a listed file of the reserved name is an ordinary file";
    EXPECT_EQ(bench.host.scripted.informed,
              std::vector<std::string>{texte_langue(57) + "\r/d/b.ods"});
}

TEST(BackupGuard, SavesNeverProposeOrTakeTheBackup) {
    TempFolder temp("ostreva_startup_");
    const AppFolders folders{temp.path(), temp.path()};
    FileTestHost host(folders);
    FileCommands commands(host, host.session(), &host);
    std::vector<FileDialogRequest> requests;
    // The chooser below captures this by reference and returns its value at the time of the call,
    // so each part of the test sets it just before triggering the save.
    QString answer;
    // The guard is wrapped around the test's own chooser. The requests recorded inside are those
    // the guard lets through, after it has changed them, and the returned name passes the guard on
    // its way back.
    commands.set_file_chooser(backup_guarded_chooser(
        [&](const FileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        },
        host));
    const std::string backup = (temp.path() / "~ostreva.qzd").string();
    host.workspace().document = analyses("work", 1);
    // The backup made the current file, as when the user opened it with the read command.
    ASSERT_TRUE(commands.save_path(QString::fromStdString(backup)));
    // Removed so that its existence after the save can only mean that the save wrote it.
    fs::remove(backup);
    host.set_modified(true);
    // The save command is picked by its position in the menu, so a new action placed before it
    // would make this test trigger the wrong one.
    QAction* save = commands.menu_actions()[2];

    // The name without extension is the backup once the command adds ".qzd".
    answer = QString::fromStdString((temp.path() / "~ostreva").string());
    save->trigger();
    // The current file is the backup, yet the command asks for a name and does not write straight
    // to it.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].proposed_name.isEmpty()) << "the backup's name is never proposed";
    EXPECT_FALSE(fs::exists(backup));
    // A refused name leaves the work marked as unsaved, so nothing later takes it for stored.
    EXPECT_TRUE(host.is_modified());
    ASSERT_EQ(host.scripted.informed.size(), 1u);
    EXPECT_EQ(host.scripted.informed[0], texte_langue(363) + "\r" + backup);

    // An ordinary name in the same folder goes through, so it is the name that is refused and not
    // the folder.
    answer = QString::fromStdString((temp.path() / "kept.qzd").string());
    save->trigger();
    EXPECT_TRUE(fs::exists(temp.path() / "kept.qzd"));
    EXPECT_FALSE(host.is_modified());
}

TEST(SingleInstance, ASecondLockOnTheSameFolderIsRefused) {
    // Building a lock object takes nothing; only acquire() does. Both objects can therefore exist
    // before the first one wins.
    TempFolder temp("ostreva_startup_");
    {
        SingleInstanceLock first(temp.path());
        SingleInstanceLock second(temp.path());
        ASSERT_TRUE(first.acquire());
        // Refused even though both locks belong to the same process.
        EXPECT_FALSE(second.acquire());
        EXPECT_FALSE(second.refusal().contains(QLatin1Char('\n')));
    }
    // The block above has destroyed the first lock, which released the folder, so a new object can
    // take it.
    SingleInstanceLock after_release(temp.path());
    EXPECT_TRUE(after_release.acquire());
}

TEST(SingleInstance, ALockLeftByACrashDoesNotBlock) {
    TempFolder temp("ostreva_startup_");
    // The lock file's layout: process id, program name, host name; no process has this id.
    std::ofstream(temp.path() / k_instance_lock_name)
        << "2147480000\nostreva\n"
        << QSysInfo::machineHostName().toStdString() << "\n";
    // The temporary stream was closed at the end of its statement, so the whole lock file is on
    // disk by now. It names this machine because a process id can only be looked up on the machine
    // it belongs to.
    SingleInstanceLock lock(temp.path());
    EXPECT_TRUE(lock.acquire());
}

TEST(SplashWindow, IsTheSandColouredBorderlessWindowOnTop) {
    // The QPointer turns null when the window is deleted, whether by the test or by the window
    // itself.
    QPointer<SplashWindow> splash = new SplashWindow;
    EXPECT_EQ(splash->objectName(), QStringLiteral("TSplashForm"));
    EXPECT_EQ(splash->size(), QSize(418, 345));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QImage picture = splash->grab().toImage();
    EXPECT_EQ(picture.pixelColor(5, picture.height() / 2), QColor(213, 189, 117));
    delete splash;
}

// Two windows, one for each reason to close. Both waits give up after 2000 milliseconds, so a
// window that stays open fails the test and does not hang it.
TEST(SplashWindow, ClosesWhenTheMouseReachesTheMainWindowOrItsTimeIsUp) {
    QWidget window;
    auto* button = new QPushButton(&window);
    window.show();
    QPointer<SplashWindow> splash = new SplashWindow;
    splash->watch(&window);
    splash->show_centred();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000));

    // No watch() call here, so the mouse cannot be what closes it. The short time of 20 is far
    // below the limit of the wait.
    QPointer<SplashWindow> timed = new SplashWindow(20);
    timed->show_centred();
    EXPECT_TRUE(QTest::qWaitFor([&] { return timed.isNull(); }, 2000));
}

} // namespace
} // namespace ostreva
