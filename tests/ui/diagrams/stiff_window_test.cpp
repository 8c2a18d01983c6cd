/*
 * Exercises a Stiff window through its named controls and checks the picture, the options, the
 * drawing size, the messages and the document behind it. The fixture fills the host's document,
 * opens the window on it and keeps the size object that zooming, closing and reopening change.
 * Typed values take effect on Enter or "Valider", while the sheet format applies on its click and
 * colours and title go straight into the document. Calls follow an order: the document is prepared
 * first, document_replaced tells the window about it, and open_stiff or open_grids then draws.
 */
#include "core/numbers.h"
#include "diagrams/framework/geometry.h"
#include "io/qzd.h"
#include "support/mouse_events.h"
#include "support/page_test_host.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"
#include "ui/diagrams/stiff_window.h"
#include "ui/kit/program_language.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostreva {
namespace {

// A screen 1000 pixels high gives a base size of 1000 × 27 div 30 = 900 pixels, and an upright
// A4 drawing 900 × 210 div 297 = 636 pixels wide.
constexpr int k_screen_height = 1000;
constexpr int k_base = 900;
constexpr int k_a4_width = 636;

// Reads the bytes as UTF-8, which keeps accented text and the program's own number texts
// comparable with what a field shows.
QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// Each test gets its own fixture, hence a fresh document and a size back at the base. Members are
// destroyed in reverse order, so the window goes before the host and the size it works on.
class StiffWindowTest : public testing::Test {
protected:
    StiffWindowTest() : size(k_screen_height) {}

    // The example table a new user opens first, with its first analyses numbered 1, 2, 3… in
    // the "Stiff" column.
    void read_example(int numbered) {
        // Moving the result into document() replaces the contents of the host's own document and
        // not the object itself, so the pointer given to the table model just after refers to the
        // document the window draws.
        QzdRead read = lire_qzd(OSTREVA_SOURCE_DIR "/examples/exemple.qzd", true,
                                host.workspace().document, host.recorded, current_language_texts());
        ASSERT_TRUE(read.ok()) << read.error;
        document() = std::move(read.document);
        host.table_model().set_document(&document());
        TextGrid& grid = document().table.grid;
        const int stiff = indice_grid(grid, "Stiff");
        // The column index goes straight into grid.set below, so it has to be a real column first.
        ASSERT_GE(stiff, 0);
        // Blank texts overwrite what the file held in the other rows. With numbered = 0 the whole
        // column is empty, which is how the tests get a document with no analysis to draw.
        for (int row = 1; row <= document().table.analysis_count; ++row)
            grid.set(row, stiff, row <= numbered ? std::to_string(row) : std::string());
    }
    // Tests that change the document afterwards must call document_replaced and open_stiff again
    // themselves, as this helper does, for the window to take the change in.
    StiffWindow& open_window() {
        window = std::make_unique<StiffWindow>(host, host.session(), size);
        // tall enough that the fit on resize keeps the base size (900 + 40 ≤ 1000)
        window->resize(1300, 1000);
        window->show();
        window->document_replaced();
        window->open_stiff();
        return *window;
    }

    // The type counts as well as the name: asking for a QLabel finds nothing if the control is
    // another kind of widget. A miss is reported and null is returned, so a caller that uses the
    // pointer at once relies on the name being right.
    template <class Widget> Widget* child(const char* name) {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    Document& document() { return host.document_in_place(); }
    // Emits the signal directly instead of sending a key, so neither the focus nor a validator on
    // the field decides whether the window hears it.
    void press_enter(QLineEdit* field) { Q_EMIT field->returnPressed(); }
    // Only the press is sent, without a release, so the panel must react to the press itself. The
    // event carries the button both as the one that changed and as the one held down.
    void click_panel(const char* name, Qt::MouseButton button) {
        QWidget* panel = child<QWidget>(name);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                          panel->mapToGlobal(QPointF(5, 5)), button, button, Qt::NoModifier);
        QApplication::sendEvent(panel, &press);
    }

    PageTestHost host;
    DrawingSize size;
    std::unique_ptr<StiffWindow> window;
};

TEST_F(StiffWindowTest, TakesItsCaptionAndEachNewDocumentFromTheSession) {
    read_example(3);
    open_window();
    // The window is already open, so its caption has to follow the session's signal and not only
    // be set at the opening.
    host.session().set_file_name(QStringLiteral("sources.qzd"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" S t i f f   (sources.qzd)"));
    Document other = document();
    other.stiff.place_title = "Vallon";
    // The host announces the new document by itself: the test does not call document_replaced, yet
    // the title field must show the new text.
    host.show_document(std::move(other));
    EXPECT_EQ(edit("Edit6")->text(), QStringLiteral("Vallon"));
}

TEST_F(StiffWindowTest, BuildsEveryOptionUnderItsNameWithItsDefault) {
    open_window();
    EXPECT_EQ(window->objectName(), QStringLiteral("TForm5"));
    constexpr FieldDefault fields[] = {{"Edit4", "100"},  {"Edit10", "20"}, {"Edit1", "25"},
                                       {"Edit11", "6"},   {"Edit12", "36"}, {"Edit13", "12"},
                                       {"Edit6", "Lieu"}, {"Edit7", "32"},  {"Edit9", "1"},
                                       {"Edit8", "25"},   {"Edit14", "1"},  {"Edit15", "1"}};
    for (const FieldDefault& field : fields) {
        SCOPED_TRACE(field.name);
        if (QLineEdit* found = edit(field.name)) {
            EXPECT_EQ(found->text(), QString::fromUtf8(field.text));
        }
    }
    // These two expected texts are formatted by the program, because the decimal separator is a
    // setting: 0.5 may be written with a point or a comma. The tests that type decimals fix the
    // separator to a point first.
    EXPECT_EQ(edit("Edit2")->text(), qtext(general_form(3)));
    EXPECT_EQ(edit("Edit3")->text(), qtext(general_form(0.5)));
    // The field receives the largest value met by the drawing, so the user cannot type in it; the
    // zoom test below sets its text from code.
    EXPECT_TRUE(edit("Edit5")->isReadOnly());
    constexpr CheckDefault checks[] = {{"CheckBox10", true},
                                       {"CheckBox_af_que_polygone", false},
                                       {"une_seule_zone_CheckBox", false},
                                       {"Titre_CheckBox1", false},
                                       {"CheckBox2", true},
                                       {"Titre2_CheckBox1", true},
                                       {"RadioGroup2_2", true},           // "nom"
                                       {"RadioGroup1_0", true},           // "couleur"
                                       {"RadioGroup3_0", true},           // "à droite"
                                       {"format_a4_RadioGroup1_1", true}, // "A4 "
                                       {"RadioGroup4_0", true},           // "AXONO horizontale"
                                       {"SpeedButton1", false}};
    for (const CheckDefault& check : checks) {
        SCOPED_TRACE(check.name);
        if (auto* button = child<QAbstractButton>(check.name)) {
            EXPECT_EQ(button->isChecked(), check.checked);
        }
    }
    EXPECT_EQ(child<QRadioButton>("format_a4_RadioGroup1_1")->text(), QStringLiteral("A4 "));
    EXPECT_FALSE(child<QWidget>("Panel_grilles")->isVisible());
    // the panels show the document's colours, which start at the window's defaults
    const QColor colours[] = {{10, 32, 135}, {128, 255, 255}, {1, 125, 135}, {5, 9, 135}};
    const char* panels[] = {"coul_1_Panel", "coul_2_Panel", "coul_3_Panel", "coul_4_Panel"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(panels[i]);
        EXPECT_EQ(child<QLabel>(panels[i])->palette().color(QPalette::Window), colours[i]);
    }
    // ticking "N'afficher que les polygones" unticks "Transparent"
    child<QCheckBox>("CheckBox_af_que_polygone")->click();
    EXPECT_FALSE(child<QCheckBox>("CheckBox10")->isChecked());
}

struct BadScale {
    const char* max;
    const char* pas;
    const char* field; // the field the message names
};
// The first three rows spoil Max, the next three the step, with the other value kept valid so that
// only one field can be blamed. In the last row both numbers are valid alone and only their ratio
// is refused: 3 / 0.0001 = 30 000.
constexpr BadScale
    bad_scales[] =
        {
            {"0", "0.5", "Edit2"},  {"abc", "0.5", "Edit2"}, {"-3", "0.5", "Edit2"},
            {"3", "0", "Edit3"},    {"3", "-1", "Edit3"},    {"3", "", "Edit3"},
            {"3", "0.0001", "Pas"}, // 30 000 ticks: the scale would only blacken the frame
};

TEST_F(StiffWindowTest, RefusesABadScaleAndKeepsTheScreen) {
    // The texts typed below use a point. With a comma as separator "0.5" might be refused for its
    // writing and the test would pass or fail for the wrong reason.
    set_decimal_separator('.');
    read_example(3);
    open_window();
    const QImage before = window->screen_image();
    ASSERT_FALSE(before.isNull());
    for (const BadScale& c : bad_scales) {
        SCOPED_TRACE(std::string(c.max) + " / " + c.pas);
        // Cleared for each row, so that exactly one message must come from this "Valider".
        host.recorded.forget_informed();
        edit("Edit2")->setText(QString::fromLatin1(c.max));
        edit("Edit3")->setText(QString::fromLatin1(c.pas));
        child<QPushButton>("Valider")->click();
        ASSERT_EQ(host.recorded.informed().size(), 1u);
        EXPECT_NE(host.recorded.informed()[0].find(c.field), std::string::npos)
            << host.recorded.informed()[0];
        EXPECT_EQ(window->screen_image(), before);
    }
    // a spacing below 1 would put every polygon on the same line
    edit("Edit2")->setText(QStringLiteral("3"));
    edit("Edit3")->setText(QStringLiteral("0.5"));
    edit("Edit4")->setText(QStringLiteral("0"));
    host.recorded.forget_informed();
    // Enter in a field is the second way to ask for a drawing and must pass the same checks as
    // "Valider".
    press_enter(edit("Edit4"));
    EXPECT_EQ(host.recorded.informed().size(), 1u);
    EXPECT_EQ(window->screen_image(), before);
}

TEST_F(StiffWindowTest, AppliesTheFormatOnItsClickAndWhenThePageComesBack) {
    open_window();
    EXPECT_EQ(window->screen_image().size(), QSize(k_a4_width, k_base)) << "A4 by default";
    child<QRadioButton>("format_a4_RadioGroup1_0")->click();
    // The radio button alone redraws, without "Valider". The height stays 900 and only the width
    // changes, 636 for A4 and 900 for the square.
    EXPECT_EQ(window->screen_image().size(), QSize(k_base, k_base));
    EXPECT_EQ(window->options().format, SheetFormat::square);
    child<QRadioButton>("format_a4_RadioGroup1_1")->click();
    EXPECT_EQ(window->screen_image().size(), QSize(k_a4_width, k_base));

    // a square window (Piper) made the shared size square meanwhile: the page takes A4 again
    window->hide();
    // This has to happen while the page is hidden, because it is the show that follows which must
    // apply the page's own format to the size again.
    size.make_square();
    window->show();
    EXPECT_EQ(size.width(), k_a4_width);
    EXPECT_EQ(window->screen_image().size(), QSize(k_a4_width, k_base));
    // the picture keeps the aspect of that screen drawing
    EXPECT_EQ(size.last_screen_width(), k_a4_width);
    EXPECT_EQ(size.last_screen_height(), k_base);
}

TEST_F(StiffWindowTest, BackToTheTableResetsTheSizeToTheBase) {
    open_window();
    child<QPushButton>("Zoom_plus")->click();
    ASSERT_EQ(size.height(), k_base * 12 / 10);
    bool back = false;
    QObject::connect(window.get(), &DiagramWindow::back_to_table, [&back] { back = true; });
    child<QPushButton>("Tableau")->click();
    EXPECT_TRUE(back);
    // The table gets the square base size back even though the page was A4 and enlarged to a
    // height of 1080.
    EXPECT_EQ(size.width(), k_base);
    EXPECT_EQ(size.height(), k_base);

    // The page is opened again so that Escape is tried from a changed size, this time a reduced
    // one. Both ways out must end at the same 900 × 900.
    window->open_stiff();
    child<QPushButton>("Zoom_moins")->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    EXPECT_EQ(size.width(), k_base);
    EXPECT_EQ(size.height(), k_base);
}

TEST_F(StiffWindowTest, DraggingTheDrawingScrollsItsViewByTwoThirdsOfTheMousesWay) {
    open_window();
    for (int zoom = 0; zoom < 4; ++zoom)
        child<QPushButton>("Zoom_plus")->click();
    auto* view = window->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(view, nullptr);
    // Lets the enlarged drawing reach the scroll bars before they are set, since a value above
    // their current maximum would be clamped.
    QApplication::processEvents();
    view->horizontalScrollBar()->setValue(200);
    view->verticalScrollBar()->setValue(200);
    QWidget* image = child<QWidget>("Image1");
    const auto send = [image](QEvent::Type type, QPointF at, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
        send_mouse(image, type, at, button, buttons);
    };
    send(QEvent::MouseButtonPress, {600, 600}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {450, 450}, Qt::NoButton, Qt::LeftButton);
    // 150 px left and up scroll right and down by two thirds of the way in thousandths of the
    // drawing: -(mid(-150) x 2 div 3)
    const int width = window->screen_image().width();
    // At exactly 1000 pixels a thousandth would be one pixel, and scrolling by plain pixels would
    // give the same result. A wider drawing tells the two apart.
    ASSERT_GT(width, 1000);
    // mid turns pixels into thousandths of the width and keeps the sign. With a width of 1200,
    // −150 pixels are −125, and −125 × 2 / 3 = −83 after truncation, so the bar goes from 200 to
    // 283.
    const int right = 200 - mid(-150, width) * 2 / 3;
    // The vertical way is measured on the width too, so equal moves left and up must give equal
    // scrolling, although the drawing is taller than it is wide.
    const int down = right;
    // Guards the expected value itself: if the way rounded to zero, the two checks below would
    // pass on a drawing that never moved.
    EXPECT_GT(right, 200);
    EXPECT_EQ(view->horizontalScrollBar()->value(), right);
    EXPECT_EQ(view->verticalScrollBar()->value(), down);
    send(QEvent::MouseButtonRelease, {450, 450}, Qt::LeftButton, Qt::NoButton);
    // A move with no button held, after the release, must not continue the drag.
    send(QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->horizontalScrollBar()->value(), right) << "a released drawing stays";
}

TEST_F(StiffWindowTest, ZoomToutFramesTheValuesRead) {
    set_decimal_separator('.');
    read_example(3);
    open_window();
    // Kept for the end of the first part: after the zoom has drawn again, the field must hold this
    // measured value and no longer the 4.37 typed in its place.
    const double read = lire_nombre(edit("Edit5")->text().toStdString());
    EXPECT_GT(read, 0) << "the drawing writes the largest value it met";

    // "valeurs lues" 4.37 gives Max 5 and Pas 0.5 (first digit rounded up)
    edit("Edit5")->setText(QStringLiteral("4.37"));
    child<QPushButton>("Button_zoom_tout")->click();
    // Max is the first digit plus one, 4.37 giving 5, and the step is a tenth of it, 0.5. Both the
    // fields and the options must carry the new scale.
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("5"));
    EXPECT_EQ(edit("Edit3")->text(), QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(window->options().scale.max, 5);
    EXPECT_DOUBLE_EQ(window->options().scale.step, 0.5);
    EXPECT_EQ(lire_nombre(edit("Edit5")->text().toStdString()), read) << "written again";

    // values of 1e-5 meq/L or less leave the scale as it was, without a drawing
    edit("Edit2")->setText(QStringLiteral("7"));
    window->X_graphe('E');
    // Taken after the field was changed and X_graphe was called, so the comparison at the end
    // covers the click on the zoom button alone.
    const QImage before = window->screen_image();
    // Exactly 1e-5, the largest value that still leaves the scale alone.
    edit("Edit5")->setText(QStringLiteral("0.00001"));
    child<QPushButton>("Button_zoom_tout")->click();
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("7"));
    EXPECT_EQ(window->screen_image(), before);
}

TEST_F(StiffWindowTest, TheFirstOpeningOnLargeAnalysesZoomsOnce) {
    set_decimal_separator('.');
    // nothing numbered yet: the first opening shows no analysis and keeps the default Max
    read_example(0);
    open_window();
    // An opening without analyses has measured nothing, so it must not change Max, and the zoom
    // must still be available for the real data below.
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("3"));

    // the first ten analyses of the example read between 5 and 6 meq/L at most
    read_example(10);
    window->document_replaced();
    window->open_stiff();
    const double read = lire_nombre(edit("Edit5")->text().toStdString());
    // These two limits pin the expected scale: a value such as 5.4 has 5 as its first digit and
    // gives Max 6 and a step of 0.6. If the example file changes, the test stops here and not on a
    // puzzling scale.
    ASSERT_GT(read, 5);
    ASSERT_LE(read, 6);
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("6"));
    EXPECT_EQ(edit("Edit3")->text(), QStringLiteral("0.6"));
    EXPECT_DOUBLE_EQ(window->options().scale.max, 6) << "and the page is drawn at that scale";

    // from then on the scale is the user's, at every later opening
    edit("Edit2")->setText(QStringLiteral("3"));
    edit("Edit3")->setText(QStringLiteral("0.5"));
    press_enter(edit("Edit2"));
    child<QPushButton>("Tableau")->click();
    // No document_replaced comes before this opening. The same analyses would call for 6 again, so
    // a Max still at 3 shows that the automatic zoom was not repeated.
    window->open_stiff();
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(window->options().scale.max, 3);
}

TEST_F(StiffWindowTest, OpensWithItsAnalysesFillingTheView) {
    // eight analyses on a page as wide as a 1280 × 720 window leaves it: at the base size they
    // took two thirds of the view's height in small text, in the middle of a taller page
    read_example(8);
    // The window is built here and not by open_window, because that one is made tall enough to
    // keep the base size, while this test needs a low view in which the fit has work to do.
    window = std::make_unique<StiffWindow>(host, host.session(), size);
    window->resize(1280, 680);
    window->show();
    window->document_replaced();
    window->open_stiff();
    const auto* view = child<QScrollArea>("ScrollBox1");
    ASSERT_NE(view, nullptr);
    // A known 32-bit format makes the comparison with opaque white below hold for every pixel,
    // whatever format the drawing uses.
    const QImage image = window->screen_image().convertToFormat(QImage::Format_RGB32);
    // what is drawn: the pixels that are not white, inside the page's frame line
    QRect drawn;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    // The rectangle is in the coordinates of the scrolled widget. Mapping it to the viewport takes
    // the current scroll position into account, so the next check means visible without scrolling.
    const QRect shown(view->widget()->mapTo(view->viewport(), drawn.topLeft()), drawn.size());
    EXPECT_TRUE(view->viewport()->rect().contains(shown))
        << shown.x() << ' ' << shown.y() << ' ' << shown.width() << ' ' << shown.height();
    const QSize room = view->viewport()->size();
    // One direction is enough, since the drawing keeps its proportions. Multiplying both sides
    // avoids fractions: in a view 600 pixels high, a drawing 480 pixels high passes, as 4800 ≥
    // 4800.
    EXPECT_TRUE(drawn.height() * 10 >= room.height() * 8 || drawn.width() * 10 >= room.width() * 8)
        << drawn.width() << " x " << drawn.height() << " in " << room.width() << " x "
        << room.height();
    EXPECT_GT(size.width(), k_a4_width) << "zoomed in from the base size";

    // the next page opened (Piper, by the menu) starts from the base size as before
    window->hide();
    // Hiding the page undoes the zoom but keeps the A4 width of 636, unlike going back to the
    // table, which leaves the square 900 × 900.
    EXPECT_EQ(size.width(), k_a4_width);
    EXPECT_EQ(size.height(), k_base);
}

TEST_F(StiffWindowTest, KeepsTheColoursAndTheTitleInTheDocument) {
    open_window();
    window->set_colour_chooser([](Colour) { return std::optional<Colour>(rgb(200, 10, 20)); });
    click_panel("coul_2_Panel", Qt::RightButton);
    // Panel numbers start at 1 and the stored colours at 0, so coul_2_Panel is entry 1. The
    // document is changed at once, without "Valider".
    EXPECT_EQ(document().stiff.colours[1], rgb(200, 10, 20));
    EXPECT_TRUE(host.is_modified());
    EXPECT_EQ(child<QLabel>("coul_2_Panel")->palette().color(QPalette::Window),
              QColor(200, 10, 20));

    // The flag was set by the colour stored above and has to be cleared, or the cancelled dialog
    // could not be told from the accepted one.
    host.set_modified(false);
    window->set_colour_chooser([](Colour) { return std::optional<Colour>(); });
    click_panel("coul_3_Panel", Qt::RightButton);
    EXPECT_FALSE(host.is_modified()) << "a cancelled dialog changes nothing";

    // The keys arrive after the existing "Lieu" and must reach the document as they are typed,
    // with no Enter.
    QTest::keyClicks(edit("Edit6"), QStringLiteral(" du Lot"));
    EXPECT_EQ(document().stiff.place_title, "Lieu du Lot");
    EXPECT_TRUE(host.is_modified());

    // a file read brings its own title and colours
    document().stiff.place_title = "Vallée";
    document().stiff.colours[0] = rgb(1, 2, 3);
    window->document_replaced();
    EXPECT_EQ(edit("Edit6")->text(), QStringLiteral("Vallée"));
    EXPECT_EQ(child<QLabel>("coul_1_Panel")->palette().color(QPalette::Window), QColor(1, 2, 3));
}

TEST_F(StiffWindowTest, TellsOncePerOpeningThatNoAnalysisIsNumbered) {
    read_example(0);
    open_window();
    ASSERT_EQ(host.recorded.informed().size(), 1u);
    // The text is number 819, the one for this diagram; the Stabler window tells number 816 in the
    // same case.
    EXPECT_EQ(host.recorded.informed()[0], texte_langue(819));
    child<QPushButton>("Valider")->click();
    EXPECT_EQ(host.recorded.informed().size(), 1u) << "a redraw does not tell it again";
    window->open_stiff();
    EXPECT_EQ(host.recorded.informed().size(), 2u) << "the next opening tells it again";
    // The document still has no numbered analysis here, so an unchanged count shows that the graph
    // paper skips the check altogether.
    window->open_grids();
    EXPECT_EQ(host.recorded.informed().size(), 2u) << "a graph paper shows no analysis";
}

TEST_F(StiffWindowTest, DrawsTheGraphPaperFromTheGridsEntry) {
    read_example(3);
    open_window();
    // The reference with analyses drawn, so that the graph paper is known to have replaced it and
    // not only to have shown its panel.
    const QImage polygons = window->screen_image();
    window->open_grids();
    EXPECT_TRUE(child<QWidget>("Panel_grilles")->isVisible());
    EXPECT_TRUE(window->options().graph_paper_shown);
    EXPECT_NE(window->screen_image(), polygons);

    // a bad spacing is refused before the screen is cleared
    const QImage paper = window->screen_image();
    host.recorded.forget_informed();
    edit("Edit8")->setText(QStringLiteral("0"));
    press_enter(edit("Edit8"));
    EXPECT_EQ(host.recorded.informed().size(), 1u);
    EXPECT_EQ(window->screen_image(), paper);

    // a squared millimetre under a pixel is refused the same way
    edit("Edit8")->setText(QStringLiteral("25"));
    press_enter(edit("Edit8"));
    child<QRadioButton>("RadioGroup4_4")->click();
    const QImage squared = window->screen_image();
    EXPECT_NE(squared, paper);
    host.recorded.forget_informed();
    edit("Edit15")->setText(QStringLiteral("10000"));
    press_enter(edit("Edit15"));
    ASSERT_EQ(host.recorded.informed().size(), 1u);
    // The message is searched for its reason here, since the value 10000 is a valid number and is
    // refused only for the size it gives on the screen.
    EXPECT_NE(host.recorded.informed()[0].find("pixel"), std::string::npos);
    EXPECT_EQ(window->screen_image(), squared);

    child<QToolButton>("SpeedButton1")->click();
    // The button closes what open_grids had opened: the panel disappears and the option goes off
    // with it, so the two cannot disagree.
    EXPECT_FALSE(child<QWidget>("Panel_grilles")->isVisible());
    EXPECT_FALSE(window->options().graph_paper_shown);
}

} // namespace
} // namespace ostreva
