/*
 * Drives a diagram window and its export window with Qt key, mouse and wheel events, button clicks
 * and direct calls, then compares sizes, pixels, files and messages with values worked out by
 * hand. A small test drawing logs its draw calls, presses and drag offsets, so a test can tell
 * whether something was redrawn, in which mode and at what size. The drawing size is shared
 * between fixture and window, so a zoom made by the window shows in the fixture's own object. The
 * export tests open the window with a button, set format, percent and answers, and then run the
 * export.
 */
#include "core/user_dialogs.h"
#include "support/mouse_events.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/diagrams/export_window.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/program_language.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ostreva {
namespace {

// A square frame and a red disc in the middle; the screen (mode 'E') also gets the black
// border of the drawing, so a picture drawn in the wrong mode shows a black corner.
class TestDiagram final : public DiagramWindow {
public:
    using DiagramWindow::DiagramWindow;

    // Fields follow the argument order of traite_canvas, height before width, because the calls
    // are stored by position.
    struct Call {
        char mode;
        int height;
        int width;
    };
    // Grows with screen drawings and exports alike. Tests compare its length with an earlier
    // snapshot, since the fixture's first drawing is already in it.
    std::vector<Call> calls;
    std::vector<DiagramMouse> clicks;
    // Writable by a test, so that one class can play both a square diagram and one that follows
    // its last screen drawing.
    ExportAspect aspect = ExportAspect::square;

    ExportAspect export_aspect() const override { return aspect; }

    void traite_canvas(char mode, QPainter& painter, int height, int width) override {
        calls.push_back({mode, height, width});
        // The frame takes width first, while this method receives height first; swapping them
        // would go unnoticed on a square drawing.
        const DrawingFrame frame{width, height};
        painter.setPen(Qt::black);
        // With a one-pixel pen, drawRect covers one pixel more than the width and height it is
        // given. The minus ones therefore keep the right and bottom lines inside the picture.
        if (mode == 'E')
            painter.drawRect(0, 0, frame.dim(1000) - 1, frame.height - 1);
        // Positions are given in thousandths, so the frame and disc scale with the picture. At
        // width 900 the frame starts at pixel 90 and the disc is centred on pixel 450, which lets
        // tests probe the middle for red at any zoom.
        painter.drawRect(frame.dim(100), frame.dim(100), frame.dim(800), frame.dim(800));
        painter.setBrush(Qt::red);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(frame.dim(500), frame.dim(500)), frame.dim(250), frame.dim(250));
    }

    // Offsets the base reports while the drawing is dragged with the left button.
    std::vector<std::optional<QPoint>> offsets;
    // Makes the base's dragging() state readable from the tests.
    bool still_dragging() const { return dragging(); }

protected:
    // Logs a press of any button, but starts a drag for the left one alone. The pixel kept here is
    // the origin from which later offsets are measured.
    void mouse_down(const DiagramMouse& mouse) override {
        clicks.push_back(mouse);
        if (mouse.button == Qt::LeftButton)
            begin_drag(mouse.pixel);
    }
    // Stores the empty answers too, so the test can check the moves that must not count as a drag.
    void mouse_move(const DiagramMouse& mouse) override { offsets.push_back(drag_offset(mouse)); }
};

// A screen 1000 pixels high gives a base size of 1000 × 27 div 30 = 900 pixels.
constexpr int k_screen_height = 1000;
constexpr int k_base = 900;

// GoogleTest builds a new fixture for each test, so zoom, recorded calls and wheel setting do not
// carry over from one test to the next.
class DiagramWindowTest : public testing::Test {
protected:
    DiagramWindowTest() : size(k_screen_height), diagram(size, captions) {
        // tall enough that the fit on resize leaves the base size alone (900 + 40 ≤ 1000)
        diagram.resize(1200, 1000);
        diagram.show();
        // Draws once up front, so a screen image exists before the test body runs and a refused
        // action can be told from one that redraws.
        diagram.X_graphe('E');
    }

    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a pointer.
    QPushButton* button(const char* name) {
        QPushButton* found = diagram.common_button(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The widget that shows the drawing. Mouse and wheel events are sent straight to it, so their
    // positions are pixels of the drawing, not of the window.
    QWidget* screen_widget() { return diagram.findChild<QWidget*>(QStringLiteral("Image1")); }

    // Declaration order matters: captions and size come before the diagram built from them, so
    // they are constructed first and destroyed last.
    CaptionRegistry captions;
    DrawingSize size;
    TestDiagram diagram;
};

// The steps form a chain: each expected width is worked from the one before it, so reordering the
// rows changes the numbers.
struct ZoomStep {
    const char* action; // a button's objectName or a key
    int expected_width; // worked by hand from the base 900 with steps of 12/10 and 10/12
};

TEST_F(DiagramWindowTest, ZoomsWithButtonsAndPageKeysAndRedrawsAtTheNewSize) {
    constexpr ZoomStep steps[] = {
        {"Zoom_plus", 1080},  // 900 × 12 div 10
        {"PageDown", 1296},   // 1080 × 12 div 10
        {"Zoom_moins", 1080}, // 1296 × 10 div 12
        {"PageUp", 900},      // 1080 × 10 div 12
    };
    for (const ZoomStep& step : steps) {
        SCOPED_TRACE(step.action);
        const std::string action = step.action;
        // The two key names are handled here; any other action is taken as a button's objectName.
        if (action == "PageDown")
            QTest::keyClick(&diagram, Qt::Key_PageDown);
        else if (action == "PageUp")
            QTest::keyClick(&diagram, Qt::Key_PageUp);
        else
            button(step.action)->click();
        EXPECT_EQ(size.width(), step.expected_width);
        // The format is square here, so height must follow width through the same divisions.
        EXPECT_EQ(size.height(), step.expected_width);
        EXPECT_EQ(diagram.screen_image().size(), QSize(step.expected_width, step.expected_width));
        ASSERT_FALSE(diagram.calls.empty());
        EXPECT_EQ(diagram.calls.back().mode, 'E');
        EXPECT_EQ(diagram.calls.back().width, step.expected_width);
        // Half the width in both directions falls inside the disc, so red proves that the image
        // was repainted at its new size and not just reallocated.
        EXPECT_EQ(diagram.screen_image().pixel(step.expected_width / 2, step.expected_width / 2),
                  qRgb(255, 0, 0));
    }
}

// The two limits work differently. Going up, the next size is checked: 2686 would pass 2500, so
// 2239 stays. Going down, the current size is checked: 173 is still above 150 and may shrink to
// 144, and from there the next step is refused.
TEST_F(DiagramWindowTest, RefusesToZoomPastItsLimitsAndKeepsTheDrawing) {
    QSignalSpy refused(&diagram, &DiagramWindow::zoom_refused);
    // 900 → 1080 → 1296 → 1555 → 1866 → 2239; 2239 × 12 div 10 = 2686 passes 2500
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(diagram.zoom_in());
    EXPECT_EQ(size.width(), 2239);
    const std::size_t drawings = diagram.calls.size();
    QTest::keyClick(&diagram, Qt::Key_PageDown);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(size.width(), 2239);
    EXPECT_EQ(diagram.calls.size(), drawings) << "a refused zoom draws nothing";

    // Puts the shared size back to 900 without going through the window; the next zoom_out starts
    // from that value.
    size.reset_to_base();
    // 900 → 750 → 625 → 520 → 433 → 360 → 300 → 250 → 208 → 173 → 144; 144 ≤ 150 stops
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(diagram.zoom_out());
    EXPECT_EQ(size.width(), 144);
    button("Zoom_moins")->click();
    // The spy was not cleared, so this counts the refused Page Down and the refused button click
    // together.
    EXPECT_EQ(refused.count(), 2);
    EXPECT_EQ(size.width(), 144);
}

TEST_F(DiagramWindowTest, ZoomsWithTheWheelOnlyWhenAsked) {
    ASSERT_NE(screen_widget(), nullptr);
    // Sends one wheel event at once, without the event queue. The pixel delta is left null and the
    // turn is carried by the angle delta, where 120 is one notch of an ordinary wheel.
    const auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(10, 10), screen_widget()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(screen_widget(), &wheel);
    };
    turn(-120);
    EXPECT_EQ(size.width(), k_base) << "without \"Zoom par molette\" the wheel scrolls";
    diagram.set_wheel_zoom(true);
    turn(-120); // down zooms in: 900 × 12 div 10
    EXPECT_EQ(size.width(), 1080);
    // Up zooms out: 1080 × 10 div 12 = 900, exactly the starting width.
    turn(120);
    EXPECT_EQ(size.width(), k_base);
}

TEST_F(DiagramWindowTest, TakesItsKeysBeforeItsControls) {
    // the scroll area would scroll on Page Down; the window zooms instead
    auto* scroll = diagram.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QTest::keyClick(scroll, Qt::Key_PageDown);
    EXPECT_EQ(size.width(), 1080);
    const std::size_t drawings = diagram.calls.size();
    // F4 pressed on a button must still reach the window and cause exactly one new drawing.
    QTest::keyClick(button("Valider"), Qt::Key_F4);
    EXPECT_EQ(diagram.calls.size(), drawings + 1);
}

TEST_F(DiagramWindowTest, GoesBackToTheTableOnEscapeAndTableau) {
    QSignalSpy back(&diagram, &DiagramWindow::back_to_table);
    QTest::keyClick(&diagram, Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);
    // Escape is sent to a child this time, so the window has to catch it before the scroll area
    // does. The count goes up by one, which also shows that the key is not handled twice.
    QTest::keyClick(diagram.findChild<QScrollArea*>(), Qt::Key_Escape);
    EXPECT_EQ(back.count(), 2);
    button("Tableau")->click();
    EXPECT_EQ(back.count(), 3);
    EXPECT_FALSE(button("Imprimer")->isVisible());
}

TEST_F(DiagramWindowTest, ReportsMousePositionsInThousandthsOfTheDrawingWidth) {
    QSignalSpy moved(&diagram, &DiagramWindow::mouse_position);
    ASSERT_NE(screen_widget(), nullptr);
    // W = 900: pixel 450 is 450 × 1000 div 900 = 500, pixel 90 is 100 thousandths
    QTest::mouseClick(screen_widget(), Qt::LeftButton, {}, QPoint(450, 90));
    ASSERT_EQ(diagram.clicks.size(), 1U);
    EXPECT_EQ(diagram.clicks[0].x, 500);
    EXPECT_EQ(diagram.clicks[0].y, 100);
    EXPECT_EQ(diagram.clicks[0].button, Qt::LeftButton);
    // A click may report more than one position, so the test asks for at least one and reads the
    // first, x before y.
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.first().at(0).toInt(), 500);
    EXPECT_EQ(moved.first().at(1).toInt(), 100);

    // after a zoom to 1080 the same pixel is 450 × 1000 div 1080 = 416 thousandths
    diagram.zoom_in();
    QTest::mouseClick(screen_widget(), Qt::LeftButton, {}, QPoint(450, 90));
    ASSERT_EQ(diagram.clicks.size(), 2U);
    EXPECT_EQ(diagram.clicks[1].x, 416);
    // 90 × 1000 div 1080 = 83, with the remainder dropped.
    EXPECT_EQ(diagram.clicks[1].y, 83);
}

TEST_F(DiagramWindowTest, FollowsADragOfTheDrawingUntilTheButtonOrThePageIsLeft) {
    QWidget* image = screen_widget();
    ASSERT_NE(image, nullptr);
    // The third argument is the button that caused the event, the fourth the buttons held during
    // it. A move therefore has no button of its own and shows a held one in the fourth argument
    // alone.
    const auto send = [image](QEvent::Type type, QPointF at, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
        send_mouse(image, type, at, button, buttons);
    };
    // The left button is held, but no press has been seen on the drawing, so there is no origin
    // and no offset.
    send(QEvent::MouseMove, {300, 300}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(image->cursor().shape(), Qt::ClosedHandCursor);
    send(QEvent::MouseMove, {250, 340}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {260, 340}, Qt::NoButton, Qt::NoButton);
    // back to the table in the middle of a drag: the drag is over when the page comes back
    QTest::keyClick(&diagram, Qt::Key_Escape);
    EXPECT_FALSE(diagram.still_dragging());
    // The button still counts as held here, so an empty offset can come only from the drag having
    // been ended by Escape.
    send(QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::LeftButton);

    const std::vector<std::optional<QPoint>> expected = {
        std::nullopt,    // no press yet
        QPoint(-50, 40), // from the press, in pixels of the screen image
        std::nullopt,    // the left button is no longer held
        std::nullopt,    // the page was left
    };
    EXPECT_EQ(diagram.offsets, expected);
}

TEST_F(DiagramWindowTest, ShrinksTheDrawingToFitAShorterWindow) {
    // 700 − 40 = 660: 900 → 750 → 625
    diagram.resize(1200, 700);
    // Lets pending resize and layout events run before the size is read.
    QApplication::processEvents();
    EXPECT_EQ(size.height(), 625);
    EXPECT_EQ(diagram.screen_image().height(), 625);

    // A page that waited hidden in the stack comes with a size of its own, until the stack
    // lays it out: that size fits nothing.
    TestDiagram waiting(size, captions);
    // This window shares the size object. Fitting to 200 pixels would leave 200 − 40 = 160 and
    // shrink the 625 for both windows, so an unchanged 625 shows that the fit was skipped.
    waiting.resize(640, 200);
    waiting.show();
    QApplication::processEvents();
    EXPECT_EQ(size.height(), 625);
}

TEST_F(DiagramWindowTest, FontButtonTakesTheChosenFaceAtTwelvePoints) {
    QFont chosen(QStringLiteral("Serif"), 30);
    // Replaces the font dialog. The chosen font has 30 points, so the 12 read below shows that the
    // face is taken and the size is not.
    diagram.set_font_chooser([&](const QFont&, QWidget*) { return std::optional<QFont>(chosen); });
    button("Fonte")->click();
    EXPECT_EQ(diagram.diagram_font().pointSize(), 12);
    EXPECT_EQ(button("Fonte")->text(), diagram.diagram_font().family());

    // An empty optional stands for a cancelled dialog.
    diagram.set_font_chooser([](const QFont&, QWidget*) { return std::optional<QFont>(); });
    const std::size_t drawings = diagram.calls.size();
    button("Fonte")->click();
    EXPECT_EQ(diagram.calls.size(), drawings) << "a cancelled font dialog changes nothing";
}

class ExportWindowTest : public DiagramWindowTest {
protected:
    ExportWindowTest() : export_window(dialogs) {
        diagram.set_export_window(&export_window);
        // Replaces the save dialog. The lambda reads chosen_path when it is called, so a test sets
        // the path just before run_export; an empty path means the user cancelled.
        export_window.set_file_chooser(
            [this](QWidget*, const QString& title, const QString&, const QString&) {
                chooser_titles.push_back(title);
                return chosen_path;
            });
    }
    QString path(const std::string& name) const { return QString::fromStdString(folder / name); }

    // Declared before the export window, which is built from it and must be destroyed first.
    ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_first_button};
    ExportWindow export_window;
    TempFolder folder;
    QString chosen_path;
    std::vector<QString> chooser_titles;
};

// The typed and written names differ where the extension rule acts: "plan" gains the extension of
// the format, and "plan.old" has its own replaced.
struct FileCase {
    PictureFormat format;
    const char* typed_name; // what the save dialog returns
    const char* written_name;
    int percent;
    QSize expected; // 1502 × p div 100 for a square diagram
    // Number of the text shown after success: 641 for the vector formats, 717 for the pixel
    // formats.
    int result_text;
};

TEST_F(ExportWindowTest, SavesEachFormatAtThePictureSizeWithoutTouchingTheScreen) {
    diagram.zoom_in(); // a screen at 1080 must not change the picture's size
    const QImage screen_before = diagram.screen_image();
    const QSize size_before(size.width(), size.height());
    constexpr FileCase cases[] = {
        {PictureFormat::svg, "plan", "plan.svg", 100, {1502, 1502}, 641},
        {PictureFormat::pdf, "plan.old", "plan.pdf", 100, {1502, 1502}, 641},
        {PictureFormat::png, "plan.png", "plan.png", 10, {150, 150}, 717},
        {PictureFormat::jpeg, "plan", "plan.jpg", 40, {600, 600}, 717},
        {PictureFormat::bmp, "plan", "plan.bmp", 70, {1051, 1051}, 717},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.written_name);
        // A successful export hides the window, so each pass opens it again.
        button("Enregistrer_image")->click();
        ASSERT_TRUE(export_window.isVisible());
        EXPECT_EQ(export_window.mode(), 'F');
        export_window.select_format(c.format);
        export_window.set_percent(c.percent);
        chosen_path = path(c.typed_name);
        // Created anew in each pass, so the expected count stays at one.
        QSignalSpy folder_chosen(&export_window, &ExportWindow::picture_folder_chosen);
        ASSERT_TRUE(export_window.run_export()) << dialogs.informed().size();
        EXPECT_FALSE(export_window.isVisible());
        EXPECT_EQ(export_window.result_line(), QString::fromStdString(texte_langue(c.result_text)));
        EXPECT_EQ(export_window.file_line(), QString::fromLatin1(c.written_name));
        EXPECT_EQ(folder_chosen.count(), 1);
        // The last drawing made must be the one for the file, in mode 'F', without the screen
        // border.
        EXPECT_EQ(diagram.calls.back().mode, 'F');

        const QString written = path(c.written_name);
        if (c.format == PictureFormat::svg) {
            QSvgRenderer renderer(written);
            ASSERT_TRUE(renderer.isValid());
            EXPECT_EQ(renderer.defaultSize(), c.expected);
        } else if (c.format == PictureFormat::pdf) {
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Checks the file signature alone; the expected size in the table is not compared for
            // PDF.
            EXPECT_TRUE(file.read(4) == "%PDF");
        } else {
            QImageReader reader(written);
            // 1502 × 40 div 100 = 600 and 1502 × 70 div 100 = 1051, remainders dropped. The size
            // is asked before read(), while the reader still stands at the start of the image.
            EXPECT_EQ(reader.size(), c.expected);
            const QImage picture = reader.read();
            ASSERT_FALSE(picture.isNull());
            // the disc's middle is red; the corner has no screen border in a file
            const QColor middle =
                picture.pixelColor(c.expected.width() / 2, c.expected.height() / 2);
            // Thresholds instead of exact colours, because JPEG is lossy and shifts the values
            // slightly.
            EXPECT_GT(middle.red(), 200);
            EXPECT_LT(middle.green(), 60);
            EXPECT_GT(picture.pixelColor(0, 0).lightness(), 200);
        }
    }
    EXPECT_TRUE(dialogs.informed().empty());
    EXPECT_EQ(size.width(), size_before.width());
    EXPECT_EQ(size.height(), size_before.height());
    // QImage compares contents, so this holds even if the export had redrawn an identical screen.
    EXPECT_TRUE(diagram.screen_image() == screen_before);
}

TEST_F(ExportWindowTest, KeepsTheAspectOfTheLastScreenDrawingWhereTheDiagramAsksIt) {
    // a screen 1067 pixels high: base 1067 × 27 div 30 = 960; A4 gives 960 × 210 div 297 = 678
    DrawingSize a4_size(1067);
    // Both windows use the same size object. Each must remember its own last screen drawing,
    // because the shared size has moved on by the time of the export.
    TestDiagram stiff(a4_size, captions);
    stiff.aspect = ExportAspect::last_screen_drawing;
    TestDiagram square(a4_size, captions);
    a4_size.apply_format(SheetFormat::a4);
    stiff.X_graphe('E');
    // another window's drawing at another size is not the Stiff window's last screen drawing
    a4_size.apply_format(SheetFormat::square);
    square.X_graphe('E');

    // A = (39720 div 960) × 678 = 27798; 27798 × 100 div 2643 = 1051 wide, 1502 high
    export_window.open_for(stiff, 'F');
    // The shared size is square again by now, so a width of 1051 can come only from the 960 × 678
    // that this window drew earlier.
    EXPECT_EQ(export_window.picture_size(), QSize(1051, 1502));
    export_window.open_for(square, 'F');
    EXPECT_EQ(export_window.picture_size(), QSize(1502, 1502));
}

TEST_F(ExportWindowTest, ShowsACaptionPreviewAndFormatGroupForTheMode) {
    button("Presse_papier")->click();
    EXPECT_EQ(export_window.mode(), 'C');
    EXPECT_EQ(export_window.windowTitle(), QString::fromStdString(texte_langue(642)));
    auto* formats = export_window.findChild<QWidget*>(QStringLiteral("RadioGroup1"));
    ASSERT_NE(formats, nullptr);
    EXPECT_FALSE(formats->isVisible());
    // a square picture previewed 260 pixels high: 260 × 260, disc in the middle
    ASSERT_FALSE(export_window.preview().isNull());
    EXPECT_EQ(export_window.preview().size(), QSize(260, 260));
    EXPECT_EQ(export_window.preview().pixel(130, 130), qRgb(255, 0, 0));
    // The same window object serves both modes; it is closed here so that the next button opens it
    // again for a file.
    export_window.hide();

    button("Enregistrer_image")->click();
    EXPECT_EQ(export_window.windowTitle(), QString::fromStdString(texte_langue(643)));
    EXPECT_TRUE(formats->isVisible());
    // Values found when no test step has chosen a format or percent yet.
    EXPECT_EQ(export_window.format(), PictureFormat::svg);
    EXPECT_EQ(export_window.percent(), 100);
}

TEST_F(ExportWindowTest, PutsSvgAndPngOnTheClipboard) {
    button("Presse_papier")->click();
    export_window.set_percent(10);
    // chosen_path is still empty here. A clipboard export succeeds all the same, whereas a file
    // export with an empty path counts as cancelled.
    ASSERT_TRUE(export_window.run_export());
    EXPECT_EQ(export_window.result_line(), QString::fromStdString(texte_langue(638)));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
    const QImage image = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(image.size(), QSize(150, 150)); // 1502 × 10 div 100
}

// The save dialog confirms the name that was typed, but the extension rule then changes it. An
// existing file under the new name needs a question of its own, and a "no" must leave its bytes
// alone.
TEST_F(ExportWindowTest, AsksBeforeTheExtensionRuleReplacesAnotherFile) {
    struct Case {
        const char* name;
        bool answer;
        bool replaced;
    };
    constexpr Case cases[] = {{"refused", false, false}, {"agreed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString existing = path("plan.png");
        {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old picture");
        }
        dialogs.forget_confirmed();
        dialogs.confirmations = {c.answer};
        button("Enregistrer_image")->click();
        export_window.select_format(PictureFormat::png);
        chosen_path = path("plan.old"); // confirmed in the dialog, but "plan.png" is written
        EXPECT_EQ(export_window.run_export(), c.replaced);
        EXPECT_EQ(dialogs.confirmed().size(), 1U);
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != "old picture", c.replaced);
        // A refused replacement leaves the result line empty; it is neither a success nor an
        // error.
        EXPECT_EQ(export_window.result_line().isEmpty(), !c.replaced);
        export_window.hide();
    }
}

TEST_F(ExportWindowTest, AsksBeforeReplacingAReadOnlyPictureAndRefusesWhatIsNoFile) {
    enum class Target { read_only, pipe, directory };
    // "asked" and "written" are separate because a refused question and a target that is no file
    // both end without a picture, but only the first puts a question.
    struct Case {
        const char* name;
        Target target;
        std::vector<bool> answers;
        bool asked;
        bool written;
    };
    const Case cases[] = {
        {"read-only, kept", Target::read_only, {false}, true, false},
        {"read-only, replaced", Target::read_only, {true}, true, true},
        {"a pipe", Target::pipe, {}, false, false},
        {"a folder", Target::directory, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index in the table makes a separate name for each case, such as plan_0.png, so a
        // read-only file, pipe or folder left by one case does not disturb the next.
        const std::string name = std::string("plan_") + std::to_string(&c - cases) + ".png";
        const std::string target = folder / name;
        if (c.target == Target::read_only) {
            QFile file(QString::fromStdString(target));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old picture");
            // Closing flushes the old bytes before the file becomes read-only.
            file.close();
            ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        } else if (c.target == Target::pipe) {
            // Opening a pipe for writing normally waits until someone reads from it, so the export
            // has to recognise the pipe without such an open or the test would hang.
            ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
        } else {
            ASSERT_TRUE(std::filesystem::create_directory(target));
        }
        dialogs.forget_confirmed();
        dialogs.forget_informed();
        dialogs.confirmations = std::deque<bool>(c.answers.begin(), c.answers.end());
        button("Enregistrer_image")->click();
        export_window.select_format(PictureFormat::png);
        chosen_path = QString::fromStdString(target);

        EXPECT_EQ(export_window.run_export(), c.written);

        // The whole question is compared: text 1160, a carriage return, then the full path of the
        // file.
        const std::vector<std::string> question{texte_langue(1160) + "\r" + target};
        EXPECT_EQ(dialogs.confirmed(), c.asked ? question : std::vector<std::string>{});
        // a refused target says why; a "no" to the question says nothing more
        EXPECT_EQ(dialogs.informed().size(), c.target == Target::read_only ? 0U : 1U);
        if (c.target == Target::read_only) {
            // "old picture" is not an image, so the reader finds a valid size only if a PNG has
            // replaced it.
            EXPECT_EQ(QImageReader(QString::fromStdString(target)).size().isValid(), c.written);
            // Must hold in both read-only cases: a replaced picture keeps the 0444 of the file it
            // replaced.
            EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0444));
        } else {
            // Both targets must still be what they were; a save that put a regular file in their
            // place would fail here.
            EXPECT_EQ(std::filesystem::is_fifo(target), c.target == Target::pipe);
            EXPECT_EQ(std::filesystem::is_directory(target), c.target == Target::directory);
        }
        export_window.hide();
    }
}

TEST_F(ExportWindowTest, SaysAFailedSaveAndNeverItsSuccessText) {
    button("Enregistrer_image")->click();
    export_window.select_format(PictureFormat::bmp);
    // The parent folder does not exist, so the save cannot create the file.
    chosen_path = path("missing folder/plan.bmp");
    EXPECT_FALSE(export_window.run_export());
    EXPECT_EQ(dialogs.informed().size(), 1U);
    // After a failure the window stays open, unlike after a success, and its result line carries a
    // message other than the success text.
    EXPECT_TRUE(export_window.isVisible());
    EXPECT_NE(export_window.result_line(), QString::fromStdString(texte_langue(717)));
    EXPECT_FALSE(export_window.result_line().isEmpty());

    // a cancelled save dialog changes nothing and says nothing
    chosen_path.clear();
    dialogs.forget_informed();
    button("Enregistrer_image")->click();
    EXPECT_FALSE(export_window.run_export());
    EXPECT_TRUE(dialogs.informed().empty());
    // The failure text of the earlier attempt must be gone too, not just unaccompanied by a new
    // one.
    EXPECT_TRUE(export_window.result_line().isEmpty());
    // BMP was selected before the window was opened again, so this title also shows that the
    // chosen format is kept from one opening to the next.
    EXPECT_EQ(chooser_titles.back(),
              QString::fromStdString(texte_langue(639)) + QStringLiteral(" *.bmp"));
}

} // namespace
} // namespace ostreva
