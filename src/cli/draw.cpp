#include "cli/draw.h"

#include "cli/cli_common.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/table_flags.h"
#include "core/text.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/drawing_size.h"
#include "diagrams/framework/picture_export.h"
#include "diagrams/framework/style_table.h"
#include "diagrams/piper/drawing.h"
#include "diagrams/piper/geometry.h"
#include "diagrams/schoeller/drawing.h"
#include "diagrams/schoeller/geometry.h"
#include "diagrams/stabler/drawing.h"
#include "diagrams/stabler/geometry.h"
#include "diagrams/stiff/drawing.h"
#include "diagrams/stiff/geometry.h"
#include "io/data_file.h"
#include "store/settings_store.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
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

// The batch tool has no screen: it sizes the Stiff picture as the program does when it finds
// none, on a screen of this height.
constexpr int k_batch_screen_height = 1000;

enum class Diagram { piper, schoeller, stiff, stabler };

// Analysis rows A to B of the table, numbered 1, 2, 3... for the drawing.
struct RowRange {
    int first = 0;
    int last = 0;
};

// An option of the command line, kept until the diagram it belongs to is known.
struct GivenOption {
    std::string name;
    std::string value; // empty for a switch
};

struct DrawArguments {
    FileArguments files;
    std::string diagram_name;
    Diagram diagram = Diagram::piper;
    std::vector<GivenOption> options;
    int percent = 100;
    std::optional<RowRange> rows;
    PiperDrawing piper;
    SchoellerDrawing schoeller;
    StiffDrawing stiff;
    StablerDrawing stabler;
    std::optional<std::string> title_text; // in place of the data file's place title
    bool zoom_all = false;                 // stiff: "Zoom tout" before drawing
    bool paper_option = false;             // stiff: an option of the graph paper was given
    std::optional<int> paper_multiple;     // stiff: else the setting f_mul
    std::optional<int> paper_divisor;      // stiff: else the setting f_div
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
constexpr std::array<Word<ColourMode>, 6> k_schoeller_colour_modes{{
    {"couleur", ColourMode::colour},
    {"nb", ColourMode::black_and_white},
    {"gris", ColourMode::grey},
    {"colour", ColourMode::colour},
    {"bw", ColourMode::black_and_white},
    {"grey", ColourMode::grey},
}};
// "couleur groupe" fills each polygon with its group's colour.
constexpr std::array<Word<ColourMode>, 8> k_stiff_colour_modes{{
    {"couleur", ColourMode::colour},
    {"nb", ColourMode::black_and_white},
    {"gris", ColourMode::grey},
    {"groupe", ColourMode::transparent},
    {"colour", ColourMode::colour},
    {"bw", ColourMode::black_and_white},
    {"grey", ColourMode::grey},
    {"group", ColourMode::transparent},
}};
constexpr std::array<Word<SheetFormat>, 3> k_formats{{
    {"a4", SheetFormat::a4},
    {"carré", SheetFormat::square},
    {"square", SheetFormat::square},
}};
constexpr std::array<Word<Diagram>, 4> k_diagrams{{
    {"piper", Diagram::piper},
    {"schoeller", Diagram::schoeller},
    {"stiff", Diagram::stiff},
    {"stabler", Diagram::stabler},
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
constexpr std::array<Word<StiffTitleAlignment>, 6> k_title_alignments{{
    {"right", StiffTitleAlignment::right},
    {"centre", StiffTitleAlignment::centred},
    {"left", StiffTitleAlignment::left},
    {"droite", StiffTitleAlignment::right},
    {"centré", StiffTitleAlignment::centred},
    {"gauche", StiffTitleAlignment::left},
}};
// The choices of "Grilles" in their order.
constexpr std::array<Word<GraphPaper>, 5> k_graph_papers{{
    {"axono-h", GraphPaper::axono_horizontal},
    {"axono-v", GraphPaper::axono_vertical},
    {"135", GraphPaper::angles_135},
    {"120-150", GraphPaper::angles_120_150},
    {"squared", GraphPaper::squared},
}};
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

// A number written with a point or a comma, whatever the separator of the table's numbers.
std::optional<double> parse_number(std::string text) {
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parse_integer(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<int> parse_row(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

// "A-B", or "A" for one row.
std::optional<RowRange> parse_rows(std::string_view text) {
    const std::size_t dash = text.find('-');
    const std::optional<int> first = parse_row(text.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : parse_row(text.substr(dash + 1));
    if (!first || !last || *last < *first)
        return std::nullopt;
    return RowRange{*first, *last};
}

// Whether a diagram draws the analyses numbered in the "Stiff" column (Stabler shares its
// slots).
bool numbered_for_stiff(Diagram diagram) {
    return diagram == Diagram::stiff || diagram == Diagram::stabler;
}

// The numbers a diagram's column may hold: its slots.
int slot_count(Diagram diagram) {
    return numbered_for_stiff(diagram) ? k_stiff_slot_count : k_schoeller_slots;
}

std::string_view numbering_column(Diagram diagram) {
    return numbered_for_stiff(diagram) ? "Stiff" : "Schoeller";
}

// The options of draw stabler of its own; nullopt for an option it does not know here, else
// whether it was taken (false after a reported error).
std::optional<bool> take_stabler_option(const GivenOption& given, StablerDrawing& stabler,
                                        std::ostream& err) {
    const std::string_view option = given.name;
    const std::string& value = given.value;
    if (option == "--height") {
        int height = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), height);
        if (value.empty() || error != std::errc{} || end != value.data() + value.size() ||
            !stabler_layout_error({SheetFormat::a4, height}).empty())
            return wrong_value(err, option, value,
                               "a whole number of thousandths from 1, such as 100");
        stabler.element_height = height;
        return true;
    }
    if (option == "--alkalinity") {
        stabler.alkalinity_column = value;
        return true;
    }
    if (option == "--alkalinity-text") {
        stabler.alkalinity_text = value;
        return true;
    }
    if (option == "--outside") {
        const std::optional<bool> outside = find_word(k_switches, value);
        if (!outside)
            return wrong_value(err, option, value, word_list(k_switches));
        stabler.outside = *outside;
        return true;
    }
    if (option == "--format") {
        const std::optional<SheetFormat> format = find_word(k_formats, value);
        if (!format)
            return wrong_value(err, option, value, word_list(k_formats));
        stabler.format = *format;
        return true;
    }
    if (option == "--label") {
        const std::optional<SampleLabel> label = find_word(k_labels, value);
        if (!label)
            return wrong_value(err, option, value, word_list(k_labels));
        stabler.label = *label;
        return true;
    }
    return std::nullopt;
}

// Takes the value of an option given for the diagram; false after a reported error, also for an
// option the diagram has not.
bool take_option(const GivenOption& given, DrawArguments& parsed, std::ostream& err) {
    const std::string_view option = given.name;
    const std::string& value = given.value;
    const auto take = [&](const auto& words, auto& target) {
        const auto found = find_word(words, value);
        if (!found)
            return wrong_value(err, option, value, word_list(words));
        target = *found;
        return true;
    };
    const auto take_number = [&](double& target) {
        const std::optional<double> number = parse_number(value);
        if (!number)
            return wrong_value(err, option, value, "a number in meq/L, such as 300 or 0.5");
        target = *number;
        return true;
    };
    // The bounds of the window's field.
    const auto take_integer = [&](int& target, int lowest, int highest) {
        const std::optional<int> number = parse_integer(value, lowest, highest);
        if (!number)
            return wrong_value(err, option, value,
                               "a whole number from " + std::to_string(lowest) + " to " +
                                   std::to_string(highest));
        target = *number;
        return true;
    };
    if (option == "--title-text" && parsed.diagram != Diagram::piper) {
        parsed.title_text = value;
        return true;
    }
    if (option == "--size") {
        const std::optional<int> percent = parse_percent(value);
        if (!percent)
            return wrong_value(err, option, value, "a percentage from 10 to 200");
        parsed.percent = *percent;
        return true;
    }
    if (parsed.diagram == Diagram::piper) {
        PiperDrawing& piper = parsed.piper;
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
        if (option == "--sans-no3") {
            piper.layout.without_no3 = true;
            return true;
        }
        if (option == "--circle-area") {
            piper.circles = true;
            piper.circle_area = true;
            return true;
        }
        if (option == "--graduations") {
            piper.graduations = true;
            return true;
        }
        if (option == "--auto-labels") {
            piper.auto_labels = true;
            return true;
        }
    } else if (option == "--rows") {
        const std::optional<RowRange> rows = parse_rows(value);
        if (!rows)
            return wrong_value(err, option, value, "analysis rows A-B such as 1-10, from 1");
        const int most = slot_count(parsed.diagram);
        if (rows->last - rows->first + 1 > most) {
            usage_error(err, "option --rows " + value + ": at most " + std::to_string(most) +
                                 " analyses are drawn on a " + parsed.diagram_name + " diagram");
            return false;
        }
        parsed.rows = rows;
        return true;
    } else if (parsed.diagram == Diagram::stabler) {
        if (const std::optional<bool> taken = take_stabler_option(given, parsed.stabler, err))
            return *taken;
    } else if (parsed.diagram == Diagram::schoeller) {
        SchoellerDrawing& schoeller = parsed.schoeller;
        if (option == "--max")
            return take_number(schoeller.scale_max);
        if (option == "--min")
            return take_number(schoeller.scale_min);
        if (option == "--colour")
            return take(k_schoeller_colour_modes, schoeller.colour_mode);
        if (option == "--label")
            return take(k_labels, schoeller.label);
        if (option == "--dashes") {
            schoeller.patterns = true;
            return true;
        }
        if (option == "--auto-labels") {
            schoeller.auto_labels = true;
            return true;
        }
        if (option == "--empty-cell") {
            const std::optional<double> meq = parse_number(value);
            if (!meq || !(*meq > 0))
                return wrong_value(err, option, value, "a number in meq/L above 0, such as 0.001");
            schoeller.empty_cell = true;
            schoeller.empty_cell_meq = *meq;
            return true;
        }
        if (option == "--spacing")
            return take_integer(schoeller.pattern_spacing, 0, 1000);
        if (option == "--title")
            return take(k_switches, schoeller.title_shown);
        if (option == "--name")
            return take(k_switches, schoeller.name_shown);
    } else {
        StiffDrawing& stiff = parsed.stiff;
        if (option == "--max")
            return take_number(stiff.scale.max);
        if (option == "--step")
            return take_number(stiff.scale.step);
        if (option == "--format")
            return take(k_formats, stiff.format);
        if (option == "--colour")
            return take(k_stiff_colour_modes, stiff.colour_mode);
        if (option == "--label")
            return take(k_labels, stiff.label);
        if (option == "--compact") {
            stiff.compact = true;
            return true;
        }
        if (option == "--transparent")
            return take(k_switches, stiff.transparent);
        if (option == "--polygons-only") {
            // as in the window, ticking it unticks "Transparent"
            stiff.polygons_only = true;
            stiff.transparent = false;
            return true;
        }
        if (option == "--zoom-all") {
            parsed.zoom_all = true;
            return true;
        }
        if (option == "--title")
            return take(k_switches, stiff.title_shown);
        if (option == "--title-align")
            return take(k_title_alignments, stiff.title_alignment);
        if (option == "--name")
            return take(k_switches, stiff.word_shown);
        if (option == "--paper") {
            stiff.graph_paper_shown = true;
            return take(k_graph_papers, stiff.graph_paper.kind);
        }
        const auto paper_integer = [&](int lowest, int highest) -> std::optional<int> {
            parsed.paper_option = true;
            int number = 0;
            if (!take_integer(number, lowest, highest))
                return std::nullopt;
            return number;
        };
        if (option == "--paper-spacing") {
            const std::optional<int> spacing = paper_integer(1, 1000);
            stiff.graph_paper.spacing = spacing.value_or(stiff.graph_paper.spacing);
            return spacing.has_value();
        }
        if (option == "--paper-pen") {
            const std::optional<int> pen = paper_integer(0, 100);
            stiff.graph_paper_pen = pen.value_or(stiff.graph_paper_pen);
            return pen.has_value();
        }
        if (option == "--paper-multiple") {
            parsed.paper_multiple = paper_integer(1, 10000);
            return parsed.paper_multiple.has_value();
        }
        if (option == "--paper-divisor") {
            parsed.paper_divisor = paper_integer(1, 10000);
            return parsed.paper_divisor.has_value();
        }
    }
    usage_error(err, "option " + std::string(option) + " is not an option of draw " +
                         parsed.diagram_name);
    return false;
}

// The scales are checked with the options, before any reading, so that a bad one is told as
// the option it is.
bool check_scale(const DrawArguments& parsed, std::ostream& err) {
    if (parsed.diagram == Diagram::schoeller) {
        const SchoellerDrawing& options = parsed.schoeller;
        if (schoeller_scale_error(options.scale_max, options.scale_min).empty())
            return true;
        if (options.scale_min > 0 && options.scale_min < k_schoeller_lowest_min) {
            usage_error(err, "option --min " + point_form(options.scale_min) +
                                 ": must be at least 1e-9");
            return false;
        }
        if (options.scale_max > options.scale_min && options.scale_min > 0) {
            usage_error(err,
                        "option --max " + point_form(options.scale_max) + ": must be at most 1e11");
            return false;
        }
        usage_error(err, "the scale must run from a --min above 0 to a larger --max (min " +
                             point_form(options.scale_min) + ", max " +
                             point_form(options.scale_max) + ")");
        return false;
    }
    if (parsed.diagram == Diagram::stiff) {
        const auto given = [&](std::string_view name) {
            return std::any_of(parsed.options.begin(), parsed.options.end(),
                               [name](const GivenOption& option) { return option.name == name; });
        };
        if (parsed.zoom_all && (given("--max") || given("--step"))) {
            usage_error(err, "option --zoom-all sets --max and --step from the values read: give "
                             "one or the other");
            return false;
        }
        if (parsed.paper_option && !parsed.stiff.graph_paper_shown) {
            usage_error(err, "the options --paper-... need --paper, the graph paper to draw");
            return false;
        }
        const StiffScale& scale = parsed.stiff.scale;
        if (!(scale.max > 0)) {
            usage_error(err, "option --max " + point_form(scale.max) + ": must be above 0");
            return false;
        }
        if (!(scale.step > 0)) {
            usage_error(err, "option --step " + point_form(scale.step) + ": must be above 0");
            return false;
        }
        if (!stiff_scale_error(scale).empty()) {
            usage_error(err, "option --step " + point_form(scale.step) +
                                 ": more than 1000 ticks up to --max " + point_form(scale.max));
            return false;
        }
    }
    return true;
}

constexpr std::array<std::string_view, 14> k_value_options = {
    "--size",   "--rows",    "--choice",      "--cations", "--anions", "--colour", "--label",
    "--legend", "--circles", "--water-types", "--max",     "--min",    "--step",   "--format"};
// The value options only draw stabler has.
constexpr std::array<std::string_view, 4> k_stabler_value_options = {
    "--height", "--alkalinity", "--alkalinity-text", "--outside"};
// The value options of the Schoeller and Stiff drawings besides the common ones.
constexpr std::array<std::string_view, 12> k_curve_value_options = {
    "--empty-cell",    "--spacing",   "--title",          "--title-text",
    "--title-align",   "--name",      "--transparent",    "--paper",
    "--paper-spacing", "--paper-pen", "--paper-multiple", "--paper-divisor"};
constexpr std::array<std::string_view, 6> k_switch_options = {
    "--sans-no3", "--circle-area", "--graduations", "--auto-labels", "--dashes", "--compact"};
constexpr std::array<std::string_view, 2> k_curve_switch_options = {"--polygons-only",
                                                                    "--zoom-all"};

// The options are kept as given, to be taken once the diagram is known; nullopt when every
// argument was taken, else the exit status.
std::optional<int> parse_arguments(const std::vector<std::string>& args, DrawArguments& parsed,
                                   std::ostream& out, std::ostream& err) {
    CommandLine command_line([&](const std::string& arg) {
        // The first plain word names the diagram, the second the input.
        if (parsed.diagram_name.empty() && !(arg.size() > 1 && arg.front() == '-'))
            parsed.diagram_name = arg;
        else
            take_input(arg, parsed.files, err);
    });
    add_help_option(command_line, out);
    add_file_options(command_line, parsed.files, err);
    std::vector<std::string_view> switches(k_switch_options.begin(), k_switch_options.end());
    switches.insert(switches.end(), k_curve_switch_options.begin(), k_curve_switch_options.end());
    for (const std::string_view option : switches) {
        const std::string name(option);
        command_line.switch_option(name, [&parsed, name] { parsed.options.push_back({name, {}}); });
    }
    for (const std::string_view option : k_stabler_value_options) {
        const std::string name(option);
        command_line.value_option(name, true, "option " + name + " needs a value",
                                  [&parsed, name](const std::string& value) {
                                      parsed.options.push_back({name, value});
                                  });
    }
    std::vector<std::string_view> values(k_value_options.begin(), k_value_options.end());
    values.insert(values.end(), k_curve_value_options.begin(), k_curve_value_options.end());
    for (const std::string_view option : values) {
        const std::string name(option);
        command_line.value_option(name, true, "option " + name + " needs a value",
                                  [&parsed, name](const std::string& value) {
                                      parsed.options.push_back({name, value});
                                  });
    }
    return command_line.parse(args, err);
}

// Numbers the rows asked for 1, 2, 3... in the diagram's column of the drawn copy, the other
// analyses left out; false after a reported range past the last analysis.
bool number_rows(const DrawArguments& parsed, Document& document, std::ostream& err) {
    if (!parsed.rows)
        return true;
    AnalysisTable& table = document.table;
    const RowRange rows = *parsed.rows;
    if (rows.last > table.analysis_count) {
        report(err, parsed.files.input,
               "--rows " + std::to_string(rows.first) + "-" + std::to_string(rows.last) +
                   ": the table has " + std::to_string(table.analysis_count) + " analyses");
        return false;
    }
    const int column = indice_grid(table.grid, numbering_column(parsed.diagram));
    if (column < 0) {
        report(err, parsed.files.input,
               "no column " + std::string(numbering_column(parsed.diagram)) + " to number");
        return false;
    }
    for (int row = 1; row <= table.analysis_count; ++row)
        table.grid.set(row, column,
                       row >= rows.first && row <= rows.last ? std::to_string(row - rows.first + 1)
                                                             : std::string());
    return true;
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
void load_language(const CliSettings& settings, LanguageTexts& texts, UserDialogs& dialogs) {
    const std::string name = language_file_name(cli_setting(settings, settings::langage));
    if (name == k_language_file_fr &&
        !std::filesystem::exists(resource_path(settings.folders, k_language_file_fr)))
        return;
    if (!texts.charge_langue(resource_folders(settings.folders), name, false, dialogs))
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

// Draws on a recording that is thrown away: what the routine returns tells whether the picture
// can be drawn, before a picture replaces the previous one.
bool rehearse(const DrawRoutine& draw, QSize size) {
    QPicture recording;
    QPainter painter;
    if (!painter.begin(&recording))
        return false;
    draw(painter, size.width(), size.height());
    return painter.end();
}

// Rehearses the drawing, then exports it; drawing_error gives the refusal of the last drawing,
// empty when it drew. Returns 0 or the failure status after a report.
int export_drawing(const DrawArguments& parsed, PictureFormat format, QSize size,
                   const DrawRoutine& draw, const std::function<std::string()>& drawing_error,
                   std::ostream& err) {
    const std::string& output = parsed.files.output;
    if (!rehearse(draw, size)) {
        report(err, output, "the drawing cannot be recorded");
        return k_failure;
    }
    if (const std::string refused = drawing_error(); !refused.empty()) {
        report(err, parsed.files.input, refused);
        return k_failure;
    }
    if (!output_allowed(output, parsed.files.force, err))
        return k_failure;
    const Outcome exported =
        export_picture(draw, QFile::decodeName(QByteArray::fromStdString(output)), format, size,
                       parsed.files.force ? ReadOnlyTarget::replace : ReadOnlyTarget::refuse);
    if (!exported.ok()) {
        report(err, output, exported.error);
        return k_failure;
    }
    if (const std::string refused = drawing_error(); !refused.empty()) {
        report(err, parsed.files.input, refused);
        return k_failure;
    }
    return 0;
}

void warn_nothing_numbered(const DrawArguments& parsed, std::string_view what, std::ostream& err) {
    const std::string column(numbering_column(parsed.diagram));
    report_warnings(err, parsed.files.input,
                    {"no analysis is numbered 1 to " + std::to_string(slot_count(parsed.diagram)) +
                     " in column " + column + ", so no " + std::string(what) +
                     " is drawn (number them in the table, or use --rows A-B)"});
}

// What the drawings take from the command besides the document: the language of the texts
// drawn, and where the cells that are no number are told.
struct DrawInputs {
    const LanguageTexts& texts;
    NumberErrors& number_errors;
};

int draw_piper(const DrawArguments& parsed, PictureFormat format, const Document& document,
               const DrawInputs& inputs, std::ostream& err) {
    // The style table is read first, so that its unreadable cell is named as the table's.
    const StyleTableRead styles = read_style_table(document.piper.style_table);
    if (!styles) {
        report(err, parsed.files.input, styles.error);
        return k_failure;
    }
    if (parsed.piper.circles && !has_tds_values(document.table))
        report(err, parsed.files.input,
               "warning: no TDS values, so no circles: run ostreva-cli calc on the table first");

    const IonTable ions = table_ions_defaut();
    const PiperSource source{document, ions, QFont(QStringLiteral("Arial")), inputs.texts,
                             &inputs.number_errors};
    PiperDrawResult result;
    const DrawRoutine draw = [&](QPainter& painter, int width, int height) {
        result = piper_traite_canvas('F', painter, height, width, source, parsed.piper);
    };
    const int status = export_drawing(
        parsed, format, picture_size(k_square_reference_width, parsed.percent), draw,
        [&] { return result.error; }, err);
    if (status != 0)
        return status;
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

int draw_schoeller(const DrawArguments& parsed, PictureFormat format, Document& document,
                   const DrawInputs& inputs, std::ostream& err) {
    if (parsed.title_text)
        document.schoeller.place_title = *parsed.title_text;
    const IonTable ions = table_ions_defaut();
    const SchoellerSource source{document, ions, QFont(QStringLiteral("Arial")), inputs.texts,
                                 &inputs.number_errors};
    SchoellerDrawResult result;
    const DrawRoutine draw = [&](QPainter& painter, int width, int height) {
        result = schoeller_traite_canvas('F', painter, height, width, source, parsed.schoeller);
    };
    const int status = export_drawing(
        parsed, format, picture_size(k_square_reference_width, parsed.percent), draw,
        [&] { return result.error; }, err);
    if (status == 0 && result.drawn_slots == 0)
        warn_nothing_numbered(parsed, "curve", err);
    return status;
}

int draw_stiff(const DrawArguments& parsed, PictureFormat format, Document& document,
               const DrawInputs& inputs, std::ostream& err) {
    // The picture keeps the aspect of the last screen drawing; with no screen, that of the
    // format asked, as the window would draw it.
    DrawingSize screen(k_batch_screen_height);
    screen.apply_format(parsed.stiff.format);
    screen.record_screen_drawing();
    const QSize size = screen.export_size(ExportAspect::last_screen_drawing, parsed.percent);

    const IonTable ions = table_ions_defaut();
    StiffDrawing options = parsed.stiff;
    if (parsed.title_text)
        document.stiff.place_title = *parsed.title_text;
    // The picture is the page as it first opens: analyses past the default Max are framed by
    // "Zoom tout" unless the scale was given; --zoom-all frames them whatever their size.
    const bool scale_given =
        std::any_of(parsed.options.begin(), parsed.options.end(), [](const GivenOption& given) {
            return given.name == "--max" || given.name == "--step";
        });
    if (!scale_given && !options.graph_paper_shown) {
        rebuild_numbering(document);
        const double values_read = stiff_values_read(
            document.table.grid, ion_columns(document.table.grid, ions), document.stiff.slots);
        // values of 1e-5 meq/L or less leave the scale as it was
        const std::optional<StiffScale> scale =
            parsed.zoom_all ? zoom_tout(values_read_shown(values_read))
                            : first_opening_zoom(values_read, options.scale);
        if (scale)
            options.scale = *scale;
    }
    const StiffSource source{document, ions, QFont(QStringLiteral("Arial")), inputs.texts,
                             &inputs.number_errors};
    StiffDrawResult result;
    const DrawRoutine draw = [&](QPainter& painter, int width, int height) {
        result = stiff_traite_canvas('F', painter, height, width, source, options);
    };
    const int status = export_drawing(
        parsed, format, size, draw, [&] { return result.error; }, err);
    // The drawing's own notice says the same as this warning, in the language of the window.
    if (status == 0 && result.polygon_count == 0 && !options.graph_paper_shown)
        warn_nothing_numbered(parsed, "polygon", err);
    return status;
}

int draw_stabler(const DrawArguments& parsed, PictureFormat format, Document& document,
                 const DrawInputs& inputs, std::ostream& err) {
    const StablerDrawing& options = parsed.stabler;
    if (indice_grid(document.table.grid, options.alkalinity_column) < 0) {
        report(err, parsed.files.input,
               "--alkalinity " + options.alkalinity_column + ": the table has no such column");
        return k_failure;
    }
    // The picture keeps the aspect of the last screen drawing; with no screen, that of the
    // format asked, as the window would draw it.
    DrawingSize screen(k_batch_screen_height);
    screen.apply_format(options.format);
    screen.record_screen_drawing();
    const QSize size = screen.export_size(ExportAspect::last_screen_drawing, parsed.percent);

    const IonTable ions = table_ions_defaut();
    const StablerSource source{document, ions, QFont(QStringLiteral("Arial")), inputs.texts,
                               &inputs.number_errors};
    StablerDrawResult result;
    const DrawRoutine draw = [&](QPainter& painter, int width, int height) {
        result = stabler_traite_canvas('F', painter, height, width, source, options);
    };
    const int status = export_drawing(
        parsed, format, size, draw, [&] { return result.error; }, err);
    if (status == 0 && result.analysis_count == 0)
        warn_nothing_numbered(parsed, "bar", err);
    return status;
}

// The squared paper's multiple and divisor, when not given, are the settings f_mul and f_div,
// as the window shows them; false after a reported setting that is no whole number.
bool paper_factors(DrawArguments& parsed, const CliSettings& settings, std::ostream& err) {
    const auto factor = [&](const std::optional<int>& given, const SettingKey& key, int& target) {
        if (given) {
            target = *given;
            return true;
        }
        const std::string text = cli_setting(settings, key);
        const std::optional<int> stored = parse_integer(trim_view(text), 1, 10000);
        if (!stored) {
            usage_error(err, "setting " + std::string(key.key) + " = " + text +
                                 ": expected a whole number from 1 to 10000");
            return false;
        }
        target = *stored;
        return true;
    };
    GraphPaperOptions& paper = parsed.stiff.graph_paper;
    return factor(parsed.paper_multiple, settings::f_mul, paper.multiple) &&
           factor(parsed.paper_divisor, settings::f_div, paper.divisor);
}

} // namespace

int run_draw(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const AppFolders& folders) {
    DrawArguments parsed;
    if (const std::optional<int> stopped = parse_arguments(args, parsed, out, err))
        return *stopped;
    if (parsed.diagram_name.empty())
        return usage_error(err, "draw needs a diagram (" + word_list(k_diagrams) +
                                    ") and an input file");
    const std::optional<Diagram> diagram = find_word(k_diagrams, parsed.diagram_name);
    if (!diagram)
        return usage_error(err, "unknown diagram \"" + parsed.diagram_name + "\" (expected " +
                                    word_list(k_diagrams) + ")");
    parsed.diagram = *diagram;
    for (const GivenOption& option : parsed.options) {
        if (!take_option(option, parsed, err))
            return k_failure;
    }
    if (!check_scale(parsed, err))
        return k_failure;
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
    if (parsed.stiff.graph_paper_shown && !paper_factors(parsed, *settings, err))
        return k_failure;

    CliDialogs dialogs(err);
    DialogNumberErrors number_errors(dialogs);
    std::optional<Document> document =
        read_input(parsed.files.input, dialogs, err, parsed.files.reading);
    if (!document || !number_rows(parsed, *document, err))
        return k_failure;
    LanguageTexts texts;
    load_language(*settings, texts, dialogs);
    if (!ensure_gui_application()) {
        err << k_program << ": draw needs a graphical application, and another kind runs\n";
        return k_failure;
    }
    const DrawInputs inputs{texts, number_errors};
    switch (parsed.diagram) {
    case Diagram::schoeller:
        return draw_schoeller(parsed, *format, *document, inputs, err);
    case Diagram::stiff:
        return draw_stiff(parsed, *format, *document, inputs, err);
    case Diagram::stabler:
        return draw_stabler(parsed, *format, *document, inputs, err);
    case Diagram::piper:
        break;
    }
    return draw_piper(parsed, *format, *document, inputs, err);
}

} // namespace ostreva::cli
