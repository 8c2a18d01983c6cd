/*
 * Drives a real main window and checks what a user would see of it: title, headings, column
 * widths, the frozen columns and the rows left after a load. The window tests build their
 * documents in memory with small_document(), hand them over with set_document() or as files, and
 * read the result back through the grid found by its object name. The loading test writes its
 * files into a temporary folder first, so the row counts it expects follow from the same helper.
 * The search for the bundled example needs no window and is tried on a tree of empty files.
 */
#include "app/main_window.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "io/qzd.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace ostreva {
namespace {

// A small document: two analyses, one of them with a name too long for its column's sample.
Document small_document(int rows = 2) {
    Document document = new_document();
    AnalysisTable& table = document.table;
    // Grid row 0 holds the headings, so two analyses need three grid rows, while analysis_count
    // leaves the heading row out.
    table.grid.set_row_count(rows + 1);
    table.analysis_count = rows;
    const int ca = indice_grid(table.grid, "Ca");
    for (int row = 1; row <= rows; ++row) {
        table.grid.set(row, 0, std::to_string(row));
        table.grid.set(row, 1, "Forage " + std::to_string(row));
        table.grid.set(row, ca, "41.3");
    }
    // Replaces "Forage 1" once the loop is done; the tests rely on this exact text in analysis 1.
    table.grid.set(1, 1, "Source des Aulnes");
    return document;
}

// The object name is the link between window and tests: with another name or type the result is
// null.
QTableView* grid_of(MainWindow& window) {
    return window.findChild<QTableView*>(QStringLiteral("StringGrid1"));
}

TEST(MainWindow, ShowsTheHeadingsAndTheFirstAnalysis) {
    MainWindow window;
    window.set_document(small_document(), QStringLiteral("essai.qzd"));
    window.show();
    // Positions and visible areas settle once the window is laid out, so the test waits for it
    // before measuring.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.objectName(), QStringLiteral("TForm1"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ostreva (essai.qzd)"));
    QTableView* grid = grid_of(window);
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    EXPECT_GT(grid->horizontalHeader()->sectionSize(1), 0);

    // Model row 0 is analysis 1, which is grid row 1 in the document: the model does not count the
    // heading row.
    const QModelIndex name = model->index(0, 1);
    EXPECT_EQ(name.data().toString(), QStringLiteral("Source des Aulnes"));
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(name)));
    // The heading row is the header, not a scrolling row, and every row has the same height.
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid->rowHeight(0), grid->rowHeight(1));
}

TEST(MainWindow, KeepsNumberAndNameInPlaceWhenScrollingSideways) {
    MainWindow window;
    window.set_document(small_document(200));
    // A small window over 200 rows leaves something to scroll both ways; otherwise the scroll bars
    // would stay at 0 and nothing would be tried.
    window.resize(700, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView* grid = grid_of(window);
    auto* frozen = window.findChild<QTableView*>(QStringLiteral("StringGrid1_frozen"));
    ASSERT_NE(frozen, nullptr);

    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(2));
    // Both views share one selection model, so a cell selected in one is selected in the other
    // without any copying.
    EXPECT_EQ(frozen->selectionModel(), grid->selectionModel());
    EXPECT_EQ(frozen->width(), grid->columnWidth(0) + grid->columnWidth(1));

    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    // Lets the queued scroll and layout events run before positions are read.
    QCoreApplication::processEvents();

    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
    const QModelIndex top_left = frozen->indexAt(QPoint(2, 2));
    EXPECT_EQ(top_left.column(), 0);
    // Just the rows are compared, so it does not matter which column has been scrolled under this
    // point: at the same height both views must show the same analysis.
    EXPECT_EQ(top_left.row(), grid->indexAt(QPoint(grid->columnWidth(0) + 2, 2)).row());
}

TEST(MainWindow, SizesColumnsFromTheFirstRowsOnly) {
    Document document = small_document(120);
    const std::string long_name(300, 'x');
    document.table.grid.set(100, 1, long_name); // beyond the sampled rows
    MainWindow window;
    window.set_document(document);
    QTableView* grid = grid_of(window);

    // The width must hold the name in analysis 1, which is sampled, yet stay under the 300 letters
    // in analysis 100, which is not.
    const int width = grid->columnWidth(1);
    EXPECT_GE(width, grid->fontMetrics().horizontalAdvance(QStringLiteral("Source des Aulnes")));
    EXPECT_LT(width, grid->fontMetrics().horizontalAdvance(QString::fromStdString(long_name)));
}

QString write_file(const QTemporaryDir& folder, const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QString::fromUtf8(name));
    QFile file(path);
    // EXPECT because ASSERT returns without a value and so does not compile here. The file is
    // closed when the function returns, before a window reads it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(MainWindow, ReadsADataFileOrShowsAnEmptyTable) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString good = folder.filePath(QStringLiteral("puits.qzd"));
    ASSERT_TRUE(ecrire_qzd(good.toStdString(), small_document()).ok);
    QFile good_file(good);
    ASSERT_TRUE(good_file.open(QIODevice::ReadOnly));
    const QByteArray good_bytes = good_file.readAll();
    // The heading row and the first analysis only: the file stops inside its table.
    const qsizetype first_row = good_bytes.indexOf("\r\n", good_bytes.indexOf("n,Nom,")) + 2;
    // The first line end after "n,Nom," closes the heading row and the next one closes analysis 1.
    // Adding 2 keeps each "\r\n" with its line, so the cut falls between two rows.
    const QByteArray cut = good_bytes.left(good_bytes.indexOf("\r\n", first_row) + 2);
    const QString cut_path = write_file(folder, "coupe.qzd", cut);
    const QString junk = write_file(folder, "junk.qzd", "\x01\x02\x03 not a table\r\n");

    // ok and warned are separate because a truncated file still loads: it gives no error, but a
    // warning and the rows that could be read.
    struct LoadCase {
        const char* name;
        QString path;
        bool ok;
        bool warned;
        int rows;
        const char* title;
    };
    const LoadCase cases[] = {
        // rows as written by small_document()
        {"data file", good, true, false, 2, "Ostreva (puits.qzd)"},
        {"file cut after its first analysis", cut_path, true, true, 1, "Ostreva (coupe.qzd)"},
        {"missing file", folder.filePath(QStringLiteral("absent.qzd")), false, false, 0, "Ostreva"},
        {"foreign file", junk, false, false, 0, "Ostreva"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow window;
        // Five analyses under another title are shown first, so 0 rows and a bare "Ostreva" prove
        // that a failed load empties the table instead of keeping the old one.
        window.set_document(small_document(5), QStringLiteral("before.qzd"));
        const QString error = window.load_file(c.path);
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
        EXPECT_EQ(window.load_warnings().isEmpty(), !c.warned);
        EXPECT_EQ(grid_of(window)->model()->rowCount(), c.rows);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
    }
}

TEST(BundledExample, IsFoundBesideTheExecutableOrInItsShareFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir base(root.path());
    const auto make_file = [&](const QString& relative) {
        // QFile does not create missing folders, so the parent folder is made first.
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
    // From tree/a/b/c the third parent is tree, where the example lies; from tree/a/b/c/d the
    // third is tree/a, one short of it.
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
        // Paths are compared as text, hence cleanPath on the expected one; an empty entry means
        // that nothing may be found.
        const QString expected =
            *c.expected == '\0' ? QString()
                                : QDir::cleanPath(base.filePath(QString::fromUtf8(c.expected)));
        EXPECT_EQ(found, expected);
    }
}

} // namespace
} // namespace ostreva
