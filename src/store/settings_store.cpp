/*
 * Reads and writes a "key = value" text file, plus small one-line files in the same folder. One
 * parsing rule, setting_line_value, serves lookups, updates and the check made before storing, so
 * a value is accepted only if that same rule would return it unchanged. Text is UTF-8 in memory
 * and Windows-1252 on disk, converted on the way in and out. Some readers write: lire_parametre
 * adds what is missing, while read_settings_lines, setting_value and lire_parametre_strict leave
 * the disk alone. Writes replace the whole file atomically, and a file that exists but cannot be
 * read is never overwritten.
 */
#include "store/settings_store.h"

#include "core/codec.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <system_error>

namespace ostreva {

namespace {

namespace fs = std::filesystem;

// The order here is the order all_setting_keys gives its callers. A key declared in the header is
// not listed until it is added here as well.
constexpr std::array k_all_keys = {
    settings::langage,
    settings::options_minimum,
    settings::tableur,
    settings::librairie,
    settings::feuille1_only,
    settings::quit_direct,
    settings::aide_flottante,
    settings::ne_pas_vider_groupe,
    settings::calcul_facteur_concentration,
    settings::tds_sans_sio2,
    settings::coef_085_tds_ec,
    settings::limite_correction_tds,
    settings::balance_limite_correction,
    settings::floutage_gaussien,
    settings::floutage_balance,
    settings::co,
    settings::d3h,
    settings::t1_2,
    settings::n_col_lointaine,
    settings::repertoire_presse_papier,
    settings::rep_qzd,
    settings::rep_xls,
    settings::rep_image,
    settings::f_mul,
    settings::f_div,
};

constexpr std::string_view k_line_end = "\r\n";

// Replacements are one character for one, then the ends are trimmed: a tab followed by "CO = 8.1;"
// becomes "CO = 8.1". Parsing works on this form, not on the raw line.
std::string comparable(std::string_view line) {
    std::string text(line);
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::replace(text.begin(), text.end(), ';', ' ');
    return trim(text);
}

std::string setting_line(std::string_view key, std::string_view value) {
    std::string line(key);
    line += " = ";
    line += value;
    return line;
}

// The settings syntax has no escapes, so a value that the reading rule would change (cut at
// "=", ";" turned to a blank, trimmed, split at a line break) or that Windows-1252 cannot hold
// must not be stored: the user would get back another folder than the one remembered.
FileError refused_value(std::string_view key, std::string_view value) {
    // The value makes a real round trip through the parser: "a=b" comes back as "a" and "x;y" as
    // "x y", so both are refused. Line breaks need their own test below, because the parser sees
    // one string and would keep a break in the middle.
    const std::optional<std::string> read_back = setting_line_value(setting_line(key, value), key);
    const bool same =
        read_back && *read_back == value && value.find_first_of("\r\n") == std::string_view::npos;
    if (same && utf8_to_cp1252(value).unmappable == 0)
        return {};
    return {"Cannot store the setting \"" + std::string(key) + "\": the value \"" +
            std::string(value) +
            "\" would not read back the same (line break, \"=\", \";\", tab, blank at an end "
            "or a character outside Windows-1252)."};
}

std::string encoded(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += k_line_end;
    }
    // The count of unmappable characters is dropped here, so callers must pass new values through
    // refused_value first.
    return utf8_to_cp1252(text).bytes;
}

bool file_exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec);
}

FileError create_settings_file(const fs::path& file, std::string_view key, std::string_view value) {
    return write_file_atomically(
        file, encoded({std::string(k_settings_comment_line), setting_line(key, value)}));
}

// The bytes of a file; `found` false when there is no such file, error set when it is there
// but cannot be read.
std::optional<std::string> read_existing(const fs::path& file, bool& found, FileError& error) {
    error = {};
    found = file_exists(file);
    if (!found)
        return std::nullopt;
    return read_file(file, k_max_store_file_bytes, error);
}

std::vector<std::string> lines_of(std::string_view bytes) {
    // The split lines are views into this local text, so each is copied into a string before the
    // text goes away.
    const std::string text = cp1252_to_utf8(bytes);
    std::vector<std::string> lines;
    for (const std::string_view line : split_lines(text))
        lines.emplace_back(line);
    return lines;
}

fs::path folder_of(const fs::path& file) {
    std::error_code ec;
    // A bare file name has no parent path; making it absolute first gives the message a folder to
    // show. If that fails, the path is used as given.
    const fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).parent_path();
}

std::string with_trailing_slash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::span<const SettingKey> all_setting_keys() {
    return k_all_keys;
}

std::string default_value(const SettingKey& key, const AppFolders& folders) {
    if (key.program_folder_default)
        return with_trailing_slash(folders.writable.string());
    return std::string(key.default_value);
}

fs::path settings_file(const AppFolders& folders) {
    return folders.writable / k_settings_file_name;
}

std::optional<std::string> setting_line_value(std::string_view line, std::string_view key) {
    // An empty key would belong to every line, comments included.
    assert(!key.empty());
    const std::string text = comparable(line);
    // Only the start of the line is compared, case included, so more text may stand before the
    // "=": "CO (TU) = 8.1" belongs to "CO".
    if (!std::string_view(text).starts_with(key))
        return std::nullopt;
    // A line with the key but no "=" still belongs to it and gives an empty value. Callers then
    // return that empty text, not the default.
    const std::size_t first = text.find('=');
    if (first == std::string::npos)
        return std::string();
    // In "CO = 8.1 = old" the signs are at 3 and 9, so 5 characters are taken from position 4 and
    // trimmed to "8.1". Without a second sign the value runs to the end of the line.
    const std::size_t next = text.find('=', first + 1);
    const std::size_t end = next == std::string::npos ? text.size() : next;
    return trim(std::string_view(text).substr(first + 1, end - first - 1));
}

std::optional<std::string> find_setting(const std::vector<std::string>& lines,
                                        std::string_view key) {
    // The first matching line wins, even if its value is empty; later duplicates are not looked
    // at.
    for (const auto& line : lines) {
        if (std::optional<std::string> value = setting_line_value(line, key))
            return value;
    }
    return std::nullopt;
}

SettingsLines read_settings_lines(const fs::path& file) {
    SettingsLines result;
    const std::optional<std::string> bytes = read_existing(file, result.found, result.error);
    if (bytes)
        result.lines = lines_of(*bytes);
    return result;
}

std::string setting_value(const SettingsLines& lines, const SettingKey& key,
                          const AppFolders& folders) {
    // A missing or unreadable file has no lines, so it ends in the default as well. A caller that
    // must tell these cases apart has to check `found` and `error` itself.
    if (std::optional<std::string> value = find_setting(lines.lines, key.key))
        return *value;
    return default_value(key, folders);
}

SettingValue lire_parametre(const fs::path& file, std::string_view key,
                            std::string_view default_value) {
    bool found = false;
    FileError error;
    // The raw bytes are kept, not just decoded lines, because a missing key is appended to them
    // directly. Decoding is done only for the search.
    std::optional<std::string> bytes = read_existing(file, found, error);
    // A default that would read back otherwise (a program folder holding ";" or a character
    // outside Windows-1252) is not written: it is worked out again on every read.
    const bool storable = !refused_value(key, default_value);
    if (!found) {
        if (!storable)
            return {std::string(default_value), {}};
        return {std::string(default_value), create_settings_file(file, key, default_value)};
    }
    // A file that is there but cannot be read is left alone: writing it would lose every
    // other setting.
    if (!bytes)
        return {std::string(default_value), error};
    if (std::optional<std::string> value = find_setting(lines_of(*bytes), key))
        return {std::move(*value), {}};
    if (!storable)
        return {std::string(default_value), {}};

    // The other lines keep their bytes; only the new one is added.
    // A last line that ends with a lone CR is complete: another line end would add an empty
    // line.
    if (!bytes->empty() && bytes->back() != '\n' && bytes->back() != '\r')
        *bytes += k_line_end;
    *bytes += utf8_to_cp1252(setting_line(key, default_value)).bytes;
    *bytes += k_line_end;
    return {std::string(default_value), write_file_atomically(file, *bytes)};
}

SettingValue lire_parametre(const fs::path& file, const SettingKey& key,
                            const AppFolders& folders) {
    return lire_parametre(file, key.key, default_value(key, folders));
}

FileError ecrire_parametre(const fs::path& file, std::string_view key, std::string_view value) {
    // Checked before the file is touched, so a refused value leaves the disk as it was.
    if (FileError refused = refused_value(key, value))
        return refused;
    SettingsLines read = read_settings_lines(file);
    if (!read.found)
        return create_settings_file(file, key, value);
    if (read.error)
        return read.error;

    std::vector<std::string> lines;
    lines.reserve(read.lines.size() + 1);
    bool matched = false;
    for (auto& line : read.lines) {
        // Lines of other keys and comments are carried over in order, and only completely empty
        // ones are dropped. A line holding just blanks is kept.
        if (!setting_line_value(line, key)) {
            if (!line.empty())
                lines.push_back(std::move(line));
            continue;
        }
        matched = true;
        // The text before "=" is kept and everything after it replaced: storing 9 over "CO (TU) =
        // 8.1 ; note" gives "CO (TU) = 9". With no "=", find returns npos and the whole line
        // becomes the name, so "CO" turns into "CO = 9".
        const std::string text = comparable(line);
        lines.push_back(
            setting_line(trim(std::string_view(text).substr(0, text.find('='))), value));
    }
    if (!matched)
        lines.push_back(setting_line(key, value));
    return write_file_atomically(file, encoded(lines));
}

FileError ecrire_parametre(const fs::path& file, const SettingKey& key, std::string_view value) {
    return ecrire_parametre(file, key.key, value);
}

std::string lire_parametre_strict(const fs::path& file, std::string_view key,
                                  UserDialogs& dialogs) {
    const SettingsLines read = read_settings_lines(file);
    if (!read.found) {
        dialogs.inform(file.filename().string() + " introuvable (L371)" + "\n\n" + "dans " +
                       with_trailing_slash(folder_of(file).string()) + "\n\n" + " (" +
                       std::string(key) + ")");
        return {};
    }
    if (read.error) {
        dialogs.inform(read.error.message);
        return {};
    }
    // A key that is absent and a key with an empty value both give empty text, and neither opens a
    // dialog.
    return find_setting(read.lines, key).value_or(std::string());
}

std::string lire_fichier_prive(const AppFolders& folders, std::string_view name) {
    FileError error;
    const std::optional<std::string> bytes =
        read_file(folders.writable / name, k_max_store_file_bytes, error);
    if (!bytes)
        return {};
    const std::string text = cp1252_to_utf8(*bytes);
    const std::vector<std::string_view> lines = split_lines(text);
    // The guard matters because front() on an empty vector is undefined.
    return lines.empty() ? std::string() : std::string(lines.front());
}

// Skipping a floppy path returns an empty error, just like success, and the file keeps whatever it
// held before.
FileError ecrire_fichier_prive(const AppFolders& folders, std::string_view name,
                               std::string_view text) {
    // Paths on a floppy drive are never remembered. Only a leading drive letter counts: "a:"
    // inside a path ("/mnt/data:1/") is an ordinary folder name here.
    if (text.starts_with("a:") || text.starts_with("A:"))
        return {};
    const fs::path file = folders.writable / name;
    const Cp1252Bytes bytes = utf8_to_cp1252(text);
    // lire_fichier_prive returns only the first line, so anything after a line break would be lost
    // on reading.
    if (text.find_first_of("\r\n") != std::string_view::npos || bytes.unmappable != 0) {
        return {"Cannot write \"" + file.string() + "\": the text \"" + std::string(text) +
                "\" is not one line of Windows-1252 characters."};
    }
    return write_file_atomically(file, bytes.bytes + std::string(k_line_end));
}

// The match is exact: "True", "1" or a "true" with blanks around it all read as false. Values from
// setting_line_value arrive already trimmed.
bool setting_bool(std::string_view value) {
    return value == "true";
}

double setting_number(std::string_view value) {
    return lire_nombre(value);
}

} // namespace ostreva
