#pragma once

#include "store/app_folders.h"
#include "ui/table/file_commands.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace ostreva {

class CaptionRegistry;
class EditorLauncher;
class LanguageTexts;
struct UserDialogs;

/// What the language menu works on; everything must outlive the menu.
struct LanguageMenuHost {
    AppFolders folders;        // language files: the writable folder's, else the shipped ones
    LanguageTexts& texts;      // the list loaded (the program's current one)
    CaptionRegistry& captions; // set from the list after every load
    UserDialogs& dialogs;
    EditorLauncher& editor;
    /// Called after every load the menu made, with the "langage" value now in use.
    std::function<void(const std::string& langage)> language_changed;
};

/// The "Langue" menu: "Français", "Anglais", "Allemand", "Portugais" (the ".es" file) and
/// "Autres..." with one check mark among them, "avec n°" and "Editer le fichier texte ".
/// Every choice loads the language, sets the registered captions and Qt's own texts and reports
/// the "langage" value. A language that cannot be loaded leaves texts, check marks and value as
/// they were.
class LanguageMenu final : public QObject {
    Q_OBJECT

public:
    /// Builds the menu as a child of `parent` (the main window, which adds it to its menu bar).
    LanguageMenu(LanguageMenuHost host, QWidget* parent);

    /// The "Langue" menu.
    QMenu* menu() const { return m_menu; }
    /// The entry "Français" (Ostreva_lng.fr.txt).
    QAction* french() const { return m_french; }
    /// The entry "Anglais" (Ostreva_lng.en.txt).
    QAction* english() const { return m_english; }
    /// The entry "Allemand" (Ostreva_lng.de.txt).
    QAction* german() const { return m_german; }
    /// The entry "Portugais" (Ostreva_lng.es.txt).
    QAction* portuguese() const { return m_portuguese; }
    /// The entry "Autres...", checked for any other file.
    QAction* other() const { return m_other; }
    /// The checkable "avec n°".
    QAction* with_numbers_action() const { return m_with_numbers; }
    /// "Editer le fichier texte ".
    QAction* edit_action() const { return m_edit; }

    /// Replaces the file dialog of "Autres..." (tests).
    void set_file_chooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    /// Takes the "langage" setting at start without loading: a name whose file is in neither
    /// language folder gives French; checks the matching entry.
    void set_language(const std::string& setting_value);
    /// The language file in use, a bare name: the "langage" value.
    const std::string& language() const { return m_language; }
    /// True when the texts keep their numbers ("avec n°").
    bool with_numbers() const { return m_with_numbers_on; }

    /// `charge_langue`: loads the language in use, sets the captions and reports the value;
    /// at start and whenever captions depend on something else that changed. False when the
    /// file could not be read (the user was told).
    bool load();
    /// Loads a language file of the language folders, as the menu entries do; false, with
    /// nothing changed, when it could not be read.
    bool choose_language(const std::string& file_name);

private:
    QAction* language_entry(const char* name, const QString& text);
    void check_entry();
    bool load(const std::string& file_name, bool with_numbers);
    void choose_other();
    void toggle_numbers(bool on);
    void edit_file();

    LanguageMenuHost m_host;
    QMenu* m_menu;
    QActionGroup* m_entries;
    QAction* m_french;
    QAction* m_english;
    QAction* m_german;
    QAction* m_portuguese;
    QAction* m_other; // "Autres..."
    QAction* m_with_numbers;
    QAction* m_edit;
    FileChooser m_chooser;
    std::string m_language;
    bool m_with_numbers_on = false;
};

} // namespace ostreva
