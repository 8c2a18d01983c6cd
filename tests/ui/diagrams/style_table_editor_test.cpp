/*
 * Checks an editable style table by sending real mouse and key events to it, then comparing three
 * things: the text stored in the document, the text or colour shown, and the number of changed
 * signals. The editor works directly on the document's style table and group colours, while
 * questions and messages go through scripted dialogs. The window kind given at the opening decides
 * what a right click and F9 do. The last two tests need no editor: they cover the copying of
 * styles between tables and the colouring of a panel.
 */
#include "core/document.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/style_table.h"
#include "support/scripted_dialogs.h"
#include "ui/diagrams/option_controls.h"
#include "ui/diagrams/style_table_editor.h"
#include "ui/kit/program_language.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// The editor writes into the document and asks through the dialogs, both held by reference, so
// they are declared before it and outlive it. A test calls open first, since the helpers use the
// editor without checking for null.
class StyleTableEditorTest : public testing::Test {
protected:
    void open(StyleTableWindow window) {
        editor = std::make_unique<StyleTableEditor>(document.piper.style_table,
                                                    document.couleurs_groupes, dialogs, window);
        // Each colour offered is noted before the answer is given, so a test can tell a dialog
        // that was cancelled from one that never opened.
        editor->set_colour_chooser([this](Colour initial) -> std::optional<Colour> {
            offered.push_back(initial);
            return chosen;
        });
        editor->resize(800, 700);
        editor->show();
        // Attached after the building and showing of the table, so the count starts at zero and
        // holds only what the test causes.
        changes = std::make_unique<QSignalSpy>(editor.get(), &StyleTableEditor::changed);
    }
    QPoint centre(int row, int col) const {
        // Scrolls first, because a row out of sight has no place in the viewport where a click
        // could land. The rectangle is in viewport coordinates, which is why the mouse events go
        // to the viewport and not to the editor.
        editor->scrollToItem(editor->item(row, col));
        return editor->visualItemRect(editor->item(row, col)).center();
    }
    void double_click(int row, int col) {
        QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, centre(row, col));
    }
    void right_click(int row, int col) {
        QTest::mouseClick(editor->viewport(), Qt::RightButton, {}, centre(row, col));
    }
    void type_into(int row, int col, const QString& text) {
        editor->setCurrentCell(row, col);
        editor->editItem(editor->item(row, col));
        // While a cell is being edited, the view holds its line edit as the widget of that index.
        // Null means that no editor opened.
        auto* line =
            qobject_cast<QLineEdit*>(editor->indexWidget(editor->model()->index(row, col)));
        ASSERT_NE(line, nullptr);
        // The old text goes first, so an empty text typed here really leaves the cell empty.
        line->clear();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // the delegate commits the text on a queued call, and a refusal is told after that
        QApplication::processEvents();
        QApplication::processEvents();
        // The closed line edit is deleted later, and processEvents does not deliver that deletion
        // outside an event loop. Sending it here lets the next call find its own line edit and not
        // the old one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Moves the current cell without opening an editor, then sends the key to the table, since F9
    // acts on the current cell.
    void press_f9_on(int row, int col) {
        editor->setCurrentCell(row, col);
        QTest::keyClick(editor.get(), Qt::Key_F9);
    }
    // Reads the document and not the widget, so tests compare it with editor->item to see that
    // both agree.
    const std::string& cell(int row, int col) const {
        return document.piper.style_table.cell(row, col);
    }

    Document document = new_document();
    ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_cancel};
    // Empty stands for a cancelled dialog, which is also the state at the start of each test.
    std::optional<Colour> chosen;
    std::vector<Colour> offered;
    std::unique_ptr<StyleTableEditor> editor;
    std::unique_ptr<QSignalSpy> changes;
};

TEST_F(StyleTableEditorTest, DoubleClickTogglesTheCrossCellsOnly) {
    struct Case {
        const char* name;
        int col;
        const char* before; // the default style row
        const char* after;
    };
    // "Affiche" and "Plein" default to "x", "Penché" and "Croix" to empty; "Taille" is a number
    // and opens the cell editor instead
    const Case cases[] = {{"Affiche", style_column::shown, "x", ""},
                          {"Penché", style_column::tilted, "", "x"},
                          {"Plein", style_column::opaque, "x", ""},
                          {"Croix", style_column::cross, "", "x"},
                          {"Taille", style_column::size, "9", "9"}};
    open(StyleTableWindow::riverside);
    int expected_changes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Confirms the starting text, so that a changed default is not taken for a fault in the
        // toggle.
        ASSERT_EQ(cell(5, c.col), c.before);
        double_click(5, c.col);
        EXPECT_EQ(cell(5, c.col), c.after);
        EXPECT_EQ(editor->item(5, c.col)->text().toStdString(), c.after);
        // The two are compared as strings, not as pointers. The "Taille" row expects the same text
        // and so no further signal: opening a cell editor alone is not a change.
        if (std::string(c.before) != c.after)
            ++expected_changes;
        EXPECT_EQ(changes->count(), expected_changes);
    }
    // A second double click must bring the cross back, so the toggle works both ways on the same
    // cell.
    double_click(5, style_column::shown);
    EXPECT_EQ(cell(5, style_column::shown), "x");
}

TEST_F(StyleTableEditorTest, RightClickStoresTheChosenColourOfTheRowsGroup) {
    open(StyleTableWindow::xy);
    const GroupColourTable defaults = couleurs_groupes_defaut();
    chosen = rgb(12, 34, 56);

    // The row gives the group and the column the part: the group column sets the fill, the border
    // column the outline. Hence only the fill of group 3 changes and its border stays at the
    // default.
    right_click(3, style_column::group);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], defaults[3].fill);
    EXPECT_EQ(document.couleurs_groupes[3].fill, rgb(12, 34, 56));
    EXPECT_EQ(document.couleurs_groupes[3].border, defaults[3].border);
    EXPECT_EQ(editor->item(3, style_column::group)->background().color(), QColor(12, 34, 56));
    EXPECT_EQ(changes->count(), 1);

    // the heading row addresses group 0
    right_click(0, style_column::border);
    EXPECT_EQ(document.couleurs_groupes[0].border, rgb(12, 34, 56));
    EXPECT_EQ(changes->count(), 2);

    chosen.reset(); // a cancelled dialog changes nothing
    right_click(7, style_column::border);
    EXPECT_EQ(document.couleurs_groupes[7], defaults[7]);
    EXPECT_EQ(changes->count(), 2);
}

TEST_F(StyleTableEditorTest, TheRiversideTableHasNoColourDialog) {
    open(StyleTableWindow::riverside);
    // A colour is ready, so if a dialog did open it would be noted in offered and stored in the
    // table.
    chosen = rgb(1, 2, 3);
    right_click(3, style_column::group);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(document.couleurs_groupes, couleurs_groupes_defaut());
}

TEST_F(StyleTableEditorTest, F9CopiesTheCellIntoEveryRowBelowAfterConfirmation) {
    open(StyleTableWindow::xy);
    // Row 28 leaves two rows below it, 29 and 30, enough to show that the copy goes on past the
    // next row.
    type_into(28, style_column::legend, QStringLiteral("Sud"));
    ASSERT_EQ(changes->count(), 1);

    dialogs.confirmations = {true};
    press_f9_on(28, style_column::legend);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0], "Sud" + texte_langue(303));
    // The row above must stay empty, as the copy goes down only.
    EXPECT_EQ(cell(27, style_column::legend), "");
    EXPECT_EQ(cell(29, style_column::legend), "Sud");
    EXPECT_EQ(cell(30, style_column::legend), "Sud");
    EXPECT_EQ(editor->item(30, style_column::legend)->text(), QStringLiteral("Sud"));
    // Typing counted for one change and the copy for one more, although it filled two cells: the
    // signal comes once per action.
    EXPECT_EQ(changes->count(), 2);

    // an empty cell is named "< > "; answering No copies nothing
    press_f9_on(2, style_column::legend);
    ASSERT_EQ(dialogs.questions().size(), 2u);
    EXPECT_EQ(dialogs.questions()[1], "< > " + texte_langue(303));
    EXPECT_EQ(cell(29, style_column::legend), "Sud");
    EXPECT_EQ(changes->count(), 2);

    // the XY window copies the group text like any other column
    dialogs.confirmations = {true};
    press_f9_on(29, style_column::group);
    // The text "29" replaces the row's own number, while the colours stay untouched. The Piper
    // window does the opposite in the same column.
    EXPECT_EQ(cell(30, style_column::group), "29");
    EXPECT_EQ(document.couleurs_groupes, couleurs_groupes_defaut());
}

TEST_F(StyleTableEditorTest, F9InThePiperGroupColumnCopiesTheFillColourDown) {
    open(StyleTableWindow::piper);
    const GroupColourTable defaults = couleurs_groupes_defaut();
    dialogs.confirmations = {true};
    press_f9_on(28, style_column::group);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    // The question names the colour and not the cell's text, because the fill is what will be
    // copied.
    EXPECT_EQ(dialogs.questions()[0], " couleur");
    for (const int group : {29, 30}) {
        // Only the fill comes from group 28. Groups 29 and 30 keep their own borders, and group 27
        // above is not touched.
        EXPECT_EQ(document.couleurs_groupes[group].fill, defaults[28].fill);
        EXPECT_EQ(document.couleurs_groupes[group].border, defaults[group].border);
    }
    EXPECT_EQ(document.couleurs_groupes[27], defaults[27]);
    EXPECT_EQ(cell(30, style_column::group), "30");
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(StyleTableEditorTest, TypedNumbersAreCheckedBeforeTheyAreKept) {
    struct Case {
        const char* name;
        int col;
        const char* typed;
        const char* kept; // the default "9", "(1 + 2) mod 15" = "3" or "2" when refused
        bool refused;
    };
    // lengths are whole thousandths of the width, 0 to 1000; "Polyg." takes any integer
    const Case cases[] = {{"integer size", style_column::size, "12", "12", false},
                          {"text in size", style_column::size, "abc", "12", true},
                          {"size beyond the width", style_column::size, "2000", "12", true},
                          {"decimal pen width", style_column::pen, "1.5", "2", true},
                          {"negative vertices", style_column::vertices, "-4", "-4", false},
                          {"empty vertices", style_column::vertices, "", "-4", true}};
    open(StyleTableWindow::piper);
    int accepted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.forget_informed();
        type_into(1, c.col, QString::fromUtf8(c.typed));
        EXPECT_EQ(cell(1, c.col), c.kept);
        EXPECT_EQ(editor->item(1, c.col)->text().toStdString(), c.kept);
        // An accepted text is silent and a refused one tells exactly one message, and only the
        // accepted ones count as changes.
        EXPECT_EQ(dialogs.informed().size(), c.refused ? 1u : 0u);
        if (!c.refused)
            ++accepted;
        EXPECT_EQ(changes->count(), accepted);
    }
    // the message names the column, as the drawing would when it stops on the cell
    dialogs.forget_informed();
    type_into(1, style_column::pen, QStringLiteral("z"));
    ASSERT_EQ(dialogs.informed().size(), 1u);
    EXPECT_NE(dialogs.informed()[0].find("épais."), std::string::npos);
    // Refused texts never reached the document, so after all these entries the drawing's own
    // reader still accepts the whole table.
    EXPECT_TRUE(read_style_table(document.piper.style_table));
}

TEST_F(StyleTableEditorTest, MovingOverAColumnShowsItsHelpLines) {
    open(StyleTableWindow::xy);
    QSignalSpy help(editor.get(), &StyleTableEditor::help_changed);
    const auto lines_of = [](std::initializer_list<int> numbers) {
        QStringList lines;
        for (const int number : numbers)
            lines << QString::fromStdString(texte_langue(number));
        return lines;
    };
    // the numbers of each column's lines as the help memo lists them
    QTest::mouseMove(editor->viewport(), centre(3, style_column::size));
    QTest::mouseMove(editor->viewport(), centre(3, style_column::legend));
    QTest::mouseMove(editor->viewport(), centre(3, style_column::cross) + QPoint(200, 0));
    ASSERT_EQ(help.count(), 3);
    EXPECT_EQ(help[0][0].toStringList(), lines_of({659, 660}));
    EXPECT_EQ(help[1][0].toStringList(), lines_of({670, 671, 672}));
    EXPECT_TRUE(help[2][0].toStringList().isEmpty());
}

TEST(StyleTableSharing, CopiesEveryStyleCellAndTheLegendsToTheGroupTable) {
    Document document = new_document();
    TextGrid& piper = document.piper.style_table;
    piper.set(4, style_column::legend, "Karst");
    piper.set(4, style_column::shown, "");
    piper.set(30, style_column::size, "15");
    piper.set(1, style_column::group, "7");
    // Old texts in both targets prove that an empty source cell overwrites too. Row 9 has no
    // legend in the Piper table, so "stale" must disappear from both.
    document.xy.style_table.set(9, style_column::legend, "stale");
    document.groups.set(9, 1, "stale");

    copy_style_table(piper, document.xy.style_table);
    copy_style_legends(piper, document.groups);

    // The whole table is compared, so the emptied cross, the size of row 30 and the group number
    // "7" have to come across with the legend.
    EXPECT_EQ(document.xy.style_table, piper);
    EXPECT_EQ(document.groups.cell(4, 1), "Karst");
    EXPECT_EQ(document.groups.cell(9, 1), "");
    // only legends go to the group table: its group numbers and headings stay
    EXPECT_EQ(document.groups.cell(1, 0), "1");
    EXPECT_EQ(document.groups.cell(0, 1), "Légende");
}

TEST(PanelColour, PaintsThePanelWithTheChosenColourOnly) {
    QLabel panel;
    set_panel_colour(&panel, rgb(10, 20, 30));
    std::vector<Colour> offered;
    std::optional<Colour> answer;
    // Captures by reference, so assigning answer later changes what the same chooser returns:
    // first nothing, as for a cancelled dialog, then a colour.
    const ColourChooser chooser = [&](Colour initial) {
        offered.push_back(initial);
        return answer;
    };

    EXPECT_EQ(ask_panel_colour(&panel, ColourChooser{}), std::nullopt) << "no chooser";
    EXPECT_EQ(ask_panel_colour(&panel, chooser), std::nullopt) << "cancelled";
    // Neither a missing chooser nor a cancelled one may repaint the panel.
    EXPECT_EQ(panel_colour(&panel), rgb(10, 20, 30));
    answer = rgb(200, 100, 0);
    EXPECT_EQ(ask_panel_colour(&panel, chooser), rgb(200, 100, 0));
    EXPECT_EQ(panel_colour(&panel), rgb(200, 100, 0));
    // Two entries and not three: the call without a chooser offered nothing. Both hold the first
    // colour, since the cancelled call had changed nothing before the accepted one asked.
    EXPECT_EQ(offered, (std::vector<Colour>{rgb(10, 20, 30), rgb(10, 20, 30)}))
        << "the chooser starts from the panel's colour";
}

} // namespace
} // namespace ostreva
