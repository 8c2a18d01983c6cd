/*
 * Drives a Stabler window as a user would: controls are found by object name, set or clicked, and
 * then the picture, the options and the recorded messages are compared. The fixture holds the host
 * with its document, the drawing size and the window. A test that needs analyses calls
 * read_example before open_window, because the opening draws the document as it then stands.
 * Messages land in host.recorded and colours come from a function the test sets, so nothing waits
 * for an answer on the screen.
 */
#include "core/numbers.h"
#include "io/qzd.h"
#include "support/mouse_events.h"
#include "support/page_test_host.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"
#include "ui/diagrams/stabler_window.h"
#include "ui/kit/program_language.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostreva {
namespace {

// A screen 1000 pixels high gives a base size of 900 pixels, and an upright A4 drawing
// 900 × 210 div 297 = 636 pixels wide.
constexpr int k_screen_height = 1000;
constexpr int k_base = 900;
constexpr int k_a4_width = 636;

// The test framework builds a new fixture for each test, so the document, the zoom and the
// recorded messages do not carry over. The window is declared last and therefore destroyed first,
// while the host, the session and the size it was given still exist.
class StablerWindowTest : public testing::Test {
protected:
    StablerWindowTest() : size(k_screen_height) {}

    // The example table a new user opens first, its first analyses numbered 1, 2, 3… in the
    // "Stiff" column.
    void read_example(int numbered) {
        // The file is read into a separate result and moved into the host's document only after
        // the check, so a failed read leaves the host as it was. The ASSERT macros leave a
        // function by a bare return, which is why this helper returns void.
        QzdRead read = lire_qzd(OSTREVA_SOURCE_DIR "/examples/exemple.qzd", true,
                                host.workspace().document, host.recorded, current_language_texts());
        ASSERT_TRUE(read.ok()) << read.error;
        document() = std::move(read.document);
        host.table_model().set_document(&document());
        TextGrid& grid = document().table.grid;
        const int stiff = indice_grid(grid, "Stiff");
        ASSERT_GE(stiff, 0);
        // Rows start at 1 because row 0 holds the headings. Every analysis row is written, the
        // others with an empty text, so numbers already in the example file cannot add analyses to
        // the drawing. With numbered = 3, rows 1 to 3 get "1", "2", "3" and the rest are blank.
        for (int row = 1; row <= document().table.analysis_count; ++row)
            grid.set(row, stiff, row <= numbered ? std::to_string(row) : std::string());
    }
    // The order matters: the window gets its size and is shown first, is then told of the
    // document, and only then opened. Without a read_example before it, the window opens on the
    // document the host starts with.
    StablerWindow& open_window() {
        window = std::make_unique<StablerWindow>(host, host.session(), size);
        window->resize(1300, 1000);
        window->show();
        window->document_replaced();
        window->open_stabler();
        return *window;
    }

    // Looks a control up by type and object name, so renaming one in the window breaks the tests
    // here. A miss is reported but does not stop the test, because a function that returns a value
    // cannot use ASSERT; the caller then holds a null pointer.
    template <class Widget> Widget* child(const char* name) {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    Document& document() { return host.document_in_place(); }
    void click_valider() { child<QPushButton>("Valider")->click(); }

    PageTestHost host;
    DrawingSize size;
    std::unique_ptr<StablerWindow> window;
};

TEST_F(StablerWindowTest, BuildsEveryOptionUnderItsNameWithItsDefault) {
    read_example(3);
    open_window();
    EXPECT_EQ(window->objectName(), QStringLiteral("TForm11"));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Stabler")));
    // The names are the keys and the texts the values a new window must show. Changing a default
    // in the window means changing its row here.
    constexpr FieldDefault fields[] = {{"Edit4", "100"},
                                       {"Edit1", "30"},
                                       {"Edit6", "Lieu"},
                                       {"Edit7", "32"},
                                       {"Edit2", "Alcalinité"}};
    for (const FieldDefault& field : fields) {
        SCOPED_TRACE(field.name);
        if (QLineEdit* found = edit(field.name)) {
            EXPECT_EQ(found->text(), QString::fromUtf8(field.text));
        }
    }
    constexpr CheckDefault checks[] = {
        {"Titre_CheckBox1", true},        {"CheckBox2", true},     {"Titre2_CheckBox1", true},
        {"CheckBox_exterieur", true},     {"RadioGroup2_2", true}, // "nom"
        {"RadioGroup3_0", true},                                   // "à droite"
        {"format_a4_RadioGroup1_1", true}};                        // "A4 "
    for (const CheckDefault& check : checks) {
        SCOPED_TRACE(check.name);
        if (auto* button = child<QAbstractButton>(check.name)) {
            EXPECT_EQ(button->isChecked(), check.checked);
        }
    }
    auto* alkalinity = child<QComboBox>("ComboBox1");
    ASSERT_NE(alkalinity, nullptr);
    EXPECT_EQ(alkalinity->currentText(), QStringLiteral("HCO3"));
    // More than five entries must exist before the first five are compared one by one below.
    ASSERT_GT(alkalinity->count(), 5);
    const QStringList first = {QStringLiteral("n"), QStringLiteral("TDS"),
                               QStringLiteral("Libellé"), QStringLiteral("Groupe"),
                               QStringLiteral("T°C")};
    for (int k = 0; k < first.size(); ++k)
        EXPECT_EQ(alkalinity->itemText(k), first[k]);
    struct PanelDefault {
        const char* name;
        QColor fill;
    };
    const PanelDefault panels[] = {
        {"coul_4_Panel", {0, 0, 128}}, {"Ca_Panel", {0, 128, 0}},
        {"Mg_Panel", {128, 128, 0}},   {"Na_Panel", {255, 255, 0}},
        {"K_Panel", {128, 0, 128}},    {"Alcalinite_Panel", {255, 0, 255}},
        {"SO4_Panel", {0, 255, 255}},  {"Cl_Panel", {0, 128, 128}},
        {"NO3_Panel", {0, 255, 0}},    {"H_Panel", {255, 0, 0}},
        {"OH_Panel", {0, 0, 128}}};
    for (const PanelDefault& panel : panels) {
        SCOPED_TRACE(panel.name);
        if (auto* found = child<QLabel>(panel.name)) {
            // The fill is the Window role of the label's palette and the text colour its
            // WindowText role; the colour tests below rely on the same pair.
            EXPECT_EQ(found->palette().color(QPalette::Window), panel.fill);
        }
    }
    EXPECT_EQ(child<QLabel>("OH_Panel")->palette().color(QPalette::WindowText), QColor(Qt::white));
    // A4 is the format ticked by default, so the first picture is 636 × 900 and not the square 900
    // × 900.
    EXPECT_EQ(window->screen_image().size(), QSize(k_a4_width, k_base));
}

// The window's test target runs under a time limit: a refused height must never hang.
TEST_F(StablerWindowTest, RefusesAHeightThatIsNoWholeNumberFromOneAndKeepsThePicture) {
    read_example(3);
    open_window();
    const QImage before = window->screen_image();
    // Two null images compare equal, so without this check the comparisons below could pass with
    // nothing drawn.
    ASSERT_FALSE(before.isNull());
    for (const char* height : {"0", "-100", "1.5", "cent", ""}) {
        SCOPED_TRACE(height);
        // Messages pile up in the recorder. Clearing them for each height makes the count of one
        // below belong to this height alone.
        host.recorded.forget_informed();
        edit("Edit4")->setText(QString::fromLatin1(height));
        click_valider();
        ASSERT_EQ(host.recorded.informed().size(), 1u);
        EXPECT_NE(host.recorded.informed()[0].find("Hauteur d'un élément"), std::string::npos)
            << host.recorded.informed()[0];
        // QImage compares pixels, so this proves that the refusal came without clearing or partly
        // redrawing the screen.
        EXPECT_EQ(window->screen_image(), before);
    }
    // 1 is the smallest height accepted, the other side of the limit from the "0" refused above.
    // It must draw without a message and differ from the picture made with the default 100.
    edit("Edit4")->setText(QStringLiteral("1"));
    host.recorded.forget_informed();
    click_valider();
    EXPECT_TRUE(host.recorded.informed().empty());
    EXPECT_NE(window->screen_image(), before) << "every bar at the same place";
}

TEST_F(StablerWindowTest, OnlyValiderAndFourOptionsRedraw) {
    read_example(5);
    open_window();
    const QImage drawn = window->screen_image();
    // fields and colours wait for "Valider"
    edit("Edit4")->setText(QStringLiteral("60"));
    child<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("TAC"));
    EXPECT_EQ(window->screen_image(), drawn);
    click_valider();
    const QImage validated = window->screen_image();
    EXPECT_NE(validated, drawn);
    // "écriture extérieure", "afficher", "Titre" and "Stabler" redraw at once
    for (const char* name :
         {"CheckBox_exterieur", "RadioGroup2_0", "Titre_CheckBox1", "Titre2_CheckBox1"}) {
        SCOPED_TRACE(name);
        // The reference is taken again on each pass, since the clicks add up: every option must
        // change the picture left by the one before it. The three check boxes start ticked and are
        // unticked here; the radio button replaces the default RadioGroup2_2.
        const QImage previous = window->screen_image();
        child<QAbstractButton>(name)->click();
        EXPECT_NE(window->screen_image(), previous);
    }
}

TEST_F(StablerWindowTest, TheAlkalinityTextNamesItsPanel) {
    open_window();
    // Only the text is set, with no Enter and no "Valider", so the panel has to follow the field
    // by itself.
    edit("Edit2")->setText(QStringLiteral("TAC"));
    EXPECT_EQ(child<QLabel>("Alcalinite_Panel")->text(), QStringLiteral("TAC"));
}

TEST_F(StablerWindowTest, ChoosesFillColoursWithTheLeftButtonAndTextColoursWithTheRight) {
    open_window();
    // The function answers at once with the same colour whatever it is offered, in place of a
    // dialog that would block the test.
    window->set_colour_chooser([](Colour) { return std::optional<Colour>(rgb(1, 2, 3)); });
    QLabel* ca = child<QLabel>("Ca_Panel");
    send_mouse(ca, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(ca->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    // The right button must leave the fill at its default green; only the left press below changes
    // it.
    EXPECT_EQ(ca->palette().color(QPalette::Window), QColor(0, 128, 0));
    send_mouse(ca, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(ca->palette().color(QPalette::Window), QColor(1, 2, 3));
    QLabel* colour_4 = child<QLabel>("coul_4_Panel");
    send_mouse(colour_4, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(colour_4->palette().color(QPalette::Window), QColor(1, 2, 3)) << "either button";
    // The panels change at once, but the options are read after "Valider". Entry 0 of the colours
    // belongs to Ca_Panel, and its fill and text are stored separately.
    click_valider();
    EXPECT_EQ(window->options().colours[0].fill, rgb(1, 2, 3));
    EXPECT_EQ(window->options().colours[0].text, rgb(1, 2, 3));
    EXPECT_EQ(window->options().colour_4, rgb(1, 2, 3));
}

TEST_F(StablerWindowTest, EscapeIsItsOnlyKeyAndTheTableResetsTheSize) {
    open_window();
    child<QPushButton>("Zoom_plus")->click();
    // One step enlarges by 12/10: 900 × 12 div 10 = 1080. The page keys below must leave exactly
    // this height.
    ASSERT_EQ(size.height(), k_base * 12 / 10);
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
        EXPECT_EQ(size.height(), k_base * 12 / 10) << "no zoom key";
    }
    bool back = false;
    QObject::connect(window.get(), &DiagramWindow::back_to_table, [&back] { back = true; });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    EXPECT_TRUE(back);
    // Going back leaves the square base size, 900 × 900, and not the A4 width of 636.
    EXPECT_EQ(size.width(), k_base);
    EXPECT_EQ(size.height(), k_base);
}

TEST_F(StablerWindowTest, DraggingScrollsTwoThirdsOfTheMousesWayInThousandths) {
    read_example(3);
    open_window();
    // Four enlargements make the drawing larger than the view, so that both scroll bars have a
    // range to move in.
    for (int zoom = 0; zoom < 4; ++zoom)
        child<QPushButton>("Zoom_plus")->click();
    auto* view = window->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(view, nullptr);
    // The new size has to reach the scroll bars first: setValue clamps to the current range, and
    // 200 would be cut down if the range were still the old one.
    QApplication::processEvents();
    view->horizontalScrollBar()->setValue(200);
    view->verticalScrollBar()->setValue(200);
    QWidget* image = child<QWidget>("Image1");
    send_mouse(image, QEvent::MouseButtonPress, {600, 600}, Qt::LeftButton, Qt::LeftButton);
    send_mouse(image, QEvent::MouseMove, {500, 550}, Qt::NoButton, Qt::LeftButton);
    // −(mid(−100) × 2 div 3) and −(mid(−50) × 2 div 3), mid on the drawing's width
    const int w = window->screen_image().width();
    // The division into thousandths comes before the two thirds, and both round down. With a width
    // of 1250, 100 pixels are 80 thousandths and 80 × 2 div 3 = 53, so the bar stands at 253;
    // vertically 50 pixels give 40, then 26, so 226.
    EXPECT_EQ(view->horizontalScrollBar()->value(), 200 + (100 * 1000 / w) * 2 / 3);
    EXPECT_EQ(view->verticalScrollBar()->value(), 200 + (50 * 1000 / w) * 2 / 3);
    send_mouse(image, QEvent::MouseButtonRelease, {500, 550}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(StablerWindowTest, TellsOncePerOpeningThatNoAnalysisIsNumbered) {
    read_example(0);
    open_window();
    // The counts in this test are cumulative because nothing clears the recorder: one after the
    // opening, still one after "Valider", two after the second opening.
    ASSERT_EQ(host.recorded.informed().size(), 1u);
    EXPECT_EQ(host.recorded.informed()[0], texte_langue(816));
    click_valider();
    EXPECT_EQ(host.recorded.informed().size(), 1u) << "a redraw does not tell it again";
    window->open_stabler();
    EXPECT_EQ(host.recorded.informed().size(), 2u) << "the next opening tells it again";
}

} // namespace
} // namespace ostreva
