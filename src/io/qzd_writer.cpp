/*
 * Turns a Document into the bytes of a line-based text file and saves it. qzd_bytes appends the
 * sections in a fixed order to one UTF-8 string, through small helpers that end each value with CR
 * LF, and converts the whole string to Windows-1252 at the end. Most values carry no name, so
 * their meaning lies in their position and in the counts written before them: order and counts are
 * the format. ecrire_qzd builds these bytes before it touches the target, then reports a write
 * error or the characters that could not be converted.
 */
#include "core/atomic_file.h"
#include "core/codec.h"
#include "core/comma_text.h"
#include "io/qzd.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

namespace ostreva {

namespace {

constexpr std::string_view k_line_end = "\r\n";

// A line break inside a cell or a title would split its line in two and shift every line
// after it: it is written as a blank.
void blank_line_breaks(std::string& out, std::size_t from) {
    // Bytes are replaced in place and the size stays the same, so both pointers hold for the two
    // passes. "a\r\nb" becomes a, two blanks, b. When nothing was appended, begin equals end and
    // no pass runs.
    char* const begin = out.data() + from;
    char* const end = out.data() + out.size();
    for (const char c : {'\r', '\n'}) {
        char* p = begin;
        while (p < end) {
            p = static_cast<char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
            if (p == nullptr)
                break;
            *p++ = ' ';
        }
    }
}

void text_line(std::string& out, std::string_view text) {
    // Blanking starts here, otherwise the line ends already in out would be wiped too; for the
    // same reason this line's own end is appended last.
    const std::size_t start = out.size();
    out.append(text);
    blank_line_breaks(out, start);
    out.append(k_line_end);
}

void integer_line(std::string& out, long long value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars has room
    // and its error code needs no check.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
    out.append(k_line_end);
}

void row_lines(std::string& out, const TextGrid& grid, int rows) {
    for (int r = 0; r < rows; ++r) {
        const std::size_t start = out.size();
        // The reader stores an empty item as one blank: a cell of blanks only goes back to
        // nothing, so that a file keeps its size over any number of reading and saving.
        append_comma_text(out, grid.row(r), true);
        blank_line_breaks(out, start);
        out.append(k_line_end);
    }
}

void grid_section(std::string& out, std::string_view name, const TextGrid& grid) {
    text_line(out, name);
    integer_line(out, grid.row_count());
    row_lines(out, grid, grid.row_count());
}

// Writes no count: a caller that wants one in the file writes it first. Each slot takes two lines.
template <std::size_t N>
void slot_lines(std::string& out, const std::array<NumberingSlot, N>& slots) {
    for (const NumberingSlot& slot : slots) {
        text_line(out, slot.number);
        integer_line(out, slot.row);
    }
}

// The marker is one character on a line of its own; a control character there would be read
// back as a line end or nothing at all, so it is written as a blank.
std::string_view marker_character(std::string_view marker) {
    // Without the cast, a platform with signed char would see the lead byte of an accented letter
    // as negative, below 0x20, and turn it into a blank.
    if (marker.empty() || static_cast<unsigned char>(marker.front()) < 0x20 ||
        marker.front() == 0x7F)
        return " ";
    // The lead byte gives the length of the UTF-8 sequence, so a character is not cut in half:
    // "é+" starts with 0xC3 and yields the two bytes of "é". The min covers a sequence that ends
    // early.
    const auto lead = static_cast<unsigned char>(marker.front());
    std::size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return marker.substr(0, std::min(length, marker.size()));
}

void label_records(std::string& out, const LabelTable& labels, int analysis_count) {
    // Entry 0 is skipped, so last is one past the highest index written. With 5 analyses and 4
    // entries it is 4, giving entries 1 to 3; a negative count gives at most 1, and nothing is
    // written.
    const std::size_t last =
        std::min(static_cast<std::size_t>(std::max(analysis_count, 0)) + 1, labels.size());
    for (std::size_t i = 1; i < last; ++i) {
        const LabelEntry& entry = labels[i];
        if (!entry.moved)
            continue;
        // Unmoved entries leave gaps, so each record starts with its own index.
        integer_line(out, static_cast<long long>(i));
        integer_line(out, entry.point_x);
        integer_line(out, entry.point_y);
        integer_line(out, entry.label_x);
        integer_line(out, entry.label_y);
        text_line(out, marker_character(entry.marker));
    }
}

// Must keep the same bounds and the same moved test as label_records: this count is written ahead
// of those records and has to match them.
int moved_count(const LabelTable& labels, int analysis_count) {
    const std::size_t last =
        std::min(static_cast<std::size_t>(std::max(analysis_count, 0)) + 1, labels.size());
    int count = 0;
    for (std::size_t i = 1; i < last; ++i)
        count += labels[i].moved ? 1 : 0;
    return count;
}

// Room for the table's row lines (each cell may need a comma and two quotes) and the rest.
std::size_t estimated_size(const Document& document, int table_rows) {
    // Only a reservation: a low estimate costs a reallocation, not a wrong file.
    std::size_t size = 64 * 1024;
    for (int r = 0; r < table_rows; ++r) {
        size += 2;
        for (const std::string& cell : document.table.grid.row(r))
            size += cell.size() + 3;
    }
    return size;
}

} // namespace

QzdBytes qzd_bytes(const Document& document) {
    const TextGrid& table = document.table.grid;
    const int analysis_count = document.table.analysis_count;
    // Row 0 holds the headings, hence the extra one: 12 analyses give 13 rows, or fewer if the
    // grid is shorter. A count below -1 gives 0.
    const int table_rows = std::clamp(analysis_count + 1, 0, table.row_count());

    std::string out;
    out.reserve(estimated_size(document, table_rows));

    text_line(out, "~DONNEES");
    integer_line(out, table_rows);
    row_lines(out, table, table_rows);

    grid_section(out, "~GROUPES LEGENDES", document.groups);

    const PiperSettings& piper = document.piper;
    text_line(out, "~PIPER");
    integer_line(out, 4);
    text_line(out, piper.title);
    text_line(out, piper.second_title);
    text_line(out, piper.cation_title);
    text_line(out, piper.anion_title);
    grid_section(out, "~PIPER_tableau", piper.style_table);

    text_line(out, "~COULEURS DES GROUPES");
    integer_line(out, k_group_count);
    // Groups count from 1, so element 0 of the array is not written. Two lines follow per group.
    for (int group = 1; group <= k_group_count; ++group) {
        const GroupColours& colours = document.couleurs_groupes[static_cast<std::size_t>(group)];
        integer_line(out, colours.fill);
        integer_line(out, colours.border);
    }

    const SchoellerSettings& schoeller = document.schoeller;
    text_line(out, "~SCHOELLER");
    integer_line(out, 1);
    text_line(out, schoeller.place_title);
    grid_section(out, "~SCHOELLER_tableau", schoeller.style_grid);
    // The slots follow the table rows with neither a section name nor a count, so changing the
    // array's size shifts what comes after.
    slot_lines(out, schoeller.slots);
    integer_line(out, schoeller.slots_in_use);

    const StiffSettings& stiff = document.stiff;
    text_line(out, "~STIFF");
    integer_line(out, 5);
    text_line(out, stiff.place_title);
    for (const Colour colour : stiff.colours)
        integer_line(out, colour);
    text_line(out, "~STIFF_tableau");
    // Counts slots, not lines: twice as many lines follow, then slots_in_use.
    integer_line(out, static_cast<long long>(stiff.slots.size()));
    slot_lines(out, stiff.slots);
    integer_line(out, stiff.slots_in_use);

    const XYSettings& xy = document.xy;
    text_line(out, "~XY");
    integer_line(out, 4);
    text_line(out, xy.x_title);
    text_line(out, xy.y_title);
    integer_line(out, xy.x_index);
    integer_line(out, xy.y_index);
    grid_section(out, "~XY_tableaau_1", xy.axis_table);
    grid_section(out, "~XY_tableaau_2", xy.style_table);
    grid_section(out, "~XY_tableaau_3", xy.lines_table);

    // These names go through the UTF-8 conversion with the rest, so the accented literals must be
    // UTF-8 in the program.
    const std::pair<std::string_view, const LabelTable*> piper_labels[] = {
        {"~& piper étiquettes xy_i_A", &document.piper_labels_a},
        {"~& piper étiquettes xy_i_L", &document.piper_labels_l},
        {"~& piper étiquettes xy_i_C", &document.piper_labels_c},
    };
    for (const auto& [name, labels] : piper_labels) {
        text_line(out, name);
        integer_line(out, moved_count(*labels, analysis_count));
        label_records(out, *labels, analysis_count);
    }
    // Kept out of the loop above because two quantity lines stand between the count and the
    // records.
    text_line(out, "~& XY étiquettes xy_i");
    integer_line(out, moved_count(document.xy_labels, analysis_count));
    text_line(out, xy.x_quantity);
    text_line(out, xy.y_quantity);
    label_records(out, document.xy_labels, analysis_count);

    text_line(out, "~END");

    // Comes last, since marker_character and the literals work on UTF-8.
    Cp1252Bytes encoded = utf8_to_cp1252(out);
    return {std::move(encoded.bytes), encoded.unmappable};
}

Outcome ecrire_qzd(const std::filesystem::path& path, const Document& document,
                   ReadOnlyTarget read_only) {
    Outcome report;
    const QzdBytes bytes = qzd_bytes(document);
    if (const FileError error = write_file_atomically(path, bytes.bytes, read_only)) {
        report.error = error.message;
        return report;
    }
    // Lost characters are a warning, not an error: the file has been saved by now.
    if (bytes.unmappable > 0) {
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, bytes.unmappable).ptr;
        report.warnings.push_back(std::string(buffer, end) +
                                  " caractère(s) sans équivalent en Windows-1252, écrit(s) « ? »");
    }
    return report;
}

} // namespace ostreva
