/*
 * Drives the constants window as a user would, with keys, clicks and cell edits, and checks what
 * reaches the workspace, the dialogs, the clipboard and the disk. For each test the fixture sets
 * up a temporary folder, a workspace and scripted dialogs, then shows a window over them; widgets
 * are found by object name. A test puts its answers in m_dialogs.choices before the click that
 * asks, and reads afterwards what was told. Table rows count from 1, the rows of the Qt model from
 * 0, so the dolomite is row 6 in the one and 5 in the other.
 */
#include "chem/constants.h"
#include "chem/wateq4f.h"
#include "core/analysis_table.h"
#include "core/codec.h"
#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/separator_scope.h"
#include "support/temp_folder.h"
#include "ui/constants_model.h"
#include "ui/constants_window.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/workspace.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, so line ends count in a comparison; a file that cannot be opened
// gives an empty string.
std::string content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The window over the built-in table with its fallback rows: 1-3 "Carbone" (K0, K1, K2),
// 4 calcite, 5 aragonite, 6 dolomite, 7 gypse, 8 anhydrite, then the two silica rows.
class ConstantsWindowTest : public testing::Test {
protected:
    // Can be called again to replace the window by one with another folder; the workspace and the
    // dialogs carry over.
    void make_window(const fs::path& writable) {
        m_folders.writable = writable;
        m_window = std::make_unique<ConstantsWindow>(m_workspace.constants, m_workspace.ions,
                                                     m_folders, m_dialogs, m_captions);
        m_window->show();
        // Keys and clicks are sent only once the window is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void SetUp() override { make_window(m_temp.path()); }

    // A wrong name is reported here with the name itself, before the null pointer is used by the
    // caller.
    template <typename Widget> Widget* child(const char* name) {
        auto* widget = m_window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTableView* table() { return child<QTableView>("StringGrid2"); }
    // The selected row counted as the table counts it, or 0 when there is none.
    int current_row() const {
        const QModelIndex index =
            m_window->findChild<QTableView*>(QStringLiteral("StringGrid2"))->currentIndex();
        return index.isValid() ? index.row() + 1 : 0;
    }
    // Reads the workspace, not the view, so it shows what an edit or a calculation really stored.
    const std::string& cell(int row, std::string_view heading) const {
        return m_workspace.constants.grid.cell(row,
                                               indice_grid(m_workspace.constants.grid, heading));
    }

    // Numbers are read and written with a decimal point during the test, whatever the system uses.
    SeparatorScope m_separator{'.'};
    TempFolder m_temp;
    Workspace m_workspace;
    AppFolders m_folders;
    ScriptedDialogs m_dialogs = ScriptedDialogs::letter_script();
    CaptionRegistry m_captions;
    // Declared last and so destroyed first, while the workspace, the dialogs and the captions it
    // was built on still exist.
    std::unique_ptr<ConstantsWindow> m_window;
};

// The steps of a case build on each other, since a search goes on from the current row. With no
// further hit the row stays: from 7 PageDown goes to 8, and a second PageDown remains at 8.
TEST_F(ConstantsWindowTest, SearchKeysMoveBetweenMatchingRows) {
    // Rows holding "SO4" in their name or reaction, read off the built-in rows: gypse (7) and
    // anhydrite (8); "calc" only in calcite (4).
    struct Step {
        const char* widget; // where the key is pressed
        Qt::Key key;
        int expected_row;
    };
    struct Case {
        const char* name;
        const char* text;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"forward, then no further hit keeps the row",
         "so4",
         {{"Edit_trouve", Qt::Key_Return, 7},
          {"Edit_trouve", Qt::Key_PageDown, 8},
          {"Edit_trouve", Qt::Key_PageDown, 8}}},
        {"backward from the table, keys previewed by the window",
         "so4",
         {{"StringGrid2", Qt::Key_End, 8},
          {"StringGrid2", Qt::Key_PageUp, 7},
          {"StringGrid2", Qt::Key_PageUp, 7}}},
        {"first and last hit", "SO4", {{"Edit1", Qt::Key_End, 8}, {"Edit1", Qt::Key_Home, 7}}},
        {"trimmed and compared in upper case", "  CALC ", {{"Edit_trouve", Qt::Key_Home, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the current cell so that a case does not start from the row where the one before
        // ended.
        table()->setCurrentIndex({});
        child<QLineEdit>("Edit_trouve")->setText(QString::fromLatin1(c.text));
        for (const Step& step : c.steps) {
            QTest::keyClick(child<QWidget>(step.widget), step.key);
            EXPECT_EQ(current_row(), step.expected_row);
            // A hit also selects this column, and it must stay selected when the search finds
            // nothing more.
            EXPECT_EQ(table()->currentIndex().column(), 2);
        }
    }
}

// Checks each row against calcul_log_K(), and the dolomite also against a value worked without it,
// so a mistake common to the window and that function would show.
TEST_F(ConstantsWindowTest, CalculationWritesLogKAtTheTemperature) {
    struct Case {
        const char* name;
        const char* celsius;
        double tk;
    };
    // 10 °C is 10 + 273.15 = 283.15 K. -300 °C would be -26.85 K, which does not exist, so the
    // calculation falls back on 298.15 K.
    constexpr Case cases[] = {
        {"10 °C", "10", 283.15},
        {"below absolute zero evaluates at 25 °C", "-300", 298.15},
    };
    // Dolomite (row 6) by van 't Hoff at 283.15 K, worked by hand:
    // -16.54 - (1/283.15 - 1/298.15) * (-11.09) * 4180 / (8.3143 * ln 10) = -16.1098.
    constexpr double k_dolomite_10 = -16.1098;
    // A table of its own, so the expected values do not come from the one the window is writing
    // to.
    const ConstantsTable builtin = builtin_constants(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count starts at 0 and one click must give one signal.
        QSignalSpy changed(m_window.get(), &ConstantsWindow::constants_changed);
        child<QLineEdit>("Edit1")->setText(QString::fromLatin1(c.celsius));
        QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
        EXPECT_EQ(changed.count(), 1);
        for (int row = 1; row < builtin.grid.row_count(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(cell(row, "Log(K(T))"),
                      format_pattern("0.####", calcul_log_K(builtin, row, c.tk)));
        }
        // The value worked by hand holds for 10 °C only. The tolerance covers the four decimals
        // the cell keeps.
        if (c.tk < 290) {
            EXPECT_NEAR(lire_nombre(cell(6, "Log(K(T))")), k_dolomite_10, 1e-4);
        }
    }

    // Return in the temperature field passes the text on as typed, for others to use.
    QSignalSpy entered(m_window.get(), &ConstantsWindow::temperature_entered);
    child<QLineEdit>("Edit1")->setText(QStringLiteral("10"));
    QTest::keyClick(child<QLineEdit>("Edit1"), Qt::Key_Return);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toString(), QStringLiteral("10"));

    // Setting the text from outside must calculate without a click: the dolomite goes from its 10
    // °C value back to -16.54, its value at 25 °C.
    m_window->set_temperature_text(QStringLiteral("-300"));
    EXPECT_EQ(cell(6, "Log(K(T))"), "-16.54") << "the main window's temperature is evaluated";
}

// Rounding keeps five significant digits and fills up with zeros: 1234567.891 becomes 1234600.
// Very small and very large numbers keep an exponent, written without a plus sign, and a text that
// is no number is shown unchanged.
TEST(ConstantsKT, ShowsFiveSignificantDigitsInTheGeneralForm) {
    SeparatorScope separator{'.'};
    struct Case {
        const char* cell;
        const char* shown;
    };
    // K0 and K2 at 25 °C as the calculation writes them, rounded by hand to five digits
    const Case cases[] = {{"0.0340455307", "0.034046"},
                          {"4.68970604386424E-11", "4.6897E-11"},
                          {"0.0000262473287373737", "0.000026247"},
                          {"1234567.891", "1234600"},
                          {"1E+30", "1E30"},
                          {"2", "2"},
                          {"x", "x"},
                          {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(shown_kt(c.cell), c.shown);
    }
}

TEST_F(ConstantsWindowTest, KTAndReactionsAreShownWholeInTheirColumns) {
    // K2 and the dolomite's K were shown "0", K0 with ten decimals, and the dolomite's reaction
    // was cut: each text shown fits its column, and a small K keeps its exponent.
    QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
    // The view is asked for its texts through the model, because the cell in the workspace keeps
    // all its digits and only the display is shortened.
    QAbstractItemModel* model = table()->model();
    const QFontMetrics metrics(table()->font());
    const int k_t = indice_grid(m_workspace.constants.grid, "K(T)");
    const int reaction = indice_grid(m_workspace.constants.grid, "équilibre");
    for (int row = 1; row <= 8; ++row) {
        SCOPED_TRACE(row);
        const QString k = model->index(row - 1, k_t).data().toString();
        EXPECT_EQ(k.toStdString(), shown_kt(cell(row, "K(T)")));
        // Strictly wider than the text, so that it is not cut at the cell's edge.
        EXPECT_GT(table()->columnWidth(k_t), metrics.horizontalAdvance(k));
        const QString text = model->index(row - 1, reaction).data().toString();
        EXPECT_GT(table()->columnWidth(reaction), metrics.horizontalAdvance(text));
        // The tooltip repeats the whole reaction, which helps when a user has narrowed the column.
        EXPECT_EQ(model->index(row - 1, reaction).data(Qt::ToolTipRole).toString(), text);
    }
    EXPECT_EQ(model->index(2, k_t).data().toString().toStdString(), "4.6897E-11");
    // The dolomite's K is about 10 to the power -16.54, near 2.9E-17, and would read as zero
    // without its exponent.
    EXPECT_NE(model->index(5, k_t).data().toString().indexOf(QLatin1Char('E')), -1);
}

// The lock has to hold on both ways into a cell: the editor the view opens and a direct setData()
// on the model.
TEST_F(ConstantsWindowTest, EditsOnlyWhileModifiableIsTicked) {
    QAbstractItemModel* model = table()->model();
    const int log_k25 = indice_grid(m_workspace.constants.grid, "Log(K(25))");
    const int log_kt = indice_grid(m_workspace.constants.grid, "Log(K(T))");
    const QModelIndex dolomite = model->index(5, log_k25);
    // Makes sure the index really points at the dolomite before its value is changed.
    ASSERT_EQ(model->data(dolomite).toString(), QStringLiteral("-16.54"));
    QSignalSpy changed(m_window.get(), &ConstantsWindow::constants_changed);

    // An editor would appear as a line edit inside the table's viewport, which is where the next
    // check looks for it.
    table()->setCurrentIndex(dolomite);
    table()->edit(dolomite);
    EXPECT_EQ(table()->viewport()->findChild<QLineEdit*>(), nullptr) << "no editor opens";
    EXPECT_FALSE(model->setData(dolomite, QStringLiteral("-17"), Qt::EditRole));
    EXPECT_EQ(cell(6, "Log(K(25))"), "-16.54");
    EXPECT_EQ(changed.count(), 0);

    child<QCheckBox>("CheckBox1")->setChecked(true);
    EXPECT_TRUE(model->setData(dolomite, QStringLiteral("-17"), Qt::EditRole));
    EXPECT_EQ(cell(6, "Log(K(25))"), "-17");
    EXPECT_EQ(cell(6, "Log(K(T))"), "-17") << "the edit is evaluated at once (25 °C)";
    // The edit and the calculation that follows it are announced together, once.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(model->setData(model->index(5, log_kt), QStringLiteral("3"), Qt::EditRole))
        << "results are the window's own";

    // Unticking locks the table again but keeps the edit already made.
    child<QCheckBox>("CheckBox1")->setChecked(false);
    EXPECT_FALSE(model->setData(dolomite, QStringLiteral("-18"), Qt::EditRole));
    EXPECT_EQ(cell(6, "Log(K(25))"), "-17");
}

// A Qt message handler is a plain function and cannot capture anything, so the list it fills is
// reached through this pointer. It is null outside the test that uses it.
QStringList* g_tester_messages = nullptr;

void record_message(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_tester_messages != nullptr)
        g_tester_messages->append(message);
}

// A reload exchanges the whole table under a living view. The model tester listens to the model's
// signals meanwhile and reports a broken row or index rule as a warning, which the message handler
// collects.
TEST_F(ConstantsWindowTest, ReloadReplacesTheTableAndKeepsTheModelSound) {
    {
        // The built-in rows with a constant gypsum; the loader evaluates them at 25 °C.
        ConstantsTable saved = builtin_constants(true);
        const int gypsum = constant_row(saved, "Kg");
        // With a log K at 25 °C of -4.6 and no enthalpy, the gypsum's value does not vary with
        // temperature, so the reload must show exactly -4.6.
        saved.grid.set(gypsum, indice_grid(saved.grid, "Log(K(25))"), "-4.6");
        saved.grid.set(gypsum, indice_grid(saved.grid, "dH[kcal/Mol]"), "");
        // The stream closes at the end of this block, so the file is complete before the window
        // reads it.
        std::ofstream out(m_temp.path() / std::string(k_wateq4f_comma_file), std::ios::binary);
        out << utf8_to_cp1252(wateq4f_comma_text(saved)).bytes;
    }
    QStringList messages;
    g_tester_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(record_message);
    {
        // The inner block ends the tester before the old handler is put back, so its last messages
        // are still collected.
        QAbstractItemModelTester tester(table()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        QSignalSpy changed(m_window.get(), &ConstantsWindow::constants_changed);
        child<QCheckBox>("CheckBox1")->setChecked(true);
        EXPECT_TRUE(
            table()->model()->setData(table()->model()->index(0, 1), QStringLiteral("CO2")));
        m_window->reload_constants();
        // One signal for the edit and one for the reload.
        EXPECT_EQ(changed.count(), 2);
        EXPECT_EQ(table()->model()->rowCount(), 10);
        EXPECT_EQ(cell(7, "Log(K(T))"), "-4.6");
        EXPECT_EQ(child<QLabel>("Label7")->text(), QStringLiteral("de wateq4f_comma.dat"));
    }
    // Put back before the check, so that nothing later can write to the list after it is gone.
    qInstallMessageHandler(previous);
    g_tester_messages = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// 1e999 is beyond the largest double, about 1.8E308, and so cannot be taken as a finite number.
// The message must name the file, the line, the constant and the text as it was read.
TEST_F(ConstantsWindowTest, DamagedDatabaseIsToldOnceAndTheBuiltInRowsAreUsed) {
    const fs::path database = m_temp.path() / std::string(k_wateq4f_file);
    {
        std::ofstream out(database, std::ios::binary);
        out << "SOLUTION_SPECIES\nCalcite 12\n        log_k 1e999\n";
    }
    child<QCheckBox>("CheckBox1")->setChecked(true);
    // An edit to lose: if the reload failed halfway and left the old table, row 4 would still show
    // it.
    ASSERT_TRUE(table()->model()->setData(table()->model()->index(3, 1), QStringLiteral("mine")));
    // Forgets what was told so far, so that the count below covers the reload alone.
    m_dialogs.forget_informed();
    m_window->reload_constants();
    const std::vector<std::string> told = m_dialogs.informed();
    ASSERT_EQ(told.size(), 1u);
    const std::string expected = "\"" + database.string() +
                                 "\", line 3: the log_k of \"Calcite\" reads \"1e999\", which "
                                 "is not a finite number";
    // Only the start of the message is compared; more text may follow.
    EXPECT_EQ(told[0].substr(0, expected.size()), expected) << told[0];
    // The result must equal a load from a folder that does not exist, which has no database to
    // read at all.
    EXPECT_EQ(m_workspace.constants, load_constants(m_temp.path() / "nothing").table);
    EXPECT_EQ(table()->model()->rowCount(), 10);
    // An empty label stands for the built-in rows.
    EXPECT_EQ(child<QLabel>("Label7")->text(), QString());
    EXPECT_EQ(cell(4, "minéral_ions"), "calcite");
}

TEST_F(ConstantsWindowTest, SaveWritesTheTableTheLoaderReadsBack) {
    const fs::path file = m_temp.path() / std::string(k_wateq4f_comma_file);
    child<QCheckBox>("CheckBox1")->setChecked(true);
    QAbstractItemModel* model = table()->model();
    const int name = indice_grid(m_workspace.constants.grid, "minéral_ions");
    // The comma and the quotes would split or break a field of a comma-separated file unless they
    // are written with care, and the accent has to survive the encoding.
    ASSERT_TRUE(model->setData(model->index(3, name), QStringLiteral("calcite, \"mesurée\"")));

    // Either of these answers must leave the disk untouched; only "O" below saves.
    for (const char* refusal : {"N", "E"}) {
        SCOPED_TRACE(refusal);
        m_dialogs.choices = {refusal};
        QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
        EXPECT_FALSE(fs::exists(file));
    }

    m_dialogs.choices = {"O"};
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.chosen().back().title, texte_langue(524));
    EXPECT_TRUE(m_dialogs.informed().empty());
    ASSERT_TRUE(fs::exists(file));

    const ConstantsLoad load = load_constants(m_temp.path());
    EXPECT_TRUE(load.error.empty()) << load.error;
    // The whole grid must come back, the awkward name and the calculated columns included.
    EXPECT_EQ(load.table.grid, m_workspace.constants.grid);
    EXPECT_EQ(load.table.source_label, "de wateq4f_comma.dat");
    // After a save the table counts as coming from that file, and the window says so without a
    // reload.
    EXPECT_EQ(child<QLabel>("Label7")->text(), QStringLiteral("de wateq4f_comma.dat"));
}

// A save that fails must leave the file that was there whole, so the new text may not be written
// straight over it.
TEST_F(ConstantsWindowTest, FailedSaveIsToldAndKeepsThePreviousFile) {
    const std::string previous = "n°,cste\r\n1,K0\r\n";
    {
        std::ofstream out(m_temp.path() / std::string(k_wateq4f_comma_file), std::ios::binary);
        out << previous;
    }
    struct Case {
        const char* name;
        fs::path folder;
        bool limit_file_size; // makes the write fail even for root, who ignores permissions
    };
    const Case cases[] = {
        {"missing folder", m_temp.path() / "absent", false},
        {"write cut short", m_temp.path(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a window that saves into its own folder.
        make_window(c.folder);
        m_dialogs.forget_informed();
        m_dialogs.choices = {"O"};
        // Writing past the file size limit raises this signal, which by default ends the process.
        // Ignored, it lets the write return an error that the window can report.
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old_limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
        if (c.limit_file_size) {
            rlimit small = old_limit;
            // Only the soft limit is lowered, so it can be raised again afterwards. 100 bytes are
            // far too few for the table, so the write breaks off.
            small.rlim_cur = 100;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
        // Limit and signal are put back before the checks, since a failed assertion leaves the
        // test at once.
        std::signal(SIGXFSZ, old_handler);

        ASSERT_EQ(m_dialogs.informed().size(), 1u);
        EXPECT_NE(m_dialogs.informed().front().find(std::string(k_wateq4f_comma_file)),
                  std::string::npos)
            << m_dialogs.informed().front();
        EXPECT_EQ(content(m_temp.path() / std::string(k_wateq4f_comma_file)), previous);
        // The save must not create the missing folder by itself.
        EXPECT_FALSE(fs::exists(m_temp.path() / "absent"));
        EXPECT_TRUE(child<QLabel>("Label7")->text().isEmpty()) << "still the built-in table";
    }
}

TEST_F(ConstantsWindowTest, CopiesHeadingAndSelectedCellsAfterConfirmation) {
    // A known text, so that a refused copy can be told from one that wrote nothing new.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QAbstractItemModel* model = table()->model();
    const int short_name = indice_grid(m_workspace.constants.grid, "cste");
    const int log_k25 = indice_grid(m_workspace.constants.grid, "Log(K(25))");
    // Two single cells in different rows and columns. The copy takes the full crossing of their
    // rows and columns, so four values are expected, not two.
    QItemSelection selection;
    selection.select(model->index(3, short_name), model->index(3, short_name));
    selection.select(model->index(6, log_k25), model->index(6, log_k25));
    table()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);

    m_dialogs.choices = {"N"};
    QTest::mouseClick(child<QPushButton>("Button3"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    m_dialogs.choices = {"O"};
    QTest::mouseClick(child<QPushButton>("Button3"), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.confirmed().back(), texte_langue(513));
    // Rows 4 and 7 (calcite, gypse) by the columns of either selected cell, from the built-in
    // rows.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("cste\tLog(K(25))\t\nKc\t-8.48\t\nKg\t-4.58\t\n"));
}

TEST_F(ConstantsWindowTest, IonGridEditsReachTheIonTableOnEnter) {
    auto* grid = child<QTableWidget>("StringGrid1");
    const int ca = indice_ion(m_workspace.ions, "Ca");
    // The ion table counts from 1 and the grid from 0, so the row used below is ca - 1; the check
    // keeps it from going negative.
    ASSERT_GT(ca, 0);
    ASSERT_EQ(grid->item(ca - 1, 0)->text(), QStringLiteral("Ca"));
    QSignalSpy changed(m_window.get(), &ConstantsWindow::constants_changed);
    grid->item(ca - 1, 1)->setText(QStringLiteral("40"));
    // Enter is what hands the grid's texts over to the ion table and brings up the message.
    QTest::keyClick(grid, Qt::Key_Return);

    ASSERT_EQ(m_dialogs.informed().size(), 1u);
    EXPECT_EQ(m_dialogs.informed().front(), "les modifications éventuelles sont prises en compte");
    EXPECT_EQ(m_workspace.ions.entries[static_cast<std::size_t>(ca)].molar_mass, 40);
    // The charge was not edited and must come through the transfer unchanged.
    EXPECT_EQ(m_workspace.ions.entries[static_cast<std::size_t>(ca)].charge, 2);
    EXPECT_EQ(changed.count(), 1);
}

// The launcher is replaced by a function that notes the path and answers as the test wishes, so no
// viewer starts.
TEST_F(ConstantsWindowTest, ReferenceDocumentsOpenFromTheProgramFolder) {
    {
        std::ofstream out(m_temp.path() / std::string(k_c14_document));
        out << "%PDF";
    }
    std::vector<QString> opened;
    // Captured by reference, so changing it later changes what the launcher answers.
    bool opener_works = true;
    m_window->set_document_opener([&](const QString& path) {
        opened.push_back(path);
        return opener_works;
    });
    const QString c14 = QString::fromStdString((m_temp.path() / "C14_Formules.pdf").string());

    EXPECT_TRUE(m_window->open_reference_document(k_c14_document));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), c14);
    EXPECT_TRUE(m_dialogs.informed().empty());

    // isotopes.txt was never written to the folder, so the window must tell its full path instead
    // of trying to open it.
    QTest::mouseClick(child<QPushButton>("Button_isotopes"), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1u) << "a missing document is not handed to the launcher";
    ASSERT_EQ(m_dialogs.informed().size(), 1u);
    EXPECT_EQ(m_dialogs.informed().back(),
              "<" + (m_temp.path() / "isotopes.txt").string() + "> introuvable");

    // The document exists but the launcher fails: the call returns false, and the user is told
    // which path could not be opened.
    opener_works = false;
    EXPECT_FALSE(m_window->open_reference_document(k_c14_document));
    ASSERT_EQ(m_dialogs.informed().size(), 2u);
    EXPECT_NE(m_dialogs.informed().back().find(c14.toStdString()), std::string::npos);
}

} // namespace
} // namespace ostreva
