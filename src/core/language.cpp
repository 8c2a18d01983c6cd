/*
 * Builds the numbered list of captions, first from the compiled French texts and then from
 * language files. The bytes of a file become trimmed UTF-8 lines, which are placed either by their
 * order, for a base list, or by the number they carry, for an overlay on a list already filled.
 * charge_langue assembles the result in a local list and installs it only once every file it needs
 * has been read, so a failed load leaves the captions as they were.
 */
#include "core/language.h"

#include "core/atomic_file.h"
#include "core/codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <optional>
#include <system_error>

namespace ostreva {

namespace {

// Membership decides how charge_langue treats a file: a name listed here is read alone and by line
// order, any other is laid over English by number.
constexpr std::array<std::string_view, 4> k_standard_files = {
    k_language_file_fr, k_language_file_en, k_language_file_de, k_language_file_es};

// Language files are trimmed of every character up to the blank, tabs and line ends included.
std::string_view trim_line(std::string_view line) {
    // The cast matters where char is signed: an accented letter such as 0xE9 would be negative,
    // compare below the blank and be trimmed away.
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ')
        line.remove_prefix(1);
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
        line.remove_suffix(1);
    return line;
}

// The text lines of a language file in UTF-8, without the empty and apostrophe lines.
std::vector<std::string> text_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    for (const std::string_view raw : split_lines(bytes)) {
        const std::string_view line = trim_line(raw);
        // Skipped lines take no place in the count, so comments can be added to a standard file
        // without shifting its texts. The test follows the trimming, so an indented apostrophe
        // counts too.
        if (line.empty() || line.front() == '\'')
            continue;
        lines.push_back(cp1252_to_utf8(line));
    }
    return lines;
}

// A line without a blank carries a number and no text.
std::string text_of(std::string_view line, bool with_numbers) {
    // With numbers, "12 Calcium" is kept whole; without, it becomes "Calcium". The cut falls at
    // the first blank whatever stands before it, so each line has to start with its number.
    if (with_numbers)
        return std::string(line);
    const std::size_t blank = line.find(' ');
    return blank == std::string_view::npos ? std::string() : std::string(line.substr(blank + 1));
}

std::optional<int> number_of(std::string_view line) {
    const std::string_view digits = line.substr(0, line.find(' '));
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole first word must be a number that fits an int: "12a", where the parse stops early,
    // and an overflowing value both give none.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// The blank at index 0 makes the k-th kept line land at index k. The number written in the line is
// not consulted, so a line left out moves all later texts down by one.
std::vector<std::string> standard_texts(std::string_view bytes, bool with_numbers) {
    std::vector<std::string> texts{" "};
    for (const std::string& line : text_lines(bytes))
        texts.push_back(text_of(line, with_numbers));
    return texts;
}

// The list never grows: a number outside it, or a line without one, is ignored. When a number
// occurs twice the later line wins, and a bare "12" empties text 12 unless numbers are shown.
void overlay_texts(std::vector<std::string>& texts, std::string_view bytes, bool with_numbers) {
    for (const std::string& line : text_lines(bytes)) {
        const std::optional<int> number = number_of(line);
        // entry 0 stays the blank every list starts with
        if (number && *number >= 1 && *number < static_cast<int>(texts.size()))
            texts[static_cast<std::size_t>(*number)] = text_of(line, with_numbers);
    }
}

std::string stream_bytes(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first folder holding the file wins; when none does, the last one's path is read, so
// that the message names where the shipped file belongs.
std::optional<std::string> read_language_file(std::span<const std::filesystem::path> folders,
                                              std::string_view name, UserDialogs& dialogs) {
    std::filesystem::path path =
        folders.empty() ? std::filesystem::path(name) : folders.back() / name;
    for (const std::filesystem::path& folder : folders) {
        // With the error code, a folder that cannot be examined counts as not holding the file
        // instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / name, ec)) {
            path = folder / name;
            break;
        }
    }
    FileError error;
    std::optional<std::string> bytes = read_file(path, k_max_language_file_bytes, error);
    if (!bytes) {
        const std::string shown = path.string();
        dialogs.choose("fichier langage <" + shown + "> introuvable", shown, {"K"});
    }
    return bytes;
}

} // namespace

// The comparison is exact, so a name differing only in case is treated as a user file.
bool is_standard_language_file(std::string_view file_name) {
    return std::find(k_standard_files.begin(), k_standard_files.end(), file_name) !=
           k_standard_files.end();
}

std::string language_file_name(std::string_view setting_value) {
    // The setting is joined to the resources folder: a folder in it would reach outside.
    const bool bare = !setting_value.empty() &&
                      setting_value.find_first_of("/\\") == std::string_view::npos &&
                      setting_value.find("..") == std::string_view::npos &&
                      std::none_of(setting_value.begin(), setting_value.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < ' '; });
    return std::string(bare ? setting_value : k_language_file_fr);
}

LanguageTexts::LanguageTexts() {
    const std::span<const std::string_view> french = built_in_french_texts();
    m_texts.assign(french.begin(), french.end());
}

// Returns a copy, which stays valid when another language is loaded. A number outside the list,
// negative ones included, yields a visible marker such as "ww(5000)=?".
std::string LanguageTexts::texte_langue(int n) const {
    if (n >= 0 && n < size())
        return m_texts[static_cast<std::size_t>(n)];
    return "ww(" + std::to_string(n) + ")=?";
}

void LanguageTexts::read_standard(std::istream& in, bool with_numbers) {
    m_texts = standard_texts(stream_bytes(in), with_numbers);
}

// Works on the current list, so the base texts must be loaded first.
void LanguageTexts::read_overlay(std::istream& in, bool with_numbers) {
    overlay_texts(m_texts, stream_bytes(in), with_numbers);
}

bool LanguageTexts::charge_langue(const std::filesystem::path& resources,
                                  std::string_view setting_value, bool with_numbers,
                                  UserDialogs& dialogs) {
    // Views the single path as a list of one folder; the span is used only during this call.
    return charge_langue(std::span(&resources, 1), setting_value, with_numbers, dialogs);
}

bool LanguageTexts::charge_langue(std::span<const std::filesystem::path> folders,
                                  std::string_view setting_value, bool with_numbers,
                                  UserDialogs& dialogs) {
    const std::string name = language_file_name(setting_value);
    // German and Spanish replace the whole list, so the English base under them is not read.
    const bool over_english = !is_standard_language_file(name);
    const std::optional<std::string> base =
        read_language_file(folders, over_english ? k_language_file_en : name, dialogs);
    if (!base)
        return false;
    std::vector<std::string> texts = standard_texts(*base, with_numbers);
    if (over_english) {
        const std::optional<std::string> user = read_language_file(folders, name, dialogs);
        // The English base is only in the local list so far, so returning here discards it.
        if (!user)
            return false;
        overlay_texts(texts, *user, with_numbers);
    }
    m_texts = std::move(texts);
    return true;
}

} // namespace ostreva
