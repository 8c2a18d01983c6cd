/*
 * Checks that the table model is a live, read-only view of a document's analysis grid. Row 0 of
 * the grid becomes the horizontal headings, so model row r reads grid row r + 1. The cases build a
 * document, point a model at it, and compare counts, texts and signals with what the grid holds.
 * The model keeps a pointer, so each document must outlive its model, and structural changes go
 * through `change_table` so that attached views get a reset.
 */
#include "app/analysis_table_model.h"
#include "core/analysis_table.h"
#include "core/document.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace ostreva {
namespace {

// The canonical layout with three analyses; the cells are the ones the cases below look for.
Document three_analyses() {
    Document document = new_document();
    AnalysisTable& table = document.table;
    // Four grid rows are the heading row plus three analyses; the row count and `analysis_count`
    // are separate values and have to be set together.
    table.grid.set_row_count(4);
    table.analysis_count = 3;
    const int ca = indice_grid(table.grid, "Ca");
    const char* names[] = {"Source du Pré", "Puits \"Nord\", bis", ""};
    // A decimal point, an empty cell and a decimal comma: any conversion of the stored text by the
    // model would show up in the comparisons.
    const char* calcium[] = {"12.5", "", "0,8"};
    for (int row = 1; row <= 3; ++row) {
        table.grid.set(row, 0, std::to_string(row));
        table.grid.set(row, 1, names[row - 1]);
        table.grid.set(row, ca, calcium[row - 1]);
    }
    return document;
}

// Collects what the model tester reports instead of letting it pass unseen.
QStringList* g_tester_messages = nullptr;
// A Qt message handler is a plain function without a context argument, so the destination list has
// to be reached through a global.
void record_message(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_tester_messages != nullptr)
        g_tester_messages->append(message);
}

TEST(AnalysisTableModel, PassesTheModelTesterThroughResetsAndChanges) {
    Document first = three_analyses();
    Document second = new_document({"Uranium"});
    QStringList messages;
    g_tester_messages = &messages;
    // From here until the handler is put back, every Qt message lands in the list, not only those
    // of the tester.
    const QtMessageHandler previous = qInstallMessageHandler(record_message);
    {
        // The inner scope destroys the tester, then the model, while the handler is still
        // installed, so messages from their destruction are collected too.
        AnalysisTableModel model(&first);
        // Warning mode reports through the message handler instead of aborting, so one run can
        // list several violations.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        model.set_document(&second);
        // The callback edits the document itself, with rows, count and columns passing through
        // inconsistent intermediate states; the wrapper hides these from the tester.
        model.change_table([&] {
            second.table.grid.set_row_count(3);
            second.table.analysis_count = 2;
            second.table.grid.set_col_count(5);
        });
        // A null document is an accepted state, and the model must be able to leave it again.
        model.set_document(nullptr);
        model.set_document(&first);
    }
    qInstallMessageHandler(previous);
    // Cleared because the list is local to this test and the global would otherwise dangle.
    g_tester_messages = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST(AnalysisTableModel, ShowsRowZeroAsHeadingsAndTheAnalysesBelow) {
    const Document document = three_analyses();
    const AnalysisTable& table = document.table;
    const AnalysisTableModel model(&document);
    const int ca = indice_grid(table.grid, "Ca");
    const int ryznar = indice_grid(table.grid, "Ryznar\tR-tendance\tLangelier\tL-tendance");
    // Stops the test here if a heading is not found, before a negative index is used as a column.
    ASSERT_GE(ca, 0);
    ASSERT_GE(ryznar, 0);

    // 13 base columns and 100 vocabulary headings, one row per analysis.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 113);

    struct HeadingCase {
        int column;
        const char* expected;
    };
    // Columns 12 and 13 straddle the border between the base columns and the vocabulary.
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
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
}

TEST(AnalysisTableModel, CountsOnlyTheRowsTheGridHolds) {
    struct CountCase {
        const char* name;
        int grid_rows, analysis_count, expected;
    };
    // The expected value is the smaller of `analysis_count` and grid rows minus one, never below
    // zero: 3 rows with a count of 7 give min(7, 2) = 2.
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

TEST(AnalysisTableModel, ReadsTheTableInPlaceAndSignalsABulkChangeOnce) {
    Document document = three_analyses();
    AnalysisTable& table = document.table;
    AnalysisTableModel model(&document);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.change_table([&] {
        table.grid.set_row_count(1001);
        table.analysis_count = 1000;
        for (int row = 1; row <= 1000; ++row)
            table.grid.set(row, 1, "E" + std::to_string(row));
    });

    // A thousand new rows must cost one reset, with no signal per row or per cell.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(model.rowCount(), 1000);
    // Model row 999 is grid row 1000, the last one filled.
    EXPECT_EQ(model.index(999, 1).data().toString(), QStringLiteral("E1000"));
    // A cell changed behind the model's back is what the model shows: nothing was copied.
    table.grid.set(1, 1, "changed");
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("changed"));
}

} // namespace
} // namespace ostreva
