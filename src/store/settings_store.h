#pragma once

#include "core/atomic_file.h"
#include "store/app_folders.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

struct UserDialogs;

/// The settings file's name in the program folder.
inline constexpr std::string_view k_settings_file_name = "~ostreva.~prm";
/// The first line of a new settings file.
inline constexpr std::string_view k_settings_comment_line =
    "'les lignes commençant par une appostophe sont ignorées (commentaires)";

/// A key of the settings file with its default. Keys whose default is the program folder get
/// it only at run time, from `default_value`.
struct SettingKey {
    std::string_view key;
    std::string_view default_value;
    bool program_folder_default = false;
};

namespace settings {

inline constexpr SettingKey langage{"langage", "Ostreva_lng.fr.txt"};
inline constexpr SettingKey options_minimum{"options_minimum", "false"};
inline constexpr SettingKey tableur{"tableur", "OpenLibreOffice"};
inline constexpr SettingKey librairie{"librairie", "librairie OpenLibreOffice"};
inline constexpr SettingKey feuille1_only{"Feuille1-Only", "false"};
inline constexpr SettingKey quit_direct{"quit_direct", "false"};
inline constexpr SettingKey aide_flottante{"aide_flottante", "false"};
inline constexpr SettingKey ne_pas_vider_groupe{"ne_pas_vider_groupe", "false"};
inline constexpr SettingKey calcul_facteur_concentration{"calcul_facteur_concentration", "false"};
inline constexpr SettingKey tds_sans_sio2{"TDS_sans_SiO2", "false"};
inline constexpr SettingKey coef_085_tds_ec{"coef_085_TDS_EC", "0.85"};
inline constexpr SettingKey limite_correction_tds{"limite_correction_TDS", "20"};
inline constexpr SettingKey balance_limite_correction{"balance_limite_correction", "5"};
inline constexpr SettingKey floutage_gaussien{"floutage_gaussien", "20"};
inline constexpr SettingKey floutage_balance{"floutage_balance", "5"};
inline constexpr SettingKey co{"CO", "8.1"};         // initial tritium content
inline constexpr SettingKey d3h{"d3H", "1/12/1960"}; // tritium reference date
inline constexpr SettingKey t1_2{"T1/2", "12.32"};   // tritium half-life, years
inline constexpr SettingKey n_col_lointaine{"n_col_lointaine", "50"};
inline constexpr SettingKey repertoire_presse_papier{"repertoire_presse_papier", "", true};
inline constexpr SettingKey rep_qzd{"rep_qzd", "", true};
inline constexpr SettingKey rep_xls{"rep_xls", "", true};
inline constexpr SettingKey rep_image{"rep_image", "", true};
inline constexpr SettingKey f_mul{"f_mul", "1"};
inline constexpr SettingKey f_div{"f_div", "1"};

} // namespace settings

/// Every key of the settings file, in the order of the key table.
std::span<const SettingKey> all_setting_keys();

/// The key's default: the writable folder with a trailing "/" for a folder key, else its text.
std::string default_value(const SettingKey& key, const AppFolders& folders);

/// The settings file of the program folder.
std::filesystem::path settings_file(const AppFolders& folders);

/// A setting as read, and the failure of the write the read had to make (create the file or
/// append the missing key); the value is right even when the write failed.
struct [[nodiscard]] SettingValue {
    std::string value;
    FileError error;
};

/// The lines of a settings file as read; `found` false for a missing file, `error` set when
/// the file is there but cannot be read.
struct [[nodiscard]] SettingsLines {
    bool found = false;
    std::vector<std::string> lines;
    FileError error;
};

/// The value a line gives the key, or nullopt when the line does not belong to the key: tabs
/// and ";" read as blanks, the trimmed line starts with the key, the value is the trimmed text
/// between the first "=" and the next one.
std::optional<std::string> setting_line_value(std::string_view line, std::string_view key);

/// The value of the first line that belongs to the key, or nullopt.
std::optional<std::string> find_setting(const std::vector<std::string>& lines,
                                        std::string_view key);

/// Reads a settings file (Windows-1252, CR LF or LF) without ever writing it.
SettingsLines read_settings_lines(const std::filesystem::path& file);

/// The key's value in lines already read, or its default; for readers that never write.
std::string setting_value(const SettingsLines& lines, const SettingKey& key,
                          const AppFolders& folders);

/// The key's value; a missing file is created with the comment line and the key at its
/// default, a missing key is appended at its default.
SettingValue lire_parametre(const std::filesystem::path& file, std::string_view key,
                            std::string_view default_value);
/// The key's value with its registered default.
SettingValue lire_parametre(const std::filesystem::path& file, const SettingKey& key,
                            const AppFolders& folders);

/// Stores the value in every line of the key (or a new last line) and rewrites the file
/// without its empty lines. A value that would not read back the same (a line break, "=",
/// ";", a tab, a blank at an end, a character outside Windows-1252) is refused.
[[nodiscard]] FileError ecrire_parametre(const std::filesystem::path& file, std::string_view key,
                                         std::string_view value);
/// Stores the value of a registered key.
[[nodiscard]] FileError ecrire_parametre(const std::filesystem::path& file, const SettingKey& key,
                                         std::string_view value);

/// The key's value in a key = value file, empty when no line belongs to it; never writes. A
/// missing or unreadable file is told to the user and reads as empty.
std::string lire_parametre_strict(const std::filesystem::path& file, std::string_view key,
                                  UserDialogs& dialogs);

/// The first line of a private file of the program folder; empty when it is missing.
std::string lire_fichier_prive(const AppFolders& folders, std::string_view name);

/// Replaces a private file of the program folder by the text as its only line. A text naming a
/// floppy drive ("a:", "A:") is not remembered and writes nothing; a text with a line break or
/// a character outside Windows-1252 is refused.
[[nodiscard]] FileError ecrire_fichier_prive(const AppFolders& folders, std::string_view name,
                                             std::string_view text);

/// A boolean setting: only "true" is true.
bool setting_bool(std::string_view value);

/// A numeric setting, read with `lire_nombre` up to its first blank; "0.85" reads the same
/// whatever the decimal separator.
double setting_number(std::string_view value);

} // namespace ostreva
