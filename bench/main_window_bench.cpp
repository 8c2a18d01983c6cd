#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "core/table_edit.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"
#include "large_table.h"
#include "store/app_folders.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/main_window.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ostreva::AnalysisGrid;
using ostreva::AnalysisTableModel;
using ostreva::Document;

// The main window's grid at its usual size, over the large table, shown on the offscreen
// platform, with a current row and a selected block so that every drawing rule is used.
struct ShownGrid {
    ostreva::DocumentSession session;
    AnalysisTableModel model{session};
    AnalysisGrid grid;

    ShownGrid() {
        session.replace_document(ostreva::bench::large_document(true));
        grid.set_table_model(&model);
        grid.set_default_column_widths();
        grid.set_fixed_columns(2);
        grid.resize(1400, 700);
        grid.show();
        grid.set_current_cell(20, 30);
        QCoreApplication::processEvents();
    }
};

// Made in main, once the application exists, and gone before it is.
ShownGrid* g_shown = nullptr;

ShownGrid& shown_grid() {
    return *g_shown;
}

// A whole-table change with nothing changed: the reset a calculation run or a read costs the
// views.
void BM_ModelReset(benchmark::State& state) {
    ShownGrid& shown = shown_grid();
    for (auto _ : state)
        shown.session.change_table([](Document&) {});
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ModelReset)->Unit(benchmark::kMillisecond);

// The same reset followed by what the views do before the user sees it: the delayed layout
// and the repaint of the whole grid.
void BM_ModelResetAndRepaint(benchmark::State& state) {
    ShownGrid& shown = shown_grid();
    for (auto _ : state) {
        shown.session.change_table([](Document&) {});
        QCoreApplication::processEvents();
        shown.grid.repaint();
    }
}
BENCHMARK(BM_ModelResetAndRepaint)->Unit(benchmark::kMillisecond);

// Every visible cell of the scrolling part painted once.
void BM_RepaintViewport(benchmark::State& state) {
    ShownGrid& shown = shown_grid();
    for (auto _ : state)
        shown.grid.viewport()->repaint();
}
BENCHMARK(BM_RepaintViewport)->Unit(benchmark::kMillisecond);

// The same with the style sheet the main window gives the grid (its background colour), which
// puts the style sheet's style between the view and the platform style.
void BM_RepaintStyledViewport(benchmark::State& state) {
    ShownGrid& shown = shown_grid();
    AnalysisTableModel model(&shown.session.document());
    AnalysisGrid grid;
    grid.set_table_model(&model);
    grid.set_default_column_widths();
    grid.setStyleSheet(QStringLiteral("QTableView { background-color: #b8fcf0; }"));
    grid.resize(1400, 700);
    grid.show();
    grid.set_current_cell(20, 30);
    QCoreApplication::processEvents();
    for (auto _ : state)
        grid.viewport()->repaint();
}
BENCHMARK(BM_RepaintStyledViewport)->Unit(benchmark::kMillisecond);

// The whole grid (headings, frozen columns, cells) rendered into a picture.
void BM_RenderGrid(benchmark::State& state) {
    ShownGrid& shown = shown_grid();
    QImage picture(shown.grid.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        shown.grid.render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_RenderGrid)->Unit(benchmark::kMillisecond);

// The current cell moved one row down: two rows repainted.
void BM_MoveCurrentRow(benchmark::State& state) {
    ShownGrid& shown = shown_grid();
    int row = 20;
    for (auto _ : state) {
        row = row == 40 ? 20 : row + 1;
        shown.grid.set_current_cell(row, 30);
        shown.grid.repaint();
    }
}
BENCHMARK(BM_MoveCurrentRow)->Unit(benchmark::kMillisecond);

// A numeric sort of unsorted rows inside one reset, as the sort buttons run it.
void BM_SortAndReset(benchmark::State& state) {
    ShownGrid& shown = shown_grid();
    const Document pristine = shown.session.document();
    const int column = ostreva::indice_grid(pristine.table.grid, "Ca");
    for (auto _ : state) {
        state.PauseTiming();
        shown.session.change_table([&](Document& document) { document = pristine; });
        QCoreApplication::processEvents();
        state.ResumeTiming();
        shown.session.change_table([&](Document& document) {
            ostreva::trier(document, column, ostreva::SortKind::number_ascending);
        });
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SortAndReset)->Unit(benchmark::kMillisecond);

// A search text found nowhere: every Nom and Libellé is read.
void BM_FindInNames(benchmark::State& state) {
    const ShownGrid& shown = shown_grid();
    for (auto _ : state) {
        auto row = ostreva::find_in_names(shown.session.document().table.grid,
                                          shown.session.document().table.analysis_count, 0,
                                          "introuvable", ostreva::SearchDirection::forward);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_FindInNames)->Unit(benchmark::kMillisecond);

// Answers every question with its first button: "Remplacer" when a file comes into a full table.
struct FirstButtonDialogs final : ostreva::UserDialogs {
    void inform(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::string choose(const std::string&, const std::string&,
                       const std::vector<std::string>& buttons) override {
        return buttons.empty() ? std::string("E") : buttons.front();
    }
};

// The example's analyses repeated to 10 500 rows, written to a data file in folder.
QString large_example_file(const QTemporaryDir& folder, FirstButtonDialogs& dialogs) {
    const QString example = QStringLiteral(OSTREVA_SOURCE_DIR "/examples/exemple.qzd");
    ostreva::QzdRead read = ostreva::lire_qzd(example.toStdString(), true, ostreva::new_document(),
                                              dialogs, ostreva::current_language_texts());
    if (!read.ok())
        return {};
    Document big = read.document;
    ostreva::TextGrid& grid = big.table.grid;
    const int sample = read.document.table.analysis_count;
    grid.set_row_count(ostreva::k_max_analyses + 1);
    for (int r = sample + 1; r <= ostreva::k_max_analyses; ++r) {
        for (int c = 0; c < grid.col_count(); ++c)
            grid.cell(r, c) = grid.cell(1 + (r - 1) % sample, c);
    }
    big.table.analysis_count = ostreva::k_max_analyses;
    const QString path = folder.filePath(QStringLiteral("grand.qzd"));
    if (!ostreva::ecrire_qzd(path.toStdString(), big).ok())
        return {};
    return path;
}

// What a user waits for after choosing a file: the example's analyses repeated to 10 500 rows,
// read from disk, computed in full and shown in the main window.
void BM_OpenAndComputeFile(benchmark::State& state) {
    QTemporaryDir folder;
    FirstButtonDialogs dialogs;
    const QString path = large_example_file(folder, dialogs);
    if (path.isEmpty()) {
        state.SkipWithError("cannot make the large file");
        return;
    }
    const ostreva::AppFolders folders{folder.path().toStdString(), folder.path().toStdString()};
    ostreva::MainWindow window(folders);
    window.set_user_dialogs(dialogs);
    window.resize(1400, 900);
    window.show();
    for (auto _ : state) {
        if (!window.open_file(path))
            state.SkipWithError("the large file cannot be read");
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenAndComputeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a user waits for after pressing "Piper" on 10 500 analyses: the backup of the table
// written, the page shown and the diagram drawn; then back to the table.
void BM_OpenPiperPage(benchmark::State& state) {
    QTemporaryDir folder;
    FirstButtonDialogs dialogs;
    const QString path = large_example_file(folder, dialogs);
    const ostreva::AppFolders folders{folder.path().toStdString(), folder.path().toStdString()};
    ostreva::MainWindow window(folders);
    window.set_user_dialogs(dialogs);
    window.resize(1400, 900);
    window.show();
    if (path.isEmpty() || !window.open_file(path)) {
        state.SkipWithError("the large file cannot be read");
        return;
    }
    for (auto _ : state) {
        window.open_page(QStringLiteral("Piper1"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.back_to_table();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPiperPage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto shown = std::make_unique<ShownGrid>();
    g_shown = shown.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_shown = nullptr;
    return 0;
}
