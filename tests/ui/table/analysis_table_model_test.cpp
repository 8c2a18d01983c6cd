/*
 * Tests the table model that puts a document's text grid before Qt views, where grid row 0
 * supplies the headings and grid row r appears as model row r - 1. Most cases build a document,
 * attach a model either to it directly or through a session, cause one change and compare the
 * model's answers and signals with a table of expected values. With a session, a change made
 * through it reaches the model as a reset or a dataChanged; with a bare document the model is
 * driven by its own setters. Two tests also swap the process-wide Qt message handler and must
 * restore it before their local message list goes away.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "support/sample_table.h"
#include "ui/kit/document_session.h"
#include "ui/table/analysis_table_model.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// The canonical layout with three analyses; the cells are the ones the cases below look for.
Document three_analyses() {
    // Only three headings are filled here, yet the document has all the canonical columns. The
    // blank name, the blank "Ca", the quotes with a comma and the decimal comma in "0,8" are there
    // to show that cells come back as stored.
    return SampleTable(
               {"n", "Nom", "Ca"},
               {{"1", "Source du Pré", "12.5"}, {"2", "Puits \"Nord\", bis", ""}, {"3", "", "0,8"}})
        .document();
}

// Collects what the model tester reports instead of letting it pass unseen.
QStringList* g_tester_messages = nullptr;
// While installed, this receives every Qt message, not just the model tester's, so an unrelated Qt
// warning also fails the test that collects them. It has to be a plain function to serve as a
// handler, which is why the list is reached through a global pointer.
void record_message(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_tester_messages != nullptr)
        g_tester_messages->append(message);
}

// No single value is compared here. The tester rechecks the model's consistency on the signals
// each step sends, and the verdict is that the collected list stays empty.
TEST(AnalysisTableModel, PassesTheModelTesterThroughResetsAndChanges) {
    QStringList messages;
    g_tester_messages = &messages;
    // Installed before the tester exists, because the tester runs its first checks in its
    // constructor.
    const QtMessageHandler previous = qInstallMessageHandler(record_message);
    {
        // The inner scope destroys tester, model and session, in that order, while messages are
        // still collected, so a complaint during teardown counts too.
        DocumentSession session;
        session.replace_document(three_analyses());
        AnalysisTableModel model(session);
        // In Warning mode a failed check is logged and the run goes on. The log entry is the only
        // trace it leaves, hence the message handler.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        model.set_current_cell(2, 1);
        model.set_current_cell(3, 4);
        // Rows 0 to 3 and columns 0 to 112 cover the heading row and the whole table of 113
        // columns. The change itself is empty: what counts is the signals for headings and cells.
        session.change_cells(0, 0, 3, 112, [](Document&) {});
        session.change_cells(2, 4, 9, 200, [](Document&) {}); // beyond the table: clipped to it
        session.change_groups([](Document& document) { document.couleurs_groupes[1].fill = 7; });
        session.replace_document(new_document({"Uranium"}));
        // Rows and columns both change within one call, so the model is never asked to describe a
        // half-changed shape. Three grid rows are the heading row and two analyses.
        session.change_table([](Document& document) {
            document.table.grid.set_row_count(3);
            document.table.analysis_count = 2;
            document.table.grid.set_col_count(5);
        });
        // The model has to stay consistent with no document at all, and then take up the session's
        // document again.
        model.set_document(nullptr);
        model.set_document(&session.document());
    }
    // The old handler goes back first and the pointer is cleared next, both before the local list
    // is destroyed. A later message could otherwise be appended to a dead list.
    qInstallMessageHandler(previous);
    g_tester_messages = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST(AnalysisTableModel, ShowsRowZeroAsHeadingsAndTheAnalysesBelow) {
    const Document document = three_analyses();
    const AnalysisTable& table = document.table;
    const AnalysisTableModel model(&document);
    const int ca = indice_grid(table.grid, "Ca");
    // The lookup takes the heading as stored, tabs included, while the model shows it with blanks;
    // the two spellings in this test differ on purpose.
    const int ryznar = indice_grid(table.grid, "Ryznar\tR-tendance\tLangelier\tL-tendance");
    // Both columns are used as indexes in the cases below, so a negative one stops the test here.
    ASSERT_GE(ca, 0);
    ASSERT_GE(ryznar, 0);

    // 13 base columns and 100 vocabulary headings, one row per analysis.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 113);

    struct HeadingCase {
        int column;
        const char* expected;
    };
    const HeadingCase headings[] = {
        // texts of the canonical layout, tabs shown as blanks
        {0, "n"},    {1, "Nom"},  {2, "Libellé"},
        {12, "TDS"}, {13, "T°C"}, {ryznar, "Ryznar R-tendance Langelier L-tendance"}};
    for (const auto& c : headings) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(model.headerData(c.column, Qt::Horizontal).toString(),
                  QString::fromUtf8(c.expected));
    }

    struct CellCase {
        int row, column;
        const char* expected;
    };
    const CellCase cells[] = {// the cells written by three_analyses, as stored
                              {0, 1, "Source du Pré"},
                              {1, 1, "Puits \"Nord\", bis"},
                              {2, 1, ""},
                              {0, ca, "12.5"},
                              {1, ca, ""},
                              {2, ca, "0,8"},
                              {2, 0, "3"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(model.index(c.row, c.column).data().toString(), QString::fromUtf8(c.expected));
    }
    // This model has no commit handler, so not even an existing cell is offered for editing.
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
}

// The expected count is the smaller of the analysis count and the grid rows less the heading row,
// but not below 0. With 3 grid rows and a count of 7 that is min(7, 2) = 2; a count of -1 gives 0.
TEST(AnalysisTableModel, CountsOnlyTheRowsTheGridHolds) {
    struct CountCase {
        const char* name;
        int grid_rows, analysis_count, expected;
    };
    const CountCase cases[] = {// the model never reaches past the grid's last row
                               {"empty table keeps its blank row out of sight", 2, 0, 0},
                               {"count and rows agree", 4, 3, 3},
                               {"count larger than the grid", 3, 7, 2},
                               {"negative count", 3, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = new_document();
        document.table.grid.set_row_count(c.grid_rows);
        document.table.analysis_count = c.analysis_count;
        const AnalysisTableModel model(&document);
        EXPECT_EQ(model.rowCount(), c.expected);
    }
}

// Changes to cells and groups must arrive as dataChanged, changes to the table's shape or the
// whole document as a reset. The model tester runs alongside and checks each signal as it comes.
TEST(AnalysisTableModel, FollowsEveryKindOfSessionChange) {
    QStringList messages;
    g_tester_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(record_message);
    {
        DocumentSession session;
        Document document = three_analyses();
        // Looked up before the document is moved into the session. The index stays good until the
        // last step, which puts another document in place.
        const int groupe = indice_grid(document.table.grid, "Groupe");
        document.table.grid.set(1, groupe, "1");
        document.table.grid.set(2, groupe, "2");
        session.replace_document(std::move(document));
        AnalysisTableModel model(session);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        // The spies start after the first replace_document, so loading the sample is not among the
        // two resets counted at the end.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy data(&model, &QAbstractItemModel::dataChanged);

        // Table rows 2..3, columns 1..1: model rows 1..2.
        session.change_cells(2, 1, 3, 1, [](Document& d) { d.table.grid.set(3, 1, "Puits"); });
        ASSERT_EQ(data.count(), 1);
        EXPECT_EQ(data.at(0).at(0).toModelIndex(), model.index(1, 1));
        EXPECT_EQ(data.at(0).at(1).toModelIndex(), model.index(2, 1));
        EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("Puits"));

        // A group number drawn in another colour: every row may change.
        session.change_groups([&](Document& d) { d.table.grid.set(3, groupe, "1"); });
        ASSERT_EQ(data.count(), 2);
        EXPECT_EQ(data.at(1).at(0).toModelIndex(), model.index(0, 0));
        EXPECT_EQ(data.at(1).at(1).toModelIndex(), model.index(2, model.columnCount() - 1));
        // cell_look takes table rows, counted from the heading row, unlike index(). Rows 3 and 1
        // are both in group 1 by now, so their backgrounds must agree.
        EXPECT_EQ(model.cell_look(3, groupe).background, model.cell_look(1, groupe).background);

        // Rows removed and a new document: one reset each, the model reading the new table.
        session.change_table([](Document& d) { d.table.analysis_count = 1; });
        EXPECT_EQ(model.rowCount(), 1);
        session.replace_document(new_document({"Uranium"}));
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(resets.count(), 2);
        // The session's document object is the one the model must still point at after its
        // contents were replaced.
        EXPECT_EQ(model.document(), &session.document());
    }
    qInstallMessageHandler(previous);
    g_tester_messages = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// A thousand rows written in one change must cost one reset, without a signal for each row or
// cell, or attached views would do their update work over and over.
TEST(AnalysisTableModel, ReadsTheTableInPlaceAndSignalsABulkChangeOnce) {
    DocumentSession session;
    session.replace_document(three_analyses());
    AnalysisTableModel model(session);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    session.change_table([](Document& document) {
        AnalysisTable& table = document.table;
        table.grid.set_row_count(1001);
        table.analysis_count = 1000;
        for (int row = 1; row <= 1000; ++row)
            table.grid.set(row, 1, "E" + std::to_string(row));
    });

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.index(999, 1).data().toString(), QStringLiteral("E1000"));
    // A cell changed behind the model's back is what the model shows: nothing was copied.
    session.change_settings([](Document& document) { document.table.grid.set(1, 1, "changed"); });
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("changed"));
}

// A variant that holds no colour turns into an invalid QColor, which equals none of the expected
// ones, so a role left unanswered fails the comparison.
QColor role_colour(const QVariant& value) {
    return value.value<QColor>();
}

TEST(AnalysisTableModel, ColoursTheHeadingsByTheRangeTheyLieIn) {
    DocumentSession session;
    session.replace_document(three_analyses());
    const Document& document = session.document();
    AnalysisTableModel model(session);
    const QColor heading(243, 227, 195);
    const QColor white(255, 255, 255);
    const QColor maroon(128, 0, 0);
    const QColor red(255, 0, 0);
    const QColor navy(0, 0, 128);
    const QColor blue(0, 0, 255);
    struct HeadingCase {
        const char* heading;
        QColor background, text;
        bool bold;
    };
    const HeadingCase cases[] = {
        // the heading rules taken in their order, on the canonical layout
        {"T°C", heading, maroon, true},      {"pH", heading, maroon, true},
        {"c25°C", heading, maroon, true},    {"c25Lab", heading, navy, false},
        {"Ca", heading, red, false},         {"K", heading, red, false},
        {"Fer", heading, navy, false},       {"HCO3", white, navy, false},
        {"Br", white, navy, false},          {"CO2", heading, navy, false},
        {"IEB", white, navy, false},         {"Durov_Y_NaK_Ca", white, navy, false},
        {"IsCalcite", heading, navy, false}, {"FI", heading, navy, false},
        {"n", heading, navy, false},         {"Groupe", heading, navy, false},
        {"Piper", white, blue, false},       {"Stat", white, blue, false},
        {"TDS", heading, navy, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        const int column = indice_grid(document.table.grid, c.heading);
        ASSERT_GE(column, 0);
        EXPECT_EQ(role_colour(model.headerData(column, Qt::Horizontal, Qt::BackgroundRole)),
                  c.background);
        EXPECT_EQ(role_colour(model.headerData(column, Qt::Horizontal, Qt::ForegroundRole)),
                  c.text);
        // An invalid variant counts as not bold: the model may leave the font role unanswered for
        // plain headings.
        const QVariant font = model.headerData(column, Qt::Horizontal, Qt::FontRole);
        EXPECT_EQ(font.isValid() && font.value<QFont>().bold(), c.bold);
    }

    // A renamed heading takes its new column's rule once the model hears of it.
    const int k = indice_grid(document.table.grid, "K");
    // Row 0 is the heading row, so this range reports a heading change. The column stays where it
    // is, but "Kx" no longer gets the red of "K" and falls back to navy on the same background.
    session.change_cells(0, k, 0, k,
                         [k](Document& changed) { changed.table.grid.set(0, k, "Kx"); });
    EXPECT_EQ(role_colour(model.headerData(k, Qt::Horizontal, Qt::BackgroundRole)), heading);
    EXPECT_EQ(role_colour(model.headerData(k, Qt::Horizontal, Qt::ForegroundRole)), navy);
}

// For 255, 115, 50 the sum is 15671 + 9138.5 + 170 = 24979.5, whose root 158.05 gives 158. Pure
// green gives 211.97, so cutting off the fraction instead of rounding would yield 211. The greys
// 129 and 130 matter because the text colour changes between them.
TEST(ColourBrightness, WeighsTheChannelsAsTheTextColourRuleDoes) {
    struct BrightnessCase {
        int r, g, b, expected;
    };
    // round(sqrt(0.241 R² + 0.691 G² + 0.068 B²)) worked out by hand; the weights add up to 1,
    // so a grey gives its own level
    const BrightnessCase cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0},       {255, 0, 0, 125},
                                    {0, 255, 0, 212},     {0, 0, 255, 66},    {130, 130, 130, 130},
                                    {129, 129, 129, 129}, {255, 115, 50, 158}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(colour_brightness(rgb(c.r, c.g, c.b)), c.expected);
    }
}

TEST(AnalysisTableModel, ColoursGroupsAndTheCurrentRow) {
    Document document = new_document();
    TextGrid& grid = document.table.grid;
    grid.set_row_count(6);
    document.table.analysis_count = 5;
    const int groupe = indice_grid(grid, "Groupe");
    const int ca = indice_grid(grid, "Ca");
    document.couleurs_groupes[3].fill = rgb(255, 0, 0);     // brightness 125: white text
    document.couleurs_groupes[5].fill = rgb(130, 130, 130); // brightness 130: black text
    document.couleurs_groupes[6].fill = rgb(129, 129, 129); // brightness 129: white text
    // Each row carries one case: a plain group, a number that draws as group 0, an empty group, an
    // "n" that is no number, and a group with blanks around it.
    const char* numbers[] = {"1", "2", "3", "x", "5"};
    const char* groups[] = {"3", "31", "", "5", " 6 "};
    for (int row = 1; row <= 5; ++row) {
        grid.set(row, 0, numbers[row - 1]);
        grid.set(row, groupe, groups[row - 1]);
        grid.set(row, ca, "10");
    }
    AnalysisTableModel model(&document);
    // Row 2 is made current because its Groupe cell also has a group colour to draw, which shows
    // which of the two rules wins in which column.
    model.set_current_cell(2, ca);

    const QColor table(184, 252, 240);
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor red(255, 0, 0);
    struct CellCase {
        const char* name;
        int row, column;
        QColor background, text;
    };
    // Row 2 shows the order: Groupe keeps its group's white, while "n" gives up the group colour
    // for the current row's green. An empty Groupe cell gets the table's colours although the "n"
    // beside it draws as group 0. Text turns from white to black at brightness 130.
    const CellCase cases[] = {
        // the data-row rules, in their order, on the rows written above
        {"group 3 in Groupe", 1, groupe, red, white},
        {"n takes its row's group", 1, 0, red, white},
        {"a data cell of another row", 1, ca, table, black},
        {"group 31 draws as group 0", 2, groupe, white, black},
        {"current cell", 2, ca, QColor(255, 255, 0), QColor(0, 0, 128)},
        {"n of the current row", 2, 0, QColor(0, 255, 0), QColor(128, 0, 0)},
        {"rest of the current row", 2, 1, QColor(0, 255, 0), QColor(128, 0, 0)},
        {"empty Groupe keeps the table's colours", 3, groupe, table, black},
        {"n of a row without group: group 0", 3, 0, white, black},
        {"grey 130 takes black text", 4, groupe, QColor(130, 130, 130), black},
        {"n that is not a number", 4, 0, table, black},
        {"grey 129 takes white text, blanks around the group", 5, groupe, QColor(129, 129, 129),
         white}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex index = model.index(c.row - 1, c.column);
        EXPECT_EQ(role_colour(index.data(Qt::BackgroundRole)), c.background);
        EXPECT_EQ(role_colour(index.data(Qt::ForegroundRole)), c.text);
    }
    // The Groupe rule comes before the current row's.
    model.set_current_cell(1, groupe);
    // This cell is now the current cell itself, and still the group's red wins over the yellow.
    EXPECT_EQ(role_colour(model.index(0, groupe).data(Qt::BackgroundRole)), red);
}

TEST(AnalysisTableModel, RepaintsOnlyTheRowsTheCurrentCellLeavesAndEnters) {
    Document document = three_analyses();
    AnalysisTableModel model(&document);
    const int last_column = model.columnCount() - 1;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Turns one recorded signal into its first and last table row, and checks on the way that it
    // spans all columns: the current row is coloured across its full width, so a narrower range
    // would leave stale cells.
    const auto rows_of = [&](int signal) {
        const auto top_left = changed.at(signal).at(0).value<QModelIndex>();
        const auto bottom_right = changed.at(signal).at(1).value<QModelIndex>();
        EXPECT_EQ(top_left.column(), 0);
        EXPECT_EQ(bottom_right.column(), last_column);
        return std::pair(top_left.row() + 1, bottom_right.row() + 1);
    };

    model.set_current_cell(2, 5); // from no current row
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(rows_of(0), std::pair(2, 2));

    changed.clear();
    model.set_current_cell(3, 1);
    // Two separate signals, first for the row left and then for the row entered. One range
    // spanning both would repaint everything between two distant rows.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(rows_of(0), std::pair(2, 2));
    EXPECT_EQ(rows_of(1), std::pair(3, 3));

    changed.clear();
    // The current cell's own colour moves within the row, so one signal over the full row covers
    // both the old and the new cell.
    model.set_current_cell(3, 7); // same row, other column
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(rows_of(0), std::pair(3, 3));
}

TEST(AnalysisTableModel, EditsThroughTheCommitHandlerInTheColumnsOfTheMode) {
    Document document = three_analyses();
    AnalysisTableModel model(&document);
    const int groupe = indice_grid(document.table.grid, "Groupe");
    const int ca = indice_grid(document.table.grid, "Ca");
    const auto editable = [&](int column) {
        return model.flags(model.index(0, column)).testFlag(Qt::ItemIsEditable);
    };
    // Without a handler nothing can be stored, so nothing opens an editor.
    EXPECT_FALSE(editable(groupe));
    // Refused by setData itself, not just by the flags, so a caller that skips the flags cannot
    // store anything either.
    EXPECT_FALSE(model.setData(model.index(0, groupe), QStringLiteral("2")));

    struct Commit {
        int row, column;
        QString text;
    };
    std::vector<Commit> commits;
    bool accept = true;
    // The handler only records the call and writes nothing to the document. It captures accept by
    // reference, so changing that variable later makes the same handler refuse.
    model.set_commit_handler([&](int row, int column, const QString& text) {
        commits.push_back({row, column, text});
        return accept;
    });
    struct ModeCase {
        bool whole_grid;
        int column;
        bool expected;
    };
    const ModeCase modes[] = {// "Modification par cellule" leaves only "Groupe" open
                              {false, groupe, true}, {false, 1, false}, {false, ca, false},
                              {true, groupe, true},  {true, 1, true},   {true, ca, true}};
    for (const auto& c : modes) {
        SCOPED_TRACE(testing::Message() << c.whole_grid << " " << c.column);
        model.set_whole_grid_editable(c.whole_grid);
        EXPECT_EQ(editable(c.column), c.expected);
    }

    // The loop above ends with the whole grid editable, so the mode has to be set back before the
    // refusal is tried.
    model.set_whole_grid_editable(false);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(model.setData(model.index(1, ca), QStringLiteral("12"))); // not open in this mode
    EXPECT_TRUE(commits.empty());

    ASSERT_TRUE(model.setData(model.index(1, groupe), QStringLiteral("4")));
    ASSERT_EQ(commits.size(), 1U);
    EXPECT_EQ(commits[0].row, 2); // table rows count from the heading row
    EXPECT_EQ(commits[0].column, groupe);
    EXPECT_EQ(commits[0].text, QStringLiteral("4"));
    // The row's "n" cell takes the new group's colour: it is repainted with the cell.
    ASSERT_EQ(changed.count(), 1);
    const auto top_left = changed.at(0).at(0).value<QModelIndex>();
    const auto bottom_right = changed.at(0).at(1).value<QModelIndex>();
    EXPECT_EQ(top_left, model.index(1, 0));
    EXPECT_EQ(bottom_right, model.index(1, groupe));

    accept = false;
    changed.clear();
    // The second commit shows that the handler was asked; its refusal makes setData return false
    // and send no dataChanged, since no cell has changed.
    EXPECT_FALSE(model.setData(model.index(0, groupe), QStringLiteral("abc")));
    EXPECT_EQ(commits.size(), 2U);
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
} // namespace ostreva
