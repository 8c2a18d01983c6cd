/*
 * Turns the text of a WATEQ4F database, or a table saved earlier as comma text, into a constants
 * table, and picks the source a run starts with. Database lines go through one reader that adds a
 * grid row at each reaction heading and lets the property lines below it fill that last row, so
 * the order of the lines decides where a value lands. Checked reading collects problems with their
 * lines, and a loader refuses a source that has even one. The reason stays in the load while the
 * built-in rows serve as the last resort, and the table finally chosen gets its constants at 25
 * °C.
 */
#include "chem/wateq4f.h"

#include "core/analysis_table.h"
#include "core/codec.h"
#include "core/comma_text.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace ostreva {

namespace {

// Decides how a heading is told from a property line and which delimiter splits a value line.
enum class Layout { tab, blank };

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string tabs_to_blanks(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

// Removes every occurrence by searching again from the place of the last cut. The part must not be
// empty: an empty one would be found at the same place forever.
std::string without(std::string_view text, std::string_view part) {
    std::string out(text);
    for (std::size_t at = out.find(part); at != std::string::npos; at = out.find(part, at))
        out.erase(at, part.size());
    return out;
}

// Bounds that a real database never comes near, so that only damage reaches them: the log K of
// a WATEQ4F file stay within ±210 and its enthalpies within ±320 (kcal or kJ per mole), while a
// number cut or run together with another lands far beyond. The terms of an analytic
// expression are only required to be finite (real ones reach 2.3E6): the log K they give at
// 0, 25 and 100 °C, the range of water analyses, is bounded instead.
constexpr double k_largest_log_k = 1000;
constexpr double k_largest_enthalpy = 10000;
constexpr int k_checked_temperatures[] = {0, 25, 100}; // °C

// The value of a number text as a database or a saved table writes it ("." or "," as decimal
// mark, "e" or "E" before an exponent); nullopt for anything else or a value that is not finite.
std::optional<double> finite_number(std::string_view text) {
    std::string digits(trim_view(text));
    // std::from_chars accepts no leading plus sign, so "+1.5" has to lose it first.
    if (digits.starts_with('+'))
        digits.erase(0, 1);
    // Only the decimal mark is meant: "1,234.5" becomes "1.234.5", where parsing stops at the
    // second point and the text is refused.
    std::replace(digits.begin(), digits.end(), ',', '.');
    double value = 0;
    const char* const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Requiring `stop` to reach the end refuses trailing text such as "8.48 kcal". The finite test
    // is needed as well because std::from_chars reads "inf" and "nan" without an error.
    if (digits.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string in_quotes(std::string_view text) {
    // Appended piece by piece: GCC 12 warns wrongly on "\"" + std::string at -O2.
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// Gives the shortest text that reads back as the same value, so 1000 gives "1000". 32 characters
// hold any double in this form; the "?" only covers a failed conversion.
std::string number_text(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// What is wrong with one number the reader takes ("log_k of \"Calcite\"" as `what`), or empty.
std::string number_problem(std::string_view text, std::string_view what, double largest) {
    // An empty text is told apart from an unreadable one so that the message does not quote
    // nothing.
    if (trim_view(text).empty())
        return "the " + std::string(what) + " holds no number";
    const std::optional<double> value = finite_number(text);
    if (!value)
        return "the " + std::string(what) + " reads " + in_quotes(trim_view(text)) +
               ", which is not a finite number";
    // The bound itself is allowed: with 1000 as the largest, -1000 passes and -1000.5 does not. A
    // caller that passes the largest double switches this test off, since finite_number lets no
    // greater value through.
    if (std::fabs(*value) > largest)
        return "the " + std::string(what) + " is " + std::string(trim_view(text)) + ", beyond ±" +
               number_text(largest);
    return {};
}

// Each constant the run asks for must be in the table and give a plausible log K; `line_of`
// names the line a row was read from, `end_line` the line where the reading ended.
template <typename LineOf>
void check_run_constants(const ConstantsTable& table, LineOf line_of, int end_line,
                         std::vector<ConstantsProblem>& problems) {
    for (const RunConstant& wanted : k_run_constants) {
        const std::string name =
            std::string(wanted.what) + " (" + in_quotes(wanted.short_name) + ")";
        const int row = constant_row(table, wanted.short_name);
        // Row 0 holds the headings, so a constant is present only from row 1 on. An absent one has
        // no line of its own and is reported where the reading ended.
        if (row < 1) {
            problems.push_back(
                {end_line, "the reactions end without " + name + ", which the calculation needs"});
            continue;
        }
        const ConstantExpression expression = constant_expression(table, row);
        // An analytic expression whose first term is 0 is taken as holding no log K. It is
        // reported here because evaluating it could still give a plausible number.
        if (expression.rule == ConstantExpression::Rule::analytical && expression.a == 0) {
            problems.push_back({line_of(row), name + " has no log K"});
            continue;
        }
        // The expression takes kelvins, so 25 °C is evaluated at 298.15.
        for (const int celsius : k_checked_temperatures) {
            const double value = expression.at(celsius + 273.15);
            if (std::isfinite(value) && std::fabs(value) <= k_largest_log_k)
                continue;
            const std::string size = std::isfinite(value)
                                         ? "is " + to_point(format_pattern("0.##", value)) +
                                               ", beyond ±" + number_text(k_largest_log_k)
                                         : std::string("is not finite");
            problems.push_back({line_of(row), "the log K of " + name + " at " +
                                                  std::to_string(celsius) + " °C " + size});
            // One bad temperature is enough: each constant adds at most one problem, for the
            // lowest temperature that fails.
            break;
        }
    }
}

// Gives the reaction the short name by which constant_row finds it later. Five minerals have fixed
// names, looked for anywhere in the heading; the rest are built from the kind and number. A phase
// numbered 97 becomes "Kp97", a species with that number "Ki97", and a heading without a usable
// number, such as "Halite", becomes "KHal".
std::string short_name_of(std::string_view entry, std::string_view first_word,
                          std::string_view number, char kind) {
    if (contains(entry, "Calcite"))
        return "Kc";
    if (contains(entry, "Aragonite"))
        return "Kr";
    // The entry marked "(d)" must not take the name "Kd", or two rows would answer to it; it gets
    // a built name instead.
    if (contains(entry, "Dolomite") && !contains(entry, "(d)"))
        return "Kd";
    if (contains(entry, "Gypsum"))
        return "Kg";
    if (contains(entry, "Anhydrite"))
        return "Ka";
    std::string name = "K";
    if (est_nombre(number)) {
        name += kind;
        name += number;
    } else {
        name += first_characters(first_word, 3);
    }
    return name;
}

// The two layouts of the database differ only in how a line is sorted and split; the rows they
// build are the same.
class DatabaseReader {
public:
    DatabaseReader(ConstantsTable& table, Layout layout,
                   std::vector<ConstantsProblem>* problems = nullptr)
        : m_table(table), m_grid(table.grid), m_columns(find_constant_columns(table.grid)),
          m_layout(layout), m_delimiter(layout == Layout::tab ? '\t' : ' '), m_problems(problems),
          m_entry_lines(static_cast<std::size_t>(table.grid.row_count())) {}

    void read(std::string_view text) {
        const std::vector<std::string_view> lines = split_lines(text);
        std::size_t i = 0;
        // Everything before the species part is skipped. A text without that heading adds no row
        // and no problem; load_database notices it by the row count.
        while (i < lines.size() && trim_view(lines[i]) != "SOLUTION_SPECIES")
            ++i;
        if (i == lines.size())
            return;
        std::string previous;
        // The condition looks at the line handled last, so the EXCHANGE_MASTER_SPECIES line itself
        // still goes through read_line before the loop ends.
        for (++i; i < lines.size() && previous != "EXCHANGE_MASTER_SPECIES"; ++i) {
            const std::string_view raw = lines[i];
            // Counted from 1 for the messages. After the loop it still holds the last line read,
            // which check_parts uses as the place where the reactions end.
            m_line = static_cast<int>(i) + 1;
            previous = trim_view(raw);
            read_line(raw, previous);
        }
        // The checks wait until all lines are read, because a constant may be defined anywhere in
        // the reactions.
        if (m_problems != nullptr && m_entry_rows)
            check_parts();
    }

private:
    void check_parts() {
        if (!m_phases)
            m_problems->push_back({m_line, "the reactions end without a PHASES part"});
        const auto line_of = [this](int row) {
            return row < static_cast<int>(m_entry_lines.size())
                       ? m_entry_lines[static_cast<std::size_t>(row)]
                       : 0;
        };
        check_run_constants(m_table, line_of, m_line, *m_problems);
    }

    // Judges a value before read_property stores it, and names the reaction from the last row. A
    // bad value is stored all the same; it is the recorded problem that makes load_database refuse
    // the table.
    void check_number(std::string_view text, std::string_view keyword, double largest) {
        if (m_problems == nullptr)
            return;
        const int row = m_grid.row_count() - 1;
        const std::string what =
            std::string(keyword) + " of " +
            in_quotes(m_columns.name >= 0 ? m_grid.cell(row, m_columns.name) : "");
        std::string problem = number_problem(text, what, largest);
        if (!problem.empty())
            m_problems->push_back({m_line, std::move(problem)});
    }

    void read_line(std::string_view raw, std::string line) {
        // The heading splits the grid: rows up to `last_species_row` are species, later ones
        // phases. The switch of kind also changes the letter in the short names built from here
        // on.
        if (line == "PHASES") {
            m_kind = 'p';
            m_table.last_species_row = m_grid.row_count() - 1;
            m_phases = true;
            return;
        }
        // Where a line's first character is dropped (the tab of a property line, the "#" of
        // a commented one, or whatever stands in its place), it goes whole: a character cut
        // after its first byte would leave the cell no UTF-8.
        bool entry = false;
        // With tabs, a property line is one that starts with a tab. Dropping the "#" of "#\t" lets
        // a commented property count like any other.
        if (m_layout == Layout::tab) {
            if (line.starts_with("#\t"))
                line.erase(0, 1);
            entry = !line.empty() && line[0] != '\t' && line != "#" && !contains(line, "#  ");
        } else {
            // With blanks, the indentation tells a property from a heading, so the raw line is
            // kept next to the trimmed one. "#   log_k 1.5" loses its "#", then starts with a
            // blank and is read as the property "log_k 1.5".
            std::string untrimmed(raw);
            if (contains(line, "#  ")) {
                untrimmed = line.substr(first_characters(line, 1).size());
                line = trim(untrimmed);
            }
            entry = !line.empty() && line != "PHASES" && !untrimmed.starts_with(' ') && line != "#";
        }
        if (line.empty())
            return;
        if (entry)
            add_entry(line);
        else
            read_property(line);
    }

    void add_entry(std::string line) {
        // A commented heading still opens a reaction, so its "#" must not become part of the name.
        if (line.starts_with('#'))
            line.erase(0, 1);
        std::string number;
        // The tab layout takes only the second word as the number, while the blank layout takes
        // all that follows the first blank. Extra words there make the number unusable, and the
        // short name falls back on the first word.
        if (m_layout == Layout::tab) {
            line = tabs_to_blanks(line);
            number = _extrait(line, 2, ' ');
        } else {
            const std::size_t blank = line.find(' ');
            if (blank != std::string::npos)
                number = trim(std::string_view(line).substr(blank + 1));
        }
        const std::string first_word = _extrait(line, 1, ' ');
        const int row = m_grid.row_count();
        // The row must exist before its cells are set, and its index doubles as the number shown
        // in the table.
        m_grid.set_row_count(row + 1);
        set(row, m_columns.number, std::to_string(row));
        set(row, m_columns.name, first_word);
        set(row, m_columns.short_name, short_name_of(line, first_word, number, m_kind));
        m_entry_lines.resize(static_cast<std::size_t>(row) + 1);
        // Kept in step with the grid so that a problem found after the reading can still name the
        // heading's line.
        m_entry_lines[static_cast<std::size_t>(row)] = m_line;
        m_entry_rows = true;
    }

    void read_property(const std::string& line) {
        // Lines before the first entry belong to no reaction: they must not rewrite K2.
        if (!m_entry_rows)
            return;
        const int row = m_grid.row_count() - 1;
        // The tests run in this order and the first match wins: any line with "=" is the reaction
        // equation, even if it also holds one of the keywords. If a property occurs twice under
        // one heading, the later line overwrites the earlier.
        if (contains(line, "=")) {
            if (m_layout == Layout::tab)
                set(row, m_columns.reaction,
                    tabs_to_blanks(
                        std::string_view(line).substr(first_characters(line, 1).size())));
            else
                set(row, m_columns.reaction, line);
        } else if (contains(line, "log_k")) {
            std::string value = _extrait(normalise_separator(line), 2, m_delimiter);
            check_number(value, "log_k", k_largest_log_k);
            set(row, m_columns.log_k25, std::move(value));
        } else if (contains(line, "delta_h")) {
            std::string value =
                _extrait(normalise_separator(without(line, "kcal")), 2, m_delimiter);
            check_number(value, "delta_h", k_largest_enthalpy);
            set(row, m_columns.dh, std::move(value));
        } else if (contains(line, m_layout == Layout::tab ? "analytical" : "analytic")) {
            const std::string values = normalise_separator(tabs_to_blanks(line));
            const int targets[] = {m_columns.a, m_columns.b, m_columns.c, m_columns.d, m_columns.e};
            for (int k = 0; k < 5; ++k) {
                // Word 1 is the keyword, so term k, counted from 0, is word k + 2: the five terms
                // are words 2 to 6.
                std::string value = _extrait(values, k + 2, ' ');
                // An expression may stop after any term but its first.
                if (k == 0 || !value.empty())
                    check_number(value, "analytic term " + std::to_string(k + 1),
                                 std::numeric_limits<double>::max());
                set(row, targets[k], std::move(value));
            }
            set(row, m_columns.log_k25,
                format_pattern("0.##", constant_expression(m_table, row).at(298.15)));
        }
    }

    // A column the headings lack has a negative index, and its values are dropped.
    void set(int row, int col, std::string text) {
        if (col >= 0)
            m_grid.set(row, col, std::move(text));
    }

    ConstantsTable& m_table;
    TextGrid& m_grid;
    ConstantColumns m_columns;
    Layout m_layout;
    char m_delimiter;
    // Null when the caller wants the rows only, without checks.
    std::vector<ConstantsProblem>* m_problems;
    std::vector<int> m_entry_lines; // by row, the line its entry was read from
    int m_line = 0;                 // the line being read, from 1
    char m_kind = 'i';
    // Set by the first heading. Until then the last row is one that was there before the reading,
    // which property lines must not touch.
    bool m_entry_rows = false;
    bool m_phases = false;
};

// The overload with an error code does not throw; a path that cannot be examined counts as absent.
bool file_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// A source that is skipped keeps its reason next to those of the sources skipped before it.
void add_error(ConstantsLoad& load, const std::string& message) {
    if (!load.error.empty())
        load.error += '\n';
    load.error += message;
}

std::optional<std::string> read_text(const std::filesystem::path& path, ConstantsLoad& load) {
    FileError file_error;
    const std::optional<std::string> bytes = read_file(path, k_max_store_file_bytes, file_error);
    if (!bytes) {
        add_error(load, file_error.message);
        return std::nullopt;
    }
    // The readers work on UTF-8, while the files are stored in Windows-1252.
    return cp1252_to_utf8(*bytes);
}

std::string label_of(const std::filesystem::path& file) {
    return "de " + file.filename().string();
}

// The problem on the earliest line, and how many more there are.
std::string problem_message(const std::filesystem::path& file,
                            const std::vector<ConstantsProblem>& problems) {
    // The list must not be empty, or the end iterator would be dereferenced. Of several problems
    // on the same line the one recorded first is shown.
    const ConstantsProblem& first = *std::min_element(
        problems.begin(), problems.end(),
        [](const ConstantsProblem& a, const ConstantsProblem& b) { return a.line < b.line; });
    std::string message = in_quotes(file.string());
    if (first.line > 0)
        message += ", line " + std::to_string(first.line);
    message += ": " + first.what;
    // With three problems the message ends in "(and 2 more problems)", with two in "(and 1 more
    // problem)".
    if (problems.size() > 1)
        message += " (and " + std::to_string(problems.size() - 1) + " more problem" +
                   (problems.size() > 2 ? "s" : "") + ")";
    return message + ".";
}

// Reads a database file into the load; false, with the reason, when it gives no reaction (a
// file without its species part would leave every mineral constant at 0) or holds a problem.
bool load_database(const std::filesystem::path& file, ConstantsLoad& load) {
    const std::optional<std::string> text = read_text(file, load);
    if (!text)
        return false;
    std::vector<ConstantsProblem> problems;
    ConstantsTable table = read_wateq4f(*text, problems);
    // read_wateq4f starts from these same built-in rows, so a count that has not grown means that
    // no reaction was added.
    if (table.grid.row_count() <= builtin_constants(false).grid.row_count()) {
        add_error(load, "\"" + file.string() + "\" holds no SOLUTION_SPECIES reaction.");
        return false;
    }
    if (!problems.empty()) {
        add_error(load, problem_message(file, problems));
        return false;
    }
    table.source_label = label_of(file);
    // The load receives the table only after every check has passed; a refused file changes
    // nothing but the error text.
    load.table = std::move(table);
    return true;
}

bool load_comma(const std::filesystem::path& file, ConstantsLoad& load) {
    const std::optional<std::string> text = read_text(file, load);
    if (!text)
        return false;
    std::optional<ConstantsTable> table = lire_wateq4f_comma(*text);
    if (!table) {
        add_error(load, "\"" + file.string() + "\" is not a saved constants table.");
        return false;
    }
    const std::vector<ConstantsProblem> problems = check_wateq4f_comma(*table);
    if (!problems.empty()) {
        add_error(load, problem_message(file, problems));
        return false;
    }
    table->source_label = label_of(file);
    load.table = std::move(*table);
    return true;
}

// Every way of loading ends here, since the columns that depend on temperature have to be filled
// before the table is used.
ConstantsLoad finished(ConstantsLoad load) {
    load.log_k_limit_row = calcul_tous_les_KT(load.table, 25);
    return load;
}

// Replaces the table but keeps `error`, so the caller still learns why the files were passed over.
ConstantsLoad fallback(ConstantsLoad load) {
    load.table = builtin_constants(true);
    return finished(std::move(load));
}

} // namespace

void traite_wateq4f_tab(std::string_view text, ConstantsTable& table) {
    DatabaseReader(table, Layout::tab).read(text);
}

void traite_wateq4f_espace(std::string_view text, ConstantsTable& table) {
    DatabaseReader(table, Layout::blank).read(text);
}

ConstantsTable read_wateq4f(std::string_view text) {
    ConstantsTable table = builtin_constants(false);
    // One tab anywhere in the text, even in a comment, selects the tab layout for all of it.
    if (contains(text, "\t"))
        traite_wateq4f_tab(text, table);
    else
        traite_wateq4f_espace(text, table);
    return table;
}

ConstantsTable read_wateq4f(std::string_view text, std::vector<ConstantsProblem>& problems) {
    ConstantsTable table = builtin_constants(false);
    DatabaseReader(table, contains(text, "\t") ? Layout::tab : Layout::blank, &problems).read(text);
    return table;
}

std::optional<ConstantsTable> lire_wateq4f_comma(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    if (lines.empty())
        return std::nullopt;
    ConstantsTable table;
    table.grid.resize(static_cast<int>(lines.size()), k_constant_column_count);
    std::vector<std::string> items;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        split_comma_text(lines[row], items);
        // Cells beyond the known columns are ignored, and a shorter line simply sets fewer cells.
        const std::size_t count = std::min<std::size_t>(items.size(), k_constant_column_count);
        for (std::size_t col = 0; col < count; ++col)
            table.grid.set(static_cast<int>(row), static_cast<int>(col), std::move(items[col]));
    }
    // This heading is what tells a saved table from some other text that happens to split at
    // commas.
    if (indice_grid(table.grid, "cste") < 0)
        return std::nullopt;
    return table;
}

std::vector<ConstantsProblem> check_wateq4f_comma(const ConstantsTable& table) {
    std::vector<ConstantsProblem> problems;
    const TextGrid& grid = table.grid;
    const ConstantColumns columns = find_constant_columns(grid);
    const int checked[] = {columns.log_k25, columns.dh, columns.a, columns.b,
                           columns.c,       columns.d,  columns.e};
    // Row 0 is the heading, so row k stands on line k + 1 of the saved text.
    for (int row = 1; row < grid.row_count(); ++row) {
        for (const int col : checked) {
            if (col < 0)
                continue;
            const std::string_view text = trim_view(grid.cell(row, col));
            // "x" stands for a value the table does not hold.
            if (text.empty() || text == "x")
                continue;
            const std::string what =
                in_quotes(grid.cell(0, col)) + " of " +
                in_quotes(columns.name >= 0 ? grid.cell(row, columns.name) : "");
            // The largest double as bound leaves only the finite test, so a saved enthalpy of
            // 20000 passes here although the database reader would report it.
            std::string problem = number_problem(text, what, std::numeric_limits<double>::max());
            if (!problem.empty())
                problems.push_back({row + 1, std::move(problem)});
        }
    }
    check_run_constants(
        table, [](int row) { return row + 1; }, grid.row_count(), problems);
    return problems;
}

std::string wateq4f_comma_text(const ConstantsTable& table) {
    std::string out;
    for (int row = 0; row < table.grid.row_count(); ++row) {
        append_comma_text(out, table.grid.row(row));
        out += "\r\n";
    }
    return out;
}

// The conversion mirrors read_text, which turns the bytes back into UTF-8 when the table is
// loaded.
FileError write_wateq4f_comma(const ConstantsTable& table, const std::filesystem::path& folder) {
    return write_file_atomically(folder / k_wateq4f_comma_file,
                                 utf8_to_cp1252(wateq4f_comma_text(table)).bytes);
}

ConstantsLoad load_constants(const std::filesystem::path& folder) {
    ConstantsLoad load;
    const std::filesystem::path comma = folder / k_wateq4f_comma_file;
    // If the saved table is refused, its reason stays in `error` while the database is tried. A
    // load may thus hold a good database table together with a message, and a non-empty `error`
    // does not by itself mean the built-in rows.
    if (file_exists(comma) && load_comma(comma, load))
        return finished(std::move(load));
    const std::filesystem::path database = folder / k_wateq4f_file;
    if (file_exists(database) && load_database(database, load))
        return finished(std::move(load));
    return fallback(std::move(load));
}

ConstantsLoad load_constants_file(const std::filesystem::path& file) {
    ConstantsLoad load;
    // Only the file name decides the format; the content is not examined first. There is no test
    // for existence either, so a file that cannot be read goes through read_text, which records
    // why.
    const bool loaded = file.filename() == k_wateq4f_comma_file ? load_comma(file, load)
                                                                : load_database(file, load);
    return loaded ? finished(std::move(load)) : fallback(std::move(load));
}

} // namespace ostreva
