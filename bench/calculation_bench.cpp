/*
 * Times the full calculation run, calcul_general, over a generated table of 10 500 analyses and
 * counts the heap allocations it makes. The replaced operator new feeds one global counter, and
 * each benchmark takes the difference of that counter around a run. setup() keeps the shared
 * inputs, built once; the benchmarks work on copies of its document and differ in whether the
 * computed cells are already filled and in the number of threads. report() turns the totals into
 * figures per analysis.
 */
#include "chem/calc_options.h"
#include "chem/calculation.h"
#include "chem/constants.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/user_dialogs.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every heap allocation of the program goes through here, so that a run can count its own.
std::atomic<std::uint64_t> g_allocations{0};

} // namespace

// Kept out of line: seen inlined next to `free`, GCC takes the pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // The counter is atomic because a run over several threads can allocate from all of them at
    // once.
    ++g_allocations;
    // malloc(0) may return null, which would be taken here for a lack of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    // Forwards to the counted form, so an array allocation adds one to the counter, not two.
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized forms ignore the size, as free needs the pointer alone.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Lets a run go on without a user: yes to a confirmation, the first button to a choice, and an
// empty string when there are no buttons.
struct SilentDialogs final : ostreva::UserDialogs {
    void inform(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::string choose(const std::string&, const std::string&,
                       const std::vector<std::string>& buttons) override {
        return buttons.empty() ? std::string() : buttons.front();
    }
};

// An input column and the range of its values in a ground water, as laboratories report them.
struct InputColumn {
    // Must be a heading of a new document's grid, as input_document writes straight to the column
    // found for it.
    std::string_view heading;
    double low, high;
    int decimals;
};
constexpr InputColumn k_inputs[] = {
    {"T°C", 4, 24, 1},
    {"pH", 6.4, 8.4, 2},
    {"c25°C", 150, 1500, 0},
    {"c25Lab", 150, 1500, 0},
    {"Ca", 8, 220, 1},
    {"Mg", 1, 60, 1},
    {"Na", 2, 120, 1},
    {"K", 0.3, 12, 2},
    {"Fer", 0.01, 0.6, 3},
    {"Fe(II)", 0.01, 0.3, 3},
    {"Fe(III)", 0.005, 0.2, 3},
    {"Mn", 0.001, 0.1, 3},
    {"Sr", 0.05, 3, 2},
    {"Li+", 0.001, 0.06, 3},
    {"Al", 0.005, 0.1, 3},
    {"NH4", 0.01, 0.6, 2},
    {"HCO3", 40, 480, 1},
    {"CO3", 0, 6, 2},
    {"Cl", 4, 180, 1},
    {"SO4", 3, 320, 1},
    {"PO4", 0.01, 0.6, 2},
    {"NO3", 0.3, 60, 1},
    {"NO2", 0.005, 0.2, 3},
    {"HS-", 0.001, 0.1, 3},
    {"S2-", 0.001, 0.05, 3},
    {"F", 0.05, 1.6, 2},
    {"Br", 0.01, 0.6, 2},
    {"CO2", 1, 45, 1},
    {"SiO2", 3, 32, 1},
    {"TOC", 0.3, 6, 1},
    {"18O", -9.5, -5.5, 2},
    {"13C", -17, -9, 2},
    {"a_C14", 20, 100, 1},
    {"2H", -65, -38, 1},
    {"3H", 0.3, 12, 1},
    {"eH", 80, 420, 0},
    {"densité", 0.999, 1.002, 4},
    {"O2", 0.5, 11, 1},
    {"Débit", 0.1, 12, 2},
    {"TAC", 0.8, 7.5, 2},
};

// Fixed notation with a decimal point whatever the locale: 7.256 with 2 decimals gives "7.26".
// to_chars writes no terminating zero, so the string is built from the two ends of the text.
std::string number_text(double value, int decimals) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
            .ptr;
    return std::string(buffer, end);
}

// 10 500 analyses with every input column filled.
ostreva::Document input_document() {
    ostreva::Document document = ostreva::new_document();
    ostreva::AnalysisTable& table = document.table;
    const int rows = ostreva::k_max_analyses;
    // Row 0 holds the headings, so the analyses take rows 1 to rows and the grid needs one row
    // more.
    table.grid.set_row_count(rows + 1);
    table.analysis_count = rows;
    // The fixed seed gives the same table at each start of the program, so timings can be
    // compared.
    std::mt19937 random(11);
    for (int r = 1; r <= rows; ++r) {
        table.grid.cell(r, 0) = std::to_string(r);
        table.grid.cell(r, 1) = "Forage " + std::to_string(r);
        for (const InputColumn& input : k_inputs) {
            std::uniform_real_distribution<double> value(input.low, input.high);
            const int column = ostreva::indice_grid(table.grid, input.heading);
            table.grid.cell(r, column) = number_text(value(random), input.decimals);
        }
    }
    return document;
}

struct Setup {
    ostreva::CalcOptions options;
    ostreva::ConstantsTable constants = ostreva::builtin_constants(true);
    ostreva::IonTable ions = ostreva::table_ions_defaut();
    ostreva::NoProgress progress;
    SilentDialogs dialogs;
    const ostreva::LanguageTexts texts;
    // Const, so that one benchmark cannot hand a computed table to the next; each copies it before
    // a run.
    const ostreva::Document input = input_document();

    ostreva::RunSummary run(ostreva::Document& document, int threads = 1) {
        ostreva::RunStart start;
        start.threads = threads;
        return ostreva::calcul_general(document, options, constants, ions, progress, dialogs, texts,
                                       start);
    }
};

Setup& setup() {
    // Built at the first call. The benchmarks call setup() before their loop, which keeps this
    // cost out of the times.
    static Setup instance;
    return instance;
}

// The allocations must be the sum over all the runs: 420 000 allocations in 20 runs of 10 500 rows
// give 2 per row. The rate is left to the library, which divides the analyses by the elapsed time.
void report(benchmark::State& state, std::uint64_t allocations, std::int64_t runs) {
    const double rows = static_cast<double>(ostreva::k_max_analyses);
    state.counters["analyses/s"] =
        benchmark::Counter(rows * static_cast<double>(runs), benchmark::Counter::kIsRate);
    state.counters["allocs/row"] =
        static_cast<double>(allocations) / (rows * static_cast<double>(runs));
}

// A table as a data file brings it back: every computed cell already written once.
void BM_Recalculate(benchmark::State& state) {
    Setup& s = setup();
    ostreva::Document document = s.input;
    // This run before the loop fills the computed cells, so the timed runs overwrite existing
    // text.
    benchmark::DoNotOptimize(s.run(document));
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations;
        benchmark::DoNotOptimize(s.run(document));
        allocations += g_allocations - before;
    }
    report(state, allocations, state.iterations());
}
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMillisecond);

// A table just imported: the computed cells are still empty.
void BM_FirstRun(benchmark::State& state) {
    Setup& s = setup();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ostreva::Document document = s.input;
        state.ResumeTiming();
        // Read after the copy of the document, whose own allocations must not count as the run's.
        const std::uint64_t before = g_allocations;
        benchmark::DoNotOptimize(s.run(document));
        allocations += g_allocations - before;
        state.PauseTiming();
        // Empties the table while the clock is stopped; otherwise the destructor at the end of the
        // pass would free it with the clock running.
        document = {};
        state.ResumeTiming();
    }
    report(state, allocations, state.iterations());
}
BENCHMARK(BM_FirstRun)->Unit(benchmark::kMillisecond);

// The whole run over the threads given, a table as a data file brings it back.
void BM_RecalculateOnThreads(benchmark::State& state) {
    Setup& s = setup();
    ostreva::Document document = s.input;
    const int threads = static_cast<int>(state.range(0));
    benchmark::DoNotOptimize(s.run(document, threads));
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations;
        benchmark::DoNotOptimize(s.run(document, threads));
        allocations += g_allocations - before;
    }
    report(state, allocations, state.iterations());
}
// Real time is needed here: by default the library goes by the CPU time of the main thread, which
// misses the work done on the others.
BENCHMARK(BM_RecalculateOnThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
