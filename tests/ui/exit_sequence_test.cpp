/*
 * Checks how the program ends: which questions are asked, what becomes of the backup, whether the
 * settings are written and whether the host is told to quit. The tests prepare a StartupBench,
 * build an ExitSequence on its host and a window, then start the exit through sortie(), a window
 * close or commit_data(). Answers are queued in the scripted dialogs beforehand; the recorded
 * questions, messages and files are compared afterwards.
 */
#include "core/document.h"
#include "core/language.h"
#include "io/qzd.h"
#include "store/backup_store.h"
#include "store/settings_store.h"
#include "support/file_test_host.h"
#include "support/session_test_host.h"
#include "ui/exit_sequence.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// The first analysis name of a data file, empty when it cannot be read.
std::string first_name(const fs::path& file) {
    // The read gets a dialog object of its own, so nothing it asks can mix with the questions the
    // tests count on the bench.
    ScriptedDialogs quiet{ScriptedDialogs::Unscripted::no_first_button};
    const QzdRead read = lire_qzd(file.string(), true, new_document(), quiet);
    // An unreadable file and a table without analyses both give an empty string, so a comparison
    // with "old" or "current" fails instead of reading a row that is not there.
    return read.ok() && read.document.table.analysis_count > 0 ? read.document.table.grid.cell(1, 1)
                                                               : std::string();
}

enum class SaveAnswer { none, save, quit, cancel };
enum class LastAnswer { none, oui, non, escape };
// The first analysis name tells the copies apart: "old" for the backup written beforehand,
// "current" for the table in the program.
enum class BackupAfter { old_copy, deleted, current_table };

// One row holds the state before the exit, the scripted answers and the expected result.
struct ExitCase {
    const char* name;
    bool modified;
    int analyses;
    bool quit_direct;
    SaveAnswer save_answer; // none: the save question must not be asked
    // What the host answers when asked to save. It has no effect where no save is requested, as
    // the last row shows with false and a direct exit.
    bool save_succeeds;
    LastAnswer last_answer; // none: the last question must not be asked
    ExitOutcome outcome;
    // Also true in the rows that stay after Non or Escape: the settings are kept once the last
    // question is reached, whatever its answer.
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

// Gives the button text the scripted dialogs return. Text 101 is the second button here but the
// first button of the last question, so the same string leaves without saving in one place and
// confirms the exit in the other.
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
    // Cancel is the button "E" of the save question. none ends here too, but the test queues
    // nothing for it.
    return "E";
}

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
    // The last question has only the buttons 101 and 287, so "E" matches neither and stands for
    // closing it with Escape.
    return "E";
}

TEST(ExitSequence, NoPathLosesWork) {
    for (const ExitCase& c : exit_cases) {
        SCOPED_TRACE(c.name);
        StartupBench bench;
        // The old backup is there before each case, so a deleted, a replaced and an untouched
        // backup give three different results.
        bench.write_backup("old");
        bench.host.current = analyses("current", c.analyses);
        bench.host.modified = c.modified;
        bench.host.save_succeeds = c.save_succeeds;
        QWidget window;
        ExitSequence exit(bench.host, &window, bench.captions);
        // Must come after construction, because the constructor takes the tick from the settings
        // file.
        exit.quit_direct_action()->setChecked(c.quit_direct);
        // Answers are queued in the order the questions come. For "modified, saved, last Oui" the
        // queue holds texts 100 and 101.
        if (c.save_answer != SaveAnswer::none)
            bench.host.scripted.choices.push_back(save_answer_text(c.save_answer));
        if (c.last_answer != LastAnswer::none)
            bench.host.scripted.choices.push_back(last_answer_text(c.last_answer));

        EXPECT_EQ(exit.sortie(), c.outcome);

        std::vector<ScriptedDialogs::Call> expected_questions;
        if (c.save_answer != SaveAnswer::none)
            expected_questions.push_back({texte_langue(98),
                                          "\r\r" + texte_langue(99),
                                          {texte_langue(100), texte_langue(101), "E"}});
        if (c.last_answer != LastAnswer::none)
            expected_questions.push_back(
                {texte_langue(102), texte_langue(101), {texte_langue(101), texte_langue(287)}});
        const auto& asked = bench.host.scripted.chosen();
        // Must hold before the loop, which indexes both lists with the same k. A difference ends
        // the whole test, so the remaining rows are not run.
        ASSERT_EQ(asked.size(), expected_questions.size());
        for (std::size_t k = 0; k < asked.size(); ++k) {
            EXPECT_EQ(asked[k].title, expected_questions[k].title);
            EXPECT_EQ(asked[k].text, expected_questions[k].text);
            EXPECT_EQ(asked[k].buttons, expected_questions[k].buttons);
        }
        // Attempts are counted, not successes: the row whose save fails still expects 1.
        EXPECT_EQ(bench.host.saves, c.save_answer == SaveAnswer::save ? 1 : 0);
        EXPECT_EQ(bench.host.quits, c.outcome == ExitOutcome::stays ? 0 : 1);
        // A stored language is the sign that the settings were written.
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
            // The flag is read back from the host, not from the row. After a successful save and
            // Oui the backup is deleted, so the condition holds only if the save cleared the flag.
            EXPECT_TRUE(!bench.host.modified || first_name(bench.backup) == "current");
        }
        EXPECT_TRUE(bench.host.scripted.informed().empty());
    }
}

// The backup cannot be written in either pass; only the modified flag differs, and it alone
// decides whether the exit goes on.
TEST(ExitSequence, ADirectExitThatCannotKeepAModifiedTableStays) {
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
        // The user is told only when the exit is refused; a saved table ends without a message
        // although its backup fails too.
        EXPECT_EQ(bench.host.scripted.informed().size(), modified ? 1u : 0u);
        EXPECT_EQ(bench.stored_language().has_value(), !modified);
    }
}

TEST(ExitSequence, StoresTheOptionAsTickedAndStartsFromTheSettingsFile) {
    StartupBench bench;
    // The result is true on failure, hence ASSERT_FALSE. The file has to be written before the
    // ExitSequence is built, or the tick would not be read from it.
    ASSERT_FALSE(ecrire_parametre(settings_file(bench.folders), settings::quit_direct, "true"));
    QWidget window;
    ExitSequence exit(bench.host, &window, bench.captions);
    QAction* option = exit.quit_direct_action();
    EXPECT_TRUE(option->isCheckable());
    EXPECT_TRUE(option->isChecked());
    EXPECT_EQ(option->text().toStdString(), texte_langue(347));

    option->setChecked(false);
    // Non keeps the program running, yet the unticked option must already be in the file.
    bench.host.scripted.choices = {texte_langue(287)};
    EXPECT_EQ(exit.sortie(), ExitOutcome::stays);
    EXPECT_EQ(find_setting(read_settings_lines(settings_file(bench.folders)).lines, "quit_direct"),
              "false");
}

TEST(ExitSequence, ClosingTheWindowRunsTheSequenceInsteadOfClosing) {
    StartupBench bench;
    QWidget window;
    ExitSequence exit(bench.host, &window, bench.captions);
    window.show();
    bench.host.scripted.choices = {texte_langue(287)};
    // close() returns false when the close event is refused, here because the last question was
    // answered Non.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(bench.host.scripted.chosen().size(), 1u);

    bench.host.scripted.choices = {texte_langue(101)};
    window.close();
    EXPECT_EQ(bench.host.quits, 1);
    // Once the program ends, a close asks nothing more and lets the window go.
    EXPECT_TRUE(window.close());
    // Still two: the third close added no question.
    EXPECT_EQ(bench.host.scripted.chosen().size(), 2u);
}

// No answers are queued, since the end of a session must not wait for the user.
TEST(ExitSequence, TheEndOfTheSessionKeepsTheTableAndSettingsWithoutAsking) {
    StartupBench bench;
    bench.write_backup("old");
    bench.host.current = analyses("current", 2);
    bench.host.modified = true;
    QWidget window;
    ExitSequence exit(bench.host, &window, bench.captions);

    exit.commit_data();

    // The modified table has replaced the old backup, so it can be offered at the next start.
    EXPECT_EQ(first_name(bench.backup), "current");
    EXPECT_EQ(bench.stored_language(), "Ostreva_lng.de.txt");
    EXPECT_TRUE(bench.host.scripted.chosen().empty());
    EXPECT_TRUE(bench.host.scripted.informed().empty());
    EXPECT_EQ(bench.host.quits, 0) << "the session manager may still cancel the logout";
}

} // namespace
} // namespace ostreva
