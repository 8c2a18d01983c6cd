#include "cli/draw.h"

#include "app/language.h"
#include "app/settings_store.h"
#include "cli/cli_common.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/numbers.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/picture_export.h"
#include "diagrams/framework/style_table.h"
#include "diagrams/piper/drawing.h"
#include "diagrams/piper/geometry.h"
#include "io/data_file.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace ostreva::cli {

namespace {

// The square diagrams are exported against this reference width, as by the export window.
constexpr int k_square_reference_width = 39720;
constexpr int k_smallest_percent = 10;
constexpr int k_largest_percent = 200;

struct DrawArguments {
    FileArguments files;
    std::string diagram;
    int percent = 100;
    PiperDrawing piper;
};

// A word of the command line and the value it stands for.
template <typename Value> struct Word {
    std::string_view text;
    Value value;
};

constexpr std::array<Word<PiperChoice>, 3> k_choices{{
    {"global", PiperChoice::global},
    {"cations", PiperChoice::cations},
    {"anions", PiperChoice::anions},
}};
constexpr std::array<Word<CationArrangement>, 3> k_cation_arrangements{{
    {"0", CationArrangement::ca_mg},
    {"1", CationArrangement::nak_mg},
    {"2", CationArrangement::nak_ca},
}};
constexpr std::array<Word<AnionArrangement>, 3> k_anion_arrangements{{
    {"0", AnionArrangement::cl_so4},
    {"1", AnionArrangement::cl_hco3},
    {"2", AnionArrangement::so4_hco3},
}};
// The window's captions first, then their English names.
constexpr std::array<Word<ColourMode>, 7> k_colour_modes{{
    {"couleur", ColourMode::colour},
    {"nb", ColourMode::black_and_white},
    {"gris", ColourMode::grey},
    {"transparent", ColourMode::transparent},
    {"colour", ColourMode::colour},
    {"bw", ColourMode::black_and_white},
    {"grey", ColourMode::grey},
}};
constexpr std::array<Word<SampleLabel>, 10> k_labels{{
    {"rien", SampleLabel::none},
    {"libelle", SampleLabel::libelle},
    {"libellé", SampleLabel::libelle},
    {"nom", SampleLabel::name},
    {"numero", SampleLabel::number},
    {"date", SampleLabel::date},
    {"none", SampleLabel::none},
    {"label", SampleLabel::libelle},
    {"name", SampleLabel::name},
    {"number", SampleLabel::number},
}};
constexpr std::array<Word<bool>, 2> k_switches{{{"on", true}, {"off", false}}};
enum class WaterTypes { off, before, after };
constexpr std::array<Word<WaterTypes>, 3> k_water_types{{
    {"off", WaterTypes::off},
    {"before", WaterTypes::before},
    {"after", WaterTypes::after},
}};

template <typename Value, std::size_t N>
std::optional<Value> find_word(const std::array<Word<Value>, N>& words, std::string_view text) {
    for (const auto& word : words) {
        if (word.text == text)
            return word.value;
    }
    return std::nullopt;
}

template <typename Value, std::size_t N>
std::string word_list(const std::array<Word<Value>, N>& words) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0)
            list += i + 1 == N ? " or " : ", ";
        list += words[i].text;
    }
    return list;
}

std::optional<int> parse_percent(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < k_smallest_percent ||
        value > k_largest_percent)
        return std::nullopt;
    return value;
}

// A factor written with a point or a comma, whatever the separator of the table's numbers.
std::optional<double> parse_factor(std::string text) {
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
        value > 1e6)
        return std::nullopt;
    return value;
}

bool wrong_value(std::ostream& err, std::string_view option, const std::string& value,
                 const std::string& expected) {
    usage_error(err, "option " + std::string(option) + ": wrong value \"" + value +
                         "\" (expected " + expected + ")");
    return false;
}

// Takes the value of an option of the picture or of the Piper drawing; false after a reported
// error.
bool take_value(std::string_view option, const std::string& value, DrawArguments& parsed,
                std::ostream& err) {
    PiperDrawing& piper = parsed.piper;
    const auto take = [&](const auto& words, auto& target) {
        const auto found = find_word(words, value);
        if (!found)
            return wrong_value(err, option, value, word_list(words));
        target = *found;
        return true;
    };
    if (option == "--choice")
        return take(k_choices, piper.layout.choice);
    if (option == "--cations")
        return take(k_cation_arrangements, piper.layout.cations);
    if (option == "--anions")
        return take(k_anion_arrangements, piper.layout.anions);
    if (option == "--colour")
        return take(k_colour_modes, piper.colour_mode);
    if (option == "--label")
        return take(k_labels, piper.label);
    if (option == "--legend")
        return take(k_switches, piper.legend_shown);
    if (option == "--water-types") {
        WaterTypes when = WaterTypes::off;
        if (!take(k_water_types, when))
            return false;
        piper.examples_before = when == WaterTypes::before;
        piper.examples_after = when == WaterTypes::after;
        return true;
    }
    if (option == "--circles") {
        const std::optional<double> factor = parse_factor(value);
        if (!factor)
            return wrong_value(err, option, value, "a factor above 0, such as 10 or 2.5");
        piper.circles = true;
        piper.circle_factor = *factor;
        return true;
    }
    if (option == "--size") {
        const std::optional<int> percent = parse_percent(value);
        if (!percent)
            return wrong_value(err, option, value, "a percentage from 10 to 200");
        parsed.percent = *percent;
        return true;
    }
    return false;
}

constexpr std::array<std::string_view, 9> k_value_options = {
    "--size",  "--choice", "--cations", "--anions",     "--colour",
    "--label", "--legend", "--circles", "--water-types"};

enum class Parse { done, help, failed };

Parse parse_arguments(const std::vector<std::string>& args, DrawArguments& parsed,
                      std::ostream& err) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help")
            return Parse::help;
        switch (parse_file_option(args, i, parsed.files, err)) {
        case OptionParse::taken:
            continue;
        case OptionParse::failed:
            return Parse::failed;
        case OptionParse::not_this_option:
            break;
        }
        if (arg == "--sans-no3") {
            parsed.piper.layout.without_no3 = true;
            continue;
        }
        if (arg == "--circle-area") {
            parsed.piper.circles = true;
            parsed.piper.circle_area = true;
            continue;
        }
        bool known = false;
        for (const std::string_view option : k_value_options) {
            const bool joined =
                arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=';
            if (arg != option && !joined)
                continue;
            known = true;
            std::string value;
            if (joined) {
                value = arg.substr(option.size() + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                usage_error(err, "option " + std::string(option) + " needs a value");
                return Parse::failed;
            }
            if (!take_value(option, value, parsed, err))
                return Parse::failed;
            break;
        }
        if (known)
            continue;
        // The first plain word names the diagram, the second the input.
        if (parsed.diagram.empty() && !(arg.size() > 1 && arg.front() == '-')) {
            parsed.diagram = arg;
            continue;
        }
        if (!take_input(arg, parsed.files, err))
            return Parse::failed;
    }
    return Parse::done;
}

// The output is checked before any work: a picture that cannot be written costs no reading.
std::optional<PictureFormat> check_output(const std::string& output, std::ostream& err) {
    const std::optional<PictureFormat> format =
        format_from_extension(QFile::decodeName(QByteArray::fromStdString(output)));
    if (!format) {
        report(err, output, "unknown picture type (expected .svg, .pdf, .png, .jpg or .bmp)");
        return std::nullopt;
    }
    const std::filesystem::path path(output);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        report(err, output, "is a folder, not a file");
        return std::nullopt;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, ec)) {
        report(err, output, "no such folder: " + folder.string());
        return std::nullopt;
    }
    return format;
}

// The language of the settings gives the water-type texts. The built-in texts are the French
// ones, so a French setting needs no file; any other language that cannot be read is reported
// and the drawing goes on in French.
void load_language(const CliSettings& settings, UserDialogs& dialogs) {
    const std::string name = language_file_name(cli_setting(settings, settings::langage));
    if (name == k_language_file_fr &&
        !std::filesystem::exists(settings.folders.resources / std::string(k_language_file_fr)))
        return;
    if (!current_language_texts().charge_langue(settings.folders.resources, name, false, dialogs))
        dialogs.inform("warning: language texts not read, the French texts are used");
}

// Fonts and painting need a graphical application. The batch tool makes its own on the
// offscreen platform, unless the user chose a platform; it lives until the process ends.
bool ensure_gui_application() {
    if (QCoreApplication::instance() != nullptr)
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ostreva-cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return true;
}

bool has_tds_values(const AnalysisTable& table) {
    const int column = indice_grid(table.grid, "TDS");
    if (column < 0)
        return false;
    for (int row = 1; row <= table.analysis_count && row < table.grid.row_count(); ++row) {
        if (est_nombre(table.grid.cell(row, column)))
            return true;
    }
    return false;
}

int draw_piper(const DrawArguments& parsed, PictureFormat format, const Document& document,
               std::ostream& err) {
    const std::string& output = parsed.files.output;
    // The drawing reads the style table first and draws nothing when a number cannot be read:
    // find that out before a picture replaces the previous one.
    const StyleTableRead styles = read_style_table(document.piper.style_table);
    if (!styles) {
        report(err, parsed.files.input, styles.error);
        return k_failure;
    }
    if (parsed.piper.circles && !has_tds_values(document.table))
        report(err, parsed.files.input,
               "warning: no TDS values, so no circles: run ostreva-cli calc on the table first");

    const IonTable ions = table_ions_defaut();
    const PiperSource source{document, ions, QFont(QStringLiteral("Arial"))};
    PiperDrawResult result;
    const DrawRoutine draw = [&](QPainter& painter, int width, int height) {
        result = piper_traite_canvas('F', painter, height, width, source, parsed.piper);
    };
    const QSize size = picture_size(k_square_reference_width, parsed.percent);
    const PictureError error =
        export_picture(draw, QFile::decodeName(QByteArray::fromStdString(output)), format, size);
    if (error) {
        report(err, output, error.message.toStdString());
        return k_failure;
    }
    // The style table was read above; any other refusal of the drawing still fails the run.
    if (!result) {
        report(err, parsed.files.input, result.error);
        return k_failure;
    }
    if (!result.notice.empty())
        report_warnings(err, parsed.files.input, {one_line(result.notice)});
    if (result.hidden_samples > 0) {
        report_warnings(err, parsed.files.input,
                        {std::to_string(result.hidden_samples) +
                         " analyses are not drawn: they have no group (column Groupe, 1 to 30) "
                         "or their group is not shown"});
    }
    return 0;
}

} // namespace

int run_draw(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const AppFolders& folders) {
    DrawArguments parsed;
    switch (parse_arguments(args, parsed, err)) {
    case Parse::help:
        out << k_usage;
        return 0;
    case Parse::failed:
        return k_failure;
    case Parse::done:
        break;
    }
    if (parsed.diagram.empty())
        return usage_error(err, "draw needs a diagram (piper) and an input file");
    if (parsed.diagram != "piper")
        return usage_error(err, "unknown diagram \"" + parsed.diagram + "\" (expected piper)");
    if (parsed.files.input.empty())
        return usage_error(err, "draw needs an input file");
    if (parsed.files.output.empty())
        return usage_error(err, "draw needs a picture file (-o)");

    const std::optional<PictureFormat> format = check_output(parsed.files.output, err);
    if (!format)
        return k_failure;
    if (!readable_kind(file_kind(parsed.files.input))) {
        report(err, parsed.files.input, "unknown input type (expected .qzd or .tsv)");
        return k_failure;
    }
    const std::optional<CliSettings> settings =
        load_settings(parsed.files.settings_file, folders, err);
    if (!settings)
        return k_failure;
    set_decimal_separator(parsed.files.separator.value_or(
        decimal_separator_for_locale(numeric_locale_from_environment())));

    CliDialogs dialogs(err);
    const NumberReporterScope reporter(dialogs);
    const std::optional<Document> document = read_input(parsed.files.input, dialogs, err);
    if (!document)
        return k_failure;
    load_language(*settings, dialogs);
    if (!ensure_gui_application()) {
        err << k_program << ": draw needs a graphical application, and another kind runs\n";
        return k_failure;
    }
    return draw_piper(parsed, *format, *document, err);
}

} // namespace ostreva::cli
