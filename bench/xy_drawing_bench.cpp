/*
 * Times the XY drawing of the large table, on a white raster image and as an SVG held in memory.
 * One helper prepares the document, and the three screen benchmarks share a second one that varies
 * only the labels and the joining lines. Document, ions, texts and source are built once before
 * the loop; what is timed is the creation of the target, the drawing and the closing of the
 * painter.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "diagrams/xy/drawing.h"
#include "large_table.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <benchmark/benchmark.h>

namespace {

using ostreva::Document;

// The exported picture at 100 %, and the size of the screen drawing on a 1670-pixel screen.
constexpr int k_side = 1502;

// The large table with its groups, Ca against HCO3 framed around every analysis; with `labels`
// each analysis is labelled.
Document xy_document(bool labels) {
    Document document = ostreva::bench::large_document(true);
    document.xy.style_table = ostreva::init_grille_styles();
    ostreva::TextGrid& axes = document.xy.axis_table;
    // Rows 1 and 2 are the two axes; both run from 0 to 20 in steps of 2, which makes ten
    // intervals.
    for (const int row : {1, 2}) {
        axes.set(row, ostreva::axis_column::min, "0");
        axes.set(row, ostreva::axis_column::max, "20");
        axes.set(row, ostreva::axis_column::step, "2");
    }
    const int xy = ostreva::indice_grid(document.table.grid, "XY");
    // The cell is written in both cases, so that marks already in the column cannot label points
    // in the runs meant to have none.
    for (int r = 1; r <= document.table.analysis_count; ++r)
        document.table.grid.set(r, xy, labels ? "x" : "");
    return document;
}

void screen_redraw(benchmark::State& state, bool labels, bool lines) {
    Document document = xy_document(labels);
    const ostreva::IonTable ions = ostreva::table_ions_defaut();
    const ostreva::LanguageTexts texts;
    const ostreva::XYSource source{document, ions, QFont(QStringLiteral("Arial")), texts};
    ostreva::XYDrawing options;
    options.lines = lines;
    int drawn = 0;
    for (auto _ : state) {
        // the window makes a new white image at each redraw
        QImage image(k_side, k_side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The document's own label table is passed and reused from one redraw to the next; the SVG
        // export below passes none.
        const ostreva::XYDrawResult result = ostreva::xy_traite_canvas(
            'E', painter, k_side, k_side, source, options, &document.xy_labels);
        painter.end();
        drawn = result.drawn;
        benchmark::DoNotOptimize(drawn);
    }
    // Reported beside the time, so that a run that drew fewer points is not taken for a faster
    // one.
    state.counters["drawn"] = drawn;
}

void BM_XYScreenRedraw(benchmark::State& state) {
    screen_redraw(state, false, false);
}
BENCHMARK(BM_XYScreenRedraw)->Unit(benchmark::kMillisecond);

void BM_XYScreenRedrawJoined(benchmark::State& state) {
    screen_redraw(state, false, true);
}
BENCHMARK(BM_XYScreenRedrawJoined)->Unit(benchmark::kMillisecond);

void BM_XYScreenRedrawEveryPointLabelled(benchmark::State& state) {
    screen_redraw(state, true, false);
}
BENCHMARK(BM_XYScreenRedrawEveryPointLabelled)->Unit(benchmark::kMillisecond);

void BM_XYSvgExport(benchmark::State& state) {
    Document document = xy_document(false);
    const ostreva::IonTable ions = ostreva::table_ions_defaut();
    const ostreva::LanguageTexts texts;
    const ostreva::XYSource source{document, ions, QFont(QStringLiteral("Arial")), texts};
    const ostreva::XYDrawing options;
    for (auto _ : state) {
        // A new buffer for each export makes the size below that of one file, not a running total.
        // It is declared before the generator, so it outlives the generator that writes to it.
        QBuffer bytes;
        QSvgGenerator generator;
        generator.setOutputDevice(&bytes);
        generator.setSize(QSize(k_side, k_side));
        generator.setViewBox(QRect(0, 0, k_side, k_side));
        QPainter painter(&generator);
        const ostreva::XYDrawResult result =
            ostreva::xy_traite_canvas('F', painter, k_side, k_side, source, options);
        // The SVG generator writes the document out when painting ends, so the size can be read
        // only after this call.
        painter.end();
        benchmark::DoNotOptimize(result.drawn);
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
BENCHMARK(BM_XYSvgExport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The platform is chosen before QGuiApplication is constructed, because the constructor loads
    // it; a value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left is a mistyped
    // option and ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
