/*
 * Checks the language menu against small language files written into a temporary folder, with
 * scripted dialogs and a recording program starter in place of real ones. The fixture sets up a
 * shipped folder, a writable folder, two registered buttons and the menu; the tests trigger menu
 * actions, then read the button texts, the checked entry, the reported file names and the recorded
 * launches. Selecting and loading are separate steps: set_language() changes only the choice,
 * while load() or a menu entry puts the texts on the buttons.
 */
#include "core/language.h"
#include "core/user_dialogs.h"
#include "store/app_folders.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/editor_launcher.h"
#include "ui/kit/program_language.h"
#include "ui/language_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed when the statement ends and the file can
// be read at once. Binary mode keeps the \r\n line ends as given.
void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Binary reading keeps the line ends, so two results are equal only when the files match byte for
// byte. A file that cannot be opened gives an empty string.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A standard file of nine texts: text 3 the File menu, text 9 the quit caption.
std::string standard_file(const std::string& file_menu, const std::string& quit) {
    std::string text = "' texts of the language menu tests\r\n";
    for (int n = 1; n <= 9; ++n) {
        // Text 4, for instance, becomes the line "4 t4". Only texts 3 and 9 differ between the
        // files, so these two tell which file was loaded.
        const std::string value = n == 3 ? file_menu : n == 9 ? quit : "t" + std::to_string(n);
        text += std::to_string(n) + " " + value + "\r\n";
    }
    return text;
}

// The standard files shipped in one folder, the user's files in the writable one.
class LanguageMenuTest : public testing::Test {
protected:
    // The folders must exist before write_file(), which does not create them. The buttons are
    // registered under their text numbers before make_menu() hands the registry to the menu.
    LanguageMenuTest() {
        fs::create_directories(shipped());
        fs::create_directories(home());
        write_file(shipped() / "Ostreva_lng.fr.txt", standard_file("Fichier", "&Quitter"));
        write_file(shipped() / "Ostreva_lng.en.txt", standard_file("File", "&Quit"));
        write_file(shipped() / "Ostreva_lng.de.txt", standard_file("Datei", "&Beenden"));
        write_file(shipped() / "Ostreva_lng.es.txt", standard_file("Archivo", "&Salir"));
        m_captions.add(m_quit, 9);
        m_captions.add(m_file_menu, 3);
        m_editor.set_editor_program(QStringLiteral("editor"));
        // Nothing is launched: the program and its arguments are appended to one flat list, and
        // true reports a successful start.
        m_editor.set_program_starter([this](const QString& program, const QStringList& arguments) {
            m_started.push_back(program);
            m_started.append(arguments);
            return true;
        });
        make_menu(AppFolders{shipped(), home()});
    }

    // A test can call this again to use other folders. The new menu is built first, then the
    // assignment destroys the old one; both are given the same texts, captions and report list.
    void make_menu(const AppFolders& folders) {
        m_menu = std::make_unique<LanguageMenu>(
            LanguageMenuHost{folders, m_texts, m_captions, m_dialogs, m_editor,
                             [this](const std::string& langage) { m_reported.push_back(langage); }},
            &m_window);
    }

    fs::path shipped() const { return m_folder.path() / "share"; }
    fs::path home() const { return m_folder.path() / "home"; }

    // The checked entries among the five languages, by their captions.
    QStringList checked() const {
        // A list rather than a single name, so that two entries checked at once, or none, also
        // fail the comparison.
        QStringList names;
        for (QAction* action : {m_menu->french(), m_menu->english(), m_menu->german(),
                                m_menu->portuguese(), m_menu->other()}) {
            if (action->isChecked())
                names.append(action->objectName());
        }
        return names;
    }

    TempFolder m_folder{"ostreva_language_menu_"};
    LanguageTexts m_texts;
    CaptionRegistry m_captions;
    ScriptedDialogs m_dialogs{ScriptedDialogs::Unscripted::no_first_button};
    // Built from m_dialogs, which therefore has to be declared before it.
    EditorLauncher m_editor{m_dialogs};
    QStringList m_started;
    QWidget m_window;
    // Both buttons are children of m_window, which deletes them.
    QPushButton* m_quit = new QPushButton(&m_window);
    QPushButton* m_file_menu = new QPushButton(&m_window);
    std::vector<std::string> m_reported;
    // Declared last and so destroyed first, while the objects handed over in make_menu() still
    // exist.
    std::unique_ptr<LanguageMenu> m_menu;
};

TEST_F(LanguageMenuTest, ChecksTheChosenLanguageAndShowsItsTexts) {
    struct Case {
        QAction* (LanguageMenu::*entry)() const;
        const char* checked;
        const char* langage;
        const char* quit; // text 9 of that file, written by the fixture
    };
    const Case cases[] = {
        {&LanguageMenu::english, "Anglais1", "Ostreva_lng.en.txt", "&Quit"},
        {&LanguageMenu::german, "Allemand1", "Ostreva_lng.de.txt", "&Beenden"},
        {&LanguageMenu::portuguese, "Portugais1", "Ostreva_lng.es.txt", "&Salir"},
        {&LanguageMenu::french, "Francais1", "Ostreva_lng.fr.txt", "&Quitter"},
    };
    // All the choices are made on one menu, so each row also shows that the entry checked before
    // it is cleared and its texts replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langage);
        ((*m_menu).*c.entry)()->trigger();
        EXPECT_EQ(checked(), QStringList{QLatin1String(c.checked)});
        EXPECT_EQ(m_quit->text(), QString::fromUtf8(c.quit));
        // Calling back() on an empty vector is undefined, so the test stops here when nothing was
        // reported.
        ASSERT_FALSE(m_reported.empty());
        EXPECT_EQ(m_reported.back(), c.langage);
        EXPECT_EQ(m_menu->language(), c.langage);
    }
    EXPECT_TRUE(m_dialogs.calls.empty());
}

TEST_F(LanguageMenuTest, WithNumbersEveryCaptionStartsWithItsNumber) {
    m_menu->english()->trigger();
    m_menu->with_numbers_action()->trigger();
    EXPECT_TRUE(m_menu->with_numbers());
    EXPECT_EQ(m_quit->text(), QStringLiteral("9 &Quit"));
    EXPECT_EQ(m_file_menu->text(), QStringLiteral("3 File"));
    // One report comes from choosing English and one from the toggle, so switching the numbers is
    // reported as well.
    EXPECT_EQ(m_reported.size(), 2u);

    // the option stays through a change of language, and goes with its second toggle
    m_menu->german()->trigger();
    EXPECT_EQ(m_quit->text(), QStringLiteral("9 &Beenden"));
    m_menu->with_numbers_action()->trigger();
    EXPECT_FALSE(m_menu->with_numbers_action()->isChecked());
    EXPECT_EQ(m_quit->text(), QStringLiteral("&Beenden"));
}

TEST_F(LanguageMenuTest, AUserFileChangesItsTextsOverEnglish) {
    const std::string name = "Ostreva_lng_perso.it.txt";
    // The file holds text 9 and a number past the end of the list. Text 9 must replace the English
    // one, 5000 must do no harm, and text 3, which is absent, must stay "File" although English
    // was never chosen here.
    write_file(home() / name, "' only the quit caption\r\n9 &Esci\r\n5000 beyond the list\r\n");
    FileDialogRequest asked;
    m_menu->set_file_chooser([&](const FileDialogRequest& request) {
        asked = request;
        return QString::fromStdString((home() / name).string());
    });

    m_menu->other()->trigger();

    EXPECT_EQ(asked.folder.toStdString(), home().string()) << "where the user's files are kept";
    EXPECT_TRUE(
        asked.filter.startsWith(QStringLiteral("Ostreva_lng*.??.txt (Ostreva_lng*.??.txt);;")));
    EXPECT_EQ(checked(), QStringList{QStringLiteral("Autres1")});
    EXPECT_EQ(m_quit->text(), QStringLiteral("&Esci"));
    EXPECT_EQ(m_file_menu->text(), QStringLiteral("File"));
    // The English texts underneath are not reported as a choice of their own; only the user's file
    // is.
    ASSERT_EQ(m_reported.size(), 1u);
    EXPECT_EQ(m_reported.back(), name);
}

TEST_F(LanguageMenuTest, AFailedChoiceKeepsTheLanguageShown) {
    m_menu->english()->trigger();

    // An empty name is what a cancelled file chooser returns.
    m_menu->set_file_chooser([](const FileDialogRequest&) { return QString(); });
    m_menu->other()->trigger();
    EXPECT_EQ(checked(), QStringList{QStringLiteral("Anglais1")});

    fs::remove(shipped() / "Ostreva_lng.de.txt");
    m_menu->german()->trigger();
    // named where the shipped file belongs
    const std::string missing = (shipped() / "Ostreva_lng.de.txt").string();
    // The whole list is compared: the cancelled chooser before it brought up no message, and the
    // missing file brought up exactly one.
    EXPECT_EQ(m_dialogs.calls,
              (std::vector<ScriptedDialogs::Call>{
                  {"fichier langage <" + missing + "> introuvable", missing, {"K"}}}));
    EXPECT_EQ(checked(), QStringList{QStringLiteral("Anglais1")});
    EXPECT_EQ(m_quit->text(), QStringLiteral("&Quit"));
    EXPECT_EQ(m_menu->language(), "Ostreva_lng.en.txt");
    // The single report is the one from choosing English; neither failed choice adds another.
    EXPECT_EQ(m_reported.size(), 1u);
}

TEST_F(LanguageMenuTest, TakesTheSettingAtStartFallingBackToFrench) {
    write_file(home() / "Ostreva_lng_perso.it.txt", "9 &Esci\r\n");
    struct Case {
        const char* setting;
        const char* checked;
        const char* langage;
    };
    const Case cases[] = {
        {"Ostreva_lng.de.txt", "Allemand1", "Ostreva_lng.de.txt"},
        {"Ostreva_lng_perso.it.txt", "Autres1", "Ostreva_lng_perso.it.txt"},
        {"Ostreva_lng.zz.txt", "Francais1", "Ostreva_lng.fr.txt"},    // no such file
        {"../Ostreva_lng.en.txt", "Francais1", "Ostreva_lng.fr.txt"}, // outside the folder
    };
    // The rows share one menu. The third comes after the user's file, so it shows that a bad
    // setting selects French instead of keeping the previous language, unlike a failed choice from
    // the menu.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        m_menu->set_language(c.setting);
        EXPECT_EQ(checked(), QStringList{QLatin1String(c.checked)});
        EXPECT_EQ(m_menu->language(), c.langage);
    }
    EXPECT_TRUE(m_reported.empty()); // taking the setting loads nothing
}

TEST_F(LanguageMenuTest, AnEditedCopyInTheWritableFolderWinsOverTheShippedFile) {
    // Same file name as the shipped one but another quit caption, so the button tells which of the
    // two was read.
    write_file(home() / "Ostreva_lng.de.txt", standard_file("Datei", "&Schliessen"));
    m_menu->set_language("Ostreva_lng.de.txt");
    // set_language() alone leaves the buttons as they were; load() brings the texts.
    ASSERT_TRUE(m_menu->load());
    EXPECT_EQ(m_quit->text(), QStringLiteral("&Schliessen"));
    // the other languages still come from the shipped files
    m_menu->english()->trigger();
    EXPECT_EQ(m_quit->text(), QStringLiteral("&Quit"));
    EXPECT_TRUE(m_dialogs.calls.empty());
}

TEST_F(LanguageMenuTest, EditingCopiesTheShippedFileIntoTheWritableFolderFirst) {
    m_menu->portuguese()->trigger();
    m_menu->edit_action()->trigger();
    const fs::path copy = home() / "Ostreva_lng.es.txt";
    // One launch is two items here: the program, then the path of the copy as its only argument.
    EXPECT_EQ(m_started,
              (QStringList{QStringLiteral("editor"), QString::fromStdString(copy.string())}));
    EXPECT_EQ(file_bytes(copy), file_bytes(shipped() / "Ostreva_lng.es.txt"));

    // the user's edit is what the next load shows, and a second edit keeps it
    write_file(copy, standard_file("Archivo", "&Cerrar"));
    ASSERT_TRUE(m_menu->load());
    EXPECT_EQ(m_quit->text(), QStringLiteral("&Cerrar"));
    m_menu->edit_action()->trigger();
    EXPECT_EQ(file_bytes(copy), standard_file("Archivo", "&Cerrar"));
    // Two launches with two items each.
    EXPECT_EQ(m_started.size(), 4);
}

TEST_F(LanguageMenuTest, WithoutAWritableCopyTheShippedFileIsOpened) {
    // a writable folder that cannot take the copy (a plain file stands in its place)
    write_file(m_folder.path() / "taken", "x");
    make_menu(AppFolders{shipped(), m_folder.path() / "taken"});
    m_menu->english()->trigger();
    m_menu->edit_action()->trigger();
    // The editor still starts, on the shipped file itself.
    EXPECT_EQ(m_started,
              (QStringList{QStringLiteral("editor"),
                           QString::fromStdString((shipped() / "Ostreva_lng.en.txt").string())}));
}

// The real program folders with OSTREVA_HOME naming a fresh folder: the standard files are
// still the ones beside the executable.
TEST_F(LanguageMenuTest, AFreshHomeFolderStillFindsTheFilesBesideTheProgram) {
    const fs::path fresh = m_folder.path() / "fresh";
    const AppFolders folders = app_folders(
        OSTREVA_LANGUAGE_DIR, FolderEnvironment{fresh.string(), "", ""}, FolderCreation::create);
    make_menu(folders);
    // Loaded separately from the same folder, to give the expected caption without writing the
    // real file's wording into the test.
    LanguageTexts english;
    ASSERT_TRUE(english.charge_langue(fs::path(OSTREVA_LANGUAGE_DIR), "Ostreva_lng.en.txt", false,
                                      m_dialogs));

    // English comes last because the caption checked after the loop is the English one.
    for (const char* langage : {"Ostreva_lng.fr.txt", "Ostreva_lng.en.txt"}) {
        m_menu->set_language(langage);
        EXPECT_EQ(m_menu->language(), langage);
        EXPECT_TRUE(m_menu->load()) << langage;
    }
    EXPECT_EQ(m_quit->text().toStdString(), english.texte_langue(9));
    EXPECT_TRUE(m_dialogs.calls.empty());
    // is_empty() throws for a folder that does not exist, so this relies on app_folders() having
    // created it.
    EXPECT_TRUE(fs::is_empty(fresh)) << "loading copies nothing";
}

// Qt's own texts follow the language menu: a file dialog's "Cancel" and its "Look in:".
TEST_F(LanguageMenuTest, QtsOwnDialogsSpeakTheChosenLanguage) {
    // translate() returns the source text when no installed translator knows it, so in English the
    // result is "Look in:" itself.
    const auto look_in = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    m_menu->french()->trigger();
    const QString french = look_in();
    EXPECT_NE(french, QStringLiteral("Look in:"));
    m_menu->german()->trigger();
    EXPECT_NE(look_in(), french);
    EXPECT_NE(look_in(), QStringLiteral("Look in:"));
    // Going back to English must also take the German translation out again, or the German text
    // would remain.
    m_menu->english()->trigger();
    EXPECT_EQ(look_in(), QStringLiteral("Look in:"));
    m_menu->portuguese()->trigger(); // the ".es" file
    EXPECT_NE(look_in(), QStringLiteral("Look in:"));
    m_menu->french()->trigger();
    EXPECT_EQ(look_in(), french);
    (void)set_qt_language("Ostreva_lng.en.txt"); // the next tests meet Qt's English
}

// The code is the two lower-case letters just before ".txt", with a non-empty name in front.
// "Ostreva_lng.txt" has no such part, "FR" is in capitals and ".fr.txt" has nothing before the
// code, so all three give "en". The name in front is free, as "mes_textes.de.txt" shows.
TEST(QtLanguageCode, IsTakenFromTheLanguageFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ostreva_lng.fr.txt", "fr"},
        {"Ostreva_lng.es.txt", "es"},
        {"Ostreva_lng_perso.it.txt", "it"},
        {"Ostreva_lng.txt", "en"},
        {"Ostreva_lng.FR.txt", "en"},
        {"mes_textes.de.txt", "de"},
        {".fr.txt", "en"},
    };
    for (const auto& [langage, code] : cases)
        EXPECT_EQ(qt_language_code(langage), code) << langage;
}

} // namespace
} // namespace ostreva
