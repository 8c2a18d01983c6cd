/*
 * Tests the settings file, from the parsing of one line up to reading, storing and failing on
 * disk. The usual lookup, lire_parametre, also writes: a key that is not in the file is appended
 * with its default, so a first start fills the file and later ones read it back. The strict lookup
 * and the read_settings_lines with setting_value pair leave the disk alone. Most tests use a
 * fixture that gives each one its own folder, and compare raw bytes, because the file is
 * Windows-1252 while the program works in UTF-8.
 */
#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "store/settings_store.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// The comment line in Windows-1252: "ç" is E7, "é" is E9.
const std::string k_comment_bytes = "'les lignes commen\xe7"
                                    "ant par une appostophe sont ignor\xe9"
                                    "es (commentaires)\r\n";

class SettingsStore : public testing::Test {
protected:
    SettingsStore() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep the folders of tests running side by side apart. The
        // remove_all below clears what an earlier run with the same id may have left.
        m_folder = fs::temp_directory_path() / ("ostreva_settings_" + std::string(info->name()) +
                                                "_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_folders = {m_folder, m_folder};
        m_file = settings_file(m_folders);
    }
    ~SettingsStore() override {
        // The error_code form does not throw on a file system error, which would end the program
        // if it left a destructor.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    void put(const std::string& bytes) const { std::ofstream(m_file, std::ios::binary) << bytes; }
    std::string content() const {
        std::ifstream in(m_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string program_folder() const { return m_folder.string() + "/"; }

    fs::path m_folder;
    AppFolders m_folders;
    fs::path m_file;
};

TEST(SettingLine, ReadsTheValueByTheFileRules) {
    struct Case {
        const char* line;
        const char* key;
        std::optional<std::string> expected; // worked by hand from the line rules
    };
    // A second "=" ends the value, so "/data/a = b" gives "/data/a". A line with the key and no
    // "=" gives an empty value, while a comment or another key gives no value at all. A key
    // matches by the start of the line: COx answers for CO.
    const Case cases[] = {
        // ";" becomes a blank: "8.1 " + " " + " valeur" keeps three blanks
        {"CO = 8.1 ; valeur initiale", "CO", "8.1   valeur initiale"},
        {"\tlangage\t=\tOstreva_lng.en.txt\t", "langage", "Ostreva_lng.en.txt"},
        {"  quit_direct=true", "quit_direct", "true"},
        {"rep_qzd = /data/a = b", "rep_qzd", "/data/a"},
        {"f_mul", "f_mul", ""},
        {"COx = 3", "CO", "3"},
        {"'langage = Ostreva_lng.de.txt", "langage", std::nullopt},
        {"Langage = Ostreva_lng.de.txt", "langage", std::nullopt},
        {"tableur = Excel", "langage", std::nullopt},
        {"", "langage", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(setting_line_value(c.line, c.key), c.expected);
    }
}

TEST(SettingLine, ReadsBooleansAndNumbersInPointFormWhateverTheSeparator) {
    EXPECT_TRUE(setting_bool("true"));
    // Only the exact text counts as true: another case or a trailing blank gives false.
    for (const char* other : {"false", "True", "TRUE", "1", "", "true "})
        EXPECT_FALSE(setting_bool(other)) << other;

    struct Case {
        const char* text;
        double expected;
    };
    constexpr Case numbers[] = {
        {"0.85", 0.85}, {"20", 20}, {"8.1   valeur initiale", 8.1}, {"12.32", 12.32}, {"", 0}};
    // The separator is global to the process. It must not affect how stored numbers are read, and
    // it is set back to a point after the loop for the tests that follow.
    for (const char separator : {',', '.'}) {
        set_decimal_separator(separator);
        for (const auto& c : numbers) {
            SCOPED_TRACE(std::string(c.text) + " with separator " + separator);
            EXPECT_DOUBLE_EQ(setting_number(c.text), c.expected);
        }
    }
    set_decimal_separator('.');
}

TEST(SettingKeys, NoKeyIsTheBeginningOfAnother) {
    const auto keys = all_setting_keys();
    for (const auto& a : keys) {
        for (const auto& b : keys) {
            // Lines match by their beginning, so a key that began another could pick up that key's
            // line. Addresses are compared rather than names, so a key entered twice in the table
            // would fail as well.
            if (&a != &b) {
                EXPECT_FALSE(b.key.starts_with(a.key)) << a.key << " begins " << b.key;
            }
        }
    }
}

TEST_F(SettingsStore, FirstStartFillsTheFileAndLaterStartsReadItBack) {
    const std::string folder = program_folder();
    // The key table, each key at its default, in table order.
    const std::string expected = k_comment_bytes +
                                 "langage = Ostreva_lng.fr.txt\r\n"
                                 "options_minimum = false\r\n"
                                 "tableur = OpenLibreOffice\r\n"
                                 "librairie = librairie OpenLibreOffice\r\n"
                                 "Feuille1-Only = false\r\n"
                                 "quit_direct = false\r\n"
                                 "aide_flottante = false\r\n"
                                 "ne_pas_vider_groupe = false\r\n"
                                 "calcul_facteur_concentration = false\r\n"
                                 "TDS_sans_SiO2 = false\r\n"
                                 "coef_085_TDS_EC = 0.85\r\n"
                                 "limite_correction_TDS = 20\r\n"
                                 "balance_limite_correction = 5\r\n"
                                 "floutage_gaussien = 20\r\n"
                                 "floutage_balance = 5\r\n"
                                 "CO = 8.1\r\n"
                                 "d3H = 1/12/1960\r\n"
                                 "T1/2 = 12.32\r\n"
                                 "n_col_lointaine = 50\r\n"
                                 "repertoire_presse_papier = " +
                                 folder + "\r\nrep_qzd = " + folder + "\r\nrep_xls = " + folder +
                                 "\r\nrep_image = " + folder +
                                 "\r\n"
                                 "f_mul = 1\r\n"
                                 "f_div = 1\r\n";

    // Reads the whole key table in order. On an empty folder each read appends its key, which is
    // how the file comes to follow the table.
    const auto read_all = [&] {
        std::vector<std::string> values;
        for (const auto& key : all_setting_keys()) {
            SettingValue read = lire_parametre(m_file, key, m_folders);
            EXPECT_FALSE(read.error) << read.error.message;
            values.push_back(read.value);
        }
        return values;
    };
    const std::vector<std::string> first = read_all();
    EXPECT_EQ(content(), expected);
    // Index 20, counted from 0, is rep_qzd, whose default is the program folder.
    EXPECT_EQ(first[20], folder);

    EXPECT_EQ(read_all(), first);
    EXPECT_EQ(content(), expected) << "a second start changes nothing";

    ASSERT_FALSE(ecrire_parametre(m_file, settings::rep_qzd, "/mnt/campagne/"));
    EXPECT_EQ(lire_parametre(m_file, settings::rep_qzd, m_folders).value, "/mnt/campagne/");
    EXPECT_EQ(lire_parametre(m_file, settings::tableur, m_folders).value, "OpenLibreOffice");
    std::string stored = expected;
    const std::string old_line = "rep_qzd = " + folder + "\r\n";
    stored.replace(stored.find(old_line), old_line.size(), "rep_qzd = /mnt/campagne/\r\n");
    EXPECT_EQ(content(), stored) << "only the stored line changes";
}

TEST_F(SettingsStore, FirstMatchingLineWinsAndStoringRewritesEveryOne) {
    put("'remarque\r\n"
        "\r\n"
        "COx\t= 3\r\n"
        "CO = 7 ; premier\r\n"
        "  tableur\t= Excel ; choisi\r\n"
        "CO = 9\n");
    EXPECT_EQ(lire_parametre(m_file, "CO", "8.1").value, "3") << "the longer key's line first";

    // Reading CO takes the first matching line, here COx. Had only the exact CO lines been
    // rewritten, the next read would still give 3. The note "; premier" goes with the old value it
    // belonged to.
    ASSERT_FALSE(ecrire_parametre(m_file, "CO", "8.5"));
    // matching lines: the trimmed text before "=" + " = " + value; others as read; no empty line
    EXPECT_EQ(content(), "'remarque\r\n"
                         "COx = 8.5\r\n"
                         "CO = 8.5\r\n"
                         "  tableur\t= Excel ; choisi\r\n"
                         "CO = 8.5\r\n");
    EXPECT_EQ(lire_parametre(m_file, "tableur", "Texte").value, "Excel   choisi");
}

TEST_F(SettingsStore, ReadsEveryLineEnd) {
    for (const char* line_end : {"\r\n", "\n", "\r"}) {
        // PrintToString shows the line end as an escape, so a failure message stays readable.
        SCOPED_TRACE(testing::PrintToString(std::string(line_end)));
        const std::string end = line_end;
        // once read as one comment line: every key then had its default
        put("'remarque" + end + "CO = 7" + end + "tableur = Excel" + end);
        EXPECT_EQ(lire_parametre(m_file, "CO", "8.1").value, "7");
        EXPECT_EQ(lire_parametre(m_file, "tableur", "Texte").value, "Excel");
    }
}

TEST_F(SettingsStore, AppendsAMissingKeyAndKeepsTheOtherBytes) {
    struct Case {
        const char* name;
        std::string before;
        std::string after; // the old bytes, a line end if the last line had none, the new line
    };
    // The old bytes are not converted, and a lone CR counts as a finished line. The empty file
    // does not receive the comment line, unlike a file that has to be created.
    const Case cases[] = {
        {"LF file", "langage = a\n", "langage = a\ntableur = OpenLibreOffice\r\n"},
        {"CR-only file", "langage = a\r", "langage = a\rtableur = OpenLibreOffice\r\n"},
        {"no final line end", "langage = a", "langage = a\r\ntableur = OpenLibreOffice\r\n"},
        {"empty file", "", "tableur = OpenLibreOffice\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        const SettingValue read = lire_parametre(m_file, "tableur", "OpenLibreOffice");
        EXPECT_EQ(read.value, "OpenLibreOffice");
        EXPECT_FALSE(read.error);
        EXPECT_EQ(content(), c.after);
    }
}

TEST_F(SettingsStore, StoringIntoAMissingFileCreatesIt) {
    ASSERT_FALSE(ecrire_parametre(m_file, settings::langage, "Ostreva_lng.de.txt"));
    EXPECT_EQ(content(), k_comment_bytes + "langage = Ostreva_lng.de.txt\r\n");
}

TEST_F(SettingsStore, NeverStoresAValueThatWouldReadBackOtherwise) {
    put("rep_qzd = /data/\r\n");
    // Each value would be changed by a round trip: "=" cuts it, ";" becomes a blank, a line feed
    // starts another setting, and blanks or tabs at the ends are trimmed. The last one has
    // characters that Windows-1252 lacks.
    for (const char* value : {"/a=b/", "/a;b/", "/a\nlangage = x", "/a/ ", "\t/a/", "/数据/"}) {
        SCOPED_TRACE(value);
        const FileError error = ecrire_parametre(m_file, settings::rep_qzd, value);
        EXPECT_TRUE(error);
        EXPECT_NE(error.message.find("rep_qzd"), std::string::npos) << error.message;
    }
    EXPECT_EQ(content(), "rep_qzd = /data/\r\n");
    // Windows-1252 holds these, so they are stored and read back as written.
    ASSERT_FALSE(ecrire_parametre(m_file, settings::rep_qzd, "/données/€/"));
    // The literal is split after \xe9 because a hex escape takes as many hex digits as follow, and
    // the next letter, "e", is one.
    EXPECT_EQ(content(), "rep_qzd = /donn\xe9"
                         "es/\x80/\r\n");
    EXPECT_EQ(lire_parametre(m_file, settings::rep_qzd, m_folders).value, "/données/€/");

    // A program folder with ";" is given as the default but never written as one.
    fs::remove(m_file);
    // The file would still lie in the plain folder, so only the default value stands in the way of
    // writing. Reading succeeds without creating the file.
    const AppFolders odd{m_folder, m_folder / "a;b"};
    const SettingValue read = lire_parametre(m_file, settings::rep_image, odd);
    EXPECT_EQ(read.value, (m_folder / "a;b").string() + "/");
    EXPECT_FALSE(read.error);
    EXPECT_FALSE(fs::exists(m_file));
}

TEST_F(SettingsStore, FailedWriteIsReturnedAndLeavesThePreviousFile) {
    put("langage = Ostreva_lng.en.txt\r\n");
    // A file size limit fails the write even for root, who ignores permissions.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Ten bytes is less than any of the three writes below needs: the private file alone takes 17.
    // Only the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The three results are collected first and checked after the limit and handler are restored.
    // An assertion that returned early from here would leave the limit on for later tests, and the
    // limit also applies to test output sent to a file.
    const FileError stored = ecrire_parametre(m_file, settings::tableur, "Excel");
    const SettingValue appended = lire_parametre(m_file, settings::quit_direct, m_folders);
    const FileError private_file =
        ecrire_fichier_prive(m_folders, "~ostreva.~t", "/data/campagne/");
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(stored);
    EXPECT_NE(stored.message.find(k_settings_file_name), std::string::npos) << stored.message;
    EXPECT_TRUE(appended.error);
    EXPECT_EQ(appended.value, "false") << "the default is still given";
    EXPECT_TRUE(private_file);
    EXPECT_EQ(content(), "langage = Ostreva_lng.en.txt\r\n");
    // A failed write must not leave a shortened file behind either.
    EXPECT_FALSE(fs::exists(m_folder / "~ostreva.~t"));
}

TEST_F(SettingsStore, UnreadableFileIsNeverOverwritten) {
    fs::create_directory(m_file); // a folder in the file's place cannot be read as a file
    const SettingValue read = lire_parametre(m_file, settings::langage, m_folders);
    EXPECT_EQ(read.value, "Ostreva_lng.fr.txt");
    EXPECT_TRUE(read.error);
    // Storing has to read the old lines first. When that fails it must give up, as writing anyway
    // would lose settings it could not see.
    EXPECT_TRUE(ecrire_parametre(m_file, settings::langage, "x"));
    EXPECT_TRUE(fs::is_directory(m_file));
}

TEST_F(SettingsStore, StrictLookupNeverWritesAndNamesAMissingFile) {
    const fs::path ini = m_folder / "oreHplus.ini";
    ScriptedDialogs dialogs;
    EXPECT_EQ(lire_parametre_strict(ini, "serveur", dialogs), "");
    ASSERT_EQ(dialogs.informed().size(), 1U);
    EXPECT_EQ(dialogs.informed()[0],
              "oreHplus.ini introuvable (L371)\n\ndans " + program_folder() + "\n\n (serveur)");
    EXPECT_FALSE(fs::exists(ini));

    std::ofstream(ini, std::ios::binary) << "serveur = obs ; principal\r\n";
    dialogs.forget_informed();
    EXPECT_EQ(lire_parametre_strict(ini, "serveur", dialogs), "obs   principal");
    // A key that is absent from an existing file gives an empty value without a message; only the
    // absent file was announced. The bytes are compared below because lire_parametre would have
    // appended the key.
    EXPECT_EQ(lire_parametre_strict(ini, "port", dialogs), "");
    EXPECT_TRUE(dialogs.informed().empty());
    std::ifstream in(ini, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "serveur = obs ; principal\r\n");
}

TEST_F(SettingsStore, ReadOnlyLookupGivesDefaultsWithoutWriting) {
    SettingsLines missing = read_settings_lines(m_file);
    EXPECT_FALSE(missing.found);
    // The lines are loaded once and looked up in memory. A file that does not exist is no
    // obstacle: found is false and the default is given.
    EXPECT_EQ(setting_value(missing, settings::rep_image, m_folders), program_folder());
    EXPECT_FALSE(fs::exists(m_file));

    put("rep_image = /images/\r\n");
    SettingsLines present = read_settings_lines(m_file);
    EXPECT_TRUE(present.found);
    EXPECT_FALSE(present.error);
    EXPECT_EQ(setting_value(present, settings::rep_image, m_folders), "/images/");
    // f_div is not in the file; its default is returned and, as the next check shows, not
    // appended.
    EXPECT_EQ(setting_value(present, settings::f_div, m_folders), "1");
    EXPECT_EQ(content(), "rep_image = /images/\r\n");
}

TEST_F(SettingsStore, PrivateFilesHoldOneLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* after; // bytes of the file afterwards; the "a:" rule writes nothing
    };
    const Case cases[] = {
        {"folder", "/home/léa/ternaires/",
         "/home/l\xe9"
         "a/ternaires/\r\n"},
        {"floppy lower case", "a:\\ternaires",
         "/home/l\xe9"
         "a/ternaires/\r\n"},
        {"floppy upper case", "A:\\x",
         "/home/l\xe9"
         "a/ternaires/\r\n"},
        {"colon inside a folder name", "/mnt/data:1/", "/mnt/data:1/\r\n"},
        {"empty", "", "\r\n"},
    };
    const fs::path file = m_folder / "~ostreva.~t";
    // The cases share one file and depend on their order: the two floppy paths report success but
    // write nothing, so the bytes of the folder case before them must still be there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ecrire_fichier_prive(m_folders, "~ostreva.~t", c.text));
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.after);
    }
    // A line feed would make a second line, which the reader below ignores, so the text is
    // refused.
    EXPECT_TRUE(ecrire_fichier_prive(m_folders, "~ostreva.~t", "/a\n/b"));
    EXPECT_TRUE(ecrire_fichier_prive(m_folders, "~ostreva.~t", "/数据/"));

    std::ofstream(file, std::ios::binary) << "/data/d\xe9p\xf4t/\nsecond\n";
    // Only the first line is returned, decoded to UTF-8 and without its line end, which may be LF
    // alone.
    EXPECT_EQ(lire_fichier_prive(m_folders, "~ostreva.~t"), "/data/dépôt/");
    EXPECT_EQ(lire_fichier_prive(m_folders, "~ostreva.~ter"), "");
}

} // namespace
} // namespace ostreva
