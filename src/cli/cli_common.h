#pragma once

#include "cli/command_line.h"
#include "cli/convert.h"
#include "core/document.h"
#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "io/data_file.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {
struct SpeciationModel;
} // namespace ostreva

namespace ostreva::cli {

inline constexpr int k_failure = 2;
extern const std::string_view k_program;
extern const std::string_view k_usage;

/// Writes "ostreva-cli: FILE: reason" on one line, or "ostreva-cli: reason" when the reason
/// names the file in quotes itself.
void report(std::ostream& err, const std::string& file, std::string_view reason);
/// Writes each warning as "ostreva-cli: FILE: warning: ...".
void report_warnings(std::ostream& err, const std::string& file,
                     const std::vector<std::string>& warnings);
/// Writes a usage error and returns the failure status.
int usage_error(std::ostream& err, std::string_view message);

/// How the input is read: --encoding and --keep-going.
struct InputChoices {
    TsvEncoding encoding = TsvEncoding::utf8;
    bool keep_going = false; // go on when columns of the input were left out
};

/// The arguments every file command takes: INPUT, -o OUTPUT, --force, --sep and --settings.
struct FileArguments {
    std::string input;
    std::string output;
    bool force = false; // a read-only OUTPUT is replaced
    std::optional<char> separator;
    std::optional<std::string> settings_file;
    InputChoices reading;
};
/// Adds "-h" and "--help", which write the usage text to out and end with success.
void add_help_option(CommandLine& command_line, std::ostream& out);
/// Adds "--settings FILE" (also "--settings=FILE").
void add_settings_option(CommandLine& command_line, std::optional<std::string>& file,
                         std::ostream& err);
/// Adds --encoding utf-8|cp1252 and --keep-going.
void add_input_options(CommandLine& command_line, InputChoices& choices, std::ostream& err);
/// Adds -o, --force, --sep, --settings, --encoding and --keep-going.
void add_file_options(CommandLine& command_line, FileArguments& parsed, std::ostream& err);
/// Takes an argument that is no option as the input; a usage error ends the parsing.
void take_input(const std::string& arg, FileArguments& parsed, std::ostream& err);
/// Checks the input and output names, reads the settings and sets the decimal separator;
/// nullopt after a reported failure.
std::optional<CliSettings> prepare_files(const FileArguments& parsed, std::string_view command,
                                         const AppFolders& folders, std::ostream& err);

/// The settings of the named file or of the program folder, read only; nullopt after a
/// reported failure.
std::optional<CliSettings> load_settings(const std::optional<std::string>& named,
                                         const AppFolders& folders, std::ostream& err);
/// "," or "." from the text of --sep.
std::optional<char> parse_separator(std::string_view text);
/// Whether the batch tool reads and writes files of that kind.
bool readable_kind(FileKind kind);
/// The whole input as a document, or nullopt after a reported failure.
std::optional<Document> read_input(const std::string& input, CliDialogs& dialogs, std::ostream& err,
                                   const InputChoices& choices = {});
/// Whether the output may be written: false after a reported refusal of a target that is no
/// regular file, or of a read-only one without --force.
bool output_allowed(const std::string& output, bool force, std::ostream& err);
/// Writes the document by the output's extension; false after a reported failure.
bool write_output(const FileArguments& files, const Document& document, std::ostream& err);

/// Sends the conversion messages of the numbers to the dialogs, one message each.
class DialogNumberErrors final : public NumberErrors {
public:
    explicit DialogNumberErrors(UserDialogs& dialogs) : m_dialogs(dialogs) {}
    void conversion_error(const std::string& message) override { m_dialogs.inform(message); }

private:
    UserDialogs& m_dialogs;
};

int run_convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const AppFolders& folders);
int run_settings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const AppFolders& folders);
/// `ostreva-cli calc INPUT -o OUTPUT [options]`: reads, runs the calculation, writes.
int run_calc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const AppFolders& folders);
/// Makes `run_calc` keep its table to the end of the process instead of freeing it: for a
/// process that ends without freeing its memory.
void keep_tables_to_process_end();
/// The speciation of every row of the table in long form, UTF-8 tab-separated: a heading
/// line, then one line per species of a row (row, Nom, species, molality in mol/kgw, activity,
/// log γ, share of its element's total 0..1); the rows without one go into `unspeciated`.
/// A row without T°C is at `default_temperature_c` (°C).
std::string species_table(const AnalysisTable& table, const SpeciationModel& model,
                          std::vector<int>& unspeciated, double default_temperature_c = 25);
/// `ostreva-cli species INPUT -o OUTPUT.tsv [options]`: reads, speciates every row, writes.
int run_species(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const AppFolders& folders);

} // namespace ostreva::cli
