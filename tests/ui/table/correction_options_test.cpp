/*
 * Checks the copy of calculated conductivity (cCALC) into the laboratory column (c25Lab) by
 * clicking through the calculation panel's own buttons. Each case gets a new window and a two-row
 * table, queues the answer to the confirmation, opens the copy panel, picks the radio items and
 * starts the copy. The question asked, the cells, the modified flag and the closing message are
 * then compared with the case.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "support/calc_test_host.h"
#include "support/temp_folder.h"
#include "ui/kit/program_language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// The correction options as the calculation panel holds them, in a window of their own.
class CorrectionOptionsTest : public testing::Test {
protected:
    CorrectionOptionsTest() { make_host(); }
    // Runs before the members are destroyed, so events still pending are delivered while the
    // window exists.
    ~CorrectionOptionsTest() override { QApplication::processEvents(); }

    // Called by the constructor and again for each case. The assignment destroys the previous
    // window once the new one has been built.
    void make_host() {
        host = std::make_unique<CalcTestHost>(AppFolders{folder.path(), folder.path()});
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // Declared before host so that the folder outlives the window that was given its path.
    TempFolder folder;
    std::unique_ptr<CalcTestHost> host;
};

TEST_F(CorrectionOptionsTest, ConductivityCopyAsksThenCopiesAndOnlyIntoEmptyCellsWhenAsked) {
    struct Case {
        const char* name;
        bool answer;
        int condition; // item of RadioGroup13
        const char* row1;
        const char* row2;
        // Number of cells written. Zero goes with a refusal: no message and no modified flag.
        int copied;
    };
    // Row 1 has no laboratory conductivity, row 2 has one (450) beside its cCALC of 600.
    const Case cases[] = {
        {"que si vide", true, 0, "500", "450", 1},
        {"dans tous les cas", true, 1, "500", "600", 2},
        {"answered No", false, 0, "", "450", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window keeps the open panel, the radio choices and the recorded dialogs of one
        // case out of the next.
        make_host();
        host->set_document(analyses(2, [](int row, AnalysisTable& table) {
            set_cell(table, row, "cCALC", row == 1 ? "500" : "600");
            set_cell(table, row, "c25Lab", row == 1 ? "" : "450");
        }));
        // Queued before the clicks, because the question is answered during the click on
        // Button_copie_cond.
        host->scripted.confirmations = {c.answer};
        child<QPushButton>(*host, "Panel70")->click();
        ASSERT_TRUE(child<QWidget>(*host, "Panel_copie_cond")->isVisibleTo(host.get()));
        item_of(*host, "RadioGroup12", 0)->click();
        item_of(*host, "RadioGroup13", c.condition)->click();
        child<QPushButton>(*host, "Button_copie_cond")->click();

        // The question names the chosen condition: item 0 takes text 1032 and item 1 takes text
        // 1033.
        EXPECT_EQ(host->scripted.confirmed(),
                  std::vector<std::string>{texte_langue(1036) + " " + texte_langue(1029) + "  +  " +
                                           texte_langue(1032 + c.condition) + "  ?"});
        const AnalysisTable& table = host->workspace().document.table;
        const int lab = indice_grid(table.grid, "c25Lab");
        EXPECT_EQ(table.grid.cell(1, lab), c.row1);
        EXPECT_EQ(table.grid.cell(2, lab), c.row2);
        EXPECT_EQ(host->is_modified(), c.copied > 0);
        if (c.answer) {
            // The message gives cells copied, then analyses in the table. With "que si vide" it
            // reads 1 and 2, since row 2 keeps its 450.
            EXPECT_EQ(host->scripted.informed(),
                      std::vector<std::string>{std::to_string(c.copied) + " " + texte_langue(1037) +
                                               " 2 " + texte_langue(647)});
            EXPECT_FALSE(child<QWidget>(*host, "Panel_copie_cond")->isVisibleTo(host.get()));
        } else {
            EXPECT_TRUE(host->scripted.informed().empty());
        }
        EXPECT_TRUE(host->run_options.empty()); // the copy computes nothing
    }
}

} // namespace
} // namespace ostreva
