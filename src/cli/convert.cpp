/*
 * Turns a command line into a run of the batch tool, carries out the convert and settings
 * commands, and supplies the steps for reading, checking and writing files. run_cli picks the
 * command from the first argument; the command registers its option handlers on a CommandLine,
 * parses, then goes through prepare_files, read_input and write_output in that order. A handler
 * ends the parsing by throwing CommandStop, which parse turns into an exit status; the later steps
 * report on err and return nullopt or false, which the command turns into status 2. The decimal
 * separator is set outside the objects passed around, so prepare_files has to run before numbers
 * are read or written. CliDialogs answers the questions a user would otherwise be asked.
 */
#include "cli/convert.h"

#include "cli/cli_common.h"
#ifdef OSTREVA_CLI_DRAW
#include "cli/draw.h"
#endif
#include "core/codec.h"
#include "core/document.h"
#include "core/language.h"
#include "core/numbers.h"
#include "io/data_file.h"
#include "io/tsv_table.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

namespace ostreva {

namespace cli {

// A const at namespace scope has internal linkage unless it was declared extern before, so the
// declarations in cli_common.h have to be included here for other source files to link to this
// name and to k_usage.
const std::string_view k_program = "ostreva-cli";

// One literal joined from adjacent pieces, so each line needs its own \n. The draw pieces depend
// on the same macro as the draw branch of run_cli, which keeps the text and the accepted commands
// in step. Nothing ties the option names, defaults and limits written here to the handlers: a
// change in add_file_options or add_input_options has to be repeated by hand.
const std::string_view k_usage =
    "Usage:\n"
    "  ostreva-cli convert INPUT -o OUTPUT [--force] [--sep , | .] [--settings FILE]\n"
    "  ostreva-cli calc INPUT -o OUTPUT [--force] [--sep , | .] [--settings FILE]\n"
    "              [calculation options]\n"
    "  ostreva-cli species INPUT -o OUTPUT.tsv [--force] [--sep , | .] [--settings FILE]\n"
    "              [--db FILE] [--tc T]\n"
    "  ostreva-cli settings [--settings FILE]\n"
#ifdef OSTREVA_CLI_DRAW
    "  ostreva-cli draw DIAGRAM INPUT -o PICTURE [--force] [--size PERCENT]\n"
    "              [--settings FILE] [drawing options]\n"
#endif
    "  ostreva-cli --help\n"
    "\n"
    "Commands:\n"
    "  convert   Reads a table of water analyses and writes it in another format.\n"
    "  calc      Reads a table, computes every analysis and writes the completed table.\n"
    "  species   Reads a table and writes the ion-pair speciation of every analysis with a\n"
    "            pH, one line per species: row, Nom, species, molality (mol/kgw), activity,\n"
    "            log γ and share of its element's total (0 to 1); --db names the database.\n"
    "  settings  Shows the settings the batch tool works with, one \"key = value\" line each.\n"
#ifdef OSTREVA_CLI_DRAW
    "  draw      Draws a diagram of a table (DIAGRAM: piper, schoeller, stiff, stabler or xy)\n"
    "            as a picture: .svg, .pdf, .png, .jpg or .bmp, chosen by the extension of\n"
    "            PICTURE.\n"
#endif
    "\n"
    "Files, chosen by extension:\n"
    "  .qzd      data file: the table, its groups and legends, colours, diagram settings\n"
    "            and labels\n"
    "  .tsv      UTF-8 tab-separated table, first line the headings (the table only)\n"
    "\n"
    "Options:\n"
    "  -o OUTPUT   the file to write; it is replaced only when the whole conversion worked,\n"
    "              and never when it is a folder, a device, a pipe or a link to nothing\n"
    "  --force     replaces OUTPUT even when it is read-only\n"
    "  --sep , | . decimal separator of the numbers (default: the locale's, from LC_ALL,\n"
    "              LC_NUMERIC or LANG)\n"
    "  --settings FILE\n"
    "              the settings file to read instead of ~ostreva.~prm of the program folder\n"
    "              (OSTREVA_HOME when set); the batch tool only reads it, options given on\n"
    "              the command line take precedence\n"
    "  --encoding utf-8|cp1252\n"
    "              the encoding of a .tsv input (default utf-8: a table with other bytes is\n"
    "              refused, naming the line and column of the first one)\n"
    "  --keep-going\n"
    "              go on when a row of a data file holds more than 1000 columns, which are\n"
    "              left out with a warning (without it that input fails with status 2)\n"
    "  -h, --help  shows this text\n"
    "\n"
    "Calculation options (defaults: the program's, or those of the settings file):\n"
    "  --model 0..5      activity model: 0 WATEQ Debye-Hückel, 1 Debye-Hückel simple,\n"
    "                    2 Debye-Hückel, 3 Güntelberg, 4 Davies, 5 ion pairs (the speciation\n"
    "                    of the database's species) (default 0)\n"
    "  --mode avec|sans  with or without H+ and OH- (default avec)\n"
    "  --tc T            reference temperature of cCALC, and temperature of the analyses\n"
    "                    without T°C, in °C (default 25)\n"
    "  --db FILE         thermodynamic database in the WATEQ4F format, or a saved\n"
    "                    wateq4f_comma.dat (default: the one of the program folder, if any)\n"
    "  --tds-sans-sio2   leave SiO2 out of the ion sums and the TDS\n"
    "  --cf              concentration factors\n"
    "  --hco3 0..4       HCO3: 0 = H+, 1 = ka1 x CO2 / H+, 2 unchanged (default), 3 = 0,\n"
    "                    4 such that the balance is 0\n"
    "  --alu 0..3        Al 3+: 0 = H+, 1 = 4 H+, 2 unchanged, 3 = 0\n"
    "  --factors HEADING=F,...\n"
    "                    correction factors of ion columns, e.g. Na=2,Cl=0.5\n"
    "  --bca k,L,sT,Lb,sB\n"
    "                    calcium bicarbonate precipitation correction: TDS coefficient,\n"
    "                    TDS limit, TDS blurring, balance limit, balance blurring\n"
    "  --seed N          seed of the blurring, so that a run can be repeated\n"
    "  --runs N          runs of the calculation, as pressing \"Calculer\" again (default 1)\n"
    "  --threads N       threads computing the analyses, 1 to 1024 (default: one a core);\n"
    "                    every count gives the same output\n"
    "  --alu, --factors and --bca exclude one another.\n"
#ifdef OSTREVA_CLI_DRAW
    "\n"
    "Drawing options (defaults: those of the diagram's window):\n"
    "  --size PERCENT    picture size, 10 to 200 (default 100: 1502 pixels high; Piper and\n"
    "                    Schoeller 1502 wide, Stiff as wide as its format asks)\n"
    "Options of draw piper:\n"
    "  --choice global|cations|anions\n"
    "                    both triangles and the diamond, or one triangle (default global)\n"
    "  --cations 0..2    cation triangle: 0 Ca + Mg, 1 Na+K + Mg, 2 Na+K + Ca (default 0)\n"
    "  --anions 0..2     anion triangle: 0 Cl+NO3 + SO4, 1 Cl+NO3 + HCO3+CO3,\n"
    "                    2 SO4 + HCO3+CO3 (default 0)\n"
    "  --sans-no3        NO3 counted as 0\n"
    "  --graduations     the triangles' sides numbered 20, 40, 60, 80 besides 0 and 100\n"
    "  --auto-labels     labels placed clear of one another and of the points, with a line\n"
    "                    to their point when moved away (\"placement automatique\")\n"
    "  --colour couleur|nb|gris|transparent\n"
    "                    colour, black and white, grey, or colour on no background\n"
    "  --circles FACTOR  circles of radius TDS x FACTOR / 100 thousandths around the samples;\n"
    "                    the TDS column is filled by calc\n"
    "  --circle-area     circles of area proportional to TDS (factor 10 unless --circles)\n"
    "  --label rien|libelle|nom|numero|date\n"
    "                    the text by the points the \"Piper\" cell names (C, A, L): none,\n"
    "                    \"Libellé\", \"Nom\", \"n\" or \"Date\" (also none, label, name,\n"
    "                    number; default nom)\n"
    "  --legend on|off   the legend of the groups (default on)\n"
    "  --water-types off|before|after\n"
    "                    the examples of water types, drawn before or after the samples\n"
    "                    (default off)\n"
    "Options of draw schoeller (the analyses drawn are numbered 1 to 25 in column\n"
    "Schoeller) and draw stiff (numbered 1 to 40 in column Stiff):\n"
    "  --rows A-B        draws analysis rows A to B (at most 25, or 40), numbered 1, 2, 3...\n"
    "                    in the order of the table; the file itself is left as it is\n"
    "  --label rien|libelle|nom|numero|date\n"
    "                    the name of each analysis (default nom)\n"
    "  --max V           schoeller: top of the meq/L scale (default 300); stiff: the meq/L\n"
    "                    reaching the frame's edge (default 3; without --max and --step,\n"
    "                    analyses beyond 3 are framed as \"Zoom tout\" frames them)\n"
    "  --min V           schoeller: bottom of the meq/L scale, 1e-9 or more (default 0.001;\n"
    "                    --max at most 1e11)\n"
    "  --colour couleur|nb|gris\n"
    "                    colour, black and white or grey (default couleur); stiff also takes\n"
    "                    groupe: each polygon filled with its group's colour\n"
    "  --dashes          schoeller: the curves in the dash patterns of their slots\n"
    "  --auto-labels     schoeller: each name beside the end of its curve, clear of the other\n"
    "                    names, the points and the texts, with a line to its curve when moved\n"
    "                    away (\"placement automatique\")\n"
    "  --step V          stiff: the step of the scale in meq/L (default 0.5)\n"
    "  --format a4|square\n"
    "                    stiff: an upright A4 page or a square (default a4)\n"
    "  --compact         stiff: every polygon in one frame\n"
    "  --title on|off    the title (default on for schoeller, off for stiff)\n"
    "  --title-text TEXT the title's text, in place of the data file's\n"
    "  --name on|off     the diagram's name, \"Schöeller-Berkaloff\" or \"Stiff\" (default on)\n"
    "  --empty-cell V    schoeller: an empty or zero cell counts V meq/L, above 0\n"
    "                    (\"cellule vide\"; default: no point)\n"
    "  --spacing N       schoeller: the spacing of the dash patterns in thousandths of the\n"
    "                    width, 0 to 1000 (\"écart\", default 15)\n"
    "  --title-align right|centre|left\n"
    "                    stiff: where the title stands on its line (default right)\n"
    "  --transparent on|off\n"
    "                    stiff: the polygons seen through one another, no white page\n"
    "                    (default on)\n"
    "  --polygons-only   stiff: the polygons alone, no frame, scale or text (not transparent)\n"
    "  --zoom-all        stiff: --max and --step set from the largest value read, as \"Zoom\n"
    "                    tout\" sets them (values of 1e-5 meq/L or less keep the scale)\n"
    "  --paper axono-h|axono-v|135|120-150|squared\n"
    "                    stiff: a graph paper in place of the polygons (\"Grilles\")\n"
    "  --paper-spacing N stiff: the paper's line spacing, thousandths, 1 to 1000 (default 25)\n"
    "  --paper-pen N     stiff: the paper's line width in pixels, 0 to 100 (default 1)\n"
    "  --paper-multiple N, --paper-divisor N\n"
    "                    stiff: a squared millimetre is a third of the spacing x N / N pixels,\n"
    "                    1 to 10000 (default: the settings f_mul and f_div)\n"
    "Options of draw stabler (the analyses drawn are those of draw stiff, numbered 1 to 40 in\n"
    "column Stiff; --rows, --label and --format as for stiff):\n"
    "  --height H        the distance between two analyses, thousandths (default 100)\n"
    "  --alkalinity COLUMN\n"
    "                    the column read as alkalinity (default HCO3; a column that is no ion\n"
    "                    is read in meq/L, as TAC)\n"
    "  --alkalinity-text TEXT\n"
    "                    the name of the alkalinity segment (default Alcalinité)\n"
    "  --outside on|off  the names of the segments outside the bars (default on)\n"
    "Options of draw xy (one quantity against another, one symbol per analysis of a shown\n"
    "group; --label, --legend and --colour as for piper, --title-text as for stiff):\n"
    "  --x HEADING, --y HEADING\n"
    "                    the quantities, any column from T°C on, n, TDS, Libellé or Groupe\n"
    "                    (default those of the data file, Ca and HCO3 at first)\n"
    "  --unit meq|mg|fc  ions in meq/L, in mg/L (other columns: their second figure), or the\n"
    "                    concentration factor against mmol/L (default meq)\n"
    "  --log x|y|xy|none decimal-logarithmic axes; a minimum not above 0 is set to a\n"
    "                    hundredth of the maximum, with a warning\n"
    "  --abs x|y|xy|none the absolute values on those axes (\"Abs.\")\n"
    "  --x-axis MIN,MAX[,STEP[,START]], --y-axis MIN,MAX[,STEP[,START]]\n"
    "                    the bounds, the step between ticks (at most 2000 ticks) and the\n"
    "                    value a tick falls on (\"déb pas\")\n"
    "  --zoom-all        the bounds and steps rounded out around the values read (\"Zoom\n"
    "                    tout\"), applied after the preset and the axes given\n"
    "  --preset durov|chadha|18O-2H|18O-Cl|Cl-18O|SO4-18O\n"
    "                    the quantities, titles and bounds of the Durov and Chadha buttons\n"
    "                    and of the isotope choice; 18O-2H draws the meteoric line\n"
    "                    y = 8.x + 10, the titles in the delta notation\n"
    "  --line A,B        the reference line y = A.x + B across the axes\n"
    "  --regression all|GROUP\n"
    "                    the least-squares line of the points drawn (of every group, or of\n"
    "                    one), drawn across the axes; its texts are written on standard\n"
    "                    output\n"
    "  --label-all       every analysis labelled (else those whose XY cell is set)\n"
    "  --auto-labels     labels placed clear of one another and of the points\n"
    "  --units on|off    the unit captions under the axis titles (default on)\n"
    "  --histogram, --lines, --rings, --bisector\n"
    "                    bars down to the X axis, the points joined in row order, a circle\n"
    "                    round each point, the line y = x\n"
    "  --avoid-missing   analyses with an empty cell are left out and counted\n"
    "  The drawing's titles, group styles and moved labels are those of the data file.\n"
#endif
    "\n"
    "Exit status: 0 success, 2 bad usage, unreadable input or failed write.\n";

// Languages whose usual decimal separator is a comma; a few territories of these languages
// write a point and are listed below.
constexpr std::array<std::string_view, 47> k_comma_languages = {
    "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr", "gl",
    "hr", "hu", "id", "is", "it", "ka", "kk", "ky", "lb", "lt", "lv", "mk", "mn", "nb", "nl", "nn",
    "no", "oc", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "tt", "uk", "vi"};
// Keys are lower case and joined by an underscore, the form decimal_separator_for_locale builds.
// An entry matters only when its language is in the comma list: "es_mx" gives a point although
// "es" alone gives a comma.
constexpr std::array<std::string_view, 14> k_point_territories = {
    "az_ir", "de_ch", "de_li", "es_do", "es_gt", "es_hn", "es_mx",
    "es_ni", "es_pa", "es_pr", "es_sv", "es_us", "fr_ch", "it_ch"};
// The reverse exception: "en" is not a comma language, so "en_dk" needs its own entry. The array
// size must equal the number of entries in these lists. A spare slot would hold an empty view,
// which an empty locale name would match, and here that would turn the point into a comma.
constexpr std::array<std::string_view, 1> k_comma_territories = {"en_dk"};

// N is deduced, so one function serves the lists of 47, 14 and 1 entries. The comparison is exact
// and case-sensitive; the caller lowers the word first.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Lowers A to Z by arithmetic instead of std::tolower, whose result depends on the C locale in
// force. Other bytes, those of UTF-8 sequences included, pass unchanged. "fr_CH.UTF-8" becomes
// "fr_ch.utf-8".
std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// The search includes the quotes, so that a name does not match as the tail of a longer one: for
// the file a.tsv, a reason with "a.tsv" in quotes goes out without the prefix, while one that
// quotes "data.tsv" still gets it. The reason passes through one_line, so line breaks inside it
// cannot split the report.
void report(std::ostream& err, const std::string& file, std::string_view reason) {
    // A reason that names the file itself ("Cannot read "NAME": …", ""NAME", line 4: …") is
    // enough: the name is not said twice.
    if (reason.find('"' + file + '"') != std::string_view::npos)
        err << k_program << ": " << one_line(reason) << '\n';
    else
        err << k_program << ": " << file << ": " << one_line(reason) << '\n';
}

// Unlike report, this keeps the file name in front even when the warning quotes it. An empty list
// writes nothing, and a warning has no effect on the exit status by itself; callers decide that
// from other results.
void report_warnings(std::ostream& err, const std::string& file,
                     const std::vector<std::string>& warnings) {
    for (const auto& warning : warnings) {
        err << k_program << ": " << file << ": warning: " << one_line(warning) << '\n';
    }
}

// Returning the status lets a command write "return usage_error(...)", and lets
// stop_with_usage_error wrap the same value in a CommandStop. The message is written as given,
// without one_line.
int usage_error(std::ostream& err, std::string_view message) {
    err << k_program << ": " << message << "\nTry 'ostreva-cli --help'.\n";
    return k_failure;
}

void add_help_option(CommandLine& command_line, std::ostream& out) {
    // The handler runs as soon as the option is met. An earlier wrong argument has therefore
    // already stopped the parsing with its own error, and whatever follows the option is not
    // handled. Since the exception becomes status 0 inside parse, help also works without INPUT or
    // -o, which are checked only after parsing.
    command_line.switch_option("-h,--help", [&out] {
        out << k_usage;
        throw CommandStop{0};
    });
}

void add_settings_option(CommandLine& command_line, std::optional<std::string>& file,
                         std::ostream& err) {
    // The handler keeps references to file and err, so both must outlive the parsing; the commands
    // here declare their variables before the CommandLine. The joined form is allowed, which is
    // how "--settings=" arrives as an empty value.
    command_line.value_option(
        "--settings", true, "option --settings needs a file name", [&](const std::string& value) {
            if (value.empty())
                stop_with_usage_error(err, "option --settings needs a file name");
            // The optional doubles as the "already given" mark. A second --settings is an error
            // instead of silently replacing the first.
            if (file)
                stop_with_usage_error(err, "option --settings given twice");
            file = value;
        });
}

// The settings file named on the command line must be there; the program folder's may be
// missing, as on a machine where the program never ran, and then every key has its default.
// Either way the file is only read: a batch run never creates or changes the user's settings.
std::optional<CliSettings> load_settings(const std::optional<std::string>& named,
                                         const AppFolders& folders, std::ostream& err) {
    CliSettings settings;
    settings.folders = folders;
    // A name from the command line is used as it stands, while the default path is derived from
    // the folders. The path is kept in the result, because run_settings prints it as the source of
    // its listing.
    settings.file = named ? std::filesystem::path(*named) : settings_file(folders);
    settings.lines = read_settings_lines(settings.file);
    const std::string name = settings.file.string();
    // Only a named file has to exist. For the default file, found stays false without any message,
    // and the run goes on with defaults.
    if (named && !settings.lines.found) {
        report(err, name, "no such settings file");
        return std::nullopt;
    }
    // A file that is there but cannot be read is handled by who asked for it: a named one ends the
    // command, the program folder's own one only causes a warning.
    if (settings.lines.error) {
        if (named) {
            report(err, name, settings.lines.error.message);
            return std::nullopt;
        }
        report(err, name,
               "warning: settings not read, defaults used: " + settings.lines.error.message);
        // Drops whatever lines were taken before the error, so that the run works with defaults
        // throughout and not with a mixture of defaults and a partly read file.
        settings.lines = {};
    }
    return settings;
}

int run_settings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const AppFolders& folders) {
    std::optional<std::string> named;
    // This command takes no positional argument, so both branches stop the parsing. The length
    // test sends a lone "-" to the second message, since it is no option name.
    CommandLine command_line([&](const std::string& arg) {
        if (arg.size() > 1 && arg.front() == '-')
            stop_with_usage_error(err, "unknown option \"" + arg + "\"");
        stop_with_usage_error(err, "unexpected argument \"" + arg + "\"");
    });
    add_help_option(command_line, out);
    add_settings_option(command_line, named, err);
    if (const std::optional<int> stopped = command_line.parse(args, err))
        return *stopped;
    const std::optional<CliSettings> settings = load_settings(named, folders, err);
    if (!settings)
        return k_failure;
    // The listing is itself a settings file: its first line is a comment naming the source.
    out << "' " << settings->file.string()
        << (settings->lines.found ? "" : " (not found: defaults)") << '\n';
    // Values go through cli_setting, the same lookup for each key whether or not its line is in
    // the file, so the listing shows the value in effect and not the raw text of the file.
    for (const SettingKey& key : all_setting_keys())
        out << key.key << " = " << cli_setting(*settings, key) << '\n';
    return 0;
}

// Accepts exactly one character: an empty text, ";" or ",." gives nullopt. The --sep handler turns
// that into a usage error.
std::optional<char> parse_separator(std::string_view text) {
    if (text == ",")
        return ',';
    if (text == ".")
        return '.';
    return std::nullopt;
}

// The program's reader takes whatever lines a cut-off data file still holds, with a warning,
// so that a user can rescue them in the window. A batch conversion must not turn a damaged
// file into a sound-looking one: a sectioned file must still end with its "~END" line.
bool cut_off_data_file(std::string_view bytes) {
    // Works on the raw bytes and not on the parsed document, since the reader may have accepted
    // the lines that were left. The result is true only for a file with a "~DONNEES" line whose
    // last non-blank line is not "~END".
    const std::vector<std::string_view> lines = split_lines(bytes);
    // Strips carriage returns and spaces from the end of the line only, so "~END \r" counts as
    // "~END" while an indented marker does not match.
    const auto bare = [](std::string_view line) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        return line;
    };
    const bool sectioned = std::any_of(lines.begin(), lines.end(), [&](std::string_view line) {
        return bare(line) == "~DONNEES";
    });
    // Without a "~DONNEES" line there is no end marker to expect, so such a file is not called cut
    // off.
    if (!sectioned)
        return false;
    // Blank lines after the marker are allowed: with the last lines "~END", "" and "", the loop
    // steps back over two of them and stops at "~END". The test against rend() comes first so that
    // the iterator is not dereferenced past the start.
    auto last = lines.rbegin();
    while (last != lines.rend() && bare(*last).empty())
        ++last;
    return last == lines.rend() || bare(*last) != "~END";
}

// prepare_files applies this one test to both names, so input and output accept the same two
// kinds, and a kind added here is at once accepted on both sides.
bool readable_kind(FileKind kind) {
    return kind == FileKind::data_file || kind == FileKind::tsv_table;
}

// Reads the whole input into a document; on failure the reason is reported and nullopt
// returned.
std::optional<Document> read_input(const std::string& input, CliDialogs& dialogs, std::ostream& err,
                                   const InputChoices& choices) {
    // The name is taken as it is: the path rules of the program's command line (stripped
    // quotes, the reserved start-up name) have no place in a batch conversion.
    const OpenedFile file = open_data_file(input);
    // No default label, so a compiler can warn when a new OpenFailure value is not handled here.
    // The first two failures have their own wording; the other three pass on the text that
    // open_data_file supplied.
    switch (file.failure) {
    case OpenFailure::none:
        break;
    case OpenFailure::missing:
        report(err, input, "no such file");
        return std::nullopt;
    case OpenFailure::folder:
        report(err, input, "is a folder, not a file");
        return std::nullopt;
    case OpenFailure::not_regular:
    case OpenFailure::too_large:
    case OpenFailure::unreadable:
        report(err, input, file.error);
        return std::nullopt;
    }
    // Checked before the reader runs, so that an empty file is refused as such and does not come
    // out as a conversion without rows.
    if (file.bytes.empty()) {
        report(err, input, "empty file");
        return std::nullopt;
    }
    // A text table never holds a NUL byte; one means the file is not text at all.
    if (file.kind == FileKind::tsv_table && file.bytes.find('\0') != std::string::npos) {
        report(err, input, "not a tab-separated text table (binary data)");
        return std::nullopt;
    }

    // A fresh document has no legends, so the question of the groups is never asked: the
    // built-in texts serve.
    const LanguageTexts texts;
    // The reader starts from a new document and gets the encoding from --encoding. The result is
    // not const because its document is moved out at the end.
    DocumentRead read =
        read_document(file, ReadMode::full, new_document(), dialogs, texts, {}, choices.encoding);
    // Warnings go out before the result is judged, so they are also seen when the input is refused
    // below; they often bear on the reason.
    report_warnings(err, input, read.warnings);
    if (!read.ok()) {
        // The hint is given only when it can help: a text table, read as UTF-8, whose bytes do
        // read as cp1252. With --encoding cp1252 already given, the plain error is reported.
        const bool other_encoding = file.kind == FileKind::tsv_table &&
                                    choices.encoding == TsvEncoding::utf8 &&
                                    tsv_reads_as_cp1252(file.bytes);
        report(err, input,
               other_encoding ? read.error + " Give --encoding cp1252 to read it so." : read.error);
        return std::nullopt;
    }
    // A dropped column is lost data: the output would look complete without it.
    if (read.columns_left_out && !choices.keep_going) {
        report(err, input, "columns beyond 1000 left out; give --keep-going to go on without them");
        return std::nullopt;
    }
    // Text tables are exempt because they have no end marker. The check comes after a successful
    // read, so a file the reader itself rejects is reported with the reader's own reason.
    if (file.kind != FileKind::tsv_table && cut_off_data_file(file.bytes)) {
        report(err, input, "truncated: the data file stops before its ~END line");
        return std::nullopt;
    }
    // The explicit move is needed: a member of a local variable is not moved implicitly on return,
    // so without it the whole document would be copied into the optional.
    return std::move(read.document);
}

// The two refusals differ in strength: a refused target stays refused whatever force says, while a
// read-only one passes with --force. Any other state is accepted, and nothing is written here.
bool output_allowed(const std::string& output, bool force, std::ostream& err) {
    const WriteTarget target = check_write_target(output);
    if (target.state == TargetState::refused) {
        report(err, output, target.message);
        return false;
    }
    if (target.state == TargetState::read_only && !force) {
        report(err, output, target.message + " Give --force to replace it.");
        return false;
    }
    return true;
}

bool write_output(const FileArguments& files, const Document& document, std::ostream& err) {
    const std::string& output = files.output;
    // The target is examined at the moment of writing, after the input has been read in full. A
    // refused target therefore never reaches write_data_file.
    if (!output_allowed(output, files.force, err))
        return false;
    // --force is passed on to the writer as well, so that its own handling of a read-only target
    // follows the same choice as output_allowed. Without that, a forced run would pass the check
    // above and still be refused by the writer.
    const Outcome written = write_data_file(
        output, document, files.force ? ReadOnlyTarget::replace : ReadOnlyTarget::refuse);
    report_warnings(err, output, written.warnings);
    if (!written.ok()) {
        report(err, output, written.error);
        return false;
    }
    return true;
}

void add_input_options(CommandLine& command_line, InputChoices& choices, std::ostream& err) {
    // The value must match exactly, so "UTF-8" or "utf8" is a usage error. Repeating the option is
    // allowed and the last value counts, unlike --settings and -o.
    command_line.value_option("--encoding", true, "option --encoding needs utf-8 or cp1252",
                              [&](const std::string& value) {
                                  if (value == "utf-8")
                                      choices.encoding = TsvEncoding::utf8;
                                  else if (value == "cp1252")
                                      choices.encoding = TsvEncoding::cp1252;
                                  else
                                      stop_with_usage_error(
                                          err, "option --encoding takes utf-8 or cp1252 (not \"" +
                                                   value + "\")");
                              });
    // Only lifts the refusal for columns left out in read_input; the warnings are still written,
    // and other failures still end the run.
    command_line.switch_option("--keep-going", [&] { choices.keep_going = true; });
}

void add_file_options(CommandLine& command_line, FileArguments& parsed, std::ostream& err) {
    add_settings_option(command_line, parsed.settings_file, err);
    // Not a joined option: "--output=x.tsv" is handed on as a word and take_input then reports it
    // as an unknown option.
    command_line.value_option("-o,--output", false, "option -o needs a file name",
                              [&](const std::string& value) {
                                  if (value.empty())
                                      stop_with_usage_error(err, "option -o needs a file name");
                                  // An empty string means "not given yet", here and in
                                  // prepare_files. That is why the empty value is refused first;
                                  // otherwise it would go unnoticed and a second -o would be
                                  // accepted.
                                  if (!parsed.output.empty())
                                      stop_with_usage_error(err, "option -o given twice");
                                  parsed.output = value;
                              });
    command_line.switch_option("--force", [&parsed] { parsed.force = true; });
    command_line.value_option(
        "--sep", true, "option --sep needs , or .", [&](const std::string& value) {
            // Stored before it is checked. A wrong text leaves nullopt, but the handler then
            // throws, so no command goes on with that state.
            parsed.separator = parse_separator(value);
            if (!parsed.separator)
                stop_with_usage_error(err, "option --sep takes , or . (not \"" + value + "\")");
        });
    add_input_options(command_line, parsed.reading, err);
}

// Receives what CommandLine does not recognise as an option, unknown options included, hence the
// test for a leading dash. A lone "-" is taken as a file name. The first word becomes the input;
// with "a.tsv b.tsv" the second one stops the parsing as unexpected.
void take_input(const std::string& arg, FileArguments& parsed, std::ostream& err) {
    if (arg.size() > 1 && arg.front() == '-')
        stop_with_usage_error(err, "unknown option \"" + arg + "\"");
    if (!parsed.input.empty())
        stop_with_usage_error(err, "unexpected argument \"" + arg + "\"");
    parsed.input = arg;
}

std::optional<CliSettings> prepare_files(const FileArguments& parsed, std::string_view command,
                                         const AppFolders& folders, std::ostream& err) {
    // Absent names are usage errors and point to --help. The unknown file types further down are
    // reported against the file name instead, though both end in nullopt and so in status 2.
    if (parsed.input.empty()) {
        usage_error(err, std::string(command) + " needs an input file");
        return std::nullopt;
    }
    if (parsed.output.empty()) {
        usage_error(err, std::string(command) + " needs an output file (-o)");
        return std::nullopt;
    }
    std::optional<CliSettings> settings = load_settings(parsed.settings_file, folders, err);
    if (!settings)
        return std::nullopt;

    // The settings file holds no separator: --sep, else the locale's.
    set_decimal_separator(
        parsed.separator.value_or(decimal_separator_for_locale(numeric_locale_from_environment())));

    // Both names are checked before anything is read, so a wrong output name costs no work
    // and never leaves a file behind.
    if (!readable_kind(file_kind(parsed.input))) {
        report(err, parsed.input, "unknown input type (expected .qzd or .tsv)");
        return std::nullopt;
    }
    if (!readable_kind(file_kind(parsed.output))) {
        report(err, parsed.output, "unknown output type (expected .qzd or .tsv)");
        return std::nullopt;
    }
    return settings;
}

int run_convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const AppFolders& folders) {
    // Declared before the command line because the handlers hold references to it. They fill it
    // during parse, and from then on it is only read.
    FileArguments parsed;
    CommandLine command_line([&](const std::string& arg) { take_input(arg, parsed, err); });
    add_help_option(command_line, out);
    add_file_options(command_line, parsed, err);
    if (const std::optional<int> stopped = command_line.parse(args, err))
        return *stopped;
    // No setting of a conversion comes from the file; reading it makes a wrong --settings fail
    // before any work, as it does for the calculation.
    if (!prepare_files(parsed, "convert", folders, err))
        return k_failure;

    // Questions and messages that arise while reading go to err, so out carries nothing but the
    // help text for this command.
    CliDialogs dialogs(err);
    const std::optional<Document> document = read_input(parsed.input, dialogs, err, parsed.reading);
    if (!document)
        return k_failure;
    return write_output(parsed, *document, err) ? 0 : k_failure;
}

} // namespace cli

// Joins the lines of a text with one space at each break, dropping spaces on both sides of it: "a
// \r\n   b" gives "a b". Several breaks in a row count as one, and a break at the start or the end
// leaves nothing. Spaces within a line, and leading ones with no break before them, are kept.
std::string one_line(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool pending_break = false;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            pending_break = true;
            continue;
        }
        // The space is added only when the next visible character arrives. That is why a trailing
        // break adds none and CR LF does not yield two.
        if (pending_break) {
            if (c == ' ')
                continue;
            while (!result.empty() && result.back() == ' ')
                result.pop_back();
            if (!result.empty())
                result += ' ';
            pending_break = false;
        }
        result += c;
    }
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

// Splits the name into language and territory, then tries the territory exceptions before the
// language. "fr_CH.UTF-8" gives language "fr" and key "fr_ch", hence a point; "de_DE@euro" gives
// "de_de", in neither exception list, so "de" decides for a comma. "C", an empty name and
// languages not listed give a point.
char decimal_separator_for_locale(std::string_view locale_name) {
    const std::string name = cli::lower_ascii(locale_name);
    const std::size_t language_end = name.find_first_of("_.@-");
    const std::string language = name.substr(0, language_end);
    std::string territory_key = language;
    // Only an underscore introduces a territory. With "de.utf-8" the key stays "de", so the
    // exception lists do not match and the language decides.
    if (language_end != std::string::npos && name[language_end] == '_') {
        const std::size_t territory_end = name.find_first_of(".@", language_end);
        // When neither a dot nor "@" follows, territory_end is npos and substr takes the rest of
        // the name.
        territory_key = name.substr(0, territory_end);
    }
    if (cli::contains(cli::k_comma_territories, territory_key))
        return ',';
    if (cli::contains(cli::k_point_territories, territory_key))
        return '.';
    return cli::contains(cli::k_comma_languages, language) ? ',' : '.';
}

// Follows the POSIX order of precedence for the numeric category: LC_ALL overrides LC_NUMERIC,
// which overrides LANG. A variable that is set but empty counts as unset and the next one is
// tried. With none usable the result is empty, which decimal_separator_for_locale maps to a point.
std::string numeric_locale_from_environment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

void CliDialogs::inform(const std::string& text) {
    m_err << cli::k_program << ": " << one_line(text) << '\n';
}

// Nobody can be asked in a batch run, so the answer is yes in each case. The question is written
// with its answer, so that the output shows what was decided.
bool CliDialogs::confirm(const std::string& text) {
    m_err << cli::k_program << ": " << one_line(text) << " (yes)\n";
    return true;
}

std::string CliDialogs::choose(const std::string& title, const std::string& text,
                               const std::vector<std::string>& buttons) {
    // Takes the first button, so the order in which a caller lists its buttons decides what a
    // batch run does. An empty list gives an empty answer instead of reading past the end.
    const std::string answer = buttons.empty() ? std::string() : buttons.front();
    m_err << cli::k_program << ": " << one_line(title) << ": " << one_line(text) << " (" << answer
          << ")\n";
    return answer;
}

std::string cli_setting(const CliSettings& settings, const SettingKey& key) {
    return setting_value(settings.lines, key, settings.folders);
}

// Works the folders out from the executable's location and the environment. Only the run_cli
// overload without folders calls this; the other one takes them from its caller.
AppFolders cli_folders() {
    return app_folders(executable_folder(), folder_environment(), FolderCreation::look_only);
}

// The folders are worked out before the command is looked at, so this also happens for --help and
// for an empty command line.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return run_cli(args, out, err, cli_folders());
}

// args starts with the command and not with the program name. It is passed on whole, because
// CommandLine::parse skips args[0] and begins at args[1].
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const AppFolders& folders) {
    // No command at all is bad usage, so the text goes to err with status 2; help that was asked
    // for goes to out with status 0.
    if (args.empty()) {
        err << cli::k_usage;
        return cli::k_failure;
    }
    const std::string& command = args.front();
    if (command == "-h" || command == "--help" || command == "help") {
        out << cli::k_usage;
        return 0;
    }
    if (command == "convert")
        return cli::run_convert(args, out, err, folders);
    if (command == "calc")
        return cli::run_calc(args, out, err, folders);
    if (command == "species")
        return cli::run_species(args, out, err, folders);
    if (command == "settings")
        return cli::run_settings(args, out, err, folders);
    // The name is recognised in both builds. Without the macro the user is told that drawing is
    // not built in, not that the command is unknown; the status is 2 in either case.
    if (command == "draw") {
#ifdef OSTREVA_CLI_DRAW
        return cli::run_draw(args, out, err, folders);
#else
        return cli::usage_error(err, "the draw command is not built in this ostreva-cli "
                                     "(it was built without Qt)");
#endif
    }
    return cli::usage_error(err, "unknown command \"" + command + "\"");
}

} // namespace ostreva
