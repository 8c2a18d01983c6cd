/*
 * Runs the water calculation from the command line. Options are first collected as given, then
 * laid over the stored settings once the files and the number separator are prepared, since some
 * of their numbers depend on it. The constants and the input document are loaded next, and the
 * calculation runs on that document as often as asked. The output is written after the last run,
 * and two result lines, balance and deviation, go to the standard output. A failure on the way
 * returns early, before anything is written.
 */
#include "chem/calc_options.h"
#include "chem/calculation.h"
#include "chem/wateq4f.h"
#include "cli/cli_common.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "store/calc_settings.h"
#include "store/settings_store.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ostreva::cli {

namespace {

// The options as typed. An empty optional means the option was not given and the stored setting
// stands, which a plain value could not express: `--hco3 0` is a choice, not an absence.
struct CalcArguments {
    FileArguments files;
    std::optional<std::string> database;
    std::optional<int> model;
    std::optional<bool> with_h;
    std::optional<std::string> temperature;
    bool tds_without_sio2 = false;
    bool concentration_factors = false;
    std::optional<int> hco3;
    std::optional<int> alu;
    std::optional<std::string> factors;
    std::optional<std::string> bca;
    std::optional<std::uint64_t> seed;
    int runs = 1;
    // The option itself accepts 1 to 1024, so 0 can only mean that it was not given.
    int threads = 0; // one a core
};

// Accepts the text only if all of it is one number within the two bounds, both included. With 0
// and 5, "5" passes while "6", "5x", "+5" and an empty text give nullopt; a number too large for
// the type fails in std::from_chars.
template <typename Integer>
std::optional<Integer> parse_integer(std::string_view text, Integer lowest, Integer highest) {
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest)
        return std::nullopt;
    return value;
}

// A draw of the progress on a terminal: one line rewritten in place, only when the shown
// percentage changes.
class TerminalProgress final : public Progress {
public:
    explicit TerminalProgress(std::ostream& err, bool shown) : m_err(err), m_shown(shown) {}
    // Ends the rewritten line so that later messages start on a fresh one, but only if a bar was
    // drawn.
    ~TerminalProgress() override {
        if (m_shown && m_last >= 0)
            m_err << '\n';
    }
    // A copy would end the same terminal line a second time when destroyed.
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void step(int row, int rows) override {
        if (!m_shown || rows <= 0)
            return;
        // The product is taken in long long because row × 100 overflows an int beyond about 21
        // million rows. Row 7 of 40 gives 700 / 40 = 17 %, and 17 × 40 / 100 = 6 filled places out
        // of 40.
        const int percent = static_cast<int>(static_cast<long long>(row) * 100 / rows);
        if (percent == m_last)
            return;
        m_last = percent;
        constexpr int k_width = 40;
        const int filled = percent * k_width / 100;
        // The carriage return goes back over the previous bar, and the flush shows it at once as
        // no line end follows. Both counts must stay non-negative, so `row` has to lie between 0
        // and `rows`.
        m_err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(k_width - filled), ' ') << "] " << percent
              << " %" << std::flush;
    }
    bool stop_requested() const override { return false; }

private:
    std::ostream& m_err;
    bool m_shown;
    // No percentage equals -1, so the first step draws even at 0 %, and the destructor can tell
    // that nothing was drawn.
    int m_last = -1;
};

// "Na=2,Cl=0.5" into the factor texts by heading; nullopt when a pair has no "=" or heading.
std::optional<std::vector<std::pair<std::string, std::string>>>
parse_factors(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> factors;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        const std::size_t equals = pair.find('=');
        // An empty pair, as in "Na=2,,Cl=1", has no "=" and refuses the whole text. A comma at the
        // very end is accepted, because the loop stops once the text is used up.
        if (equals == std::string_view::npos || trim_view(pair.substr(0, equals)).empty())
            return std::nullopt;
        // Only the first "=" splits the pair. The factor stays text and is not checked here.
        factors.emplace_back(trim(pair.substr(0, equals)), trim(pair.substr(equals + 1)));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (factors.empty())
        return std::nullopt;
    return factors;
}

// The five values of the BCa correction, separated by commas and written with a point.
std::optional<BcaOptions> parse_bca(std::string_view text, BcaOptions bca) {
    std::vector<std::string> values;
    while (true) {
        const std::size_t comma = text.find(',');
        values.push_back(trim(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    // Unlike in parse_factors, a comma at the end adds an empty sixth value and is refused. So is
    // a decimal comma: "0,85,20,20,5,5" splits into six values.
    if (values.size() != 5)
        return std::nullopt;
    for (const std::string& value : values)
        if (!est_nombre(value))
            return std::nullopt;
    bca.tds_coefficient = lire_nombre(values[0]);
    bca.tds_limit = lire_nombre(values[1]);
    // The limit is kept both as a number and as typed.
    bca.tds_limit_text = values[1];
    bca.tds_blur = lire_nombre(values[2]);
    bca.balance_limit = lire_nombre(values[3]);
    bca.balance_blur = lire_nombre(values[4]);
    return bca;
}

// Set before run_calc and read at its end, for the whole process.
bool g_keep_tables = false;

} // namespace

// Has to be called before run_calc reaches its end, and suits only a process that ends without
// running static destructors.
void keep_tables_to_process_end() {
    g_keep_tables = true;
}

int run_calc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const AppFolders& folders) {
    CalcArguments parsed;
    CommandLine command_line([&](const std::string& arg) { take_input(arg, parsed.files, err); });
    add_help_option(command_line, out);
    add_file_options(command_line, parsed.files, err);
    command_line.switch_option("--tds-sans-sio2", [&] { parsed.tds_without_sio2 = true; });
    command_line.switch_option("--cf", [&] { parsed.concentration_factors = true; });
    // Each value option: its name and what it makes of its value, false for a wrong one.
    const std::pair<std::string_view, std::function<bool(const std::string&)>> value_options[] = {
        {"--db",
         [&](const std::string& value) {
             parsed.database = value;
             return !value.empty();
         }},
        {"--model",
         [&](const std::string& value) {
             // The optional just assigned is also the verdict: it converts to false only when it
             // is empty, so the valid choice 0 is accepted.
             return static_cast<bool>(parsed.model = parse_integer(value, 0, 5));
         }},
        {"--mode",
         [&](const std::string& value) {
             // Any word but "avec" stores false, so the return value has to single out "sans" as
             // the only other valid one.
             parsed.with_h = value == "avec";
             return value == "avec" || value == "sans";
         }},
        {"--tc",
         [&](const std::string& value) {
             parsed.temperature = value;
             return est_nombre(value);
         }},
        {"--hco3",
         [&](const std::string& value) {
             return static_cast<bool>(parsed.hco3 = parse_integer(value, 0, 4));
         }},
        {"--alu",
         [&](const std::string& value) {
             return static_cast<bool>(parsed.alu = parse_integer(value, 0, 3));
         }},
        {"--factors",
         [&](const std::string& value) {
             parsed.factors = value;
             return true;
         }},
        {"--bca",
         [&](const std::string& value) {
             // Accepted unread here; parse_bca judges it further down, when the separator its
             // numbers are read with has been set.
             parsed.bca = value;
             return true;
         }},
        {"--seed",
         [&](const std::string& value) {
             // The type is named because the literal 0 and UINT64_MAX have different types, from
             // which it could not be deduced.
             return static_cast<bool>(parsed.seed =
                                          parse_integer<std::uint64_t>(value, 0, UINT64_MAX));
         }},
        {"--runs",
         [&](const std::string& value) {
             // `runs` is a plain int, so a wrong value keeps the earlier number and is reported
             // through the return value alone.
             const std::optional<int> runs = parse_integer(value, 1, 1000);
             parsed.runs = runs.value_or(parsed.runs);
             return runs.has_value();
         }},
        {"--threads",
         [&](const std::string& value) {
             const std::optional<int> threads = parse_integer(value, 1, 1024);
             parsed.threads = threads.value_or(parsed.threads);
             return threads.has_value();
         }},
    };
    for (const auto& entry : value_options) {
        const std::string option(entry.first);
        const auto& take = entry.second;
        command_line.value_option(option, true, "option " + option + " needs a value",
                                  [&err, &take, option](const std::string& value) {
                                      if (!take(value))
                                          stop_with_usage_error(err, "option " + option +
                                                                         ": wrong value \"" +
                                                                         value + "\"");
                                  });
    }
    // A value here means the command is already over, and it becomes the exit code.
    if (const std::optional<int> stopped = command_line.parse(args, err))
        return *stopped;
    // Counts which options were given, not their values, so `--alu 0` excludes the other two as
    // well.
    if ((parsed.alu ? 1 : 0) + (parsed.factors ? 1 : 0) + (parsed.bca ? 1 : 0) > 1)
        return usage_error(err, "--alu, --factors and --bca exclude one another");

    const std::optional<CliSettings> settings = prepare_files(parsed.files, "calc", folders, err);
    if (!settings)
        return k_failure;

    // The options are read after the separator is set: their numbers are read with it.
    CalcOptions options = calc_options_from_settings(
        [&](const SettingKey& key) { return cli_setting(*settings, key); });
    options.activity_model = parsed.model.value_or(options.activity_model);
    options.with_h = parsed.with_h.value_or(options.with_h);
    options.temperature_text = parsed.temperature.value_or(options.temperature_text);
    // The two switches can only turn a setting on; leaving one out does not turn off what the
    // settings hold.
    options.tds_without_sio2 = options.tds_without_sio2 || parsed.tds_without_sio2;
    options.concentration_factors = options.concentration_factors || parsed.concentration_factors;
    options.hco3_choice = parsed.hco3.value_or(options.hco3_choice);
    if (parsed.alu) {
        options.alu_on = true;
        options.alu_choice = *parsed.alu;
    }
    if (parsed.factors) {
        const auto factors = parse_factors(*parsed.factors);
        if (!factors)
            return usage_error(err, "option --factors takes HEADING=FACTOR pairs separated by "
                                    "commas, e.g. Na=2,Cl=0.5");
        options.correction_factors_on = true;
        options.correction_factors = *factors;
    }
    if (parsed.bca) {
        const auto bca = parse_bca(*parsed.bca, options.bca);
        if (!bca)
            return usage_error(err, "option --bca takes five numbers separated by commas: "
                                    "k,L,sT,Lb,sB (e.g. 0.85,20,20,5,5)");
        options.bca_on = true;
        options.bca = *bca;
    }
    options.seed = parsed.seed;

    const ConstantsLoad constants =
        parsed.database ? load_constants_file(*parsed.database) : load_program_constants(folders);
    // A database named by the user must be usable: load_constants_file would otherwise go on with
    // the built-in rows, and the results would come from constants nobody asked for. For the
    // program's own constants the same reason is only a warning.
    if (parsed.database && !constants.error.empty()) {
        report(err, *parsed.database, constants.error);
        return k_failure;
    }
    if (!constants.error.empty())
        report(err, "constants", "warning: " + constants.error);

    // Only the ion-pair model reads the species of the database; without them it says so in
    // the run's messages.
    std::optional<SpeciationModel> speciation;
    if (options.activity_model == static_cast<int>(ActivityModel::ion_pairs))
        speciation = (parsed.database ? load_speciation_model(*parsed.database)
                                      : load_program_speciation(folders))
                         .model;

    CliDialogs dialogs(err);
    // The batch tool words its texts in French, the built-in language.
    const LanguageTexts texts;
    const auto reading_start = std::chrono::steady_clock::now();
    std::optional<Document> document =
        read_input(parsed.files.input, dialogs, err, parsed.files.reading);
    if (!document)
        return k_failure;

    const IonTable ions = table_ions_defaut();
    // isatty examines the descriptor and not the stream, so `err` must also be std::cerr itself.
    // Otherwise a caller that collects the messages would receive the bar too.
    const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
    RunSummary summary;
    // All runs work on the same document, one after the other, and only the summary of the last
    // one is kept.
    for (int run = 0; run < parsed.runs; ++run) {
        // Made anew for each run, so that every run starts its own bar and ends its own line.
        TerminalProgress progress(err, terminal);
        RunStart start;
        // The first run ends the reading; the others are asked for, as "Calculer" is.
        start.asked_by_user = run > 0;
        if (run == 0)
            start.reading_start = reading_start;
        start.batch = true;
        start.threads = parsed.threads;
        summary = calcul_general(*document, options, constants.table, ions, progress, dialogs,
                                 texts, start, speciation ? &*speciation : nullptr);
        if (summary.quit_requested || summary.stopped)
            break;
    }
    // Leaves before write_output, so an incomplete calculation produces no output file.
    if (summary.quit_requested) {
        report(err, parsed.files.input, "stopped at a missing column");
        return k_failure;
    }
    if (!write_output(parsed.files, *document, err))
        return k_failure;
    const RunTexts labels = run_texts(summary, texts);
    out << trim(labels.balance) << '\n' << trim(labels.deviation) << '\n';
    if (g_keep_tables) {
        // Never destroyed: the process ends without running static destructors.
        static std::optional<Document> kept;
        // Moved only here, after write_output has used the document for the last time.
        kept = std::move(document);
    }
    return 0;
}

} // namespace ostreva::cli
