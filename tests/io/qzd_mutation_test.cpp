/*
 * Feeds damaged copies of a valid file to parse_qzd and checks that each result either carries an
 * error message or holds a document that keeps its invariants. The seed document is written once
 * with qzd_bytes, and every round damages a new copy of those bytes. The mutations and the dialog
 * answers draw from one generator, so an extra draw anywhere changes all that follows in the run.
 * Some of the accepted documents are also written and read back.
 */
#include "core/document.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"
#include "support/crlf_lines.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// A small document with something in every section.
Document seed_document() {
    Document document = new_document();
    document.table.grid.set_row_count(4);
    document.table.analysis_count = 3;
    for (int r = 1; r <= 3; ++r) {
        document.table.grid.set(r, 0, "   " + std::to_string(r));
        // Quotes, a comma and an accented letter in one cell make the seed file depend on both
        // item quoting and character conversion.
        document.table.grid.set(r, 1, "Source \"" + std::to_string(r) + "\", é");
        document.table.grid.set(r, 20, "  12,4 | 0,619");
    }
    document.groups.set(1, 1, "Karst");
    document.groups.set(2, 1, "Alluvions");
    document.couleurs_groupes[1] = {rgb(1, 2, 3), rgb(4, 5, 6)};
    document.piper.title = "Piper";
    document.schoeller.slots[0] = {"1", 1};
    document.schoeller.slots_in_use = 1;
    document.stiff.slots[0] = {"2", 2};
    document.stiff.slots_in_use = 1;
    for (LabelTable* labels : {&document.piper_labels_a, &document.piper_labels_l,
                               &document.piper_labels_c, &document.xy_labels}) {
        (*labels)[1] = {10, -20, 30, -40, "A", true};
        (*labels)[3] = {0, 0, 5, 5, " ", true};
    }
    return document;
}

class Mutator {
public:
    explicit Mutator(std::mt19937& random) : m_random(random) {}

    // Works on a copy, so the valid bytes serve every round. Line damage comes first, on the split
    // lines; byte damage follows on the joined text, where it can also hit the line ends.
    std::string mutate(const std::string& valid) {
        std::vector<std::string> lines = crlf_lines(valid);
        const int mutations = 1 + below(6);
        std::string bytes;
        for (int m = 0; m < mutations; ++m)
            line_mutation(lines);
        bytes = crlf_joined(lines);
        if (below(3) == 0)
            byte_mutation(bytes);
        return bytes;
    }

private:
    // Gives a value from 0 to n - 1. For n == 0 it returns 0 without a draw, which avoids a modulo
    // by zero but is no valid index, so callers that index must rule out empty containers first.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : m_random() % n; }
    int below(int n) { return static_cast<int>(below(static_cast<std::size_t>(n))); }

    // Gives 0 to 39 bytes of any value, CR, LF, quotes and NUL included, so one inserted "line"
    // may be read as several.
    std::string junk() {
        std::string text(below(std::size_t{40}), '\0');
        for (char& c : text)
            c = static_cast<char>(m_random());
        return text;
    }

    void line_mutation(std::vector<std::string>& lines) {
        // An earlier truncation at index 0 can leave no line at all, and lines[at] below needs at
        // least one.
        if (lines.empty()) {
            lines.push_back(junk());
            return;
        }
        // 10501 is the declared count of the largest table, 10500 analyses plus the headings, and
        // 10502 is one beyond. The others try the limits of int, values past them, and a sign,
        // blanks or nothing around the digits.
        static const char* const numbers[] = {
            "999999999", "99999999999999999999", "-1",          "-999999999", "0", "10501",
            "10502",     "2147483647",           "-2147483648", "+7",         "",  " 3 "};
        const std::size_t at = below(lines.size());
        switch (below(8)) {
        case 0: // truncate the line list
            lines.resize(at);
            break;
        case 1:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 2:
            // The inserted value is an element of the same vector; the standard requires this
            // insert to work even when it moves or reallocates the elements.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
            break;
        case 3:
            std::swap(lines[at], lines[below(lines.size())]);
            break;
        case 4:
        case 5: // a count or a coordinate gone wrong, most often next to a section name
            lines[at] = numbers[below(std::size(numbers))];
            break;
        case 6:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), junk());
            break;
        default: // a row with many items
            lines[at] += std::string(below(std::size_t{300}), ',');
            break;
        }
    }

    void byte_mutation(std::string& bytes) {
        if (bytes.empty())
            return;
        switch (below(3)) {
        case 0:
            // The new size is at most size - 1, so at least one byte is cut, often in the middle
            // of a line.
            bytes.resize(below(bytes.size()));
            break;
        case 1:
            for (int flips = 1 + below(8); flips > 0; --flips)
                bytes[below(bytes.size())] ^= static_cast<char>(1 << below(8));
            break;
        default:
            bytes.insert(below(bytes.size()), junk());
            break;
        }
    }

    std::mt19937& m_random;
};

// Returns void because the ASSERT macros need it. They leave only this function, so the caller has
// to test HasFatalFailure to stop its own loop.
void expect_invariants(const QzdRead& result) {
    if (!result.ok()) {
        EXPECT_FALSE(result.error.empty());
        return;
    }
    const Document& document = result.document;
    const AnalysisTable& table = document.table;
    ASSERT_GE(table.analysis_count, 0);
    ASSERT_LE(table.analysis_count, k_max_analyses);
    // One row for the headings plus one per analysis, never fewer than two: 3 analyses give 4
    // rows, 0 analyses still give 2.
    ASSERT_EQ(table.grid.row_count(), std::max(table.analysis_count + 1, 2));
    ASSERT_GE(table.grid.col_count(), k_base_column_count + k_vocabulary_count);
    for (int r = 0; r < table.grid.row_count(); ++r)
        ASSERT_EQ(table.grid.row(r).size(), static_cast<std::size_t>(table.grid.col_count()));
    ASSERT_GE(document.groups.row_count(), k_group_count + 1);
    ASSERT_GE(document.piper.style_table.row_count(), k_group_count + 1);
    ASSERT_GE(document.schoeller.slots_in_use, 0);
    ASSERT_LE(document.schoeller.slots_in_use, 25);
    ASSERT_GE(document.stiff.slots_in_use, 0);
    ASSERT_LE(document.stiff.slots_in_use, 40);
    for (const LabelTable* labels : {&document.piper_labels_a, &document.piper_labels_l,
                                     &document.piper_labels_c, &document.xy_labels}) {
        ASSERT_EQ(labels->size(), static_cast<std::size_t>(k_label_entries) + 1);
        for (const LabelEntry& entry : *labels) {
            // The cast matters where char is signed: a first byte such as 0xC3 would otherwise be
            // negative and fail the comparison with 0x20.
            if (entry.moved) {
                ASSERT_TRUE(!entry.marker.empty() &&
                            static_cast<unsigned char>(entry.marker[0]) >= 0x20);
            }
        }
    }
}

TEST(QzdMutation, DamagedFilesNeverBreakTheReaderOrItsInvariants) {
    const std::string valid = qzd_bytes(seed_document()).bytes;
    std::mt19937 random(20240611); // fixed seed: a failure is reproduced by running again
    ScriptedDialogs dialogs{[&random](const std::vector<std::string>& buttons) {
        return buttons.empty() ? std::string() : buttons[random() % buttons.size()];
    }};
    Mutator mutator(random);
    const Document current = seed_document();

    const QzdRead empty = parse_qzd("", true, current, dialogs);
    EXPECT_FALSE(empty.ok());

    int accepted = 0;
    // each round applies one to six line mutations, and a byte mutation one time in three
    for (int round = 0; round < 500; ++round) {
        const std::string bytes = mutator.mutate(valid);
        const bool full = round % 4 != 0;
        const QzdRead result = parse_qzd(bytes, full, current, dialogs);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_invariants(result);
        if (::testing::Test::HasFatalFailure())
            return;
        if (!result.ok())
            continue;
        ++accepted;
        // These are the rounds read with full off, so the round trip below exercises the table and
        // not the settings.
        if (round % 4 != 0)
            continue;
        // whatever was accepted can be written; it reads back when its heading row is sound
        const QzdRead again = parse_qzd(qzd_bytes(result.document).bytes, full, current, dialogs);
        const TextGrid& grid = result.document.table.grid;
        if (grid.cell(0, 0) == "n" && grid.cell(0, 1) == "Nom" && grid.cell(0, 2) == "Libellé") {
            ASSERT_TRUE(again.ok()) << again.error;
            EXPECT_EQ(again.document.table.analysis_count, result.document.table.analysis_count);
        }
    }
    // most mutations leave a readable table: the loop did exercise the section readers
    EXPECT_GT(accepted, 250);
}

} // namespace
} // namespace ostreva
