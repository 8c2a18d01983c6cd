/*
 * Keeps a backup of the open table between sessions, tidies the recent-files list and stores the
 * settings at exit. One entry point picks the backup step by mode: offer and read at start, write
 * during work, delete at a confirmed exit. The steps share no state except the backup file itself,
 * whose path is worked out anew from the writable folder on each call. Results come back as
 * values: the backup steps put their message in the outcome, while the list and settings steps
 * report through a FileError.
 */
#include "store/backup_store.h"

#include "core/codec.h"
#include "core/language.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"
#include "store/settings_store.h"

#include <algorithm>
#include <cstddef>
#include <system_error>

namespace ostreva {

namespace fs = std::filesystem;

namespace {

// Numbers of the interface texts, looked up through texte_langue so that each message follows the
// chosen language.
constexpr int k_backup_found = 864;
constexpr int k_backup_reload = 865;
constexpr int k_backup_not_deleted = 866;
constexpr int k_backup_kept = 391;

constexpr std::string_view k_line_end = "\r\n";

// Gives two spellings of one location the same form, so that they can be compared with ==. A path
// whose last part does not exist yet is still resolved, so the comparison also works before a
// backup has been written. Each step that fails falls back to the best form reached so far instead
// of throwing.
fs::path normal_absolute(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        absolute = path;
    // weakly_canonical resolves the links of the part that exists, as the rename would.
    fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

BackupOutcome failure(std::string error) {
    BackupOutcome outcome;
    outcome.result = BackupResult::failed;
    outcome.error = std::move(error);
    return outcome;
}

// The result of the removal is judged by whether the file is still there, not by the error of
// remove. A backup that never existed therefore counts as deleted, while a folder that cannot be
// examined counts as a failure, since nothing then proves the file is gone.
BackupOutcome delete_backup(const fs::path& backup, const LanguageTexts& texts) {
    std::error_code error;
    fs::remove(backup, error);
    std::error_code missing;
    if (!fs::exists(backup, missing) && !missing)
        return {BackupResult::deleted, std::nullopt, {}};
    return failure(texts.texte_langue(k_backup_not_deleted) + " (" + backup.string() + ") res=0");
}

BackupOutcome offer_backup(const fs::path& backup, const Document& current, UserDialogs& dialogs,
                           const LanguageTexts& texts) {
    std::error_code missing;
    // A backup whose existence cannot be determined is treated like a missing one: exists returns
    // false on an error, so no question is asked.
    if (!fs::exists(backup, missing))
        return {BackupResult::absent, std::nullopt, {}};
    if (!dialogs.confirm(backup_question(backup, texts))) {
        BackupOutcome removed = delete_backup(backup, texts);
        // Only a successful removal becomes declined. A failed one keeps its result and message,
        // so the caller learns that the backup is still there and will be offered again.
        if (removed.result == BackupResult::deleted)
            removed.result = BackupResult::declined;
        return removed;
    }
    // The document read is a separate one; current is const here, so a failed read leaves the open
    // table as it was.
    QzdRead read = lire_qzd(backup.string(), true, current, dialogs, texts);
    // The backup stays for another try: it may be the only copy of the last session's work.
    if (!read.ok())
        return failure(read.error + "\r\r" + texts.texte_langue(k_backup_kept));
    return {BackupResult::read, std::move(read.document), {}};
}

BackupOutcome write_backup(const fs::path& backup, const Document& current) {
    // An empty table must not replace an earlier backup that may still hold work, so this test
    // comes before any writing.
    if (current.table.analysis_count < 1)
        return {BackupResult::skipped, std::nullopt, {}};
    // The copy is a safety net, written whole or not at all; characters Windows-1252 cannot
    // hold are no reason to keep the table out of it.
    const Outcome report = ecrire_qzd(backup, current);
    if (!report.ok())
        return failure(report.error);
    return {BackupResult::written, std::nullopt, {}};
}

std::string bool_text(bool value) {
    return value ? "true" : "false";
}

} // namespace

fs::path backup_file(const AppFolders& folders) {
    return folders.writable / k_backup_file_name;
}

bool is_backup_path(const AppFolders& folders, const fs::path& path) {
    // An empty path names no file, so it is answered before being made absolute against the
    // current folder.
    if (path.empty())
        return false;
    return normal_absolute(path) == normal_absolute(backup_file(folders));
}

std::string backup_question(const fs::path& backup, const LanguageTexts& texts) {
    return texts.texte_langue(k_backup_found) + "  " + backup.string() + "\r\r" +
           texts.texte_langue(k_backup_reload) + "\r";
}

BackupOutcome sauvegarde_table(BackupMode mode, const AppFolders& folders, const Document& current,
                               UserDialogs& dialogs, const LanguageTexts& texts) {
    const fs::path backup = backup_file(folders);
    switch (mode) {
    case BackupMode::entree:
        return offer_backup(backup, current, dialogs, texts);
    case BackupMode::sauvegarde:
        return write_backup(backup, current);
    case BackupMode::sortie:
        return delete_backup(backup, texts);
    }
    // Reached only when mode holds a value outside the enumeration; the outcome is then failed
    // with an empty message.
    return failure({});
}

// Here next is both the number of slots filled and the index of the one to fill. With lines A, B,
// A, C and only B missing, A takes slot 0, B is dropped, the second A is found among the kept
// slots and C takes slot 1. Slots left over stay empty.
RecentFiles cleaned_recent_files(const std::vector<std::string>& lines,
                                 const std::function<bool(const std::string&)>& file_exists) {
    RecentFiles slots;
    std::size_t next = 0;
    for (const std::string& line : lines) {
        if (next == slots.size())
            break;
        // A line repeating a dropped one names the same missing file, so looking among the
        // kept slots is enough.
        const auto kept_end = slots.begin() + static_cast<std::ptrdiff_t>(next);
        if (line.empty() || std::find(slots.begin(), kept_end, line) != kept_end)
            continue;
        // Asked last, so that blank lines and repeats of a kept path cost no file lookup.
        if (file_exists(line))
            slots[next++] = line;
    }
    return slots;
}

// An empty result has two meanings, told apart by error: a missing list leaves it untouched, an
// unreadable one sets it.
RecentFiles clean_recent_files(const fs::path& list_file, FileError& error) {
    std::error_code missing;
    if (!fs::exists(list_file, missing))
        return {};
    const std::optional<std::string> bytes = read_file(list_file, k_max_store_file_bytes, error);
    // A list that cannot be read is left as it is rather than replaced by an empty one.
    if (!bytes)
        return {};
    // The list is stored in Windows-1252 while the paths are handled as UTF-8, hence the
    // conversion here and the reverse one before writing.
    const std::string text = cp1252_to_utf8(*bytes);
    std::vector<std::string> lines;
    for (const std::string_view line : split_lines(text))
        lines.emplace_back(line);
    const RecentFiles slots = cleaned_recent_files(lines, [](const std::string& path) {
        std::error_code unknown;
        return fs::exists(fs::path(path), unknown);
    });
    std::string rewritten;
    // Empty slots are written too, as blank lines, so the file has one line per slot.
    for (const std::string& slot : slots) {
        rewritten += slot;
        rewritten += k_line_end;
    }
    error = write_file_atomically(list_file, utf8_to_cp1252(rewritten).bytes);
    return slots;
}

std::vector<std::pair<std::string_view, std::string>>
exit_setting_values(const ExitSettings& settings) {
    std::string library;
    std::string spreadsheet;
    // Both texts come from the same choice, so the two stored keys cannot disagree: excel gives
    // "librairie Excel" and "Excel".
    switch (settings.spreadsheet) {
    case SpreadsheetChoice::excel:
        library = "librairie Excel";
        spreadsheet = "Excel";
        break;
    case SpreadsheetChoice::open_libre_office:
        library = "librairie OpenLibreOffice";
        spreadsheet = "OpenLibreOffice";
        break;
    case SpreadsheetChoice::text_only:
        library = "librairie texte";
        spreadsheet = "Texte";
        break;
    }
    return {
        {settings::langage.key, settings.langage},
        {settings::options_minimum.key, bool_text(settings.options_minimum)},
        {settings::aide_flottante.key, bool_text(settings.aide_flottante)},
        {settings::ne_pas_vider_groupe.key, bool_text(settings.ne_pas_vider_groupe)},
        {settings::librairie.key, library},
        {settings::tableur.key, spreadsheet},
        {settings::feuille1_only.key, bool_text(settings.feuille1_only)},
        {settings::quit_direct.key, bool_text(settings.quit_direct)},
        {settings::tds_sans_sio2.key, bool_text(settings.tds_sans_sio2)},
        {settings::f_mul.key, settings.f_mul},
        {settings::f_div.key, settings.f_div},
        {settings::coef_085_tds_ec.key, settings.coef_085_tds_ec},
        {settings::limite_correction_tds.key, settings.limite_correction_tds},
        {settings::floutage_gaussien.key, settings.floutage_gaussien},
        {settings::balance_limite_correction.key, settings.balance_limite_correction},
        {settings::floutage_balance.key, settings.floutage_balance},
    };
}

// Each key is written by its own call, so a failure partway leaves the keys already written in
// place; the settings are not stored as one unit.
FileError store_exit_settings(const fs::path& settings_file, const ExitSettings& settings) {
    FileError first;
    for (const auto& [key, value] : exit_setting_values(settings)) {
        FileError error = ecrire_parametre(settings_file, key, value);
        // Later failures are dropped, so the caller has a single message to show.
        if (error && !first)
            first = std::move(error);
    }
    return first;
}

} // namespace ostreva
