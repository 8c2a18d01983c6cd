/*
 * Reads a table of analyses, computes the dissolved species of each water and writes a .tsv line
 * for each species. run_species takes the options, checks the output, loads the model and then the
 * table; species_table runs the calculation and builds the whole text in memory, so the file is
 * written in one step at the end. Rows without a usable result are left out of the text and come
 * back as row numbers for a single warning.
 */
#include "chem/calc_options.h"
#include "chem/ion_pair_model.h"
#include "cli/cli_common.h"
#include "core/atomic_file.h"
#include "core/numbers.h"
#include "store/calc_settings.h"

#include <array>
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva::cli {

namespace {

// A cell as the .tsv tables write it: tab, line breaks and backslash escaped.
void append_cell(std::string& out, std::string_view cell) {
    // Doubling the backslash keeps the escaping reversible: a real tab becomes \t, while a
    // backslash typed before a t becomes \\t.
    for (const char c : cell) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
}

// Six significant digits, with the decimal separator of the run and a capital E, as the
// program's numbers read them.
void append_number(std::string& out, double x) {
    std::array<char, 40> buffer{};
    // to_chars ignores the locale, so the loop knows which characters to replace: with a comma as
    // separator, 0.00001234 goes from 1.234e-05 to 1,234E-05. A failed conversion appends nothing.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                            std::chars_format::general, 6);
    for (const char* c = buffer.data(); error == std::errc{} && c != end; ++c)
        out += *c == '.' ? decimal_separator() : *c == 'e' ? 'E' : *c;
}

std::string rows_text(const std::vector<int>& rows) {
    std::string text;
    for (const int row : rows) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(row);
    }
    return text;
}

} // namespace

std::string species_table(const AnalysisTable& table, const SpeciationModel& model,
                          std::vector<int>& unspeciated, double default_temperature_c) {
    std::string out = "row\tNom\tspecies\tmolality\tactivity\tlog γ\tshare\n";
    const SpeciationColumns columns = speciation_columns(table.grid);
    SpeciationWorkspace workspace(model);
    SpeciationResult result = make_speciation_result(model);
    // Row 0 holds the headings, so a grid of 11 rows gives at most 10 analyses even if
    // analysis_count says 12. A grid without rows gives -1 and the loop does not run.
    const int rows = std::min(table.analysis_count, table.grid.row_count() - 1);
    for (int row = 1; row <= rows; ++row) {
        speciate(model, water_analysis(table.grid, columns, row, default_temperature_c), workspace,
                 result);
        // Two statuses give lines. For any other, the species are not read and the row number goes
        // to the caller, which passes in an empty list because nothing here clears it.
        if (result.status != SpeciationStatus::converged &&
            result.status != SpeciationStatus::alkalinity_below_non_carbonate) {
            unspeciated.push_back(row);
            continue;
        }
        std::string start = std::to_string(row);
        start += '\t';
        append_cell(start, table.grid.cell(row, 1));
        start += '\t';
        for (const SpeciesLine& line : species_lines(model, result)) {
            out += start;
            append_cell(out, line.species);
            // This order must match the last four headings of the first line.
            for (const double value : {line.molality, line.activity, line.log_gamma, line.share}) {
                out += '\t';
                append_number(out, value);
            }
            out += '\n';
        }
    }
    return out;
}

int run_species(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const AppFolders& folders) {
    FileArguments files;
    std::optional<std::string> database;
    CommandLine command_line([&](const std::string& arg) { take_input(arg, files, err); });
    add_help_option(command_line, out);
    add_file_options(command_line, files, err);
    command_line.value_option("--db", true, "option --db needs a value",
                              [&](const std::string& value) {
                                  if (value.empty())
                                      stop_with_usage_error(err, "option --db: wrong value \"\"");
                                  database = value;
                              });
    // As calc takes it: the temperature of the analyses without T°C.
    double temperature_c = 25;
    command_line.value_option(
        "--tc", true, "option --tc needs a value", [&](const std::string& value) {
            // lire_nombre gets only text that est_nombre accepted; this relies on
            // stop_with_usage_error not returning.
            if (!est_nombre(value))
                stop_with_usage_error(err, "option --tc: wrong value \"" + value + "\"");
            temperature_c = lire_nombre(value);
        });
    // A value here is the exit code of a run that ends with the parsing; an empty optional lets
    // the command go on.
    if (const std::optional<int> stopped = command_line.parse(args, err))
        return *stopped;
    if (!prepare_files(files, "species", folders, err))
        return k_failure;
    // Checked before the model and the table are loaded, so a wrong extension is reported without
    // any calculation.
    if (file_kind(files.output) != FileKind::tsv_table) {
        report(err, files.output, "the species are written as a .tsv table");
        return k_failure;
    }
    if (!output_allowed(files.output, files.force, err))
        return k_failure;

    SpeciationModelBuild build =
        database ? load_speciation_model(*database) : load_program_speciation(folders);
    if (!build.model) {
        report(err, database.value_or("wateq4f.dat"), build.error);
        return k_failure;
    }
    CliDialogs dialogs(err);
    const std::optional<Document> document = read_input(files.input, dialogs, err, files.reading);
    if (!document)
        return k_failure;

    std::vector<int> unspeciated;
    const std::string text =
        species_table(document->table, *build.model, unspeciated, temperature_c);
    // Skipped rows do not change the exit code: the others are still written and the run can
    // return 0. Warning before the write shows the list even when the write fails.
    if (!unspeciated.empty())
        report_warnings(
            err, files.input,
            {"rows without a speciation (no pH, or no convergence): " + rows_text(unspeciated)});
    const FileError error = write_file_atomically(
        files.output, text, files.force ? ReadOnlyTarget::replace : ReadOnlyTarget::refuse);
    if (error) {
        report(err, files.output, error.message);
        return k_failure;
    }
    return 0;
}

} // namespace ostreva::cli
