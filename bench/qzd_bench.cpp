/*
 * Times the QZD data file format in three ways: a document turned into bytes, those bytes parsed
 * back, and the document written to disk. All three rest on one generated table of 10 500
 * analyses, kept by document(), and on its serialised form, kept by file_bytes(). The size of that
 * form also gives the throughput in bytes per second.
 */
#include "core/document.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ostreva::Document;

// Replies for the user while a file is parsed, with yes or the first button, so that no question
// can stop the loop.
struct NoDialogs final : ostreva::UserDialogs {
    void inform(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::string choose(const std::string&, const std::string&,
                       const std::vector<std::string>& buttons) override {
        return buttons.empty() ? std::string() : buttons.front();
    }
};

// A number as the calculation writes it: decimal comma, padded to seven characters.
std::string padded_number(std::mt19937& random, int decimals) {
    // The digits are drawn as a whole number and the comma is set afterwards. 12345 with 2
    // decimals gives "123,45", padded to " 123,45"; 7 with 3 decimals has no whole part, so it
    // takes a "0" and two filling zeros and gives "0,007" after two spaces.
    const auto value = static_cast<std::uint32_t>(random() % 100000);
    char digits[16];
    const auto length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    std::string text;
    const auto fraction = static_cast<std::size_t>(decimals);
    const std::size_t whole = length > fraction ? length - fraction : 0;
    text.append(whole > 0 ? std::string_view(digits, whole) : std::string_view("0"));
    if (fraction > 0) {
        text.push_back(',');
        text.append(fraction > length ? fraction - length : 0, '0');
        text.append(digits + whole, length - whole);
    }
    return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

// A table of 10 500 analyses as it stands after a calculation run: every column filled.
Document computed_document() {
    Document document = ostreva::new_document();
    ostreva::AnalysisTable& table = document.table;
    const int rows = ostreva::k_max_analyses;
    table.grid.set_row_count(rows + 1);
    table.analysis_count = rows;
    // A fixed seed, so that each start of the program works on the same document.
    std::mt19937 random(7);
    // Accents, double quotes and, in the cells below, commas are there so that writing and parsing
    // meet such characters too.
    const char* const places[] = {"Source du Pré", "Forage F2", "Puits communal",
                                  "Résurgence de la Loue", "Captage \"Les Granges\""};
    for (int r = 1; r <= rows; ++r) {
        auto row = table.grid.row(r);
        row[0] = std::to_string(r);
        row[1] = places[random() % std::size(places)];
        row[2] = "Lot " + std::to_string(r % 97) + ", campagne d'été";
        // The remainders keep both parts at two digits, months 01 to 09 and days 10 to 19: row 10
        // gives "2023-02-10".
        row[3] = "2023-0" + std::to_string(1 + r % 9) + "-1" + std::to_string(r % 10);
        row[4] = std::to_string(1 + r % 30);
        row[5] = "A";
        // Columns 6, 9 and 12 get "oui", the others up to 12 an empty text.
        for (std::size_t c = 6; c < 13; ++c)
            row[c] = c % 3 == 0 ? "oui" : "";
        for (std::size_t c = 13; c < row.size(); ++c) {
            // Of five neighbouring columns, one is composite, one holds a word and three hold a
            // plain number.
            switch (c % 5) {
            case 0: // a composite cell: entered value | meq/L | mmol/L | activity
                row[c] = padded_number(random, 1) + " | " + padded_number(random, 3) + " | " +
                         padded_number(random, 2) + " | " + padded_number(random, 3);
                break;
            case 1:
                row[c] = "sursaturée";
                break;
            default:
                row[c] = padded_number(random, 2);
                break;
            }
        }
    }
    for (int group = 1; group <= ostreva::k_group_count; ++group)
        document.groups.set(group, 1, "Groupe " + std::to_string(group) + ", nappe");
    // Every seventh analysis, from 1, 8, 15 on, gets a label position in both diagrams, so the
    // file also carries data from outside the table.
    for (int i = 1; i <= rows; i += 7) {
        document.piper_labels_a[static_cast<std::size_t>(i)] = {i % 1000, 500, -20, 30, "A", true};
        document.xy_labels[static_cast<std::size_t>(i)] = {100, i % 900, 110, -10, "x", true};
    }
    return document;
}

// Built at the first call and then shared as const by the benchmarks.
const Document& document() {
    static const Document computed = computed_document();
    return computed;
}

const std::string& file_bytes() {
    static const std::string bytes = ostreva::qzd_bytes(document()).bytes;
    return bytes;
}

void BM_qzd_bytes(benchmark::State& state) {
    for (auto _ : state) {
        ostreva::QzdBytes bytes = ostreva::qzd_bytes(document());
        benchmark::DoNotOptimize(bytes.bytes.data());
    }
    // Bytes over all iterations; the library divides them by the time.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_bytes().size()));
}
BENCHMARK(BM_qzd_bytes)->Unit(benchmark::kMillisecond);

void BM_parse_qzd(benchmark::State& state) {
    const Document current = ostreva::new_document();
    NoDialogs dialogs;
    for (auto _ : state) {
        ostreva::QzdRead read = ostreva::parse_qzd(file_bytes(), true, current, dialogs);
        // A failed read is reported as an error, so its time does not pass for a result.
        if (!read.ok())
            state.SkipWithError("the file was not read back");
        benchmark::DoNotOptimize(read.document.table.grid.row_count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_bytes().size()));
}
BENCHMARK(BM_parse_qzd)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime(); // the rows are read on several threads

void BM_ecrire_qzd(benchmark::State& state) {
    // All iterations write to this one path, so from the second on the file already exists; it is
    // removed after the loop, outside the time.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "ostreva_qzd_bench.qzd";
    for (auto _ : state) {
        const ostreva::Outcome report = ostreva::ecrire_qzd(path, document());
        if (!report.ok())
            state.SkipWithError(report.error.c_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_bytes().size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ecrire_qzd)->Unit(benchmark::kMillisecond)->UseRealTime(); // waits for the disk

} // namespace

BENCHMARK_MAIN();
