/*
 * Turns the arguments of the draw command into one picture file of a Piper, Schoeller, Stiff,
 * Stabler or XY diagram. Options are first kept as name and value pairs, because their meaning
 * depends on the diagram, then taken into one DrawArguments and checked before the input is read.
 * The table read is adjusted in memory and handed to the drawing function of the diagram. That
 * function wraps its painting in a routine which export_drawing runs once on a throwaway recording
 * and again for the real file. The routine leaves its outcome in a local result, from which errors
 * and warnings are then reported.
 */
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
#include "diagrams/xy/drawing.h"
#include "diagrams/xy/geometry.h"
#include "diagrams/xy/regression.h"
#include "diagrams/xy/ticks.h"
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
// These bounds are inclusive and belong to parse_percent. The message for a wrong --size in
// take_option spells out 10 and 200 as text, so a change here has to be made there too.
constexpr int k_smallest_percent = 10;
constexpr int k_largest_percent = 200;

// The batch tool has no screen: it sizes the Stiff picture as the program does when it finds
// none, on a screen of this height.
constexpr int k_batch_screen_height = 1000;

// A new diagram needs a word in k_diagrams, a branch in take_option and a case in run_draw.
// Without its own branch in take_option it would be handled as Stiff, which is the final else
// there.
enum class Diagram { piper, schoeller, stiff, stabler, xy };

// Analysis rows A to B of the table, numbered 1, 2, 3... for the drawing.
struct RowRange {
    // Both ends are included, so the range holds last - first + 1 rows. parse_rows lets a range
    // through once 1 <= first <= last; whether the table has that many analyses is checked later
    // by number_rows.
    int first = 0;
    int last = 0;
};

// An option of the command line, kept until the diagram it belongs to is known.
struct GivenOption {
    // The name keeps its dashes, as in "--size", since take_option compares it with the full
    // spelling.
    std::string name;
    std::string value; // empty for a switch
};

// The presets of the XY window's buttons and of its isotope choice.
enum class XYPreset { durov, chadha, o18_h2, o18_cl, cl_o18, so4_o18 };

// An axis row as --x-axis and --y-axis give it.
struct XYAxisGiven {
    double min = 0;
    double max = 0;
    // Without a step or a start, set_axis_row leaves that cell of the axis table as it is, so a
    // preset's step outlives an --x-axis of two numbers.
    std::optional<double> step;
    std::optional<double> start;
};

// What draw xy takes besides the window's options.
struct XYArguments {
    // This holds the options as typed; draw_xy works on a copy, which prepare_xy completes with
    // units, title and isotope choice.
    XYDrawing drawing;
    // A heading given here replaces the one a preset sets, and it becomes the axis title as well.
    std::optional<std::string> x;
    std::optional<std::string> y;
    std::optional<XYAxisGiven> x_axis;
    std::optional<XYAxisGiven> y_axis;
    // Kept until the table is read, because applying a preset writes into the document's axis and
    // lines tables.
    std::optional<XYPreset> preset;
    std::optional<std::pair<double, double>> line; // slope and intercept
    std::optional<std::string> regression;         // "all" or a group
    bool label_all = false;
    // When not given, prepare_xy shows the units.
    std::optional<bool> units;
};

// The settings of the five diagrams stand side by side, and take_option fills those of the chosen
// diagram while the others keep their defaults. Later steps receive the whole structure and pick
// their own part.
struct DrawArguments {
    FileArguments files;
    std::string diagram_name;
    // run_draw sets this from diagram_name before it takes the first option, since take_option
    // branches on it. The value given here merely fills the field until then.
    Diagram diagram = Diagram::piper;
    std::vector<GivenOption> options;
    int percent = 100;
    std::optional<RowRange> rows;
    PiperDrawing piper;
    SchoellerDrawing schoeller;
    StiffDrawing stiff;
    StablerDrawing stabler;
    XYArguments xy;
    std::optional<std::string> title_text; // in place of the data file's place title
    // Draw xy sets this too; prepare_xy then fits both axis rows to the extent of the plotted
    // values.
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

// The order of the words in these tables is the order in which word_list shows them in an error
// message. Two words may share a value, but a repeated word would be useless, as find_word stops
// at the first match.
constexpr std::array<Word<PiperChoice>, 3> k_choices{{
    {"global", PiperChoice::global},
    {"cations", PiperChoice::cations},
    {"anions", PiperChoice::anions},
}};
// The digits are words compared as text, not numbers, so "01" is refused where "1" is taken.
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
// This table lacks "transparent", so that word is refused for Schoeller and does not appear among
// the expected ones in the message.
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
// The accented word matches when the argument has the same bytes as this literal; "square" is the
// spelling that does not depend on the encoding of the terminal.
constexpr std::array<Word<SheetFormat>, 3> k_formats{{
    {"a4", SheetFormat::a4},
    {"carré", SheetFormat::square},
    {"square", SheetFormat::square},
}};
constexpr std::array<Word<Diagram>, 5> k_diagrams{{
    {"piper", Diagram::piper},
    {"schoeller", Diagram::schoeller},
    {"stiff", Diagram::stiff},
    {"stabler", Diagram::stabler},
    {"xy", Diagram::xy},
}};
constexpr std::array<Word<XYUnit>, 6> k_xy_units{{
    {"meq", XYUnit::meq_l},
    {"mg", XYUnit::mg_l},
    {"fc", XYUnit::concentration_factor},
    {"meq/L", XYUnit::meq_l},
    {"mg/L", XYUnit::mg_l},
    {"factor", XYUnit::concentration_factor},
}};
constexpr std::array<Word<XYPreset>, 6> k_xy_presets{{
    {"durov", XYPreset::durov},
    {"chadha", XYPreset::chadha},
    {"18O-2H", XYPreset::o18_h2},
    {"18O-Cl", XYPreset::o18_cl},
    {"Cl-18O", XYPreset::cl_o18},
    {"SO4-18O", XYPreset::so4_o18},
}};
// Which axes a choice of --log or --abs applies to: X, Y.
constexpr std::array<Word<std::pair<bool, bool>>, 4> k_xy_axes{{
    {"x", {true, false}},
    {"y", {false, true}},
    {"xy", {true, true}},
    {"none", {false, false}},
}};
// Unlike k_labels this table has no "date", so draw xy refuses a label by date and lists the words
// it does take.
constexpr std::array<Word<SampleLabel>, 9> k_xy_labels{{
    {"rien", SampleLabel::none},
    {"libelle", SampleLabel::libelle},
    {"libellé", SampleLabel::libelle},
    {"nom", SampleLabel::name},
    {"numero", SampleLabel::number},
    {"none", SampleLabel::none},
    {"label", SampleLabel::libelle},
    {"name", SampleLabel::name},
    {"number", SampleLabel::number},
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
// One choice of three stands for two flags of the Piper drawing. take_option sets both flags from
// it, so a later --water-types fully replaces an earlier one and the two flags cannot both end up
// set.
enum class WaterTypes { off, before, after };
constexpr std::array<Word<WaterTypes>, 3> k_water_types{{
    {"off", WaterTypes::off},
    {"before", WaterTypes::before},
    {"after", WaterTypes::after},
}};

// Compares the whole text, case included, and gives the value of the first equal word. "Piper" is
// therefore not found in k_diagrams, while "piper" is.
template <typename Value, std::size_t N>
std::optional<Value> find_word(const std::array<Word<Value>, N>& words, std::string_view text) {
    for (const auto& word : words) {
        if (word.text == text)
            return word.value;
    }
    return std::nullopt;
}

// Joins the words with commas and puts "or" before the last one: k_switches gives "on or off",
// k_formats gives "a4, carré or square".
template <typename Value, std::size_t N>
std::string word_list(const std::array<Word<Value>, N>& words) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        // With three words, i = 1 adds a comma and i = 2, where i + 1 equals N, adds "or". The
        // first word gets nothing before it.
        if (i > 0)
            list += i + 1 == N ? " or " : ", ";
        list += words[i].text;
    }
    return list;
}

// The whole text must be a number from 10 to 200. "50%" is refused because reading stops before
// the end of the text, and empty text because from_chars finds no digits.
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
    // from_chars reads a point whatever the locale, so a comma is turned into one first: "2,5"
    // becomes 2.5. The text is a copy, and the caller's value stays as typed for the error
    // message.
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "nan" and "inf". Writing the test as !(value > 0) refuses a NaN,
    // which value <= 0 would let through, and the upper bound refuses infinity.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
        value > 1e6)
        return std::nullopt;
    return value;
}

// The result is false in each case, so that a caller can report and give up in one return
// statement. In the functions that return an optional bool, this false means "known but wrong" and
// stays distinct from nullopt, "not known here".
bool wrong_value(std::ostream& err, std::string_view option, const std::string& value,
                 const std::string& expected) {
    usage_error(err, "option " + std::string(option) + ": wrong value \"" + value +
                         "\" (expected " + expected + ")");
    return false;
}

// The option's value looked up among its words into target; false after a reported wrong value.
template <typename Value, std::size_t N, typename Target>
bool take_word(const std::array<Word<Value>, N>& words, std::string_view option,
               const std::string& value, std::ostream& err, Target& target) {
    const std::optional<Value> found = find_word(words, value);
    if (!found)
        return wrong_value(err, option, value, word_list(words));
    // The target is written once the word has been found, so a wrong value leaves the default in
    // place.
    target = *found;
    return true;
}

// A number written with a point or a comma, whatever the separator of the table's numbers.
std::optional<double> parse_number(std::string text) {
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Zero and negative numbers pass; the limits that depend on the option are tested by the
    // callers or by check_scale. The finite test is there because from_chars reads "inf" and "nan"
    // as numbers.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Both bounds are included and the whole text must be digits, with a leading minus at most.
// Blanks, a plus sign, a fraction such as "2.5" and a number too large for an int give nullopt.
std::optional<int> parse_integer(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// There is no upper limit here because the table has not been read when the options are taken. A
// number too large for an int is refused by from_chars itself.
std::optional<int> parse_row(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

// "A-B", or "A" for one row.
std::optional<RowRange> parse_rows(std::string_view text) {
    // For "3-7" the dash is at 1, so the parts are "3" and "7". For "5" there is no dash, substr
    // takes the whole text and the same row serves as both ends. "-3" has an empty first part and
    // "1-2-3" leaves "2-3" as its second part, so both are refused.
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
    // Piper and XY would get the Schoeller count, but they do not reach this: take_option does not
    // offer them --rows, and their drawing functions do not warn about numbering.
    return numbered_for_stiff(diagram) ? k_stiff_slot_count : k_schoeller_slots;
}

std::string_view numbering_column(Diagram diagram) {
    return numbered_for_stiff(diagram) ? "Stiff" : "Schoeller";
}

// The options of draw stabler of its own; nullopt for an option it does not know here, else
// whether it was taken (false after a reported error).
std::optional<bool> take_stabler_option(const GivenOption& given, StablerDrawing& stabler,
                                        std::ostream& err) {
    // Asked by take_option for options it has not already handled for all the diagrams, such as
    // --size, or for the numbered ones, such as --rows.
    const std::string_view option = given.name;
    const std::string& value = given.value;
    if (option == "--height") {
        int height = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), height);
        // The height is tried in an A4 layout whatever --format says, so the answer does not
        // depend on which of the two options comes first.
        if (value.empty() || error != std::errc{} || end != value.data() + value.size() ||
            !stabler_layout_error({SheetFormat::a4, height}).empty())
            return wrong_value(err, option, value,
                               "a whole number of thousandths from 1, such as 100");
        stabler.element_height = height;
        return true;
    }
    if (option == "--alkalinity") {
        // Any text is taken here, as the headings are not known yet; draw_stabler looks the column
        // up once the table is read.
        stabler.alkalinity_column = value;
        return true;
    }
    if (option == "--alkalinity-text") {
        stabler.alkalinity_text = value;
        return true;
    }
    if (option == "--outside") {
        return take_word(k_switches, option, value, err, stabler.outside);
    }
    if (option == "--format") {
        return take_word(k_formats, option, value, err, stabler.format);
    }
    if (option == "--label") {
        return take_word(k_labels, option, value, err, stabler.label);
    }
    // take_option goes on from here to its message that the diagram has no such option.
    return std::nullopt;
}

// Numbers separated by commas, each written with a point; none when one is no number or the
// count is outside lowest..highest.
std::optional<std::vector<double>> parse_number_list(const std::string& text, std::size_t lowest,
                                                     std::size_t highest) {
    // The comma separates the numbers, so it cannot be a decimal sign as in parse_number: "0,5" is
    // the two numbers 0 and 5. "0,100,10" is cut at positions 1 and 5 into 0, 100 and 10.
    std::vector<double> numbers;
    std::size_t start = 0;
    // The comparison includes the end of the text on purpose. After a trailing comma, as in
    // "8,10,", start equals the size and the empty last piece is refused; with a plain < the list
    // would pass as two numbers.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // One bad piece refuses the whole list, including a piece with a blank before its number,
        // as in "0, 100".
        if (piece.empty() || error != std::errc{} || end != piece.data() + piece.size() ||
            !std::isfinite(value))
            return std::nullopt;
        numbers.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (numbers.size() < lowest || numbers.size() > highest)
        return std::nullopt;
    return numbers;
}

// An axis row MIN,MAX[,STEP[,START]]: a step above 0 that gives at most 2000 ticks.
std::optional<XYAxisGiven> parse_axis(const std::string& text) {
    const std::optional<std::vector<double>> numbers = parse_number_list(text, 2, 4);
    if (!numbers)
        return std::nullopt;
    // The minimum may be larger than the maximum; nothing here refuses or swaps them.
    XYAxisGiven axis{(*numbers)[0], (*numbers)[1], std::nullopt, std::nullopt};
    if (numbers->size() > 2) {
        const double step = (*numbers)[2];
        // The distance is taken without its sign, so reversed bounds are counted correctly.
        // "0,100,10" makes 10 steps and passes, while "0,100,0.01" makes 10000 and is refused
        // before it can flood the drawing with ticks.
        if (!(step > 0) || std::fabs(axis.max - axis.min) / step > k_most_xy_ticks)
            return std::nullopt;
        axis.step = step;
    }
    if (numbers->size() > 3)
        axis.start = (*numbers)[3];
    return axis;
}

// The options of draw xy of its own; nullopt for an option it does not know here, else whether
// it was taken (false after a reported error).
std::optional<bool> take_xy_option(const GivenOption& given, XYArguments& xy, std::ostream& err) {
    const std::string_view option = given.name;
    const std::string& value = given.value;
    XYDrawing& drawing = xy.drawing;
    const auto take = [&](const auto& words, auto& target) {
        return take_word(words, option, value, err, target);
    };
    // Each use sets both axes, so the last one wins as a whole: --log x followed by --log y leaves
    // the Y axis alone logarithmic. On a wrong word neither flag is touched.
    const auto take_axes = [&](bool& x, bool& y) {
        std::pair<bool, bool> axes;
        if (!take(k_xy_axes, axes))
            return false;
        x = axes.first;
        y = axes.second;
        return true;
    };
    if (option == "--x" || option == "--y") {
        // The heading is kept without the blanks around it because prepare_xy looks for an exact
        // match among the table's quantities. A blank heading is refused at once.
        if (trim_view(value).empty())
            return wrong_value(err, option, value, "a heading of the table, such as Ca");
        (option == "--x" ? xy.x : xy.y) = std::string(trim_view(value));
        return true;
    }
    if (option == "--unit")
        return take(k_xy_units, drawing.unit);
    if (option == "--log")
        return take_axes(drawing.x_log, drawing.y_log);
    if (option == "--abs")
        return take_axes(drawing.x_absolute, drawing.y_absolute);
    if (option == "--x-axis" || option == "--y-axis") {
        const std::optional<XYAxisGiven> axis = parse_axis(value);
        if (!axis)
            return wrong_value(err, option, value,
                               "MIN,MAX[,STEP[,START]] with a step above 0 giving at most 2000 "
                               "ticks, such as 0,100,10");
        (option == "--x-axis" ? xy.x_axis : xy.y_axis) = axis;
        return true;
    }
    if (option == "--preset") {
        // The starting value is needed for take to have a target and is replaced before it is
        // used.
        XYPreset preset = XYPreset::durov;
        if (!take(k_xy_presets, preset))
            return false;
        xy.preset = preset;
        return true;
    }
    if (option == "--line") {
        // Exactly two numbers are asked for: "8,10" becomes slope 8 and intercept 10.
        const std::optional<std::vector<double>> numbers = parse_number_list(value, 2, 2);
        if (!numbers)
            return wrong_value(err, option, value, "A,B for y = A.x + B, such as 8,10");
        xy.line = std::make_pair((*numbers)[0], (*numbers)[1]);
        return true;
    }
    if (option == "--regression") {
        // The integer is parsed just to check it. The text itself is stored, since prepare_xy
        // compares it with "all" and otherwise passes it on as the group.
        if (value != "all" && !parse_integer(value, 1, k_group_count))
            return wrong_value(err, option, value, "all or a group from 1 to 30");
        xy.regression = value;
        return true;
    }
    if (option == "--colour")
        return take(k_colour_modes, drawing.colour_mode);
    if (option == "--label")
        return take(k_xy_labels, drawing.label);
    if (option == "--legend")
        return take(k_switches, drawing.legend_shown);
    // Read into a local bool first, because the field is an optional that must stay empty when the
    // option is absent or wrong.
    if (option == "--units") {
        bool units = true;
        if (!take(k_switches, units))
            return false;
        xy.units = units;
        return true;
    }
    // Each name points to the flag it turns on, within the caller's XYArguments. --zoom-all has no
    // flag here: take_option has already recorded it, and the entry makes the option count as
    // known instead of falling through to the error.
    const std::array<std::pair<std::string_view, bool*>, 8> switches = {{
        {"--histogram", &drawing.histogram},
        {"--lines", &drawing.lines},
        {"--rings", &drawing.rings},
        {"--bisector", &drawing.bisector},
        {"--avoid-missing", &drawing.avoid_missing},
        {"--auto-labels", &drawing.auto_labels},
        {"--label-all", &xy.label_all},
        {"--zoom-all", nullptr},
    }};
    for (const auto& [name, target] : switches) {
        if (option == name) {
            if (target != nullptr)
                *target = true;
            return true;
        }
    }
    return std::nullopt;
}

// Takes the value of an option given for the diagram; false after a reported error, also for an
// option the diagram has not.
bool take_option(const GivenOption& given, DrawArguments& parsed, std::ostream& err) {
    // Options shared by several diagrams are tried first, then those of the chosen diagram. Each
    // match returns, so whatever reaches the end of the function is an option the diagram does not
    // have. Later options overwrite earlier ones, as the caller passes them in the order typed.
    const std::string_view option = given.name;
    const std::string& value = given.value;
    const auto take = [&](const auto& words, auto& target) {
        return take_word(words, option, value, err, target);
    };
    // Any finite number is taken, even a negative one, since a limit such as max above min can be
    // judged only when both options are known. check_scale does that afterwards.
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
    // Piper is left out of this test, so for it the option runs on to the message at the end of
    // the function.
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
            // Both flags are assigned, not just the chosen one, so "off" also undoes an earlier
            // "before" or "after".
            piper.examples_before = when == WaterTypes::before;
            piper.examples_after = when == WaterTypes::after;
            return true;
        }
        if (option == "--circles") {
            const std::optional<double> factor = parse_factor(value);
            if (!factor)
                return wrong_value(err, option, value, "a factor above 0, such as 10 or 2.5");
            // A factor switches the circles on by itself, as does --circle-area, which leaves the
            // factor as it stands. The two options can therefore come in either order.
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
    } else if (parsed.diagram == Diagram::xy) {
        // Recording the option does not end the work: take_xy_option must still be called, as it
        // is what recognises the name and returns.
        if (option == "--zoom-all")
            parsed.zoom_all = true;
        if (const std::optional<bool> taken = take_xy_option(given, parsed.xy, err))
            return *taken;
    } else if (option == "--rows") {
        // This branch stands before those of Stabler, Schoeller and Stiff, so it serves all three,
        // and after those of Piper and XY, which therefore refuse --rows.
        const std::optional<RowRange> rows = parse_rows(value);
        if (!rows)
            return wrong_value(err, option, value, "analysis rows A-B such as 1-10, from 1");
        const int most = slot_count(parsed.diagram);
        // The rows will be numbered from 1, so a range longer than the number of slots would give
        // some analyses a number with no slot. Both ends count: 1-10 is ten rows.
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
            // Zero is refused along with negative numbers, because a logarithmic scale has no
            // place for it.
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
        // Stiff is what remains once the other four diagrams have had their branches.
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
            // The order of the options matters here: --transparent on after --polygons-only turns
            // transparency back on, whereas before it the setting is undone.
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
            // The paper is marked as shown before its word is checked. A wrong word ends the
            // command, so the half-made setting is not used.
            stiff.graph_paper_shown = true;
            return take(k_graph_papers, stiff.graph_paper.kind);
        }
        // Notes that an option of the paper was given, so that check_scale can ask for --paper,
        // then reads the number. An empty result means the error has been reported.
        const auto paper_integer = [&](int lowest, int highest) -> std::optional<int> {
            parsed.paper_option = true;
            int number = 0;
            if (!take_integer(number, lowest, highest))
                return std::nullopt;
            return number;
        };
        if (option == "--paper-spacing") {
            const std::optional<int> spacing = paper_integer(1, 1000);
            // On a refused number the old spacing is kept, and the return value is what stops the
            // command.
            stiff.graph_paper.spacing = spacing.value_or(stiff.graph_paper.spacing);
            return spacing.has_value();
        }
        if (option == "--paper-pen") {
            const std::optional<int> pen = paper_integer(0, 100);
            stiff.graph_paper_pen = pen.value_or(stiff.graph_paper_pen);
            return pen.has_value();
        }
        if (option == "--paper-multiple") {
            // The optional itself is stored: left empty it tells paper_factors to look in the
            // settings.
            parsed.paper_multiple = paper_integer(1, 10000);
            return parsed.paper_multiple.has_value();
        }
        if (option == "--paper-divisor") {
            parsed.paper_divisor = paper_integer(1, 10000);
            return parsed.paper_divisor.has_value();
        }
    }
    // The command line knows the options of all the diagrams, so a valid option of another one
    // gets this far, such as --dashes given to draw piper.
    usage_error(err, "option " + std::string(option) + " is not an option of draw " +
                         parsed.diagram_name);
    return false;
}

// The scales are checked with the options, before any reading, so that a bad one is told as
// the option it is.
bool check_scale(const DrawArguments& parsed, std::ostream& err) {
    if (parsed.diagram == Diagram::schoeller) {
        const SchoellerDrawing& options = parsed.schoeller;
        // This call alone decides whether the scale is good. The tests below it just choose which
        // option the message should name.
        if (schoeller_scale_error(options.scale_max, options.scale_min).empty())
            return true;
        // A minimum that is positive but too small, such as 1e-10, is blamed on --min.
        if (options.scale_min > 0 && options.scale_min < k_schoeller_lowest_min) {
            usage_error(err, "option --min " + point_form(options.scale_min) +
                                 ": must be at least 1e-9");
            return false;
        }
        // Here the minimum is within its limit and below the maximum, so what remains to blame is
        // a maximum that is too large.
        if (options.scale_max > options.scale_min && options.scale_min > 0) {
            usage_error(err,
                        "option --max " + point_form(options.scale_max) + ": must be at most 1e11");
            return false;
        }
        // The remaining cases are a minimum of zero or less, or a maximum that is not above the
        // minimum. Both values are shown because either may be the wrong one.
        usage_error(err, "the scale must run from a --min above 0 to a larger --max (min " +
                             point_form(options.scale_min) + ", max " +
                             point_form(options.scale_max) + ")");
        return false;
    }
    if (parsed.diagram == Diagram::stiff) {
        // The typed options are searched because the scale cannot tell: it holds default values
        // when nothing was given.
        const auto given = [&](std::string_view name) {
            return std::any_of(parsed.options.begin(), parsed.options.end(),
                               [name](const GivenOption& option) { return option.name == name; });
        };
        if (parsed.zoom_all && (given("--max") || given("--step"))) {
            usage_error(err, "option --zoom-all sets --max and --step from the values read: give "
                             "one or the other");
            return false;
        }
        // Tested after all the options are taken, so --paper-spacing may come before --paper.
        if (parsed.paper_option && !parsed.stiff.graph_paper_shown) {
            usage_error(err, "the options --paper-... need --paper, the graph paper to draw");
            return false;
        }
        const StiffScale& scale = parsed.stiff.scale;
        // Max is judged before step and both before the number of ticks, so the tick message is
        // kept for a scale whose two numbers are fine by themselves.
        if (!(scale.max > 0)) {
            usage_error(err, "option --max " + point_form(scale.max) + ": must be above 0");
            return false;
        }
        if (!(scale.step > 0)) {
            usage_error(err, "option --step " + point_form(scale.step) + ": must be above 0");
            return false;
        }
        // A max of 200 with a step of 0.1 would ask for 2000 ticks and is refused here.
        if (!stiff_scale_error(scale).empty()) {
            usage_error(err, "option --step " + point_form(scale.step) +
                                 ": more than 1000 ticks up to --max " + point_form(scale.max));
            return false;
        }
    }
    // Piper, Stabler and XY have no scale to compare at this point; the axis rows of XY were
    // checked one by one in parse_axis.
    return true;
}

// These lists tell the command line parser which names exist and whether a value follows. They do
// not say which diagram an option belongs to; take_option does. A new option must be added in both
// places, or it will not be recognised or will be refused as foreign to the diagram.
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
// --zoom-all is registered here once for both Stiff and XY.
constexpr std::array<std::string_view, 2> k_curve_switch_options = {"--polygons-only",
                                                                    "--zoom-all"};
// The options only draw xy has.
constexpr std::array<std::string_view, 11> k_xy_value_options = {
    "--x",      "--y",      "--unit", "--log",        "--abs",  "--x-axis",
    "--y-axis", "--preset", "--line", "--regression", "--units"};
constexpr std::array<std::string_view, 6> k_xy_switch_options = {
    "--histogram", "--lines", "--rings", "--bisector", "--avoid-missing", "--label-all"};

// The options are kept as given, to be taken once the diagram is known; nullopt when every
// argument was taken, else the exit status.
std::optional<int> parse_arguments(const std::vector<std::string>& args, DrawArguments& parsed,
                                   std::ostream& out, std::ostream& err) {
    // An argument with a dash followed by more characters is not taken for the diagram, even when
    // it comes first; it is passed to take_input.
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
    switches.insert(switches.end(), k_xy_switch_options.begin(), k_xy_switch_options.end());
    for (const std::string_view option : switches) {
        const std::string name(option);
        // The name is captured by value, as the callback runs during parse, when the loop's own
        // string is gone. parsed is captured by reference and belongs to the caller. Callbacks add
        // to one list, which keeps the options in the order typed.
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
    values.insert(values.end(), k_xy_value_options.begin(), k_xy_value_options.end());
    for (const std::string_view option : values) {
        const std::string name(option);
        command_line.value_option(name, true, "option " + name + " needs a value",
                                  [&parsed, name](const std::string& value) {
                                      // The value is stored unchecked, since the diagram may be
                                      // named after its options: in "--size 50 piper" the size is
                                      // seen first.
                                      parsed.options.push_back({name, value});
                                  });
    }
    // The status for a finished command, such as help or a bad argument, comes from the parser and
    // is passed on as it is.
    return command_line.parse(args, err);
}

// Numbers the rows asked for 1, 2, 3... in the diagram's column of the drawn copy, the other
// analyses left out; false after a reported range past the last analysis.
bool number_rows(const DrawArguments& parsed, Document& document, std::ostream& err) {
    // Without --rows the numbers already in the table's column decide what is drawn.
    if (!parsed.rows)
        return true;
    AnalysisTable& table = document.table;
    const RowRange rows = *parsed.rows;
    // A range that runs past the table is refused as a whole, not shortened: 5-12 on ten analyses
    // is an error.
    if (rows.last > table.analysis_count) {
        report(err, parsed.files.input,
               "--rows " + std::to_string(rows.first) + "-" + std::to_string(rows.last) +
                   ": the table has " + std::to_string(table.analysis_count) + " analyses");
        return false;
    }
    // A negative index means the table has no such column.
    const int column = indice_grid(table.grid, numbering_column(parsed.diagram));
    if (column < 0) {
        report(err, parsed.files.input,
               "no column " + std::string(numbering_column(parsed.diagram)) + " to number");
        return false;
    }
    // All the analyses are rewritten, not just the range. For 4-6 rows 4, 5 and 6 receive 1, 2 and
    // 3 and the others become empty; old numbers left in place would compete for the same slots.
    // The change is made in the document in memory.
    for (int row = 1; row <= table.analysis_count; ++row)
        table.grid.set(row, column,
                       row >= rows.first && row <= rows.last ? std::to_string(row - rows.first + 1)
                                                             : std::string());
    return true;
}

// The output is checked before any work: a picture that cannot be written costs no reading.
std::optional<PictureFormat> check_output(const std::string& output, std::ostream& err) {
    // The name is decoded to a QString just as export_drawing does it, so the extension tested
    // here belongs to the file written later.
    const std::optional<PictureFormat> format =
        format_from_extension(QFile::decodeName(QByteArray::fromStdString(output)));
    if (!format) {
        report(err, output, "unknown picture type (expected .svg, .pdf, .png, .jpg or .bmp)");
        return std::nullopt;
    }
    const std::filesystem::path path(output);
    // With an error code these calls do not throw. A path that cannot be examined counts as not
    // being a folder, which lets the first test pass and makes the second one report.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        report(err, output, "is a folder, not a file");
        return std::nullopt;
    }
    // A bare name such as "a.svg" has an empty parent path, which would not be found as a folder,
    // so the current folder is put in its place.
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
    // If the French file does exist it is read like that of any other language; this way out is
    // for the case where it is absent.
    if (name == k_language_file_fr &&
        !std::filesystem::exists(resource_path(settings.folders, k_language_file_fr)))
        return;
    if (!texts.charge_langue(resource_folders(settings.folders), name, false, dialogs))
        dialogs.inform("warning: language texts not read, the French texts are used");
}

// Fonts and painting need a graphical application. The batch tool makes its own on the
// offscreen platform, unless the user chose a platform; it lives until the process ends.
bool ensure_gui_application() {
    // Qt allows one application object per process. If the caller already has one it is used, but
    // it must be a QGuiApplication, as a plain QCoreApplication has no fonts.
    if (QCoreApplication::instance() != nullptr)
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // The variable has to be set before the application is constructed, because Qt picks its
    // platform at that moment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
    // like the application itself. As locals they would be gone when this function returns.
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
    // The loop is bounded by the grid's rows as well as by the analysis count, so a count larger
    // than the grid does not lead to reading past its end.
    for (int row = 1; row <= table.analysis_count && row < table.grid.row_count(); ++row) {
        // One number is enough for the answer, so the search stops there.
        if (est_nombre(table.grid.cell(row, column)))
            return true;
    }
    return false;
}

// Draws on a recording that is thrown away: what the routine returns tells whether the picture
// can be drawn, before a picture replaces the previous one.
bool rehearse(const DrawRoutine& draw, QSize size) {
    // QPicture stores the painting commands instead of producing pixels, so the full routine runs
    // without a file being touched. The return value tells whether recording worked; a refusal by
    // the drawing itself is left in the caller's result.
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
    // This can be asked only after the rehearsal, because running the routine is what fills the
    // result that drawing_error reads.
    if (const std::string refused = drawing_error(); !refused.empty()) {
        report(err, parsed.files.input, refused);
        return k_failure;
    }
    // Permission to overwrite is asked once the drawing is known to be possible, so a refused
    // drawing is reported first and leaves an existing picture untouched.
    if (!output_allowed(output, parsed.files.force, err))
        return k_failure;
    const Outcome exported =
        export_picture(draw, QFile::decodeName(QByteArray::fromStdString(output)), format, size,
                       parsed.files.force ? ReadOnlyTarget::replace : ReadOnlyTarget::refuse);
    if (!exported.ok()) {
        report(err, output, exported.error);
        return k_failure;
    }
    // The export has run the routine again and replaced its result, so the question is put a
    // second time for the drawing that went into the file.
    if (const std::string refused = drawing_error(); !refused.empty()) {
        report(err, parsed.files.input, refused);
        return k_failure;
    }
    return 0;
}

// Called after a successful export, this adds a warning and leaves the exit status at 0. The
// number range and column name come from slot_count and numbering_column, the same functions
// --rows relies on.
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
    // Both members are references to locals of run_draw, which stay alive until the drawing
    // function has returned.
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
    // Missing TDS values do not stop the command, since the rest of the diagram can be drawn
    // without circles.
    if (parsed.piper.circles && !has_tds_values(document.table))
        report(err, parsed.files.input,
               "warning: no TDS values, so no circles: run ostreva-cli calc on the table first");

    const IonTable ions = table_ions_defaut();
    const PiperSource source{document, ions, QFont(QStringLiteral("Arial")), inputs.texts,
                             &inputs.number_errors};
    // The result lives outside the routine because a DrawRoutine hands nothing back to its caller.
    // It is filled by the rehearsal and again by the export, and what is read below comes from the
    // last run.
    PiperDrawResult result;
    const DrawRoutine draw = [&](QPainter& painter, int width, int height) {
        // The routine receives width then height, but the drawing function takes height then
        // width. Both are ints, so the compiler would not notice an exchange. The other four
        // drawings have the same order.
        result = piper_traite_canvas('F', painter, height, width, source, parsed.piper);
    };
    const int status = export_drawing(
        parsed, format, picture_size(k_square_reference_width, parsed.percent), draw,
        [&] { return result.error; }, err);
    if (status != 0)
        return status;
    // Notices are reported only after a successful export, so a failed command shows its error
    // without warnings about a picture that does not exist.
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
    // The title is replaced in the document in memory, where the drawing looks for it. An empty
    // --title-text counts as given and blanks the title.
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
    // An empty diagram is still written and still counts as success; the warning explains why
    // there is no curve.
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
    // The format must be applied before the drawing is recorded, since the export size asked for
    // next follows the recorded drawing.
    screen.record_screen_drawing();
    const QSize size = screen.export_size(ExportAspect::last_screen_drawing, parsed.percent);

    const IonTable ions = table_ions_defaut();
    // A copy is needed because the scale may be changed below, while the parsed arguments stay as
    // given.
    StiffDrawing options = parsed.stiff;
    if (parsed.title_text)
        document.stiff.place_title = *parsed.title_text;
    // The picture is the page as it first opens: analyses past the default Max are framed by
    // "Zoom tout" unless the scale was given; --zoom-all frames them whatever their size.
    const bool scale_given =
        std::any_of(parsed.options.begin(), parsed.options.end(), [](const GivenOption& given) {
            return given.name == "--max" || given.name == "--step";
        });
    // With the graph paper shown the scale is left alone, as it is when --max or --step was typed.
    // check_scale has already refused --zoom-all together with either of them.
    if (!scale_given && !options.graph_paper_shown) {
        // The slots are rebuilt first because stiff_values_read goes through them, and number_rows
        // may just have rewritten the column they follow.
        rebuild_numbering(document);
        const double values_read = stiff_values_read(
            document.table.grid, ion_columns(document.table.grid, ions), document.stiff.slots);
        // values of 1e-5 meq/L or less leave the scale as it was
        const std::optional<StiffScale> scale =
            parsed.zoom_all ? zoom_tout(values_read_shown(values_read))
                            : first_opening_zoom(values_read, options.scale);
        // When no new scale comes back, the default max and step stay in use.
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
    // This could not be tested with the options, as it needs the table's headings. The column used
    // by default goes through the same test as one that was given.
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
    // As for the other numbered diagrams, a picture without analyses is written and explained by a
    // warning.
    if (status == 0 && result.analysis_count == 0)
        warn_nothing_numbered(parsed, "bar", err);
    return status;
}

// The row of the lines table the reference line takes, and the one the regression takes.
constexpr int k_reference_row = 6;
constexpr int k_regression_row = 5;
constexpr std::string_view k_regression_text = "y = a . x + b";
constexpr std::string_view k_reference_text = "droite météorique mondiale";

// Writes the ends of a line of the lines table and ticks it; a line that misses the box stays
// as it was, not drawn.
bool set_table_line(TextGrid& lines, int row, double a, double b, const XYFrame& frame) {
    // The line y = a.x + b is cut to the axes' box. For y = 8x + 10 with x from -15 to 10 and y
    // from -100 to 100, it enters at (-13.75, -100) and leaves at (10, 90).
    const std::optional<XYSegment> ends = clip_line(a, b, frame);
    // The sizes of the table are tested before writing because it comes from the document and may
    // have fewer rows or columns than the cells used here.
    if (!ends || lines.row_count() <= row || lines.col_count() < 12)
        return false;
    // Columns 6 to 9 receive x and y of one end, then x and y of the other. The grid holds text,
    // so the numbers are written out with general_form.
    lines.set(row, 6, general_form(ends->first.x));
    lines.set(row, 7, general_form(ends->first.y));
    lines.set(row, 8, general_form(ends->second.x));
    lines.set(row, 9, general_form(ends->second.y));
    // The mark in column 3 is what makes the line drawn. apply_xy_preset empties the same cell to
    // take the reference line off.
    lines.set(row, 3, "x");
    return true;
}

void set_axis_row(TextGrid& axes, int row, double min, double max, std::optional<double> step,
                  std::optional<double> start) {
    axes.set(row, axis_column::min, general_form(min));
    axes.set(row, axis_column::max, general_form(max));
    // An absent step or start leaves the cell alone instead of clearing it. With a preset of 0 to
    // 100 by 10, "--x-axis 0,50" therefore keeps the step of 10.
    if (step)
        axes.set(row, axis_column::step, general_form(*step));
    if (start)
        axes.set(row, axis_column::start, general_form(*start));
}

// The quantities, titles and bounds of a preset, as its button or isotope choice sets them.
void apply_xy_preset(XYPreset preset, Document& document, XYDrawing& drawing) {
    XYSettings& xy = document.xy;
    struct Axis {
        const char* quantity;
        const char* title;
        double min, max, step;
    };
    // The oxygen axis is shared by the four isotope presets: it is X in two of them and Y in the
    // other two.
    const Axis delta18 = {"18O", "d18O% V-SMOW", -15, 10, 5};
    // Row 1 of the axis table is X and row 2 is Y. Both rows are fully rewritten, with a start of
    // 0, so no bound from the document's former axes is left over.
    const auto set = [&](const Axis& x, const Axis& y, XYIsotopePreset isotopes) {
        xy.x_quantity = x.quantity;
        xy.x_title = x.title;
        xy.y_quantity = y.quantity;
        xy.y_title = y.title;
        set_axis_row(xy.axis_table, 1, x.min, x.max, x.step, 0.0);
        set_axis_row(xy.axis_table, 2, y.min, y.max, y.step, 0.0);
        drawing.isotopes = isotopes;
    };
    switch (preset) {
    case XYPreset::durov:
        set({"Durov_X_SO4_HCO3", "Durov_X_SO4_HCO3", 0, 100, 10},
            {"Durov_Y_NaK_Ca", "Durov_Y_NaK_Ca", 0, 100, 10}, XYIsotopePreset::others);
        break;
    case XYPreset::chadha:
        set({"Ca+Mg-Na-K", "Ca+Mg-Na-K", 0, 100, 10},
            {"HCO3+CO3-Cl-SO4", "HCO3+CO3-Cl-SO4", 0, 100, 10}, XYIsotopePreset::others);
        break;
    case XYPreset::o18_h2:
        set(delta18, {"2H", "d2H% V-SMOW", -100, 100, 20}, XYIsotopePreset::o18_h2);
        break;
    case XYPreset::o18_cl:
        set(delta18, {"Cl", "Cl mg/L", 0, 1000, 200}, XYIsotopePreset::o18_cl);
        break;
    case XYPreset::cl_o18:
        set({"Cl", "Cl mg/L", 0, 1000, 200}, delta18, XYIsotopePreset::cl_o18);
        break;
    case XYPreset::so4_o18:
        set({"SO4", "SO4 mg/L", 0, 1000, 200}, delta18, XYIsotopePreset::so4_o18);
        break;
    }
    // The isotope choice first takes the reference line off; the meteoric line comes back with
    // its own preset.
    if (xy.lines_table.row_count() > k_reference_row)
        xy.lines_table.set(k_reference_row, 3, "");
}

// Gathers the points from the quantities named in the document at the time of the call, so it must
// come after they have been chosen. The style table is known to be readable by then, as draw_xy
// refuses the command otherwise.
XYPlot xy_plot_of(const Document& document, const IonTable& ions, const XYDrawing& drawing) {
    const TextGrid& grid = document.table.grid;
    const XYQuantity x = xy_quantity(grid, ions, document.xy.x_quantity);
    const XYQuantity y = xy_quantity(grid, ions, document.xy.y_quantity);
    return xy_plot(grid, document.table.analysis_count, read_style_table(document.xy.style_table),
                   x, y,
                   {drawing.unit, drawing.x_absolute, drawing.y_absolute, drawing.avoid_missing});
}

// The box is read back from the axis table as it stands, so a caller must have finished changing
// its rows first.
XYFrame xy_frame_of(const Document& document, const XYDrawing& drawing) {
    return {read_axis_row(document.xy.axis_table, 1, drawing.x_log).axis,
            read_axis_row(document.xy.axis_table, 2, drawing.y_log).axis};
}

// Sets the document and the options as the window would show them before its drawing; false
// after a reported quantity the table has not.
bool prepare_xy(const DrawArguments& parsed, Document& document, const IonTable& ions,
                XYDrawing& drawing, std::ostream& out, std::ostream& err) {
    const XYArguments& given = parsed.xy;
    XYSettings& xy = document.xy;
    // The preset comes first so that the options after it can change parts of it: --preset 18O-Cl
    // with --x-axis -10,0,2 keeps the quantities and replaces the X bounds.
    if (given.preset)
        apply_xy_preset(*given.preset, document, drawing);
    const std::vector<std::string> quantities = xy_quantity_list(document.table.grid);
    const auto choose = [&](const std::optional<std::string>& name, std::string& quantity,
                            std::string& title) {
        if (name) {
            quantity = *name;
            // The title follows the heading, otherwise a preset's title would stay on an axis that
            // now shows something else.
            title = *name;
        }
    };
    choose(given.x, xy.x_quantity, xy.x_title);
    choose(given.y, xy.y_quantity, xy.y_title);
    // Both quantities are checked wherever they came from: an option, a preset or the document
    // itself. A preset can therefore fail here on a table without an 18O column.
    for (const std::string* name : {&xy.x_quantity, &xy.y_quantity}) {
        if (std::find(quantities.begin(), quantities.end(), *name) == quantities.end()) {
            report(err, parsed.files.input, "no column " + *name + " to draw");
            return false;
        }
    }
    // The search cannot miss, as both names were found just above, so the distance is a valid
    // position in the list.
    const auto index = [&](const std::string& name) {
        return static_cast<int>(std::find(quantities.begin(), quantities.end(), name) -
                                quantities.begin());
    };
    xy.x_index = index(xy.x_quantity);
    xy.y_index = index(xy.y_quantity);
    if (given.x_axis)
        set_axis_row(xy.axis_table, 1, given.x_axis->min, given.x_axis->max, given.x_axis->step,
                     given.x_axis->start);
    if (given.y_axis)
        set_axis_row(xy.axis_table, 2, given.y_axis->min, given.y_axis->max, given.y_axis->step,
                     given.y_axis->start);
    // For mg/L or meq/L both axes get the same caption. For the concentration factor X gets none
    // and Y gets "(mmol/L)".
    const std::string unit = drawing.unit == XYUnit::mg_l ? "(mg/L)" : "(meq/L)";
    drawing.x_unit = drawing.unit == XYUnit::concentration_factor ? "" : unit;
    drawing.y_unit = drawing.unit == XYUnit::concentration_factor ? "(mmol/L)" : unit;
    drawing.units_shown = given.units.value_or(true);
    if (parsed.title_text) {
        drawing.title_shown = true;
        drawing.title = *parsed.title_text;
    }
    // Done after the axis options, so where the values give bounds these replace an --x-axis or
    // --y-axis. The plot is built here because the extents depend on the chosen quantities, the
    // unit and the treatment of missing values.
    if (parsed.zoom_all) {
        const XYPlot plot = xy_plot_of(document, ions, drawing);
        for (const auto& [row, extent] : {std::pair{1, plot.x_extent}, {2, plot.y_extent}}) {
            if (const std::optional<XYAxisBounds> bounds = zoom_tout_row(extent))
                set_axis_row(xy.axis_table, row, bounds->min, bounds->max, bounds->step, 0.0);
        }
    }
    if (given.label_all) {
        const int column = indice_grid(document.table.grid, "XY");
        if (column < 0) {
            // The diagram is still worth drawing without labels, so a missing column is a warning
            // and the work goes on.
            report_warnings(err, parsed.files.input, {"no column XY, so no labels"});
        } else {
            for (int row = 1; row <= document.table.analysis_count; ++row)
                document.table.grid.set(row, column, "x");
        }
    }
    // The frame is read now that presets, options and zoom have all written to the axis rows.
    // Taken earlier, it would cut the lines below to a box that is no longer the one drawn.
    const XYFrame frame = xy_frame_of(document, drawing);
    const bool meteoric = given.preset == XYPreset::o18_h2;
    if (given.line || meteoric) {
        // The 18O-2H preset brings the line y = 8x + 10; a --line given with it takes its place
        // and then does not receive the meteoric caption.
        const auto [a, b] = given.line.value_or(std::make_pair(8.0, 10.0));
        if (!set_table_line(xy.lines_table, k_reference_row, a, b, frame))
            report_warnings(err, parsed.files.input,
                            {"the line y = " + point_form(a) + ".x + " + point_form(b) +
                             " misses the axes, so it is not drawn"});
        else if (meteoric && !given.line)
            xy.lines_table.set(k_reference_row, 4, std::string(k_reference_text));
    }
    if (given.regression) {
        XYRegressionChoice choice;
        choice.all_groups = *given.regression == "all";
        // Exactly one of the two flags is set: "all" selects the first, and a group such as "3"
        // the second.
        choice.one_group = !choice.all_groups;
        choice.group = *given.regression;
        const XYPlot plot = xy_plot_of(document, ions, drawing);
        const XYRegression fit = regression(regression_points(document.table.grid, plot, choice));
        const XYRegressionTexts texts =
            regression_texts(fit, xy.x_quantity, xy.y_quantity, "no line can be fitted");
        // The figures of the fit are results, so they go to the output stream and not among the
        // messages. They are printed before the picture is made, and also when no line could be
        // fitted.
        out << texts.quantity << '\n'
            << texts.count << '\n'
            << texts.model << '\n'
            << texts.error << '\n';
        if (!texts.title.empty())
            out << texts.title << '\n';
        // A fitted line that misses the frame has its figures printed all the same; it just gets
        // no row in the lines table and no caption.
        if (fit.fitted && set_table_line(xy.lines_table, k_regression_row, fit.a, fit.b, frame))
            xy.lines_table.set(k_regression_row, 4, std::string(k_regression_text));
    }
    return true;
}

int draw_xy(const DrawArguments& parsed, PictureFormat format, Document& document,
            const DrawInputs& inputs, std::ostream& out, std::ostream& err) {
    const StyleTableRead styles = read_style_table(document.xy.style_table);
    if (!styles) {
        report(err, parsed.files.input, styles.error);
        return k_failure;
    }
    const IonTable ions = table_ions_defaut();
    // prepare_xy completes this copy, and the routine below reads it by reference, so all changes
    // must be made before the first drawing.
    XYDrawing options = parsed.xy.drawing;
    if (!prepare_xy(parsed, document, ions, options, out, err))
        return k_failure;
    const XYSource source{document, ions, QFont(QStringLiteral("Arial")), inputs.texts};
    XYDrawResult result;
    const DrawRoutine draw = [&](QPainter& painter, int width, int height) {
        result = xy_traite_canvas('F', painter, height, width, source, options);
    };
    // A logarithmic axis whose minimum is not above 0 is corrected by its first drawing, as the
    // window corrects it: the picture shows the corrected axis, and the message is a warning.
    const QSize size = picture_size(k_square_reference_width, parsed.percent);
    // A copy of the axis table is kept because drawing can change the document's own; comparing
    // the two afterwards shows whether a correction took place.
    const TextGrid axes = document.xy.axis_table;
    rehearse(draw, size);
    // A failure with changed axes is a corrected axis, and export_drawing then draws with the
    // correction. A failure with unchanged axes is not reported here, because the rehearsal in
    // export_drawing meets it again and reports it as an error.
    if (!result && document.xy.axis_table != axes)
        report_warnings(err, parsed.files.input, {one_line(result.error)});
    const int status = export_drawing(
        parsed, format, size, draw, [&] { return one_line(result.error); }, err);
    if (status != 0)
        return status;
    if (!result.notices.empty()) {
        std::vector<std::string> notices;
        for (const std::string& notice : result.notices)
            notices.push_back(one_line(notice));
        // The notices are gathered first and reported in one call, each reduced to a single line.
        report_warnings(err, parsed.files.input, notices);
    }
    return 0;
}

// The squared paper's multiple and divisor, when not given, are the settings f_mul and f_div,
// as the window shows them; false after a reported setting that is no whole number.
bool paper_factors(DrawArguments& parsed, const CliSettings& settings, std::ostream& err) {
    // A value from the command line wins and was already checked by take_option. One from the
    // settings is text a user may have edited, so it is trimmed and held to the same range, 1 to
    // 10000.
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
    // The second factor is not looked at when the first one fails, so a single message is shown.
    return factor(parsed.paper_multiple, settings::f_mul, paper.multiple) &&
           factor(parsed.paper_divisor, settings::f_div, paper.divisor);
}

} // namespace

int run_draw(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const AppFolders& folders) {
    DrawArguments parsed;
    // An empty result means the command should go on. A status, even 0 as after a request for
    // help, ends it here.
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
    // The options are taken in the order typed, and the first wrong one ends the command with its
    // message.
    for (const GivenOption& option : parsed.options) {
        if (!take_option(option, parsed, err))
            return k_failure;
    }
    // This needs the complete set of options, since it compares them with one another.
    if (!check_scale(parsed, err))
        return k_failure;
    // A missing input or output is reported after the options, so a mistyped option is named
    // first.
    if (parsed.files.input.empty())
        return usage_error(err, "draw needs an input file");
    if (parsed.files.output.empty())
        return usage_error(err, "draw needs a picture file (-o)");

    const std::optional<PictureFormat> format = check_output(parsed.files.output, err);
    if (!format)
        return k_failure;
    // The kind is judged from the name before settings or table are loaded, so an unsuitable input
    // costs little.
    if (!readable_kind(file_kind(parsed.files.input))) {
        report(err, parsed.files.input, "unknown input type (expected .qzd or .tsv)");
        return k_failure;
    }
    const std::optional<CliSettings> settings =
        load_settings(parsed.files.settings_file, folders, err);
    if (!settings)
        return k_failure;
    // The separator is set before the table is read, as its numbers depend on it. One given on the
    // command line wins; otherwise the locale decides, and "fr_FR.UTF-8" gives a comma.
    set_decimal_separator(parsed.files.separator.value_or(
        decimal_separator_for_locale(numeric_locale_from_environment())));
    // The paper's factors wait until here because they may come from the settings, which have just
    // been loaded.
    if (parsed.stiff.graph_paper_shown && !paper_factors(parsed, *settings, err))
        return k_failure;

    CliDialogs dialogs(err);
    DialogNumberErrors number_errors(dialogs);
    std::optional<Document> document =
        read_input(parsed.files.input, dialogs, err, parsed.files.reading);
    // The rows are numbered right after reading, so the drawing functions find the column already
    // rewritten. Both calls report their own errors.
    if (!document || !number_rows(parsed, *document, err))
        return k_failure;
    LanguageTexts texts;
    load_language(*settings, texts, dialogs);
    // This must come before the drawing functions, which create a QFont as soon as they set up
    // their source.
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
    case Diagram::xy:
        return draw_xy(parsed, *format, *document, inputs, out, err);
    // Piper leaves the switch for the return below it, so the function ends in a return whatever
    // the value.
    case Diagram::piper:
        break;
    }
    return draw_piper(parsed, *format, *document, inputs, err);
}

} // namespace ostreva::cli
