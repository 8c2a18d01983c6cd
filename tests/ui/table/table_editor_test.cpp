/*
 * Exercises a table editor on a real grid, model and session inside a shown window, with the
 * dialogs answered from a script. A test selects a cell, queues the answers it expects to need,
 * acts through a named widget or a key, and then reads the document, the grid position, the
 * recorded messages and the modified flag. Document rows count from 1 because row 0 holds the
 * headings; the model has no heading row, so document row r is model row r - 1, while the columns
 * are the same in both.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "support/editor_test_host.h"
#include "support/sample_table.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"
#include "ui/table/column_commands.h"
#include "ui/table/table_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {
namespace {

// Three analyses; the cells are the ones the cases below look for.
Document three_analyses() {
    // The awkward cells have a purpose: "<0.5" and "250 | 4,1" cannot be rebuilt from a plain
    // number, "xxABCyy" hides the searched word in capitals, and Puits has an empty HCO3.
    return SampleTable({"n", "Nom", "Libellé", "Ca", "HCO3"},
                       {{"1", "Source des Aulnes", "abc amont", "<0.5", "250 | 4,1"},
                        {"2", "Forage B", "xxABCyy", "41,3", "180"},
                        {"3", "Puits", "aval", "12", ""}})
        .document();
}

class TableEditorTest : public testing::Test {
protected:
    void SetUp() override {
        // The separator is set by a free function and not held by the host, so it is set again for
        // each test before the editor exists; expected texts such as "100,2" depend on it.
        set_decimal_separator(',');
        host = std::make_unique<EditorTestHost>(three_analyses());
        // The editor is given the host's session, grid and selected group, so the host must be
        // built first.
        editor = std::make_unique<TableEditor>(*host, host->session(), host->grid(),
                                               host->selected_group(), host.get());
        host->grid().set_default_column_widths();
        host->show();
        // Mouse clicks and cell rectangles need a laid-out window, hence the wait until it is
        // really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override {
        // The editor is a child of the host: it goes first.
        editor.reset();
        host.reset();
    }
    // Gives one case of a loop a fresh table, editor and mode. Widgets, models and cell references
    // obtained before the call are dead afterwards and must be looked up again.
    void restart() {
        TearDown();
        SetUp();
    }

    int column(const char* heading) const { return indice_grid(host->table(), heading); }
    // Returns a reference into the host's table: compare it at once, since restart or a new
    // document ends its life.
    const std::string& cell(int row, const char* heading) const {
        return host->table().cell(row, column(heading));
    }
    void select(int row, const char* heading) {
        host->grid().set_current_cell(row, column(heading));
    }
    // Takes document rows, both ends included: top 1 and bottom 2 select model rows 0 and 1. The
    // current index is set first because moving it also changes the selection and could undo a
    // range selected earlier.
    void select_range(int top, int left, int bottom, int right) {
        QAbstractItemModel& model = host->table_model();
        host->grid().setCurrentIndex(model.index(top - 1, left));
        host->grid().selectionModel()->select(
            QItemSelection(model.index(top - 1, left), model.index(bottom - 1, right)),
            QItemSelectionModel::ClearAndSelect);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a missing
    // widget is therefore reported here and null goes back to the caller.
    template <class T> T* widget(const char* name) const {
        T* found = host->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Appends to the queue, so successive calls answer successive questions in the order they were
    // given.
    void answer(std::initializer_list<const char*> letters) {
        for (const char* letter : letters)
            host->script().choices.emplace_back(letter);
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&host->grid(), static_cast<Qt::Key>(key), modifiers);
    }
    // Returns null when F2 opened no editor on the cell or one that is not a line edit, so the
    // caller has to check before typing.
    QLineEdit* open_cell_editor(int row, const char* heading) {
        select(row, heading);
        press(Qt::Key_F2);
        const QModelIndex index = host->table_model().index(row - 1, column(heading));
        return qobject_cast<QLineEdit*>(host->grid().indexWidget(index));
    }

    std::unique_ptr<EditorTestHost> host;
    // Declared after the host so that, even without TearDown, reverse destruction order would
    // remove the editor first.
    std::unique_ptr<TableEditor> editor;
};

// Expected texts worked by hand: 2.5 mmol/L of Ca at 40.08 g/mol is 100.2 mg/L; the formula
// columns write numbers with the table's separator (","); the columns before them keep what was
// typed, dots included.
struct TypedCase {
    const char* name;
    const char* heading;
    const char* typed;
    const char* stored;
};
// "2+3*4" gives 14 only if the product comes first. "12/05/2021" could pass for two divisions yet
// must stay a date, and "<0.2" keeps its dot because a limit is not rewritten like a plain number.
constexpr TypedCase typed_cases[] = {
    {"a Nom with a dot", "Nom", "St.Jean", "St.Jean"},
    {"a Date with dots", "Date", "12.05.2021", "12.05.2021"},
    {"mmol/L in Ca", "Ca", "2.5m", "100,2"},
    {"a formula", "Ca", "2+3*4", "14"},
    {"a number with a dot", "Ca", "1.5", "1,5"},
    {"a date in a data column", "Ca", "12/05/2021", "12/05/2021"},
    {"a detection limit", "Ca", "<0.2", "<0.2"},
};

TEST_F(TableEditorTest, CommitsTypedValuesThroughEdit1InCellMode) {
    QLineEdit* edit1 = widget<QLineEdit>("Edit1");
    QLineEdit* edit4 = widget<QLineEdit>("Edit4");
    for (const TypedCase& c : typed_cases) {
        SCOPED_TRACE(c.name);
        host->set_modified(false);
        // Edit1 has no position of its own: Return writes to the current cell, so the cell has to
        // be selected before the text is entered.
        select(2, c.heading);
        edit1->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(edit1, Qt::Key_Return);
        EXPECT_EQ(cell(2, c.heading), c.stored);
        EXPECT_TRUE(host->is_modified());
        // Edit4 shows a result only for the formula columns; for those before them, such as Nom,
        // there is nothing to compare.
        if (column(c.heading) >= k_first_formula_column) {
            EXPECT_EQ(edit4->text().toStdString(), c.stored);
        }
    }
    EXPECT_TRUE(host->script().informed().empty());
}

TEST_F(TableEditorTest, CommitsTypedValuesInTheGridInGlobalMode) {
    editor->set_global_mode(true);
    for (const TypedCase& c : typed_cases) {
        SCOPED_TRACE(c.name);
        host->set_modified(false);
        QLineEdit* cell_editor = open_cell_editor(3, c.heading);
        ASSERT_NE(cell_editor, nullptr);
        // F2 opens the editor on the existing cell, whose text would otherwise mix with the typed
        // one.
        cell_editor->clear();
        QTest::keyClicks(cell_editor, QString::fromUtf8(c.typed));
        // The editor commits after the key's event; a number followed by "m" is complete once
        // the "m" is released.
        QCoreApplication::processEvents();
        const QModelIndex index = host->table_model().index(2, column(c.heading));
        const bool mmol = std::string_view(c.typed).ends_with('m');
        // "2.5m" must already have closed the editor, while the other texts wait for Return. The
        // old pointer is only compared, not followed, since a closed editor may be gone.
        EXPECT_EQ(host->grid().indexWidget(index) != cell_editor, mmol);
        // Return is sent only to an editor that is still open on this cell.
        if (host->grid().indexWidget(index) == cell_editor) {
            QTest::keyClick(cell_editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(cell(3, c.heading), c.stored);
        EXPECT_TRUE(host->is_modified());
    }
}

TEST_F(TableEditorTest, RefusesAFormulaWithoutAValueAndKeepsTheCell) {
    QLineEdit* edit1 = widget<QLineEdit>("Edit1");
    // The first has no result, and the second starts from a number beyond the range of a double,
    // about 1.8E308. Both must leave "41,3" in place.
    for (const char* typed : {"5/0", "1E400*10"}) {
        SCOPED_TRACE(typed);
        // Emptied in each round so that the count of one below applies to this formula alone.
        host->script().forget_informed();
        select(2, "Ca");
        edit1->setText(QString::fromLatin1(typed));
        QTest::keyClick(edit1, Qt::Key_Return);
        EXPECT_EQ(cell(2, "Ca"), "41,3");
        ASSERT_EQ(host->script().informed().size(), 1u);
        EXPECT_EQ(host->script().informed()[0], "Nombre non valide");
        EXPECT_FALSE(host->is_modified());
    }
}

TEST_F(TableEditorTest, EscapeAndUndoGiveBackTheExactTextOfTheSelectedCell) {
    struct RestoreCase {
        const char* heading;
        const char* original;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // Each key is tried on a text that a conversion to a number and back would lose: Escape on a
    // detection limit, Ctrl+Z on a cell with two values.
    const RestoreCase cases[] = {{"Ca", "<0.5", Qt::Key_Escape, Qt::NoModifier},
                                 {"HCO3", "250 | 4,1", Qt::Key_Z, Qt::ControlModifier}};
    QLineEdit* edit1 = widget<QLineEdit>("Edit1");
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.heading);
        select(1, c.heading);
        edit1->setText(QStringLiteral("7"));
        QTest::keyClick(edit1, Qt::Key_Return);
        // Stops if the change did not take; otherwise the restore below would pass without having
        // restored anything.
        ASSERT_EQ(cell(1, c.heading), "7");
        // The key goes to the grid, not to Edit1 where the value was typed.
        press(c.key, c.modifiers);
        EXPECT_EQ(cell(1, c.heading), c.original);
    }
    // A cell that was not changed has nothing to give back.
    host->set_modified(false);
    select(2, "Nom");
    press(Qt::Key_Escape);
    EXPECT_EQ(cell(2, "Nom"), "Forage B");
    EXPECT_FALSE(host->is_modified());
}

TEST_F(TableEditorTest, DeleteClearsCellsAfterTheQuestionOfTheMode) {
    struct DeleteCase {
        const char* name;
        bool global;
        int bottom; // the range is rows 1..bottom of Nom and Libellé, or Nom alone when 1
        const char* answer;
        std::size_t questions;
        bool cleared;
    };
    // "E" cancels and "O" accepts. A single cell is deleted without a question only in global
    // mode, which is why the last case has no answer and expects none to be used.
    const DeleteCase cases[] = {
        {"range, cancelled", false, 2, "E", 1, false},
        {"range, yes", false, 2, "O", 1, true},
        {"range in global mode, yes", true, 2, "O", 1, true},
        {"one cell in cell mode, cancelled", false, 1, "E", 1, false},
        {"one cell in cell mode, yes", false, 1, "O", 1, true},
        {"one cell in global mode", true, 1, "", 0, true},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode belongs to the editor, so it has to be set after the restart, as does the
        // lookup of the columns.
        restart();
        editor->set_global_mode(c.global);
        const int right = c.bottom == 1 ? column("Nom") : column("Libellé");
        select_range(1, column("Nom"), c.bottom, right);
        // An empty answer means that no question is expected; queuing it would put a blank reply
        // in the script.
        if (*c.answer != '\0')
            answer({c.answer});
        press(Qt::Key_Delete);
        EXPECT_EQ(host->script().chosen().size(), c.questions);
        EXPECT_EQ(cell(1, "Nom").empty(), c.cleared);
        // Checks the other end of the range; with bottom at 1 this is the same cell again.
        EXPECT_EQ(cell(c.bottom, "Nom").empty(), c.cleared);
        EXPECT_EQ(host->is_modified(), c.cleared);
        // Outside the range and the headings stay.
        EXPECT_EQ(cell(3, "Nom"), "Puits");
        EXPECT_EQ(host->table().cell(0, column("Nom")), "Nom");
    }
}

TEST_F(TableEditorTest, F9CopiesTheCellDownOnlyWhenConfirmed) {
    select(1, "Ca");
    answer({"N"});
    press(Qt::Key_F9);
    ASSERT_EQ(host->script().confirmed().size(), 1u);
    // The question begins with the exact text of the cell, limit sign included, so the user sees
    // what will be copied.
    EXPECT_EQ(host->script().confirmed()[0], "<0.5" + texte_langue(303));
    EXPECT_EQ(cell(2, "Ca"), "41,3");
    EXPECT_FALSE(host->is_modified());

    answer({"O"});
    press(Qt::Key_F9);
    // Both rows below are overwritten, although they held different values, "41,3" and "12"; the
    // source row keeps its own.
    EXPECT_EQ(cell(2, "Ca"), "<0.5");
    EXPECT_EQ(cell(3, "Ca"), "<0.5");
    EXPECT_EQ(cell(1, "Ca"), "<0.5");
    EXPECT_TRUE(host->is_modified());
}

TEST_F(TableEditorTest, F8PutsTheColumnOnTheClipboard) {
    // The clipboard is shared by the whole application, so text left by an earlier test could
    // otherwise satisfy the checks.
    QGuiApplication::clipboard()->clear();
    select(2, "Nom");
    answer({"O"});
    press(Qt::Key_F8);
    ASSERT_EQ(host->script().confirmed().size(), 1u);
    EXPECT_NE(host->script().confirmed()[0].find("3 valeurs et l'intitulé"), std::string::npos);
    const QString copied = QGuiApplication::clipboard()->text();
    // The heading comes first and the values follow, in line with the question's three values plus
    // the title.
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Nom"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Forage B")));
    EXPECT_FALSE(host->is_modified());
}

TEST_F(TableEditorTest, InsertsAnEmptyAnalysisAboveOrBelow) {
    struct InsertCase {
        const char* answer;
        int empty_row;  // where the new analysis is
        int forage_row; // where "Forage B", current before, is then
    };
    // "O" inserts above: the new row takes place 2 and pushes Forage B to 3. "N" inserts below:
    // Forage B stays at 2 and the new row is 3. Puits ends at 4 either way.
    const InsertCase cases[] = {{"O", 2, 3}, {"N", 3, 2}};
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.answer);
        restart();
        select(2, "Nom");
        answer({c.answer});
        widget<QPushButton>("Panel30")->click();
        EXPECT_EQ(host->workspace().document.table.analysis_count, 4);
        EXPECT_EQ(cell(c.empty_row, "Nom"), "");
        EXPECT_EQ(cell(c.forage_row, "Nom"), "Forage B");
        EXPECT_EQ(cell(4, "Nom"), "Puits");
        // The new row becomes current and global mode is switched on, so the empty analysis can be
        // filled in directly in the grid.
        EXPECT_EQ(host->grid().current_row(), c.empty_row);
        EXPECT_EQ(host->table_model().rowCount(), 4);
        EXPECT_TRUE(editor->global_mode());
        EXPECT_TRUE(host->is_modified());
    }
    // Cancel changes nothing, the mode included.
    restart();
    select(2, "Nom");
    answer({"E"});
    widget<QPushButton>("Panel30")->click();
    EXPECT_EQ(host->workspace().document.table.analysis_count, 3);
    EXPECT_FALSE(editor->global_mode());
    EXPECT_FALSE(host->is_modified());
}

TEST_F(TableEditorTest, DeletesAnalysesDownOrUpAndRecalculates) {
    struct DeletionCase {
        const char* name;
        const char* button;
        std::vector<const char*> answers;
        std::vector<std::string> names_left; // Nom of the analyses that remain, in order
    };
    // The first answer concerns the current analysis, Forage B. "N" there leads to a second
    // question about everything on that side: "O" then removes Forage B and Puits when going down,
    // or Source des Aulnes and Forage B when going up.
    const DeletionCase cases[] = {
        {"down, this one", "Panel31", {"O"}, {"Source des Aulnes", "Puits"}},
        {"down, and all below", "Panel31", {"N", "O"}, {"Source des Aulnes"}},
        {"up, this one", "Panel64", {"O"}, {"Source des Aulnes", "Puits"}},
        {"up, and all above", "Panel64", {"N", "O"}, {"Puits"}},
        {"down, all below refused",
         "Panel31",
         {"N", "N"},
         {"Source des Aulnes", "Forage B", "Puits"}},
        {"cancelled", "Panel64", {"E"}, {"Source des Aulnes", "Forage B", "Puits"}},
    };
    for (const DeletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        select(2, "Nom");
        for (const char* letter : c.answers)
            answer({letter});
        widget<QPushButton>(c.button)->click();
        // The table starts with three analyses, so a shorter list of names means that the case
        // deletes something.
        const bool deleted = c.names_left.size() < 3;
        ASSERT_EQ(host->workspace().document.table.analysis_count,
                  static_cast<int>(c.names_left.size()));
        for (std::size_t k = 0; k < c.names_left.size(); ++k)
            EXPECT_EQ(cell(static_cast<int>(k) + 1, "Nom"), c.names_left[k]);
        EXPECT_EQ(host->table_model().rowCount(), static_cast<int>(c.names_left.size()));
        EXPECT_EQ(host->is_modified(), deleted);
        // One deletion gives one run, even when it removes two analyses, and a refusal gives none.
        // The ASSERT also protects the access to the first run below.
        ASSERT_EQ(host->runs.size(), deleted ? 1u : 0u);
        if (deleted) {
            EXPECT_TRUE(host->runs[0].asked_by_user);
            EXPECT_FALSE(host->runs[0].reading_start.has_value());
        }
    }
}

TEST_F(TableEditorTest, DeleteQuestionHighlightsTheRowItNames) {
    // A table left without a current row: the question names analysis 1, and that row is the
    // one painted current and selected while the user reads it.
    host->grid().selectionModel()->clearCurrentIndex();
    ASSERT_EQ(host->grid().current_row(), 0);
    // Starts at a value that is neither "no row" nor a row, so the test fails if the question is
    // never shown.
    int highlighted = -1;
    AnalysisGrid::Range selected;
    // Runs while the question is open, because that is the moment when the highlighted row
    // matters. It captures local variables by reference, so no question may be asked after the
    // test returns.
    host->script().while_asked = [&] {
        highlighted = host->table_model().current_row();
        selected = host->grid().selected_range();
    };
    answer({"E"});
    widget<QPushButton>("Panel31")->click();
    ASSERT_FALSE(host->script().calls.empty());
    EXPECT_NE(host->script().calls.back().text.find("<1>  <Source des Aulnes>"), std::string::npos);
    EXPECT_EQ(highlighted, 1);
    EXPECT_TRUE(selected.single());
    EXPECT_EQ(selected.top, 1);
}

TEST_F(TableEditorTest, AClickAfterADialogWinsOverTheSavedView) {
    // Without a window manager the window is activated again only by the click that follows a
    // dialog: the cell clicked must stay current and take what is typed next.
    const auto click = [&](int row, const char* heading) {
        AnalysisGrid& grid = host->grid();
        const QRect rect = grid.visualRect(host->table_model().index(row - 1, column(heading)));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    };
    select(1, "Libellé");
    // Deactivation saves the view at row 1; the click then moves to row 3 before activation, and
    // activation must not bring row 1 back.
    editor->window_deactivated();
    click(3, "Libellé");
    editor->window_activated();
    EXPECT_EQ(host->grid().current_row(), 3);
    EXPECT_EQ(host->grid().current_column(), column("Libellé"));
    widget<QLineEdit>("Edit1")->setText(QStringLiteral("typed"));
    // Commits without a key press, so the text lands wherever the editor believes the current cell
    // is: row 3 must change and row 1 must not.
    editor->commit_edit1();
    EXPECT_EQ(cell(3, "Libellé"), "typed");
    EXPECT_EQ(cell(1, "Libellé"), "abc amont");

    // Without a click the view saved at deactivation comes back, once.
    select(2, "Libellé");
    editor->window_deactivated();
    select(3, "Nom");
    editor->window_activated();
    EXPECT_EQ(host->grid().current_row(), 2);
    select(3, "Nom");
    // The first activation used up the saved view, so this one must leave row 3 alone.
    editor->window_activated();
    EXPECT_EQ(host->grid().current_row(), 3);

    // A file read meanwhile: the saved row belonged to the old table.
    select(3, "Libellé");
    editor->window_deactivated();
    // The new table has as many analyses as the old one, so the saved row 3 still exists in it.
    // Checking the row against the table size would not be enough: the saved view has to be
    // dropped.
    host->session().replace_document(three_analyses());
    host->grid().set_current_cell(1, 1);
    editor->window_activated();
    EXPECT_EQ(host->grid().current_row(), 1);
}

TEST_F(TableEditorTest, DeletingFromAnEmptyTableOnlyTellsTheUser) {
    host->document_in_place().table.analysis_count = 0;
    // The count was changed behind the model's back, so the document is handed over again to let
    // the grid follow the empty table.
    host->table_model().set_document(&host->workspace().document);
    widget<QPushButton>("Panel31")->click();
    ASSERT_EQ(host->script().informed().size(), 1u);
    EXPECT_EQ(host->script().informed()[0], texte_langue(293));
    EXPECT_TRUE(host->script().chosen().empty());
    EXPECT_TRUE(host->runs.empty());
    EXPECT_FALSE(host->is_modified());
}

TEST_F(TableEditorTest, SortsTheCurrentColumnFourWays) {
    // Orders worked by hand: "<0.5" reads as 0; text order is by character codes.
    struct SortCase {
        const char* button;
        const char* heading;
        std::vector<std::string> names;
    };
    // The Ca cells read as 0, 41.3 and 12, which gives Source, Puits, Forage in rising order. The
    // cases run on the same table: the third starts in the very order it must produce and is still
    // expected to mark the document modified.
    const SortCase cases[] = {
        {"Tri_ab_croissant", "Nom", {"Forage B", "Puits", "Source des Aulnes"}},
        {"Tri_ab_decroissant", "Nom", {"Source des Aulnes", "Puits", "Forage B"}},
        {"Tri_nb_croissant", "Ca", {"Source des Aulnes", "Puits", "Forage B"}},
        {"Tri_nb_decroissant", "Ca", {"Forage B", "Puits", "Source des Aulnes"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.button);
        host->set_modified(false);
        select(1, c.heading);
        widget<QPushButton>(c.button)->click();
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(cell(row, "Nom"), c.names[static_cast<std::size_t>(row) - 1]);
        EXPECT_TRUE(host->is_modified());
        EXPECT_EQ(host->grid().current_column(), column(c.heading));
        // A cursor set for the duration of the sort has to be taken off again, or it would stay
        // over the whole application.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(TableEditorTest, SearchesNamesAndLabelsForwardAndBackward) {
    QLineEdit* edit5 = widget<QLineEdit>("Edit5");
    edit5->setText(QStringLiteral(" abc "));
    // The search starts from the current cell. "abc amont" in row 1 lies to the left of Ca and is
    // already passed, so the first match is in row 2, found despite the spaces around the word and
    // the capitals in the cell.
    select(1, "Ca");
    QTest::keyClick(edit5, Qt::Key_Return); // "xxABCyy" of row 2
    EXPECT_EQ(host->grid().current_row(), 2);
    EXPECT_EQ(host->grid().current_column(), column("Libellé"));
    widget<QPushButton>("Panel33")->click(); // "suivant": nothing after row 2
    // The search does not wrap round: with no further match the current cell stays where it was.
    EXPECT_EQ(host->grid().current_row(), 2);
    widget<QPushButton>("Panel34")->click(); // "précédent": "abc amont" of row 1
    EXPECT_EQ(host->grid().current_row(), 1);
    EXPECT_FALSE(host->is_modified());
}

TEST_F(TableEditorTest, PiperLettersToggleTheirPartOfTheCell) {
    // The letters A and C on "CAL" (the first toggle of an empty cell) give "CL" and "L".
    editor->columns().toggle_cell(1, column("Piper"));
    ASSERT_EQ(cell(1, "Piper"), "CAL");
    select(1, "Piper");
    press(Qt::Key_A);
    EXPECT_EQ(cell(1, "Piper"), "CL");
    press(Qt::Key_C);
    EXPECT_EQ(cell(1, "Piper"), "L");
    press(Qt::Key_X); // not a Piper letter
    EXPECT_EQ(cell(1, "Piper"), "L");
}

TEST_F(TableEditorTest, AToggleOfTheCurrentCellShowsItsNewValue) {
    select(2, "Korjinski");
    // The selection does not move here, so the refresh that comes with selecting a cell cannot
    // help: the toggle itself has to update Edit2.
    editor->columns().toggle_cell(2, column("Korjinski"));
    EXPECT_EQ(widget<QLineEdit>("Edit2")->text(), QStringLiteral("oui"));
}

TEST_F(TableEditorTest, ModesSetTheFixedColumnsAndTheEditableCells) {
    AnalysisGrid& grid = host->grid();
    AnalysisTableModel& model = host->table_model();
    EXPECT_FALSE(editor->global_mode());
    EXPECT_FALSE(model.whole_grid_editable());
    QTest::mouseClick(widget<QLabel>("Panel3"), Qt::LeftButton);
    EXPECT_TRUE(editor->global_mode());
    EXPECT_TRUE(model.whole_grid_editable());
    EXPECT_EQ(grid.fixed_columns(), 0);
    // Activation must not bring fixed columns back while global mode is on.
    editor->window_activated();
    EXPECT_EQ(grid.fixed_columns(), 0);

    editor->set_global_mode(false);
    EXPECT_TRUE(widget<QRadioButton>("Modif_cellule_RadioButton1")->isChecked());
    // Leaving global mode fixes one column at first; the next activation brings it to two. The
    // order of these checks is therefore part of the test.
    EXPECT_EQ(grid.fixed_columns(), 1);
    editor->window_activated();
    EXPECT_EQ(grid.fixed_columns(), 2);
    EXPECT_EQ(widget<QLabel>("Panel2")->text().toStdString(), texte_langue(187));
    EXPECT_FALSE(host->is_modified());
}

TEST_F(TableEditorTest, NavigationButtonsMakeTheNewLeftColumnCurrent) {
    // Targets from the button rules: the first scrollable column, "Ca", "HCO3", and the column
    // count less 26.
    struct NavigationCase {
        const char* button;
        int column;
    };
    const int columns = host->table().col_count();
    // Columns count from 0, so with n fixed columns the first one that scrolls is column n. That
    // case comes last, after the others have moved the view to the right, so it has a way back to
    // go.
    const NavigationCase cases[] = {{"Panel27", column("Ca")},
                                    {"Panel28", column("HCO3")},
                                    {"Panel32", columns - 26},
                                    {"Panel25", host->grid().fixed_columns()}};
    select(2, "Nom");
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.button);
        widget<QPushButton>(c.button)->click();
        EXPECT_EQ(host->grid().current_column(), c.column);
        EXPECT_EQ(host->grid().current_row(), 2);
    }
}

TEST_F(TableEditorTest, WheelMovesTheCurrentRowWithinTheAnalyses) {
    // Three analyses: two notches down from row 1 reach the last one, and it stays there.
    const int expected_rows[] = {2, 3, 3, 2};
    const int notches[] = {1, 1, 1, -1};
    select(1, "Nom");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // One notch is 120 units and a negative vertical value turns the wheel towards the user,
        // so the sign is reversed to make positive notches go down.
        QWheelEvent wheel(QPointF(50, 30), host->grid().viewport()->mapToGlobal(QPointF(50, 30)),
                          QPoint(), QPoint(0, -120 * notches[k]), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host->grid().viewport(), &wheel);
        EXPECT_EQ(host->grid().current_row(), expected_rows[k]);
    }
}

TEST_F(TableEditorTest, SelectingACellShowsItsValueAndClearsTheResult) {
    QLineEdit* edit2 = widget<QLineEdit>("Edit2");
    QLineEdit* edit4 = widget<QLineEdit>("Edit4");
    // Puts a result in place first; otherwise an Edit4 that was empty from the start would pass
    // the check.
    edit4->setText(QStringLiteral("14"));
    select(3, "Nom");
    EXPECT_EQ(edit2->text(), QStringLiteral("Puits"));
    EXPECT_TRUE(edit4->text().isEmpty());
    EXPECT_TRUE(edit2->isReadOnly());
    // The model keeps its own record of the current row, counted from 1 like the document, and it
    // must follow the selection.
    EXPECT_EQ(host->table_model().current_row(), 3);
}

} // namespace
} // namespace ostreva
