#include "app/main_window.h"
#include "core/analysis_table.h"
#include "core/numbers.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <QStyleFactory>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

namespace {

// Where the user's lists live until the settings store decides: OSTREVA_HOME when set,
// otherwise beside the executable.
std::filesystem::path program_folder() {
    if (const char* home = std::getenv("OSTREVA_HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    return QCoreApplication::applicationDirPath().toStdString();
}

// A reserved name on the command line: it names no file to open.
constexpr const char* k_reserved_start_name = "z_exe.qzd";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostreva"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QString system_point = QLocale::system().decimalPoint();
    ostreva::set_decimal_separator(system_point == QStringLiteral(",") ? ',' : '.');

    ostreva::MainWindow window;
    const ostreva::ExtraColumns extra = ostreva::lire_colonnes_supplementaires(program_folder());
    window.set_extra_columns(extra.headings);
    window.set_document(ostreva::new_document(extra.headings));
    window.show();
    for (const auto& warning : extra.warnings) {
        QMessageBox::information(&window, QStringLiteral("Ostreva"),
                                 QString::fromStdString(warning));
    }

    const QStringList arguments = QCoreApplication::arguments();
    QString path;
    if (arguments.size() > 1 && arguments.at(1) != QLatin1String(k_reserved_start_name)) {
        path = arguments.at(1);
    } else {
        path = ostreva::bundled_example_path(QCoreApplication::applicationDirPath());
    }
    if (!path.isEmpty())
        window.open_file(path);

    try {
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::cerr << "ostreva: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "ostreva: unexpected error\n";
    }
    return EXIT_FAILURE;
}
