#include "io/tsv_table.h"

#include "core/analysis_table.h"
#include "core/codec.h"
#include "core/huge_pages.h"
#include "core/numbers.h"
#include "core/table_edit.h"
#include "core/text.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace ostreva {

namespace {

constexpr std::string_view k_byte_order_mark = "\xEF\xBB\xBF";

// Splits a line at its tabs into fields appended to out; returns how many.
std::size_t split_tabs(std::string_view line, std::vector<std::string_view>& out) {
    std::size_t count = 0;
    std::size_t start = 0;
    // Gives at least one field, even for an empty line. Two tabs in a row enclose an empty field
    // and a final tab is followed by one: "a\t\tb" gives 3 fields and "a\t" gives 2.
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        ++count;
        if (tab == std::string_view::npos) {
            out.push_back(line.substr(start));
            return count;
        }
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// A backslash before anything but t, r, n or a backslash is an ordinary character.
void unescape_into(std::string_view field, std::string& cell) {
    std::size_t slash = field.find('\\');
    if (slash == std::string_view::npos) {
        cell.assign(field);
        return;
    }
    // The cell may hold earlier text, and the code below only appends. field must therefore not be
    // a view of cell itself.
    cell.clear();
    cell.reserve(field.size());
    std::size_t start = 0;
    while (slash != std::string_view::npos) {
        cell.append(field, start, slash - start);
        // A backslash that ends the field has no next character; the zero leads to the default
        // case, which keeps the backslash.
        const char next = slash + 1 < field.size() ? field[slash + 1] : '\0';
        switch (next) {
        case 't':
            cell.push_back('\t');
            break;
        case 'r':
            cell.push_back('\r');
            break;
        case 'n':
            cell.push_back('\n');
            break;
        case '\\':
            cell.push_back('\\');
            break;
        // Only the backslash is consumed. The character after it stays at the head of the next
        // run, and continue skips the two-character step below.
        default:
            cell.push_back('\\');
            start = slash + 1;
            slash = field.find('\\', start);
            continue;
        }
        // Steps over both characters, so the second backslash of an escaped pair cannot open
        // another escape: two backslashes and a t give one backslash and a t, not a tab.
        start = slash + 2;
        slash = field.find('\\', start);
    }
    cell.append(field.substr(start));
}

std::string unescape(std::string_view field) {
    std::string cell;
    unescape_into(field, cell);
    return cell;
}

bool escaped_in_tsv(char c) {
    return c == '\t' || c == '\r' || c == '\n' || c == '\\';
}

// Bytes of the row as written: its cells escaped, the tabs between them and the line end.
std::size_t written_row_size(std::span<const std::string> row) {
    std::size_t size = row.size();
    for (const std::string& cell : row) {
        std::size_t escapes = 0;
        for (const char c : cell)
            escapes += escaped_in_tsv(c) ? 1 : 0;
        size += cell.size() + escapes;
    }
    return size;
}

// Writes the row as written_row_size counts it; returns the end.
char* write_row(char* out, std::span<const std::string> row) {
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0)
            *out++ = '\t';
        const std::string& cell = row[c];
        const char* run = cell.data();
        const char* const end = run + cell.size();
        for (const char* p = run; p != end; ++p) {
            if (!escaped_in_tsv(*p))
                continue;
            out = std::copy(run, p, out);
            *out++ = '\\';
            *out++ = *p == '\t' ? 't' : *p == '\r' ? 'r' : *p == '\n' ? 'n' : '\\';
            run = p + 1;
        }
        out = std::copy(run, end, out);
    }
    *out++ = '\n';
    return out;
}

// Calls work(first, end) on consecutive blocks of the rows [0, rows), each row in one block:
// on several threads for a large table, on the calling one for a small table or where no
// thread can be started.
template <typename Work> void for_row_blocks(int rows, int cols, const Work& work) {
    // A thread is worth its start for a few hundred thousand cells.
    constexpr long long k_cells_per_thread = 200000;
    const long long cells = static_cast<long long>(rows) * std::max(cols, 1);
    const long long cores = std::max(1U, std::thread::hardware_concurrency());
    const int blocks = static_cast<int>(std::clamp(cells / k_cells_per_thread, 1LL, cores));
    const auto block_start = [&](int b) {
        return static_cast<int>(static_cast<long long>(rows) * b / blocks);
    };
    int started = 1;
    std::vector<std::jthread> others;
    others.reserve(static_cast<std::size_t>(blocks - 1));
    try {
        for (; started < blocks; ++started)
            others.emplace_back([&work, first = block_start(started),
                                 end = block_start(started + 1)] { work(first, end); });
    } catch (const std::system_error&) {
        // The blocks of the threads that could not start are done here.
    }
    work(block_start(0), block_start(1));
    if (started < blocks)
        work(block_start(started), rows);
}

// The file's lines cut into cells, before anything is placed in a table.
struct SplitTable {
    // When this is not empty the other members may be incomplete and must not be used, rows()
    // included: without the closing entry of row_starts its result is wrong.
    std::string error;
    std::vector<std::string> headings;    // unescaped and trimmed
    // Views into the text given to split_table, valid only as long as that text is.
    std::vector<std::string_view> fields; // cells of the data rows, one row after another
    std::vector<std::size_t> row_starts;  // where each row begins in fields, then the end
    std::vector<bool> has_cells;          // per file column: one of its cells holds something
    int rows() const { return static_cast<int>(row_starts.size()) - 1; }
};

// Every data row is split before anything is placed: a bad line fails the read as a whole, and
// a column without heading is kept only when one of its cells holds something.
SplitTable split_table(std::string_view text) {
    SplitTable table;
    if (text.starts_with(k_byte_order_mark))
        text.remove_prefix(k_byte_order_mark.size());
    const std::vector<std::string_view> lines = split_lines(text);

    std::size_t heading_line = 0;
    while (heading_line < lines.size() && lines[heading_line].empty())
        ++heading_line;
    if (heading_line == lines.size()) {
        table.error = "The table is empty: it has no heading line.";
        return table;
    }
    const std::string heading_number = std::to_string(heading_line + 1);
    const std::size_t heading_count = split_tabs(lines[heading_line], table.fields);
    for (const std::string_view field : table.fields)
        table.headings.emplace_back(trim_view(unescape(field)));
    if (std::all_of(table.headings.begin(), table.headings.end(),
                    [](const std::string& h) { return h.empty(); })) {
        table.error = "Line " + heading_number + " holds no heading.";
        return table;
    }

    table.fields.clear();
    table.fields.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t')) +
                         lines.size());
    table.row_starts.reserve(lines.size() + 1);
    table.has_cells.assign(heading_count, false);
    for (std::size_t l = heading_line + 1; l < lines.size(); ++l) {
        if (lines[l].empty())
            continue;
        const std::string line_number = std::to_string(l + 1);
        if (table.row_starts.size() == static_cast<std::size_t>(k_max_analyses)) {
            table.error = "The table holds more than 10 500 analyses (line " + line_number + ").";
            return table;
        }
        const std::size_t first = table.fields.size();
        table.row_starts.push_back(first);
        const std::size_t count = split_tabs(lines[l], table.fields);
        if (count > heading_count) {
            table.error = "Line " + line_number + " has " + std::to_string(count) +
                          " cells, more than the " + std::to_string(heading_count) +
                          " headings of line " + heading_number + ".";
            return table;
        }
        for (std::size_t c = 0; c < count; ++c)
            if (!table.fields[first + c].empty())
                table.has_cells[c] = true;
    }
    table.row_starts.push_back(table.fields.size());
    return table;
}

// The table column of each file column (-1: an empty column without heading, nothing to keep).
// Data is never dropped: a heading the table lacks, a repeated one or a blank one over cells
// gets a column of its own at the end, whose heading is written here.
std::vector<int> place_columns(const SplitTable& file, TextGrid& grid,
                               std::vector<std::string>& warnings) {
    std::vector<int> target(file.headings.size(), -1);
    std::vector<std::string> added;
    std::unordered_set<std::string> seen;
    // Taken before the grid grows. With 40 layout columns, the first added column is 40 and the
    // next 41.
    const int layout_columns = grid.col_count();
    const auto add_column = [&](std::size_t c) {
        target[c] = layout_columns + static_cast<int>(added.size());
        added.push_back(file.headings[c]);
    };
    // The order of the cases matters. Blank headings are handled first, so they never count as
    // repeats; repeats are caught before the lookup, otherwise the second column would overwrite
    // the cells of the first.
    for (std::size_t c = 0; c < file.headings.size(); ++c) {
        const std::string& heading = file.headings[c];
        if (heading.empty()) {
            if (!file.has_cells[c])
                continue;
            add_column(c);
            warnings.push_back("Column " + std::to_string(c + 1) +
                               " has no heading: its cells go to a new column.");
        } else if (!seen.insert(heading).second) {
            add_column(c);
            warnings.push_back("Heading \"" + heading + "\" repeated in column " +
                               std::to_string(c + 1) + ": its cells go to a new column.");
        } else if (const int index = indice_grid(grid, heading); index >= 0) {
            target[c] = index;
        } else {
            // An unknown heading is kept without a warning.
            add_column(c);
        }
    }
    // Widened once, after the loop, so the lookups above search only the layout's own headings.
    // The new heading cells must exist before they are filled.
    grid.set_col_count(layout_columns + static_cast<int>(added.size()));
    for (std::size_t k = 0; k < added.size(); ++k)
        grid.cell(0, layout_columns + static_cast<int>(k)) = std::move(added[k]);
    return target;
}

std::string hex_byte(char c) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return {'0', 'x', digits[byte >> 4], digits[byte & 0xF]};
}

std::string line_column(const TextPosition& position) {
    return "Line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}

} // namespace

bool tsv_reads_as_cp1252(std::string_view bytes) {
    return invalid_utf8_offset(bytes) != std::string_view::npos &&
           invalid_cp1252_offset(bytes) == std::string_view::npos;
}

std::string cp1252_table_error(std::string_view bytes) {
    const std::size_t fault = invalid_cp1252_offset(bytes);
    if (fault == std::string_view::npos)
        return {};
    const std::string before = cp1252_to_utf8(bytes.substr(0, fault));
    return line_column(text_position(before, before.size())) +
           " holds a byte that Windows-1252 leaves unassigned (" + hex_byte(bytes[fault]) + ").";
}

TsvRead read_tsv(std::string_view text, const std::vector<std::string>& extra_columns) {
    TsvRead result;
    // Cells are copied as they stand: a byte that is not UTF-8 would reach every file written
    // from the table, which would then not be UTF-8 either.
    if (const std::size_t fault = invalid_utf8_offset(text); fault != std::string_view::npos) {
        TextPosition position = text_position(text, fault);
        if (position.line == 1 && text.starts_with(k_byte_order_mark))
            --position.column;
        result.error = line_column(position) + " holds a byte that is not UTF-8 (" +
                       hex_byte(text[fault]) + ").";
        if (invalid_cp1252_offset(text) == std::string_view::npos)
            result.error += " The file reads as Windows-1252 text.";
        return result;
    }
    const SplitTable file = split_table(text);
    if (!file.error.empty()) {
        result.error = file.error;
        return result;
    }

    result.document = new_document(extra_columns);
    TextGrid& grid = result.document.table.grid;
    const std::vector<int> target = place_columns(file, grid, result.warnings);
    const int rows = file.rows();
    // Without a column of its own, "n" numbers the analyses (no cell of the file goes there).
    const int numbers =
        std::find(file.headings.begin(), file.headings.end(), "n") == file.headings.end()
            ? indice_grid(grid, "n")
            : -1;
    // Each row is made and filled at once, while its cells are still in the cache.
    grid.reserve_rows(std::max(rows + 1, 2));
    for (int r = 0; r < rows; ++r) {
        grid.set_row_count(std::max(r + 2, grid.row_count()));
        const std::size_t first = file.row_starts[static_cast<std::size_t>(r)];
        const std::size_t count = file.row_starts[static_cast<std::size_t>(r) + 1] - first;
        for (std::size_t c = 0; c < count; ++c)
            if (target[c] >= 0)
                unescape_into(file.fields[first + c], grid.cell(r + 1, target[c]));
        if (numbers >= 0)
            grid.cell(r + 1, numbers) = row_number_text(r + 1);
    }
    grid.set_row_count(std::max(rows + 1, 2));
    result.document.table.analysis_count = rows;
    return result;
}

std::string write_tsv(const AnalysisTable& table) {
    const TextGrid& grid = table.grid;
    const int rows = std::min(std::max(table.analysis_count, 0), grid.row_count() - 1) + 1;
    // Each row's place in the text is known before it is written, so large tables are written
    // by several threads at once, each its own rows, straight into the text.
    std::vector<std::size_t> starts(static_cast<std::size_t>(rows) + 1);
    for_row_blocks(rows, grid.col_count(), [&](int first, int end) {
        for (int r = first; r < end; ++r)
            starts[static_cast<std::size_t>(r) + 1] = written_row_size(grid.row(r));
    });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::string out;
    out.reserve(starts.back());
    advise_huge_pages(out.data(), out.capacity());
    out.resize(starts.back());
    for_row_blocks(rows, grid.col_count(), [&](int first, int end) {
        char* p = out.data() + starts[static_cast<std::size_t>(first)];
        for (int r = first; r < end; ++r)
            p = write_row(p, grid.row(r));
        assert(p == out.data() + starts[static_cast<std::size_t>(end)]);
    });
    return out;
}

} // namespace ostreva
