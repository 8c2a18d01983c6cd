#pragma once

#include "core/atomic_file.h"
#include "core/document.h"
#include "store/app_folders.h"
#include "store/recent_files.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostreva {

class LanguageTexts;
struct UserDialogs;

/// The backup table's name in the program folder.
inline constexpr std::string_view k_backup_file_name = "~ostreva.qzd";
/// A command-line file of this name opens nothing.
inline constexpr std::string_view k_reserved_start_name = "z_exe.qzd";

/// The backup table of the program folder.
std::filesystem::path backup_file(const AppFolders& folders);

/// True when the path names the backup table (compared after making both absolute and
/// normal, so "./~ostreva.qzd" run from the program folder is the backup too).
bool is_backup_path(const AppFolders& folders, const std::filesystem::path& path);

/// The three modes of `sauvegarde_table`: the offer at start, the copy before a diagram or
/// tool window opens, the removal at a confirmed exit.
enum class BackupMode { entree, sauvegarde, sortie };

enum class BackupResult {
    absent,   // entrée: no backup to offer
    declined, // entrée: the user said No and the backup was deleted
    read,     // entrée: the backup was read into `document`
    written,  // sauvegarde: the table is in the backup
    skipped,  // sauvegarde: the table holds no analysis, nothing was written
    deleted,  // sortie: the backup is gone (or was never there)
    failed,   // `error` says what the user must be told
};

/// What `sauvegarde_table` did. It asks the entrée question but tells nothing itself: the
/// caller shows `error`, or keeps it quiet when the desktop session is ending.
struct [[nodiscard]] BackupOutcome {
    BackupResult result = BackupResult::failed;
    std::optional<Document> document; // entrée, read
    std::string error;
};

/// The question of the entrée mode: text 864, two blanks, the path, two line breaks, text 865
/// and a line break, in the language of texts.
std::string backup_question(const std::filesystem::path& backup, const LanguageTexts& texts);

/// The backup routine. entrée: when the backup exists, asks whether to read it; Yes reads it
/// (with groups and window settings) on a copy of `current` and keeps it when that fails, No
/// deletes it. sauvegarde: writes `current` atomically when it holds an analysis. sortie:
/// deletes the backup; one that stays gives text 866, " (", the path, ") res=" and 0. The
/// question and the messages are in the language of texts.
BackupOutcome sauvegarde_table(BackupMode mode, const AppFolders& folders, const Document& current,
                               UserDialogs& dialogs, const LanguageTexts& texts);

/// The slots of a recent-files list at start: every line of the file is looked at, a path is
/// kept when its file exists and no earlier line holds it, the first five kept fill the slots.
RecentFiles cleaned_recent_files(const std::vector<std::string>& lines,
                                 const std::function<bool(const std::string&)>& file_exists);

/// Cleans the list file and rewrites it with its five slots (atomically); returns the slots
/// even when the rewrite failed, the failure in `error`. A missing list file is left missing.
RecentFiles clean_recent_files(const std::filesystem::path& list_file, FileError& error);

/// The spreadsheet entry ticked in the main window.
enum class SpreadsheetChoice { excel, open_libre_office, text_only };

/// The settings stored at exit, as the controls show them.
struct ExitSettings {
    std::string langage = "Ostreva_lng.fr.txt";
    bool options_minimum = false;
    bool aide_flottante = false;
    bool ne_pas_vider_groupe = false;
    SpreadsheetChoice spreadsheet = SpreadsheetChoice::open_libre_office;
    bool feuille1_only = false;
    bool quit_direct = false;
    bool tds_sans_sio2 = false;
    std::string f_mul = "1";
    std::string f_div = "1";
    std::string coef_085_tds_ec = "0.85";
    std::string limite_correction_tds = "20";
    std::string floutage_gaussien = "20";
    std::string balance_limite_correction = "5";
    std::string floutage_balance = "5";
};

/// The keys and values stored at exit, in the order they are written ("librairie" and
/// "tableur" follow the spreadsheet entry).
std::vector<std::pair<std::string_view, std::string>>
exit_setting_values(const ExitSettings& settings);

/// Writes every exit setting into the settings file in that order; a key that cannot be
/// written does not stop the others, and the first failure is returned.
[[nodiscard]] FileError store_exit_settings(const std::filesystem::path& settings_file,
                                            const ExitSettings& settings);

} // namespace ostreva
