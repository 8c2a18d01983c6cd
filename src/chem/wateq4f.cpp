#include "chem/wateq4f.h"

#include "core/analysis_table.h"
#include "core/codec.h"
#include "core/comma_text.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace ostreva {

namespace {

enum class Layout { tab, blank };

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string tabs_to_blanks(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

std::string without(std::string_view text, std::string_view part) {
    std::string out(text);
    for (std::size_t at = out.find(part); at != std::string::npos; at = out.find(part, at))
        out.erase(at, part.size());
    return out;
}

std::string short_name_of(std::string_view entry, std::string_view first_word,
                          std::string_view number, char kind) {
    if (contains(entry, "Calcite"))
        return "Kc";
    if (contains(entry, "Aragonite"))
        return "Kr";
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
    DatabaseReader(ConstantsTable& table, Layout layout)
        : m_table(table), m_grid(table.grid), m_columns(find_constant_columns(table.grid)),
          m_layout(layout), m_delimiter(layout == Layout::tab ? '\t' : ' ') {}

    void read(std::string_view text) {
        const std::vector<std::string_view> lines = split_lines(text);
        std::size_t i = 0;
        while (i < lines.size() && trim_view(lines[i]) != "SOLUTION_SPECIES")
            ++i;
        if (i == lines.size())
            return;
        std::string previous;
        for (++i; i < lines.size() && previous != "EXCHANGE_MASTER_SPECIES"; ++i) {
            const std::string_view raw = lines[i];
            previous = trim_view(raw);
            read_line(raw, previous);
        }
    }

private:
    void read_line(std::string_view raw, std::string line) {
        if (line == "PHASES") {
            m_kind = 'p';
            m_table.last_species_row = m_grid.row_count() - 1;
            return;
        }
        bool entry = false;
        if (m_layout == Layout::tab) {
            if (line.starts_with("#\t"))
                line.erase(0, 1);
            entry = !line.empty() && line[0] != '\t' && line != "#" && !contains(line, "#  ");
        } else {
            std::string untrimmed(raw);
            if (contains(line, "#  ")) {
                untrimmed = line.substr(1);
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
        if (line.starts_with('#'))
            line.erase(0, 1);
        std::string number;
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
        m_grid.set_row_count(row + 1);
        set(row, m_columns.number, std::to_string(row));
        set(row, m_columns.name, first_word);
        set(row, m_columns.short_name, short_name_of(line, first_word, number, m_kind));
        m_entry_rows = true;
    }

    void read_property(const std::string& line) {
        // Lines before the first entry belong to no reaction: they must not rewrite K2.
        if (!m_entry_rows)
            return;
        const int row = m_grid.row_count() - 1;
        if (contains(line, "=")) {
            if (m_layout == Layout::tab)
                set(row, m_columns.reaction, tabs_to_blanks(std::string_view(line).substr(1)));
            else
                set(row, m_columns.reaction, line);
        } else if (contains(line, "log_k")) {
            set(row, m_columns.log_k25, _extrait(normalise_separator(line), 2, m_delimiter));
        } else if (contains(line, "delta_h")) {
            set(row, m_columns.dh,
                _extrait(normalise_separator(without(line, "kcal")), 2, m_delimiter));
        } else if (contains(line, m_layout == Layout::tab ? "analytical" : "analytic")) {
            const std::string values = normalise_separator(tabs_to_blanks(line));
            const int targets[] = {m_columns.a, m_columns.b, m_columns.c, m_columns.d, m_columns.e};
            for (int k = 0; k < 5; ++k)
                set(row, targets[k], _extrait(values, k + 2, ' '));
            set(row, m_columns.log_k25,
                format_pattern("0.##", constant_expression(m_table, row).at(298.15)));
        }
    }

    void set(int row, int col, std::string text) {
        if (col >= 0)
            m_grid.set(row, col, std::move(text));
    }

    ConstantsTable& m_table;
    TextGrid& m_grid;
    ConstantColumns m_columns;
    Layout m_layout;
    char m_delimiter;
    char m_kind = 'i';
    bool m_entry_rows = false;
};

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
    return cp1252_to_utf8(*bytes);
}

std::string label_of(const std::filesystem::path& file) {
    return "de " + file.filename().string();
}

// Reads a database file into the load; false, with the reason, when it gives no reaction (a
// file without its species part would leave every mineral constant at 0).
bool load_database(const std::filesystem::path& file, ConstantsLoad& load) {
    const std::optional<std::string> text = read_text(file, load);
    if (!text)
        return false;
    ConstantsTable table = read_wateq4f(*text);
    if (table.grid.row_count() <= builtin_constants(false).grid.row_count()) {
        add_error(load, "\"" + file.string() + "\" holds no SOLUTION_SPECIES reaction.");
        return false;
    }
    table.source_label = label_of(file);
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
    table->source_label = label_of(file);
    load.table = std::move(*table);
    return true;
}

ConstantsLoad finished(ConstantsLoad load) {
    load.log_k_limit_row = calcul_tous_les_KT(load.table, 25);
    return load;
}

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
    if (contains(text, "\t"))
        traite_wateq4f_tab(text, table);
    else
        traite_wateq4f_espace(text, table);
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
        const std::size_t count = std::min<std::size_t>(items.size(), k_constant_column_count);
        for (std::size_t col = 0; col < count; ++col)
            table.grid.set(static_cast<int>(row), static_cast<int>(col), std::move(items[col]));
    }
    if (indice_grid(table.grid, "cste") < 0)
        return std::nullopt;
    return table;
}

std::string wateq4f_comma_text(const ConstantsTable& table) {
    std::string out;
    for (int row = 0; row < table.grid.row_count(); ++row) {
        append_comma_text(out, table.grid.row(row));
        out += "\r\n";
    }
    return out;
}

FileError write_wateq4f_comma(const ConstantsTable& table, const std::filesystem::path& folder) {
    return write_file_atomically(folder / k_wateq4f_comma_file,
                                 utf8_to_cp1252(wateq4f_comma_text(table)).bytes);
}

ConstantsLoad load_constants(const std::filesystem::path& folder) {
    ConstantsLoad load;
    const std::filesystem::path comma = folder / k_wateq4f_comma_file;
    if (file_exists(comma) && load_comma(comma, load))
        return finished(std::move(load));
    const std::filesystem::path database = folder / k_wateq4f_file;
    if (file_exists(database) && load_database(database, load))
        return finished(std::move(load));
    return fallback(std::move(load));
}

ConstantsLoad load_constants_file(const std::filesystem::path& file) {
    ConstantsLoad load;
    const bool loaded = file.filename() == k_wateq4f_comma_file ? load_comma(file, load)
                                                                : load_database(file, load);
    return loaded ? finished(std::move(load)) : fallback(std::move(load));
}

} // namespace ostreva
