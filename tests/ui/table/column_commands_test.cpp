/*
 * Drives ColumnCommands and the AnalysisGrid in a host window that is really shown, then checks
 * cell texts, the modified flag and the number of fixed columns. The fixture builds the host on a
 * three-row table, makes the commands from the host's own session and grid, and waits until the
 * window is exposed, so that simulated mouse events meet laid-out cells. Tests address cells by
 * heading, and queue the letter a scripted dialog will return before making the call that asks for
 * it.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "support/editor_test_host.h"
#include "support/sample_table.h"
#include "ui/kit/program_language.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/column_commands.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostreva {
namespace {

// Three analyses with every flag column empty.
Document three_names() {
    return SampleTable({"n", "Nom"}, {{"1", "Source"}, {"2", "Forage"}, {"3", "Puits"}}).document();
}

class ColumnCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<EditorTestHost>(three_names());
        // In cell mode a double click toggles instead of opening the cell's editor.
        host->table_model().set_whole_grid_editable(false);
        columns = std::make_unique<ColumnCommands>(*host, host->session(), host->grid(),
                                                   host->selected_group(), nullptr);
        host->grid().set_default_column_widths();
        host->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no click is sent to a
        // window that is not on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // The heading is looked up at each call, so the tests do not depend on the order of the
    // columns.
    int column(const char* heading) const { return indice_grid(host->table(), heading); }
    const std::string& cell(int row, const char* heading) const {
        return host->table().cell(row, column(heading));
    }
    void select(int row, const char* heading) {
        host->grid().set_current_cell(row, column(heading));
    }
    // Answers are queued: this must come before the operation that opens the dialog.
    void answer(const char* letter) { host->script().choices.emplace_back(letter); }

    std::unique_ptr<EditorTestHost> host;
    // Declared after host and so destroyed before it, since it is built from the host, its session
    // and its grid.
    std::unique_ptr<ColumnCommands> columns;
};

TEST_F(ColumnCommandsTest, DoubleClicksToggleTheFlags) {
    // Toggles worked from the cycles: "" -> "CAL" for Piper, "" -> "oui", "" -> the selected
    // group.
    host->group = 3;
    AnalysisGrid& grid = host->grid();
    struct ToggleCase {
        const char* heading;
        const char* toggled;
    };
    const ToggleCase cases[] = {{"Piper", "CAL"}, {"Korjinski", "oui"}, {"Groupe", "3"}};
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.heading);
        // Cleared for each case, so that the flag found set below comes from this double click and
        // not from an earlier one.
        host->set_modified(false);
        // Model rows count from 0 while table rows count from 1 below the headings, so model row 0
        // is the analysis that cell(1, ...) reads.
        const QModelIndex index = host->table_model().index(0, column(c.heading));
        select(1, c.heading);
        QWidget* view = grid.viewport();
        QRect rect = grid.visualRect(index);
        // Fixed columns are drawn by a separate view over the grid. The click has to go to the
        // viewport that shows the cell, with a rectangle taken from that same view.
        if (column(c.heading) < grid.fixed_columns()) {
            view = grid.frozen_view()->viewport();
            rect = grid.frozen_view()->visualRect(index);
        }
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, rect.center());
        EXPECT_EQ(cell(1, c.heading), c.toggled);
        EXPECT_TRUE(host->is_modified());
    }
}

TEST_F(ColumnCommandsTest, RightClickFillsOrClearsAColumnAsAnswered) {
    const int korjinski = column("Korjinski");
    // "E" must leave both the column and the modified flag alone.
    answer("E");
    columns->column_operation(2, korjinski);
    ASSERT_EQ(host->script().chosen().size(), 1u);
    EXPECT_EQ(host->script().chosen()[0].title, texte_langue(149));
    EXPECT_EQ(host->script().chosen()[0].buttons.size(), 3u);
    EXPECT_EQ(cell(1, "Korjinski"), "");
    EXPECT_FALSE(host->is_modified());

    answer("O");
    // The operation is given row 2, yet "O" has to fill all three rows, not that row alone.
    columns->column_operation(2, korjinski);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(cell(row, "Korjinski"), "oui");
    EXPECT_TRUE(host->is_modified());

    // "N" empties the same column, which the previous answer left holding "oui" in each row.
    answer("N");
    columns->column_operation(2, korjinski);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(cell(row, "Korjinski"), "");
}

TEST_F(ColumnCommandsTest, HeadingDoubleClicksSetTheFixedColumns) {
    // Counts worked from the rules, each step starting from the one before (2 at the start).
    struct HeadingCase {
        const char* heading;
        int fixed;
    };
    // A heading fixes the columns up to and including itself or, when it is already the last fixed
    // one, releases itself. From 2, "n" gives 1 and then 0; "Nom" gives 2 and then 1. "Ca" leaves
    // the 4 as it is. The steps share one grid, so their order matters.
    const HeadingCase cases[] = {{"n", 1},       {"n", 0},       {"Nom", 2},  {"Nom", 1},
                                 {"Libellé", 3}, {"Libellé", 2}, {"Date", 4}, {"Date", 3},
                                 {"Groupe", 5},  {"Groupe", 4},  {"Ca", 4}};
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.heading);
        columns->heading_double_clicked(column(c.heading));
        EXPECT_EQ(host->grid().fixed_columns(), c.fixed);
    }
}

} // namespace
} // namespace ostreva
