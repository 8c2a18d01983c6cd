/*
 * Times three sorts and one failing name search on the large table. The sort benchmarks differ
 * only in heading and sort kind and share one helper, which hands trier a new copy of the unsorted
 * document in each iteration. The search only reads, so one const document serves its whole loop.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "core/table_edit.h"
#include "large_table.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using ostreva::Document;

void sort_benchmark(benchmark::State& state, const char* heading, ostreva::SortKind kind) {
    const Document pristine = ostreva::bench::large_document();
    const int column = ostreva::indice_grid(pristine.table.grid, heading);
    for (auto _ : state) {
        // The copy is made with the clock stopped, so only the sort counts; sorting the same
        // document twice would time rows already in order.
        state.PauseTiming();
        Document document = pristine;
        state.ResumeTiming();
        ostreva::trier(document, column, kind);
        benchmark::DoNotOptimize(document.table.grid.cell(1, column));
        state.PauseTiming();
        // Assigning an empty document frees the sorted table here, while the clock is stopped,
        // rather than at the closing brace, where it would be timed.
        document = Document{}; // its destruction is not part of the sort
        state.ResumeTiming();
    }
}

void BM_NumericSort(benchmark::State& state) {
    sort_benchmark(state, "Ca", ostreva::SortKind::number_ascending);
}
BENCHMARK(BM_NumericSort)->Unit(benchmark::kMillisecond);

void BM_TextSort(benchmark::State& state) {
    sort_benchmark(state, "Nom", ostreva::SortKind::text_ascending);
}
BENCHMARK(BM_TextSort)->Unit(benchmark::kMillisecond);

void BM_DateSort(benchmark::State& state) {
    sort_benchmark(state, "Date", ostreva::SortKind::number_descending);
}
BENCHMARK(BM_DateSort)->Unit(benchmark::kMillisecond);

// A text found nowhere: every Nom and Libellé is read.
void BM_SearchWithoutMatch(benchmark::State& state) {
    const Document document = ostreva::bench::large_document();
    for (auto _ : state) {
        auto row = ostreva::find_in_names(document.table.grid, document.table.analysis_count, 0,
                                          "introuvable", ostreva::SearchDirection::forward);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_SearchWithoutMatch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
