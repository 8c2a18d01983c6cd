/*
 * Builds small documents row by row, runs one operation on the analysis table and compares the
 * cells, the returned result and the numbering tables with values worked by hand. Grid row 0 holds
 * the headings and the analyses start at row 1; rows past analysis_count exist in some tests to
 * prove that an operation stops before them. Columns are mostly found by heading, so few
 * expectations depend on their position. The numbering tests also read the Stiff and Schoeller
 * slot tables, where slot k stands for number k + 1 and records the row carrying it; these tables
 * must agree with the column after each click or column operation.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/table_flags.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// A new document with `analyses` analysis rows and `spare` rows beyond the count, named
// "A1", "A2", ... so that the operations on named analyses see them all.
Document document_with(int analyses, int spare = 0) {
    Document document = new_document();
    // One row more than the analyses and spares together, because row 0 is the heading row that
    // the lookup of "Nom" reads.
    document.table.grid.set_row_count(analyses + spare + 1);
    document.table.analysis_count = analyses;
    const int name = indice_grid(document.table.grid, "Nom");
    // Spare rows get no name and stay empty, so a write past the last analysis shows up.
    for (int row = 1; row <= analyses; ++row)
        document.table.grid.cell(row, name) = "A" + std::to_string(row);
    return document;
}

// Finds a column by its heading and reports a missing heading by name. ASSERT_GE cannot be used in
// a function that returns a value, so after a failure the test goes on with the negative column.
int column_of(const Document& document, const char* heading) {
    const int column = indice_grid(document.table.grid, heading);
    EXPECT_GE(column, 0) << heading;
    return column;
}

// Fills the column from row 1 down, so cells[0] lands in row 1 and the heading is kept. The grid
// needs at least cells.size() + 1 rows, and rows past the list keep their text.
void set_column(Document& document, int column, const std::vector<std::string>& cells) {
    for (std::size_t k = 0; k < cells.size(); ++k)
        document.table.grid.cell(static_cast<int>(k) + 1, column) = cells[k];
}

// Copies rows 1 to `rows` so that a column is compared in one assertion. The count comes from the
// caller and not from analysis_count, which lets a test include a spare row.
std::vector<std::string> column_cells(const Document& document, int column, int rows) {
    std::vector<std::string> cells;
    for (int row = 1; row <= rows; ++row)
        cells.push_back(document.table.grid.cell(row, column));
    return cells;
}

// One double click: the cell text before and after, and the result the call must return. Where
// `changed` is false, the text must also stay exactly as it was.
struct ToggleCase {
    const char* heading;
    const char* before;
    const char* after;
    bool changed;
};

// The cycles and toggles of the double click, each worked from the rules of the column.
constexpr ToggleCase toggle_cases[] = {
    {"Piper", "", "CAL", true},
    {"Piper", "CAL", "C", true},
    {"Piper", "C", "A", true},
    {"Piper", "A", "L", true},
    {"Piper", "L", "CA", true},
    {"Piper", "CA", "CL", true},
    {"Piper", "CL", "AL", true},
    {"Piper", "AL", "", true},
    {"Piper", " CL ", "AL", true},
    {"Piper", "XYZ", "XYZ", false},
    {"XY", "", "oui", true},
    {"XY", "oui", "     ", true},
    {"XY", "     ", "oui", true},
    {"XY", "oui | 12 | x", "      | 12 | x", true},
    {"XY", "      | 12 | x", "oui | 12 | x", true},
    {"Korjinski", "", "oui", true},
    {"Stat", "oui", "", true},
    {"Phreeq", " oui ", "", true},
    {"TDS", "123", "123", false},
};

// The Piper cases form a closed cycle of eight states, from empty through CAL and back to empty.
// Blanks around a state are ignored, so " CL " steps to AL, while a text outside the cycle such as
// "XYZ" is refused. In XY only the first field flips: "oui | 12 | x" gets five blanks in place of
// "oui" and keeps the other two fields. Stat and Phreeq are emptied outright instead.
TEST(InverseGroupeOuAff, StepsEachFlagColumn) {
    for (const auto& c : toggle_cases) {
        SCOPED_TRACE(std::string(c.heading) + " <" + c.before + ">");
        Document document = document_with(2);
        const int column = column_of(document, c.heading);
        document.table.grid.cell(2, column) = c.before;
        EXPECT_EQ(inverse_groupe_ou_aff(document, 2, column, 1), c.changed);
        EXPECT_EQ(document.table.grid.cell(2, column), c.after);
    }
}

// The cell is compared without its outer blanks, so " 3 " counts as group 3 and is cleared. Groups
// 0 and 31 lie just outside the accepted range: the call returns false and the "5" stays.
TEST(InverseGroupeOuAff, GroupeTakesOrLosesTheSelectedGroup) {
    struct GroupCase {
        const char* before;
        int selected;
        const char* after;
        bool changed;
    };
    // Equal to the selected group clears, anything else takes it; no group outside 1..30.
    constexpr GroupCase cases[] = {
        {"", 3, "3", true},  {"5", 3, "3", true},  {"3", 3, "", true},    {" 3 ", 3, "", true},
        {"x", 3, "3", true}, {"5", 0, "5", false}, {"5", 31, "5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("<") + c.before + "> group " + std::to_string(c.selected));
        Document document = document_with(1);
        const int column = column_of(document, "Groupe");
        document.table.grid.cell(1, column) = c.before;
        EXPECT_EQ(inverse_groupe_ou_aff(document, 1, column, c.selected), c.changed);
        EXPECT_EQ(document.table.grid.cell(1, column), c.after);
    }
}

TEST(InverseGroupeOuAff, TouchesOnlyAnalysisRows) {
    // One analysis and one spare row: row 0 is the heading and row 2 exists but is not counted. An
    // empty Piper cell would step to CAL, so the empty row 2 would reveal a click that went
    // through.
    Document document = document_with(1, 1);
    const int column = column_of(document, "Piper");
    EXPECT_FALSE(inverse_groupe_ou_aff(document, 0, column, 1));
    EXPECT_FALSE(inverse_groupe_ou_aff(document, 2, column, 1));
    EXPECT_EQ(document.table.grid.cell(0, column), "Piper");
    EXPECT_EQ(document.table.grid.cell(2, column), "");
}

TEST(Numbering, StiffLeavingRenumbersTheHigherOnes) {
    Document document = document_with(5);
    const int column = column_of(document, "Stiff");
    set_column(document, column, {"1", "2", "3", "4", ""});
    EXPECT_TRUE(inverse_groupe_ou_aff(document, 2, column, 1));
    // Worked by hand: 2 leaves, 3 and 4 step down to 2 and 3, 1 stays.
    EXPECT_EQ(column_cells(document, column, 5), (std::vector<std::string>{"1", "", "2", "3", ""}));
    // A slot index is the number minus one. After the renumbering slots[1] holds number 2, now
    // carried by row 3, and slots[3], which stood for the vanished number 4, is back to its
    // default.
    EXPECT_EQ(document.stiff.slots_in_use, 3);
    EXPECT_EQ(document.stiff.slots[1], (NumberingSlot{"2", 3}));
    EXPECT_EQ(document.stiff.slots[3], NumberingSlot{});

    // A joining analysis goes to the end: three numbers are in use, so row 5 gets 4. Since leaving
    // closes the gap, the numbers run from 1 without holes.
    EXPECT_TRUE(inverse_groupe_ou_aff(document, 5, column, 1));
    EXPECT_EQ(document.table.grid.cell(5, column), "4");
}

// Unlike Stiff, this column may have gaps, and a new entry fills the first one. With 1 and 3
// taken, row 4 gets 2, stored in slots[1].
TEST(Numbering, SchoellerTakesTheLowestFreeNumber) {
    Document document = document_with(4);
    const int column = column_of(document, "Schoeller");
    set_column(document, column, {"1", "", "3", ""});
    EXPECT_TRUE(inverse_groupe_ou_aff(document, 4, column, 1));
    EXPECT_EQ(document.table.grid.cell(4, column), "2");
    EXPECT_EQ(document.schoeller.slots[1], (NumberingSlot{"2", 4}));

    // Number 1 is given back without closing the gap: its slot becomes empty at the front of the
    // table, and the count drops from 3 to 2.
    EXPECT_TRUE(inverse_groupe_ou_aff(document, 1, column, 1));
    EXPECT_EQ(document.table.grid.cell(1, column), "");
    EXPECT_EQ(document.schoeller.slots[0], NumberingSlot{});
    EXPECT_EQ(document.schoeller.slots_in_use, 2);
}

TEST(Numbering, RefusesThe26thSchoellerAndThe41stStiff) {
    struct FullCase {
        const char* heading;
        int slots;
    };
    for (const FullCase c : {FullCase{"Schoeller", 25}, FullCase{"Stiff", 40}}) {
        SCOPED_TRACE(c.heading);
        Document document = document_with(c.slots + 1);
        const int column = column_of(document, c.heading);
        // Only the cells are filled here, not the slot table, so the refusal depends on the
        // numbers being read from the column. The extra row, c.slots + 1, is the one that asks for
        // a number too many.
        for (int row = 1; row <= c.slots; ++row)
            document.table.grid.cell(row, column) = std::to_string(row);
        EXPECT_FALSE(inverse_groupe_ou_aff(document, c.slots + 1, column, 1));
        EXPECT_EQ(document.table.grid.cell(c.slots + 1, column), "");
    }
}

TEST(Numbering, StaleSlotTablesAreRebuiltFromTheColumn) {
    // As a sort or a deletion could leave them: full tables over a column that holds only "1".
    Document document = document_with(3);
    // Each slot claims number 9 for row 3, which contradicts the column. A click that relied on
    // these tables would find them full and refuse.
    for (auto& slot : document.schoeller.slots)
        slot = {"9", 3};
    document.schoeller.slots_in_use = 25;
    for (auto& slot : document.stiff.slots)
        slot = {"9", 3};
    document.stiff.slots_in_use = 40;
    const int schoeller = column_of(document, "Schoeller");
    const int stiff = column_of(document, "Stiff");
    document.table.grid.cell(3, schoeller) = "1";
    document.table.grid.cell(3, stiff) = "1";

    // Row 3 alone holds a number, so after the rebuild one slot is in use and row 1 receives 2, in
    // both columns.
    EXPECT_TRUE(inverse_groupe_ou_aff(document, 1, schoeller, 1));
    EXPECT_EQ(document.table.grid.cell(1, schoeller), "2");
    EXPECT_TRUE(inverse_groupe_ou_aff(document, 1, stiff, 1));
    EXPECT_EQ(document.table.grid.cell(1, stiff), "2");

    // Slots are ordered by number and not by row: number 1 of row 3 comes before number 2 of row
    // 1. The slots past those in use must be reset too, down to the last Stiff slot.
    EXPECT_EQ(document.schoeller.slots_in_use, 2);
    EXPECT_EQ(document.schoeller.slots[0], (NumberingSlot{"1", 3}));
    EXPECT_EQ(document.schoeller.slots[1], (NumberingSlot{"2", 1}));
    EXPECT_EQ(document.schoeller.slots[2], NumberingSlot{});
    EXPECT_EQ(document.stiff.slots_in_use, 2);
    EXPECT_EQ(document.stiff.slots[39], NumberingSlot{});
}

TEST(Numbering, RebuildKeepsTheLaterRowOfADuplicate) {
    Document document = document_with(3);
    const int column = column_of(document, "Schoeller");
    // Rows 1 and 2 both claim number 3, so they share slots[2]; the later row overwrites the
    // earlier one and the pair counts once. 26 lies past the 25 Schoeller slots and is left out of
    // the count.
    set_column(document, column, {"3", "3", "26"});
    rebuild_numbering(document);
    EXPECT_EQ(document.schoeller.slots[2], (NumberingSlot{"3", 2}));
    EXPECT_EQ(document.schoeller.slots_in_use, 1);
}

// One operation on a whole column, with the cells of rows 1 to 3 before and after. `changed`
// counts the cells whose text differs afterwards, not the rows visited: in "stat all" the middle
// cell already holds "oui", so the count is 2.
struct ColumnCase {
    const char* name;
    const char* heading;
    ColumnAnswer answer;
    std::vector<std::string> before;
    std::vector<std::string> after;
    int changed;
};

// Three analyses (row 2 without a Nom), current row 2, selected group 7; every expected
// column worked by hand from the operation's rule.
const std::vector<ColumnCase> column_cases = {
    {"libelle numbers", "Libellé", ColumnAnswer::yes, {"x", "x", "3"}, {"1", "2", "3"}, 2},
    {"libelle names", "Libellé", ColumnAnswer::no, {"x", "x", "x"}, {"A1", "", "A3"}, 3},
    {"n prefix",
     "n",
     ColumnAnswer::yes,
     {"      1", "      2", "      3"},
     {"    1   |       1", "    2   |       2", "    3   |       3"},
     3},
    {"n prefix again replaces it",
     "n",
     ColumnAnswer::yes,
     {"    1   |       1", "    9   |       2", "    4   |     4   |       3"},
     {"    1   |       1", "    2   |       2", "    3   |       3"},
     2},
    {"n no", "n", ColumnAnswer::no, {"1", "2", "3"}, {"1", "2", "3"}, 0},
    {"groupe named rows", "Groupe", ColumnAnswer::yes, {"", "2", "1"}, {"7", "2", "7"}, 2},
    {"groupe cleared", "Groupe", ColumnAnswer::no, {"1", "2", ""}, {"", "", ""}, 2},
    {"stiff from current", "Stiff", ColumnAnswer::yes, {"5", "", "1"}, {"", "1", "2"}, 3},
    {"stiff cleared", "Stiff", ColumnAnswer::no, {"1", "2", ""}, {"", "", ""}, 2},
    {"schoeller from current", "Schoeller", ColumnAnswer::yes, {"3", "", ""}, {"", "1", "2"}, 3},
    {"schoeller cleared", "Schoeller", ColumnAnswer::no, {"3", "", "1"}, {"", "", ""}, 2},
    {"xy all", "XY", ColumnAnswer::yes, {"", "oui", "     | 4"}, {"oui", "oui", "oui | 4"}, 2},
    {"xy cleared", "XY", ColumnAnswer::no, {"oui", "oui | 4", ""}, {"", "      | 4", ""}, 2},
    {"stat all", "Stat", ColumnAnswer::yes, {"", "oui", "x"}, {"oui", "oui", "oui"}, 2},
    {"phreeq cleared", "Phreeq", ColumnAnswer::no, {"oui", "", "oui"}, {"", "", ""}, 2},
    {"piper all", "Piper", ColumnAnswer::yes, {"", "C", "CAL"}, {"CAL", "CAL", "CAL"}, 2},
    {"piper cleared", "Piper", ColumnAnswer::no, {"A", "", "CL"}, {"", "", ""}, 2},
    {"no operation", "TDS", ColumnAnswer::yes, {"1", "2", "3"}, {"1", "2", "3"}, 0},
};

// Clearing the Nom of row 2 shows which operations need one: Groupe skips that row, Piper and
// Stiff still write it, and the Libellé taken from names becomes empty. Numbering starts at the
// current row, so "stiff from current" gives 1 and 2 to rows 2 and 3, and row 1 loses its 5. In
// "n" the new prefix replaces all that stands before the last field, so repeating the operation
// does not pile up prefixes.
TEST(OperationColonne, RewritesTheAnalysesOfTheColumn) {
    for (const auto& c : column_cases) {
        SCOPED_TRACE(c.name);
        Document document = document_with(3, 1);
        document.table.grid.cell(2, column_of(document, "Nom")).clear();
        const int column = column_of(document, c.heading);
        set_column(document, column, c.before);
        // Row 4 is in the grid but past the three analyses, so this text must survive every
        // operation.
        document.table.grid.cell(4, column) = "beyond";
        EXPECT_EQ(operation_colonne(document, column, c.answer, 2, 7), c.changed);
        EXPECT_EQ(column_cells(document, column, 3), c.after);
        EXPECT_EQ(document.table.grid.cell(4, column), "beyond");
    }
}

TEST(OperationColonne, NumbersAtMostTheSlotsAndRebuildsTheirTable) {
    struct LimitCase {
        const char* heading;
        int slots;
    };
    for (const LimitCase c : {LimitCase{"Schoeller", 25}, LimitCase{"Stiff", 40}}) {
        SCOPED_TRACE(c.heading);
        // With 45 analyses and row 3 as the start, Schoeller fills rows 3 to 27 and Stiff rows 3
        // to 42. Both runs therefore end because the slots run out and not the rows.
        Document document = document_with(45);
        const int column = column_of(document, c.heading);
        EXPECT_EQ(operation_colonne(document, column, ColumnAnswer::yes, 3, 1), c.slots);
        EXPECT_EQ(document.table.grid.cell(3, column), "1");
        EXPECT_EQ(document.table.grid.cell(2 + c.slots, column), std::to_string(c.slots));
        EXPECT_EQ(document.table.grid.cell(3 + c.slots, column), "");
        // The two slot tables are separate members of the document; among these two cases 40 slots
        // identify Stiff.
        const bool stiff = c.slots == 40;
        EXPECT_EQ(stiff ? document.stiff.slots_in_use : document.schoeller.slots_in_use, c.slots);
        // Clearing must change exactly the cells that the first call numbered, and the slot table
        // has to follow the column down to zero.
        EXPECT_EQ(operation_colonne(document, column, ColumnAnswer::no, 3, 1), c.slots);
        EXPECT_EQ(stiff ? document.stiff.slots_in_use : document.schoeller.slots_in_use, 0);
    }
}

// Neither the case of the key nor the case and order of the letters in the cell matters: "la" with
// 'c' gives "CAL". An empty string means that the last letter was removed, whereas nullopt means
// that the key is not one of the three letters.
TEST(PiperKeyToggle, TogglesALetterInTheOrderCAL) {
    struct KeyCase {
        const char* cell;
        char key;
        std::optional<std::string> expected;
    };
    // Worked by hand: the letters present, the key's one flipped, written C, A, L.
    const KeyCase cases[] = {
        {"", 'a', "A"},   {"CAL", 'C', "AL"}, {"la", 'c', "CAL"},
        {"AL", 'A', "L"}, {"L", 'l', ""},     {"CA", 'x', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " + " + c.key);
        EXPECT_EQ(piper_key_toggle(c.cell, c.key), c.expected);
    }
}

// The digits are joined in their order whatever stood between them, so "1a2" becomes "12" and not
// two numbers. A text without digits gives an empty one.
TEST(GroupeDigits, KeepsOnlyDigits) {
    EXPECT_EQ(groupe_digits(" 1a2-"), "12");
    EXPECT_EQ(groupe_digits("x"), "");
}

TEST(ClearCells, ClearsTheBlockWithinTheAnalyses) {
    // The two analyses already have "A1" and "A2" in column 1, which with the "x" and "y" below
    // makes the four cells to be counted.
    Document document = document_with(2, 1);
    TextGrid& grid = document.table.grid;
    grid.cell(1, 2) = "x";
    grid.cell(2, 2) = "y";
    grid.cell(3, 1) = "beyond";
    // Corners given bottom-right first, from the heading row down past the last analysis:
    // only the Nom and Libellé of rows 1 and 2 go, four cells holding text.
    EXPECT_EQ(clear_cells(document.table, 3, 2, 0, 1), 4);
    EXPECT_EQ(grid.cell(0, 1), "Nom");
    EXPECT_EQ(grid.cell(0, 2), "Libellé");
    EXPECT_EQ(grid.cell(1, 1), "");
    EXPECT_EQ(grid.cell(2, 2), "");
    EXPECT_EQ(grid.cell(3, 1), "beyond");
    EXPECT_EQ(grid.cell(1, 3), "");
}

// The date of row 2 goes to rows 3 and 4, hence the count of 2; row 1 above and the spare row 5
// stay empty.
TEST(CopyDown, WritesTheCellIntoEveryAnalysisBelow) {
    Document document = document_with(4, 1);
    TextGrid& grid = document.table.grid;
    const int column = column_of(document, "Date");
    grid.cell(2, column) = "12/05/2021";
    EXPECT_EQ(copy_down(document.table, 2, column), 2);
    EXPECT_EQ(column_cells(document, column, 5),
              (std::vector<std::string>{"", "12/05/2021", "12/05/2021", "12/05/2021", ""}));
    // Neither the heading row nor a row past the last analysis can be the source, so nothing is
    // copied.
    EXPECT_EQ(copy_down(document.table, 0, column), 0);
    EXPECT_EQ(copy_down(document.table, 5, column), 0);
}

// Outer blanks go and inner ones stay, so "  B 2  " is given as "B 2". Each line ends with CR LF,
// the last one included, and the spare row is left out.
TEST(ColumnClipboardText, GivesTheHeadingAndTheTrimmedValues) {
    Document document = document_with(3, 1);
    const int column = column_of(document, "Nom");
    document.table.grid.cell(2, column) = "  B 2  ";
    document.table.grid.cell(4, column) = "beyond";
    EXPECT_EQ(column_clipboard_text(document.table, column), "Nom\r\nA1\r\nB 2\r\nA3\r\n");
}

// Only the ion columns are reformatted; pH and Nom come back unchanged, trailing zeros and outer
// blanks included. An ion cell shows its first field alone, and both separators are read whichever
// is the system one. A text not taken as a number passes through: "1E3" becomes 1000, but "1e3"
// with a small e stays.
TEST(CurrentValueText, ShowsIonValuesInGeneralFormAndOtherTextAsItIs) {
    struct ValueCase {
        char separator;
        const char* heading;
        const char* cell;
        const char* shown;
    };
    // General form written by hand: shortest digits, E below 1E-5, the system separator.
    constexpr ValueCase cases[] = {
        {'.', "Ca", "12.50", "12.5"},
        {'.', "Ca", "12,50", "12.5"},
        {',', "Ca", "12.50", "12,5"},
        {'.', "SiO2", "12.3 | 0.2 | -3.1", "12.3"},
        {'.', "Mg", "0.0000001", "1E-7"},
        {'.', "Mg", "1E3", "1000"},
        {'.', "Mg", "", ""},
        {'.', "Mg", "   ", ""},
        {'.', "Mg", "<0.5", "<0.5"},
        {'.', "Mg", "n.a.", "n.a."},
        {'.', "Mg", "1e3", "1e3"},
        {'.', "pH", "7.20", "7.20"},
        {'.', "Nom", " F 12 ", " F 12 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.heading) + " <" + c.cell + "> " + c.separator);
        // Must be set before the call, since the same "12.50" is shown as "12.5" or "12,5"
        // depending on it.
        SeparatorScope separator(c.separator);
        Document document = document_with(1);
        const int column = column_of(document, c.heading);
        document.table.grid.cell(1, column) = c.cell;
        EXPECT_EQ(current_value_text(document.table, 1, column), c.shown);
    }
}

} // namespace
} // namespace ostreva
