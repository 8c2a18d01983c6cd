#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "diagrams/framework/drawing_size.h"
#include "diagrams/schoeller/drawing.h"
#include "diagrams/stiff/drawing.h"
#include "large_table.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using ostreva::Document;

// The screen drawing of a 1670-pixel screen: 1502 pixels square.
constexpr int k_side = 1502;
// The largest zoom of the A4 page: its height stays within 2500 pixels.
constexpr int k_most_pixels = 2500;

// The large table with every slot of the column used, the slots spread over the whole table
// so that the drawing's rebuild of them reads every row.
Document numbered_document(const char* column_heading, int slots) {
    Document document = ostreva::bench::large_document(true);
    const int column = ostreva::indice_grid(document.table.grid, column_heading);
    const int analyses = document.table.analysis_count;
    for (int r = 1; r <= analyses; ++r)
        document.table.grid.set(r, column, "");
    for (int slot = 1; slot <= slots; ++slot)
        document.table.grid.set(slot * (analyses / slots), column, std::to_string(slot));
    return document;
}

QImage white_image(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void BM_SchoellerRedrawEverySlot(benchmark::State& state) {
    Document document = numbered_document("Schoeller", ostreva::k_schoeller_slots);
    const ostreva::IonTable ions = ostreva::table_ions_defaut();
    const ostreva::LanguageTexts texts;
    const ostreva::SchoellerSource source{document, ions, QFont(QStringLiteral("Arial")), texts};
    const ostreva::SchoellerDrawing options;
    ostreva::SchoellerPointTable points;
    for (auto _ : state) {
        // the window makes a new white image at each redraw
        QImage image = white_image(k_side, k_side);
        QPainter painter(&image);
        const ostreva::SchoellerDrawResult result = ostreva::schoeller_traite_canvas(
            'E', painter, k_side, k_side, source, options, &points);
        painter.end();
        benchmark::DoNotOptimize(result.drawn_slots);
    }
}
BENCHMARK(BM_SchoellerRedrawEverySlot)->Unit(benchmark::kMillisecond);

void stiff_redraw(benchmark::State& state, const ostreva::StiffDrawing& options, int width,
                  int height) {
    Document document = numbered_document("Stiff", ostreva::k_stiff_slot_count);
    const ostreva::IonTable ions = ostreva::table_ions_defaut();
    const ostreva::LanguageTexts texts;
    const ostreva::StiffSource source{document, ions, QFont(QStringLiteral("Arial")), texts};
    for (auto _ : state) {
        QImage image = white_image(width, height);
        QPainter painter(&image);
        const ostreva::StiffDrawResult result =
            ostreva::stiff_traite_canvas('E', painter, height, width, source, options);
        painter.end();
        benchmark::DoNotOptimize(result.polygon_count);
    }
}

void BM_StiffRedrawEverySlot(benchmark::State& state) {
    ostreva::StiffDrawing options;
    options.scale = {1000, 100}; // the large table's values run to 1000 mg/L
    ostreva::DrawingSize size(1670);
    size.apply_format(ostreva::SheetFormat::a4);
    stiff_redraw(state, options, size.width(), size.height());
}
BENCHMARK(BM_StiffRedrawEverySlot)->Unit(benchmark::kMillisecond);

// "quadrillé" on the A4 page at the largest zoom, with the line spacing of the argument:
// the default 25, and 3, a millimetre of one pixel.
void BM_SquaredPaperLargestZoom(benchmark::State& state) {
    ostreva::StiffDrawing options;
    options.graph_paper_shown = true;
    options.graph_paper.kind = ostreva::GraphPaper::squared;
    options.graph_paper.spacing = static_cast<int>(state.range(0));
    const int height = k_most_pixels;
    const int width = height * 210 / 297;
    stiff_redraw(state, options, width, height);
}
BENCHMARK(BM_SquaredPaperLargestZoom)->Arg(25)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
