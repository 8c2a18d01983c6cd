/*
 * Times two operations on XY data without drawing anything: the fit of Ca against pH, and the
 * search for the point nearest a click. The first goes from the grid to a plot, from the plot to a
 * list of points and from there to the line; the second works on a label table filled with
 * pseudo-random positions. Fixed inputs, the generator's seed included, keep runs comparable.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "diagrams/framework/style_table.h"
#include "diagrams/xy/geometry.h"
#include "diagrams/xy/regression.h"
#include "large_table.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace ostreva;

// The regression panel's "Valider les choix" on the large table: read both quantities of every
// analysis as the drawing does, keep the numbers of the groups chosen, fit.
void BM_RegressionOver10500Rows(benchmark::State& state) {
    const Document document = bench::large_document(true);
    const IonTable ions = table_ions_defaut();
    const TextGrid& grid = document.table.grid;
    const StyleTableRead styles = read_style_table(init_grille_styles());
    const XYQuantity x = xy_quantity(grid, ions, "Ca");
    const XYQuantity y = xy_quantity(grid, ions, "pH");
    // A missing heading shows as a negative column; skipping with an error keeps an empty fit from
    // passing as a very fast result.
    if (x.column < 0 || y.column < 0) {
        state.SkipWithError("the large table has no Ca or pH column");
        return;
    }
    for (auto _ : state) {
        const XYPlot plot = xy_plot(grid, document.table.analysis_count, styles, x, y, {});
        const std::vector<XYData> points = regression_points(grid, plot, {});
        const XYRegression fit = regression(points);
        benchmark::DoNotOptimize(fit.a);
        benchmark::DoNotOptimize(fit.b);
    }
}
BENCHMARK(BM_RegressionOver10500Rows)->Unit(benchmark::kMillisecond);

// A right click on the image: the nearest of 10 500 points drawn.
void BM_NearestPoint(benchmark::State& state) {
    LabelTable table = new_label_table();
    std::vector<XYSample> drawn;
    std::mt19937 random(3);
    for (int row = 1; row <= k_max_analyses; ++row) {
        // The table is indexed by analysis row, so entry 0 stays as new_label_table left it; both
        // coordinates fall in 100 to 899.
        LabelEntry& entry = table[static_cast<std::size_t>(row)];
        entry.point_x = static_cast<int>(random() % 800) + 100;
        entry.point_y = static_cast<int>(random() % 800) + 100;
        entry.label_x = entry.point_x + 10;
        entry.label_y = entry.point_y;
        drawn.push_back({row});
    }
    int click = 0;
    for (auto _ : state) {
        // Clicks walk down a diagonal on which x + y is 1000: (100, 900), (137, 863), and after 22
        // steps 814 % 800 = 14 gives (114, 886), so successive searches differ.
        const XYNearest nearest =
            point_proche(table, drawn, 100 + click % 800, 900 - click % 800, false);
        benchmark::DoNotOptimize(nearest.row);
        click += 37;
    }
}
BENCHMARK(BM_NearestPoint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
