/*
 * Checks the numbered interface texts: the exact form of the shipped files, the parsing of
 * standard and user files, the file name accepted from the settings, and loading from one or
 * several folders. A standard file replaces the whole list, its texts numbered by their order,
 * while a user file is laid over the English texts and changes the numbers it names. Loading tests
 * write small files into a temporary folder and use scripted dialogs to see what is reported. A
 * load that fails must leave the earlier texts in place.
 */
#include "core/language.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// Binary mode and the stream buffer iterators keep every byte, line ends and blanks included. A
// file that cannot be opened gives an empty string, which the caller has to check for.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps CR LF and lone LF as given. The stream closes on return, so the bytes are in
// the file before a test loads it.
void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

const fs::path k_shipped_folder = OSTREVA_LANGUAGE_DIR;
constexpr const char* k_shipped_files[] = {"Ostreva_lng.fr.txt", "Ostreva_lng.en.txt",
                                           "Ostreva_lng.de.txt", "Ostreva_lng.es.txt"};
// Texts that open and save dialogs put in front of " (*.qzd)" and the like: a "|" would split
// the filter.
constexpr int k_filter_texts[] = {109, 176, 640, 682};

// Walks the raw bytes instead of using the reader, since the reader accepts other line ends and
// goes by order, and would hide a wrong number or a lone LF.
TEST(ShippedLanguageFiles, HoldEveryNumberOnceInOrderAsWindows1252WithCrLf) {
    for (const char* name : k_shipped_files) {
        SCOPED_TRACE(name);
        const std::string bytes = file_bytes(k_shipped_folder / name);
        ASSERT_FALSE(bytes.empty());
        // With this end assured, the search for CR LF in the loop finds one for the last line too.
        ASSERT_TRUE(bytes.ends_with("\r\n"));
        int number = 0;
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            const std::string line = bytes.substr(start, end - start);
            // Moved past the two bytes of the line end before the checks, so that the jump taken
            // for a comment line still advances.
            start = end + 2;
            for (const char c : line) {
                const auto byte = static_cast<unsigned char>(c);
                // control bytes (a lone CR or LF among them) and the five bytes Windows-1252
                // leaves unassigned have no place in a text
                ASSERT_TRUE(byte >= 0x20 && byte != 0x7F && byte != 0x81 && byte != 0x8D &&
                            byte != 0x8F && byte != 0x90 && byte != 0x9D)
                    << "byte " << int(byte) << " in: " << line;
            }
            // Lines starting with an apostrophe are comments only ahead of the first text; later
            // on such a line fails the number check.
            if (number == 0 && line.starts_with('\''))
                continue;
            ++number;
            // The blank belongs to the prefix, so that "120 ..." cannot pass for text 12.
            const std::string prefix = std::to_string(number) + " ";
            ASSERT_TRUE(line.starts_with(prefix)) << "expected text " << number << ": " << line;
            // Guarantees at least one character after the prefix, which the next check indexes.
            ASSERT_GT(line.size(), prefix.size()) << line;
            ASSERT_NE(line[prefix.size()], ' ') << line;
            ASSERT_NE(line.back(), ' ') << line;
        }
        EXPECT_EQ(number, k_language_text_count);
    }
}

TEST(ShippedLanguageFiles, FilterTextsHoldNoBar) {
    for (const char* name : k_shipped_files) {
        SCOPED_TRACE(name);
        std::ifstream in(k_shipped_folder / name, std::ios::binary);
        LanguageTexts texts;
        texts.read_standard(in, false);
        for (const int n : k_filter_texts)
            EXPECT_EQ(texts.texte_langue(n).find('|'), std::string::npos) << "text " << n;
    }
}

TEST(ShippedLanguageFiles, FrenchFileIsTheBuiltInList) {
    const auto built_in = built_in_french_texts();
    // One entry more than there are texts, because entry 0 is a blank that no file line supplies.
    ASSERT_EQ(built_in.size(), static_cast<std::size_t>(k_language_text_count) + 1);
    EXPECT_EQ(built_in[0], " ");
    std::ifstream in(k_shipped_folder / "Ostreva_lng.fr.txt", std::ios::binary);
    LanguageTexts from_file;
    from_file.read_standard(in, false);
    // Equal sizes are required before the loop, which uses the same index in both lists.
    ASSERT_EQ(from_file.size(), static_cast<int>(built_in.size()));
    for (int n = 0; n < from_file.size(); ++n)
        ASSERT_EQ(from_file.texte_langue(n), built_in[static_cast<std::size_t>(n)]) << n;
    EXPECT_EQ(LanguageTexts().texte_langue(1), built_in[1]); // a new list starts in French
}

// A number outside the list gives a visible marker holding that number, neither an exception nor
// an empty text, so callers can show the result as it is.
TEST(LanguageTexts, FetchesEntryZeroAsABlankAndFlagsNumbersOutsideTheList) {
    const LanguageTexts texts;
    EXPECT_EQ(texts.texte_langue(0), " ");
    EXPECT_EQ(texts.texte_langue(k_language_text_count + 1),
              "ww(" + std::to_string(k_language_text_count + 1) + ")=?");
    EXPECT_EQ(texts.texte_langue(-1), "ww(-1)=?");
}

TEST(LanguageTexts, OverlayTakesTheTextAfterTheFirstBlank) {
    LanguageTexts texts;
    std::istringstream standard("1 a\r\n2 b\r\n3 c\r\n");
    texts.read_standard(standard, false);
    // a line with a number and no blank carries an empty text; text 0 keeps its blank
    std::istringstream user("2 deux  mots\r\n3\r\n0 zéro\r\nxx yy\r\n");
    // Only the first blank separates number and text, so the two blanks inside "deux  mots" stay.
    // The line without a number is passed over, and text 1, which the overlay does not name, stays
    // "a".
    texts.read_overlay(user, false);
    EXPECT_EQ(texts.texte_langue(0), " ");
    EXPECT_EQ(texts.texte_langue(1), "a");
    EXPECT_EQ(texts.texte_langue(2), "deux  mots");
    EXPECT_EQ(texts.texte_langue(3), "");
}

TEST(LanguageTexts, ReadsEveryLineEnd) {
    for (const char* line_end : {"\r\n", "\n", "\r"}) {
        // Printed through the test library so that the trace shows the line end as an escape
        // instead of breaking the output.
        SCOPED_TRACE(testing::PrintToString(std::string(line_end)));
        const std::string end = line_end;
        LanguageTexts texts;
        std::istringstream standard("' commentaire" + end + "1 a" + end + "2 b c" + end);
        texts.read_standard(standard, false);
        EXPECT_EQ(texts.texte_langue(1), "a");
        EXPECT_EQ(texts.texte_langue(2), "b c");
    }
}

// A setting with a slash, a backslash or ".." is not cut down to its last part: the whole setting
// is dropped for the French file.
TEST(LanguageFileName, AcceptsOnlyABareFileName) {
    struct Case {
        const char* setting;
        const char* expected;
    };
    constexpr Case cases[] = {
        {"Ostreva_lng.de.txt", "Ostreva_lng.de.txt"},
        {"mon_fichier.txt", "mon_fichier.txt"},
        {"", "Ostreva_lng.fr.txt"},
        {"sub/Ostreva_lng.en.txt", "Ostreva_lng.fr.txt"},
        {"sub\\Ostreva_lng.en.txt", "Ostreva_lng.fr.txt"},
        {"/etc/passwd", "Ostreva_lng.fr.txt"},
        {"..", "Ostreva_lng.fr.txt"},
        {"..\\x.txt", "Ostreva_lng.fr.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(language_file_name(c.setting), c.expected);
    }
}

// Gives each test a folder of small language files, built anew in SetUp and removed in TearDown.
// The expected texts in the tests are read off these files, so a change here has to be carried
// over there.
class ChargeLangue : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   (std::string("ostreva_language_") +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left. The folder carries the test's name, so
        // tests of this class that run side by side do not delete each other's files.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "sub");
        // Windows-1252: \xC9 is "É"
        write_bytes(m_folder / "Ostreva_lng.fr.txt",
                    "' Ostreva - Fran\xE7"
                    "ais\r\n1 Fichier\r\n2 \xC9"
                    "dition\r\n3 Affichage\r\n"
                    "4 Groupes\r\n5 Outils\r\n6 Langue\r\n7 Aide\r\n8 Ouvrir\r\n9 &Quitter\r\n"
                    "10 Enregistrer\r\n");
        // The empty line between 3 and 4 must not count as a text; otherwise "&Quit" would move
        // from 9 to 10.
        write_bytes(m_folder / "Ostreva_lng.en.txt",
                    "' Ostreva - English\r\n1 File\r\n2 Edit\r\n3 View\r\n\r\n4 Groups\r\n"
                    "5 Tools\r\n6 Language\r\n7 Help\r\n8 Open\r\n9 &Quit\r\n10 Save\r\n");
        // Ends its lines with LF alone and has three texts, which shows a shorter standard file
        // leaving nothing of the list before it.
        write_bytes(m_folder / "Ostreva_lng.de.txt", "1 Datei\n2 Bearbeiten\n3 Ansicht\n");
        write_bytes(m_folder / "Ostreva_lng.es.txt", "1 Archivo\r\n2 Editar\r\n4 Grupos\r\n");
        // A user file: its one useful line has blanks and tabs around it, and 2000 lies beyond the
        // list and is ignored.
        write_bytes(m_folder / "Ostreva_lng.pt.txt",
                    "' only the quit button\r\n\t 9 Sair \t\r\n\r\n2000 Fora\r\n");
        // Lies where a setting with a folder part would lead; reading "Elsewhere" would show that
        // the path had been followed.
        write_bytes(m_folder / "sub" / "Ostreva_lng.en.txt", "1 Elsewhere\r\n");
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

TEST_F(ChargeLangue, LoadsTheFileOverItsBase) {
    struct Case {
        const char* name;
        const char* setting;
        bool with_numbers;
        int n;
        const char* expected; // read off the fixture files above
    };
    const Case cases[] = {
        {"French decoded from Windows-1252", "Ostreva_lng.fr.txt", false, 2, "Édition"},
        {"English", "Ostreva_lng.en.txt", false, 9, "&Quit"},
        {"text 0 stays a blank", "Ostreva_lng.en.txt", false, 0, " "},
        {"avec n° keeps the number", "Ostreva_lng.en.txt", true, 9, "9 &Quit"},
        {"German read by order", "Ostreva_lng.de.txt", false, 3, "Ansicht"},
        {"German replaces the whole list", "Ostreva_lng.de.txt", false, 4, "ww(4)=?"},
        {"a missing line shifts the next texts", "Ostreva_lng.es.txt", false, 3, "Grupos"},
        {"user file changes its line", "Ostreva_lng.pt.txt", false, 9, "Sair"},
        {"user file keeps the other English texts", "Ostreva_lng.pt.txt", false, 8, "Open"},
        {"user file with avec n°", "Ostreva_lng.pt.txt", true, 9, "9 Sair"},
        {"user numbers beyond the list are ignored", "Ostreva_lng.pt.txt", false, 2000,
         "ww(2000)=?"},
        {"a folder in the setting falls back to French", "sub/Ostreva_lng.en.txt", false, 1,
         "Fichier"},
        {"\"..\" in the setting falls back to French", "../Ostreva_lng.en.txt", false, 9,
         "&Quitter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageTexts texts;
        ScriptedDialogs dialogs;
        // Success without any dialog is expected for the refused settings too: falling back to
        // French is silent, unlike a missing file.
        EXPECT_TRUE(texts.charge_langue(m_folder, c.setting, c.with_numbers, dialogs));
        EXPECT_TRUE(dialogs.calls.empty());
        EXPECT_EQ(texts.texte_langue(c.n), c.expected);
    }
}

TEST_F(ChargeLangue, MissingFileIsReportedAndKeepsThePreviousTexts) {
    struct Case {
        const char* name;
        fs::path folder;
        const char* setting;
        const char* missing;
    };
    // Holds no language file at all, so the load of a user file fails at its English base, and the
    // message names that base although the user file is absent as well.
    const fs::path empty_folder = m_folder / "empty";
    fs::create_directories(empty_folder);
    // Endless or blocking files are refused unread, as a missing one.
    fs::create_symlink("/dev/zero", m_folder / "Ostreva_lng.zz.txt");
    // Opening a pipe for reading normally waits for a writer, so a loader that simply opened it
    // would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo((m_folder / "Ostreva_lng.yy.txt").c_str(), 0600), 0);
    const Case cases[] = {
        {"user file", m_folder, "Ostreva_lng.it.txt", "Ostreva_lng.it.txt"},
        {"link to /dev/zero", m_folder, "Ostreva_lng.zz.txt", "Ostreva_lng.zz.txt"},
        {"pipe", m_folder, "Ostreva_lng.yy.txt", "Ostreva_lng.yy.txt"},
        {"standard file", empty_folder, "Ostreva_lng.de.txt", "Ostreva_lng.de.txt"},
        {"English base under a user file", empty_folder, "Ostreva_lng.pt.txt",
         "Ostreva_lng.en.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageTexts texts;
        ScriptedDialogs dialogs;
        // a short list, so that English read before the failure could not pass for it
        ASSERT_TRUE(texts.charge_langue(m_folder, "Ostreva_lng.es.txt", false, dialogs));
        EXPECT_FALSE(texts.charge_langue(c.folder, c.setting, false, dialogs));
        const std::string path = (c.folder / c.missing).string();
        // Exactly one dialog, which also shows that the first, successful load raised none.
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].title, "fichier langage <" + path + "> introuvable");
        EXPECT_EQ(dialogs.calls[0].text, path);
        // Text 3 is "Grupos" only in the Spanish list; English has "View" there and ten texts, so
        // together with the size this proves that the list was not touched.
        EXPECT_EQ(texts.texte_langue(3), "Grupos");
        EXPECT_EQ(texts.size(), 4);
    }
}

// The user's folder first, then the shipped one, file by file.
TEST_F(ChargeLangue, TakesEachFileFromTheFirstFolderHoldingIt) {
    const fs::path user = m_folder / "user";
    fs::create_directories(user);
    write_bytes(user / "Ostreva_lng.pt.txt", "9 Fechar\r\n");
    // The order is the priority: for each file the folders are tried from the front.
    const std::vector<fs::path> folders = {user, m_folder};
    LanguageTexts texts;
    ScriptedDialogs dialogs;

    ASSERT_TRUE(texts.charge_langue(folders, "Ostreva_lng.pt.txt", false, dialogs));
    EXPECT_EQ(texts.texte_langue(9), "Fechar") << "the user's copy wins";
    EXPECT_EQ(texts.texte_langue(8), "Open") << "the English base from the shipped folder";

    // The user's standard file stands alone and is not merged with the shipped one of the same
    // name: its single text and the blank entry make a list of 2.
    write_bytes(user / "Ostreva_lng.en.txt", "1 Mine\r\n");
    ASSERT_TRUE(texts.charge_langue(folders, "Ostreva_lng.en.txt", false, dialogs));
    EXPECT_EQ(texts.texte_langue(1), "Mine");
    EXPECT_EQ(texts.size(), 2);

    // in neither folder: named where the shipped file belongs
    EXPECT_FALSE(texts.charge_langue(folders, "Ostreva_lng.it.txt", false, dialogs));
    const std::string path = (m_folder / "Ostreva_lng.it.txt").string();
    // Comparing the whole record also proves that the two loads before were silent. The path named
    // is in the last folder of the list.
    EXPECT_EQ(dialogs.calls, (std::vector<ScriptedDialogs::Call>{
                                 {"fichier langage <" + path + "> introuvable", path, {"K"}}}));
    EXPECT_EQ(texts.texte_langue(1), "Mine");
}

} // namespace
} // namespace ostreva
