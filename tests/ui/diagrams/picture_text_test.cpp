/*
 * Checks that a name holding characters XML forbids is shown and exported without them, in the
 * Piper, Schoeller and Stiff windows alike. Each window is opened on the example table with that
 * name on its first analysis. Its screen picture is compared with the one drawn from the clean
 * name, then an SVG is exported through the window's own button and read back from a temporary
 * folder.
 */
#include "core/analysis_table.h"
#include "diagrams/framework/picture_export.h"
#include "io/qzd.h"
#include "support/page_test_host.h"
#include "support/scripted_dialogs.h"
#include "support/svg_texts.h"
#include "support/temp_folder.h"
#include "ui/diagrams/export_window.h"
#include "ui/diagrams/piper_window.h"
#include "ui/diagrams/schoeller_window.h"
#include "ui/diagrams/stiff_window.h"
#include "ui/kit/program_language.h"

#include <QFile>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace ostreva {
namespace {

constexpr int k_screen_height = 1000;

// The example table with its first analysis named as given, its label written at the three
// Piper places and the analysis first in the Schoeller and Stiff slots.
void read_example(PageTestHost& host, const std::string& name) {
    QzdRead read = lire_qzd(OSTREVA_SOURCE_DIR "/examples/exemple.qzd", true,
                            host.workspace().document, host.recorded, current_language_texts());
    ASSERT_TRUE(read.ok()) << read.error;
    // The document is replaced in place and then edited, so the table model is given it only at
    // the end, once the cells hold their final texts.
    host.document_in_place() = std::move(read.document);
    TextGrid& grid = host.document_in_place().table.grid;
    const std::pair<const char*, std::string> cells[] = {
        {"Nom", name}, {"Piper", "CAL"}, {"Schoeller", "1"}, {"Stiff", "1"}};
    for (const auto& [heading, text] : cells) {
        const int col = indice_grid(grid, heading);
        // A heading that is not found gives a negative column. The assertion leaves only this
        // function, so the caller goes on after the failure is recorded.
        ASSERT_GE(col, 0) << heading;
        grid.set(1, col, text);
    }
    host.table_model().set_document(&host.document_in_place());
}

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<DiagramWindow>(PageTestHost&, DrawingSize&)> open;
};

// The opening method has another name in each window class. Taking it as a template argument gives
// the three openers one signature, so they fit the same std::function in WindowCase.
template <class Window, void (Window::*Open)()>
std::unique_ptr<DiagramWindow> open_window(PageTestHost& host, DrawingSize& size) {
    auto window = std::make_unique<Window>(host, host.session(), size);
    window->resize(1400, 1000);
    window->show();
    window->document_replaced();
    (window.get()->*Open)();
    return window;
}

TEST(PictureText, EveryWindowExportsAWellFormedSvgOfANameWithCharactersXmlForbids) {
    // U+0001, U+001F and U+FFFF in a name: an SVG holding them is no XML.
    const std::string clean = "Puits du moulin";
    // In each hexadecimal escape the digits end at the space or the next backslash, so no letter
    // of the name is swallowed. The last three bytes are U+FFFF in UTF-8. Without the three
    // characters the text equals clean.
    const std::string forbidden = "Puits\x01 du\x1f moulin\xEF\xBF\xBF";
    const WindowCase cases[] = {
        {"Piper", open_window<PiperWindow, &PiperWindow::open_piper>},
        {"Schoeller", open_window<SchoellerWindow, &SchoellerWindow::open_schoeller>},
        {"Stiff", open_window<StiffWindow, &StiffWindow::open_stiff>},
    };
    const TempFolder folder;
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns the picture by value, since the window, its host and the size all end with the
        // call.
        const auto screen_of = [&](const std::string& name) {
            PageTestHost host;
            read_example(host, name);
            DrawingSize size(k_screen_height);
            return c.open(host, size)->screen_image();
        };
        EXPECT_TRUE(screen_of(forbidden) == screen_of(clean))
            << "the screen shows the name without";

        PageTestHost host;
        read_example(host, forbidden);
        DrawingSize size(k_screen_height);
        const std::unique_ptr<DiagramWindow> window = c.open(host, size);
        // Declared after the diagram window and handed to it by pointer, the export window must be
        // set before the save button is clicked.
        ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_first_button};
        ExportWindow export_window(dialogs);
        window->set_export_window(&export_window);
        const QString path = QString::fromStdString(folder / (std::string(c.name) + ".svg"));
        // Answers the file question with the path prepared above, so no file dialog waits for a
        // user.
        export_window.set_file_chooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return path; });
        auto* save = window->findChild<QPushButton*>(QStringLiteral("Enregistrer_image"));
        ASSERT_NE(save, nullptr);
        save->click();
        export_window.select_format(PictureFormat::svg);
        ASSERT_TRUE(export_window.run_export());

        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const SvgTexts svg = read_svg_texts(written.readAll());
        // An empty error means the reader took the whole file as XML. The search that follows then
        // makes sure the name was written cleaned and not dropped.
        EXPECT_EQ(svg.error.toStdString(), "");
        EXPECT_TRUE(std::any_of(svg.texts.begin(), svg.texts.end(), [&](const QString& text) {
            return text.trimmed() == QString::fromStdString(clean);
        })) << svg.texts.join(u'|').toStdString();
    }
}

} // namespace
} // namespace ostreva
