/*
 * Drives the calculation panel the way a user does, by clicks, keys and menu entries found by
 * object name, and checks the options it reads, the runs it starts and the cells, labels and
 * settings they leave behind. The fixture builds a shown host window over a temporary folder;
 * tests load a small document into it, act on controls or call the panel, then read the host's log
 * of run options, its scripted dialogs or the document table. Tests that loop over cases build a
 * new host for each pass, so no option or run count carries over. The step hook, called inside a
 * run, is how input is injected while rows are being computed. The last tests add a speciation
 * model to the session and compare the ion pair results and their window with the table.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "core/text.h"
#include "store/calc_settings.h"
#include "store/settings_store.h"
#include "support/calc_test_host.h"
#include "support/temp_folder.h"
#include "ui/kit/program_language.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/ion_pair_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// Searches the panel's own menu actions by object name. A name that is not found is recorded as a
// failure before null is returned; callers use the result directly, so an entry renamed in the
// panel must be renamed here as well.
QAction* action_of(CalcTestHost& host, const char* name) {
    for (QAction* action : host.panel->menu_actions()) {
        if (action->objectName() == QLatin1String(name))
            return action;
    }
    ADD_FAILURE() << "no menu entry " << name;
    return nullptr;
}

std::string text_of(QLabel* label) {
    return label->text().toStdString();
}

// Calcium and chloride only: 40.08 mg/L Ca is 2 meq/L; 35.453 mg/L Cl is 1 meq/L.
Document two_balances() {
    // Rows count from 1. Row 1 gets 2 meq/L of Ca against 1 of Cl; row 2 gets 70.906 / 35.453 = 2
    // meq/L of Cl and so balances.
    return analyses(2, [](int row, AnalysisTable& table) {
        set_cell(table, row, "Ca", "40.08");
        set_cell(table, row, "Cl", row == 1 ? "35.453" : "70.906");
    });
}

Document many_rows(int rows) {
    // Ca cycles with the row number, from 20 to 69 mg/L: row 10 and row 60 both get 30. With Ca,
    // Cl and pH in place, a computed row ends with a filled balance cell, which the stop tests use
    // to tell computed rows from untouched ones.
    return analyses(rows, [](int row, AnalysisTable& table) {
        set_cell(table, row, "Ca", std::to_string(20 + row % 50));
        set_cell(table, row, "Cl", "35.453");
        set_cell(table, row, "pH", "7.2");
    });
}

class CalculationPanelTest : public testing::Test {
protected:
    CalculationPanelTest() { make_host(); }
    // The body runs before the members are destroyed, so events still queued are delivered while
    // the host exists.
    ~CalculationPanelTest() override { QApplication::processEvents(); }

    // Can be called again within a test: the new host replaces the old one but uses the same
    // temporary folder. Pointers to the old host or its widgets are dead afterwards, so tests
    // fetch them after this call.
    void make_host() {
        host = std::make_unique<CalcTestHost>(AppFolders{folder.path(), folder.path()});
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    // Reads the document rather than the grid widget, so it shows what the run wrote. The column
    // is found by its heading, which keeps the tests independent of the column order.
    std::string balance_cell(int row) const {
        const AnalysisTable& table = host->workspace().document.table;
        return table.grid.cell(row, indice_grid(table.grid, "Balance"));
    }
    // Reads the file from disk on each call, so a value held only in memory does not count as
    // stored. A missing key gives an empty optional, which fails a comparison with any text.
    std::optional<std::string> stored(const SettingKey& key) const {
        const SettingsLines lines = read_settings_lines(settings_file(host->folders()));
        return find_setting(lines.lines, key.key);
    }

    // Declared before the host, so it is destroyed after it: the host can still reach its settings
    // folder while it closes.
    TempFolder folder;
    std::unique_ptr<CalcTestHost> host;
};

TEST_F(CalculationPanelTest, SwitchingAnOptionOnSwitchesTheOthersOffAndHidesTheirControls) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        const char* first_control;  // shown with the first option, hidden after the second
        const char* second_control; // shown with the second
    };
    // The four cases form a ring, factors to Al to HCO3 to BCa and back to the factors, so each
    // option is once the one switched off and once the one switched on.
    const Case cases[] = {
        {"Al after the factors", "CheckBox_correction_ions", "CheckBox_Alu", "StringGrid3",
         "RadioGroup_Alu"},
        {"HCO3 after Al", "CheckBox_Alu", "CheckBox_HCO3", "RadioGroup_Alu", "RadioGroup_HCO3"},
        {"BCa after HCO3", "CheckBox_HCO3", "CheckBox_correction_BCa", "RadioGroup_HCO3",
         "Edit_coef_085_TDS_EC"},
        {"the factors after BCa", "CheckBox_correction_BCa", "CheckBox_correction_ions",
         "Edit_coef_085_TDS_EC", "StringGrid3"},
    };
    const char* const boxes[] = {"CheckBox_correction_ions", "CheckBox_HCO3", "CheckBox_Alu",
                                 "CheckBox_correction_BCa"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_host();
        child<QCheckBox>(*host, c.first)->click();
        // isVisibleTo looks at the hidden state of the control and its parents up to the host, so
        // the answer does not depend on whether the window is on the screen.
        EXPECT_TRUE(child<QWidget>(*host, c.first_control)->isVisibleTo(host.get()));
        child<QCheckBox>(*host, c.second)->click();

        // All four boxes are checked, not just the two clicked: exactly the second one may be on.
        for (const char* box : boxes)
            EXPECT_EQ(child<QCheckBox>(*host, box)->isChecked(), std::string(box) == c.second)
                << box;
        EXPECT_FALSE(child<QWidget>(*host, c.first_control)->isVisibleTo(host.get()));
        EXPECT_TRUE(child<QWidget>(*host, c.second_control)->isVisibleTo(host.get()));

        // The run statistics and the factor caption go with the factor grid.
        const bool factors = std::string(c.second) == "CheckBox_correction_ions";
        EXPECT_EQ(child<QLabel>(*host, "Label8")->isVisibleTo(host.get()), factors);
        EXPECT_EQ(child<QCheckBox>(*host, "CheckBox_correction_ions")->text().toStdString(),
                  factors ? texte_langue(735) : texte_langue(775) + " ");
    }
}

TEST_F(CalculationPanelTest, HBoxesStayComplementaryAndEachClickRecalculates) {
    host->set_document(two_balances());
    auto* with_h = child<QCheckBox>(*host, "CheckBox_avec_H");
    auto* without_h = child<QCheckBox>(*host, "CheckBox_sans_H");
    ASSERT_TRUE(with_h->isChecked());
    ASSERT_FALSE(without_h->isChecked());

    // The order covers both boxes in both states. The first two clicks each clear a checked box,
    // the last two each check a cleared one, and the mode goes off, on, off, on.
    struct Click {
        QCheckBox* box;
        bool expected_with_h;
    };
    // Clicking either box flips the mode, whichever of the two it is.
    const Click clicks[] = {{with_h, false}, {without_h, true}, {without_h, false}, {with_h, true}};
    std::size_t runs = 0;
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.box->objectName().toStdString());
        click.box->click();
        EXPECT_EQ(with_h->isChecked(), click.expected_with_h);
        EXPECT_EQ(without_h->isChecked(), !click.expected_with_h);
        // The expected count grows by one with each click, so a click that starts no run, or two,
        // fails here. The assertion stops the test before back() could be read from an empty log.
        ASSERT_EQ(host->run_options.size(), ++runs);
        EXPECT_EQ(host->run_options.back().with_h, click.expected_with_h);
    }
}

TEST_F(CalculationPanelTest, EachStarterRunsTheCalculationAsOftenAsItShould) {
    // The runs are counted over the whole action, so where an action switches an option on and
    // then picks an item, the count shows that the two together start that many runs.
    struct Case {
        const char* name;
        std::function<void(CalcTestHost&)> act;
        std::size_t runs;
        bool with_h_after; // the mode the boxes show afterwards (they start on "sans")
    };
    const Case cases[] = {
        {"Calculer, on mouse-down",
         [](CalcTestHost& h) {
             // Only the press is sent, with no release: a panel that waited for a full click would
             // log no run.
             QTest::mousePress(child<QPushButton>(h, "Panel39"), Qt::LeftButton);
         },
         1, false},
        {"Enter in Edit3",
         [](CalcTestHost& h) {
             child<QLineEdit>(h, "Edit3")->setText(QStringLiteral("12"));
             QTest::keyClick(child<QLineEdit>(h, "Edit3"), Qt::Key_Return);
         },
         1, false},
        {"another activity model", [](CalcTestHost& h) { item_of(h, "RadioGroup1", 3)->click(); },
         1, false},
        {"an HCO3 choice",
         [](CalcTestHost& h) {
             child<QCheckBox>(h, "CheckBox_HCO3")->click();
             item_of(h, "RadioGroup_HCO3", 0)->click();
         },
         1, true},
        {"HCO3 closing the balance, run twice",
         [](CalcTestHost& h) {
             // Item 4 differs from item 0 above only in its run count: the log must hold two
             // entries, and the last one must carry the mode shown by the boxes.
             child<QCheckBox>(h, "CheckBox_HCO3")->click();
             item_of(h, "RadioGroup_HCO3", 4)->click();
         },
         2, true},
        {"an Al choice, no run",
         [](CalcTestHost& h) {
             // Choosing an Al item starts no calculation, yet the H mode still ends switched on.
             // The log stays empty, so only the box can show that.
             child<QCheckBox>(h, "CheckBox_Alu")->click();
             item_of(h, "RadioGroup_Alu", 1)->click();
         },
         0, true},
        {"Enter in the factor grid",
         [](CalcTestHost& h) {
             child<QCheckBox>(h, "CheckBox_correction_ions")->click();
             QTest::keyClick(child<QTableWidget>(h, "StringGrid3"), Qt::Key_Return);
         },
         1, true},
        {"Enter in a factor being typed",
         [](CalcTestHost& h) {
             child<QCheckBox>(h, "CheckBox_correction_ions")->click();
             auto* grid = child<QTableWidget>(h, "StringGrid3");
             // Opens the cell editor, which appears as a line edit inside the grid. Row 0 holds
             // the headings and row 1 the factors. Enter goes to the editor here, not to the grid,
             // and must still start exactly one run. A missing editor leaves only this lambda; the
             // checks after it still run.
             grid->editItem(grid->item(1, 0));
             auto* editor = grid->findChild<QLineEdit*>();
             ASSERT_NE(editor, nullptr);
             editor->setText(QStringLiteral("2.0"));
             QTest::keyClick(editor, Qt::Key_Return);
         },
         1, true},
        {"Enter in a BCa field, no run",
         [](CalcTestHost& h) {
             // Unlike the factors, HCO3 and Al, switching BCa on leaves the H mode as it was, and
             // Enter in one of its fields does not calculate.
             child<QCheckBox>(h, "CheckBox_correction_BCa")->click();
             QTest::keyClick(child<QLineEdit>(h, "Edit_floutage_balance"), Qt::Key_Return);
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_host();
        host->set_document(two_balances());
        // A new panel starts with H switched on, so it is switched off first; otherwise an action
        // that switches it on could not be told from one that leaves it alone. Setting the options
        // logs no run, so the count starts at zero.
        CalcOptions start = host->panel->options();
        start.with_h = false;
        host->panel->set_options(start);
        c.act(*host);
        // Delivers what is still queued before counting, so a run started by a posted event is
        // included.
        QApplication::processEvents();
        EXPECT_EQ(host->run_options.size(), c.runs);
        EXPECT_EQ(child<QCheckBox>(*host, "CheckBox_avec_H")->isChecked(), c.with_h_after);
        // back() needs an entry, and two of the cases expect no run at all.
        if (!host->run_options.empty()) {
            EXPECT_EQ(host->run_options.back().with_h, c.with_h_after);
        }
    }
}

TEST_F(CalculationPanelTest, OptionsAreReadFromTheControls) {
    host->set_document(two_balances());
    item_of(*host, "RadioGroup1", 4)->click();
    action_of(*host, "TDSsansSiO21")->trigger();
    child<QLineEdit>(*host, "Edit3")->setText(QStringLiteral("12.5"));
    child<QCheckBox>(*host, "CheckBox_correction_ions")->click();
    auto* grid = child<QTableWidget>(*host, "StringGrid3");
    // One column per heading of the ion block, "Ca" to "SiO2".
    const ColumnRange block = ion_block(host->workspace().document.table.grid);
    // The last column of the block is included in the range, hence the + 1: a block from column 5
    // to 7 has 3 columns.
    ASSERT_EQ(grid->columnCount(), block.last - block.first + 1);
    // The column is looked up by its heading; -1 means not found and is caught before it is used
    // as an index.
    int na = -1;
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->item(0, column)->text() == QLatin1String("Na"))
            na = column;
    }
    ASSERT_GE(na, 0);
    grid->item(1, na)->setText(QStringLiteral("2.0"));

    CalcOptions options = host->panel->options();
    EXPECT_EQ(options.activity_model, 4);
    EXPECT_TRUE(options.tds_without_sio2);
    EXPECT_EQ(options.temperature_text, "12.5");
    EXPECT_TRUE(options.correction_factors_on);
    ASSERT_EQ(options.correction_factors.size(), static_cast<std::size_t>(grid->columnCount()));
    // Each factor is a pair of heading and text. Ca was not edited, so it still has the starting
    // factor 1.0, while Na further on carries the 2.0 typed above.
    EXPECT_EQ(options.correction_factors.front(),
              (std::pair<std::string, std::string>{"Ca", "1.0"}));
    EXPECT_EQ(options.correction_factors.back().first, "SiO2");
    EXPECT_EQ(options.correction_factors[static_cast<std::size_t>(na)].second, "2.0");

    // The BCa fields count as they stand once the option is on, Enter or not.
    child<QCheckBox>(*host, "CheckBox_correction_BCa")->click();
    child<QLineEdit>(*host, "Edit_coef_085_TDS_EC")->setText(QStringLiteral("0.9"));
    // The blanks are there on purpose: the number must read as 15, and the text kept beside it
    // must come back trimmed, as "15".
    child<QLineEdit>(*host, "Edit_limite_correction_TDS")->setText(QStringLiteral(" 15 "));
    child<QLineEdit>(*host, "Edit_floutage_gaussien")->setText(QStringLiteral("0"));
    child<QLineEdit>(*host, "Edit_balance_limite_correction")->setText(QStringLiteral("4"));
    child<QLineEdit>(*host, "Edit_floutage_balance")->setText(QStringLiteral("2.5"));
    item_of(*host, "RadioGroup_correction_precipitation", 1)->click();
    child<QCheckBox>(*host, "CheckBox_reaffecter_groupe")->click();
    options = host->panel->options();
    // Switching BCa on has switched the factors off, so the options read now differ from the first
    // reading in this flag too.
    EXPECT_FALSE(options.correction_factors_on);
    EXPECT_TRUE(options.bca_on);
    EXPECT_DOUBLE_EQ(options.bca.tds_coefficient, 0.9);
    EXPECT_DOUBLE_EQ(options.bca.tds_limit, 15);
    EXPECT_EQ(options.bca.tds_limit_text, "15");
    EXPECT_DOUBLE_EQ(options.bca.tds_blur, 0);
    EXPECT_DOUBLE_EQ(options.bca.balance_limit, 4);
    EXPECT_DOUBLE_EQ(options.bca.balance_blur, 2.5);
    EXPECT_TRUE(options.bca.second_group_item);
    EXPECT_TRUE(options.bca.reassign_groups);

    // An HCO3 choice whose box was switched off no longer rewrites HCO3.
    child<QCheckBox>(*host, "CheckBox_HCO3")->click();
    // setChecked changes the button without the clicked signal of a user's click, so the choice
    // has to be read from the state of the button. Item 3 stands for the choice "zero".
    item_of(*host, "RadioGroup_HCO3", 3)->setChecked(true);
    EXPECT_EQ(host->panel->options().hco3_choice, static_cast<int>(Hco3Choice::zero));
    child<QCheckBox>(*host, "CheckBox_HCO3")->click();
    EXPECT_EQ(host->panel->options().hco3_choice, static_cast<int>(Hco3Choice::unchanged));
}

TEST_F(CalculationPanelTest, SetOptionsShowsTheOptionsAndTheyReadBackUnchanged) {
    // Only one of the exclusive options, Al, is switched on. The BCa values are set although BCa
    // stays off, to show that fields of an option that is off survive the round trip.
    CalcOptions given;
    given.activity_model = 2;
    given.with_h = false;
    given.temperature_text = "18";
    given.tds_without_sio2 = true;
    given.concentration_factors = true;
    given.alu_on = true;
    given.alu_choice = static_cast<int>(AlChoice::four_h);
    given.bca.tds_coefficient = 0.8;
    // The limit is held both as text and as a number, so both are set to the same value.
    given.bca.tds_limit_text = "30";
    given.bca.tds_limit = 30;
    given.tritium_a0 = 9.5;
    host->panel->set_options(given);

    EXPECT_EQ(child<QLineEdit>(*host, "Edit3")->text(), QStringLiteral("18"));
    EXPECT_TRUE(child<QCheckBox>(*host, "CheckBox_sans_H")->isChecked());
    EXPECT_TRUE(item_of(*host, "RadioGroup1", 2)->isChecked());
    EXPECT_TRUE(child<QWidget>(*host, "RadioGroup_Alu")->isVisibleTo(host.get()));
    EXPECT_TRUE(host->run_options.empty()); // setting the controls starts no run

    const CalcOptions read = host->panel->options();
    EXPECT_EQ(read.activity_model, 2);
    EXPECT_FALSE(read.with_h);
    EXPECT_EQ(read.temperature_text, "18");
    EXPECT_TRUE(read.tds_without_sio2);
    EXPECT_TRUE(read.concentration_factors);
    EXPECT_TRUE(read.alu_on);
    EXPECT_EQ(read.alu_choice, static_cast<int>(AlChoice::four_h));
    EXPECT_FALSE(read.bca_on);
    EXPECT_DOUBLE_EQ(read.bca.tds_coefficient, 0.8);
    EXPECT_EQ(read.bca.tds_limit_text, "30");
    EXPECT_DOUBLE_EQ(read.tritium_a0, 9.5); // no control of its own: kept as given
}

TEST_F(CalculationPanelTest, OptionsTheHostSetDirectlyAreShownBeforeTheNextRun) {
    // As the window does at start with the options read from the settings file.
    CalcOptions options = host->workspace().options;
    options.tds_without_sio2 = true;
    options.activity_model = 3;
    // This goes to the session and bypasses the panel, whose controls still show the old values.
    // The run must bring the controls up to date first; if it read them as they stood, it would
    // calculate with the old options and overwrite the new ones.
    host->session().set_options(options);
    host->panel->recalcule();

    EXPECT_TRUE(action_of(*host, "TDSsansSiO21")->isChecked());
    EXPECT_TRUE(item_of(*host, "RadioGroup1", 3)->isChecked());
    ASSERT_EQ(host->run_options.size(), 1u);
    EXPECT_TRUE(host->run_options.back().tds_without_sio2);
    EXPECT_EQ(host->run_options.back().activity_model, 3);
}

TEST_F(CalculationPanelTest, ARunWritesTheStatisticsAndTheClosingTexts) {
    host->set_document(two_balances());
    CalcOptions options = host->panel->options();
    options.with_h = false; // no H3O+ or OH- in the sums: the balances are exact
    host->panel->set_options(options);
    QTest::mouseClick(child<QPushButton>(*host, "Panel39"), Qt::LeftButton);
    ASSERT_EQ(host->run_options.size(), 1u);

    // Worked by hand: row 1 has 2 meq/L of cations for 1 of anions, (2 - 1) / 3 = 33.3 %;
    // row 2 is balanced. Mean 16.7 rounds to 17, range 33.3 to 33.
    EXPECT_EQ(balance_cell(1), "+33%");
    // Row 2 has (2 - 2) / 4 = 0, and zero is written with a plus sign.
    EXPECT_EQ(balance_cell(2), "+0%");
    EXPECT_EQ(text_of(child<QLabel>(*host, "Label8")), " Bal% = 17 % ");
    EXPECT_EQ(text_of(child<QLabel>(*host, "Label10")), " étendue = 33 % ");
    EXPECT_EQ(text_of(child<QLabel>(*host, "Label65")), "2 " + texte_langue(97));
    // rfind with position 0 is a test for the start of the text: it gives 0 only if the label
    // begins this way. What follows is left open.
    EXPECT_EQ(text_of(child<QLabel>(*host, "Label66")).rfind("OK     " + texte_langue(971), 0), 0u);
    EXPECT_EQ(text_of(child<QLabel>(*host, "Label68")).rfind("TOTAL   ", 0), 0u);
    EXPECT_TRUE(child<QWidget>(*host, "Panel1")->isHidden());
    // A null override cursor means the run has put back any wait cursor it set; one left on the
    // stack would stay for the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(host->panel->running());
}

TEST_F(CalculationPanelTest, EscapeAsksAndYesStopsTheRunAfterTheCurrentRow) {
    constexpr int k_rows = 60;
    enum class Trigger { escape_key, esc_button };
    struct Case {
        const char* name;
        Trigger trigger;
        bool answer;
        int rows_computed;
    };
    // The request comes while row 10 is computed; the run looks at it once the row is done.
    const Case cases[] = {
        {"Escape, Yes", Trigger::escape_key, true, 10},
        {"ESC button, Yes", Trigger::esc_button, true, 10},
        {"Escape, No", Trigger::escape_key, false, k_rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_host();
        host->set_document(many_rows(k_rows));
        // The scripted answer replaces the dialog, so the run does not wait for a user.
        host->scripted.confirmations = {c.answer};
        CalcTestHost* h = host.get();
        host->panel->set_step_hook([h, &c](int row, int) {
            if (row != 10)
                return;
            if (c.trigger == Trigger::escape_key) {
                // The key is posted, not sent: it waits in the queue until the run lets events
                // through, as a real key press would. Qt takes ownership of the event. The click
                // in the other branch is handled at once, inside the hook.
                QApplication::postEvent(
                    &h->grid(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            } else {
                QTest::mouseClick(child<QPushButton>(*h, "Panel_esc"), Qt::LeftButton);
            }
        });
        const RunSummary summary = host->panel->recalcule();

        // The question is asked exactly once, also when the answer is No and the run goes on to
        // the last row.
        EXPECT_EQ(host->scripted.confirmed(), std::vector<std::string>{texte_langue(1026)});
        EXPECT_EQ(summary.rows_computed, c.rows_computed);
        EXPECT_EQ(summary.stopped, c.answer);
        // The last computed row is filled and the next one is still empty: after a stop at row 10,
        // cell 10 has a balance and cell 11 has none. A complete run has no next row to look at.
        EXPECT_FALSE(balance_cell(c.rows_computed).empty());
        if (c.rows_computed < k_rows) {
            EXPECT_TRUE(balance_cell(c.rows_computed + 1).empty()); // left as it was
        }
        // A stopped run leaves the labels of the previous run (none here).
        EXPECT_EQ(child<QLabel>(*host, "Label8")->text().isEmpty(), c.answer);
        EXPECT_TRUE(child<QWidget>(*host, "Panel1")->isHidden());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(CalculationPanelTest, ARunOnThreadsShowsItsProgressFromTheWindowsThreadAndStopsOnEscape) {
    // Enough rows for several threads; the first step after the start comes once the window's
    // thread has computed its first block of rows.
    constexpr int k_rows = 12000;
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "to the end");
        make_host();
        host->set_document(many_rows(k_rows));
        host->scripted.confirmations = {true};
        CalcTestHost* h = host.get();
        std::vector<int> steps;
        bool other_thread = false;
        host->panel->set_step_hook([&](int row, int) {
            // Stays true once a single call came from another thread, so one wrong call among many
            // is enough to fail. The steps vector has no lock and relies on the same rule.
            other_thread = other_thread || QThread::currentThread() != h->thread();
            steps.push_back(row);
            if (escape && steps.size() == 2)
                QApplication::postEvent(
                    &h->grid(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        const RunSummary summary = host->panel->recalcule();

        EXPECT_FALSE(other_thread);
        ASSERT_GE(steps.size(), 2u);
        // Progress may repeat a row number but must not go backwards, even though several threads
        // finish their blocks in their own order.
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
        EXPECT_EQ(summary.stopped, escape);
        if (escape) {
            // Escape is looked at between the window thread's blocks: on a fast machine the
            // other threads may have taken every block by then, and the run ends complete.
            EXPECT_LE(summary.rows_computed, k_rows);
            // The computed rows must form one unbroken stretch from row 1, so the row that equals
            // the count is filled and the one after it is untouched.
            EXPECT_FALSE(balance_cell(summary.rows_computed).empty());
            if (summary.rows_computed < k_rows) {
                EXPECT_TRUE(balance_cell(summary.rows_computed + 1).empty()); // left as it was
            }
        } else {
            EXPECT_EQ(summary.rows_computed, k_rows);
            EXPECT_EQ(steps.back(), k_rows);
        }
    }
}

TEST_F(CalculationPanelTest, UserInputIsHeldBackWhileARunGoesOn) {
    host->set_document(many_rows(30));
    auto* calculate = child<QPushButton>(*host, "Panel39");
    QAction* tds_entry = action_of(*host, "TDSsansSiO21");
    // Starts false, so the test also fails if the hook does not reach row 10.
    bool disabled_during_run = false;
    CalcTestHost* h = host.get();
    // Posts a key to the probe field and a full click to the probe button. Posted events are
    // delivered only when the event loop runs, so the same helper serves both during a run and
    // outside one.
    const auto post_input = [h] {
        QApplication::postEvent(h->probe_field, new QKeyEvent(QEvent::KeyPress, Qt::Key_X,
                                                              Qt::NoModifier, QStringLiteral("x")));
        const QPointF centre = QRectF(h->probe_button->rect()).center();
        const QPointF global = h->probe_button->mapToGlobal(centre);
        // A press reports the left button as held and a release reports none, as Qt does for real
        // clicks; the button counts a click only when it has received both.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QApplication::postEvent(
                h->probe_button,
                new QMouseEvent(type, centre, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
    };
    host->panel->set_step_hook([&](int row, int) {
        if (row != 10)
            return;
        // The ESC button is the exception: it has to stay enabled, or a run could not be stopped
        // with the mouse.
        disabled_during_run = !calculate->isEnabled() && !h->probe_button->isEnabled() &&
                              !tds_entry->isEnabled() &&
                              child<QPushButton>(*h, "Panel_esc")->isEnabled();
        post_input();
    });
    host->panel->recalcule();
    // Gives input that was merely delayed a last chance to arrive. It must have been dropped, not
    // kept for the end of the run.
    QApplication::processEvents();
    EXPECT_TRUE(disabled_during_run);
    EXPECT_TRUE(host->probe_field->text().isEmpty());
    EXPECT_EQ(host->probe_clicks, 0);
    EXPECT_TRUE(calculate->isEnabled());
    EXPECT_TRUE(host->probe_button->isEnabled());
    EXPECT_TRUE(tds_entry->isEnabled());

    // The same input outside a run reaches the probes: what held it back was the run.
    post_input();
    QApplication::processEvents();
    EXPECT_EQ(host->probe_field->text(), QStringLiteral("x"));
    EXPECT_EQ(host->probe_clicks, 1);
}

TEST_F(CalculationPanelTest, SwitchesAndFieldsAreStoredInTheSettingsFile) {
    action_of(*host, "TDSsansSiO21")->trigger();
    action_of(*host, "calculdufacteurdeconcentration1")->trigger();
    auto* coefficient = child<QLineEdit>(*host, "Edit_coef_085_TDS_EC");
    coefficient->setText(QStringLiteral("0.9"));
    // Enter is sent after the text is set, and the file is read right after it, with no closing of
    // the window in between.
    QTest::keyClick(coefficient, Qt::Key_Return);

    EXPECT_EQ(stored(settings::tds_sans_sio2), "true");
    EXPECT_EQ(stored(settings::calcul_facteur_concentration), "true");
    EXPECT_EQ(stored(settings::coef_085_tds_ec), "0.9");
    EXPECT_TRUE(host->scripted.informed().empty());
    action_of(*host, "TDSsansSiO21")->trigger();
    // Switching off writes "false"; the key is not removed from the file.
    EXPECT_EQ(stored(settings::tds_sans_sio2), "false");
}

TEST_F(CalculationPanelTest, ASettingsWriteThatFailsIsToldOnce) {
    // A settings file in a folder that does not exist cannot be written.
    host = std::make_unique<CalcTestHost>(
        AppFolders{folder.path(), folder.path() / "missing" / "folder"});
    // Three writes fail, two from the menu entry and one from a field, but the user gets one
    // message.
    action_of(*host, "TDSsansSiO21")->trigger();
    action_of(*host, "TDSsansSiO21")->trigger();
    QTest::keyClick(child<QLineEdit>(*host, "Edit_floutage_gaussien"), Qt::Key_Return);
    EXPECT_EQ(host->scripted.informed().size(), 1u);
}

// The speciation model of the database the program ships.
std::optional<SpeciationModel> shipped_speciation_model() {
    return load_speciation_model(std::filesystem::path(OSTREVA_DATABASE_FILE)).model;
}

// A ground water with sulphate, and a sodium bicarbonate water with less sulphate.
Document two_waters() {
    return analyses(2, [](int row, AnalysisTable& table) {
        const bool ground = row == 1;
        // The first entry names std::pair so that the type of the list can be deduced from it; the
        // entries in bare braces are then converted to that type.
        for (const auto& [heading, value] : {std::pair{"pH", ground ? "7.4" : "8.1"},
                                             {"Ca", ground ? "120" : "15"},
                                             {"Mg", ground ? "25" : "4"},
                                             {"Na", ground ? "20" : "180"},
                                             {"HCO3", ground ? "280" : "420"},
                                             {"Cl", ground ? "30" : "60"},
                                             {"SO4", ground ? "240" : "20"}})
            set_cell(table, row, heading, value);
    });
}

TEST_F(CalculationPanelTest, TheIonPairItemRecomputesWithTheSpeciationModel) {
    std::optional<SpeciationModel> model = shipped_speciation_model();
    ASSERT_TRUE(model) << OSTREVA_DATABASE_FILE;
    host->session().set_speciation(std::move(model));
    host->set_document(two_waters());
    QAbstractButton* ion_pairs = item_of(*host, "RadioGroup1", 5);
    ASSERT_NE(ion_pairs, nullptr);
    EXPECT_EQ(ion_pairs->text().toStdString(), texte_langue(1167));
    auto* button = child<QPushButton>(*host, "Panel_speciation");
    EXPECT_FALSE(button->isEnabled());
    host->panel->recalcule();
    // Looks the cell up again on each call, so it gives the value of the latest run. The text of
    // the first run is kept as the reference for the other two.
    const auto gypsum = [&] {
        const AnalysisTable& table = host->workspace().document.table;
        return field(table.grid.cell(1, indice_grid(table.grid, "IsGypse")), 1);
    };
    const std::string free_ions = gypsum();

    ion_pairs->click();
    ASSERT_EQ(host->run_options.size(), 2u);
    EXPECT_EQ(host->run_options.back().activity_model, 5);
    // CaSO4 and the other complexes take Ca and SO4 from the free ions
    EXPECT_LT(lire_nombre(gypsum()), lire_nombre(free_ions)) << gypsum() << " " << free_ions;
    EXPECT_TRUE(host->scripted.informed().empty());
    EXPECT_TRUE(button->isEnabled());

    // Going back to item 0 must give the very same text as the first run, so nothing of the ion
    // pair run may remain, and the window's button is disabled again.
    item_of(*host, "RadioGroup1", 0)->click();
    EXPECT_EQ(gypsum(), free_ions);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(CalculationPanelTest, TheSpeciationWindowListsTheCurrentRowsSpeciesBySharesAndFollowsIt) {
    std::optional<SpeciationModel> model = shipped_speciation_model();
    ASSERT_TRUE(model) << OSTREVA_DATABASE_FILE;
    host->session().set_speciation(std::move(model));
    host->set_document(two_waters());
    item_of(*host, "RadioGroup1", 5)->click();
    host->grid().set_current_cell(1, 1);
    QTest::mouseClick(child<QPushButton>(*host, "Panel_speciation"), Qt::LeftButton);
    SpeciationWindow* window = host->panel->speciation_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("Fiche_speciation"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), texte_langue(1171));

    // The pointer refers to a line in the window's own list, so it is good only while the window
    // shows the same row.
    const auto shown = [&](std::string_view species) -> const SpeciesListModel::Line* {
        for (const SpeciesListModel::Line& line : window->species().lines())
            if (line.species == species)
                return &line;
        return nullptr;
    };
    const auto check_sorted = [&] {
        const std::vector<SpeciesListModel::Line>& lines = window->species().lines();
        ASSERT_FALSE(lines.empty());
        // Equal shares may follow each other; only a rising share fails.
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_GE(lines[i - 1].share, lines[i].share) << lines[i].species;
    };
    EXPECT_EQ(window->row(), 1);
    check_sorted();
    // the sulphate water holds much of its Ca as CaSO4; the bicarbonate one more as NaHCO3
    const SpeciesListModel::Line* caso4 = shown("CaSO4");
    ASSERT_NE(caso4, nullptr);
    EXPECT_GT(caso4->share, 0.05);
    EXPECT_NE(shown("Ca+2"), nullptr);
    // The number is copied before the row changes, since the line it comes from belongs to row 1.
    const double caso4_share = caso4->share;

    // The window is already open and is not opened again: moving the current cell alone must make
    // it show row 2.
    host->grid().set_current_cell(2, 1);
    EXPECT_EQ(window->row(), 2);
    check_sorted();
    ASSERT_NE(shown("CaSO4"), nullptr);
    EXPECT_LT(shown("CaSO4")->share, caso4_share);
    ASSERT_NE(shown("NaHCO3"), nullptr);
    // the table view shows the model's lines, the share in percent
    auto* view = window->findChild<QTableView*>(QStringLiteral("StringGrid_speciation"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), static_cast<int>(window->species().lines().size()));
    const SpeciesListModel::Line& first = window->species().lines().front();
    EXPECT_EQ(view->model()->index(0, 0).data().toString().toStdString(), first.species);
    // Column 4 shows the share as a percentage, so a share of 0.25 reads 25. The tolerance allows
    // for the rounding of the displayed text.
    EXPECT_NEAR(view->model()->index(0, 4).data().toString().toDouble(), 100 * first.share, 0.01);
    EXPECT_NE(window->findChild<QLabel*>(QStringLiteral("Label_speciation"))
                  ->text()
                  .indexOf(QStringLiteral("Forage 2")),
              -1);
    window->close();
}

TEST_F(CalculationPanelTest, TheSpeciationWindowSaysWhyItHasNoSpecies) {
    // no database read: the window says so whatever the row
    host->set_document(two_waters());
    // Called directly because no ion pair run has taken place here, and it is such a run that
    // enables the button.
    host->panel->show_speciation_window();
    SpeciationWindow* window = host->panel->speciation_window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->species().lines().empty());
    auto* label = window->findChild<QLabel*>(QStringLiteral("Label_speciation"));
    EXPECT_NE(label->text().indexOf(QString::fromStdString(texte_langue(1176))), -1);

    std::optional<SpeciationModel> model = shipped_speciation_model();
    ASSERT_TRUE(model) << OSTREVA_DATABASE_FILE;
    host->session().set_speciation(std::move(model));
    // With a model now in the session, emptying the pH of row 1 leaves a different reason for the
    // empty list, so the label must change from text 1176 to 1177.
    host->session().change_cells(1, 0, 1, 300,
                                 [](Document& document) { set_cell(document.table, 1, "pH", ""); });
    host->grid().set_current_cell(1, 1);
    window->refresh();
    EXPECT_TRUE(window->species().lines().empty());
    EXPECT_NE(label->text().indexOf(QString::fromStdString(texte_langue(1177))), -1);
    window->close();
}

} // namespace
} // namespace ostreva
