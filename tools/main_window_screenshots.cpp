// Pictures of the main window for the notes and for a look at the layout: the example table
// in both editing modes, sorted, with the progress panel of a run and with the floating help,
// then the message dialog, the constants window, the Piper diagram alone and beside the table,
// the picture export window, and the Schoeller-Berkaloff and Stiff diagrams of eight analyses.
// Then, in French and in Spanish at 1280 x 720 and 1600 x 1000, the main window, the Piper
// page, the Piper page beside the table, the Schoeller-Berkaloff and Stiff pages and the
// constants window, named after the language and the size (piper-es-1280x720.png); last the
// Piper and Schoeller-Berkaloff pages with "placement automatique" and every label shown
// (piper-labels-es-1280x720.png).
// Writes PNG files into the folder given as first argument (default: the current folder).

#include "core/analysis_table.h"
#include "core/language.h"
#include "core/table_edit.h"
#include "core/text_grid.h"
#include "store/app_folders.h"
#include "ui/constants_window.h"
#include "ui/diagrams/export_window.h"
#include "ui/diagrams/piper_window.h"
#include "ui/diagrams/schoeller_window.h"
#include "ui/help_panel.h"
#include "ui/kit/message_dialog.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/calculation_panel.h"
#include "ui/table/table_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Grabs the widget as it stands at the call, so pending layout must already have been processed.
// QPixmap picks the file format from the suffix of the name, here .png. A written path goes to
// standard output, a failure to standard error, and the caller decides what the failure means for
// the run.
bool save(QWidget& widget, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!widget.grab().save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        return false;
    }
    std::cout << path.toStdString() << '\n';
    return true;
}

// A window manager or a minimum size can refuse the size asked for: the picture then shows
// another size than its name says, which the layout check must know.
bool save_at(QWidget& widget, const QDir& folder, const std::string& name, QSize size) {
    if (!save(widget, folder, name.c_str()))
        return false;
    if (widget.size() != size)
        std::cerr << name << ": the window is " << widget.width() << " x " << widget.height()
                  << ", not " << size.width() << " x " << size.height() << '\n';
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    if (!QDir().mkpath(folder.path())) {
        std::cerr << "cannot make the folder " << folder.path().toStdString() << '\n';
        return EXIT_FAILURE;
    }
    const QString example = ostreva::bundled_example_path(QCoreApplication::applicationDirPath());
    if (example.isEmpty()) {
        std::cerr << "the example table examples/exemple.qzd is missing\n";
        return EXIT_FAILURE;
    }
    // A scratch program folder: the pictures never touch the user's settings.
    QTemporaryDir scratch;
    const ostreva::AppFolders folders{ostreva::executable_folder(), scratch.path().toStdString()};
    ostreva::MainWindow window(folders);
    window.resize(1400, 900);
    window.show();
    if (!window.open_file(example))
        return EXIT_FAILURE;
    QCoreApplication::processEvents();
    bool ok = save(window, folder, "main-window-cell-mode.png");

    window.table_editor().set_global_mode(true);
    QCoreApplication::processEvents();
    ok = save(window, folder, "main-window-global-mode.png") && ok;
    window.table_editor().set_global_mode(false);

    const int ca = ostreva::indice_grid(window.document().table.grid, "Ca");
    window.grid().set_current_cell(1, ca);
    window.table_editor().sort_current_column(ostreva::SortKind::number_descending);
    window.grid().set_current_cell(1, ca);
    QCoreApplication::processEvents();
    ok = save(window, folder, "main-window-sorted-by-ca.png") && ok;

    bool taken = false;
    window.calculation_panel().set_step_hook([&](int row, int rows) {
        if (!taken && row >= rows / 2) {
            taken = true;
            ok = save(window, folder, "main-window-progress.png") && ok;
        }
    });
    window.calculation_panel().recalcule();

    window.help().set_floating(true);
    window.help().affiche_aide(QStringLiteral("Calculer : calcule tout le tableau"), QString(),
                               QStringLiteral("balances, TDS, conductivités, indices..."));
    if (QWidget* floating = window.help().floating_panel())
        floating->move(420, 700);
    QCoreApplication::processEvents();
    ok = save(window, folder, "main-window-floating-help.png") && ok;

    ostreva::MessageDialog question(&window);
    question.set_question(QStringLiteral("Groupes"), "ONE",
                          QStringLiteral("Le tableau contient déjà des analyses.\n\n"
                                         "Remplacer le tableau, ou ajouter les analyses ?"));
    question.show();
    QCoreApplication::processEvents();
    ok = save(question, folder, "message-dialog.png") && ok;
    question.hide();

    ostreva::ConstantsWindow constants(window.session().constants(), window.session().ions(),
                                       folders, window.dialogs(), window.captions(), &window);
    constants.resize(1400, 900);
    constants.show();
    QCoreApplication::processEvents();
    ok = save(constants, folder, "constants-window.png") && ok;
    constants.hide();

    window.open_page(QStringLiteral("Piper1"));
    QCoreApplication::processEvents();
    ok = save(window, folder, "piper-global.png") && ok;
    window.show_side_by_side();
    QCoreApplication::processEvents();
    ok = save(window, folder, "piper-beside-table.png") && ok;
    window.back_to_table();
    window.open_page(QStringLiteral("Piper1"));
    if (auto* copy =
            window.page<ostreva::PiperWindow>()->common_button(QStringLiteral("Enregistrer_image")))
        copy->click();
    QCoreApplication::processEvents();
    ok = save(window.export_window(), folder, "export-window.png") && ok;
    window.export_window().hide();
    window.back_to_table();

    // Eight analyses of the different families numbered for the two sheets.
    window.session().change_table([](ostreva::Document& document) {
        ostreva::TextGrid& grid = document.table.grid;
        const int schoeller = ostreva::indice_grid(grid, "Schoeller");
        const int stiff = ostreva::indice_grid(grid, "Stiff");
        constexpr int k_rows[] = {1, 9, 17, 20, 26, 31, 36, 40};
        for (int i = 0; i < 8; ++i) {
            grid.set(k_rows[i], schoeller, std::to_string(i + 1));
            grid.set(k_rows[i], stiff, std::to_string(i + 1));
        }
    });
    window.open_page(QStringLiteral("SchoellerBerkaloff1"));
    QCoreApplication::processEvents();
    ok = save(window, folder, "schoeller.png") && ok;
    window.back_to_table();
    window.open_page(QStringLiteral("Stiff1"));
    QCoreApplication::processEvents();
    ok = save(window, folder, "stiff.png") && ok;
    window.back_to_table();

    // The same windows in French and in Spanish at the smallest supported size and a large one,
    // the language chosen as the language menu does.
    const std::pair<const char*, std::string_view> languages[] = {
        {"fr", ostreva::k_language_file_fr}, {"es", "Ostreva_lng.es.txt"}};
    const QSize sizes[] = {{1280, 720}, {1600, 1000}};
    for (const auto& [code, file] : languages) {
        if (!window.language_menu().choose_language(std::string(file))) {
            std::cerr << "cannot load the language file " << file << '\n';
            ok = false;
            continue;
        }
        for (const QSize size : sizes) {
            const std::string suffix = std::string("-") + code + '-' +
                                       std::to_string(size.width()) + 'x' +
                                       std::to_string(size.height()) + ".png";
            window.resize(size);
            QCoreApplication::processEvents();
            ok = save_at(window, folder, "main-window" + suffix, size) && ok;

            window.open_page(QStringLiteral("Piper1"));
            QCoreApplication::processEvents();
            ok = save_at(window, folder, "piper" + suffix, size) && ok;
            window.show_side_by_side();
            QCoreApplication::processEvents();
            ok = save_at(window, folder, "piper-beside-table" + suffix, size) && ok;
            window.back_to_table();

            window.open_page(QStringLiteral("SchoellerBerkaloff1"));
            QCoreApplication::processEvents();
            ok = save_at(window, folder, "schoeller" + suffix, size) && ok;
            window.back_to_table();
            window.open_page(QStringLiteral("Stiff1"));
            QCoreApplication::processEvents();
            ok = save_at(window, folder, "stiff" + suffix, size) && ok;
            window.back_to_table();

            // Made anew so that its captions come from the language just loaded.
            ostreva::ConstantsWindow texts(window.session().constants(), window.session().ions(),
                                           folders, window.dialogs(), window.captions(), &window);
            texts.resize(size);
            texts.show();
            QCoreApplication::processEvents();
            ok = save_at(texts, folder, "constants-window" + suffix, size) && ok;
            texts.hide();
        }
    }

    // "placement automatique" on both pages with every label shown: each analysis named at its
    // three Piper points and the first 25 analyses on the Schoeller-Berkaloff page.
    window.session().change_table([](ostreva::Document& document) {
        ostreva::TextGrid& grid = document.table.grid;
        const int piper = ostreva::indice_grid(grid, "Piper");
        const int schoeller = ostreva::indice_grid(grid, "Schoeller");
        for (int row = 1; row <= document.table.analysis_count; ++row) {
            grid.set(row, piper, "CAL");
            grid.set(row, schoeller, row <= 25 ? std::to_string(row) : std::string());
        }
    });
    const auto tick_placement = [&](QWidget* page) {
        auto* check = page == nullptr
                          ? nullptr
                          : page->findChild<QCheckBox*>(QStringLiteral("CheckBox_placement"));
        if (check == nullptr) {
            std::cerr << "no check box \"placement automatique\"\n";
            ok = false;
        } else if (!check->isChecked()) {
            check->click();
        }
        QCoreApplication::processEvents();
    };
    for (const auto& [code, file] : languages) {
        if (!window.language_menu().choose_language(std::string(file)))
            continue;
        for (const QSize size : sizes) {
            const std::string suffix = std::string("-") + code + '-' +
                                       std::to_string(size.width()) + 'x' +
                                       std::to_string(size.height()) + ".png";
            window.resize(size);
            window.open_page(QStringLiteral("Piper1"));
            tick_placement(window.page<ostreva::PiperWindow>());
            ok = save_at(window, folder, "piper-labels" + suffix, size) && ok;
            window.back_to_table();
            window.open_page(QStringLiteral("SchoellerBerkaloff1"));
            tick_placement(window.page<ostreva::SchoellerWindow>());
            ok = save_at(window, folder, "schoeller-labels" + suffix, size) && ok;
            window.back_to_table();
        }
    }
    return ok && taken ? EXIT_SUCCESS : EXIT_FAILURE;
}
