#include "ui/language_menu.h"

#include "core/language.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/editor_launcher.h"
#include "ui/kit/program_language.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace ostreva {

namespace {

constexpr int k_menu_title = 1098;      // "Langue"
constexpr int k_other_caption = 1099;   // "Autres..."
constexpr int k_numbers_caption = 1100; // "avec n°"
constexpr int k_edit_caption = 1101;    // "Editer le fichier texte "
constexpr int k_other_title = 684;      // title of the file dialog of "Autres..."
constexpr int k_all_files = 682;        // "Tous les fichiers"

constexpr const char* k_language_pattern = "Ostreva_lng*.??.txt";

QString path_text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

bool is_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

LanguageMenu::LanguageMenu(LanguageMenuHost host, QWidget* parent)
    : QObject(parent), m_host(std::move(host)), m_menu(new QMenu(parent)),
      m_entries(new QActionGroup(this)), m_language(k_language_file_fr) {
    m_menu->setObjectName(QStringLiteral("Langue1"));
    m_host.captions.add(m_menu, k_menu_title);
    m_entries->setExclusive(true);

    // The languages keep their names whatever the language shown, so that a user who cannot
    // read the current one still finds their own.
    m_french = language_entry("Francais1", QStringLiteral("Français"));
    m_english = language_entry("Anglais1", QStringLiteral("Anglais"));
    m_german = language_entry("Allemand1", QStringLiteral("Allemand"));
    m_portuguese = language_entry("Portugais1", QStringLiteral("Portugais"));
    m_other = language_entry("Autres1", QString());
    m_host.captions.add(m_other, k_other_caption);

    const std::pair<QAction*, std::string_view> files[] = {{m_french, k_language_file_fr},
                                                           {m_english, k_language_file_en},
                                                           {m_german, k_language_file_de},
                                                           {m_portuguese, k_language_file_es}};
    for (const auto& [action, file] : files) {
        connect(action, &QAction::triggered, this,
                [this, name = std::string(file)] { choose_language(name); });
    }
    connect(m_other, &QAction::triggered, this, &LanguageMenu::choose_other);

    m_menu->addSeparator();
    m_with_numbers = m_menu->addAction(QString());
    m_with_numbers->setObjectName(QStringLiteral("avecn1"));
    m_with_numbers->setCheckable(true);
    m_host.captions.add(m_with_numbers, k_numbers_caption);
    connect(m_with_numbers, &QAction::triggered, this, &LanguageMenu::toggle_numbers);

    m_edit = m_menu->addAction(QString());
    m_edit->setObjectName(QStringLiteral("Editerlefichiertexte1"));
    m_host.captions.add(m_edit, k_edit_caption, QString(), QStringLiteral(" "));
    connect(m_edit, &QAction::triggered, this, &LanguageMenu::edit_file);

    m_chooser = [parent](const FileDialogRequest& request) {
        return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
    };
    check_entry();
}

QAction* LanguageMenu::language_entry(const char* name, const QString& text) {
    QAction* action = m_menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    m_entries->addAction(action);
    return action;
}

void LanguageMenu::set_language(const std::string& setting_value) {
    const std::string name = language_file_name(setting_value);
    m_language =
        is_file(resource_path(m_host.folders, name)) ? name : std::string(k_language_file_fr);
    check_entry();
}

bool LanguageMenu::load() {
    return load(m_language, m_with_numbers_on);
}

bool LanguageMenu::choose_language(const std::string& file_name) {
    return load(file_name, m_with_numbers_on);
}

void LanguageMenu::check_entry() {
    QAction* entry = m_other;
    if (m_language == k_language_file_fr)
        entry = m_french;
    else if (m_language == k_language_file_en)
        entry = m_english;
    else if (m_language == k_language_file_de)
        entry = m_german;
    else if (m_language == k_language_file_es)
        entry = m_portuguese;
    entry->setChecked(true);
    m_with_numbers->setChecked(m_with_numbers_on);
}

bool LanguageMenu::load(const std::string& file_name, bool with_numbers) {
    const std::string name = language_file_name(file_name);
    const std::vector<std::filesystem::path> folders = resource_folders(m_host.folders);
    const bool loaded = m_host.texts.charge_langue(folders, name, with_numbers, m_host.dialogs);
    if (loaded) {
        m_language = name;
        m_with_numbers_on = with_numbers;
    }
    // A click has already moved the check mark: put it back on what is shown when the load
    // failed.
    check_entry();
    if (!loaded)
        return false;
    m_host.captions.apply(m_host.texts);
    (void)set_qt_language(m_language);
    if (m_host.language_changed)
        m_host.language_changed(m_language);
    return true;
}

void LanguageMenu::choose_other() {
    FileDialogRequest request;
    request.title = language_text(m_host.texts, k_other_title);
    // The user's own files are made and kept in the writable folder.
    request.folder = path_text(m_host.folders.writable.empty() ? m_host.folders.resources
                                                               : m_host.folders.writable);
    const QString pattern = QLatin1String(k_language_pattern);
    request.filter =
        qt_file_filter(pattern + QLatin1Char('|') + pattern + QLatin1Char('|') +
                       language_text(m_host.texts, k_all_files) + QStringLiteral(" (*.*)|*.*"));
    const QString path = m_chooser(request);
    if (path.isEmpty()) {
        check_entry();
        return;
    }
    // The setting holds a bare name read in the language folders, the dialog starting in the
    // first: the file is loaded from there under that name.
    choose_language(QFileInfo(path).fileName().toStdString());
}

void LanguageMenu::toggle_numbers(bool on) {
    load(m_language, on);
}

void LanguageMenu::edit_file() {
    // The shipped file may be read-only and is replaced by the next install: the user edits a
    // copy in the writable folder, which every later load prefers. Without a copy the file found
    // is opened, as it is.
    FileError error;
    const std::optional<std::filesystem::path> copy =
        writable_copy(m_host.folders, m_language, error);
    const std::filesystem::path file = copy ? *copy : resource_path(m_host.folders, m_language);
    m_host.editor.blocnote(path_text(file.parent_path()), path_text(file.filename()));
}

} // namespace ostreva
