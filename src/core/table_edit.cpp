/*
 * Turns typed text into the text a cell stores, and moves whole analyses about when the table is
 * sorted, extended or cut. A typed value passes from commit_typed_value to traite_formule, which
 * tries the mmol reading, then arithmetic, then keeps the text; the expression parser and the mmol
 * reading share read_plain_number. Row operations first bound the analysis count by the grid, then
 * change the grid, the four label tables and the Schoeller and Stiff slots. All of these use the
 * same row numbers, with headings in row 0 and analyses from row 1, so a change to one must be
 * carried to the others.
 */
#include "core/table_edit.h"

#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/text_grid.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {

namespace {

// Used where no single operand is to blame: a division by zero, or a result that is infinite or
// not a number.
const std::string k_invalid_number = "Nombre non valide";

std::string invalid_operand(std::string_view operand) {
    return "Nombre <" + std::string(operand) + "> non valide";
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_separator(char c) {
    return c == '.' || c == ',';
}

// Recursive descent over the usual grammar:
//   expression = term {("+" | "-") term}    term = factor {("*" | "/") factor}
//   factor = ("+" | "-") factor | number
class ExpressionParser {
public:
    // The parser keeps a view, so the text must outlive it. One object serves one run, since the
    // position and the error are not reset.
    explicit ExpressionParser(std::string_view text) : m_text(text) {}

    // Evaluates from the start and accepts the value only if the whole text was used. The value is
    // forced to 0 on error so that no partial result leaves the parser.
    ExpressionValue run() {
        ExpressionValue result;
        double value = expression();
        skip_blanks();
        // Text left over after a complete expression, as in "3 4", is an error that quotes the
        // whole text. An earlier error is kept, as it names the culprit more closely.
        if (m_error.empty() && m_pos != m_text.size())
            m_error = invalid_operand(m_text);
        // Overflow is caught once here rather than at each step: "1E400" reads as infinity and
        // "1E400*0" gives a NaN, and both end as an error.
        if (m_error.empty() && !std::isfinite(value))
            m_error = k_invalid_number;
        result.value = m_error.empty() ? value : 0;
        result.error = m_error;
        return result;
    }

private:
    void skip_blanks() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    // Consumes the character only on a match, but skips blanks either way, so several operators
    // can be tried in turn at the same position.
    bool take(char c) {
        skip_blanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Folding in a loop gives left-to-right order: "8-3-2" is (8-3)-2 = 3. Each term is complete
    // before it is added, so "2+3*4" gives 14.
    double expression() {
        double value = term();
        while (m_error.empty()) {
            if (take('+'))
                value += term();
            else if (take('-'))
                value -= term();
            else
                break;
        }
        return value;
    }

    // Multiplication and division rank equally and run left to right: "8/4*2" is 2*2 = 4. The loop
    // stops at the first error, so the message set by factor is still there for run.
    double term() {
        double value = factor();
        while (m_error.empty()) {
            if (take('*')) {
                value *= factor();
            } else if (take('/')) {
                const double divisor = factor();
                // A malformed divisor also comes back as 0, so the error is tested first: "4/1E"
                // must report the operand "1E" and not a division by zero.
                if (m_error.empty() && divisor == 0)
                    m_error = k_invalid_number;
                else
                    value /= divisor;
            } else {
                break;
            }
        }
        return value;
    }

    // Each "-" flips the sign and each "+" is skipped, so "--5" is 5 and "2*-3" is -6. The signs
    // are consumed here, before number() looks for digits.
    double factor() {
        bool negative = false;
        while (true) {
            if (take('-'))
                negative = !negative;
            else if (!take('+'))
                break;
        }
        const double value = number();
        return negative ? -value : value;
    }

    // Gathers the longest run of characters that could belong to a number and leaves the checking
    // to read_plain_number. "1,2,3" is therefore taken whole and quoted whole in the error.
    double number() {
        skip_blanks();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            // A sign belongs to the operand only right after an "E". "1E-3" is one operand, while
            // in "1-3" the "-" ends the first one and is left for expression().
            const bool exponent_sign =
                (c == '+' || c == '-') && m_pos > start && m_text[m_pos - 1] == 'E';
            if (!(is_digit(c) || is_separator(c) || c == 'E' || exponent_sign))
                break;
            ++m_pos;
        }
        const std::string_view operand = m_text.substr(start, m_pos - start);
        if (operand.empty()) {
            // An operator with nothing after it, or two operators in a row.
            m_error = invalid_operand(m_text);
            return 0;
        }
        const std::optional<double> value = read_plain_number(operand);
        if (!value) {
            m_error = invalid_operand(operand);
            return 0;
        }
        return *value;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    // Empty as long as parsing succeeds. The loops in expression() and term() test it to stop,
    // which keeps the first message from being overwritten.
    std::string m_error;
};

// Made only of digits, operators, "E" and separators, not "-" alone, and with at most one "/"
// (a text with two is a date).
bool is_formula_like(std::string_view text) {
    if (text.empty() || text == "-" || count_char(text, '/') > 1)
        return false;
    // A blank is not in the set, so "1 + 2" typed in a cell stays text, although
    // calcule_expression itself accepts blanks. A plain number such as "1,50" does pass and is
    // rewritten in general form.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return is_digit(c) || is_separator(c) || c == '+' || c == '-' || c == '*' || c == '/' ||
               c == 'E';
    });
}

// The inner trim allows blanks before the unit, so both "2,5m" and "2,5 m" give 2.5. At least two
// characters are needed, so a lone "m" remains ordinary text.
std::optional<double> mmol_number(std::string_view text) {
    const std::string_view trimmed = trim_view(text);
    if (trimmed.size() < 2 || (trimmed.back() != 'm' && trimmed.back() != 'M'))
        return std::nullopt;
    return read_plain_number(trim_view(trimmed.substr(0, trimmed.size() - 1)));
}

// The analyses a table operation may touch: rows 1..n of the grid.
int analysis_rows(const AnalysisTable& table) {
    // The stored count is limited to the rows the grid has below its heading, so loops over 1..n
    // stay inside the grid even if the two disagree. The inner max keeps the upper bound at 0 for
    // a grid without rows.
    return std::clamp(table.analysis_count, 0, std::max(table.grid.row_count() - 1, 0));
}

// Works in eras of 400 years, which all have 146097 days. The zero point is arbitrary, so only
// differences between two results mean anything: 1 March 2000 gives 730485 and 1 January 1900
// gives 693901, which are 36584 days apart.
int days_from_civil(int year, int month, int day) {
    // Counts days from 1 March of year 0, so that the leap day ends each counted year.
    const int y = year - (month <= 2 ? 1 : 0);
    // Integer division truncates toward zero, so negative years are shifted by 399 first to round
    // down.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int year_of_era = y - era * 400;
    // Months count from March as 0 to February as 11, and (153 * m + 2) / 5 gives the days before
    // month m: 0 for March, 31 for April, 306 for January.
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era;
}

double days_since_1900(std::string_view text) {
    const Date date = date_texte(text);
    // A text that is not a date ties with 1 January 1900. Dates before that day are negative and
    // so sort ahead of it in ascending order.
    if (!date.ok)
        return 0;
    return days_from_civil(date.year, date.month, date.day) - days_from_civil(1900, 1, 1);
}

// Diminishing-gap exchange sort: for each gap (half the count, then halved down to 1) passes
// over the pairs (i, i + gap) are repeated until one exchanges nothing; equal keys never move.
// Returns, for each new position, the position the element came from.
template <typename Key, typename OutOfOrder>
std::vector<int> gap_sort_order(std::vector<Key> keys, OutOfOrder out_of_order) {
    const std::size_t n = keys.size();
    std::vector<int> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = static_cast<int>(k);
    // With fewer than two keys the gap starts at 0 and the identity order is returned. The sort is
    // not stable: for keys 2, 2, 1, 3 the gap of 2 exchanges the first 2 with the 1, which puts it
    // behind the second 2.
    for (std::size_t gap = n / 2; gap >= 1; gap /= 2) {
        bool exchanged = true;
        while (exchanged) {
            exchanged = false;
            for (std::size_t i = 0; i + gap < n; ++i) {
                if (out_of_order(keys[i], keys[i + gap])) {
                    std::swap(keys[i], keys[i + gap]);
                    // The order gets the same exchanges as the keys, so order[i] keeps naming the
                    // origin of keys[i].
                    std::swap(order[i], order[i + gap]);
                    exchanged = true;
                }
            }
        }
    }
    return order;
}

template <typename Key> std::vector<int> sort_order(std::vector<Key> keys, bool ascending) {
    // Both directions use a strict comparison. One that also held for equal keys would exchange
    // them on every pass, and the loop in gap_sort_order would never end.
    if (ascending)
        return gap_sort_order(std::move(keys), [](const Key& a, const Key& b) { return b < a; });
    return gap_sort_order(std::move(keys), [](const Key& a, const Key& b) { return a < b; });
}

// The source cells are left in a moved-from state with unspecified text, so the caller must
// overwrite or clear that row afterwards.
void move_row(TextGrid& grid, int from, int to) {
    const auto source = grid.row(from);
    std::move(source.begin(), source.end(), grid.row(to).begin());
}

void clear_row(TextGrid& grid, int row) {
    for (std::string& cell : grid.row(row))
        cell.clear();
}

// Row first + k receives the row first + order[k], each row moved once along its cycle.
void permute_rows(TextGrid& grid, int first, const std::vector<int>& order) {
    const std::size_t n = order.size();
    std::vector<bool> placed(n, false);
    std::vector<std::string> held(static_cast<std::size_t>(grid.col_count()));
    for (std::size_t start = 0; start < n; ++start) {
        // Rows already handled by an earlier cycle, and rows that stay where they are, need no
        // move.
        if (placed[start] || order[start] == static_cast<int>(start))
            continue;
        const auto start_row = grid.row(first + static_cast<int>(start));
        // Holding the first row frees one place, and the cycle is then filled along its sources.
        // For order {2, 0, 1}, row 0 is held, row 2 goes to 0, row 1 goes to 2, and the held row
        // goes to 1.
        std::move(start_row.begin(), start_row.end(), held.begin());
        std::size_t k = start;
        while (true) {
            placed[k] = true;
            const auto source = static_cast<std::size_t>(order[k]);
            const int destination = first + static_cast<int>(k);
            if (source == start) {
                std::move(held.begin(), held.end(), grid.row(destination).begin());
                break;
            }
            move_row(grid, first + static_cast<int>(source), destination);
            k = source;
        }
    }
}

// The pointers lead into the document, so they are valid only while it lives. A label table added
// to the document must be listed here, or its entries stop following their analyses.
std::array<LabelTable*, 4> label_tables(Document& document) {
    return {&document.piper_labels_a, &document.piper_labels_l, &document.piper_labels_c,
            &document.xy_labels};
}

void permute_labels(LabelTable& labels, int first, const std::vector<int>& order) {
    const std::size_t size = labels.size();
    // Works from a full copy because writing in place would destroy entries still to be read. Each
    // source is moved from once, as the order is a permutation.
    LabelTable old = labels;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t destination = static_cast<std::size_t>(first) + k;
        const std::size_t source = static_cast<std::size_t>(first + order[k]);
        // A label table may be shorter than the grid. A row beyond its end counts as having an
        // empty entry, and an entry whose new row lies beyond the end is dropped.
        if (destination < size)
            labels[destination] = source < size ? std::move(old[source]) : LabelEntry{};
    }
}

template <std::size_t N>
void remap_slots(std::array<NumberingSlot, N>& slots, const std::vector<int>& new_row_of) {
    // new_row_of is indexed by the old row, and its entry 0 is not used. Slots at row 0 or outside
    // the map are left alone.
    for (NumberingSlot& slot : slots)
        if (slot.row > 0 && static_cast<std::size_t>(slot.row) < new_row_of.size())
            slot.row = new_row_of[static_cast<std::size_t>(slot.row)];
}

// A slot whose analysis is removed is freed; those below follow their rows up.
template <std::size_t N>
void remove_slot_rows(std::array<NumberingSlot, N>& slots, int& in_use, int first, int last) {
    const int removed = last - first + 1;
    for (NumberingSlot& slot : slots) {
        // first is at least 1, so a slot at row 0 matches neither branch. With rows 2 to 4
        // removed, a slot at row 3 is freed and one at row 6 moves to row 3.
        if (slot.row >= first && slot.row <= last) {
            slot = NumberingSlot{};
            in_use = std::max(in_use - 1, 0);
        } else if (slot.row > last) {
            slot.row -= removed;
        }
    }
}

template <std::size_t N> void insert_slot_row(std::array<NumberingSlot, N>& slots, int inserted) {
    // The new row takes number `inserted`, so the analysis that was there and those below it have
    // each moved down by one. Row 0 is never reached, as inserted is at least 1.
    for (NumberingSlot& slot : slots)
        if (slot.row >= inserted)
            ++slot.row;
}

// Only the haystack is folded here, so the needle must already be in upper case. Bytes outside a-z
// are compared unchanged, which makes "é" and "É" different.
bool contains_upper(std::string_view haystack, std::string_view upper_needle) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    const auto hit = std::search(haystack.begin(), haystack.end(), upper_needle.begin(),
                                 upper_needle.end(), [&](char a, char b) { return upper(a) == b; });
    return hit != haystack.end();
}

} // namespace

std::string row_number_text(int number) {
    constexpr int k_widest_fixed = 9999;
    if (number <= k_widest_fixed)
        return format_fixe(4, 0, number);
    return std::to_string(number);
}

// Reads [sign] digits [separator digits] [E [sign] digits] with either separator, at least one
// mantissa digit and nothing else; none for anything else.
std::optional<double> read_plain_number(std::string_view text) {
    // The syntax is checked by hand before the conversion because from_chars is looser: it would
    // also take "inf", "nan" and a lower-case "e", and would stop quietly at trailing text.
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits on both sides of the separator count together, so "5," and ",5" are accepted while
    // "," alone is not.
    std::size_t mantissa_digits = 0;
    for (; i < n && is_digit(text[i]); ++i)
        ++mantissa_digits;
    if (i < n && is_separator(text[i]))
        for (++i; i < n && is_digit(text[i]); ++i)
            ++mantissa_digits;
    if (mantissa_digits == 0)
        return std::nullopt;
    bool negative_exponent = false;
    if (i < n && text[i] == 'E') {
        ++i;
        // The increment consumes the sign whichever it is, and the flag records only a minus. It
        // is needed later to tell a tiny number from a huge one.
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negative_exponent = text[i++] == '-';
        std::size_t exponent_digits = 0;
        for (; i < n && is_digit(text[i]); ++i)
            ++exponent_digits;
        if (exponent_digits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    // from_chars wants "." and no "+"; a cell-sized copy stays small.
    std::string copy(text.substr(text[0] == '+' ? 1 : 0));
    std::replace(copy.begin(), copy.end(), ',', '.');
    double value = 0;
    const auto [ptr, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    // from_chars reports both directions with the same code and leaves value unchanged, so the
    // result is chosen from the text: "1E-400" gives 0 and "-1E400" gives minus infinity.
    if (ec == std::errc::result_out_of_range) {
        // Far below the smallest double is zero; far above it is infinite, which the callers
        // refuse as they refuse any non-finite result.
        if (negative_exponent)
            return 0.0;
        const double infinity = std::numeric_limits<double>::infinity();
        return text[0] == '-' ? -infinity : infinity;
    }
    if (ec != std::errc() || ptr != copy.data() + copy.size())
        return std::nullopt;
    return value;
}

ExpressionValue calcule_expression(std::string_view text) {
    return ExpressionParser(trim_view(text)).run();
}

bool is_mmol_text(std::string_view text) {
    return mmol_number(text).has_value();
}

FormulaResult traite_formule(std::string_view text, std::string_view heading,
                             const IonTable& ions) {
    const std::string_view trimmed = trim_view(text);
    FormulaResult result;
    // The mmol form is tried first. Its "m" is not a formula character, so the text would
    // otherwise be stored as it stands.
    if (const std::optional<double> mmol = mmol_number(trimmed)) {
        const double molar_mass = propriete_ion(ions, 'M', heading);
        // A molar mass of 0 means there is no factor to apply, and the number is stored
        // unconverted. With a mass of 40, "2m" becomes 80.
        const double mg_l = molar_mass != 0 ? *mmol * molar_mass : *mmol;
        if (!std::isfinite(mg_l))
            result.error = k_invalid_number;
        else
            result.text = general_form(mg_l);
        return result;
    }
    if (is_formula_like(trimmed)) {
        const ExpressionValue value = calcule_expression(trimmed);
        if (value.ok())
            result.text = general_form(value.value);
        else
            result.error = value.error;
        return result;
    }
    result.text = std::string(trimmed);
    return result;
}

CellCommit commit_typed_value(AnalysisTable& table, int row, int col, std::string_view typed,
                              const IonTable& ions) {
    assert(row >= 1 && row < table.grid.row_count());
    assert(col >= 0 && col < table.grid.col_count());
    CellCommit commit;
    // These columns skip formula evaluation and even trimming, so a name such as "1+1" is stored
    // as typed.
    if (col < k_first_formula_column) {
        commit.text = std::string(typed);
    } else {
        // The heading in row 0 of the same column tells traite_formule which ion's molar mass to
        // look up.
        FormulaResult formula = traite_formule(typed, table.grid.cell(0, col), ions);
        if (!formula.ok()) {
            commit.error = std::move(formula.error);
            return commit;
        }
        commit.text = std::move(formula.text);
    }
    table.grid.cell(row, col) = commit.text;
    commit.stored = true;
    // Only a stored value makes an empty table count an analysis, since a refused formula has
    // already returned above.
    if (table.analysis_count == 0)
        table.analysis_count = 1;
    return commit;
}

// Computes the complete order from the keys before anything moves, then applies that one order to
// rows, labels and slots. Sorting them separately could place equal keys differently in each.
void trier(Document& document, int column, SortKind kind) {
    TextGrid& grid = document.table.grid;
    const int n = analysis_rows(document.table);
    if (n < 2 || column < 0 || column >= grid.col_count())
        return;
    const auto count = static_cast<std::size_t>(n);

    std::vector<int> order;
    const bool numeric = kind == SortKind::number_ascending || kind == SortKind::number_descending;
    const bool ascending = kind == SortKind::text_ascending || kind == SortKind::number_ascending;
    if (numeric) {
        // Dates are recognised by the column's position under the heading "Date", and only in the
        // numeric sorts. The text sorts compare the date as written.
        const bool dates = column == indice_grid(grid, "Date");
        std::vector<double> keys(count);
        for (std::size_t k = 0; k < count; ++k) {
            const std::string& cell = grid.cell(static_cast<int>(k) + 1, column);
            keys[k] = dates ? days_since_1900(cell) : lire_nombre(cell);
        }
        order = sort_order(std::move(keys), ascending);
    } else {
        // std::string_view compares as unsigned char: the byte order of the UTF-8 text.
        std::vector<std::string_view> keys(count);
        // These keys are views into the grid's own cells, so the order must be finished before
        // permute_rows moves the strings.
        for (std::size_t k = 0; k < count; ++k)
            keys[k] = grid.cell(static_cast<int>(k) + 1, column);
        order = sort_order(std::move(keys), ascending);
    }

    std::vector<int> new_row_of(count + 1, 0);
    bool moved = false;
    for (std::size_t k = 0; k < count; ++k) {
        // Inverts the order and shifts it to rows from 1, because slots store where an analysis
        // was and need to know where it went. For order {2, 0, 1}, row 3 becomes 1, row 1 becomes
        // 2 and row 2 becomes 3.
        new_row_of[static_cast<std::size_t>(order[k]) + 1] = static_cast<int>(k) + 1;
        moved = moved || order[k] != static_cast<int>(k);
    }
    if (!moved)
        return;
    permute_rows(grid, 1, order);
    for (LabelTable* labels : label_tables(document))
        permute_labels(*labels, 1, order);
    remap_slots(document.schoeller.slots, new_row_of);
    remap_slots(document.stiff.slots, new_row_of);
}

std::optional<int> inserer_analyse(Document& document, int current_row, InsertPlace place) {
    AnalysisTable& table = document.table;
    TextGrid& grid = table.grid;
    const int count = analysis_rows(table);
    if (count == 0) {
        // The empty table's first row becomes the new analysis.
        grid.set_row_count(std::max(grid.row_count(), 2));
        table.analysis_count = 1;
        return 1;
    }
    if (count >= k_max_analyses)
        return std::nullopt;

    const int current = std::clamp(current_row, 1, count);
    const int inserted = place == InsertPlace::at_current ? current : current + 1;
    // Room for the heading, the existing analyses and the new one. Spare rows the grid already has
    // are kept.
    grid.set_row_count(std::max(grid.row_count(), count + 2));
    // Goes from the bottom up so that each row is copied down before it is overwritten. With three
    // analyses and the new one at row 2, row 3 goes to 4, then row 2 to 3.
    for (int row = count + 1; row > inserted; --row)
        move_row(grid, row - 1, row);
    // The row still holds moved-from strings, or the spare row's old text when inserting at the
    // end, so it has to be emptied.
    clear_row(grid, inserted);

    for (LabelTable* labels : label_tables(document)) {
        // The shift stops at the table's last entry, so when the label table is too short for the
        // extra row, its last entry is overwritten. An empty table gives -1 and both steps are
        // skipped.
        const int last = std::min(count + 1, static_cast<int>(labels->size()) - 1);
        for (int row = last; row > inserted; --row)
            (*labels)[static_cast<std::size_t>(row)] =
                std::move((*labels)[static_cast<std::size_t>(row - 1)]);
        if (inserted <= last)
            (*labels)[static_cast<std::size_t>(inserted)] = LabelEntry{};
    }
    insert_slot_row(document.schoeller.slots, inserted);
    insert_slot_row(document.stiff.slots, inserted);
    table.analysis_count = count + 1;
    return inserted;
}

// Closes the gap by moving the rows below it up, then shortens the grid. With five analyses and
// only row 2 removed, rows 3 to 5 become 2 to 4 and four remain.
std::optional<int> effacer_analyse(Document& document, int current_row, DeleteScope scope) {
    AnalysisTable& table = document.table;
    TextGrid& grid = table.grid;
    const int count = analysis_rows(table);
    if (count == 0)
        return std::nullopt;

    const int current = std::clamp(current_row, 1, count);
    const int first = scope == DeleteScope::current_and_above ? 1 : current;
    const int last = scope == DeleteScope::current_and_below ? count : current;
    const int removed = last - first + 1;
    const int remaining = count - removed;

    // Goes from the top down, the reverse of an insertion, so that each target row has already
    // been removed or moved away.
    for (int row = last + 1; row <= count; ++row)
        move_row(grid, row, row - removed);
    grid.set_row_count(std::max(remaining + 1, 2));
    // With no analysis left, row 1 stays as the one empty analysis row.
    for (int row = remaining + 1; row < grid.row_count(); ++row)
        clear_row(grid, row);

    for (LabelTable* labels : label_tables(document)) {
        const int last_entry = std::min(count, static_cast<int>(labels->size()) - 1);
        // Entries past the shifted ones are reset to empty, so no label of a removed analysis can
        // attach itself to one added later.
        for (int row = first; row <= last_entry; ++row) {
            const int source = row + removed;
            (*labels)[static_cast<std::size_t>(row)] =
                source <= last_entry ? std::move((*labels)[static_cast<std::size_t>(source)])
                                     : LabelEntry{};
        }
    }
    remove_slot_rows(document.schoeller.slots, document.schoeller.slots_in_use, first, last);
    remove_slot_rows(document.stiff.slots, document.stiff.slots_in_use, first, last);
    table.analysis_count = remaining;

    // After a single removal the same row number now shows the next analysis, or the new last one:
    // removing row 5 of 5 returns 4. The inner max returns row 1 when nothing remains.
    switch (scope) {
    case DeleteScope::current:
        return std::clamp(current, 1, std::max(remaining, 1));
    case DeleteScope::current_and_below:
        return std::max(current - 1, 1);
    case DeleteScope::current_and_above:
        return 1;
    }
    return 1;
}

std::optional<int> find_in_names(const TextGrid& grid, int analysis_count, int current_row,
                                 std::string_view text, SearchDirection direction) {
    std::string needle(trim_view(text));
    if (needle.empty())
        return std::nullopt;
    // The needle is folded once here because contains_upper expects it in upper case. The empty
    // needle was refused above.
    for (char& c : needle)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);

    const int last = std::clamp(analysis_count, 0, std::max(grid.row_count() - 1, 0));
    const int name_col = indice_grid(grid, "Nom");
    const int label_col = indice_grid(grid, "Libellé");
    // A heading that is not found gives a negative column, and that column is then left out of the
    // comparison instead of being read.
    const auto matches = [&](int row) {
        return (name_col >= 0 && contains_upper(trim_view(grid.cell(row, name_col)), needle)) ||
               (label_col >= 0 && contains_upper(trim_view(grid.cell(row, label_col)), needle));
    };
    // The search starts beside the current row and does not wrap round, so repeating it from each
    // result visits the matches in turn. The bounds keep the heading row out and accept a current
    // row outside the table.
    if (direction == SearchDirection::forward) {
        for (int row = std::max(current_row + 1, 1); row <= last; ++row)
            if (matches(row))
                return row;
    } else {
        for (int row = std::min(current_row - 1, last); row >= 1; --row)
            if (matches(row))
                return row;
    }
    return std::nullopt;
}

} // namespace ostreva
