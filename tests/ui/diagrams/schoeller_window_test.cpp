#include "core/analysis_table.h"
#include "core/numbers.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/picture_export.h"
#include "store/settings_store.h"
#include "support/page_test_host.h"
#include "support/sample_table.h"
#include "support/scripted_dialogs.h"
#include "support/separator_scope.h"
#include "support/table_test_host.h"
#include "support/temp_folder.h"
#include "ui/diagrams/schoeller_window.h"
#include "ui/kit/program_language.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// A screen 1000 pixels high gives a square drawing of 1000 × 27 div 30 = 900 pixels.
constexpr int k_screen_height = 1000;
constexpr int k_side = 900;

using Cells = std::vector<std::pair<const char*, const char*>>;

class SchoellerWindowTest : public testing::Test {
protected:
    SchoellerWindowTest() : separator(','), size(k_screen_height) {}

    int add_sample(Cells cells, const char* slot) {
        cells.emplace_back("Schoeller", slot);
        return add_analysis(document().table, cells);
    }

    SchoellerWindow& open_window() {
        window = std::make_unique<SchoellerWindow>(host, host.session(), size);
        // tall enough that the fit on resize keeps the base size (900 + 40 ≤ 1000)
        window->resize(1400, 1000);
        window->show();
        window->document_replaced();
        window->open_schoeller();
        return *window;
    }

    template <class Widget> Widget* child(const char* name) {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    Document& document() { return host.document_in_place(); }
    QTableWidget* style_table() { return child<QTableWidget>("StringGrid1"); }
    QString hint() {
        return window->hint_panel()->isVisible() ? window->hint_panel()->text() : QString();
    }
    double field_number(const char* name) {
        return lire_nombre(child<QLineEdit>(name)->text().toStdString());
    }

    void press(QPoint pixel, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* target = child<QWidget>("Image1");
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(pixel),
                         target->mapToGlobal(QPointF(pixel)), button, button, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(pixel),
                       target->mapToGlobal(QPointF(pixel)), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
    void click_cell(int row, int col, Qt::MouseButton button) {
        QTableWidget* table = style_table();
        table->scrollToItem(table->item(row, col));
        QTest::mouseClick(table->viewport(), button, Qt::NoModifier,
                          table->visualItemRect(table->item(row, col)).center());
    }

    SeparatorScope separator;
    PageTestHost host;
    DrawingSize size;
    std::unique_ptr<SchoellerWindow> window;
};

TEST_F(SchoellerWindowTest, TakesItsCaptionAndEachNewDocumentFromTheSession) {
    open_window();
    host.session().set_file_name(QStringLiteral("sources.qzd"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" Schoeller-Berkaloff  (sources.qzd)"));
    Document other = document();
    other.schoeller.place_title = "Causses";
    host.show_document(std::move(other));
    EXPECT_EQ(child<QLineEdit>("Edit6")->text(), QStringLiteral("Causses"));
}

TEST_F(SchoellerWindowTest, BuildsEveryOptionUnderItsNameWithItsDefault) {
    open_window();
    EXPECT_EQ(window->objectName(), QStringLiteral("TForm4"));
    // the window's defaults, decimals written with the system separator (here ",")
    constexpr FieldDefault fields[] = {{"Edit1", "300"}, {"Edit2", "0,001"}, {"Edit3", "0,001"},
                                       {"Edit8", "15"},  {"Edit6", "Lieu"},  {"Edit7", "22"}};
    for (const FieldDefault& field : fields) {
        SCOPED_TRACE(field.name);
        if (auto* edit = child<QLineEdit>(field.name)) {
            EXPECT_EQ(edit->text(), QString::fromUtf8(field.text));
        }
    }
    constexpr CheckDefault checks[] = {
        {"CheckBox_vide", false},   {"CheckBox1", false},     {"Titre_CheckBox1", true},
        {"Titre2_CheckBox1", true}, {"CheckBox2", true},      {"RadioGroup2_2", true}, // "nom"
        {"RadioGroup3_0", true},    {"RadioGroup3_1", false}, {"CheckBox_placement", false}};
    for (const CheckDefault& check : checks) {
        SCOPED_TRACE(check.name);
        if (auto* button = child<QAbstractButton>(check.name)) {
            EXPECT_EQ(button->isChecked(), check.checked);
        }
    }
    EXPECT_EQ(child<QRadioButton>("RadioGroup3_1")->text().toStdString(), texte_langue(557));
    EXPECT_EQ(child<QCheckBox>("Titre2_CheckBox1")->text(), QStringLiteral("Schöeller-Berkaloff"));
    EXPECT_TRUE(child<QGroupBox>("Panel3")->isHidden());
    EXPECT_EQ(child<QListWidget>("ListBox1")->count(), 14);
    EXPECT_EQ(style_table()->rowCount(), 26);
    EXPECT_EQ(style_table()->columnCount(), 4);
    EXPECT_EQ(style_table()->item(0, 2)->text(), QStringLiteral("style tirets"));

    // the drawing reads the same defaults
    const SchoellerDrawing& drawn = window->options();
    const SchoellerDrawing defaults;
    EXPECT_EQ(drawn.scale_max, defaults.scale_max);
    EXPECT_EQ(drawn.scale_min, defaults.scale_min);
    EXPECT_EQ(drawn.empty_cell, defaults.empty_cell);
    EXPECT_EQ(drawn.label, defaults.label);
    EXPECT_EQ(drawn.colour_mode, defaults.colour_mode);
    EXPECT_EQ(drawn.patterns, defaults.patterns);
    EXPECT_EQ(drawn.pattern_spacing, defaults.pattern_spacing);
    EXPECT_EQ(drawn.title_shown, defaults.title_shown);
    EXPECT_EQ(drawn.name_shown, defaults.name_shown);
    EXPECT_EQ(drawn.legend_height, defaults.legend_height);
    EXPECT_EQ(drawn.bold, defaults.bold);
    EXPECT_EQ(drawn.auto_labels, defaults.auto_labels);

    // a typed point or comma in the scale becomes the system separator
    auto* min = child<QLineEdit>("Edit2");
    min->clear();
    QTest::keyClicks(min, QStringLiteral("0.05"));
    EXPECT_EQ(min->text(), QStringLiteral("0,05"));
}

TEST(SchoellerProgramChoices, PlacementDrawsWithItAndIsKeptInTheProgramSettings) {
    const TempFolder folder;
    const AppFolders folders{folder.path(), folder.path()};
    DrawingSize size(k_screen_height);
    {
        PageTestHost host(folders);
        SchoellerWindow window(host, host.session(), size);
        auto* check = window.findChild<QCheckBox*>(QStringLiteral("CheckBox_placement"));
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isChecked()) << "off without a setting";
        EXPECT_EQ(check->text().toStdString(), texte_langue(1156));
        window.show();
        window.open_schoeller();
        EXPECT_FALSE(window.options().auto_labels);
        check->click();
        EXPECT_TRUE(window.options().auto_labels) << "the click redraws with it";
        EXPECT_TRUE(host.recorded.informed().empty());
    }
    SettingsLines lines = read_settings_lines(settings_file(folders));
    EXPECT_EQ(find_setting(lines.lines, "placement_auto_schoeller"), "true");
    EXPECT_EQ(find_setting(lines.lines, "placement_auto_piper"), std::nullopt);
    {
        PageTestHost host(folders);
        SchoellerWindow window(host, host.session(), size);
        auto* check = window.findChild<QCheckBox*>(QStringLiteral("CheckBox_placement"));
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->isChecked()) << "the next start keeps the choice";
        check->click();
    }
    lines = read_settings_lines(settings_file(folders));
    EXPECT_EQ(find_setting(lines.lines, "placement_auto_schoeller"), "false");
}

struct BadValue {
    const char* name;
    const char* field;
    const char* text;
    const char* told; // a piece of what the user is told
};

TEST_F(SchoellerWindowTest, RefusesABadScaleOrFieldAndKeepsTheScreen) {
    add_sample({{"Ca", "40,08"}, {"Cl", "70,906"}}, "1");
    open_window();
    const BadValue cases[] = {
        {"max not a number", "Edit1", "beaucoup", "Edit1"},
        {"min of 0", "Edit2", "0", "Edit2"},
        {"max below min", "Edit1", "0,0001", "Min."},
        {"min below 1e-9", "Edit2", "0,0000000001", "Le Min."},
        {"max above 1e11", "Edit1", "200000000000", "Le Max."},
        {"spacing not an integer", "Edit8", "1,5", "Edit8"},
        {"legend height out of range", "Edit7", "5000", "Edit7"},
    };
    auto* name = child<QCheckBox>("Titre2_CheckBox1");
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = window->screen_image().copy();
        // a change the next drawing would show, so that an unchanged screen means no drawing
        name->setChecked(!name->isChecked());
        auto* edit = child<QLineEdit>(c.field);
        const QString good = edit->text();
        edit->setText(QString::fromUtf8(c.text));
        const std::size_t told = host.recorded.informed().size();
        window->X_graphe('E');
        EXPECT_EQ(window->screen_image(), before);
        ASSERT_EQ(host.recorded.informed().size(), told + 1);
        EXPECT_NE(host.recorded.informed().back().find(c.told), std::string::npos)
            << host.recorded.informed().back();
        edit->setText(good);
        window->X_graphe('E');
        EXPECT_NE(window->screen_image(), before);
        EXPECT_EQ(host.recorded.informed().size(), told + 1);
    }

    // the widest scale drawn: twenty decades
    {
        const std::size_t told = host.recorded.informed().size();
        child<QLineEdit>("Edit2")->setText(QStringLiteral("0,000000001"));
        child<QLineEdit>("Edit1")->setText(QStringLiteral("100000000000"));
        const QImage before = window->screen_image().copy();
        window->X_graphe('E');
        EXPECT_EQ(host.recorded.informed().size(), told);
        EXPECT_NE(window->screen_image(), before);
        child<QLineEdit>("Edit2")->setText(QStringLiteral("0,001"));
        child<QLineEdit>("Edit1")->setText(QStringLiteral("300"));
    }

    // the empty-cell value is read only while its box is ticked; ticking it redraws at once
    child<QLineEdit>("Edit3")->setText(QStringLiteral("rien"));
    window->X_graphe('E');
    const std::size_t told = host.recorded.informed().size();
    child<QCheckBox>("CheckBox_vide")->click();
    EXPECT_EQ(host.recorded.informed().size(), told + 1);

    // a style cell of a slot in use that cannot be read is the drawing's own refusal
    child<QCheckBox>("CheckBox_vide")->setChecked(false);
    document().schoeller.style_grid.set(1, 3, "épais");
    window->X_graphe('E');
    ASSERT_EQ(host.recorded.informed().size(), told + 2);
    EXPECT_NE(host.recorded.informed().back().find("épaisseur"), std::string::npos)
        << host.recorded.informed().back();
}

TEST_F(SchoellerWindowTest, WritesTheValuesReadAfterEachDrawing) {
    // meq/L worked by hand from the ion table: Ca 40.08 / (40.08 / 2) = 2, Cl 7.0906 / 35.453
    // = 0.2, Na 2.298977 / 22.98977 = 0.1
    add_sample({{"Ca", "40,08"}, {"Cl", "7,0906"}}, "1");
    add_sample({{"Na", "2,298977"}}, "2");
    add_sample({{"Ca", "4000"}}, ""); // no slot: not read
    open_window();
    EXPECT_TRUE(host.recorded.informed().empty());
    // shown to four significant digits, so that a sum's last bits do not fill the field
    EXPECT_EQ(child<QLineEdit>("Edit4")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>("Edit5")->text(), QStringLiteral("0,1"));
    EXPECT_EQ(style_table()->item(1, 1)->text(), QStringLiteral("1")); // "n": the slot's row
    EXPECT_EQ(style_table()->item(2, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(style_table()->item(3, 1)->text(), QString());

    // every empty axis now stands at the empty-cell value, 0,001 meq/L; the box redraws at once
    child<QCheckBox>("CheckBox_vide")->click();
    EXPECT_NEAR(field_number("Edit5"), 0.001, 1e-12);

    // with no slot in use nothing is read, and the opening says why only the axes are drawn
    for (int row = 1; row <= 3; ++row)
        document().table.grid.set(row, indice_grid(document().table.grid, "Schoeller"), "");
    window->open_schoeller();
    EXPECT_EQ(child<QLineEdit>("Edit4")->text(), QString());
    EXPECT_EQ(child<QLineEdit>("Edit5")->text(), QString());
    ASSERT_EQ(host.recorded.informed().size(), 1u);
    EXPECT_EQ(host.recorded.informed()[0], texte_langue(550));
}

TEST_F(SchoellerWindowTest, SlotStyleEditsAreKeptInTheDocument) {
    open_window();
    TextGrid& styles = document().schoeller.style_grid;

    // colour: the dialog opens on the slot's colour and the cell takes the chosen integer
    std::vector<Colour> offered;
    window->set_colour_chooser([&](Colour initial) -> std::optional<Colour> {
        offered.push_back(initial);
        return rgb(10, 20, 30);
    });
    click_cell(3, 0, Qt::RightButton);
    EXPECT_EQ(offered, std::vector<Colour>{rgb(120, 125, 13)}); // slot 3's default colour
    EXPECT_EQ(styles.cell(3, 0), std::to_string(rgb(10, 20, 30)));
    EXPECT_EQ(style_table()->item(3, 0)->background().color(), QColor(10, 20, 30));
    EXPECT_TRUE(host.is_modified());

    // a typed thickness, then F9 copies it down once the user agrees
    host.set_modified(false);
    style_table()->item(2, 3)->setText(QStringLiteral("5"));
    EXPECT_EQ(styles.cell(2, 3), "5");
    EXPECT_TRUE(host.is_modified());
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        host.recorded.confirmations = {yes};
        host.recorded.forget_questions();
        style_table()->setCurrentCell(2, 3);
        QTest::keyClick(style_table(), Qt::Key_F9);
        ASSERT_EQ(host.recorded.questions().size(), 1u);
        EXPECT_EQ(host.recorded.questions()[0], "5" + texte_langue(303));
        EXPECT_EQ(styles.cell(3, 3), yes ? "5" : "3");
        EXPECT_EQ(styles.cell(25, 3), yes ? "5" : "3");
        EXPECT_EQ(styles.cell(1, 3), "3"); // rows above stay
    }
    // every column copies down, "n" too, until the next drawing writes the slots' rows again
    host.recorded.confirmations = {true};
    styles.set(2, 1, "7");
    style_table()->setCurrentCell(2, 1);
    QTest::keyClick(style_table(), Qt::Key_F9);
    EXPECT_EQ(styles.cell(3, 1), "7");
    EXPECT_EQ(styles.cell(25, 1), "7");

    // right click in "style tirets" shows the chooser, a left click there sets the row's
    // pattern, a right click in the list hides it
    auto* chooser = child<QGroupBox>("Panel3");
    auto* list = child<QListWidget>("ListBox1");
    click_cell(4, 2, Qt::RightButton);
    ASSERT_TRUE(chooser->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(6)).center());
    EXPECT_EQ(styles.cell(4, 2), "7");
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(styles.cell(4, 2), "7");
    click_cell(4, 2, Qt::RightButton);
    EXPECT_TRUE(chooser->isVisible());
    click_cell(4, 2, Qt::RightButton); // a second right click hides it again
    EXPECT_FALSE(chooser->isVisible());
    click_cell(4, 2, Qt::RightButton);
    click_cell(4, 3, Qt::RightButton); // elsewhere in the table
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(SchoellerWindowTest, PressFindsTheNearestCurveAndMarksItOnTheScreenOnly) {
    const int first = add_sample({{"Nom", "Source haute"},
                                  {"Balance", "1,5%"},
                                  {"Ca", "40,08"},
                                  {"Mg", "24,305"},
                                  {"Cl", "70,906"}},
                                 "1");
    const int second = add_sample({{"Nom", "Puits bas"},
                                   {"Balance", "-3%"},
                                   {"Ca", "4,008"},
                                   {"Mg", "2,4305"},
                                   {"Cl", "7,0906"}},
                                  "2");
    open_window();
    const QImage unmarked = window->screen_image().copy();
    // 2 meq/L on the Ca axis (x 140): y = 980 - round(log10(2 / 0,001) / log10(300 000) × 861)
    // = 461; 0,2 meq/L: 980 - round(2,30103 / 5,47712 × 861) = 618. Pixels: × 900 div 1000.
    struct PressCase {
        const char* name;
        QPoint pixel;
        int slot;
        QString hint;
    };
    const PressCase cases[] = {
        {"on the first curve",
         {dim(140, k_side), dim(461, k_side)},
         1,
         QStringLiteral("%1 : Source haute 1,5%").arg(first)},
        {"on the second curve",
         {dim(140, k_side) + 3, dim(618, k_side) - 2},
         2,
         QStringLiteral("%1 : Puits bas -3%").arg(second)},
        // legend column: slot round((mid(y) - 200) / 30) with mid(243) = 270 gives 2
        {"on the second legend line",
         {dim(800, k_side), 243},
         2,
         QStringLiteral("%1 : Puits bas -3%").arg(second)},
        // slot round((500 - 200) / 30) = 10 is free; beside the legend column every point of
        // the drawing lies within the 500 000 squared pixels of some curve
        {"on a free legend line", {dim(800, k_side), dim(500, k_side)}, 0, QString()},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        press(c.pixel);
        EXPECT_EQ(window->marked_slot(), c.slot);
        EXPECT_EQ(hint(), c.hint);
        // one curve is marked at a time: the mark is the only difference from the drawing
        EXPECT_EQ(window->screen_image() == unmarked, c.slot == 0);
    }
    // the hint stands in the view's lower right corner, 300 pixels from the right and 40 from
    // the bottom, in the window colour, wherever the mouse goes
    press(cases[0].pixel);
    QLabel* panel = window->hint_panel();
    const QWidget* view = window->findChild<QWidget*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(view, nullptr);
    const QPoint corner(view->width() - 300, view->height() - 40);
    EXPECT_EQ(panel->parentWidget(), view);
    EXPECT_EQ(panel->pos(), corner);
    EXPECT_EQ(panel->height(), 15);
    EXPECT_GE(panel->width(), 120);
    EXPECT_EQ(panel->palette().color(QPalette::Window), panel->palette().color(QPalette::Base));
    QWidget* image = child<QWidget>("Image1");
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 60), image->mapToGlobal(QPointF(50, 60)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    EXPECT_EQ(panel->pos(), corner) << "the hint does not follow the mouse";

    // the mark lives in the screen image only: a redraw gives the plain drawing back
    press(cases[0].pixel);
    window->X_graphe('E');
    EXPECT_EQ(window->screen_image(), unmarked);
    EXPECT_EQ(window->marked_slot(), 0);
}

TEST_F(SchoellerWindowTest, EscapeGoesBackToTheTableWithTheSizeAtTheBase) {
    open_window();
    QSignalSpy back(window.get(), &DiagramWindow::back_to_table);
    child<QPushButton>("Zoom_plus")->click();
    ASSERT_EQ(window->screen_image().width(), k_side * 12 / 10);
    QTest::keyClick(child<QLineEdit>("Edit1"), Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(size.width(), k_side);
    EXPECT_EQ(size.height(), k_side);

    // coming back squares the size and draws at it
    window->open_schoeller();
    EXPECT_EQ(window->screen_image().size(), QSize(k_side, k_side));
}

} // namespace
} // namespace ostreva

namespace ostreva {
namespace {

// Pixels drawn on one image (a channel at least 100 below white) with nothing drawn within
// one pixel of them on the other: smoothing moves an edge by a pixel at most, so what it counts
// was drawn on one surface only.
int unmatched_ink(const QImage& drawn, const QImage& other) {
    const auto ink = [](const QImage& image, int x, int y) {
        const QColor colour = image.pixelColor(x, y);
        return std::min({colour.red(), colour.green(), colour.blue()}) < 155;
    };
    int count = 0;
    for (int y = 1; y + 1 < drawn.height(); ++y) {
        for (int x = 1; x + 1 < drawn.width(); ++x) {
            if (!ink(drawn, x, y))
                continue;
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = ink(other, x + dx, y + dy);
            count += matched ? 0 : 1;
        }
    }
    return count;
}

TEST_F(SchoellerWindowTest, ThePictureIsTheDrawingOfTheScreen) {
    // Steep curves cross the tick labels and the names of the axes beside their points.
    add_sample({{"Nom", "Source haute"},
                {"Ca", "0,2"},
                {"Mg", "2430"},
                {"Na", "0,3"},
                {"Cl", "3000"},
                {"SO4", "1"},
                {"HCO3", "6000"},
                {"NO3", "0,5"}},
               "1");
    add_sample({{"Nom", "Puits"}, {"Ca", "4000"}, {"Mg", "0,1"}, {"Cl", "0,2"}, {"SO4", "9000"}},
               "2");
    open_window();
    const QImage screen = window->screen_image().convertToFormat(QImage::Format_RGB32);
    const QImage picture = preview_image(window->drawing('F'), screen.size(), 1.0)
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), screen.size());
    // The screen's frame is its own (the 1-pixel border is left out); the point marks, the
    // white boxes of the texts and every line are on both.
    EXPECT_EQ(unmatched_ink(screen, picture), 0) << "drawn on the screen only";
    EXPECT_EQ(unmatched_ink(picture, screen), 0) << "drawn in the picture only";
}

} // namespace
} // namespace ostreva
