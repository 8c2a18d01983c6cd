/*
 * Exercises the editing of an analysis table from a typed cell up to whole rows. Typed text is
 * first tested as a plain expression, then as a cell formula that may convert millimoles, then as
 * a commit that stores the result or leaves the cell alone. The row tests sort, insert and delete
 * analyses in a document and check that label entries and numbering slots follow their rows.
 * Analyses are numbered from 1 and the grid has one row more than there are analyses, with at
 * least two rows. To make moves traceable, the helpers write the original row number into both the
 * name and the labels.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/numbers.h"
#include "core/table_edit.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreva {
namespace {

// Sets the process-wide separator for one test and puts the default back afterwards.
struct ExpressionCase {
    const char* text;
    // Compared with a tolerance of a few units in the last place, as products and quotients may
    // round.
    double expected;
};

// Worked by hand with the usual precedence and left-to-right order.
constexpr ExpressionCase expression_cases[] = {
    {"2+3*4", 14}, {"10-2+3", 11}, {"1-5-2", -6},    {"8/2*2", 8},  {"2*-3", -6},   {"1E-3", 0.001},
    {"-4+1", -3},  {"+7", 7},      {"1,5*2", 3},     {"1.5*2", 3},  {"2E3/4", 500}, {"1E+2-1", 99},
    {"12/3/2", 2}, {"3--2", 5},    {" 6 / 4 ", 1.5}, {"1E-400", 0},
};

// Four significant digits cannot tell larger rows apart: 10466 and 10474 would both round to 10470
// and come out in exponent form, so from 10000 on the plain integer is expected. Below that, row 1
// is three characters short of four and gets six blanks.
TEST(RowNumberText, KeepsTheFixedFormBelowTenThousandAndAnIntegerBeyond) {
    struct NumberCase {
        int number;
        const char* expected;
    };
    // below 10 000: two blanks for each character short of 4, as `format_fixe` pads
    const NumberCase cases[] = {{1, "      1"},   {42, "    42"},   {9999, "9999"},
                                {10000, "10000"}, {10466, "10466"}, {10474, "10474"},
                                {10500, "10500"}};
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(row_number_text(c.number), c.expected);
    }
}

// "10-2+3" gives 11 and not 5, because equal precedence runs from left to right. A sign after an
// operator or after "E" belongs to the number: "3--2" is 3 - (-2) = 5, and "1E+2-1" is 100 - 1 =
// 99.
TEST(CalculeExpression, FollowsTheUsualArithmetic) {
    for (const auto& c : expression_cases) {
        SCOPED_TRACE(c.text);
        const ExpressionValue value = calcule_expression(c.text);
        // Prints the error text on failure, which says more than the unequal values that follow.
        EXPECT_TRUE(value.ok()) << value.error;
        EXPECT_DOUBLE_EQ(value.value, c.expected);
    }
}

struct ExpressionErrorCase {
    const char* text;
    // Names an operand that cannot be read, as in "2*E"; a division by zero or an overflow gives
    // the message without a name.
    const char* error;
};

// The messages the user is shown; the operand at fault, or the whole text when one is missing.
constexpr ExpressionErrorCase expression_error_cases[] = {
    {"1/0", "Nombre non valide"},
    {"5/0*2", "Nombre non valide"},
    {"1E300*1E300", "Nombre non valide"},
    {"1E400", "Nombre non valide"},
    {"1.2.3+1", "Nombre <1.2.3> non valide"},
    {"2*E", "Nombre <E> non valide"},
    {"1E+", "Nombre <1E+> non valide"},
    {"5+", "Nombre <5+> non valide"},
    {"2**3", "Nombre <2**3> non valide"},
    {"", "Nombre <> non valide"},
};

// Compares the error alone, so nothing is required of the value that comes with a failure.
// Overflow counts as an error while "1E-400" in the table above is accepted as 0.
TEST(CalculeExpression, RefusesWhatIsNoNumber) {
    for (const auto& c : expression_error_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calcule_expression(c.text).error, c.error);
    }
}

struct FormulaCase {
    char separator;
    // Column heading of the cell, which decides the molar mass used for a value ending in "m" or
    // "M".
    const char* heading;
    const char* typed;
    const char* stored;
};

// Ca 40.08 g/mol and HCO3 61.0171 g/mol from the default ion table; "T°C" has no molar mass.
const FormulaCase formula_cases[] = {
    {'.', "Ca", "2.5m", "100.2"}, // 2.5 × 40.08
    {',', "Ca", "2.5m", "100,2"},
    {'.', "HCO3", " 2M ", "122.0342"}, // 2 × 61.0171
    {'.', "T°C", "12m", "12"},         // no molar mass: the number stays
    {',', "Ca", "1.5", "1,5"},         // either separator becomes the system one
    {'.', "Ca", "1,5", "1.5"},
    {',', "Ca", "10-2+3", "11"},
    {'.', "Ca", "1/4", "0.25"},
    {'.', "Ca", "12/05/2021", "12/05/2021"}, // two "/": a date, stored as typed
    {'.', "Ca", "<0.1", "<0.1"},
    {'.', "Ca", "n.d.", "n.d."},
    {'.', "Ca", "mg", "mg"}, // an "m" without a number before it
    {'.', "Ca", "2,5 mmol", "2,5 mmol"},
    {'.', "Ca", "-", "-"},
    {'.', "Ca", "  ", ""},
    {'.', "Ca", " 1e3 ", "1e3"}, // lower-case e is not an exponent
};

// Surrounding blanks go first, then the text is either computed or kept. " 2M " under HCO3 becomes
// 2 × 61.0171 = 122.0342. "1/4" is computed as 0.25, but the second "/" in "12/05/2021" keeps that
// text from being divided. Words and texts such as "<0.1" are stored without an error, so a result
// that is ok need not be a number.
TEST(TraiteFormule, StoresWhatATypedValueMeans) {
    const IonTable ions = table_ions_defaut();
    for (const auto& c : formula_cases) {
        SCOPED_TRACE(std::string(c.heading) + " " + c.typed);
        // Has to be in place before the call, because a computed value is written with the
        // separator in force at that moment.
        const SeparatorScope scope(c.separator);
        const FormulaResult result = traite_formule(c.typed, c.heading, ions);
        EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.text, c.stored);
    }
}

struct FormulaErrorCase {
    const char* typed;
    const char* error;
};

// Texts made of number characters that still are no number: the cell must keep its value.
constexpr FormulaErrorCase formula_error_cases[] = {
    {"12.05.2021", "Nombre <12.05.2021> non valide"},
    {"5/0", "Nombre non valide"},
    {"1E400m", "Nombre non valide"},
    {"+", "Nombre <+> non valide"},
};

// These texts look like calculations, so they are refused instead of being stored as words.
// "12.05.2021" fails here although the same date with "/" is kept, and a lone "+" fails where a
// lone "-" is stored as typed.
TEST(TraiteFormule, RefusesFormulasThatGiveNoNumber) {
    const IonTable ions = table_ions_defaut();
    for (const auto& c : formula_error_cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(traite_formule(c.typed, "Ca", ions).error, c.error);
    }
}

TEST(TraiteFormule, TellsWhichValuesAreMillimoles) {
    // A number right before the final letter, and nothing else.
    EXPECT_TRUE(is_mmol_text("2.5m"));
    // A blank before the letter and a capital M are both accepted, and the sign inside the
    // exponent does not make this a calculation.
    EXPECT_TRUE(is_mmol_text("1E-2 M"));
    EXPECT_FALSE(is_mmol_text("m"));
    EXPECT_FALSE(is_mmol_text("2.5mg"));
    EXPECT_FALSE(is_mmol_text("Sam"));
    // A calculation in front of the letter does not qualify; a single number has to stand there.
    EXPECT_FALSE(is_mmol_text("1+2m"));
}

// Builds a table with the given number of empty analyses. The extra row is row 0, and the minimum
// of 2 keeps row 1 available for typing when there are no analyses yet: 0 gives 2 rows, 4 gives 5.
AnalysisTable table_with_rows(int analyses) {
    AnalysisTable table = new_analysis_table({});
    table.grid.set_row_count(std::max(analyses + 1, 2));
    table.analysis_count = analyses;
    return table;
}

// The steps build on one another: the table starts without analyses, the first commit creates one,
// and the last one needs the value stored just before it.
TEST(CommitTypedValue, KeepsTextColumnsAsTypedAndRefusesBadFormulas) {
    const SeparatorScope scope(',');
    const IonTable ions = table_ions_defaut();
    AnalysisTable table = table_with_rows(0);
    const int ca = indice_grid(table.grid, "Ca");

    // Nom and Date are below the formula columns: the dots stay, even in a number.
    CellCommit commit = commit_typed_value(table, 1, 1, "St.Jean", ions);
    EXPECT_TRUE(commit.stored);
    EXPECT_EQ(table.grid.cell(1, 1), "St.Jean");
    // Typing into the first free row has to raise the count from 0 to 1, or the row would not be
    // seen as an analysis.
    EXPECT_EQ(table.analysis_count, 1);
    // The same text is an error in a formula column such as Ca, so this passes only if column 3
    // skips the formula step.
    ASSERT_TRUE(commit_typed_value(table, 1, 3, "12.05.2021", ions).stored);
    EXPECT_EQ(table.grid.cell(1, 3), "12.05.2021");

    commit = commit_typed_value(table, 1, ca, "2.5m", ions);
    EXPECT_TRUE(commit.stored);
    // 2.5 × 40.08 = 100.2, written with the comma in force; the commit hands back the same text
    // that it put into the cell.
    EXPECT_EQ(commit.text, "100,2");
    EXPECT_EQ(table.grid.cell(1, ca), "100,2");

    commit = commit_typed_value(table, 1, ca, "3/0", ions);
    EXPECT_FALSE(commit.stored);
    EXPECT_EQ(commit.error, "Nombre non valide");
    // A refused entry must leave the previous value untouched, neither cleared nor replaced by the
    // typed text.
    EXPECT_EQ(table.grid.cell(1, ca), "100,2");
}

// A document whose analyses carry their name in Nom, a key in `column`, and label entries whose
// point_x is the original row, so that each entry can be followed.
Document document_with(const std::vector<std::string>& keys, int column) {
    Document document = new_document();
    document.table.grid.set_row_count(std::max(static_cast<int>(keys.size()) + 1, 2));
    document.table.analysis_count = static_cast<int>(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // Keys count from 0 and analyses from 1, so keys[0] belongs to row 1.
        const int row = static_cast<int>(k) + 1;
        document.table.grid.cell(row, 1) = "r" + std::to_string(row);
        // Written after the name, so passing column 1 would overwrite the marker that the tests
        // use to trace rows.
        document.table.grid.cell(row, column) = keys[k];
        // Label tables are indexed by row number, like the grid, which is why a move of rows has
        // to move these four as well.
        for (LabelTable* labels : {&document.piper_labels_a, &document.piper_labels_l,
                                   &document.piper_labels_c, &document.xy_labels})
            (*labels)[static_cast<std::size_t>(row)].point_x = row;
    }
    return document;
}

// Joins the names of the counted analyses, with a blank after each one, so expected strings end in
// a blank. It goes by analysis_count and not by the grid's rows, so an emptied table gives ""
// although one blank row remains.
std::string names(const Document& document) {
    std::string out;
    for (int row = 1; row <= document.table.analysis_count; ++row)
        out += document.table.grid.cell(row, 1) + " ";
    return out;
}

struct SortCase {
    const char* name;
    const char* heading;
    // keys[k] is placed in row k + 1, which is named "r" followed by that row number.
    std::vector<std::string> keys;
    SortKind kind;
    const char* expected; // names of the rows in their new order
};

// Orders worked by hand; equal keys keep the order the exchange sort leaves them in.
const SortCase sort_cases[] = {
    {"numbers ascending",
     "Ca",
     {"10", "9", "", "-1", "2,5"},
     SortKind::number_ascending,
     "r4 r3 r5 r2 r1 "},
    {"numbers descending",
     "Ca",
     {"10", "9", "", "-1", "2,5"},
     SortKind::number_descending,
     "r1 r2 r5 r3 r4 "},
    {"text ascending by bytes",
     "Libellé",
     {"b", "B", "a", "é", "A"},
     SortKind::text_ascending,
     "r5 r2 r3 r1 r4 "},
    {"text descending",
     "Libellé",
     {"b", "B", "a", "é", "A"},
     SortKind::text_descending,
     "r4 r1 r3 r2 r5 "},
    {"text of numbers", "Ca", {"10", "9", "2"}, SortKind::text_ascending, "r1 r3 r2 "},
    {"dates by calendar",
     "Date",
     {"02/01/2020", "1/12/2019", "2020-01-01", "n.d."},
     SortKind::number_ascending,
     "r4 r2 r3 r1 "},
    {"dates descending",
     "Date",
     {"02/01/2020", "1/12/2019", "2020-01-01", "n.d."},
     SortKind::number_descending,
     "r1 r3 r2 r4 "},
    {"equal keys stay", "Ca", {"1", "1", "0", "1"}, SortKind::number_ascending, "r3 r2 r1 r4 "},
};

// Numeric order takes an empty cell as 0, so it falls between -1 and 2,5. In the Date column the
// order follows the calendar across both notations, and "n.d." comes before the real dates. The
// sort is not stable: for keys 1, 1, 0, 1 the exchange of rows 1 and 3 puts r1 behind r2, and the
// later passes leave it there.
TEST(Trier, OrdersRowsAndCarriesTheirLabels) {
    for (const auto& c : sort_cases) {
        SCOPED_TRACE(c.name);
        const SeparatorScope scope(',');
        // The column is needed before the document can be filled, so it is looked up in a fresh
        // table; this relies on a new document having the same columns.
        const int column = indice_grid(new_analysis_table({}).grid, c.heading);
        Document document = document_with(c.keys, column);
        trier(document, column, c.kind);
        EXPECT_EQ(names(document), c.expected);
        for (int row = 1; row <= document.table.analysis_count; ++row) {
            // Turns a name such as "r4" back into the row where the analysis started, 4, whose key
            // is keys[3]. Key and labels must both match that origin, so a sort that moves names
            // alone would fail.
            const int origin = std::stoi(document.table.grid.cell(row, 1).substr(1));
            EXPECT_EQ(document.table.grid.cell(row, column), c.keys[origin - 1]);
            for (const LabelTable* labels : {&document.piper_labels_a, &document.piper_labels_l,
                                             &document.piper_labels_c, &document.xy_labels})
                EXPECT_EQ((*labels)[static_cast<std::size_t>(row)].point_x, origin);
        }
    }
}

// A numbering slot refers to its analysis by row number, so sorting has to rewrite that number.
// With keys 3, 1, 2 the first analysis goes to row 3 and the third to row 2, and the slots have to
// point there.
TEST(Trier, MovesNumberingSlotsWithTheirAnalyses) {
    const int ca = indice_grid(new_analysis_table({}).grid, "Ca");
    Document document = document_with({"3", "1", "2"}, ca);
    document.stiff.slots[0] = {"1", 1};     // on r1, which ends last
    document.schoeller.slots[0] = {"1", 3}; // on r3, which ends second
    trier(document, ca, SortKind::number_ascending);
    EXPECT_EQ(names(document), "r2 r3 r1 ");
    EXPECT_EQ(document.stiff.slots[0].row, 3);
    EXPECT_EQ(document.schoeller.slots[0].row, 2);
}

struct InsertCase {
    const char* name;
    int analyses;
    int current;
    InsertPlace place;
    // Row of the new analysis, which becomes the current one.
    int expected_current;
    const char* expected; // names after insertion, "r0" for the new empty analysis
};

// Worked by hand from the two places of insertion.
const InsertCase insert_cases[] = {
    {"at the current row", 3, 2, InsertPlace::at_current, 2, "r1 r0 r2 r3 "},
    {"below the current row", 3, 2, InsertPlace::below_current, 3, "r1 r2 r0 r3 "},
    {"below the last", 3, 3, InsertPlace::below_current, 4, "r1 r2 r3 r0 "},
    {"empty table adds no row", 0, 1, InsertPlace::at_current, 1, "r0 "},
};

// Labels at and below the new row have to shift along with the analyses, and the new row needs an
// entry with point_x 0. With no analyses, the blank row 1 is already there and is simply counted:
// the count goes from 0 to 1 and the grid stays at 2 rows.
TEST(InsererAnalyse, InsertsAnEmptyAnalysisWithItsLabelEntries) {
    for (const auto& c : insert_cases) {
        SCOPED_TRACE(c.name);
        const int ca = indice_grid(new_analysis_table({}).grid, "Ca");
        Document document = document_with(std::vector<std::string>(c.analyses, "1"), ca);
        const std::optional<int> current = inserer_analyse(document, c.current, c.place);
        ASSERT_TRUE(current.has_value());
        EXPECT_EQ(*current, c.expected_current);
        EXPECT_EQ(document.table.analysis_count, std::max(c.analyses + 1, 1));
        EXPECT_EQ(document.table.grid.row_count(), document.table.analysis_count + 1);
        for (int row = 1; row <= document.table.analysis_count; ++row) {
            const std::string& name = document.table.grid.cell(row, 1);
            // The inserted analysis has no name yet, so an empty one is taken as origin 0, the
            // value expected in its labels.
            const int origin = name.empty() ? 0 : std::stoi(name.substr(1));
            // Marks the new row so that names() can show where it landed.
            if (name.empty())
                document.table.grid.cell(row, 1) = "r0";
            EXPECT_EQ(document.piper_labels_c[static_cast<std::size_t>(row)].point_x, origin);
            EXPECT_EQ(document.xy_labels[static_cast<std::size_t>(row)].point_x, origin);
        }
        EXPECT_EQ(names(document), c.expected);
    }
}

// At the limit the call has to return no row and leave the count as it was.
TEST(InsererAnalyse, RefusesAFullTable) {
    Document document = new_document();
    document.table.grid.set_row_count(k_max_analyses + 1);
    document.table.analysis_count = k_max_analyses;
    EXPECT_FALSE(inserer_analyse(document, 5, InsertPlace::at_current).has_value());
    EXPECT_EQ(document.table.analysis_count, k_max_analyses);
}

struct DeleteCase {
    const char* name;
    int analyses;
    int current;
    DeleteScope scope;
    // Row to select afterwards. It stays in place when another analysis moves up into it, steps
    // back when the last one goes (4 becomes 3), and does not drop below 1.
    int expected_current;
    const char* expected;
};

// Worked by hand from the three scopes; an emptied table keeps one empty row and no analysis.
const DeleteCase delete_cases[] = {
    {"current", 4, 2, DeleteScope::current, 2, "r1 r3 r4 "},
    {"current, the last", 4, 4, DeleteScope::current, 3, "r1 r2 r3 "},
    {"current and below", 4, 3, DeleteScope::current_and_below, 2, "r1 r2 "},
    {"current and above", 4, 3, DeleteScope::current_and_above, 1, "r4 "},
    {"above from the first removes only it", 4, 1, DeleteScope::current_and_above, 1, "r2 r3 r4 "},
    {"the only analysis", 1, 1, DeleteScope::current, 1, ""},
    {"above from the last empties the table", 3, 3, DeleteScope::current_and_above, 1, ""},
};

// Rows below a deleted one move up together with their labels. After an analysis is deleted from
// the first row with current_and_above, the others remain, as nothing stands above it. Emptying
// the table still leaves a blank row 1 for typing.
TEST(EffacerAnalyse, RemovesAnalysesWithTheirLabelEntries) {
    for (const auto& c : delete_cases) {
        SCOPED_TRACE(c.name);
        const int ca = indice_grid(new_analysis_table({}).grid, "Ca");
        Document document = document_with(std::vector<std::string>(c.analyses, "1"), ca);
        const std::optional<int> current = effacer_analyse(document, c.current, c.scope);
        ASSERT_TRUE(current.has_value());
        EXPECT_EQ(*current, c.expected_current);
        EXPECT_EQ(names(document), c.expected);
        const int count = document.table.analysis_count;
        EXPECT_EQ(document.table.grid.row_count(), std::max(count + 1, 2));
        // Runs to the old count, not the new one, so the entries freed at the end are checked too.
        // With rows 3 and 4 of 4 removed, their labels must be back to 0 and must not keep stale
        // values.
        for (int row = 1; row <= c.analyses; ++row) {
            const int origin =
                row <= count ? std::stoi(document.table.grid.cell(row, 1).substr(1)) : 0;
            EXPECT_EQ(document.piper_labels_a[static_cast<std::size_t>(row)].point_x, origin);
            EXPECT_EQ(document.xy_labels[static_cast<std::size_t>(row)].point_x, origin);
        }
        // The remaining row must be cleared as well as uncounted, or old data would show up again
        // once the row is used.
        if (count == 0) {
            EXPECT_EQ(document.table.grid.cell(1, 1), "");
            EXPECT_EQ(document.table.grid.cell(1, ca), "");
        }
    }
}

// The slot of the deleted row 2 is reset in place and slots_in_use falls to 1. The second slot
// keeps its index, but its row changes from 3 to 2 because its analysis moved up.
TEST(EffacerAnalyse, FreesTheSlotsOfRemovedAnalyses) {
    const int ca = indice_grid(new_analysis_table({}).grid, "Ca");
    Document document = document_with({"1", "1", "1"}, ca);
    document.stiff.slots[0] = {"1", 2};
    document.stiff.slots[1] = {"2", 3};
    document.stiff.slots_in_use = 2;
    ASSERT_TRUE(effacer_analyse(document, 2, DeleteScope::current).has_value());
    EXPECT_EQ(document.stiff.slots[0], NumberingSlot{});
    EXPECT_EQ(document.stiff.slots[1].row, 2);
    EXPECT_EQ(document.stiff.slots_in_use, 1);

    // Without analyses there is nothing to delete, and the call reports that by returning no row.
    Document empty = new_document();
    EXPECT_FALSE(effacer_analyse(empty, 1, DeleteScope::current).has_value());
}

struct SearchCase {
    const char* name;
    const char* text;
    // The search starts beside this row and does not test it; 0 lets a forward search begin at row
    // 1.
    int current;
    SearchDirection direction;
    std::optional<int> expected;
};

// Rows: 1 "Puits" / "xxABCyy", 2 "Source abc" / "", 3 "Forage" / "nord", 4 "ABC" / "".
const SearchCase search_cases[] = {
    {"lower case finds upper case", " abc ", 0, SearchDirection::forward, 1},
    {"forward from the row after", "abc", 1, SearchDirection::forward, 2},
    {"in Nom", "abc", 2, SearchDirection::forward, 4},
    {"forward past the last", "abc", 4, SearchDirection::forward, std::nullopt},
    {"backward from the row before", "abc", 4, SearchDirection::backward, 2},
    {"backward to the first", "ABC", 2, SearchDirection::backward, 1},
    {"in Libellé", "NORD", 1, SearchDirection::forward, 3},
    {"no match", "zzz", 0, SearchDirection::forward, std::nullopt},
    {"empty text", "  ", 0, SearchDirection::forward, std::nullopt},
};

// Case is ignored and blanks around the search text are dropped, so " abc " finds "xxABCyy". Both
// column 1 and column 2 are searched. There is no wrap-around: going forward from row 4 finds
// nothing although rows 1 and 2 match. A blank text matches no row instead of matching them all.
TEST(FindInNames, FindsTheNextOrPreviousMatch) {
    AnalysisTable table = table_with_rows(4);
    const char* rows[][2] = {
        {"Puits", "xxABCyy"}, {"Source abc", ""}, {"Forage", "nord"}, {"ABC", ""}};
    for (int row = 1; row <= 4; ++row) {
        table.grid.cell(row, 1) = rows[row - 1][0];
        table.grid.cell(row, 2) = rows[row - 1][1];
    }
    for (const auto& c : search_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find_in_names(table.grid, table.analysis_count, c.current, c.text, c.direction),
                  c.expected);
    }
}

} // namespace
} // namespace ostreva
