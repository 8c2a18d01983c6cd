/*
 * Tests the backup of the analysis table, the start-up clean-up of the recent-files list and the
 * settings stored at exit, with real files where the disk matters. One function, sauvegarde_table,
 * does the backup work: its mode chooses between writing a copy, offering it at start and deleting
 * it at exit. The tests check both the outcome it returns and what is left on disk, and share
 * their folders, scripted dialogs and backup path through BackupBench. The list and settings tests
 * pair functions that only compute values with functions that rewrite a file.
 */
#include "core/analysis_table.h"
#include "core/language.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"
#include "store/backup_store.h"
#include "store/recent_files.h"
#include "store/settings_store.h"
#include "support/sample_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// One header row and one analysis row: the name sits in column 1 of row 1, counted from 0, so the
// tests find it again at cell(1, 1).
Document one_analysis(const std::string& name) {
    return SampleTable({"n", "Nom", "Ca"}, {{"1", name, "41"}}).document();
}

// Binary mode keeps CR LF as two bytes, so comparisons see the exact line ends. A file that does
// not exist gives an empty string, the same as an empty file.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Member order matters: folders and backup are initialised from temp, so temp has to be declared
// before them.
struct BackupBench {
    TempFolder temp{"ostreva_backup_"};
    AppFolders folders{temp.path(), temp.path()};
    ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_first_button};
    fs::path backup = temp.path() / "~ostreva.qzd";
};

TEST(BackupTable, SauvegardeWritesATableWithAnAnalysisAndReadsBackTheSame) {
    BackupBench bench;
    const Document document = one_analysis("Source du Lez");
    const BackupOutcome written =
        sauvegarde_table(BackupMode::sauvegarde, bench.folders, document, bench.dialogs);
    EXPECT_EQ(written.result, BackupResult::written);
    // The backup is a data file like any other: the reader gives back the table written.
    const QzdRead read = lire_qzd(bench.backup.string(), true, new_document(), bench.dialogs);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.document.table.grid.cell(1, 1), "Source du Lez");
    EXPECT_EQ(read.document.table.analysis_count, 1);
}

TEST(BackupTable, SauvegardeOfAnEmptyTableKeepsThePreviousBackup) {
    BackupBench bench;
    ASSERT_EQ(
        sauvegarde_table(BackupMode::sauvegarde, bench.folders, one_analysis("A"), bench.dialogs)
            .result,
        BackupResult::written);
    // The whole content is compared, since the result alone would not show a file rewritten before
    // skipped was returned.
    const std::string before = file_bytes(bench.backup);
    EXPECT_EQ(sauvegarde_table(BackupMode::sauvegarde, bench.folders, new_document(), bench.dialogs)
                  .result,
              BackupResult::skipped);
    EXPECT_EQ(file_bytes(bench.backup), before);
}

TEST(BackupTable, AFailedSauvegardeIsReportedNotTakenForDone) {
    BackupBench bench;
    // A writable folder that is not there: the temporary copy cannot even be made.
    const AppFolders missing{bench.temp.path(), bench.temp.path() / "missing"};
    // Only the second folder differs from the bench, and that is enough to make the save fail.
    const BackupOutcome failed =
        sauvegarde_table(BackupMode::sauvegarde, missing, one_analysis("B"), bench.dialogs);
    EXPECT_EQ(failed.result, BackupResult::failed);
    EXPECT_FALSE(failed.error.empty());
}

TEST(BackupTable, EntreeAsksWithThePathAndReadsOrDeletesTheBackup) {
    // Each answer gets a fresh bench: the No pass deletes the backup, and the recorded questions
    // would otherwise add up across passes.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        BackupBench bench;
        ASSERT_EQ(sauvegarde_table(BackupMode::sauvegarde, bench.folders, one_analysis("Lez"),
                                   bench.dialogs)
                      .result,
                  BackupResult::written);
        bench.dialogs.unscripted_confirm = yes;
        BackupOutcome outcome =
            sauvegarde_table(BackupMode::entree, bench.folders, new_document(), bench.dialogs);
        // The question as the start-up offer words it: 864, two blanks, path, 865.
        ASSERT_EQ(bench.dialogs.questions().size(), 1u);
        // The dialogs have been through two calls and hold one question, so saving asked nothing.
        // The \r are part of the text: two after the path, one at the end.
        EXPECT_EQ(bench.dialogs.questions()[0], texte_langue(864) + "  " + bench.backup.string() +
                                                    "\r\r" + texte_langue(865) + "\r");
        if (yes) {
            EXPECT_EQ(outcome.result, BackupResult::read);
            ASSERT_TRUE(outcome.document.has_value());
            EXPECT_EQ(outcome.document->table.grid.cell(1, 1), "Lez");
            EXPECT_TRUE(fs::exists(bench.backup));
        } else {
            EXPECT_EQ(outcome.result, BackupResult::declined);
            EXPECT_FALSE(outcome.document.has_value());
            // A No also deletes the file, so a later entree would find nothing to offer.
            EXPECT_FALSE(fs::exists(bench.backup));
        }
    }
}

TEST(BackupTable, EntreeWithoutBackupAsksNothing) {
    BackupBench bench;
    const BackupOutcome outcome =
        sauvegarde_table(BackupMode::entree, bench.folders, new_document(), bench.dialogs);
    EXPECT_EQ(outcome.result, BackupResult::absent);
    EXPECT_TRUE(bench.dialogs.questions().empty());
}

TEST(BackupTable, AnUnreadableBackupIsKeptForAnotherTry) {
    BackupBench bench;
    std::ofstream(bench.backup, std::ios::binary) << "not a data file\r\n";
    bench.dialogs.unscripted_confirm = true;
    const BackupOutcome outcome =
        sauvegarde_table(BackupMode::entree, bench.folders, new_document(), bench.dialogs);
    EXPECT_EQ(outcome.result, BackupResult::failed);
    EXPECT_FALSE(outcome.error.empty());
    // Yes to a file that cannot be read is not a refusal: the result is failed with a message, and
    // the file stays, whereas a No would have deleted it.
    EXPECT_TRUE(fs::exists(bench.backup));
}

TEST(BackupTable, SortieDeletesTheBackupAndNamesOneThatStays) {
    BackupBench bench;
    ASSERT_EQ(
        sauvegarde_table(BackupMode::sauvegarde, bench.folders, one_analysis("A"), bench.dialogs)
            .result,
        BackupResult::written);
    EXPECT_EQ(
        sauvegarde_table(BackupMode::sortie, bench.folders, new_document(), bench.dialogs).result,
        BackupResult::deleted);
    EXPECT_FALSE(fs::exists(bench.backup));
    // The second sortie finds no file and still answers deleted: the result means that no backup
    // is left, not that this call removed one.
    EXPECT_EQ(
        sauvegarde_table(BackupMode::sortie, bench.folders, new_document(), bench.dialogs).result,
        BackupResult::deleted);

    // A folder with a file in it cannot be removed as a file is: the backup stays.
    fs::create_directories(bench.backup / "inside");
    // create_directories made both levels, so the backup's own path is now a folder that is not
    // empty.
    const BackupOutcome stays =
        sauvegarde_table(BackupMode::sortie, bench.folders, new_document(), bench.dialogs);
    EXPECT_EQ(stays.result, BackupResult::failed);
    EXPECT_EQ(stays.error, texte_langue(866) + " (" + bench.backup.string() + ") res=0");
}

TEST(BackupTable, RecognisesTheBackupPathHoweverItIsWritten) {
    BackupBench bench;
    const fs::path folder = bench.temp.path();
    EXPECT_TRUE(is_backup_path(bench.folders, folder / "~ostreva.qzd"));
    // Neither the sub folder nor the backup has been created, so the match cannot depend on them
    // being on disk: sub/.. has to cancel out in the path.
    EXPECT_TRUE(is_backup_path(bench.folders, folder / "sub" / ".." / "~ostreva.qzd"));
    EXPECT_FALSE(is_backup_path(bench.folders, folder / "~ostreva.qzd.qzd"));
    EXPECT_FALSE(is_backup_path(bench.folders, folder / "sub" / "~ostreva.qzd"));
    EXPECT_FALSE(is_backup_path(bench.folders, ""));
}

struct CleanCase {
    const char* name;
    std::vector<std::string> lines;
    std::set<std::string> missing;
    RecentFiles slots;
};

// Expected slots worked out by hand from the start-up rule: every line looked at, a path kept
// when its file exists and no earlier line holds it, the first five kept in order.
const CleanCase clean_cases[] = {
    {"short list", {"/a", "/b"}, {}, {"/a", "/b", "", "", ""}},
    {"duplicate dropped", {"/a", "/b", "/a", "/c"}, {}, {"/a", "/b", "/c", "", ""}},
    {"missing file dropped, later lines move up",
     {"/a", "/gone", "", "/c", "/d", "/e", "/f"},
     {"/gone"},
     {"/a", "/c", "/d", "/e", "/f"}},
    {"lines past the fifth fill the room",
     {"", "", "", "", "", "/late"},
     {},
     {"/late", "", "", "", ""}},
    {"a duplicate of a missing file stays out",
     {"/gone", "/gone", "/b"},
     {"/gone"},
     {"/b", "", "", "", ""}},
    {"more than five kept",
     {"/1", "/2", "/3", "/4", "/5", "/6"},
     {},
     {"/1", "/2", "/3", "/4", "/5"}},
};

TEST(RecentFilesAtStart, KeepsTheFirstFiveExistingPathsWithoutRepeats) {
    for (const CleanCase& c : clean_cases) {
        SCOPED_TRACE(c.name);
        // Replaces the disk check: a path exists unless the case lists it as missing. The empty
        // string therefore exists too, and the function itself has to drop blank lines.
        const auto exists = [&](const std::string& path) { return !c.missing.contains(path); };
        EXPECT_EQ(cleaned_recent_files(c.lines, exists), c.slots);
    }
}

TEST(RecentFilesAtStart, RewritesTheListWithItsFiveSlots) {
    TempFolder temp("ostreva_backup_");
    const std::string kept = temp / "kept.qzd";
    std::ofstream(kept) << "x";
    const fs::path list = temp.path() / "~ostreva.~rvr";
    std::ofstream(list, std::ios::binary) << kept << "\r\n"
                                          << (temp / "gone.qzd") << "\r\n"
                                          << kept << "\n";
    FileError error;
    // One path survives: gone.qzd was not created, and the last line repeats the first although it
    // ends in LF alone. Four slots stay empty.
    const RecentFiles slots = clean_recent_files(list, error);
    EXPECT_FALSE(error) << error.message;
    EXPECT_EQ(slots, (RecentFiles{kept, "", "", "", ""}));
    // Five lines, CR LF, as every private file of the program.
    EXPECT_EQ(file_bytes(list), kept + "\r\n\r\n\r\n\r\n\r\n");
}

struct SpreadsheetCase {
    SpreadsheetChoice choice;
    const char* library;
    const char* spreadsheet;
};

// Three fields are changed and the others keep their defaults, so the expected lines show both.
// The order is part of the check and differs from the start-up key table: here librairie comes
// before tableur.
TEST(ExitSettings, StoresEveryKeyInTheExitOrder) {
    TempFolder temp("ostreva_backup_");
    const fs::path file = temp.path() / "~ostreva.~prm";
    ExitSettings settings;
    settings.langage = "Ostreva_lng.en.txt";
    settings.quit_direct = true;
    settings.f_mul = "2.5";
    ASSERT_FALSE(store_exit_settings(file, settings));

    // The order of the exit sequence, the comment line of a new settings file first.
    const std::vector<std::string> expected = {
        std::string(k_settings_comment_line),
        "langage = Ostreva_lng.en.txt",
        "options_minimum = false",
        "aide_flottante = false",
        "ne_pas_vider_groupe = false",
        "librairie = librairie OpenLibreOffice",
        "tableur = OpenLibreOffice",
        "Feuille1-Only = false",
        "quit_direct = true",
        "TDS_sans_SiO2 = false",
        "f_mul = 2.5",
        "f_div = 1",
        "coef_085_TDS_EC = 0.85",
        "limite_correction_TDS = 20",
        "floutage_gaussien = 20",
        "balance_limite_correction = 5",
        "floutage_balance = 5",
    };
    EXPECT_EQ(read_settings_lines(file).lines, expected);
}

TEST(ExitSettings, LibraryAndSpreadsheetFollowTheTickedEntry) {
    // Pairs as the exit sequence stores them for each of the three entries.
    const SpreadsheetCase cases[] = {
        {SpreadsheetChoice::excel, "librairie Excel", "Excel"},
        {SpreadsheetChoice::open_libre_office, "librairie OpenLibreOffice", "OpenLibreOffice"},
        {SpreadsheetChoice::text_only, "librairie texte", "Texte"},
    };
    for (const SpreadsheetCase& c : cases) {
        SCOPED_TRACE(c.spreadsheet);
        ExitSettings settings;
        settings.spreadsheet = c.choice;
        // The pairs come without the comment line, so librairie is at index 4 and tableur at 5,
        // one less than in the line list of the test above.
        const auto values = exit_setting_values(settings);
        EXPECT_EQ(values[4].first, "librairie");
        EXPECT_EQ(values[4].second, c.library);
        EXPECT_EQ(values[5].first, "tableur");
        EXPECT_EQ(values[5].second, c.spreadsheet);
    }
}

} // namespace
} // namespace ostreva
