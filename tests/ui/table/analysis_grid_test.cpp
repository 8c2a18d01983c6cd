#include "core/analysis_table.h"
#include "core/document.h"
#include "core/table_edit.h"
#include "ui/kit/document_session.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreva {
namespace {

// A grid over a table of `rows` analyses in the canonical layout, shown at a fixed size.
struct GridFixture {
    DocumentSession session;
    AnalysisTableModel model{session};
    AnalysisGrid grid;
    int groupe = -1;
    int ca = -1;

    explicit GridFixture(int rows = 300, int width = 700, int height = 320) {
        Document document = new_document();
        TextGrid& table = document.table.grid;
        table.set_row_count(rows + 1);
        document.table.analysis_count = rows;
        groupe = indice_grid(table, "Groupe");
        ca = indice_grid(table, "Ca");
        for (int row = 1; row <= rows; ++row) {
            table.set(row, 0, std::to_string(row));
            table.set(row, 1, "Forage " + std::to_string(row));
        }
        session.replace_document(std::move(document));
        grid.set_table_model(&model);
        grid.set_default_column_widths();
        grid.resize(width, height);
        grid.show();
        grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    // Centre of a cell in the frozen view's viewport.
    QPoint frozen_point(int row, int column) const {
        return grid.frozen_view()->visualRect(model.index(row - 1, column)).center();
    }
};

TEST(AnalysisGrid, HasTheGridsGeometry) {
    GridFixture f(3);
    // heights and widths of the table as it is laid out
    EXPECT_EQ(f.grid.horizontalHeader()->height(), 18);
    EXPECT_EQ(f.grid.rowHeight(0), 15);
    EXPECT_EQ(f.grid.frozen_view()->rowHeight(0), 15);
    struct WidthCase {
        const char* heading;
        int width;
    };
    const WidthCase widths[] = {{"n", 28},      {"Nom", 120},  {"Libellé", 120},  {"Date", 70},
                                {"Groupe", 40}, {"Piper", 42}, {"Schoeller", 50}, {"Ca", 42}};
    for (const auto& c : widths) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(f.grid.columnWidth(indice_grid(f.session.document().table.grid, c.heading)),
                  c.width);
    }
}

TEST(AnalysisGrid, FreezesTheAskedNumberOfColumns) {
    GridFixture f;
    struct FixedCase {
        int asked, shown, width;
    };
    const FixedCase cases[] = {// widths: n 28, Nom 120, Libellé 120, Date 70, Groupe 40
                               {0, 0, 0},   {1, 1, 28},  {2, 2, 148}, {3, 3, 268},
                               {4, 4, 338}, {5, 5, 378}, {9, 5, 378}, {-1, 0, 0}};
    QTableView* frozen = f.grid.frozen_view();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        f.grid.set_fixed_columns(c.asked);
        EXPECT_EQ(f.grid.fixed_columns(), c.shown);
        EXPECT_EQ(frozen->isVisible(), c.shown > 0);
        if (c.shown > 0) {
            EXPECT_EQ(frozen->width(), c.width);
        }
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(frozen->isColumnHidden(column), column >= c.shown) << column;
        // Scrolled fully to the left, the first column right of the fixed ones is the left one.
        f.grid.set_left_column(0);
        EXPECT_EQ(f.grid.left_column(), c.shown);
    }
}

TEST(AnalysisGrid, KeepsTheFrozenViewInStepThroughResetsAndResizes) {
    GridFixture f;
    f.grid.set_fixed_columns(3);
    f.grid.setColumnWidth(1, 90);
    f.grid.setColumnWidth(f.ca, 77);
    f.grid.set_current_cell(40, f.ca);

    // A calculation run changes the table as a whole: widths and the current cell stay.
    f.session.change_table([&](Document& document) { document.table.grid.set(40, f.ca, "12"); });
    EXPECT_EQ(f.grid.columnWidth(1), 90);
    EXPECT_EQ(f.grid.columnWidth(f.ca), 77);
    EXPECT_EQ(f.grid.frozen_view()->columnWidth(1), 90);
    EXPECT_EQ(f.grid.frozen_view()->width(), 28 + 90 + 120);
    EXPECT_TRUE(f.grid.frozen_view()->isColumnHidden(3));
    EXPECT_EQ(f.grid.current_row(), 40);
    EXPECT_EQ(f.grid.current_column(), f.ca);
    EXPECT_EQ(f.model.current_row(), 40);

    // A table that shrank below the current row leaves no current row.
    f.session.change_table([](Document& document) { document.table.analysis_count = 10; });
    EXPECT_EQ(f.grid.current_row(), 0);
    EXPECT_EQ(f.model.current_row(), 0);
}

TEST(AnalysisGrid, WidensTheNumberColumnToItsWidestNumber) {
    // 300 short numbers keep the 28 px of a new table; a read of 10 500 analyses, numbered as
    // the readers number them, must show "10500" and the padded "      1" whole, also in the
    // frozen column of "Modification par cellule".
    GridFixture f;
    EXPECT_EQ(f.grid.columnWidth(0), 28);
    QFont small = f.grid.font();
    small.setPointSizeF(8);
    f.grid.setFont(small);
    f.grid.set_fixed_columns(1);
    f.session.change_table([](Document& document) {
        TextGrid& table = document.table.grid;
        table.set_row_count(10501);
        document.table.analysis_count = 10500;
        for (int row = 1; row <= 10500; ++row)
            table.set(row, 0, row_number_text(row));
    });
    // each view paints with its own font: the main window gives the grid a smaller one
    const QFontMetrics grid_metrics(f.grid.font());
    const QFontMetrics frozen_metrics(f.grid.frozen_view()->font());
    for (const char* text : {"10500", "10466", "      1", "9999"}) {
        SCOPED_TRACE(text);
        const QString number = QLatin1String(text);
        EXPECT_GE(f.grid.columnWidth(0), grid_metrics.horizontalAdvance(number) + 2);
        EXPECT_GE(f.grid.frozen_view()->columnWidth(0),
                  frozen_metrics.horizontalAdvance(number) + 2);
    }
    EXPECT_EQ(f.grid.frozen_view()->width(), f.grid.columnWidth(0));

    // A new table gets the same width from its defaults.
    const int widened = f.grid.columnWidth(0);
    f.grid.setColumnWidth(0, 28);
    f.grid.set_default_column_widths();
    EXPECT_EQ(f.grid.columnWidth(0), widened);
}

TEST(AnalysisGrid, KeepsTheModelsCurrentCellInStep) {
    GridFixture f;
    QSignalSpy moved(&f.grid, &AnalysisGrid::current_cell_changed);
    f.grid.set_current_cell(5, f.ca);
    EXPECT_EQ(f.model.current_row(), 5);
    EXPECT_EQ(f.model.current_column(), f.ca);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 5);
    EXPECT_EQ(moved.at(0).at(1).toInt(), f.ca);

    f.grid.setFocus();
    QTest::keyClick(&f.grid, Qt::Key_Down);
    EXPECT_EQ(f.model.current_row(), 6);
    EXPECT_EQ(moved.count(), 2);
}

TEST(AnalysisGrid, ReportsTheVisibleAreaAndBringsTheCurrentCellBack) {
    GridFixture f;
    f.grid.set_fixed_columns(2);
    const int width = f.grid.viewport()->width();
    const int height = f.grid.viewport()->height();
    // From column 20 on every column has the default 42 px; the fixed ones take 148 px.
    const int columns_in_view = (width - 148) / 42;
    const int rows_in_view = height / 15;

    f.grid.set_left_column(20);
    f.grid.set_top_row(50);
    EXPECT_EQ(f.grid.left_column(), 20);
    EXPECT_EQ(f.grid.top_row(), 50);
    EXPECT_EQ(f.grid.visible_columns(), columns_in_view);
    EXPECT_EQ(f.grid.visible_rows(), rows_in_view);

    struct VisibleCase {
        const char* name;
        int row, column;
        int left, top; // expected after keep_current_cell_visible
    };
    const VisibleCase cases[] = {
        // outside the view the current cell becomes the left column or the top row
        {"in view", 51, 21, 20, 50},
        {"right of the view", 52, 60, 60, 50},
        {"below the view", 200, 21, 20, 200},
        {"above and left", 10, 12, 12, 10},
        {"a fixed column moves only the rows", 250, 1, 20, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.grid.set_left_column(20);
        f.grid.set_top_row(50);
        f.grid.selectionModel()->setCurrentIndex(f.model.index(c.row - 1, c.column),
                                                 QItemSelectionModel::ClearAndSelect);
        f.grid.set_left_column(20);
        f.grid.set_top_row(50);
        f.grid.keep_current_cell_visible();
        EXPECT_EQ(f.grid.left_column(), c.left);
        EXPECT_EQ(f.grid.top_row(), c.top);
    }
}

TEST(AnalysisGrid, KeepsTheCurrentCellInViewAfterArrowsAndPageKeys) {
    GridFixture f;
    f.grid.set_fixed_columns(2);
    f.grid.setFocus();
    struct KeyCase {
        const char* name;
        int row, column, left, top;
        Qt::Key key;
    };
    const KeyCase cases[] = {// the start cell lies on an edge of the view the key leaves by
                             {"left out of the left column", 30, 20, 20, 25, Qt::Key_Left},
                             {"down from the last row in view", 0, 21, 20, 25, Qt::Key_Down},
                             {"page down", 30, 21, 20, 25, Qt::Key_PageDown},
                             {"right from the last column in view", 30, 0, 20, 25, Qt::Key_Right}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.grid.set_left_column(c.left);
        f.grid.set_top_row(c.top);
        const int row = c.row > 0 ? c.row : c.top + f.grid.visible_rows() - 1;
        const int column = c.column > 0 ? c.column : c.left + f.grid.visible_columns() - 1;
        f.grid.selectionModel()->setCurrentIndex(f.model.index(row - 1, column),
                                                 QItemSelectionModel::ClearAndSelect);
        f.grid.set_left_column(c.left);
        f.grid.set_top_row(c.top);
        QTest::keyClick(&f.grid, c.key);
        const int left = f.grid.left_column();
        const int top = f.grid.top_row();
        EXPECT_NE(f.grid.current_row() * 1000 + f.grid.current_column(), row * 1000 + column);
        EXPECT_GE(f.grid.current_column(), left);
        EXPECT_LT(f.grid.current_column(), left + f.grid.visible_columns());
        EXPECT_GE(f.grid.current_row(), top);
        EXPECT_LT(f.grid.current_row(), top + f.grid.visible_rows());
        // The view moved by whole columns: none is cut by the fixed ones (148 px wide).
        EXPECT_EQ(f.grid.columnViewportPosition(left), 148);
    }
}

TEST(AnalysisGrid, SendsClicksInTheFrozenColumnsToTheGridsSignals) {
    GridFixture f;
    f.grid.set_fixed_columns(2);
    f.grid.set_left_column(40); // the columns under the frozen ones are scrolled away
    f.grid.set_top_row(20);
    QSignalSpy clicked(&f.grid, &AnalysisGrid::cell_clicked);
    QSignalSpy double_clicked(&f.grid, &AnalysisGrid::cell_double_clicked);
    QSignalSpy right_clicked(&f.grid, &AnalysisGrid::cell_right_clicked);
    QWidget* frozen = f.grid.frozen_view()->viewport();

    QTest::mouseClick(frozen, Qt::LeftButton, {}, f.frozen_point(22, 1));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 22);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 1);
    EXPECT_EQ(f.grid.current_row(), 22);
    EXPECT_EQ(f.grid.current_column(), 1);
    EXPECT_EQ(f.model.current_row(), 22);
    EXPECT_EQ(f.grid.left_column(), 40); // a fixed cell never scrolls sideways

    QTest::mouseClick(frozen, Qt::RightButton, {}, f.frozen_point(23, 0));
    ASSERT_EQ(right_clicked.count(), 1);
    EXPECT_EQ(right_clicked.at(0).at(0).toInt(), 23);
    EXPECT_EQ(right_clicked.at(0).at(1).toInt(), 0);
    EXPECT_EQ(f.grid.current_row(), 22); // as in the grid, the right button moves nothing

    QTest::mouseDClick(frozen, Qt::LeftButton, {}, f.frozen_point(24, 0));
    ASSERT_EQ(double_clicked.count(), 1);
    EXPECT_EQ(double_clicked.at(0).at(0).toInt(), 24);
    EXPECT_EQ(double_clicked.at(0).at(1).toInt(), 0);

    // A click in the scrolling part lands on the column shown there.
    const QModelIndex scrolled = f.model.index(25, 41);
    const qsizetype before = clicked.count();
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.grid.visualRect(scrolled).center());
    ASSERT_EQ(clicked.count(), before + 1);
    EXPECT_EQ(clicked.last().at(0).toInt(), 26);
    EXPECT_EQ(clicked.last().at(1).toInt(), 41);
}

TEST(AnalysisGrid, ReportsDoubleClicksOnEitherHeading) {
    GridFixture f;
    f.grid.set_fixed_columns(2);
    QSignalSpy headings(&f.grid, &AnalysisGrid::heading_double_clicked);
    QHeaderView* frozen = f.grid.frozen_view()->horizontalHeader();
    QHeaderView* main = f.grid.horizontalHeader();
    const auto centre = [](QHeaderView* header, int column) {
        return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
    };
    QTest::mouseDClick(frozen->viewport(), Qt::LeftButton, {}, centre(frozen, 1));
    QTest::mouseDClick(main->viewport(), Qt::LeftButton, {}, centre(main, 3));
    ASSERT_EQ(headings.count(), 2);
    EXPECT_EQ(headings.at(0).at(0).toInt(), 1);
    EXPECT_EQ(headings.at(1).at(0).toInt(), 3);
    // A heading click selects nothing and does not move the current cell.
    f.grid.set_current_cell(4, 6);
    QTest::mouseClick(main->viewport(), Qt::LeftButton, {}, centre(main, 7));
    EXPECT_EQ(f.grid.current_column(), 6);
    EXPECT_TRUE(f.grid.selected_range().single());
}

// The cell editor open in a view, or nullptr; closed editors linger hidden until deleted.
QLineEdit* open_editor(QTableView* view) {
    for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Counts the key presses an editor receives.
class KeyCounter final : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

TEST(AnalysisGrid, StartsEditingOnATypedKeyInTheColumnsTheModeOpens) {
    GridFixture f;
    f.grid.set_fixed_columns(5); // "Groupe" is then a frozen column, edited in the frozen view
    std::vector<std::string> commits;
    f.model.set_commit_handler([&](int row, int column, const QString& text) {
        commits.push_back(std::to_string(row) + "," + std::to_string(column) + "=" +
                          text.toStdString());
        f.session.change_settings(
            [&](Document& document) { document.table.grid.set(row, column, text.toStdString()); });
        return true;
    });
    KeyCounter counter;
    f.grid.set_editor_event_filter(&counter);
    f.grid.setFocus();

    struct EditCase {
        const char* name;
        bool whole_grid;
        int column;
        bool opens;
    };
    const EditCase cases[] = {// "Groupe" is open in both modes, the rest only in "Saisie globale"
                              {"Groupe in cell mode", false, f.groupe, true},
                              {"Ca in cell mode", false, f.ca, false},
                              {"Nom in cell mode", false, 1, false},
                              {"Ca in global mode", true, f.ca, true},
                              {"Nom in global mode", true, 1, true}};
    int row = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.model.set_whole_grid_editable(c.whole_grid);
        f.grid.set_current_cell(row, c.column);
        commits.clear();
        counter.presses = 0;
        // A double click is the toggle of flags and groups: it never opens an editor.
        QTableView* view = c.column < 5 ? f.grid.frozen_view() : &f.grid;
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(f.model.index(row - 1, c.column)).center());
        EXPECT_EQ(open_editor(view), nullptr);

        QTest::keyClicks(&f.grid, QStringLiteral("7"));
        QLineEdit* editor = open_editor(view);
        EXPECT_EQ(editor != nullptr, c.opens);
        if (editor != nullptr) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the delegate commits on its next turn
            ASSERT_EQ(commits.size(), 1U);
            EXPECT_EQ(commits[0], std::to_string(row) + "," + std::to_string(c.column) + "=7");
            EXPECT_GE(counter.presses, 2); // "7" and Return went through the filter
            EXPECT_TRUE(f.grid.hasFocus());
        } else {
            EXPECT_TRUE(commits.empty());
        }
        ++row;
    }

    f.model.set_whole_grid_editable(true);
    f.grid.set_current_cell(20, f.ca);
    QTest::keyClick(&f.grid, Qt::Key_F2);
    EXPECT_NE(open_editor(&f.grid), nullptr);
}

TEST(AnalysisGrid, GivesTheWheelToItsHandlerByWholeNotches) {
    GridFixture f;
    std::vector<int> turns;
    const auto turn = [&](QWidget* target, int delta) {
        const QPoint at(5, 5);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };

    // Without a handler the grid scrolls.
    turn(f.grid.viewport(), -120);
    EXPECT_GT(f.grid.verticalScrollBar()->value(), 0);

    // The current cell stays in view: the visibility rule after the handler moves nothing.
    f.grid.selectionModel()->setCurrentIndex(f.model.index(9, f.ca),
                                             QItemSelectionModel::ClearAndSelect);
    f.grid.set_wheel_handler([&](int notches) {
        turns.push_back(notches);
        return true;
    });
    const int scrolled = f.grid.verticalScrollBar()->value();
    turn(f.grid.viewport(), -120);               // one notch down
    turn(f.grid.viewport(), 240);                // two notches up
    turn(f.grid.frozen_view()->viewport(), -60); // half a notch: nothing yet
    turn(f.grid.frozen_view()->viewport(), -60); // the other half
    EXPECT_EQ(turns, (std::vector<int>{1, -2, 1}));
    EXPECT_EQ(f.grid.verticalScrollBar()->value(), scrolled);
}

TEST(AnalysisGrid, GivesTheBoundsOfTheSelectedRange) {
    GridFixture f;
    f.grid.set_fixed_columns(2);
    f.grid.set_current_cell(4, 20);
    EXPECT_TRUE(f.grid.selected_range().single());
    const QModelIndex corner = f.model.index(6, 22); // table row 7
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      f.grid.visualRect(corner).center());
    const AnalysisGrid::Range range = f.grid.selected_range();
    EXPECT_EQ(range.top, 4);
    EXPECT_EQ(range.bottom, 7);
    EXPECT_EQ(range.left, 20);
    EXPECT_EQ(range.right, 22);

    f.grid.selectAll();
    const AnalysisGrid::Range all = f.grid.selected_range();
    EXPECT_EQ(all.top, 1);
    EXPECT_EQ(all.bottom, 300);
    EXPECT_EQ(all.left, 0);
    EXPECT_EQ(all.right, f.model.columnCount() - 1);
}

TEST(AnalysisGrid, PaintsTheRuleColoursOverTheSelection) {
    GridFixture f;
    f.grid.set_fixed_columns(2);
    f.session.change_cells(3, f.groupe, 3, f.groupe, [&](Document& document) {
        document.couleurs_groupes[2].fill = rgb(255, 0, 0);
        document.table.grid.set(3, f.groupe, "2");
    });
    f.grid.set_current_cell(2, 6);
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      f.grid.visualRect(f.model.index(3, 7)).center()); // rows 2..4, 6..7
    f.grid.set_top_row(1);
    QCoreApplication::processEvents();
    const QImage picture = f.grid.grab().toImage();
    // A pixel of a cell away from its text and grid lines, in grid coordinates.
    const auto pixel = [&](QTableView* view, int row, int column) {
        const QRect cell = view->visualRect(f.model.index(row - 1, column));
        const QPoint at = view->viewport()->mapTo(&f.grid, cell.bottomRight() - QPoint(3, 2));
        return picture.pixelColor(at);
    };
    struct PixelCase {
        const char* name;
        QTableView* view;
        int row, column;
        QColor expected;
    };
    const PixelCase cases[] = {
        // the colours of the drawing rules and of the selection
        {"current cell, selected all the same", &f.grid, 4, 7, QColor(255, 255, 0)},
        {"selected cell", &f.grid, 2, 6, QColor(0, 120, 215)},
        {"current row outside the range", &f.grid, 4, 9, QColor(0, 255, 0)},
        {"group 2 in Groupe", &f.grid, 3, f.groupe, QColor(255, 0, 0)},
        {"n of a group 2 row, fixed", f.grid.frozen_view(), 3, 0, QColor(255, 0, 0)},
        {"n of a row without group, fixed", f.grid.frozen_view(), 1, 0, QColor(255, 255, 255)},
        {"plain cell", &f.grid, 1, 9, QColor(184, 252, 240)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixel(c.view, c.row, c.column), c.expected);
    }
}

} // namespace
} // namespace ostreva
