/*
 * Feeds argument lists to traite_parametre and checks the outcome it returns and what the host was
 * asked to do. A named file is judged by its name and is handed to the host to read, refused with
 * a message or left alone as reserved; with no name, an existing backup is offered by a question.
 * The host is scripted and records reads, messages and questions, so the paths under /d need not
 * exist.
 */
#include "core/document.h"
#include "core/language.h"
#include "support/session_test_host.h"
#include "ui/startup_sequence.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// One row: an argument list with the program name first, and what must follow from it. A reserved
// name and an empty command line expect neither a read nor a message.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    StartOutcome outcome;
    const char* read; // path given to the file commands, or null
    int message = 0;  // language text of the message, or 0
};

// 3 + 300 + 11 = 314 characters, so a path cut at 249 would be noticed.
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
        // Starts as true so that the check below proves traite_parametre cleared the flag, also in
        // the rows that read nothing.
        bench.host.modified = true;
        StartupSequence startup(bench.host);

        EXPECT_EQ(startup.traite_parametre(c.arguments), c.outcome);

        EXPECT_FALSE(bench.host.modified);
        std::vector<std::string> reads;
        // The long-path row alone expects a read while its read field is null: its path is a
        // QString, so it is filled in here.
        if (c.read)
            reads.push_back(c.read);
        else if (c.outcome == StartOutcome::file_read)
            reads.push_back(k_long_path.toStdString());
        EXPECT_EQ(bench.host.reads, reads);
        std::vector<std::string> messages;
        // The message ends with the path. The first argument can stand for it because the rows
        // with a message have a single argument without quotes.
        if (c.message != 0)
            messages.push_back(texte_langue(c.message) + "\r" + c.arguments.at(1).toStdString());
        EXPECT_EQ(bench.host.scripted.informed(), messages);
    }
}

TEST(StartupSequence, OffersTheBackupWhenNoFileIsNamed) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        StartupBench bench;
        bench.write_backup("last session");
        bench.host.scripted.confirmations = {yes};
        StartupSequence startup(bench.host);

        const StartOutcome outcome = startup.traite_parametre({"ostreva"});

        // Stops the test here if nothing was asked, since the next line takes element 0.
        ASSERT_EQ(bench.host.scripted.confirmed().size(), 1u);
        EXPECT_EQ(bench.host.scripted.confirmed()[0], backup_question(bench.backup));
        if (yes) {
            EXPECT_EQ(outcome, StartOutcome::backup_read);
            EXPECT_EQ(bench.host.shown_backup, bench.backup.string());
            EXPECT_EQ(bench.host.current.table.grid.cell(1, 1), "last session");
            EXPECT_TRUE(bench.host.modified) << "a table read back must be saved to be kept";
            EXPECT_TRUE(fs::exists(bench.backup));
        } else {
            EXPECT_EQ(outcome, StartOutcome::backup_declined);
            EXPECT_FALSE(bench.host.shown_backup.has_value());
            EXPECT_FALSE(bench.host.modified);
            // Declining deletes the file, so the next start has no backup to offer.
            EXPECT_FALSE(fs::exists(bench.backup));
        }
        EXPECT_TRUE(bench.host.reads.empty()) << "the backup is never made the current file";
    }
}

} // namespace
} // namespace ostreva
