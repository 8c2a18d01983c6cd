#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "diagrams/stabler/drawing.h"
#include "large_table.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The screen drawing of an upright A4 page on a 1670-pixel screen: base 1670 × 27 div 30 =
// 1503, 1503 × 210 div 297 = 1062 wide.
constexpr int k_width = 1062;
constexpr int k_height = 1503;

// Every redraw rebuilds the 40 slots from the "Stiff" column of all 10 500 rows, then draws the
// bars of the 40 analyses numbered, spread over the table.
void BM_ScreenRedrawEverySlotUsed(benchmark::State& state) {
    ostreva::Document document = ostreva::bench::large_document();
    ostreva::TextGrid& grid = document.table.grid;
    const int stiff = ostreva::indice_grid(grid, "Stiff");
    for (int r = 1; r <= document.table.analysis_count; ++r)
        grid.set(r, stiff, r % 250 == 0 ? std::to_string(r / 250) : std::string());
    const ostreva::IonTable ions = ostreva::table_ions_defaut();
    const ostreva::LanguageTexts texts;
    const ostreva::StablerSource source{document, ions, QFont(QStringLiteral("Arial")), texts};
    const ostreva::StablerDrawing options;
    for (auto _ : state) {
        // the window makes a new white image at each redraw
        QImage image(k_width, k_height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const ostreva::StablerDrawResult result =
            ostreva::stabler_traite_canvas('E', painter, k_height, k_width, source, options);
        painter.end();
        if (result.analysis_count != ostreva::k_stiff_slot_count)
            state.SkipWithError("not every slot drawn");
        benchmark::DoNotOptimize(result.analysis_count);
    }
}
BENCHMARK(BM_ScreenRedrawEverySlotUsed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
