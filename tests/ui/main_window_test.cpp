/*
 * Drives the whole main window much as a user would: it opens files, types values, clicks controls
 * found by object name, and reads back the document, captions and images. Scripted dialogs answer
 * the questions on the way, and temporary folders take what the window writes. Rows are counted in
 * two ways: cell() and set_current_cell() number the analyses from 1, the grid's model from 0.
 * Tests that depend on geometry show the window first and let events run. Two helpers gather the
 * captions for the language test and the layout faults for the option columns.
 */
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "core/table_edit.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/drawing_size.h"
#include "io/qzd.h"
#include "support/sample_table.h"
#include "support/scripted_dialogs.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/diagrams/piper_window.h"
#include "ui/diagrams/schoeller_window.h"
#include "ui/diagrams/stiff_window.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/startup_sequence.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/column_commands.h"
#include "ui/table/file_commands.h"
#include "ui/table/table_editor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ostreva {
namespace {

// A small document: two analyses, one of them with a name too long for its column's sample.
Document small_document(int rows = 2) {
    // Row 1 is "Source des Aulnes", row 2 "Forage 2" and so on, each with 41.3 in "Ca". A larger
    // count serves tests that need a table long enough to scroll.
    SampleTable sample({"n", "Nom", "Ca"});
    for (int row = 1; row <= rows; ++row)
        sample.row({std::to_string(row),
                    row == 1 ? "Source des Aulnes" : "Forage " + std::to_string(row), "41.3"});
    return sample.document();
}

// Gives null when the window has no such grid.
QTableView* grid_of(MainWindow& window) {
    // The analysis grid: the Schoeller page has a style table of the same name.
    return window.findChild<AnalysisGrid*>(QStringLiteral("StringGrid1"));
}

TEST(MainWindow, ShowsTheHeadingsAndTheFirstAnalysis) {
    MainWindow window;
    window.set_document(small_document(), QStringLiteral("essai.qzd"));
    window.show();
    // Section widths and cell rectangles are only settled once the window has been laid out and
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.objectName(), QStringLiteral("TForm1"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ostreva (essai.qzd)"));
    QTableView* grid = grid_of(window);
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    ASSERT_NE(model, nullptr);
    // The model's rows are the analyses alone, so the heading row of the text grid is not counted.
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    EXPECT_GT(grid->horizontalHeader()->sectionSize(1), 0);

    const QModelIndex name = model->index(0, 1);
    EXPECT_EQ(name.data().toString(), QStringLiteral("Source des Aulnes"));
    // The first analysis must lie at least partly in the visible area, not merely exist in the
    // model.
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(name)));
    // The heading row is the header, not a scrolling row, and every row has the same height.
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid->rowHeight(0), grid->rowHeight(1));
}

TEST(MainWindow, KeepsNumberAndNameInPlaceWhenScrollingSideways) {
    MainWindow window;
    // Two hundred rows cannot fit into a window 400 pixels high, which guarantees a vertical range
    // to scroll through.
    window.set_document(small_document(200));
    window.resize(700, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView* grid = grid_of(window);
    auto* frozen = window.findChild<QTableView*>(QStringLiteral("StringGrid1_frozen"));
    ASSERT_NE(frozen, nullptr);

    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(2));
    // Sharing one selection model makes a selection in either view show in both.
    EXPECT_EQ(frozen->selectionModel(), grid->selectionModel());
    // The frozen view is exactly as wide as its two columns; wider, it would cover part of the
    // third, and narrower, it would cut the name.
    EXPECT_EQ(frozen->width(), grid->columnWidth(0) + grid->columnWidth(1));

    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    // Half of the range, so that a frozen view stuck at the top or at the bottom would not match.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();

    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
    // A point just inside the frozen view must still hit column 0 although the grid below has been
    // scrolled to its far right.
    const QModelIndex top_left = frozen->indexAt(QPoint(2, 2));
    EXPECT_EQ(top_left.column(), 0);
    // Only the rows are compared: at the same height both views must show the same analysis,
    // otherwise a name would stand beside another analysis' values.
    EXPECT_EQ(top_left.row(), grid->indexAt(QPoint(grid->columnWidth(0) + 2, 2)).row());
}

TEST(MainWindow, OpensADataFileAndKeepsTheTableWhenAFileCannotBeRead) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString good = folder.filePath(QStringLiteral("puits.qzd"));
    ASSERT_TRUE(ecrire_qzd(good.toStdString(), small_document()).ok());
    QFile junk_file(folder.filePath(QStringLiteral("junk.qzd")));
    ASSERT_TRUE(junk_file.open(QIODevice::WriteOnly));
    junk_file.write("\x01\x02\x03 not a table\r\n");
    // Closing flushes the bytes to disk before the window tries to read them.
    junk_file.close();

    const AppFolders folders{folder.path().toStdString(), folder.path().toStdString()};
    MainWindow window(folders);
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    // The dialogs are replaced before the first open_file(), so any question or message goes to
    // the script instead of a box that waits for a click.
    window.set_user_dialogs(dialogs);
    ASSERT_TRUE(window.open_file(good));
    EXPECT_EQ(grid_of(window)->model()->rowCount(), 2);
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("puits.qzd")));
    EXPECT_FALSE(window.is_modified());
    // Reading computes the table: the balance of the analyses is written.
    const int balance = indice_grid(window.document().table.grid, "Balance");
    // The index is used in cell() next, so a missing column has to stop the test here.
    ASSERT_GE(balance, 0);
    EXPECT_FALSE(trim(window.document().table.grid.cell(1, balance)).empty());

    // A copy, not a reference: it keeps the table as it was for the comparison after the two
    // failed readings.
    const Document before = window.document();
    const QString title = window.windowTitle();
    dialogs.choices = {"O", "O"}; // replace the table, whatever is asked
    EXPECT_FALSE(window.open_file(junk_file.fileName()));
    EXPECT_FALSE(window.open_file(folder.filePath(QStringLiteral("absent.qzd"))));
    EXPECT_TRUE(window.document() == before);
    // A failed reading must not leave the name of the refused file in the title either.
    EXPECT_EQ(window.windowTitle(), title);
    // The user has to be told of the failure, so at least one dialog must have come up.
    EXPECT_FALSE(dialogs.calls.empty());
}

// What a new user does first: open the example, type a calcium value, compute, save and read
// the file back.
TEST(MainWindow, TypedValueRecomputesTheBalanceAndSurvivesSavingAndReading) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString example = QStringLiteral(OSTREVA_SOURCE_DIR "/examples/exemple.qzd");
    // One temporary folder takes both roles, so the files the window keeps there vanish with the
    // test.
    const AppFolders folders{folder.path().toStdString(), folder.path().toStdString()};
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    MainWindow window(folders);
    window.set_user_dialogs(dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.open_file(example));
    // A reference into the window's document, so the later reads see each change without fetching
    // the grid again. The balance below is copied into a string because it must keep its old
    // value.
    const TextGrid& grid = window.document().table.grid;
    const int ca = indice_grid(grid, "Ca");
    const int balance = indice_grid(grid, "Balance");
    ASSERT_GE(ca, 0);
    ASSERT_GE(balance, 0);
    const std::string balance_before = grid.cell(1, balance);

    // Row 1 is the first analysis; row 0 holds the headings.
    window.grid().set_current_cell(1, ca);
    auto* edit1 = window.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_NE(edit1, nullptr);
    // setText() does not count as typing for Qt (no textEdited signal), so the Return key after it
    // is what finishes the entry.
    edit1->setText(QStringLiteral("400"));
    QTest::keyClick(edit1, Qt::Key_Return);
    EXPECT_EQ(grid.cell(1, ca), "400");
    EXPECT_TRUE(window.is_modified());
    EXPECT_EQ(grid.cell(1, balance), balance_before); // computed only when asked

    auto* calculer = window.findChild<QPushButton*>(QStringLiteral("Panel39"));
    ASSERT_NE(calculer, nullptr);
    // A Qt button sends its click on release, so both halves of the mouse action are needed.
    QTest::mousePress(calculer, Qt::LeftButton);
    QTest::mouseRelease(calculer, Qt::LeftButton);
    // 400 mg/L of calcium is about 20 meq/L more cations: the balance turns strongly positive.
    EXPECT_NE(grid.cell(1, balance), balance_before);
    EXPECT_GT(lire_nombre(trim(grid.cell(1, balance))), 50);

    const QString saved = folder.filePath(QStringLiteral("essai.qzd"));
    ASSERT_TRUE(window.file_commands().save_path(saved));
    EXPECT_FALSE(window.is_modified());
    // A second window reads the file with nothing left over from the first, so what matches below
    // has really gone through the file.
    MainWindow reread(folders);
    reread.set_user_dialogs(dialogs);
    ASSERT_TRUE(reread.open_file(saved));
    EXPECT_TRUE(reread.document().table == window.document().table);
    EXPECT_TRUE(reread.document().groups == window.document().groups);
}

TEST(MainWindow, SetsEveryCaptionFromTheLanguageTexts) {
    MainWindow window;
    int captions = 0;
    // Empty texts are skipped and not counted. The object name is added to a failure because the
    // text alone would not tell which control is meant.
    const auto check = [&](const QString& text, const QString& name) {
        if (text.isEmpty())
            return;
        ++captions;
        EXPECT_NE(text.trimmed(), QStringLiteral("...")) << name.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ww("))) << name.toStdString();
    };
    // findChildren() searches at every depth, so controls nested in panels and pages are included.
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        check(button->text(), button->objectName());
    for (const QLabel* label : window.findChildren<QLabel*>())
        check(label->text(), label->objectName());
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        check(box->title(), box->objectName());
    for (const QAction* action : window.findChildren<QAction*>())
        check(action->text(), action->objectName());
    for (const QMenu* menu : window.findChildren<QMenu*>())
        check(menu->title(), menu->objectName());
    // Without a minimum, a window that built no controls would pass all the loops above without a
    // single check.
    EXPECT_GT(captions, 60);
    // The quit button carries language text 9, the program's own caption.
    const auto* quit = window.findChild<QPushButton*>(QStringLiteral("Quitter_Button"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), QString::fromStdString(texte_langue(9)));
}

TEST(MainWindow, WritesTheCounterLine) {
    const std::string prefix = "12 " + texte_langue(97) + "    (\"" + texte_langue(345) + "\" " +
                               texte_langue(47) + " " + texte_langue(48) + " L";
    EXPECT_EQ(counter_line(12, std::nullopt).toStdString(), prefix + "-)");
    EXPECT_EQ(counter_line(12, 7).toStdString(), prefix + "7)");
}

TEST(MainWindow, CounterLineSaysWhereTheNamesWereFound) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Writes the bytes unchanged and returns the full path. The temporary stream is closed before
    // the return, so the file is complete when it is read.
    const auto file = [&](const char* name, const char* bytes) {
        const std::filesystem::path path = folder.filePath(QLatin1String(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    struct Case {
        const char* name;
        const char* bytes;
        std::optional<int> line;
    };
    // Lines count from 1 and blank ones count too: in "sample heading.txt" the headings follow a
    // line of text and an empty line, which gives 3. Comma, tab and semicolon all separate names,
    // lower case is accepted, and a lone CR ends a line, so "Lieu", an empty line and "n, Nom"
    // also give 3. A table of bare numbers has no heading line.
    const Case cases[] = {
        {"data file.qzd", "~DONNEES\r\n2\r\nn,Nom,Ca\r\n1,A,4\r\n", 3},
        {"table.tsv", "n\tNom\tCa\n1\tA\t4\n", 1},
        {"sample heading.txt", "Lieu : Aulnes\n\nSample\tCa\n", 3},
        {"code in lower case.txt", "x\ncode;ca\n", 2},
        {"no heading.txt", "1\t2\n3\t4\n", std::nullopt},
        {"lone CR line ends.tsv", "Lieu\r\rn\tNom\r1\tA\r", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_heading_line(file(c.name, c.bytes)), c.line) << c.name;
    // A file that does not exist gives the same answer as one without headings, with no error
    // raised.
    EXPECT_EQ(name_heading_line(folder.filePath(QStringLiteral("missing")).toStdString()),
              std::nullopt);
    // what is no regular file is not read at all: a pipe with no writer would never end, nor
    // the endless device
    const std::filesystem::path pipe = folder.filePath(QStringLiteral("pipe.tsv")).toStdString();
    // A failed mkfifo() has to stop the test, since the check below would then only see a missing
    // file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path zero = folder.filePath(QStringLiteral("zero.tsv")).toStdString();
    // Both special files end in .tsv, so the name alone cannot tell them from a real table.
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::filesystem::path& special : {pipe, zero})
        EXPECT_EQ(name_heading_line(special), std::nullopt) << special;

    // A file read shows the line of its headings; a document put in place by other means keeps
    // the line of the file it came from.
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    // Reading a file records it among the recent files of the program folder.
    MainWindow window(AppFolders{{}, folder.path().toStdString()});
    window.set_user_dialogs(dialogs);
    const auto* counter = window.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(counter, nullptr);
    // The empty file only supplies the path; ecrire_qzd() then writes the real content over it.
    const std::filesystem::path data = file("read.qzd", "");
    ASSERT_TRUE(ecrire_qzd(data, small_document(2)).ok());
    ASSERT_TRUE(window.open_file(QString::fromStdString(data.string())));
    EXPECT_EQ(counter->text(), counter_line(2, 3));
}

TEST(MainWindow, DrawsTheFixedColumnsInTheGridsFont) {
    MainWindow window;
    window.set_document(small_document());
    window.resize(1280, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto* grid = window.findChild<AnalysisGrid*>(QStringLiteral("StringGrid1"));
    ASSERT_NE(grid, nullptr);
    // With no fixed columns the frozen view would have nothing to draw and the comparison would
    // mean nothing.
    ASSERT_GT(grid->fixed_columns(), 0);
    // QFontInfo describes the font really used on screen, whereas the QFont holds only what was
    // asked for, so the sizes are compared through it.
    const QTableView* frozen = grid->frozen_view();
    // the cells are painted with their viewport's font, the headings with their header's
    EXPECT_EQ(QFontInfo(frozen->viewport()->font()).pointSizeF(),
              QFontInfo(grid->viewport()->font()).pointSizeF());
    EXPECT_EQ(QFontInfo(frozen->horizontalHeader()->font()).pointSizeF(),
              QFontInfo(grid->horizontalHeader()->font()).pointSizeF());
    // Equal sizes are not enough: both views could share a font that is too large. This sets an
    // upper limit.
    EXPECT_LT(QFontInfo(grid->viewport()->font()).pointSizeF(), 9);
}

TEST(MainWindow, TheFixedHelpPanelHasRoomForItsLines) {
    // Each size gets a new window, so the panel is laid out from its start text and not from a
    // layout left by the other size.
    for (const QSize size : {QSize(1280, 720), QSize(1600, 1000)}) {
        MainWindow window;
        window.set_document(small_document());
        // before the mouse brings any help: the start text on one line
        const auto* first = window.findChild<QLabel*>(QStringLiteral("Label_aide1"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text(), QStringLiteral("aide en ligne"));
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Lets pending layout events run, so that the widths read below are the final ones.
        QCoreApplication::processEvents();
        for (const char* name : {"Label_aide1", "Label_aide2", "Label_aide3"}) {
            const auto* label = window.findChild<QLabel*>(QLatin1String(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_TRUE(label->isVisible()) << name;
            // the start line whole, and room for a help line
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << name;
            // The start text is short, so a width that fits it proves little. This asks for room
            // for about 40 characters, for example 240 pixels when the average character is 6
            // pixels wide.
            EXPECT_GE(label->width(), 40 * label->fontMetrics().averageCharWidth())
                << name << " at " << size.width();
        }
        // nothing stands over the lines
        const auto* panel = window.findChild<QWidget*>(QStringLiteral("Panel_aide"));
        const auto* floating =
            window.findChild<QWidget*>(QStringLiteral("CheckBox_aide_flottante"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(floating, nullptr);
        EXPECT_TRUE(floating->isVisible());
        // Positions are relative to each widget's own parent, so both rectangles are mapped to the
        // window before they are compared.
        const QRect panel_rect(panel->mapTo(&window, QPoint(0, 0)), panel->size());
        const QRect box_rect(floating->mapTo(&window, QPoint(0, 0)), floating->size());
        EXPECT_FALSE(panel_rect.intersects(box_rect)) << size.width();
    }
}

TEST(MainWindow, CounterLineFollowsEveryWriterOfTheTable) {
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    MainWindow window;
    window.set_user_dialogs(dialogs);
    const auto* counter = window.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(counter, nullptr);
    // The documents in this test do not come from a file, so the expected line has no heading
    // number and ends in "L-)".
    const auto counts = [&](int analyses) {
        return counter->text() == counter_line(analyses, std::nullopt);
    };
    DocumentSession& session = window.session();

    window.set_document(small_document(2));
    EXPECT_TRUE(counts(2)) << "a document put in place";
    // "Insérer une analyse", answered "at the current analysis".
    dialogs.choices.emplace_back("O");
    window.table_editor().insert_analysis();
    EXPECT_TRUE(counts(3)) << "the table editor's insertion";
    // A writer the window knows nothing of changes the table as a whole.
    session.change_table([](Document& document) {
        // Inside a lambda ASSERT_TRUE leaves only the lambda; if the insertion fails, the test
        // goes on and the count of 4 below fails as well.
        ASSERT_TRUE(inserer_analyse(document, 1, InsertPlace::below_current));
    });
    EXPECT_TRUE(counts(4)) << "a whole-table change";
    // A value typed into an empty table gives it its first analysis through a cell change.
    session.replace_document(new_document());
    EXPECT_TRUE(counts(0)) << "an empty table";
    // The function passed in returns whether the value was stored. Here the name "Source" goes
    // into row 1, column 1 of a table that has no analysis yet, and the counter has to go from 0
    // to 1.
    session.change_cells(1, 1, 1, 1, [&](Document& document) {
        return commit_typed_value(document.table, 1, 1, "Source", session.workspace().ions).stored;
    });
    EXPECT_TRUE(counts(1)) << "a cell typed into the empty table";
}

TEST(MainWindow, DoubleClickOnAGroupeCellWritesTheGroupSelectedInTheGroupTable) {
    MainWindow window;
    window.set_document(SampleTable({"n", "Nom", "Groupe"}, {{"1", "Source", ""}}).document());
    auto* groups = window.findChild<QTableWidget*>(QStringLiteral("StringGrid2"));
    ASSERT_NE(groups, nullptr);
    const int groupe = indice_grid(window.document().table.grid, "Groupe");
    // Row 6 of the group table is group 7; an empty "Groupe" cell takes the selected group.
    groups->setCurrentCell(6, 1);
    // Called directly, without a mouse event: this checks what happens to the cell, not how the
    // click reaches it.
    window.table_editor().columns().toggle_cell(1, groupe);
    EXPECT_EQ(window.document().table.grid.cell(1, groupe), "7");
    EXPECT_TRUE(window.is_modified());
}

TEST(BundledExample, IsFoundBesideTheExecutableOrInItsShareFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir base(root.path());
    // Creates the missing folders and then an empty file, since the search only has to find it. An
    // ASSERT in here ends the lambda, not the test.
    const auto make_file = [&](const QString& relative) {
        ASSERT_TRUE(base.mkpath(QFileInfo(base.filePath(relative)).path()));
        QFile file(base.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    make_file(QStringLiteral("tree/examples/exemple.qzd"));
    make_file(QStringLiteral("prefix/share/ostreva/examples/exemple.qzd"));
    ASSERT_TRUE(base.mkpath(QStringLiteral("tree/a/b/c/d")));
    ASSERT_TRUE(base.mkpath(QStringLiteral("prefix/bin")));
    ASSERT_TRUE(base.mkpath(QStringLiteral("elsewhere")));

    struct FindCase {
        const char* executable_folder;
        const char* expected;
    };
    // From tree/a/b/c the parents are tree/a/b, tree/a and tree, so the third one holds
    // examples/exemple.qzd. From tree/a/b/c/d the third parent is tree/a and the search ends one
    // folder too early. The prefix case goes up from bin and down into share/ostreva.
    const FindCase cases[] = {// three parents are searched, not four
                              {"tree", "tree/examples/exemple.qzd"},
                              {"tree/a/b/c", "tree/examples/exemple.qzd"},
                              {"tree/a/b/c/d", ""},
                              {"prefix/bin", "prefix/share/ostreva/examples/exemple.qzd"},
                              {"elsewhere", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable_folder);
        const QString found =
            bundled_example_path(base.filePath(QString::fromUtf8(c.executable_folder)));
        // An empty expectation has to stay an empty string: filePath() with an empty name would
        // give the base folder instead.
        const QString expected =
            *c.expected == '\0' ? QString()
                                : QDir::cleanPath(base.filePath(QString::fromUtf8(c.expected)));
        EXPECT_EQ(found, expected);
    }
}

} // namespace
} // namespace ostreva

namespace ostreva {
namespace {

// The caption-like texts of the window and of its menus, by object (the object's name when it
// has one), leaving out the labels that show data rather than a caption.
std::map<QString, QString> window_captions(QWidget& window) {
    // These texts change with the table or with the current analysis, so a comparison between
    // languages would take data for captions.
    const QStringList data_labels = {
        QStringLiteral("Label1"), QStringLiteral("Label5"), QStringLiteral("Label42"),
        QStringLiteral("Label_calcul"), QStringLiteral("Label65"), QStringLiteral("Label66"),
        QStringLiteral("Label68"), QStringLiteral("Label8"), QStringLiteral("Label4"),
        QStringLiteral("Label10"), QStringLiteral("Label45"),
        // the Stabler segment panels show ion formulas and the alkalinity text typed in Edit2
        QStringLiteral("Ca_Panel"), QStringLiteral("Mg_Panel"), QStringLiteral("Na_Panel"),
        QStringLiteral("K_Panel"), QStringLiteral("Alcalinite_Panel"), QStringLiteral("SO4_Panel"),
        QStringLiteral("Cl_Panel"), QStringLiteral("NO3_Panel"), QStringLiteral("H_Panel"),
        QStringLiteral("OH_Panel")};
    std::map<QString, QString> captions;
    // Unnamed objects get the keys "#0", "#1" and so on in the order they are found. Two maps can
    // only be compared while the same unnamed objects have a text in both, because one more or one
    // less shifts all the later numbers.
    int unnamed = 0;
    const auto keep = [&](const QObject* object, const QString& text) {
        // Returning before the key is made keeps skipped objects from using up a number.
        if (text.trimmed().isEmpty() || data_labels.contains(object->objectName()))
            return;
        const QString key = object->objectName().isEmpty()
                                ? QStringLiteral("#") + QString::number(unnamed++)
                                : object->objectName();
        // When several objects share a name, the last one found replaces the others in the map.
        captions[key] = text;
    };
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        keep(button, button->text());
    for (const QLabel* label : window.findChildren<QLabel*>())
        keep(label, label->text());
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        keep(box, box->title());
    for (const QAction* action : window.findChildren<QAction*>())
        keep(action, action->text());
    for (const QMenu* menu : window.findChildren<QMenu*>())
        keep(menu, menu->title());
    return captions;
}

TEST(MainWindow, RelabelsEveryControlInEachLanguageAndBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const AppFolders folders{OSTREVA_LANGUAGE_DIR, folder.path().toStdString()};
    MainWindow window(folders);
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    window.set_user_dialogs(dialogs);
    // Taken before any language file is loaded, so these are the built-in texts. The map serves
    // twice: to find captions that did not change, and to check that French comes back complete.
    const std::map<QString, QString> french = window_captions(window);
    // Keeps the test from passing on a nearly empty map, where the loops below would have little
    // to check.
    EXPECT_GT(french.size(), 150u);

    // Texts that read the same in French and in the other language may stay.
    const auto same_in_both = [](const LanguageTexts& other) {
        QStringList same;
        const LanguageTexts built_in;
        // Texts are numbered from 1, and the shorter of the two lists sets the limit so that no
        // number is read past its end.
        for (int n = 1; n < std::min(other.size(), built_in.size()); ++n) {
            if (other.texte_langue(n) == built_in.texte_langue(n))
                same.append(QString::fromStdString(built_in.texte_langue(n)));
        }
        return same;
    };
    // The language names stay in their own language, so that anyone finds theirs.
    const QStringList language_names = {QStringLiteral("Francais1"), QStringLiteral("Anglais1"),
                                        QStringLiteral("Allemand1"), QStringLiteral("Portugais1")};
    for (const char* file : {"Ostreva_lng.en.txt", "Ostreva_lng.de.txt", "Ostreva_lng.es.txt"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(window.language_menu().choose_language(file));
        const QStringList same = same_in_both(current_language_texts());
        // The captions are collected anew for each language, because the controls change their
        // texts in place.
        for (const auto& [name, text] : window_captions(window)) {
            EXPECT_FALSE(text.contains(QStringLiteral("ww("))) << name.toStdString();
            const auto before = french.find(name);
            // Three cases need no further check: a control without a caption in the French map, a
            // caption that did change, and a language name, which is meant to stay.
            if (before == french.end() || before->second != text || language_names.contains(name))
                continue;
            // A caption left as it was: only a text both languages write alike.
            bool allowed = false;
            // Both sides are trimmed because a caption may carry spaces around its text.
            for (const QString& shared : same)
                allowed = allowed || text.trimmed() == shared.trimmed();
            EXPECT_TRUE(allowed) << name.toStdString() << ": " << text.toStdString();
        }
    }

    ASSERT_TRUE(window.language_menu().choose_language("Ostreva_lng.fr.txt"));
    // Compares the whole maps, so one caption left in Spanish, or one that appeared or vanished on
    // the way, makes this fail.
    EXPECT_EQ(window_captions(window), french);

    // "avec n°" shows each text's number: the quit button starts with 9.
    window.language_menu().with_numbers_action()->trigger();
    const auto* quit = window.findChild<QPushButton*>(QStringLiteral("Quitter_Button"));
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->text().startsWith(QStringLiteral("9 "))) << quit->text().toStdString();
    window.language_menu().with_numbers_action()->trigger();
    // Switching the numbers off must remove them from all the captions, not just from the quit
    // button.
    EXPECT_EQ(window_captions(window), french);
}

// A table changed and then lost with the process (a crash) comes back at the next start.
TEST(MainWindow, OpensThePiperDiagramInPlaceOfTheTableZoomsItAndComesBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const AppFolders folders{OSTREVA_LANGUAGE_DIR, folder.path().toStdString()};
    // The backup lies in the writable folder, which is new and empty, so its existence later shows
    // that this window wrote it.
    const QString backup = folder.filePath(QStringLiteral("~ostreva.qzd"));
    MainWindow window(folders);
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    window.set_user_dialogs(dialogs);
    ASSERT_TRUE(window.open_file(QStringLiteral(OSTREVA_SOURCE_DIR "/examples/exemple.qzd")));
    window.show();
    ASSERT_EQ(window.shown_diagram(), nullptr);

    // The grouping panel floats over the table and leaves with it.
    window.findChild<QPushButton*>(QStringLiteral("Panel55"))->click();
    auto* grouping = window.findChild<QWidget*>(QStringLiteral("Panel60"));
    ASSERT_TRUE(grouping != nullptr && grouping->isVisible());
    auto* piper = window.findChild<QPushButton*>(QStringLiteral("Panel_piper"));
    ASSERT_NE(piper, nullptr);
    ASSERT_TRUE(piper->isEnabled());
    piper->click();
    EXPECT_FALSE(grouping->isVisible());
    // The table is kept in the backup before the diagram can change its groups.
    EXPECT_TRUE(QFile::exists(backup));
    DiagramWindow* page = window.shown_diagram();
    ASSERT_EQ(page, window.page<PiperWindow>());
    EXPECT_FALSE(grid_of(window)->isVisible());
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("P i p e r")));
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("exemple.qzd")));
    DrawingSize& size = window.drawing_size();
    EXPECT_EQ(size.width(), size.height()); // the Piper diagram is square
    // The drawing size is shared through the window, so the image on the page has to follow it
    // exactly.
    EXPECT_EQ(page->screen_image().size(), QSize(size.width(), size.height()));

    // "+" and Page Down zoom in by 12/10, "-" and Page Up zoom out by 10/12.
    const int side = size.width();
    page->common_button(QStringLiteral("Zoom_plus"))->click();
    EXPECT_EQ(size.width(), side * 12 / 10);
    QTest::keyClick(page, Qt::Key_PageUp);
    EXPECT_EQ(size.width(), side * 12 / 10 * 10 / 12);
    QTest::keyClick(page, Qt::Key_PageDown);
    EXPECT_EQ(page->screen_image().width(), size.width());
    page->common_button(QStringLiteral("Zoom_moins"))->click();
    // Clicks only while the next step would stay within 2500. From 2000 the page goes to 2400 and
    // the loop stops, as 2880 would be too large; the click after it must then change nothing. The
    // loop ends only because each click really enlarges the drawing.
    while (size.width() * 12 / 10 <= 2500)
        page->common_button(QStringLiteral("Zoom_plus"))->click();
    const int largest = size.width();
    page->common_button(QStringLiteral("Zoom_plus"))->click(); // refused at its limit
    EXPECT_EQ(size.width(), largest);

    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(window.shown_diagram(), nullptr);
    EXPECT_TRUE(grid_of(window)->isVisible());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Ostreva")));

    window.findChild<QAction*>(QStringLiteral("Piper1"))->trigger();
    // Opening the diagram again from the menu brings back the same window object, not a second
    // one.
    ASSERT_EQ(window.shown_diagram(), page);
    page->common_button(QStringLiteral("Tableau"))->click();
    EXPECT_EQ(window.shown_diagram(), nullptr);
}

// Walks the main window's page list: a page added to it is opened from its strip button and
// its menu entry and brought back here, with no line of its own.
TEST(MainWindow, OpensEveryPageOfItsListFromItsButtonAndMenuEntryAndComesBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MainWindow window(AppFolders{OSTREVA_LANGUAGE_DIR, folder.path().toStdString()});
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    window.set_user_dialogs(dialogs);
    ASSERT_TRUE(window.open_file(QStringLiteral(OSTREVA_SOURCE_DIR "/examples/exemple.qzd")));
    window.show();
    const std::span<const DiagramPageEntry> entries = diagram_page_entries();
    ASSERT_FALSE(entries.empty());
    for (const DiagramPageEntry& entry : entries) {
        DiagramWindow& page = window.page(entry);
        // Two entries must give the same window exactly when they have the same make function, and
        // different windows otherwise.
        for (const DiagramPageEntry& other : entries) // entries of one window class share it
            EXPECT_EQ(&window.page(other) == &page, other.make == entry.make);
        for (const char* name : {entry.button, entry.menu}) {
            // An entry may lack a button or a menu name; an empty name is skipped.
            if (*name == '\0')
                continue;
            SCOPED_TRACE(name);
            // The name is looked up as a push button first and, failing that, as an action, so one
            // loop handles both ways in.
            if (auto* button = window.findChild<QPushButton*>(QLatin1String(name))) {
                ASSERT_TRUE(button->isEnabled());
                button->click();
            } else {
                auto* action = window.findChild<QAction*>(QLatin1String(name));
                ASSERT_NE(action, nullptr);
                ASSERT_TRUE(action->isEnabled());
                action->trigger();
            }
            EXPECT_EQ(window.shown_diagram(), &page);
            EXPECT_FALSE(grid_of(window)->isVisible());
            EXPECT_EQ(window.windowTitle(), page.windowTitle());
            EXPECT_TRUE(page.windowTitle().contains(QStringLiteral("exemple.qzd")));
            EXPECT_FALSE(page.screen_image().isNull());
            // Going back after each opening means the next one also starts from the table page.
            QTest::keyClick(&page, Qt::Key_Escape);
            EXPECT_EQ(window.shown_diagram(), nullptr);
            EXPECT_TRUE(grid_of(window)->isVisible());
            EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Ostreva")));
        }
    }

    // A file name given while a page is shown reaches every page's caption and the window's.
    const DiagramPageEntry& last = entries.back();
    ASSERT_TRUE(window.open_page(QLatin1String(last.menu)));
    window.session().set_file_name(QStringLiteral("autre.qzd"));
    // All the pages exist by now, since page() was called for each entry above. Those not shown
    // must be renamed too, or they would open later with the old file name.
    for (const DiagramPageEntry& entry : entries)
        EXPECT_TRUE(window.page(entry).windowTitle().endsWith(QStringLiteral("(autre.qzd)")));
    EXPECT_EQ(window.windowTitle(), window.page(last).windowTitle());
    window.back_to_table();
}

TEST(MainWindow, ShowsThePiperDiagramBesideTheGridAloneFollowingTheCurrentRow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MainWindow window(AppFolders{OSTREVA_LANGUAGE_DIR, folder.path().toStdString()});
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    window.set_user_dialogs(dialogs);
    ASSERT_TRUE(window.open_file(QStringLiteral(OSTREVA_SOURCE_DIR "/examples/exemple.qzd")));
    window.resize(1280, 720);
    window.show();
    window.open_page(QStringLiteral("Piper1"));
    PiperWindow& piper = *window.page<PiperWindow>();
    // Kept from before the diagram moves beside the grid, to be compared with the image drawn
    // there.
    const QImage drawn = piper.screen_image();

    piper.findChild<QPushButton*>(QStringLiteral("Button7"))->click();
    // The new split is laid out through events, so they have to run before the widths are
    // compared.
    QApplication::processEvents();
    EXPECT_EQ(window.shown_diagram(), &piper);
    QTableView* grid = grid_of(window);
    ASSERT_TRUE(grid->isVisible());
    EXPECT_GT(piper.width(), grid->width()) << "two thirds for the diagram";
    // The pane beside the diagram is the grid alone, none of the table page's other controls.
    for (const char* other : {"Panel_boutons", "Label1", "Edit1", "Panel_aide", "Quitter_Button"}) {
        SCOPED_TRACE(other);
        auto* control = window.findChild<QWidget*>(QLatin1String(other));
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->isVisible());
    }
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("Page_tableau"))->isVisible());
    // The whole drawing lies in its view: no triangle is cut at the pane's edge.
    auto* view = piper.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(view, nullptr);
    EXPECT_LE(piper.screen_image().width(), view->viewport()->width());
    EXPECT_LE(piper.screen_image().height(), view->viewport()->height());

    // Moving in the table draws the current analysis' triangle and erases the previous one; the
    // grid keeps the current row in sight.
    window.grid().set_current_cell(3, 1);
    // The image for row 3 is the reference for the moves that follow.
    const QImage third = piper.screen_image();
    EXPECT_NE(third, drawn);
    window.grid().set_current_cell(40, 1);
    EXPECT_NE(piper.screen_image(), third);
    // Analysis 40 is row 39 of the model, which counts from 0.
    const QRect row_40 = grid->visualRect(grid->model()->index(39, 1));
    EXPECT_TRUE(grid->viewport()->rect().intersects(row_40));
    window.grid().set_current_cell(3, 1);
    // An identical image after going to row 40 and back shows that no trace of the other triangle
    // stays on the drawing.
    EXPECT_EQ(piper.screen_image(), third);

    // Back to the table, the grid is in its place among the table's controls again.
    window.back_to_table();
    EXPECT_EQ(window.shown_diagram(), nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("Label1"))->isVisible());
    // isAncestorOf() checks that the grid belongs to the table page again; being visible alone
    // would also hold for a grid left in the diagram's pane.
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("Page_tableau"))->isAncestorOf(grid));
}

TEST(MainWindow, KeepsAChangedTableInTheBackupForTheNextStart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const AppFolders folders{OSTREVA_LANGUAGE_DIR, folder.path().toStdString()};
    const QString example = QStringLiteral(OSTREVA_SOURCE_DIR "/examples/exemple.qzd");
    const QString backup = folder.filePath(QStringLiteral("~ostreva.qzd"));
    Document changed;
    {
        MainWindow window(folders);
        ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
        window.set_user_dialogs(dialogs);
        ASSERT_TRUE(window.open_file(example));
        // Row 2, column 1 is the name of the second analysis.
        window.grid().set_current_cell(2, 1);
        auto* edit1 = window.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        ASSERT_NE(edit1, nullptr);
        edit1->setText(QStringLiteral("Forage repris"));
        QTest::keyClick(edit1, Qt::Key_Return);
        ASSERT_TRUE(window.is_modified());
        EXPECT_FALSE(QFile::exists(backup)); // written a moment later, not on every key
        // Waits with the event loop running, so the delayed writing can take place, and gives up
        // after 8 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(backup); }, 8000));
        // Copied while the window still exists, because its document goes with it at the end of
        // the block.
        changed = window.document();
    } // the window goes without its exit sequence, as with a killed process

    MainWindow next(folders);
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    dialogs.choices = {"O"}; // read the backup back
    next.set_user_dialogs(dialogs);
    // The list holds the program name only. With no data file given at the start, the backup is
    // what there is to offer.
    EXPECT_EQ(StartupSequence(next).traite_parametre({QStringLiteral("ostreva")}),
              StartOutcome::backup_read);
    // The table read back has not been saved under a file name of its own, so it must still count
    // as modified.
    EXPECT_TRUE(next.is_modified());
    EXPECT_EQ(next.document().table.grid.cell(2, 1), "Forage repris");
    EXPECT_TRUE(next.document().table == changed.table);
}

} // namespace
} // namespace ostreva

namespace ostreva {
namespace {

// What of an option column a user cannot reach or read: the last control out of the scrolled
// view, a control narrower than its caption needs, or one past the column's right edge.
std::vector<std::string> option_column_faults(DiagramWindow& page) {
    // Faults are collected instead of asserted, so one run lists them all and the caller adds the
    // window size, language and page to each.
    std::vector<std::string> faults;
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("ScrollBox_options"));
    auto* quit = page.findChild<QPushButton*>(QStringLiteral("Quitter_Button7"));
    if (scroll == nullptr || quit == nullptr)
        return {"no option column or no Quitter_Button7"};
    QWidget* viewport = scroll->viewport();
    // Scrolling first and then running events gives the column its final layout before anything is
    // measured.
    scroll->ensureWidgetVisible(quit, 0, 0);
    QApplication::processEvents();
    for (auto* control : scroll->widget()->findChildren<QWidget*>()) {
        // Hidden controls and plain containers are passed over; only visible buttons and labels
        // carry something to read or click.
        if (!control->isVisibleTo(scroll->widget()) ||
            !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)))
            continue;
        const std::string name = control->objectName().toStdString();
        // Measured on the scrolled content, so the result does not depend on how far the column
        // has been scrolled down. QRect::right() is left + width - 1: a control 200 wide at 0 ends
        // at 199 and just fits a viewport of 200.
        const QRect on_column(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
        if (on_column.right() >= viewport->width())
            faults.push_back(name + " passes the column's right edge " +
                             std::to_string(on_column.right()) + " " +
                             std::to_string(viewport->width()) + " min " +
                             std::to_string(scroll->widget()->minimumSizeHint().width()));
        // A label with wrapped lines needs more height the narrower it is, so its need is asked
        // for at the width it really has.
        const int needed_height = control->hasHeightForWidth()
                                      ? control->heightForWidth(control->width())
                                      : control->minimumSizeHint().height();
        if (control->width() < control->minimumSizeHint().width() ||
            control->height() < needed_height)
            faults.push_back(name + " is cut");
    }
    // Button7 is not on every page, so a null or hidden one is passed over below.
    for (QWidget* last :
         {static_cast<QWidget*>(quit), page.findChild<QWidget*>(QStringLiteral("Button7"))}) {
        if (last == nullptr || !last->isVisibleTo(&page))
            continue;
        // Each control is brought into view separately and measured against the viewport
        // afterwards; a rectangle taken before the scrolling would be out of date.
        scroll->ensureWidgetVisible(last, 0, 0);
        const QRect shown(last->mapTo(viewport, QPoint(0, 0)), last->size());
        if (!viewport->rect().contains(shown))
            faults.push_back(last->objectName().toStdString() + " cannot be scrolled into view " +
                             std::to_string(shown.top()) + "+" + std::to_string(shown.height()) +
                             " in " + std::to_string(viewport->height()) + " content " +
                             std::to_string(scroll->widget()->height()));
        // A control squeezed to a few pixels would still lie inside the viewport and pass the
        // check above, so its height is tested as well.
        if (last->height() < last->minimumSizeHint().height() || last->height() < 10)
            faults.push_back(last->objectName().toStdString() + " is a sliver");
    }
    return faults;
}

TEST(MainWindow, EveryOptionColumnCanBeScrolledToItsLastControlAndReadInEachLanguage) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MainWindow window(AppFolders{OSTREVA_LANGUAGE_DIR, folder.path().toStdString()});
    ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
    window.set_user_dialogs(dialogs);
    ASSERT_TRUE(window.open_file(QStringLiteral(OSTREVA_SOURCE_DIR "/examples/exemple.qzd")));
    window.show();
    // Each size is tried with each language and each page, because a longer caption can wrap or
    // widen a column that fits in French.
    for (const QSize size : {QSize(1280, 720), QSize(1600, 1000), QSize(2560, 1440)}) {
        window.resize(size);
        for (const char* file : {"Ostreva_lng.fr.txt", "Ostreva_lng.es.txt", "Ostreva_lng.de.txt",
                                 "Ostreva_lng.en.txt"}) {
            ASSERT_TRUE(window.language_menu().choose_language(file));
            for (const DiagramPageEntry& entry : diagram_page_entries()) {
                SCOPED_TRACE(std::to_string(size.width()) + " " + file + " " + entry.menu);
                ASSERT_TRUE(window.open_page(QLatin1String(entry.menu)));
                // The page has just been opened in a new size or language; its layout has to
                // settle before it is measured.
                QApplication::processEvents();
                for (const std::string& fault : option_column_faults(window.page(entry)))
                    ADD_FAILURE() << fault;
                window.back_to_table();
            }
        }
    }
    // The texts are read through free functions such as texte_langue(), so the chosen language
    // outlasts this window. Later tests expect French captions.
    ASSERT_TRUE(window.language_menu().choose_language("Ostreva_lng.fr.txt"));
}

} // namespace
} // namespace ostreva

namespace ostreva {
namespace {

TEST(MainWindow, PaintsItsVerticalGradientBehindTheTableControls) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MainWindow window(AppFolders{OSTREVA_LANGUAGE_DIR, folder.path().toStdString()});
    window.resize(1280, 720);
    window.show();
    // grab() renders the window into an image, so no other window on the screen can get into the
    // picture.
    const QImage shown = window.grab().toImage();
    // Band i of 256 is top + i × (bottom − top) div 255, from RGB(133, 242, 248) to
    // RGB(21, 95, 185); the left margin of the table page is bare window.
    for (const int y : {window.height() / 3, window.height() / 2, window.height() * 4 / 5}) {
        SCOPED_TRACE(y);
        // The division only gives a first guess, as rounding can leave it one band off; the loops
        // then find the band whose first row is at or above y while the next one starts below.
        // With a height of 720 and y = 576 the guess is 204, but band 205 already starts at 205 ×
        // 720 / 256 = 576, so 205 is right and the colour is RGB(43, 124, 198).
        int band = y * 256 / window.height();
        while ((band + 1) * window.height() / 256 <= y)
            ++band;
        while (band * window.height() / 256 > y)
            --band;
        const QColor expected(133 + band * (21 - 133) / 255, 242 + band * (95 - 242) / 255,
                              248 + band * (185 - 248) / 255);
        EXPECT_EQ(shown.pixelColor(2, y), expected);
    }
}

} // namespace
} // namespace ostreva
