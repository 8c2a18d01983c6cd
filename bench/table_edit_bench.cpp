#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "core/table_edit.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using ostreva::Document;

// 10 500 analyses over 120 columns, every cell filled: names, labels, dates and numbers in
// random order, as a large imported table stands before a sort.
Document large_document() {
    Document document = ostreva::new_document();
    ostreva::TextGrid& grid = document.table.grid;
    grid.set_col_count(120);
    grid.set_row_count(ostreva::k_max_analyses + 1);
    document.table.analysis_count = ostreva::k_max_analyses;
    std::mt19937 random(11);
    const char* const places[] = {"Source du Pré", "Forage F2", "Puits communal",
                                  "Résurgence de la Loue", "Captage Les Granges"};
    for (int r = 1; r <= ostreva::k_max_analyses; ++r) {
        auto row = grid.row(r);
        row[0] = std::to_string(r);
        row[1] = places[random() % std::size(places)] + std::string(" ") + std::to_string(r);
        row[2] = "Lot " + std::to_string(random() % 997);
        row[3] = std::to_string(1 + random() % 28) + "/" + std::to_string(1 + random() % 12) + "/" +
                 std::to_string(1990 + random() % 35);
        for (int c = 4; c < grid.col_count(); ++c)
            row[static_cast<std::size_t>(c)] =
                ostreva::general_form(static_cast<double>(random() % 1000000) / 1000.0);
    }
    return document;
}

void sort_benchmark(benchmark::State& state, const char* heading, ostreva::SortKind kind) {
    const Document pristine = large_document();
    const int column = ostreva::indice_grid(pristine.table.grid, heading);
    for (auto _ : state) {
        state.PauseTiming();
        Document document = pristine;
        state.ResumeTiming();
        ostreva::trier(document, column, kind);
        benchmark::DoNotOptimize(document.table.grid.cell(1, column));
        state.PauseTiming();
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
    const Document document = large_document();
    for (auto _ : state) {
        auto row = ostreva::find_in_names(document.table.grid, document.table.analysis_count, 0,
                                          "introuvable", ostreva::SearchDirection::forward);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_SearchWithoutMatch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
