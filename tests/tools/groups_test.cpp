/*
 * Checks the operations that put analyses into groups and edit the groups' legends, together with
 * the undo store they share. A typical test builds a small document with make_document(), runs one
 * operation with a fresh GroupUndo, compares what groups_of() or legends_of() reads back, then
 * undoes the operation and compares with the start. Rows and groups count from 1, while the
 * vectors compared count from 0, so row or group n is entry n - 1. The last test chains the
 * operations on the example file and must end on the document it loaded.
 */
#include "core/language.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"
#include "support/scripted_dialogs.h"
#include "tools/group_questions.h"
#include "tools/groups.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

using Texts = std::vector<std::string>;
using Legends = std::vector<std::pair<int, std::string>>;

// Grid columns used by these tests; column 0 holds the row number.
constexpr int k_nom = 1;
constexpr int k_libelle = 2;
constexpr int k_groupe = 4;

/// A document with one analysis per name; libellés and groups empty unless given.
Document make_document(const Texts& names, const Texts& groups = {}, const Texts& libelles = {},
                       const Legends& legends = {}) {
    Document document = new_document();
    const int count = static_cast<int>(names.size());
    // Analyses start at row 1, so the grid needs one row more than there are names, and never
    // fewer than two: no names give 2 rows, three names give 4.
    document.table.grid.set_row_count(std::max(count + 1, 2));
    // The count is kept apart from the number of rows, and groups_of() stops at it, not at the end
    // of the grid.
    document.table.analysis_count = count;
    for (int row = 1; row <= count; ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        document.table.grid.set(row, 0, std::to_string(row));
        document.table.grid.set(row, k_nom, names[i]);
        // The groups and libellés may be shorter than the names; the rows beyond their end keep
        // the cells they had.
        if (i < groups.size())
            document.table.grid.set(row, k_groupe, groups[i]);
        if (i < libelles.size())
            document.table.grid.set(row, k_libelle, libelles[i]);
    }
    // Column 1 of the group table holds the legend, and the row is the group's number.
    for (const auto& [group, text] : legends)
        document.groups.set(group, 1, text);
    return document;
}

// The group cells as text, without parsing, so that "" and " " or "g" stay distinct in a
// comparison.
Texts groups_of(const Document& document) {
    Texts groups;
    for (int row = 1; row <= document.table.analysis_count; ++row)
        groups.push_back(document.table.grid.cell(row, k_groupe));
    return groups;
}

// Gives one entry for each group, empty ones included, so a comparison also catches a legend left
// where none should be.
Texts legends_of(const Document& document) {
    Texts legends;
    for (int group = 1; group <= k_group_count; ++group)
        legends.push_back(document.groups.cell(group, 1));
    return legends;
}

/// The 30 legends of a group table where only the listed groups have one.
Texts legend_list(const Legends& legends) {
    // Starts from empty strings, so a group that is not listed is expected to be blank.
    Texts list(k_group_count);
    for (const auto& [group, text] : legends)
        list[static_cast<std::size_t>(group - 1)] = text;
    return list;
}

// A cell counts as a group only when its trimmed text is plain digits in range: " 30 " gives 30
// and "03" gives 3, but a sign, a decimal comma or a trailing letter gives 0. The eleven-digit
// number does not fit a 32-bit int and must give 0 as well, not a wrapped value.
TEST(GroupIndex, GivesGroupZeroToEveryCellThatNamesNoGroup) {
    struct Case {
        const char* text;
        int expected;
    };
    constexpr Case cases[] = {// the valid range is 1..30, anything else is group 0
                              {"", 0},   {"0", 0},   {"1", 1},  {" 30 ", 30},
                              {"31", 0}, {"-1", 0},  {"+2", 0}, {"abc", 0},
                              {"2a", 0}, {"1,5", 0}, {"03", 3}, {"99999999999", 0}};
    const Document document = new_document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(group_index(c.text), c.expected);
        // The colours must follow the same rule as the index: "31" takes entry 0 of the colour
        // table, " 30 " takes entry 30.
        EXPECT_EQ(group_colours(document, c.text),
                  document.couleurs_groupes[static_cast<std::size_t>(c.expected)]);
    }
}

// The matching of names to legends rests on these two helpers, so their edge cases decide the
// counts expected in AssignGroupsByNames.
TEST(NameComparison, FoldsTheListedAccentsAndSplitsLegendsAtCommas) {
    struct FoldCase {
        const char* text;
        const char* expected;
    };
    // Folding raises plain letters and turns the listed small accented letters into their bare
    // capitals. Capital accented letters and "ç" stay as they are, which is why "été" and "Été"
    // fold to different texts.
    constexpr FoldCase folds[] = {// the accent list of the grouping panel, worked by hand
                                  {"eau", "EAU"},
                                  {"été", "ETE"},
                                  {"Été", "ÉTE"},
                                  {"àâä ùü èêë", "AAA UU EEE"},
                                  {"ç-Ö", "ç-Ö"}};
    for (const FoldCase& c : folds) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fold_name(c.text), c.expected);
    }
    struct PartsCase {
        const char* legend;
        Texts expected;
    };
    // Parts are trimmed, and an empty one is dropped in the middle but kept after a last comma:
    // "A,,B" gives two parts, " D,B, " gives three. A blank legend has no part at all, while ","
    // has one empty part.
    const PartsCase parts[] = {{"D, B,A", {"D", "B", "A"}},
                               {" D,B, ", {"D", "B", ""}},
                               {"A,,B", {"A", "B"}},
                               {",", {""}},
                               {"   ", {}},
                               {"eau", {"eau"}}};
    for (const PartsCase& c : parts) {
        SCOPED_TRACE(c.legend);
        EXPECT_EQ(legend_parts(c.legend), c.expected);
    }
}

// One run of the assignment: the document before it, the options, and the groups and counts it
// must give.
struct AssignCase {
    const char* name;
    Texts names;
    Texts groups_before;
    Legends legends;
    GroupingOptions options;
    // Empties the group column before the matching starts.
    bool clear_first;
    Texts groups_after;
    // Counts each match of a name with a legend part, so one analysis can count several times:
    // with the parts "X" and "", the name "X1" starts with both and adds 2.
    int correspondences;
    // Counts analyses whose group differs at the end from the one before the run. Groups "3" and
    // "4" that are cleared and become "1" and "" count 2, not 3, since the clearing is not counted
    // apart.
    int changes;
};

// Matches run through the groups in rising order, so when groups 1 and 2 both have the legend "A",
// the analysis "A" ends in group 2. An empty part matches by beginning or equality, but it is
// ignored when looking for contained text.
TEST(AssignGroupsByNames, AssignsMatchingAnalysesAndUndoesTheWholeRun) {
    // The defaults compare names for equality, over all analyses, with case and accents folded.
    constexpr GroupingOptions equal{};
    constexpr GroupingOptions starts{NameSource::names, NameComparison::starts_with,
                                     AssignmentTarget::all, true};
    constexpr GroupingOptions contains{NameSource::names, NameComparison::contains,
                                       AssignmentTarget::all, true};
    // Here the last member is false, which turns folding off: the legend "eau" then matches "eau"
    // but not "EAU".
    constexpr GroupingOptions exact_case{NameSource::names, NameComparison::equal,
                                         AssignmentTarget::all, false};
    // With this target an analysis that has a group is passed over and its match is not counted. A
    // cell holding only a space counts as unassigned, so of the groups "5" and " " just the second
    // one changes.
    constexpr GroupingOptions unassigned{NameSource::names, NameComparison::equal,
                                         AssignmentTarget::unassigned, true};
    // every expectation counted by hand from the names and legends of the case
    // clang-format off
    const AssignCase cases[] = {
        {"several legends in one", {"D", "B", "A", "C"}, {}, {{1, "D, B,A"}}, equal, false,
         {"1", "1", "1", ""}, 3, 3},
        {"trailing comma starts every name", {"X1", "Y", ""}, {}, {{2, "X,"}}, starts, false,
         {"2", "2", "2"}, 4, 3},
        {"trailing comma equals empty names", {"X", "Y", ""}, {}, {{2, "X,"}}, equal, false,
         {"2", "", "2"}, 2, 2},
        {"empty part is never contained", {"foo", "bar", ""}, {}, {{1, "oo,"}}, contains, false,
         {"1", "", ""}, 1, 1},
        {"folded case and accents", {"EAU", "ETE", "Été"}, {}, {{1, "eau"}, {2, "été"}}, equal,
         false, {"1", "2", ""}, 2, 2},
        {"exact case", {"EAU", "eau"}, {}, {{1, "eau"}}, exact_case, false, {"", "1"}, 1, 1},
        {"unassigned keep their group", {"A", "A"}, {"5", " "}, {{1, "A"}}, unassigned, false,
         {"5", "1"}, 1, 1},
        {"later group wins", {"A", "B"}, {"1", ""}, {{1, "A"}, {2, "A"}}, equal, false,
         {"2", ""}, 2, 1},
        {"cleared first", {"A", "B"}, {"3", "4"}, {{1, "A"}}, equal, true, {"1", ""}, 1, 2},
        {"names are trimmed", {"  A  ", "B"}, {}, {{1, " a "}}, equal, false, {"1", ""}, 1, 1},
        {"beginning of the name", {"Source X", "La Source"}, {}, {{1, "Source"}}, starts, false,
         {"1", ""}, 1, 1},
        {"no legend", {"A"}, {"7"}, {}, equal, false, {"7"}, 0, 0}};
    // clang-format on
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = make_document(c.names, c.groups_before, {}, c.legends);
        // Read before the run, because the document is changed in place.
        const Texts before = groups_of(document);
        GroupUndo undo;
        const GroupOutcome outcome =
            assign_groups_by_names(document, c.options, c.clear_first, undo);
        EXPECT_EQ(groups_of(document), c.groups_after);
        // A run reports a modification even when it finds nothing, as in "no legend" with its
        // counts of 0 and 0; the undo store below is stricter.
        EXPECT_TRUE(outcome.modified);
        // The doubled spaces belong to the message and must match exactly.
        EXPECT_EQ(outcome.message, std::to_string(c.correspondences) +
                                       "  correspondances  trouvées et " +
                                       std::to_string(c.changes) + " modifications effectuées");
        // A record is kept only when a group changed. Without one, the undo that follows has
        // nothing to take back, and the comparison with the start still holds.
        EXPECT_EQ(undo.can_undo(), c.changes > 0);
        (void)undo_group_change(document, undo);
        EXPECT_EQ(groups_of(document), before);
    }
}

// The names "A" and "B" match nothing, so group 3 can only come from the libellé "source", which
// equals "SOURCE" after folding.
TEST(AssignGroupsByNames, ComparesLibellesWhenAsked) {
    Document document = make_document({"A", "B"}, {}, {"puits", "source"}, {{3, "SOURCE"}});
    GroupUndo undo;
    GroupingOptions options;
    options.source = NameSource::libelles;
    (void)assign_groups_by_names(document, options, false, undo);
    EXPECT_EQ(groups_of(document), (Texts{"", "3"}));
}

// One run that turns frequent names into legends, with the texts typed for it and the results it
// must report.
struct SamplesCase {
    const char* name;
    Texts names;
    // How many leading characters of a name to compare, as text. With "6", "Puits de A" is cut to
    // "Puits ", trimmed to "Puits", and so counts together with the name "Puits"; an empty text or
    // "0" compares whole names.
    const char* prefix;
    // How often a name must occur to become a legend, as text. Only its digits count, so "x3y"
    // means 3, and an empty text means 0, which lets each name through.
    const char* minimum;
    // Legends above this group stay. From it on they are replaced or emptied: starting at 3 with
    // two names fills 3 and 4 and clears an old legend in 9.
    int first_group;
    Legends legends_before;
    Legends legends_after;
    int written;
    int minimum_size;
    // Tells whether names were really cut, so it is false for "0" as well as for an empty prefix.
    bool prefix_used;
};

// Names are counted by key, and those reaching the minimum become legends in order of first
// appearance: A, A, B, C, C, C with minimum 2 gives "A" and "C", without a gap for "B". Names that
// are empty or blank are skipped.
TEST(EchantillonsVersLegende, WritesTheFrequentNamesAsLegends) {
    // 31 distinct names, one more than there are groups, so that the last one has to be left out.
    Texts many;
    for (int i = 1; i <= 31; ++i)
        many.push_back("N" + std::to_string(i));
    Legends first_thirty;
    for (int i = 1; i <= 30; ++i)
        first_thirty.emplace_back(i, "N" + std::to_string(i));
    // expected legends worked by hand: distinct keys in order of first appearance
    // clang-format off
    const SamplesCase cases[] = {
        {"minimum two", {"A", "A", "B", "C", "C", "C"}, "", "2", 1, {{5, "old"}},
         {{1, "A"}, {2, "C"}}, 2, 2, false},
        {"empty minimum takes all", {"A", "A", "B"}, "", "", 1, {}, {{1, "A"}, {2, "B"}}, 2, 0,
         false},
        {"only digits of the minimum", {"A", "B", "B", "B"}, "", "x3y", 1, {}, {{1, "B"}}, 1, 3,
         false},
        {"leading characters", {"Puits de A", "Source 1", "Puits", "Source 2"}, "6", "2", 1, {},
         {{1, "Puits"}, {2, "Source"}}, 2, 2, true},
        {"zero characters is no cut", {"AB", "AC"}, "0", "1", 1, {}, {{1, "AB"}, {2, "AC"}}, 2, 1,
         false},
        {"empty names make no legend", {"", " ", "A"}, "", "1", 1, {}, {{1, "A"}}, 1, 1, false},
        {"from the selected group on", {"A", "B"}, "", "1", 3,
         {{1, "keep1"}, {2, "keep2"}, {3, "old3"}, {9, "old9"}},
         {{1, "keep1"}, {2, "keep2"}, {3, "A"}, {4, "B"}}, 2, 1, false},
        {"thirty distinct names at most", many, "", "1", 1, {}, first_thirty, 30, 1, false}};
    // clang-format on
    for (const SamplesCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = make_document(c.names, {}, {}, c.legends_before);
        GroupUndo undo;
        const LegendsFromSamples result = groupe_echantillons_vers_legende(
            document, false, c.prefix, c.minimum, c.first_group, undo);
        // Compares all the groups, so old legends past the last one written must be gone too.
        EXPECT_EQ(legends_of(document), legend_list(c.legends_after));
        EXPECT_EQ(result.legends_written, c.written);
        EXPECT_EQ(result.minimum_size, c.minimum_size);
        EXPECT_EQ(result.prefix_used, c.prefix_used);
        EXPECT_EQ(result.outcome.message, std::to_string(c.written) +
                                              " groupes générés, composés au minimum de " +
                                              std::to_string(c.minimum_size) + " échantillons");
        (void)undo_group_change(document, undo);
        // The undo must bring back overwritten and emptied legends alike.
        EXPECT_EQ(legends_of(document), legend_list(c.legends_before));
    }
}

// The libellé "puits" occurs twice and reaches the minimum of 2, "source" occurs once and does
// not. The three names differ, so reading them instead would give no legend.
TEST(EchantillonsVersLegende, ReadsLibellesWhenAsked) {
    Document document = make_document({"A", "B", "C"}, {}, {"puits", "puits", "source"});
    GroupUndo undo;
    (void)groupe_echantillons_vers_legende(document, true, "", "2", 1, undo);
    EXPECT_EQ(legends_of(document), legend_list({{1, "puits"}}));
}

// Each analysis gets its own group, as far as there are groups: analysis r is put in group r and
// its trimmed name becomes that legend.
TEST(NamesToLegends, GivesAnalysisRItsNameAsLegendOfGroupR) {
    Texts names;
    for (int i = 1; i <= 32; ++i)
        names.push_back(" S" + std::to_string(i) + " ");
    struct Case {
        const char* name;
        int analyses;
        int legends;
    };
    // Three analyses leave groups 4 to 30 alone; 32 analyses fill all 30 groups and leave the last
    // two analyses as they were.
    constexpr Case cases[] = {{"fewer analyses than groups", 3, 3}, {"more", 32, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Texts some(names.begin(), names.begin() + c.analyses);
        // The groups start at "9" and group 4 has a legend, so that untouched cells can be told
        // from written ones.
        Document document = make_document(some, Texts(some.size(), "9"), {}, {{4, "old4"}});
        const Document before = document;
        GroupUndo undo;
        EXPECT_TRUE(names_to_legends(document, NameSource::names, undo).modified);
        for (int r = 1; r <= c.legends; ++r)
            EXPECT_EQ(document.groups.cell(r, 1), "S" + std::to_string(r));
        // Only the short case leaves group 4 out of reach; with 32 analyses the loop above has
        // already checked that its legend became "S4".
        if (c.legends < 4) {
            EXPECT_EQ(document.groups.cell(4, 1), "old4");
        }
        // Analyses 31 and 32 find no group left and must still show "9".
        const Texts groups = groups_of(document);
        for (int r = 1; r <= c.analyses; ++r)
            EXPECT_EQ(groups[static_cast<std::size_t>(r - 1)],
                      r <= k_group_count ? std::to_string(r) : "9");
        (void)undo_group_change(document, undo);
        // The operation changes both groups and legends, so the whole document is compared: a
        // single undo has to take back both.
        EXPECT_EQ(document, before);
    }
}

// The middle analysis starts without a group, so the undo has to restore an empty cell as well as
// filled ones.
TEST(ClearAllGroups, EmptiesEveryGroupAndUndoesIt) {
    Document document = make_document({"A", "B", "C"}, {"1", "", "30"});
    GroupUndo undo;
    EXPECT_TRUE(clear_all_groups(document, undo).modified);
    EXPECT_EQ(groups_of(document), (Texts{"", "", ""}));
    // Clearing groups that are all empty changes nothing and must say so.
    EXPECT_FALSE(clear_all_groups(document, undo).modified);
    EXPECT_EQ(undo.size(), 1); // the second run changed nothing and left no record
    (void)undo_group_change(document, undo);
    EXPECT_EQ(groups_of(document), (Texts{"1", "", "30"}));
}

// The cycle starts again at 1 after the given count: six analyses, count 3 and first row 2 give 1,
// 2, 3, 1, 2 from the second analysis on. A first row of 0 starts at the first analysis, and one
// past the end, as 7 here, changes nothing.
TEST(AssignCyclically, TakesOnlyACountFromOneToThirty) {
    struct Case {
        const char* count;
        int first_row;
        Texts expected;
    };
    // six analyses starting with group "g"; cycles worked by hand
    const Case cases[] = {{"3", 2, {"g", "1", "2", "3", "1", "2"}},
                          {" 2 ", 0, {"1", "2", "1", "2", "1", "2"}},
                          {"30", 5, {"g", "g", "g", "g", "1", "2"}},
                          {"1", 7, {"g", "g", "g", "g", "g", "g"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // "g" is no valid group, so a cell the cycle has not reached cannot be mistaken for one it
        // wrote.
        Document document = make_document(Texts(6, "x"), Texts(6, "g"));
        GroupUndo undo;
        const GroupOutcome outcome = assign_cyclically(document, c.first_row, c.count, undo);
        EXPECT_EQ(groups_of(document), c.expected);
        EXPECT_TRUE(outcome.message.empty());
        (void)undo_group_change(document, undo);
        EXPECT_EQ(groups_of(document), Texts(6, "g"));
    }
    // Refused counts lie just outside the range, have a sign or decimals, or are no number. The
    // refusal must come before any cell is written and must leave no undo record.
    for (const char* count : {"0", "31", "-1", "x", "", "2.5"}) {
        SCOPED_TRACE(count);
        Document document = make_document(Texts(3, "x"), Texts(3, "g"));
        GroupUndo undo;
        const GroupOutcome outcome = assign_cyclically(document, 1, count, undo);
        EXPECT_FALSE(outcome.modified);
        EXPECT_EQ(outcome.message, texte_langue(721) + " : 1..30");
        EXPECT_EQ(groups_of(document), Texts(3, "g"));
        EXPECT_FALSE(undo.can_undo());
    }
}

// Group 2 holds only spaces and does not count, which leaves groups 1 and 30.
TEST(FilledLegendCount, CountsLegendsThatAreNotBlank) {
    const Document document = make_document({}, {}, {}, {{1, "A"}, {2, "  "}, {30, "Z"}});
    EXPECT_EQ(filled_legend_count(document), 2);
}

// The copy ends before the first pair of empty legends: with groups 4 and 5 empty, the legend of
// group 6 is not copied. A single empty legend becomes an empty line, so that the legends after it
// keep their places.
TEST(LegendsClipboard, CopiesUpToTwoEmptyLegendsInARow) {
    struct Case {
        const char* name;
        Legends legends;
        const char* expected;
    };
    Legends all;
    // The last case points into this string, so it must be complete before the cases are built and
    // stay unchanged while they are used.
    std::string all_text;
    for (int i = 1; i <= 30; ++i) {
        all.emplace_back(i, "L" + std::to_string(i));
        all_text += "L" + std::to_string(i) + "\r\n";
    }
    const Case cases[] = {
        {"three then two empty", {{1, "A"}, {2, "B"}, {3, "C"}, {6, "F"}}, "A\r\nB\r\nC\r\n"},
        {"single empty is a line", {{1, "A"}, {3, "C"}}, "A\r\n\r\nC\r\n"},
        {"none", {}, ""},
        {"all thirty", all, all_text.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(legends_clipboard_text(make_document({}, {}, {}, c.legends)), c.expected);
    }
    EXPECT_EQ(legends_copied().message, "le tableau des groupes est copié dans le presse-papier");
}

// Lines go to consecutive groups from the selected one, and groups beyond the last line keep their
// legends. A line end at the very end starts no further line, so "A\r\nB\r\n" leaves group 3
// alone, while the empty line in "A\r\n\r\n" does clear group 2. A first group of 0 means group 1.
TEST(PasteLegends, WritesLinesFromTheSelectedGroupAndUndoesThem) {
    struct Case {
        const char* name;
        const char* text;
        int first_group;
        Legends expected;
    };
    // Group 30 has a legend so that the case running past the end can show it overwritten, and the
    // others can show it kept.
    const Legends before{{1, "old1"}, {2, "old2"}, {3, "old3"}, {30, "old30"}};
    const Case cases[] = {
        {"CR LF lines", "A\r\nB\r\n", 1, {{1, "A"}, {2, "B"}, {3, "old3"}, {30, "old30"}}},
        {"LF without last line end", "A\nB", 2, {{1, "old1"}, {2, "A"}, {3, "B"}, {30, "old30"}}},
        {"one empty line kept", "A\r\n\r\n", 1, {{1, "A"}, {3, "old3"}, {30, "old30"}}},
        {"stops after group 30",
         "A\nB\nC\n",
         29,
         {{1, "old1"}, {2, "old2"}, {3, "old3"}, {29, "A"}, {30, "B"}}},
        {"nothing to paste", "", 1, before},
        {"no group selected", "A", 0, {{1, "A"}, {2, "old2"}, {3, "old3"}, {30, "old30"}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = make_document({"S"}, {}, {}, before);
        GroupUndo undo;
        (void)paste_legends(document, c.text, c.first_group, undo);
        EXPECT_EQ(legends_of(document), legend_list(c.expected));
        (void)undo_group_change(document, undo);
        EXPECT_EQ(legends_of(document), legend_list(before));
    }
}

// A single gap at group 2 survives the round trip as an empty line; two empty legends in a row
// would have ended the copy there. The accent in "été" must come through unchanged too.
TEST(PasteLegends, TakesBackWhatCopyGave) {
    const Legends legends{{1, "Sources granitiques"}, {3, "Eaux thermales"}, {4, "été"}};
    const Document source = make_document({}, {}, {}, legends);
    Document target = make_document({});
    GroupUndo undo;
    (void)paste_legends(target, legends_clipboard_text(source), 1, undo);
    EXPECT_EQ(legends_of(target), legends_of(source));
}

// Sorting trims the legends and closes the gaps: "b", nothing, " A " and "c" in groups 2 to 5
// become "A", "b" and "c" in groups 2 to 4. Case and accents do not decide the order, so "été"
// falls between "Eau" and "fer".
TEST(SortLegends, SortsFromTheSelectedGroupWithoutTouchingTheLegendsAbove) {
    struct Case {
        const char* name;
        Legends before;
        int first_group;
        Legends expected;
    };
    const Case cases[] = {// alphabetical order without regard to case, worked by hand
                          {"from group 2",
                           {{1, "zz keep"}, {2, "b"}, {4, " A "}, {5, "c"}},
                           2,
                           {{1, "zz keep"}, {2, "A"}, {3, "b"}, {4, "c"}}},
                          {"accents sort with their letter",
                           {{1, "fer"}, {2, "été"}, {3, "Eau"}},
                           1,
                           {{1, "Eau"}, {2, "été"}, {3, "fer"}}},
                          {"last group only", {{29, "b"}, {30, "a"}}, 30, {{29, "b"}, {30, "a"}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = make_document({"S"}, {}, {}, c.before);
        GroupUndo undo;
        (void)sort_legends(document, c.first_group, undo);
        EXPECT_EQ(legends_of(document), legend_list(c.expected));
        (void)undo_group_change(document, undo);
        // The undo must bring back the spaces around " A " and the gap, not merely the order.
        EXPECT_EQ(legends_of(document), legend_list(c.before));
    }
}

// Starting at group 2, the clearing reaches group 30 and leaves only the first legend.
TEST(ClearLegends, ClearsFromTheSelectedGroupOn) {
    Document document = make_document({}, {}, {}, {{1, "A"}, {2, "B"}, {3, "C"}, {30, "Z"}});
    GroupUndo undo;
    EXPECT_TRUE(clear_legends(document, 2, undo).modified);
    EXPECT_EQ(legends_of(document), legend_list({{1, "A"}}));
    (void)undo_group_change(document, undo);
    EXPECT_EQ(legends_of(document), legend_list({{1, "A"}, {2, "B"}, {3, "C"}, {30, "Z"}}));
}

// The group is stored trimmed, and an analysis that had none is set as well.
TEST(GroupeTous, SetsEveryAnalysisAndUndoesIt) {
    Document document = make_document({"A", "B"}, {"1", ""});
    GroupUndo undo;
    EXPECT_TRUE(groupe_tous(document, " 7 ", undo).modified);
    EXPECT_EQ(groups_of(document), (Texts{"7", "7"}));
    (void)undo_group_change(document, undo);
    EXPECT_EQ(groups_of(document), (Texts{"1", ""}));
}

// Two operations of different kinds share one store. The document is copied after each step, so
// every undo can be compared with the exact state it should return to.
TEST(GroupUndo, TakesOperationsBackNewestFirst) {
    Document document = make_document({"A", "B"}, {}, {}, {{1, "b"}, {2, "A"}});
    const Document original = document;
    GroupUndo undo;
    GroupingOptions options;
    (void)assign_groups_by_names(document, options, false, undo);
    const Document assigned = document;
    (void)sort_legends(document, 1, undo);
    // The store names the operation the next undo would take back, so the name changes as records
    // are used up.
    EXPECT_EQ(undo.last_operation(), "Trier");

    EXPECT_TRUE(undo_group_change(document, undo).modified);
    EXPECT_EQ(document, assigned);
    EXPECT_EQ(undo.last_operation(), "Traiter");
    EXPECT_TRUE(undo_group_change(document, undo).modified);
    EXPECT_EQ(document, original);

    // With no record left, the undo changes nothing and answers with a message.
    const GroupOutcome nothing = undo_group_change(document, undo);
    EXPECT_FALSE(nothing.modified);
    EXPECT_EQ(nothing.message, texte_langue(1134));
}

// A record is valid only for the rows it was made from. If the table has changed since, putting
// the old groups back would give them to other analyses, so the undo must refuse and drop what it
// holds.
TEST(GroupUndo, NeverWritesGroupsOntoOtherRows) {
    struct Case {
        const char* name;
        bool forget;
        int rows_after;
        bool rows_swapped;
    };
    // the table was sorted and the store told, or it changed without the store being told
    constexpr Case cases[] = {{"told to forget", true, 3, true},
                              {"row count changed", false, 2, false},
                              {"rows swapped", false, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = make_document({"A", "B", "C"}, {"1", "2", "3"});
        // Two operations follow, so the store holds two records and dropping only the newest would
        // show.
        GroupUndo undo;
        (void)clear_all_groups(document, undo);
        (void)groupe_tous(document, "5", undo);
        if (c.forget)
            undo.forget();
        document.table.analysis_count = c.rows_after;
        // The group column is not swapped, but all groups are "5" by now. Only the row number and
        // the name can reveal that the rows have moved.
        if (c.rows_swapped) {
            std::swap(document.table.grid.cell(1, 0), document.table.grid.cell(3, 0));
            std::swap(document.table.grid.cell(1, k_nom), document.table.grid.cell(3, k_nom));
        }
        // Copied after the table was changed, so that the refused undo can be shown to touch
        // nothing.
        const Document changed = document;
        const GroupOutcome outcome = undo_group_change(document, undo);
        EXPECT_FALSE(outcome.modified);
        EXPECT_EQ(outcome.message, texte_langue(1134));
        EXPECT_EQ(document, changed);
        EXPECT_FALSE(undo.can_undo()); // the older record is dropped too
    }
}

// The store has a fixed size and makes room by dropping the oldest record.
TEST(GroupUndo, KeepsOnlyTheNewestRecords) {
    Document document = make_document({"A"});
    GroupUndo undo;
    // Each pass writes another number than the one before, so each has a change to record.
    for (int i = 1; i <= GroupUndo::k_max_records + 5; ++i)
        (void)groupe_tous(document, std::to_string(i), undo);
    EXPECT_EQ(undo.size(), GroupUndo::k_max_records);
    // Each undo uses up one record, which ends the loop. The oldest record left is that of pass 6,
    // and undoing it puts back the "5" of pass 5.
    while (undo.can_undo())
        (void)undo_group_change(document, undo);
    EXPECT_EQ(groups_of(document), Texts{"5"}); // records 1 to 5 made way for newer ones
}

// Titles and texts must match to the character, with their leading spaces and blank lines. The
// count given to the cyclic question appears in its text.
TEST(GroupQuestions, ComposeTheDialogsFromTheFrenchTexts) {
    struct Case {
        const char* name;
        GroupQuestion question;
        GroupQuestion expected;
    };
    // the built-in French texts 170, 171, 1136, 1137, 688, 689 and 936 joined as the dialogs
    // show them
    const Case cases[] = {
        {"legends title",
         names_to_legends_question(),
         {"Légendes 30 groupes au maximum", names_to_legends_question().text}},
        {"clear all",
         clear_all_question(),
         {"Désaffecter toutes les analyses", "La colonne Groupe de toutes les analyses va être "
                                             "vidée (opération annulable).\n\n continuer ?"}},
        {"cyclic",
         cyclic_question(4),
         {"Légendes", "Affecter les groupes 1, 2, ... m à tour de rôle, de l'analyse courante "
                      "jusqu'à la dernière.\n\nNombre de groupes à utiliser : 4 ?"}},
        {"sort",
         sort_question(),
         {"", "Trier par ordre alphabétique les légendes à partir du groupe sélectionné ?"}},
        {"paste",
         paste_question(),
         {" Récupérer la liste des groupes du presse-papier",
          " DEBUT DU COLLAGE à PARTIR DU GROUPE COURANT.\n\n Vérifier la cohérence..."}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.question, c.expected);
    }
}

// Follows a user's usual path on a real table: make legends from the names, assign by them, then
// take both back.
TEST(GroupsOnExampleTable, BuildsLegendsAssignsAndUndoes) {
    ScriptedDialogs dialogs;
    const QzdRead read =
        lire_qzd(OSTREVA_SOURCE_DIR "/examples/exemple.qzd", true, new_document(), dialogs);
    // Stops here on a failed read, since the counts below would mean nothing.
    ASSERT_TRUE(read.ok()) << read.error;
    // A working copy; the document that was read stays untouched for the comparison at the end.
    Document document = read.document;
    ASSERT_EQ(document.table.analysis_count, 43);
    GroupUndo undo;

    // first six characters of the 43 names: "Source" 15 times, "Fontai" 3, "Puits" 7,
    // "Forage" 8, every other one once (counted by hand from the file)
    const LegendsFromSamples legends =
        groupe_echantillons_vers_legende(document, false, "6", "2", 1, undo);
    EXPECT_EQ(legends.outcome.message, "4 groupes générés, composés au minimum de 2 échantillons");
    EXPECT_EQ(legends_of(document),
              legend_list({{1, "Source"}, {2, "Fontai"}, {3, "Puits"}, {4, "Forage"}}));

    // 33 matches; against the file's groups (1-8: 1, 9-17: 2, 18-23: 3, 24-30: 4, 31-37: 5)
    // 10 Source, 3 Fontai, 5 Puits and 4 Forage rows change group, worked by hand
    const GroupingOptions options{NameSource::names, NameComparison::starts_with,
                                  AssignmentTarget::all, true};
    EXPECT_EQ(assign_groups_by_names(document, options, false, undo).message,
              "33  correspondances  trouvées et 22 modifications effectuées");
    // Row 10 was in group 2 of the file and moves to the group of "Source".
    EXPECT_EQ(document.table.grid.cell(10, k_groupe), "1");
    EXPECT_EQ(document.table.grid.cell(9, k_groupe), "2"); // "Résurgence" matches none

    (void)undo_group_change(document, undo);
    (void)undo_group_change(document, undo);
    // The first undo takes back the groups, the second the legends, and nothing else may differ
    // from the file.
    EXPECT_EQ(document, read.document);
}

} // namespace
} // namespace ostreva
