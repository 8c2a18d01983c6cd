/*
 * Drives a group panel through its buttons, its legend table and its keys, then checks that the
 * document, the widget, the diagram style tables and the modified flag agree. A test loads a small
 * document into a fresh host, queues the dialog answers, and only then acts, because the answers
 * are consumed while the click or key is being handled. Groups and analyses count from 1 in the
 * document, whereas the table widget counts from 0, so group g sits on widget row g - 1.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/user_dialogs.h"
#include "support/sample_table.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"
#include "ui/kit/program_language.h"
#include "ui/table/group_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostreva {
namespace {

class GroupTestHost final : public TableTestHost {
public:
    GroupTestHost() {
        // The constructor body runs after the base and the member initialisers, so the session,
        // the grid and the scripted dialogs exist before the panel receives this host.
        panel = new GroupPanel(*this, m_session, *m_grid, this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(panel->buttons());
        layout->addWidget(panel->group_table(), 1);
        layout->addWidget(m_grid, 1);
        resize(900, 700);
    }
    void set_document(Document document) { m_session.replace_document(std::move(document)); }
    UserDialogs& dialogs() override { return scripted; }
    // A calculation asked for by the panel does nothing and reports a default summary, so what the
    // tests observe comes from the grouping commands alone.
    RunSummary run_calculation(const RunStart&) override { return {}; }

    // The row in the groups grid is the group number itself and column 1 holds the legend. The
    // reference points into the session's document, so it must not be kept across set_document.
    const std::string& legend(int group) const {
        return m_session.document().groups.cell(group, 1);
    }
    // Looks the column up by heading at each call, so the place of "Groupe" in the table does not
    // matter to the tests.
    std::string group_of(int row) const {
        const TextGrid& grid = m_session.document().table.grid;
        return grid.cell(row, indice_grid(grid, "Groupe"));
    }
    QTableWidget& table() const {
        return *panel->group_table()->findChild<QTableWidget*>(QStringLiteral("StringGrid2"));
    }
    // Searches the button strip first, then the grouping panel, so a test need not know which of
    // them holds the button. A failed ASSERT leaves only this function: the test is marked failed
    // but carries on after the call.
    void click(const char* name) const {
        auto* button = panel->buttons()->findChild<QPushButton*>(QLatin1String(name));
        if (!button)
            button = panel->grouping_panel()->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    ScriptedDialogs scripted{ScriptedDialogs::Unscripted::no_cancel};
    GroupPanel* panel = nullptr;
};

// Analyses named after the rows of the list, with no group.
Document named_analyses(const std::vector<std::string>& names) {
    SampleTable sample({"n", "Nom"});
    // The index starts at 0 and the analysis number at 1: {"A", "B"} gives the rows {"1", "A"} and
    // {"2", "B"}, so the number in "n" equals the document row.
    for (std::size_t k = 0; k < names.size(); ++k)
        sample.row({std::to_string(k + 1), names[k]});
    return sample.document();
}

class GroupPanelTest : public testing::Test {
protected:
    void SetUp() override { host = std::make_unique<GroupTestHost>(); }
    std::unique_ptr<GroupTestHost> host;
};

TEST_F(GroupPanelTest, NamesBecomeLegendsAndReachTheTableAndTheDiagrams) {
    host->set_document(named_analyses({"Aulnes", "Forage", "Puits"}));
    host->scripted.choices = {"Noms"};
    host->click("Panel23");

    // analysis r gives group r its name and joins it
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(host->group_of(row), std::to_string(row));
        EXPECT_EQ(host->table().item(row - 1, 1)->text().toStdString(), host->legend(row));
        // The style table keeps its own copy of the legend in column 2, on the row of the group.
        // For analysis 3, "Puits" must be in group 3, on widget row 2 and on style row 3.
        EXPECT_EQ(host->workspace().document.piper.style_table.cell(row, 2), host->legend(row));
    }
    EXPECT_EQ(host->legend(1), "Aulnes");
    EXPECT_EQ(host->legend(3), "Puits");
    // Three analyses fill three groups; the next one must stay untouched.
    EXPECT_EQ(host->legend(4), "");
    EXPECT_TRUE(host->is_modified());
}

TEST_F(GroupPanelTest, EditedLegendReachesTheDocumentAndLeavingCopiesItToTheDiagrams) {
    host->set_document(named_analyses({"A"}));
    // Widget row 3 is group 4. Setting the item's text stands for the end of an edit, and the
    // legend must reach the document at once, without leaving the table.
    host->table().item(3, 1)->setText(QStringLiteral("Ouest"));
    EXPECT_EQ(host->legend(4), "Ouest");
    EXPECT_TRUE(host->is_modified());

    // Called directly instead of moving the focus, so the copy to the diagrams does not depend on
    // window activation.
    host->panel->StringGrid2Exit();
    const Document& document = host->workspace().document;
    for (const TextGrid* styles : {&document.piper.style_table, &document.xy.style_table}) {
        // Row 4 is read next and rows count from 0, so at least five are needed; stopping here
        // avoids reading past the end.
        ASSERT_GT(styles->row_count(), 4);
        EXPECT_EQ(styles->cell(4, 0), "4");
        EXPECT_EQ(styles->cell(4, 2), "Ouest");
    }
}

TEST_F(GroupPanelTest, AssignmentByNamesIsTakenBack) {
    Document document = named_analyses({"A", "B", "C", "b"});
    // One legend can list several names separated by commas, which is how A and C end up in the
    // same group.
    document.groups.set(1, 1, "A, C");
    document.groups.set(2, 1, "B");
    host->set_document(std::move(document));
    host->scripted.choices = {"N"}; // keep the groups the analyses have
    host->click("Panel61");

    // worked by hand: A and C match group 1, B and b (case folded) group 2
    const std::vector<std::string> assigned = {"1", "2", "1", "2"};
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(host->group_of(row), assigned[static_cast<std::size_t>(row - 1)]) << row;
    ASSERT_FALSE(host->scripted.informed().empty());
    // None of the four analyses had a group, so each match is also a modification and both counts
    // are 4. The doubled spaces belong to the expected text.
    EXPECT_EQ(host->scripted.informed().back(),
              "4  correspondances  trouvées et 4 modifications effectuées");
    EXPECT_TRUE(host->is_modified());

    host->scripted.choices = {"O"};
    host->click("Panel62");
    // Taking back restores what the cells held before the assignment, here an empty text and not a
    // "0".
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(host->group_of(row), "") << row;

    // nothing left to take back: the user is told so and nothing changes
    host->scripted.forget_informed();
    host->click("Panel62");
    // The whole list is compared after being emptied, so an extra message would fail the test as
    // well as a missing one.
    EXPECT_EQ(host->scripted.informed(), std::vector<std::string>{texte_langue(1134)});
}

TEST_F(GroupPanelTest, PasteWritesTheClipboardLinesFromTheSelectedGroup) {
    Document document = named_analyses({"A"});
    document.groups.set(1, 1, "garde");
    host->set_document(std::move(document));
    // Widget row 1 is group 2, where the paste must begin. The "garde" legend in group 1 shows
    // that nothing above the selection is overwritten.
    host->table().setCurrentCell(1, 1);
    QApplication::clipboard()->setText(QStringLiteral("Nord\r\nSud\r\n"));

    host->scripted.choices = {"N"};
    host->click("Panel56");
    EXPECT_EQ(host->legend(2), "");
    EXPECT_FALSE(host->is_modified());

    host->scripted.choices = {"O"};
    host->click("Panel56");
    EXPECT_EQ(host->legend(1), "garde");
    // The text comparison is exact, so a carriage return left over from the "\r\n" line ends would
    // fail here.
    EXPECT_EQ(host->legend(2), "Nord");
    EXPECT_EQ(host->legend(3), "Sud");
    EXPECT_EQ(host->legend(4), ""); // the line end closing the text is no legend
    EXPECT_EQ(host->table().item(2, 1)->text(), QStringLiteral("Sud"));
    EXPECT_TRUE(host->is_modified());
}

TEST_F(GroupPanelTest, F9CopiesTheCurrentLegendDownAfterConfirmation) {
    Document document = named_analyses({"A"});
    document.groups.set(28, 1, "Est");
    host->set_document(std::move(document));
    // Widget row 27 is group 28, leaving groups 29 and 30 below it to receive the copy.
    host->table().setCurrentCell(27, 1);
    host->table().setFocus();

    host->scripted.confirmations = {false};
    QTest::keyClick(&host->table(), Qt::Key_F9);
    EXPECT_EQ(host->scripted.questions(), std::vector<std::string>{"Est" + texte_langue(303)});
    EXPECT_EQ(host->legend(29), "");

    host->scripted.confirmations = {true};
    QTest::keyClick(&host->table(), Qt::Key_F9);
    // The copy goes downwards only: group 27, just above the source, stays empty.
    EXPECT_EQ(host->legend(27), "");
    EXPECT_EQ(host->legend(29), "Est");
    EXPECT_EQ(host->legend(30), "Est");
    EXPECT_TRUE(host->is_modified());

    // an empty legend is shown as "< > "
    host->scripted.forget_questions();
    // Only the wording of the question is checked here; the legends are not looked at after this
    // key.
    host->table().setCurrentCell(0, 1);
    QTest::keyClick(&host->table(), Qt::Key_F9);
    EXPECT_EQ(host->scripted.questions(), std::vector<std::string>{"< > " + texte_langue(303)});
}

TEST_F(GroupPanelTest, MarksTheTableModifiedOnlyWhenSomethingChanged) {
    struct Case {
        const char* name;
        const char* button;
        std::deque<std::string> choices;
        bool modified;
    };
    // the document has legend "A" in group 1 and an analysis A in no group
    const Case cases[] = {
        {"clearing legends already empty", "Panel53", {texte_langue(292)}, false},
        {"clearing a legend", "Panel53", {texte_langue(292)}, true},
        {"cancelling the assignment", "Panel61", {"E"}, false},
        {"assigning", "Panel61", {"N"}, true},
        {"copying the legends", "Panel57", {}, false},
        {"unassigning analyses in no group", "Panel63", {"O"}, false},
        {"sorting a single legend", "Panel67", {"O"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, so a legend cleared or a group assigned by one case cannot
        // influence the next.
        Document document = named_analyses({"A"});
        document.groups.set(1, 1, "A");
        host->set_document(std::move(document));
        // Reset after the document is loaded, so the flag read at the end can only come from the
        // click.
        host->set_modified(false);
        // clearing from group 2 leaves the only legend, from group 1 clears it
        host->table().setCurrentCell(c.modified ? 0 : 1, 1);
        host->scripted.choices = c.choices;
        host->click(c.button);
        EXPECT_EQ(host->is_modified(), c.modified);
    }
}

TEST_F(GroupPanelTest, LegendsFromSamplesReadTheFieldsAndOpenTheGroupingPanel) {
    host->set_document(named_analyses({"A", "A", "B", "C", "C", "C"}));
    std::vector<FieldQuestion> questions;
    // Replaces the form the user would fill in: it records the question and answers with the
    // column "Noms", a minimum of 2 and an empty second field. The vector is captured by reference
    // and must outlive the click.
    host->panel->set_field_asker([&questions](const FieldQuestion& question) {
        questions.push_back(question);
        return FieldAnswer{"Noms", {"2", ""}};
    });
    host->click("Panel65");

    ASSERT_EQ(questions.size(), 1U);
    ASSERT_EQ(questions[0].fields.size(), 2U);
    EXPECT_EQ(questions[0].fields[0].second, "2");
    // worked by hand: only A (2 rows) and C (3 rows) reach the minimum of 2
    EXPECT_EQ(host->legend(1), "A");
    // The legends are numbered without gaps: B is dropped for having one row, and C takes group 2,
    // not 3.
    EXPECT_EQ(host->legend(2), "C");
    EXPECT_EQ(host->legend(3), "");
    ASSERT_FALSE(host->scripted.informed().empty());
    EXPECT_EQ(host->scripted.informed().back(),
              "2 groupes générés, composés au minimum de 2 échantillons");
    // isHidden looks at the panel's own state, whereas isVisible would also depend on the host
    // window being shown.
    EXPECT_FALSE(host->panel->grouping_panel()->isHidden());
    EXPECT_EQ(host->panel->grouping_options().comparison, NameComparison::equal);
}

TEST_F(GroupPanelTest, SelectedGroupFollowsTheCurrentRow) {
    host->set_document(named_analyses({"A"}));
    const auto* label = host->panel->group_table()->findChild<QLabel*>(QStringLiteral("Label42"));
    ASSERT_NE(label, nullptr);
    // Goes to a middle row, then group 30, then back to the first, so both moves down and a move
    // up must update the number and its label.
    for (const int row : {4, 29, 0}) {
        host->table().setCurrentCell(row, 1);
        EXPECT_EQ(host->panel->selected_group(), row + 1);
        EXPECT_EQ(label->text(), QString::number(row + 1));
    }
}

} // namespace
} // namespace ostreva
