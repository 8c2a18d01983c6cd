/*
 * Times the drawing of the Piper diagram for the large generated table, onto a white image as for
 * the screen and into an SVG held in memory. piper_document() prepares the table, and
 * screen_redraw() is the common body of the three screen benchmarks, which differ in labels and
 * their placement. main() sets up Qt first, as the drawing uses its fonts and painters.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "diagrams/piper/drawing.h"
#include "large_table.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using ostreva::Document;

// The exported picture at 100 %, and the size of the screen drawing on a 1670-pixel screen.
constexpr int k_side = 1502;

// The large table with its groups, every analysis drawn; with `labels` each is labelled at its
// three points.
Document piper_document(bool labels) {
    Document document = ostreva::bench::large_document(true);
    document.piper.style_table = ostreva::init_grille_styles();
    const int piper = ostreva::indice_grid(document.table.grid, "Piper");
    // large_document has put generated text in every column, so this one is overwritten in both
    // cases, with a label or with an empty cell.
    for (int r = 1; r <= document.table.analysis_count; ++r)
        document.table.grid.set(r, piper, labels ? "CAL" : "");
    return document;
}

// labels writes a label for every analysis; placed also turns on auto_labels.
void screen_redraw(benchmark::State& state, bool labels, bool placed = false) {
    Document document = piper_document(labels);
    const ostreva::IonTable ions = ostreva::table_ions_defaut();
    const ostreva::LanguageTexts texts;
    const ostreva::PiperSource source{document, ions, QFont(QStringLiteral("Arial")), texts};
    ostreva::PiperDrawing options;
    options.auto_labels = placed;
    // Made once and passed to each redraw, so the time excludes making them; BM_SvgExport passes
    // none.
    const ostreva::PiperPointTables tables = ostreva::document_point_tables(document);
    for (auto _ : state) {
        // the window makes a new white image at each redraw
        QImage image(k_side, k_side, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::white);
        QPainter painter(&image);
        const ostreva::PiperDrawResult result =
            ostreva::piper_traite_canvas('E', painter, k_side, k_side, source, options, &tables);
        painter.end();
        benchmark::DoNotOptimize(result.point_count);
    }
}

void BM_ScreenRedraw(benchmark::State& state) {
    screen_redraw(state, false);
}
BENCHMARK(BM_ScreenRedraw)->Unit(benchmark::kMillisecond);

void BM_ScreenRedrawEveryPointLabelled(benchmark::State& state) {
    screen_redraw(state, true);
}
BENCHMARK(BM_ScreenRedrawEveryPointLabelled)->Unit(benchmark::kMillisecond);

// The same with "placement automatique": a frame far too full for the labels.
void BM_ScreenRedrawEveryLabelPlaced(benchmark::State& state) {
    screen_redraw(state, true, true);
}
BENCHMARK(BM_ScreenRedrawEveryLabelPlaced)->Unit(benchmark::kMillisecond);

void BM_SvgExport(benchmark::State& state) {
    const Document document = piper_document(false);
    const ostreva::IonTable ions = ostreva::table_ions_defaut();
    const ostreva::LanguageTexts texts;
    const ostreva::PiperSource source{document, ions, QFont(QStringLiteral("Arial")), texts};
    const ostreva::PiperDrawing options;
    for (auto _ : state) {
        QBuffer bytes;
        QSvgGenerator generator;
        generator.setOutputDevice(&bytes);
        generator.setSize(QSize(k_side, k_side));
        // The view box equals the size, so one drawing unit is one pixel of the picture.
        generator.setViewBox(QRect(0, 0, k_side, k_side));
        QPainter painter(&generator);
        const ostreva::PiperDrawResult result =
            ostreva::piper_traite_canvas('F', painter, k_side, k_side, source, options);
        // The generator writes the document out when painting ends, so the size of bytes is
        // meaningful only after this.
        painter.end();
        benchmark::DoNotOptimize(result.point_count);
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
BENCHMARK(BM_SvgExport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which loads the platform plugin. A platform chosen
    // in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Qt and the library have by now taken their own arguments out, so whatever remains is unknown
    // and stops the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
