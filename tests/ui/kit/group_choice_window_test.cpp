/*
 * Checks the window that assigns a group to samples and shows or hides their marks on a diagram. A
 * fixture puts three analyses into a test host; each test builds a request (diagram, rows, single
 * sample or selection, letter, styles), hands it to prepare, then calls the window's commands and
 * reads the results back from the document's table. Prepare must come before any command that
 * changes the table, because the commands act on the last request. Confirmation questions are
 * answered by the host's scripted dialogs.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"
#include "ui/kit/group_choice_window.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

class ChoiceTestHost final : public TableTestHost {
public:
    void set_document(Document document) { m_session.replace_document(std::move(document)); }
    UserDialogs& dialogs() override { return scripted; }
    // No calculation runs in these tests; an empty summary is enough.
    RunSummary run_calculation(const RunStart&) override { return {}; }

    ScriptedDialogs scripted{ScriptedDialogs::Unscripted::no_cancel};
};

// Analyses named after the rows of the list, with no group.
Document named_analyses(const std::vector<std::string>& names) {
    Document document = new_document();
    AnalysisTable& table = document.table;
    // Row 0 of the grid holds the headings, so three names need four rows, and analysis n sits in
    // row n.
    table.grid.set_row_count(static_cast<int>(names.size()) + 1);
    table.analysis_count = static_cast<int>(names.size());
    const int name_column = indice_grid(table.grid, "Nom");
    for (int row = 1; row <= table.analysis_count; ++row) {
        table.grid.set(row, 0, std::to_string(row));
        // Grid rows count from 1 and the vector from 0: row 1 takes names[0].
        table.grid.set(row, name_column, names[static_cast<std::size_t>(row - 1)]);
    }
    return document;
}

// Three analyses in groups 1, 2 and none, for the group choice window; group 2 is not shown
// on the diagram.
struct ChoiceFixture {
    ChoiceTestHost host;
    // Built from the host above, so the host must stay declared first; it is then also destroyed
    // last. The document is set only afterwards, in the constructor, and the window meets it
    // through prepare.
    GroupChoiceWindow window{host, host.session(), &host};

    ChoiceFixture() {
        Document document = named_analyses({"A", "B", "C"});
        TextGrid& grid = document.table.grid;
        const int group = indice_grid(grid, "Groupe");
        grid.set(1, group, "1");
        grid.set(2, group, "2");
        host.set_document(std::move(document));
    }
    GroupChoiceRequest request(ChoiceDiagram diagram, std::vector<int> rows, bool selection) {
        GroupChoiceRequest result{diagram, std::move(rows), selection, 'C',
                                  host.workspace().document.piper.style_table};
        // Emptying column 3 of row 2 is what makes group 2 count as hidden in the request.
        result.styles.set(2, 3, "");
        return result;
    }
    std::string cell(int row, const char* heading) {
        const TextGrid& grid = host.workspace().document.table.grid;
        return grid.cell(row, indice_grid(grid, heading));
    }
};

TEST(GroupChoiceWindow, GivesTheChosenGroupToTheSampleOrToTheShownSelectedSamples) {
    struct Case {
        const char* name;
        std::vector<int> rows;
        bool selection;
        std::vector<std::string> groups; // rows 1..3 afterwards, worked by hand
    };
    // Choosing group 5 for the single row 2 overrides its hidden group 2. For the selection of
    // rows 1 to 3, only row 1 has a group that is shown: row 2 keeps its hidden group and row 3
    // stays without one.
    const Case cases[] = {
        {"one sample, even of a hidden group", {2}, false, {"1", "5", ""}},
        {"a selection skips hidden and unassigned groups", {1, 2, 3}, true, {"5", "2", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceFixture fixture;
        fixture.window.prepare(fixture.request(ChoiceDiagram::piper, c.rows, c.selection));
        // the window starts on the sample's own group
        EXPECT_EQ(fixture.window.chosen_group(), c.selection ? 1 : 2);
        // List rows start at 0 and groups at 1, so row 4 is group 5.
        fixture.window.findChild<QTableWidget*>()->setCurrentCell(4, 0);
        fixture.window.ok();
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(fixture.cell(row, "Groupe"), c.groups[static_cast<std::size_t>(row - 1)]);
        EXPECT_TRUE(fixture.window.changed());
        EXPECT_TRUE(fixture.host.is_modified());
    }
}

TEST(GroupChoiceWindow, ShowsAndHidesTheMarksOfTheCallingDiagram) {
    ChoiceFixture fixture;
    // Row 1 gets its L directly in the document, so that showing the mark has to add C beside an
    // existing letter.
    TextGrid& grid = fixture.host.document_in_place().table.grid;
    grid.set(1, indice_grid(grid, "Piper"), "L");
    GroupChoiceRequest piper = fixture.request(ChoiceDiagram::piper, {1}, false);
    piper.letter = 'C';
    fixture.window.prepare(piper);
    fixture.window.set_marks(true);
    EXPECT_EQ(fixture.cell(1, "Piper"), "CL"); // letters kept in the order C, A, L
    fixture.window.set_marks(false);
    // Hiding removes the letter of the request and leaves the others.
    EXPECT_EQ(fixture.cell(1, "Piper"), "L");

    // This diagram marks a row with the word "oui" instead of letters. Row 1 is not in the request
    // and must stay empty.
    fixture.window.prepare(fixture.request(ChoiceDiagram::xy, {2, 3}, true));
    fixture.window.set_marks(true);
    EXPECT_EQ(fixture.cell(2, "XY"), "oui");
    EXPECT_EQ(fixture.cell(3, "XY"), "oui");
    EXPECT_EQ(fixture.cell(1, "XY"), "");

    // every analysis, after the confirmation only
    fixture.window.prepare(fixture.request(ChoiceDiagram::piper, {1}, false));
    // The answers are used in order: the first call is refused and must leave the table as it was,
    // the second is accepted.
    fixture.host.scripted.confirmations = {false, true};
    fixture.window.set_all_marks(true);
    EXPECT_EQ(fixture.cell(2, "Piper"), "");
    fixture.window.set_all_marks(true);
    // The request names row 1 and one letter, but this command writes the three letters in each
    // row, including row 1, which held only L.
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(fixture.cell(row, "Piper"), "CAL") << row;
    EXPECT_EQ(fixture.host.scripted.questions().back(), texte_langue(1127));
}

TEST(GroupChoiceWindow, OffersEachOfItsCommandsOnce) {
    // One button per caption: "Annuler" twice would read as two different ways out.
    ChoiceFixture fixture;
    std::vector<QString> captions;
    for (const QPushButton* button : fixture.window.findChildren<QPushButton*>())
        captions.push_back(button->text());
    // The fixed count guards the comparison below: with no buttons found, the loop would pass
    // without checking anything.
    ASSERT_EQ(captions.size(), 6u);
    for (const QString& caption : captions)
        EXPECT_EQ(std::count(captions.begin(), captions.end(), caption), 1)
            << caption.toStdString();
    EXPECT_NE(std::find(captions.begin(), captions.end(), qt_text(texte_langue(534))),
              captions.end());
}

} // namespace
} // namespace ostreva
