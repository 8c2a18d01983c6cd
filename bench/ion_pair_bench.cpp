/*
 * Times the ion-pair model on real water analyses, first by direct calls to speciate and then
 * through the whole calculation run. load() reads the species database, builds the model, reads
 * the analyses from TSV files and repeats them to 10 500, once as WaterAnalysis values and once as
 * a table. If the database or the model cannot be had, the model stays empty and the benchmarks
 * skip with the error text. Allocations are counted through a replaced operator new, as a
 * difference around the work.
 */
#include "chem/calc_options.h"
#include "chem/calculation.h"
#include "chem/constants.h"
#include "chem/ion_pair_model.h"
#include "chem/reaction_database.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/user_dialogs.h"
#include "io/tsv_table.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A plain integer, so allocations must not come from several threads at once; BM_CalculationRun
// asks for one thread.
std::uint64_t g_allocations = 0;

} // namespace

// Counts the heap allocations of a run; kept out of line as in the calculation benchmark.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    // At least one byte is requested, as a null result for size 0 would end in bad_alloc.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace fs = std::filesystem;

constexpr std::size_t k_analyses = 10500;

// Reads in binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Setup {
    // Empty when the database was not read or the model not built; the benchmarks test it before
    // they use anything else.
    std::optional<ostreva::SpeciationModel> model;
    std::vector<ostreva::WaterAnalysis> analyses;      // the real analyses with a pH, repeated
    ostreva::Document table = ostreva::new_document(); // the same rows as a table
    // Says why load() stopped early; empty when it ran to its end.
    std::string error;
};

Setup load() {
    Setup setup;
    const fs::path shared = OSTREVA_SHARED_DATA_DIR;
    const ostreva::SpeciesDatabaseRead read =
        ostreva::read_species_database(file_text(OSTREVA_DATABASE_FILE));
    if (!read.database) {
        setup.error = std::string("no database in ") + OSTREVA_DATABASE_FILE + ": " + read.error;
        return setup;
    }
    ostreva::SpeciationModelBuild build = ostreva::build_speciation_model(*read.database);
    if (!build.model) {
        setup.error = build.error;
        return setup;
    }
    setup.model = std::move(build.model);
    // real and real_rows run in parallel: the same index in both stands for the same analysis, so
    // a row must be added to both or to neither.
    std::vector<ostreva::WaterAnalysis> real;
    std::vector<std::vector<std::pair<std::string, std::string>>> real_rows; // heading, cell
    for (const char* name : {"liu2021-dagu", "kwale2016", "hindon2023", "phreeqc-ex"}) {
        const ostreva::TsvRead table =
            ostreva::read_tsv(file_text(shared / "water" / (std::string(name) + ".tsv")), {});
        const ostreva::TextGrid& grid = table.document.table.grid;
        const ostreva::SpeciationColumns columns = ostreva::speciation_columns(grid);
        // Starts at 1 because row 0 holds the headings.
        for (int row = 1; row < grid.row_count(); ++row) {
            ostreva::WaterAnalysis analysis = ostreva::water_analysis(grid, columns, row);
            // A row without a pH is left out before either list grows, which keeps their indexes
            // in step.
            if (!analysis.ph)
                continue;
            real.push_back(analysis);
            // Cells are kept with their heading, not their column number, because the source table
            // and the new one may place a column differently. Empty cells are dropped.
            auto& cells = real_rows.emplace_back();
            for (int c = 0; c < grid.col_count(); ++c)
                if (!grid.cell(row, c).empty())
                    cells.emplace_back(grid.cell(0, c), grid.cell(row, c));
        }
    }
    // The repetition below takes a remainder by real.size(), which must not be zero.
    if (real.empty()) {
        setup.error = "no analyses in " + (shared / "water").string();
        return setup;
    }
    // The current size is the index of the next element, so the real analyses follow each other in
    // a cycle. With 40 of them, analyses[85] is real[5], and table row 86 below is filled from
    // real_rows[5].
    while (setup.analyses.size() < k_analyses)
        setup.analyses.push_back(real[setup.analyses.size() % real.size()]);
    ostreva::AnalysisTable& table = setup.table.table;
    table.grid.set_row_count(static_cast<int>(k_analyses) + 1);
    table.analysis_count = static_cast<int>(k_analyses);
    for (std::size_t r = 0; r < k_analyses; ++r)
        for (const auto& [heading, text] : real_rows[r % real_rows.size()]) {
            // The column is negative when the new table lacks the heading, and the cell is then
            // skipped.
            const int column = ostreva::indice_grid(table.grid, heading);
            if (column >= 0)
                table.grid.cell(static_cast<int>(r) + 1, column) = text;
        }
    return setup;
}

// The ion-pair model on 10 500 real analyses, one thread, the workspace reused.
void BM_Speciate(benchmark::State& state) {
    // The library may call this function several times while it looks for a fitting number of
    // iterations; the static loads the files once for all those calls.
    static const Setup setup = load();
    if (!setup.model) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    const ostreva::SpeciationModel& model = *setup.model;
    // Workspace and result are made before the loop and passed to each call, so their creation
    // counts neither in the time nor in the allocations.
    ostreva::SpeciationWorkspace workspace(model);
    ostreva::SpeciationResult result = ostreva::make_speciation_result(model);
    std::uint64_t allocations = 0, iterations = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations;
        for (const ostreva::WaterAnalysis& analysis : setup.analyses) {
            ostreva::speciate(model, analysis, workspace, result);
            // Added up after each call, since the next analysis reuses the same result.
            iterations += static_cast<std::uint64_t>(result.iterations);
            benchmark::DoNotOptimize(result.saturation_index);
        }
        allocations += g_allocations - before;
    }
    const double analyses =
        static_cast<double>(setup.analyses.size()) * static_cast<double>(state.iterations());
    // The inverted rate gives seconds per analysis: 4 passes over 10 500 analyses in 2.1 s make 42
    // 000 analyses at 50 µs each.
    state.counters["time/analysis"] =
        benchmark::Counter(analyses, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/analysis"] = static_cast<double>(allocations) / analyses;
    state.counters["iterations/analysis"] = static_cast<double>(iterations) / analyses;
}
BENCHMARK(BM_Speciate)->Unit(benchmark::kMillisecond);

// Answers in place of a user so that a run never waits: it confirms, and it picks the first
// button, or an empty string without buttons.
struct SilentDialogs final : ostreva::UserDialogs {
    void inform(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::string choose(const std::string&, const std::string&,
                       const std::vector<std::string>& buttons) override {
        return buttons.empty() ? std::string() : buttons.front();
    }
};

// The whole calculation run under an activity model on the same 10 500 analyses as a table:
// item 0 and item 5, the ion pairs.
void BM_CalculationRun(benchmark::State& state) {
    static const Setup setup = load();
    if (!setup.model) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    ostreva::CalcOptions options;
    options.activity_model = static_cast<int>(state.range(0));
    const ostreva::ConstantsTable constants = ostreva::builtin_constants(true);
    const ostreva::IonTable ions = ostreva::table_ions_defaut();
    ostreva::NoProgress progress;
    SilentDialogs dialogs;
    const ostreva::LanguageTexts texts;
    // The loaded setup is const and shared by the calls of this function, so the run works on a
    // copy.
    ostreva::Document document = setup.table;
    // One thread: the time of an analysis, as calculation_bench times the run over threads.
    ostreva::RunStart start;
    start.threads = 1;
    // The model goes in as a plain pointer into the static setup, which outlives the runs.
    const auto run = [&] {
        return ostreva::calcul_general(document, options, constants, ions, progress, dialogs, texts,
                                       start, &*setup.model);
    };
    // Done before timing starts, so the timed runs all meet a table that has been computed once.
    benchmark::DoNotOptimize(run());
    for (auto _ : state)
        benchmark::DoNotOptimize(run());
    state.counters["time/analysis"] = benchmark::Counter(
        static_cast<double>(k_analyses) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculationRun)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
