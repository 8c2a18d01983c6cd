#include "core/codec.h"
#include "core/comma_text.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/table_edit.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "io/data_file.h"
#include "io/qzd.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

namespace ostreva {

namespace {

// The reader works on the file's Windows-1252 lines and decodes only the texts it keeps: line
// ends, commas, quotes, blanks and digits are the same bytes in both encodings, and no byte
// above 0x7F decodes to one of them, so splitting first gives the same items as decoding
// first, without a decoded copy of the whole file.
constexpr std::string_view k_heading_prefix = "n,Nom,Libell\xE9";
constexpr std::string_view k_older_layout_prefix = "n,Nom,Libell\xE9,Date";
constexpr std::string_view k_decoded_heading_prefix = "n,Nom,Libellé";
constexpr int k_canonical_columns = k_base_column_count + k_vocabulary_count;
// A row line may widen the table, but a few bytes of commas must not make every one of 10 501
// rows allocate millions of cells: items beyond this column are dropped with a warning.
constexpr int k_max_columns = 1000;
// Other windows index the group table and the Piper style table by group number, 0 to 30.
constexpr int k_group_rows = k_group_count + 1;

std::string number_text(long long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, end};
}

std::string text_of(std::string_view line) {
    return cp1252_to_utf8(line);
}

bool has_high_byte(std::string_view text) {
    unsigned char bits = 0;
    for (const char c : text)
        bits |= static_cast<unsigned char>(c);
    return (bits & 0x80) != 0;
}

// Section names and the end mark "~" are compared without the line's CR and trailing blanks.
std::string_view without_trailing_cr_blanks(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    return line;
}

std::string_view trim_blanks_controls(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// The value of a line that must hold an integer (blanks around, optional sign, digits, within
// the range of int), or nothing. The strict test comes first so that the lenient conversions
// never turn junk into a plausible number.
std::optional<int> integer_line(std::string_view line, bool keep_sign) {
    const std::string_view text = trim_blanks_controls(line);
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return keep_sign ? lire_entier_signe(text) : lire_entier(digits);
}

// A marker line keeps its blanks: its first character (one byte in Windows-1252) is the
// marker. A control character would be drawn as nothing and break the line structure when
// written back, so it reads as a blank.
std::string first_character(std::string_view line) {
    if (line.empty() || static_cast<unsigned char>(line.front()) < 0x20 || line.front() == 0x7F)
        return " ";
    return text_of(line.substr(0, 1));
}

// Stores the items of a row line into a grid row from column 0 on; an empty item is stored as
// one blank, items beyond the row's cells are dropped.
void store_items(std::span<std::string> cells, std::vector<std::string>& items) {
    const std::size_t count = std::min(cells.size(), items.size());
    for (std::size_t c = 0; c < count; ++c) {
        std::string& item = items[c];
        if (item.empty())
            cells[c].assign(1, ' ');
        else if (has_high_byte(item))
            cells[c] = text_of(item);
        else
            cells[c] = std::move(item);
    }
}

void store_grid_row(TextGrid& grid, int row, std::string_view line,
                    std::vector<std::string>& items) {
    split_comma_text(line, items);
    store_items(grid.row(row), items);
}

std::string foreign_file_message(std::string_view file_name) {
    return "Le fichier " + std::string(file_name) + " semble ne pas avoir été créé avec Ostreva " +
           "\n\r" + "en première ligne, il n'y pas <n,Nom,Libellé...(2)";
}

// A section found by name: its declared count and the data lines the file really holds.
struct Section {
    std::string_view name;
    std::size_t name_line = 0;
    std::optional<int> declared; // nothing when the count line is missing or not an integer
    std::size_t first_line = 0;
    std::span<const std::string_view> data;
};

class QzdParser {
public:
    QzdParser(std::span<const std::string_view> lines, std::vector<std::string>& warnings)
        : m_lines(lines), m_warnings(warnings) {}

    // Looks for the section from the search position on. An absent section leaves the position
    // where it was, so that the sections after it are still found. A found one holds
    // `lines_per_unit` × declared + `extra_lines` data lines, clipped to the end of the file.
    std::optional<Section> locate(std::string_view name, long long lines_per_unit = 1,
                                  long long extra_lines = 0) {
        const std::string file_name = utf8_to_cp1252(name).bytes;
        std::size_t i = m_position;
        while (i < m_lines.size() && without_trailing_cr_blanks(m_lines[i]) != file_name)
            ++i;
        if (i == m_lines.size())
            return std::nullopt;

        Section section;
        section.name = name;
        section.name_line = i;
        section.first_line = i + 2;
        if (i + 1 < m_lines.size())
            section.declared = integer_line(m_lines[i + 1], true);
        if (!section.declared || *section.declared < 0) {
            m_position = std::min(i + 2, m_lines.size());
            return section;
        }
        const long long wanted = *section.declared * lines_per_unit + extra_lines;
        const long long present = static_cast<long long>(m_lines.size() - section.first_line);
        if (wanted > present) {
            m_warnings.push_back("Section " + std::string(name) + " : le nombre annoncé (" +
                                 number_text(*section.declared) +
                                 ") dépasse la fin du fichier ; seules les lignes présentes "
                                 "sont lues");
        }
        const auto taken = static_cast<std::size_t>(std::min(wanted, present));
        section.data = m_lines.subspan(section.first_line, taken);
        m_position = section.first_line + taken;
        return section;
    }

    // A section whose data can be read: found, with a usable count (a warning otherwise).
    std::optional<Section> section(std::string_view name, long long lines_per_unit = 1,
                                   long long extra_lines = 0) {
        std::optional<Section> found = locate(name, lines_per_unit, extra_lines);
        if (!found)
            return std::nullopt;
        if (!found->declared || *found->declared < 0) {
            warn_not_integer(*found, 0, true);
            return std::nullopt;
        }
        return found;
    }

    // Integer data line k of a section; nothing (with a warning naming the line) when the line
    // is absent or not an integer, after which the caller skips the rest of the section.
    std::optional<int> integer(const Section& section, std::size_t k, bool keep_sign) {
        if (k >= section.data.size())
            return std::nullopt;
        std::optional<int> value = integer_line(section.data[k], keep_sign);
        if (!value)
            warn_not_integer(section, k, false);
        return value;
    }

    void warn(std::string text) { m_warnings.push_back(std::move(text)); }

private:
    void warn_not_integer(const Section& section, std::size_t k, bool count_line) {
        const std::size_t line_number =
            count_line ? section.name_line + 2 : section.first_line + k + 1;
        m_warnings.push_back("Section " + std::string(section.name) + ", ligne " +
                             number_text(static_cast<long long>(line_number)) +
                             " : un nombre entier est attendu ; la suite de la section "
                             "est ignorée");
    }

    std::span<const std::string_view> m_lines;
    std::vector<std::string>& m_warnings;
    std::size_t m_position = 0;
};

// Threads for reading a table of that many rows: one for small tables, where starting threads
// costs more than it saves.
std::size_t worker_count(std::size_t rows) {
    constexpr std::size_t k_rows_per_worker = 1000;
    constexpr std::size_t k_most_workers = 8;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({cores, k_most_workers, std::max<std::size_t>(1, rows / k_rows_per_worker)});
}

// Fills the table from row lines, widening it for rows with more items than it has columns.
class TableBuilder {
public:
    TableBuilder(int row_count, int col_count) : m_grid(std::max(row_count, 2), col_count) {}

    void store(int row, std::string_view line, std::vector<std::string>& warnings) {
        split_comma_text(line, m_items);
        if (m_items.size() > static_cast<std::size_t>(m_widest)) {
            if (m_items.size() > static_cast<std::size_t>(k_max_columns)) {
                if (!m_warned_width)
                    warnings.push_back("Ligne " + number_text(row + 1) + " du tableau : plus de " +
                                       number_text(k_max_columns) +
                                       " colonnes, les suivantes sont ignorées");
                m_warned_width = true;
                m_items.resize(static_cast<std::size_t>(k_max_columns));
            }
            m_widest = std::max(m_widest, static_cast<int>(m_items.size()));
            // Widening copies the whole grid: grow by half at least, trim once at the end.
            if (m_widest > m_grid.col_count())
                m_grid.set_col_count(
                    std::min(k_max_columns, std::max(m_widest, m_grid.col_count() * 3 / 2)));
        }
        store_items(m_grid.row(row), m_items);
    }

    // Rows are independent, so a large table is split over a few threads, each filling rows of
    // its own. A row with more items than the grid has columns is left to the sequential pass
    // after them, which widens the grid.
    void store_all(std::span<const std::string_view> rows, std::vector<std::string>& warnings) {
        const std::size_t count = rows.size();
        const std::size_t workers = worker_count(count);
        if (workers <= 1) {
            for (std::size_t r = 0; r < count; ++r)
                store(static_cast<int>(r), rows[r], warnings);
            return;
        }
        const auto columns = static_cast<std::size_t>(m_grid.col_count());
        std::vector<std::vector<std::size_t>> too_wide(workers);
        const auto work = [&](std::size_t w) {
            std::vector<std::string> items;
            for (std::size_t r = w * count / workers; r < (w + 1) * count / workers; ++r) {
                split_comma_text(rows[r], items);
                if (items.size() > columns)
                    too_wide[w].push_back(r);
                else
                    store_items(m_grid.row(static_cast<int>(r)), items);
            }
        };
        {
            std::vector<std::jthread> threads;
            for (std::size_t w = 1; w < workers; ++w)
                threads.emplace_back(work, w);
            work(0);
        }
        for (const auto& rows_of_worker : too_wide)
            for (const std::size_t r : rows_of_worker)
                store(static_cast<int>(r), rows[r], warnings);
    }

    bool columns_left_out() const { return m_warned_width; }

    TextGrid finish(int base_columns) {
        const int columns = std::max(base_columns, m_widest);
        if (columns != m_grid.col_count())
            m_grid.set_col_count(columns);
        return std::move(m_grid);
    }

private:
    TextGrid m_grid;
    std::vector<std::string> m_items;
    int m_widest = 0;
    bool m_warned_width = false;
};

class DocumentReader {
public:
    DocumentReader(std::span<const std::string_view> lines, QzdRead& result, UserDialogs& dialogs,
                   const LanguageTexts& texts)
        : m_lines(lines), m_result(result), m_document(result.document), m_dialogs(dialogs),
          m_texts(texts), m_parser(lines, result.warnings) {}

    // The table of the sectioned layout; false with the error set when the file is refused.
    bool read_table(std::string_view file_name, int base_columns) {
        const std::string file(file_name);
        std::optional<Section> data = m_parser.locate("~DONNEES");
        if (!data) {
            m_result.error = "Le fichier " + file + " n'a pas de section ~DONNEES";
            return false;
        }
        if (!data->declared) {
            m_result.error = "Le fichier " + file +
                             " : la ligne qui suit ~DONNEES ne donne pas le nombre de lignes du "
                             "tableau";
            return false;
        }
        if (*data->declared < 1) {
            m_result.error = "Le fichier " + file + " : la section ~DONNEES annonce " +
                             number_text(*data->declared) +
                             " ligne(s), il en faut au moins une (les titres des colonnes)";
            return false;
        }
        if (data->data.empty()) {
            m_result.error = "Le fichier " + file + " s'arrête avant les titres des colonnes";
            return false;
        }
        warn_rows_beyond(*data);
        return store_table(data->data, file, base_columns);
    }

    // Rows from the first line up to a line that is exactly "~" or the end of the file.
    bool read_older_layout(std::string_view file_name, int base_columns) {
        std::size_t end = 1;
        while (end < m_lines.size() && without_trailing_cr_blanks(m_lines[end]) != "~")
            ++end;
        return store_table(m_lines.first(end), std::string(file_name), base_columns);
    }

    void read_settings(const Document& current) {
        read_groups(current);
        read_piper();
        read_colours();
        read_schoeller();
        read_stiff();
        read_xy();
        read_labels();
    }

private:
    // The table ends at its declared count, as it always has; row lines between it and the next
    // section would otherwise be lost without a word.
    void warn_rows_beyond(const Section& data) {
        std::size_t first = 0;
        std::size_t last = 0;
        long long count = 0;
        for (std::size_t i = data.first_line + data.data.size();
             i < m_lines.size() && !m_lines[i].starts_with('~'); ++i) {
            if (trim_blanks_controls(m_lines[i]).empty())
                continue;
            if (count++ == 0)
                first = i + 1;
            last = i + 1;
        }
        if (count == 0)
            return;
        const std::string where = first == last
                                      ? "ligne " + number_text(static_cast<long long>(first))
                                      : "lignes " + number_text(static_cast<long long>(first)) +
                                            " à " + number_text(static_cast<long long>(last));
        m_parser.warn("Section ~DONNEES : " + number_text(count) +
                      " ligne(s) au-delà du nombre annoncé (" + number_text(*data.declared) +
                      ") ne sont pas lues (" + where + ")");
    }

    bool store_table(std::span<const std::string_view> rows, const std::string& file,
                     int base_columns) {
        if (rows.size() > static_cast<std::size_t>(k_max_analyses) + 1) {
            m_result.error = "Le fichier " + file + " contient " +
                             number_text(static_cast<long long>(rows.size()) - 1) +
                             " analyses ; le tableau en contient au plus " +
                             number_text(k_max_analyses);
            return false;
        }
        const int row_count = static_cast<int>(rows.size());
        TableBuilder builder(row_count, base_columns);
        builder.store_all(rows, m_result.warnings);
        AnalysisTable& table = m_document.table;
        m_result.columns_left_out = builder.columns_left_out();
        table.grid = builder.finish(base_columns);
        table.analysis_count = row_count - 1;
        table.creation_mode = true;
        return true;
    }

    void read_groups(const Document& current) {
        std::optional<Section> section = m_parser.section("~GROUPES LEGENDES");
        if (!section)
            return;
        const TextGrid& groups = current.groups;
        const bool has_legend = groups.row_count() > 1 && groups.col_count() > 1 &&
                                !trim_view(groups.cell(1, 1)).empty();
        if (has_legend) {
            const std::string answer = m_dialogs.choose(
                "Groupes", "\r\r" + m_texts.texte_langue(k_keep_groups_question_text), {"O", "N"});
            if (answer != "N")
                return;
        }
        TextGrid& target = m_document.groups;
        target.set_row_count(std::max(static_cast<int>(section->data.size()), k_group_rows));
        for (std::size_t k = 0; k < section->data.size(); ++k)
            store_grid_row(target, static_cast<int>(k), section->data[k], m_items);
    }

    void read_piper() {
        PiperSettings& piper = m_document.piper;
        if (std::optional<Section> section = m_parser.section("~PIPER")) {
            std::string* titles[] = {&piper.title, &piper.second_title, &piper.cation_title,
                                     &piper.anion_title};
            const std::size_t count = std::min(section->data.size(), std::size(titles));
            for (std::size_t k = 0; k < count; ++k)
                *titles[k] = text_of(section->data[k]);
        }
        if (std::optional<Section> section = m_parser.section("~PIPER_tableau")) {
            TextGrid& styles = piper.style_table;
            styles.set_row_count(std::max(static_cast<int>(section->data.size()), k_group_rows));
            for (std::size_t k = 0; k < section->data.size(); ++k)
                store_grid_row(styles, static_cast<int>(k), section->data[k], m_items);
        }
    }

    void read_colours() {
        std::optional<Section> section = m_parser.section("~COULEURS DES GROUPES", 2);
        if (!section)
            return;
        const std::size_t pairs =
            std::min(section->data.size() / 2, static_cast<std::size_t>(k_group_count));
        for (std::size_t k = 0; k < pairs; ++k) {
            const std::optional<int> fill = m_parser.integer(*section, 2 * k, false);
            if (!fill)
                return;
            const std::optional<int> border = m_parser.integer(*section, 2 * k + 1, false);
            if (!border)
                return;
            m_document.couleurs_groupes[k + 1] = {static_cast<Colour>(*fill),
                                                  static_cast<Colour>(*border)};
        }
    }

    // Slots as pairs of lines (number text, row) from line `first` of a section, then the
    // count in use; false when an integer line is wrong.
    template <std::size_t N>
    bool read_slots(const Section& section, std::size_t first, std::size_t declared_slots,
                    std::array<NumberingSlot, N>& slots, int& in_use) {
        for (std::size_t s = 0; s < declared_slots; ++s) {
            const std::size_t k = first + 2 * s;
            if (k + 1 >= section.data.size())
                return true;
            const std::optional<int> row = m_parser.integer(section, k + 1, false);
            if (!row)
                return false;
            if (s < N)
                slots[s] = {text_of(section.data[k]), *row};
        }
        const std::size_t count_line = first + 2 * declared_slots;
        if (count_line >= section.data.size())
            return true;
        const std::optional<int> count = m_parser.integer(section, count_line, false);
        if (!count)
            return false;
        if (*count > static_cast<int>(N)) {
            m_parser.warn("Section " + std::string(section.name) + " : " + number_text(*count) +
                          " emplacements en service, ramenés à " + number_text(N));
        }
        in_use = std::min(*count, static_cast<int>(N));
        return true;
    }

    void read_schoeller() {
        SchoellerSettings& schoeller = m_document.schoeller;
        if (std::optional<Section> section = m_parser.section("~SCHOELLER")) {
            if (!section->data.empty())
                schoeller.place_title = text_of(section->data[0]);
        }
        constexpr long long slot_lines =
            2 * std::tuple_size_v<decltype(SchoellerSettings::slots)> + 1;
        if (std::optional<Section> section =
                m_parser.section("~SCHOELLER_tableau", 1, slot_lines)) {
            const auto rows =
                std::min(static_cast<std::size_t>(*section->declared), section->data.size());
            // The style grid has a fixed shape: lines beyond its rows are dropped.
            const auto kept =
                std::min(rows, static_cast<std::size_t>(schoeller.style_grid.row_count()));
            for (std::size_t k = 0; k < kept; ++k)
                store_grid_row(schoeller.style_grid, static_cast<int>(k), section->data[k],
                               m_items);
            read_slots(*section, rows, schoeller.slots.size(), schoeller.slots,
                       schoeller.slots_in_use);
        }
    }

    void read_stiff() {
        StiffSettings& stiff = m_document.stiff;
        if (std::optional<Section> section = m_parser.section("~STIFF")) {
            if (!section->data.empty())
                stiff.place_title = text_of(section->data[0]);
            for (std::size_t c = 0; c < stiff.colours.size() && c + 1 < section->data.size(); ++c) {
                const std::optional<int> colour = m_parser.integer(*section, c + 1, false);
                if (!colour)
                    break;
                stiff.colours[c] = static_cast<Colour>(*colour);
            }
        }
        if (std::optional<Section> section = m_parser.section("~STIFF_tableau", 2, 1)) {
            read_slots(*section, 0, static_cast<std::size_t>(*section->declared), stiff.slots,
                       stiff.slots_in_use);
        }
    }

    void read_xy() {
        XYSettings& xy = m_document.xy;
        if (std::optional<Section> section = m_parser.section("~XY")) {
            const auto& data = section->data;
            if (data.size() > 0)
                xy.x_title = text_of(data[0]);
            if (data.size() > 1)
                xy.y_title = text_of(data[1]);
            const std::vector<std::string> quantities = xy_quantity_list(m_document.table.grid);
            const auto choose = [&](std::size_t k, int& index, std::string& quantity) {
                const std::optional<int> value = m_parser.integer(*section, k, true);
                if (!value)
                    return false;
                index = *value;
                if (index >= 0 && static_cast<std::size_t>(index) < quantities.size())
                    quantity = quantities[static_cast<std::size_t>(index)];
                return true;
            };
            if (data.size() > 2 && choose(2, xy.x_index, xy.x_quantity) && data.size() > 3)
                choose(3, xy.y_index, xy.y_quantity);
        }
        read_xy_table("~XY_tableaau_1", xy.axis_table);
        read_xy_table("~XY_tableaau_2", xy.style_table);
        read_xy_table("~XY_tableaau_3", xy.lines_table);
    }

    void read_xy_table(std::string_view name, TextGrid& grid) {
        std::optional<Section> section = m_parser.section(name);
        if (!section)
            return;
        const auto rows = static_cast<int>(section->data.size());
        if (rows > grid.row_count())
            grid.set_row_count(rows);
        for (int k = 0; k < rows; ++k)
            store_grid_row(grid, k, section->data[static_cast<std::size_t>(k)], m_items);
    }

    // Records of six lines from line `first` of a section into a label table.
    void read_records(const Section& section, std::size_t first, LabelTable& labels) {
        if (section.data.size() < first)
            return;
        const std::size_t records = std::min(static_cast<std::size_t>(*section.declared),
                                             (section.data.size() - first) / 6);
        int skipped = 0;
        long long first_skipped = 0;
        for (std::size_t r = 0; r < records; ++r) {
            const std::size_t k = first + 6 * r;
            std::array<int, 5> values{};
            for (std::size_t v = 0; v < values.size(); ++v) {
                const std::optional<int> value = m_parser.integer(section, k + v, true);
                if (!value)
                    return;
                values[v] = *value;
            }
            const int index = values[0];
            if (index < 1 || index > k_label_entries ||
                static_cast<std::size_t>(index) >= labels.size()) {
                if (skipped++ == 0)
                    first_skipped = index;
                continue;
            }
            labels[static_cast<std::size_t>(index)] = {
                values[1], values[2], values[3], values[4], first_character(section.data[k + 5]),
                true};
        }
        if (skipped > 0) {
            m_parser.warn("Section " + std::string(section.name) + " : " + number_text(skipped) +
                          " étiquette(s) d'une analyse hors de 1 à " +
                          number_text(k_label_entries) + " ignorée(s), la première pour " +
                          number_text(first_skipped));
        }
    }

    // The label tables are new (see copy_settings): only the file's records fill them.
    void read_labels() {
        const std::pair<std::string_view, LabelTable*> piper_sections[] = {
            {"~& piper étiquettes xy_i_A", &m_document.piper_labels_a},
            {"~& piper étiquettes xy_i_L", &m_document.piper_labels_l},
            {"~& piper étiquettes xy_i_C", &m_document.piper_labels_c},
        };
        for (const auto& [name, labels] : piper_sections)
            if (std::optional<Section> section = m_parser.section(name, 6))
                read_records(*section, 0, *labels);

        std::optional<Section> section = m_parser.section("~& XY étiquettes xy_i", 6, 2);
        if (!section || section->data.size() < 2)
            return;
        const XYSettings& xy = m_document.xy;
        if (text_of(section->data[0]) != xy.x_quantity ||
            text_of(section->data[1]) != xy.y_quantity)
            return;
        read_records(*section, 2, m_document.xy_labels);
    }

    std::span<const std::string_view> m_lines;
    QzdRead& m_result;
    Document& m_document;
    UserDialogs& m_dialogs;
    const LanguageTexts& m_texts;
    QzdParser m_parser;
    std::vector<std::string> m_items;
};

bool starts_with(std::span<const std::string_view> lines, std::size_t index,
                 std::string_view prefix) {
    return index < lines.size() && lines[index].starts_with(prefix);
}

bool has_line(std::span<const std::string_view> lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(), [&](std::string_view line) {
        return without_trailing_cr_blanks(line) == text;
    });
}

bool older_layout(std::span<const std::string_view> lines) {
    return starts_with(lines, 0, k_older_layout_prefix) && !has_line(lines, "~DONNEES");
}

// The result starts from the current document's settings. Its table is left empty, to be
// rebuilt from nothing, so that no cell or heading of the previous table survives. A full read
// of a sectioned file leaves the label tables as new, to be filled by the file's records only,
// since labels of the previous table would sit on other analyses. The binding names every member,
// so that a member added to the document cannot be forgotten here.
void copy_settings(const Document& current, bool new_labels, Document& target) {
    const auto& [table, groups, colours, piper, schoeller, stiff, xy, labels_a, labels_l, labels_c,
                 labels_xy] = current;
    (void)table;
    target.groups = groups;
    target.couleurs_groupes = colours;
    target.piper = piper;
    target.schoeller = schoeller;
    target.stiff = stiff;
    target.xy = xy;
    if (new_labels)
        return;
    target.piper_labels_a = labels_a;
    target.piper_labels_l = labels_l;
    target.piper_labels_c = labels_c;
    target.xy_labels = labels_xy;
}

} // namespace

QzdRead parse_qzd(std::string_view bytes, bool full, const Document& current, UserDialogs& dialogs,
                  const LanguageTexts& texts) {
    return parse_qzd(bytes, full, current, dialogs, texts, {});
}

QzdRead parse_qzd(std::string_view bytes, bool full, const Document& current, UserDialogs& dialogs,
                  const LanguageTexts& texts, std::string_view file_name) {
    const std::vector<std::string_view> lines = split_lines(bytes);

    QzdRead result;
    if (!starts_with(lines, 0, k_heading_prefix) && !starts_with(lines, 2, k_heading_prefix)) {
        result.error = foreign_file_message(file_name);
        return result;
    }

    const bool older = older_layout(lines);
    copy_settings(current, full && !older, result.document);
    const int base_columns = std::max(current.table.grid.col_count(), k_canonical_columns);

    DocumentReader reader(lines, result, dialogs, texts);
    if (older) {
        if (!reader.read_older_layout(file_name, base_columns))
            return result;
    } else {
        if (!reader.read_table(file_name, base_columns))
            return result;
        if (full)
            reader.read_settings(current);
    }
    return result;
}

std::string missing_file_message(std::string_view file) {
    return "Le fichier <" + std::string(file) + "> " + "\n" +
           " n'existe pas ( problème de plusieurs caractères espace consécutifs ? )" + "\n" +
           "  ->  Tentez l'ouverture par le menu ou les boutons";
}

QzdRead lire_qzd(const std::string& path, bool full, const Document& current, UserDialogs& dialogs,
                 const LanguageTexts& texts) {
    const OpenedFile file = open_data_file(unquoted_name(path));
    QzdRead result;
    if (file.failure == OpenFailure::missing)
        result.error = missing_file_message(file.name);
    else if (!file.ok())
        result.error = file.error;
    else
        result = parse_qzd(file.bytes, full, current, dialogs, texts, file.name);
    return result;
}

MergeReport lire_donnees_seules_bytes(std::string_view bytes, AnalysisTable& table) {
    return lire_donnees_seules_bytes(bytes, table, {});
}

MergeReport lire_donnees_seules_bytes(std::string_view bytes, AnalysisTable& table,
                                      std::string_view file_name) {
    const std::string text = cp1252_to_utf8(bytes);
    const std::vector<std::string_view> lines = split_lines(text);

    MergeReport report;
    if (lines.empty() || lines[0].find(k_decoded_heading_prefix) == std::string_view::npos) {
        report.error = "Le fichier " + std::string(file_name) +
                       " semble ne pas avoir été créé avec Ostreva " + "\n\r" +
                       "en première ligne, il n'y pas <n,Nom,Libellé,Groupe...(1)";
        return report;
    }
    report.first_line = std::string(without_trailing_cr_blanks(lines[0]));

    std::vector<std::string> file_headings = split_comma_text(lines[0]);
    for (std::string& heading : file_headings)
        heading = trim(heading);

    // Where each table column, "Nom" to the last one, finds its item in a line of the file.
    TextGrid& grid = table.grid;
    std::vector<std::pair<int, std::size_t>> sources;
    for (int col = 1; col < grid.col_count(); ++col) {
        const std::string_view heading = trim_view(grid.cell(0, col));
        if (heading.empty())
            continue;
        const auto found = std::find(file_headings.begin(), file_headings.end(), heading);
        if (found != file_headings.end())
            sources.emplace_back(col, static_cast<std::size_t>(found - file_headings.begin()));
    }

    std::vector<std::string> items;
    const int count_before = table.analysis_count;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string_view line = without_trailing_cr_blanks(lines[k]);
        if (line == "~")
            break;
        if (trim_view(line).empty())
            continue;
        if (table.analysis_count >= k_max_analyses) {
            report.warnings.push_back("Le tableau contient déjà " + number_text(k_max_analyses) +
                                      " analyses : les lignes suivantes du fichier, à partir de "
                                      "la ligne " +
                                      number_text(static_cast<long long>(k) + 1) +
                                      ", ne sont pas ajoutées");
            break;
        }
        const int row = ++table.analysis_count;
        if (grid.row_count() <= row)
            grid.set_row_count(row + 1);
        for (std::string& cell : grid.row(row))
            cell.clear();
        split_comma_text(lines[k], items);
        for (const auto& [col, position] : sources)
            if (position < items.size())
                grid.cell(row, col) = items[position];
        if (grid.col_count() > 0)
            grid.cell(row, 0) = row_number_text(table.analysis_count);
    }
    grid.set_row_count(std::max(table.analysis_count + 1, 2));
    report.rows_added = table.analysis_count - count_before;
    return report;
}

MergeReport lire_donnees_seules(const std::filesystem::path& path, AnalysisTable& table) {
    const OpenedFile file = open_data_file(path);
    if (!file.ok()) {
        MergeReport report;
        report.error = file.error;
        return report;
    }
    return lire_donnees_seules_bytes(file.bytes, table, file.name);
}

} // namespace ostreva
