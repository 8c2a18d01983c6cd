#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "core/text_grid.h"
#include "io/tsv_table.h"
#include "large_table.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace ostreva;

// 10 500 analyses as a user's table holds them before a calculation: a name, a date, the pH
// and the nine major ions.
std::string field_table() {
    std::string text = "Nom\tDate\tpH\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\tNO3\tF\n";
    std::mt19937 random(5);
    for (int r = 1; r <= k_max_analyses; ++r) {
        text += "W" + std::to_string(r % 97) + '\t' + std::to_string(2000 + r % 25) + "-06";
        for (int c = 0; c < 10; ++c)
            text += '\t' + general_form(static_cast<double>(random() % 100000) / 100.0);
        text += '\n';
    }
    return text;
}

// The first step of reading a large table: the grid of empty cells.
void BM_GridOfEmptyCells(benchmark::State& state) {
    for (auto _ : state) {
        Document document = new_document();
        document.table.grid.set_row_count(k_max_analyses + 1);
        benchmark::DoNotOptimize(document.table.grid.row(k_max_analyses).data());
    }
}
BENCHMARK(BM_GridOfEmptyCells)->Unit(benchmark::kMillisecond);

void BM_ReadFieldTable(benchmark::State& state) {
    const std::string text = field_table();
    for (auto _ : state) {
        const TsvRead read = read_tsv(text, {});
        benchmark::DoNotOptimize(read.document.table.analysis_count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_ReadFieldTable)->Unit(benchmark::kMillisecond);

// A computed table of every column read back, as `convert` and a second `calc` read it.
void BM_ReadComputedTable(benchmark::State& state) {
    const std::string text = write_tsv(bench::large_document().table);
    for (auto _ : state) {
        const TsvRead read = read_tsv(text, {});
        benchmark::DoNotOptimize(read.document.table.analysis_count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_ReadComputedTable)->Unit(benchmark::kMillisecond);

void BM_WriteComputedTable(benchmark::State& state) {
    const Document document = bench::large_document();
    long long bytes = 0;
    for (auto _ : state) {
        const std::string text = write_tsv(document.table);
        bytes += static_cast<long long>(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteComputedTable)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
