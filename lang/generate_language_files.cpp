// Build tool: checks lang/catalogue.tsv and writes the four standard language files and the C++
// source of the built-in French texts. Any fault in the catalogue stops the build with the line.
//
// usage: generate_language_files CATALOGUE LANGUAGE_FOLDER FRENCH_SOURCE

#include "core/atomic_file.h"
#include "core/codec.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A catalogue with any other number of texts is refused, so adding or removing a text means
// changing this constant too.
constexpr int k_text_count = 1183;
constexpr std::string_view k_header = "n\twhere\tfr\ten\tde\tes";
constexpr std::size_t k_field_count = 6;
// Field 0 is the number and field 1 the "where" column, which is counted but not otherwise read;
// the languages fill fields 2 to 5.
constexpr std::size_t k_first_language_field = 2;

struct Language {
    std::string_view file_name;
    std::string_view comment; // first line of the file, in the file's own language
};
// The order must be that of the catalogue's language columns: one index picks the file name, the
// comment and the text, and index 0 also supplies the built-in French source.
constexpr std::array<Language, 4> k_languages = {{
    {"Ostreva_lng.fr.txt", "' Ostreva - Français"},
    {"Ostreva_lng.en.txt", "' Ostreva - English"},
    {"Ostreva_lng.de.txt", "' Ostreva - Deutsch"},
    {"Ostreva_lng.es.txt", "' Ostreva - Español"},
}};

struct CatalogueLine {
    int number = 0;
    std::array<std::string, 4> texts; // fr, en, de, es
};

// Returns one field more than there are tabs and keeps empty ones: "a\t\tb" gives "a", "" and "b".
// The fields are views into the line, valid only as long as its text.
std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // With no tab left, npos serves as the length and substr takes the rest of the line.
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// Empty when the text can stand in a language file, else what is wrong with it.
std::string text_fault(std::string_view text) {
    if (text.empty())
        return "empty text";
    if (text.front() == ' ' || text.back() == ' ')
        return "blank at the start or end of a text (the files are trimmed on reading)";
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of an accented letter would be negative
        // there, hence below 0x20, and be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "control character in a text";
    }
    const ostreva::Cp1252Bytes encoded = ostreva::utf8_to_cp1252(text);
    if (encoded.unmappable > 0)
        return "character that Windows-1252 cannot encode (or malformed UTF-8)";
    // Checked on the encoded bytes, because in UTF-8 the same values occur inside ordinary
    // letters: "Á" is C3 81.
    for (const char c : encoded.bytes) {
        // The codec keeps the five bytes Windows-1252 leaves unassigned; no text should use them,
        // nor the other C1 controls.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            return "C1 control character in a text";
    }
    return {};
}

// The result is false in all cases, so that a caller can report and give up in one return
// statement.
bool fail(int line_number, std::string_view line, std::string_view reason) {
    std::cerr << "catalogue.tsv:" << line_number << ": " << reason << "\n  " << line << '\n';
    return false;
}

// Stops at the first fault and returns false; the entries accepted until then stay in `out`, which
// is to be used only after true.
bool parse_catalogue(std::string_view content, std::vector<CatalogueLine>& out) {
    const std::vector<std::string_view> lines = ostreva::split_lines(content);
    if (lines.empty() || lines.front() != k_header)
        return fail(1, lines.empty() ? std::string_view() : lines.front(),
                    "the first line must be the header n, where, fr, en, de, es (tab-separated)");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int line_number = static_cast<int>(i) + 1;
        // The number due follows from the entries already stored: the line after the header must
        // be 1, and a line numbered 4 after 1 and 2 is refused with 3 expected.
        const int expected = static_cast<int>(out.size()) + 1;
        if (line.find('\r') != std::string_view::npos)
            return fail(line_number, line, "stray carriage return");
        const std::vector<std::string_view> fields = split_tabs(line);
        if (fields.size() != k_field_count)
            return fail(line_number, line,
                        "expected 6 tab-separated fields, found " + std::to_string(fields.size()));
        int number = 0;
        const std::string_view number_field = fields[0];
        const auto [end, error] =
            std::from_chars(number_field.data(), number_field.data() + number_field.size(), number);
        // from_chars stops at the first character that is not a digit, so "12a" is caught by
        // comparing `end`. An empty field already fails on `error`, before front() would be called
        // on it. Leading zeros, as in "007", are refused; a negative number gets through here and
        // fails the comparison with `expected`.
        if (error != std::errc() || end != number_field.data() + number_field.size() ||
            number_field.empty() || number_field.front() == '0')
            return fail(line_number, line, "the first field is not a text number");
        if (number != expected)
            return fail(line_number, line,
                        "expected number " + std::to_string(expected) +
                            " (numbers run from 1 without gap or repeat)");
        CatalogueLine entry;
        entry.number = number;
        for (std::size_t k = 0; k < entry.texts.size(); ++k) {
            const std::string_view text = fields[k_first_language_field + k];
            // The fault is prefixed with the name of the language file, which tells the translator
            // which of the four columns to correct.
            if (const std::string fault = text_fault(text); !fault.empty())
                return fail(line_number, line,
                            std::string(k_languages[k].file_name) + ": " + fault);
            entry.texts[k] = std::string(text);
        }
        out.push_back(std::move(entry));
    }
    // Numbers without a gap do not reveal a catalogue cut short at the end; this count does, and
    // reports it on the last line.
    if (static_cast<int>(out.size()) != k_text_count)
        return fail(static_cast<int>(lines.size()), lines.back(),
                    "the catalogue holds " + std::to_string(out.size()) + " texts, expected " +
                        std::to_string(k_text_count));
    return true;
}

// Each text becomes a line of number, blank and text ending in CR LF, after the comment line. The
// whole is built in UTF-8 and encoded once; the count of unmappable characters needs no second
// look for the texts, since text_fault has refused such characters.
std::string language_file(const std::vector<CatalogueLine>& catalogue, std::size_t language) {
    std::string text(k_languages[language].comment);
    text += "\r\n";
    for (const CatalogueLine& entry : catalogue) {
        text += std::to_string(entry.number);
        text += ' ';
        text += entry.texts[language];
        text += "\r\n";
    }
    return ostreva::utf8_to_cp1252(text).bytes;
}

// Bytes above 0x7F are written as octal escapes so the generated source is plain ASCII whatever
// the compiler takes its source character set to be; octal escapes stop after three digits, so a
// following digit cannot join them as it would a hex escape.
void append_literal(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x80 || byte < 0x20) {
            out += '\\';
            // Three digits, two bits and then twice three: the byte C3 is 195, giving 3, 0 and 3,
            // so "é" (C3 A9) comes out as \303\251.
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    out += '"';
}

// The array opens with a blank entry at index 0, so that text n stands at index n although the
// numbers begin at 1. The texts stay in UTF-8 here, unlike those of the language files.
std::string french_source(const std::vector<CatalogueLine>& catalogue) {
    std::string out =
        "// Generated by generate_language_files from lang/catalogue.tsv: edit the catalogue.\n"
        "#include \"core/language.h\"\n\n"
        "namespace ostreva {\n\nnamespace {\n\n"
        "constexpr std::string_view k_french_texts[] = {\n    \" \",\n";
    for (const CatalogueLine& entry : catalogue) {
        out += "    ";
        append_literal(out, entry.texts[0]);
        out += ",\n";
    }
    out += "};\n\n} // namespace\n\n"
           "std::span<const std::string_view> built_in_french_texts() { return k_french_texts; }\n"
           "\n} // namespace ostreva\n";
    return out;
}

} // namespace

// Returns 2 for a wrong call and 1 for a catalogue or file error, each with a message on the error
// stream.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: generate_language_files CATALOGUE LANGUAGE_FOLDER FRENCH_SOURCE\n";
        return 2;
    }
    const std::filesystem::path catalogue_path = argv[1];
    const std::filesystem::path folder = argv[2];
    const std::filesystem::path source_path = argv[3];

    ostreva::FileError error;
    const std::optional<std::string> content =
        ostreva::read_file(catalogue_path, ostreva::k_max_store_file_bytes, error);
    if (!content) {
        std::cerr << catalogue_path.string() << ": " << error.message << '\n';
        return 1;
    }
    std::vector<CatalogueLine> catalogue;
    // The whole catalogue is checked before the first write, so a faulty one leaves the earlier
    // output files as they were.
    if (!parse_catalogue(*content, catalogue))
        return 1;

    std::error_code made;
    // The overload with an error code does not throw; the writes that follow report their own
    // errors.
    std::filesystem::create_directories(folder, made);
    for (std::size_t k = 0; k < k_languages.size(); ++k) {
        const std::filesystem::path path = folder / k_languages[k].file_name;
        // A FileError tests true when something went wrong, so the branch is the failure case.
        if (const ostreva::FileError written =
                ostreva::write_file_atomically(path, language_file(catalogue, k))) {
            std::cerr << path.string() << ": " << written.message << '\n';
            return 1;
        }
    }
    // Written last, so the French source is replaced only once all four language files have been
    // written.
    if (const ostreva::FileError written =
            ostreva::write_file_atomically(source_path, french_source(catalogue))) {
        std::cerr << source_path.string() << ": " << written.message << '\n';
        return 1;
    }
    return 0;
}
