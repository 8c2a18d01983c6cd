#include "core/analysis_table.h"
#include "core/atomic_file.h"
#include "core/language.h"
#include "core/numbers.h"
#include "store/app_folders.h"
#include "store/calc_settings.h"
#include "store/settings_store.h"
#include "ui/help_panel.h"
#include "ui/instance_lock.h"
#include "ui/kit/program_language.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"
#include "ui/startup_sequence.h"
#include "ui/table/display_switches.h"
#include "ui/table/file_commands.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An allocation that fails while an event is handled (a huge file read, a calculation, a save)
// abandons that work with a message; the window and its document stay.
class GuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void()> out_of_memory;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            if (out_of_memory && !m_reporting) {
                m_reporting = true;
                try {
                    out_of_memory();
                } catch (const std::bad_alloc&) {
                    std::cerr << "ostreva: not enough memory\n";
                }
                m_reporting = false;
            }
        }
        return false;
    }

private:
    bool m_reporting = false;
};

// Every setting is read once at start, in the order of the registry, so that a first start
// writes the settings file with every key at its default. Keeps the values by key and the
// message of a settings file that cannot be read or written.
std::map<std::string_view, std::string> read_start_settings(const ostreva::AppFolders& folders,
                                                            std::vector<std::string>& problems) {
    const std::filesystem::path file = ostreva::settings_file(folders);
    std::map<std::string_view, std::string> values;
    for (const ostreva::SettingKey& key : ostreva::all_setting_keys()) {
        ostreva::SettingValue value = ostreva::lire_parametre(file, key, folders);
        if (value.error && problems.empty())
            problems.push_back(value.error.message);
        values[key.key] = std::move(value.value);
    }
    return values;
}

} // namespace

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    // A session ended by Ctrl+C or a kill leaves no half-written temporary file behind.
    ostreva::remove_temporaries_on_interrupt();
    QApplication::setApplicationName(QStringLiteral("Ostreva"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QString system_point = QLocale::system().decimalPoint();
    ostreva::set_decimal_separator(system_point == QStringLiteral(",") ? ',' : '.');

    const ostreva::AppFolders folders = ostreva::app_folders(ostreva::executable_folder());
    // One copy of the program at a time: a second start ends here.
    ostreva::SingleInstanceLock lock(folders.writable);
    if (!lock.acquire()) {
        std::cerr << lock.refusal().toStdString() << '\n';
        return EXIT_FAILURE;
    }
    auto* splash = new ostreva::SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show_centred();
    QCoreApplication::processEvents();

    std::vector<std::string> problems;
    const std::map<std::string_view, std::string> settings = read_start_settings(folders, problems);
    const auto setting = [&](const ostreva::SettingKey& key) { return settings.at(key.key); };

    ostreva::MainWindow window(folders);
    splash->watch(&window);
    window.help().set_bare_window_handler([splash = QPointer<ostreva::SplashWindow>(splash)] {
        if (splash)
            splash->close();
    });
    window.help().set_floating(ostreva::setting_bool(setting(ostreva::settings::aide_flottante)));
    ostreva::UserDialogs& dialogs = window.dialogs();
    app.out_of_memory = [&dialogs] { dialogs.inform(ostreva::out_of_memory_text()); };
    // A language file that cannot be read leaves the built-in French texts in place, and Qt's
    // own dialogs speak French with them.
    window.language_menu().set_language(setting(ostreva::settings::langage));
    if (!window.language_menu().load())
        (void)ostreva::set_qt_language(ostreva::k_language_file_fr);
    const ostreva::ConstantsLoad constants = ostreva::load_program_constants(folders);
    if (!constants.error.empty())
        problems.push_back(constants.error);
    window.set_calculation(constants.table, ostreva::calc_options_from_settings(setting));
    // A database without a speciation model leaves the ion-pair model to say so at its runs.
    window.session().set_speciation(ostreva::load_program_speciation(folders).model);
    const ostreva::ExtraColumns extra = ostreva::lire_colonnes_supplementaires(folders.writable);
    window.set_extra_columns(extra.headings);
    window.set_document(ostreva::new_document(extra.headings));
    window.display_switches().set_simplified(
        ostreva::setting_bool(setting(ostreva::settings::options_minimum)));
    if (QAction* quit_direct =
            window.findChild<QAction*>(QStringLiteral("Quittersansconfirmation1"))) {
        quit_direct->setChecked(ostreva::setting_bool(setting(ostreva::settings::quit_direct)));
    }
    // Maximised on the usual screens; on very large ones at most 1920 × 1080, centred.
    const QRect screen = window.screen()->availableGeometry();
    if (screen.width() > 1920 || screen.height() > 1080) {
        const QSize size(std::min(screen.width(), 1920), std::min(screen.height(), 1080));
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen));
        window.show();
    } else {
        window.showMaximized();
    }
    problems.insert(problems.end(), extra.warnings.begin(), extra.warnings.end());
    for (const auto& warning : problems) {
        dialogs.inform(warning);
    }

    // The command-line file, or the backup left by a crash; a first start shows the example.
    ostreva::StartupSequence startup(window);
    if (startup.traite_parametre(QCoreApplication::arguments()) ==
        ostreva::StartOutcome::no_backup) {
        const QString example =
            ostreva::bundled_example_path(QCoreApplication::applicationDirPath());
        if (!example.isEmpty() && window.open_file(example))
            window.set_modified(false);
    }

    try {
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::cerr << "ostreva: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "ostreva: unexpected error\n";
    }
    return EXIT_FAILURE;
}
