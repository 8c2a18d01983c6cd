#pragma once

#include "core/user_dialogs.h"

#include <filesystem>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// Highest language text number; the standard files hold every number from 1 to it.
inline constexpr int k_language_text_count = 1183;

inline constexpr std::string_view k_language_file_fr = "Ostreva_lng.fr.txt";
inline constexpr std::string_view k_language_file_en = "Ostreva_lng.en.txt";
inline constexpr std::string_view k_language_file_de = "Ostreva_lng.de.txt";
inline constexpr std::string_view k_language_file_es = "Ostreva_lng.es.txt";

/// The French texts compiled into the program: index 0 a blank, then texts 1 to 1179.
std::span<const std::string_view> built_in_french_texts();

/// True for the four standard language file names, which are placed by order, not by number.
bool is_standard_language_file(std::string_view file_name);

/// The value of the "langage" setting when it is a bare file name, else the French file name.
std::string language_file_name(std::string_view setting_value);

/// The numbered list of language texts.
class LanguageTexts {
public:
    /// Starts with the built-in French texts.
    LanguageTexts();

    /// Text n when n is below the list's length, else "ww(" n ")=?".
    std::string texte_langue(int n) const;
    /// Number of entries, entry 0 (a blank) included.
    int size() const { return static_cast<int>(m_texts.size()); }

    /// Replaces the list with the text lines of a standard file, the k-th line becoming text k;
    /// the stream holds the file's Windows-1252 bytes.
    void read_standard(std::istream& in, bool with_numbers);
    /// Replaces each text whose number a line of a user file carries, when the list has it.
    void read_overlay(std::istream& in, bool with_numbers);

    /// Loads the language of the "langage" setting from the resources folder: French, English,
    /// German and Spanish on their own, any other file over English. A missing file is reported
    /// through the dialogs and leaves the list as it was; false then, so that captions stay.
    [[nodiscard]] bool charge_langue(const std::filesystem::path& resources,
                                     std::string_view setting_value, bool with_numbers,
                                     UserDialogs& dialogs);
    /// The same, each file taken from the first of the folders that holds it (the user's
    /// edited copy before the shipped one); a file in none is reported with its path in the
    /// last folder.
    [[nodiscard]] bool charge_langue(std::span<const std::filesystem::path> folders,
                                     std::string_view setting_value, bool with_numbers,
                                     UserDialogs& dialogs);

private:
    std::vector<std::string> m_texts;
};

} // namespace ostreva
