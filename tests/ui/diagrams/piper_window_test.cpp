/*
 * Drives the Piper window as a user would, through its named controls and mouse events sent to its
 * picture, and reads the outcome from the document, the drawing options and the screen image. A
 * fixture opens the window on the example table or on the host's own document, and the host
 * records the messages and questions. The tests cover opening with undrawn or ungrouped analyses,
 * kept settings, defaults, refused values, dragging labels and legend, painting a zone, help lines
 * and colours. Positions appear in two units, pixels of the 900 px drawing and thousandths of its
 * side, which mid() and dim() convert.
 */
#include "diagrams/framework/geometry.h"
#include "diagrams/framework/style_table.h"
#include "io/qzd.h"
#include "store/settings_store.h"
#include "support/mouse_events.h"
#include "support/page_test_host.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"
#include "support/temp_folder.h"
#include "ui/diagrams/piper_window.h"
#include "ui/kit/program_language.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/group_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// A screen 1000 pixels high gives a square drawing of 1000 × 27 div 30 = 900 pixels.
constexpr int k_screen_height = 1000;
// The expected positions are worked out on this side, so it has to change together with
// k_screen_height.
constexpr int k_side = 900;
// "Affiche" of the group style table: empty hides the group.
constexpr int k_shown_column = 3;

class PiperWindowTest : public testing::Test {
protected:
    PiperWindowTest() : size(k_screen_height) {}

    // The window on the example table a new user opens first, drawn as the main window opens it.
    PiperWindow& open_example() {
        QzdRead read = lire_qzd(OSTREVA_SOURCE_DIR "/examples/exemple.qzd", true,
                                host.workspace().document, host.recorded, current_language_texts());
        EXPECT_TRUE(read.ok()) << read.error;
        host.document_in_place() = std::move(read.document);
        host.table_model().set_document(&host.workspace().document);
        return open_window();
    }
    // Replaces the window of an earlier call, so a test may open several times in a row. Called
    // directly, it works on the document the host starts with, not on the example.
    PiperWindow& open_window() {
        window = std::make_unique<PiperWindow>(host, host.session(), size);
        // tall enough that the fit on resize keeps the base size (900 + 40 ≤ 1000)
        window->resize(1400, 1000);
        window->show();
        window->document_replaced();
        window->open_piper();
        return *window;
    }

    // A missing control is recorded as a failure and comes back as null, which is why the loops
    // over many names test the result before using it.
    template <class Widget> Widget* child(const char* name) {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QWidget* image() { return child<QWidget>("Image1"); }
    Document& document() { return host.document_in_place(); }

    void mouse(QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        send_mouse(image(), type, QPointF(pixel), button, held, modifiers);
    }
    // Follows Qt's convention for the two button arguments: the press names the button and counts
    // it as held, the move names none but still holds it, and the release names it when it is no
    // longer held.
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, from, button, button, modifiers);
        mouse(QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
        mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
    }
    void right_click(QPoint at) {
        mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    // The point of an entry is in pixels of the screen drawing and can be clicked as it is,
    // whereas label_x and label_y are thousandths that need dim() first.
    static QPoint point_of(const LabelEntry& entry) { return {entry.point_x, entry.point_y}; }

    // The window is built on references to the host and the size. Members are destroyed in reverse
    // order, so it must stay declared after both.
    PageTestHost host;
    DrawingSize size;
    std::unique_ptr<PiperWindow> window;
};

TEST_F(PiperWindowTest, TellsOnOpeningWhenNoAnalysisBelongsToAShownGroup) {
    open_example();
    EXPECT_TRUE(host.recorded.informed().empty()) << "the example's analyses all have a group";
    EXPECT_TRUE(host.recorded.confirmed().empty());

    // Every analysis in a group the style table hides: nothing is drawn, and nothing is
    // without a group, so the user is only told why, once.
    TextGrid& grid = document().table.grid;
    const int groupe = indice_grid(grid, "Groupe");
    for (int row = 1; row <= document().table.analysis_count; ++row)
        grid.set(row, groupe, "30");
    // The group number is also the row of the style table, so this hides group 30, where all the
    // analyses have just been put.
    document().piper.style_table.set(30, k_shown_column, "");
    window->open_piper();
    ASSERT_EQ(host.recorded.informed().size(), 1u);
    EXPECT_EQ(host.recorded.informed()[0], texte_langue(449));
    EXPECT_TRUE(host.recorded.confirmed().empty());
    child<QPushButton>("Valider")->click();
    EXPECT_EQ(host.recorded.informed().size(), 1u) << "a redraw does not tell it again";
}

// A freshly imported table has no group at all: the Piper page offers to put it in group 1,
// as a group change the group table can take back.
class PiperUngroupedTest : public PiperWindowTest {
protected:
    PiperUngroupedTest() : panel(host, host.session(), host.grid(), &host) {}

    // Sets up both kinds of undrawn analysis: row 1 is in group 30, which is hidden, and the other
    // rows hold a blank, which counts as no group. Nothing can be drawn, and there is something to
    // put into a group.
    void ungroup_all_but_first() {
        TextGrid& grid = document().table.grid;
        const int groupe = indice_grid(grid, "Groupe");
        for (int row = 1; row <= document().table.analysis_count; ++row)
            grid.set(row, groupe, row == 1 ? "30" : " ");
        document().piper.style_table.set(30, k_shown_column, "");
    }
    // The texts start at index 0 while the rows of the grid start at 1, so row 1 is groups()[0].
    std::vector<std::string> groups() {
        const TextGrid& grid = document().table.grid;
        std::vector<std::string> texts;
        for (int row = 1; row <= document().table.analysis_count; ++row)
            texts.push_back(grid.cell(row, indice_grid(grid, "Groupe")));
        return texts;
    }

    // Its undo is handed to the window by set_group_undo(), so a change made from the Piper page
    // lands in the history the panel takes back.
    GroupPanel panel;
};

TEST_F(PiperUngroupedTest, NoLeavesTheTableAsItIs) {
    open_example();
    window->set_group_undo(&panel.undo());
    ungroup_all_but_first();
    const std::vector<std::string> before = groups();
    host.recorded.confirmations = {false};
    window->open_piper();
    ASSERT_EQ(host.recorded.confirmed().size(), 1u);
    // The question opens with the text that is given alone when no analysis lacks a group, then
    // adds the offer after an empty line. It takes the place of the plain message, so informed()
    // stays empty.
    EXPECT_EQ(host.recorded.confirmed()[0], texte_langue(449) + "\n\n" + texte_langue(1154));
    EXPECT_TRUE(host.recorded.informed().empty());
    EXPECT_EQ(groups(), before);
    EXPECT_FALSE(panel.undo().can_undo());
    EXPECT_FALSE(host.is_modified());
}

TEST_F(PiperUngroupedTest, YesPutsTheAnalysesWithoutAGroupIntoGroupOneAndCanBeUndone) {
    open_example();
    window->set_group_undo(&panel.undo());
    ungroup_all_but_first();
    const std::vector<std::string> before = groups();
    int announced = 0;
    QObject::connect(&host.session(), &DocumentSession::groups_changed, [&] { ++announced; });
    host.recorded.confirmations = {true};
    window->open_piper();
    ASSERT_EQ(host.recorded.confirmed().size(), 1u);
    // The expected column is "30", "1", "1" and so on, down to the last analysis.
    std::vector<std::string> expected(before.size(), "1");
    expected[0] = "30"; // an analysis already in a group keeps it, shown or not
    EXPECT_EQ(groups(), expected);
    EXPECT_EQ(announced, 1) << "the table and the group panel follow the change";
    EXPECT_TRUE(host.is_modified());
    // One less than the analyses, because the first is still in the hidden group 30.
    EXPECT_EQ(window->samples_drawn(), static_cast<int>(before.size()) - 1)
        << "the page redraws with the new group";

    // The group panel's undo takes the change back, naming it.
    ASSERT_TRUE(panel.undo().can_undo());
    EXPECT_EQ(panel.undo().last_operation(), texte_langue(1155));
    host.recorded.choices = {"O"};
    panel.undo_last_change();
    // A single undo gives all the rows their old texts and leaves nothing more to undo, so the
    // change counts as one operation however many rows it touched.
    EXPECT_EQ(groups(), before);
    EXPECT_FALSE(panel.undo().can_undo());
}

// The two choices of the Piper page that hold for every file, kept in the program settings.
struct ProgramChoice {
    const char* check;
    const char* setting;
    // A pointer to the member that the check box sets, so one loop can read either option from the
    // window's options with .*.
    bool PiperDrawing::*option;
};
const ProgramChoice program_choices[] = {
    {"CheckBox_graduations", "graduations_piper", &PiperDrawing::graduations},
    {"CheckBox_placement", "placement_auto_piper", &PiperDrawing::auto_labels},
};

// Each choice is followed through two starts of the program on one settings folder. The first
// finds the box clear and ticks it; the second finds it ticked and clears it. The file is read
// after each block, when window and host are gone, so it shows what a closed program leaves
// behind.
TEST(PiperProgramChoices, TheCheckBoxDrawsWithItAndIsKeptInTheProgramSettings) {
    for (const ProgramChoice& c : program_choices) {
        SCOPED_TRACE(c.check);
        const TempFolder folder;
        const AppFolders folders{folder.path(), folder.path()};
        DrawingSize size(k_screen_height);
        {
            PageTestHost host(folders);
            PiperWindow window(host, host.session(), size);
            auto* check = window.findChild<QCheckBox*>(QLatin1String(c.check));
            ASSERT_NE(check, nullptr);
            EXPECT_FALSE(check->isChecked()) << "off without a setting";
            window.show();
            window.open_piper();
            EXPECT_FALSE(window.options().*c.option);
            check->click();
            EXPECT_TRUE(window.options().*c.option) << "the click redraws with it";
            EXPECT_TRUE(host.recorded.informed().empty());
        }
        SettingsLines lines = read_settings_lines(settings_file(folders));
        EXPECT_EQ(find_setting(lines.lines, c.setting), "true");
        {
            PageTestHost host(folders);
            // This window is neither shown nor opened, so the tick found below comes from building
            // it, and the click is kept without any drawing having been asked for.
            PiperWindow window(host, host.session(), size);
            auto* check = window.findChild<QCheckBox*>(QLatin1String(c.check));
            ASSERT_NE(check, nullptr);
            EXPECT_TRUE(check->isChecked()) << "the next start keeps the choice";
            check->click();
        }
        lines = read_settings_lines(settings_file(folders));
        // A cleared box is written as "false"; the setting is not removed.
        EXPECT_EQ(find_setting(lines.lines, c.setting), "false");
    }
}

TEST_F(PiperWindowTest, TakesItsCaptionAndEachNewDocumentFromTheSession) {
    open_example();
    host.session().set_file_name(QStringLiteral("sources.qzd"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" P i p e r  (sources.qzd)"));
    // A copy that differs from the first document only in its title, so the new text in Edit2
    // shows that the window followed the session without being opened again.
    Document other = document();
    other.piper.title = "Autres eaux";
    host.show_document(std::move(other));
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), QStringLiteral("Autres eaux"));
}

TEST_F(PiperWindowTest, BuildsEveryOptionUnderItsNameWithItsDefault) {
    open_window();
    EXPECT_EQ(window->objectName(), QStringLiteral("TForm3"));
    constexpr FieldDefault fields[] = {{"Edit2", "Ostreva de Piper"},
                                       {"Edit6", "Cations"},
                                       {"Edit7", "Anions"},
                                       {"Titre2_Edit3", ""},
                                       {"Edit5", "40"},
                                       {"Edit11", "35"},
                                       {"Edit12", "18"},
                                       {"Edit1", "25"},
                                       {"Edit13", "0"},
                                       {"Edit3", "10"},
                                       {"Edit4", "1"},
                                       {"Edit10", "25"},
                                       {"Edit8", "50"},
                                       {"Edit9", "85"}};
    for (const FieldDefault& field : fields) {
        SCOPED_TRACE(field.name);
        if (auto* edit = child<QLineEdit>(field.name)) {
            EXPECT_EQ(edit->text(), QString::fromUtf8(field.text));
        }
    }
    constexpr CheckDefault checks[] = {
        {"CheckBox_no3", false},
        {"Titre_CheckBox1", true},
        {"Titre2_CheckBox1", false},
        {"CheckBox2", false},
        {"CheckBox3", false},
        {"CheckBox_graduations", false},
        {"CheckBox4", false},
        {"CheckBox_placement", false},
        {"CheckBox5", false},
        {"cercles_CheckBox1", false},
        {"CheckBox_aire", false},
        {"CheckBox1", true},
        {"Exemple_CheckBox1", false},
        {"Exemple_CheckBox2", false},
        {"CheckBox_triangle_plein", false},
        {"Legende_CheckBox1", true},
        // the first item of each radio group, "nom" of the labels and the first mouse mode
        {"Choix_0", true},
        {"RadioGroup3_cations_0", true},
        {"RadioGroup4_anions_0", true},
        {"RadioGroup1_0", true},
        {"RadioGroup2_2", true},
        {"SpeedButton1", true},
        {"SpeedButton5", false}};
    for (const CheckDefault& check : checks) {
        SCOPED_TRACE(check.name);
        // QAbstractButton is the common base of check boxes, radio buttons and tool buttons, so
        // one table serves all three.
        if (auto* button = child<QAbstractButton>(check.name)) {
            EXPECT_EQ(button->isChecked(), check.checked);
        }
    }
    EXPECT_FALSE(child<QRadioButton>("Choix_3")->isEnabled()); // "Ternaire" comes later
    EXPECT_EQ(child<QRadioButton>("RadioGroup3_cations_0")->text(),
              QStringLiteral("  ") + QString::fromStdString(texte_langue(398)));
    EXPECT_EQ(child<QLabel>("coul_croix_Panel3")->palette().color(QPalette::Window),
              QColor(41, 241, 101));
    EXPECT_EQ(child<QLabel>("coul_font_Panel3")->palette().color(QPalette::Window),
              QColor(0, 0, 128));

    // the drawing reads the same defaults
    const PiperDrawing& drawn = window->options();
    // A default PiperDrawing is the reference, not numbers written here. The texts in the fields
    // above and the defaults of that structure must therefore change together, or the first
    // drawing would differ from the structure's own defaults.
    const PiperDrawing defaults;
    EXPECT_EQ(drawn.title_height, defaults.title_height);
    EXPECT_EQ(drawn.name_height, defaults.name_height);
    EXPECT_EQ(drawn.number_height, defaults.number_height);
    EXPECT_EQ(drawn.label, defaults.label);
    EXPECT_EQ(drawn.label_height, defaults.label_height);
    EXPECT_EQ(drawn.circle_factor, defaults.circle_factor);
    EXPECT_EQ(drawn.circle_colour, defaults.circle_colour);
    EXPECT_EQ(drawn.legend_position, defaults.legend_position);
    EXPECT_EQ(drawn.circle_group_colour, defaults.circle_group_colour);
    // No font colour is set as long as CheckBox5 is clear; the colour panel beside it has a colour
    // all the same.
    EXPECT_FALSE(drawn.font_colour.has_value());
}

TEST_F(PiperWindowTest, MarksTheTitleModifiedOnceWhileAnArrangementIsNotItsFirst) {
    open_window();
    const QString title = QStringLiteral("Ostreva de Piper");
    const QString marked = title + QStringLiteral(" (modifié)");
    struct Step {
        const char* button;
        QString expected;
    };
    // Each step starts from the state the one before left, so their order matters. After the
    // third, the cations are back on their first arrangement but the anions are still on index 2,
    // so the mark stays; only the fourth removes it.
    const Step steps[] = {
        {"RadioGroup3_cations_1", marked}, // "Na+K + Mg"
        {"RadioGroup4_anions_2", marked},  // a second change does not add it again
        {"RadioGroup3_cations_0", marked}, // the anions are still not their first
        {"RadioGroup4_anions_0", title},   // both first again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        child<QRadioButton>(step.button)->click();
        EXPECT_EQ(child<QLineEdit>("Edit2")->text(), step.expected);
        EXPECT_EQ(QString::fromStdString(document().piper.title), step.expected);
    }
    EXPECT_TRUE(host.is_modified());
}

TEST_F(PiperWindowTest, CationsChoiceSetsItsTitleAndDrawsIt) {
    open_window();
    auto* edit = child<QLineEdit>("Edit6");
    // A title typed by hand, to show that choosing the cations replaces it with the standard text.
    edit->setText(QStringLiteral("mes cations"));
    child<QRadioButton>("Choix_1")->click();
    EXPECT_EQ(edit->text().toStdString(), texte_langue(348));
    EXPECT_EQ(document().piper.cation_title, texte_langue(348));
    // isHidden() tells whether this control itself was hidden, whatever the state of its parents.
    EXPECT_FALSE(edit->isHidden());
    EXPECT_TRUE(child<QLineEdit>("Edit2")->isHidden());
    EXPECT_EQ(window->options().layout.choice, PiperChoice::cations);
}

struct BadValue {
    const char* name;
    std::function<void(PiperWindow&, Document&)> spoil;
    std::function<void(PiperWindow&, Document&)> mend;
    // An empty piece is found in every string, so such a case only asks that some message was
    // given.
    const char* told; // a piece of what the user is told
};

// Each case goes through the drawing twice. Spoiled, it must leave the screen as it was and add
// one message; mended, it must draw and add none. The cases share one window, so each mend has to
// bring back a value that can be drawn, or the next case would start from a refusal.
TEST_F(PiperWindowTest, RefusesABadFieldOrStyleValueBeforeDrawingAndSaysWhere) {
    open_example();
    // Makes a function that writes the text into the named field when it is run, so that each case
    // can hold its spoiling and its mending as data.
    const auto set_field = [](const char* name, const char* text) {
        return [name, text](PiperWindow& w, Document&) {
            w.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
        };
    };
    const std::vector<BadValue> cases = {
        {"title height not a number", set_field("Edit5", "grand"), set_field("Edit5", "40"),
         "Edit5"},
        {"label angle with decimals", set_field("Edit13", "12,5"), set_field("Edit13", "0"),
         "Edit13"},
        {"legend spacing out of range", set_field("Edit10", "5000"), set_field("Edit10", "25"),
         "Edit10"},
        {"circle factor empty", set_field("Edit3", ""), set_field("Edit3", "10"), "Edit3"},
        {"style size not an integer",
         [](PiperWindow&, Document& d) { d.piper.style_table.set(1, style_column::size, "9,5"); },
         [](PiperWindow&, Document& d) { d.piper.style_table.set(1, style_column::size, "9"); },
         ""},
    };
    auto* names = child<QCheckBox>("CheckBox3");
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.name);
        // copy() takes the pixels themselves, so a later drawing cannot reach the picture kept for
        // comparison.
        const QImage before = window->screen_image().copy();
        // a change the next drawing would show, so that an unchanged screen means no drawing
        names->setChecked(!names->isChecked());
        c.spoil(*window, document());
        const std::size_t told = host.recorded.informed().size();
        window->X_graphe('E');
        EXPECT_EQ(window->screen_image(), before);
        ASSERT_EQ(host.recorded.informed().size(), told + 1);
        EXPECT_NE(host.recorded.informed().back().find(c.told), std::string::npos)
            << host.recorded.informed().back();
        EXPECT_FALSE(host.recorded.informed().back().empty());
        c.mend(*window, document());
        window->X_graphe('E');
        // The box toggled before the refusal shows only now, which proves that its change is
        // visible and that the unchanged picture above meant no drawing.
        EXPECT_NE(window->screen_image(), before);
        EXPECT_EQ(host.recorded.informed().size(), told + 1);
    }
}

struct LabelDrag {
    const char* name;
    QPoint offset;      // pixels from the sample's cation point to the release
    QPoint thousandths; // where the label must stay, worked with mid() on the 900 px drawing
};

TEST_F(PiperWindowTest, DraggedLabelStaysWhereItWasPutInsideTheDrawing) {
    open_example();
    ASSERT_GT(document().table.analysis_count, 3);
    const QPoint point = point_of(document().piper_labels_c[1]);
    // The far drags move by 3 × 900 = 2700 pixels, which leaves the drawing wherever the sample
    // lies. The label is then held at the edge: 900 pixels gives 900 × 1000 div 900 = 1000 at one
    // end, and 0 at the other.
    const LabelDrag drags[] = {
        {"inside", {90, -45}, {mid(point.x() + 90, k_side), mid(point.y() - 45, k_side)}},
        {"beyond the bottom right", {3 * k_side, 3 * k_side}, {1000, mid(k_side, k_side)}},
        {"beyond the top left", {-3 * k_side, -3 * k_side}, {0, 0}},
    };
    child<QToolButton>("SpeedButton3")->click();
    ASSERT_EQ(window->mouse_mode(), PiperMouseMode::labels);
    for (const LabelDrag& d : drags) {
        SCOPED_TRACE(d.name);
        // a moved label is picked where it is shown, not at its point
        const LabelEntry& before = document().piper_labels_c[1];
        const QPoint grab =
            before.moved ? QPoint(dim(before.label_x, k_side), dim(before.label_y, k_side)) : point;
        // The second and third drags start where the one before left the label, but the release is
        // still counted from the sample's point, so the expected places do not depend on the
        // order.
        drag(grab, point + d.offset);
        const LabelEntry& entry = document().piper_labels_c[1];
        EXPECT_TRUE(entry.moved);
        EXPECT_EQ(QPoint(entry.label_x, entry.label_y), d.thousandths);
        // A redraw works the points out again and must not put a moved label back.
        window->X_graphe('E');
        EXPECT_TRUE(document().piper_labels_c[1].moved);
        EXPECT_EQ(
            QPoint(document().piper_labels_c[1].label_x, document().piper_labels_c[1].label_y),
            d.thousandths);
    }
    EXPECT_TRUE(host.is_modified());

    // an export at another size leaves the screen's point tables as they are
    const Document kept = document();
    QImage picture(1502, 1502, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    ASSERT_TRUE(window->ready_to_draw());
    // At 1502 pixels a point at 450 would fall at 751. If the export wrote that into the tables,
    // clicks on the 900-pixel screen would look for samples in the wrong place.
    window->drawing('F')(painter, picture.width(), picture.height());
    painter.end();
    EXPECT_EQ(document().piper_labels_c, kept.piper_labels_c);
    EXPECT_EQ(document().piper_labels_a, kept.piper_labels_a);
    EXPECT_EQ(document().piper_labels_l, kept.piper_labels_l);

    // the data file keeps the label where it was put
    QzdRead again = parse_qzd(qzd_bytes(document()).bytes, true, new_document(), host.recorded,
                              current_language_texts(), "copie.qzd");
    ASSERT_TRUE(again.ok()) << again.error;
    // The last drag ended at (0, 0), so the moved flag, not the position, tells that the label was
    // put there by hand.
    EXPECT_TRUE(again.document.piper_labels_c[1].moved);
    EXPECT_EQ(again.document.piper_labels_c[1].label_x, drags[2].thousandths.x());
    EXPECT_EQ(again.document.piper_labels_c[1].label_y, drags[2].thousandths.y());
}

struct LegendMove {
    const char* name;
    QPoint release;  // pixels of the 900 px drawing
    QPoint expected; // thousandths, kept in [0, 1000] × [0, 1000]
};

TEST_F(PiperWindowTest, LegendMovesWhereTheMouseIsReleasedKeptInsideTheDrawing) {
    open_example();
    child<QToolButton>("SpeedButton2")->click();
    const LegendMove moves[] = {
        {"inside", {450, 300}, {500, 333}}, // 450 × 1000 div 900, 300 × 1000 div 900
        {"outside", {2000, -30}, {1000, 0}},
    };
    for (const LegendMove& move : moves) {
        SCOPED_TRACE(move.name);
        // Both drags press at the same point, so the expected places depend on the release alone.
        drag({100, 100}, move.release);
        EXPECT_EQ(child<QLineEdit>("Edit8")->text().toInt(), move.expected.x());
        EXPECT_EQ(child<QLineEdit>("Edit9")->text().toInt(), move.expected.y());
        EXPECT_EQ(window->options().legend_position, move.expected);
    }
}

struct ZoneGesture {
    const char* name;
    const char* mode_button;
    Qt::KeyboardModifiers modifiers;
};

TEST_F(PiperWindowTest, PaintedZoneThenRightClickPutsThePaintedSamplesIntoTheGroup) {
    const ZoneGesture gestures[] = {
        {"Ctrl and the left button", "SpeedButton1", Qt::ControlModifier},
        {"\"Affectation par lot\"", "SpeedButton5", Qt::NoModifier},
    };
    for (const ZoneGesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        // Opens a new window on a newly read table for each gesture, so the groups and the zone of
        // the first do not reach the second.
        open_example();
        Document& doc = document();
        const int groupe = indice_grid(doc.table.grid, "Groupe");
        for (int row = 1; row <= doc.table.analysis_count; ++row)
            doc.table.grid.set(row, groupe, "2");
        // Cleared after the set-up, so the flag checked at the end comes from the group choice.
        host.set_modified(false);
        std::vector<GroupChoiceRequest> asked;
        // Stands in for the dialog at the right click: it keeps the request, then runs the real
        // choice window on it without waiting for a user. Its result tells the Piper window
        // whether any group changed.
        window->set_group_chooser([&](const GroupChoiceRequest& request) {
            asked.push_back(request);
            GroupChoiceWindow choice(host, host.session());
            choice.prepare(request); // a selection starts on group 1
            choice.ok();
            return choice.changed();
        });
        child<QToolButton>(gesture.mode_button)->click();

        // a short stroke over the diamond point of the first sample
        const QPoint centre = point_of(doc.piper_labels_l[1]);
        drag(centre, centre + QPoint(4, 0), Qt::LeftButton, gesture.modifiers);
        ASSERT_FALSE(window->zone().empty());
        // Clicked in the corner, away from the stroke: with a painted zone the request is for the
        // selection, not for a sample under the mouse.
        right_click({5, 5});

        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked.front().selection);
        // inside: a point within the dot's radius (dim(20) / 2 = 9 px) of the stroke's two ends
        const int radius = dim(20, k_side) / 2;
        // Compares squared distances, so no root is needed: the limit is 9 × 9 = 81. A point 12
        // right of and 3 below the centre gives 144 + 9 = 153 from the first end, but 64 + 9 = 73
        // from the second, 4 pixels further right, and is inside.
        const auto near_stroke = [&](QPoint p) {
            for (const QPoint end : {centre, centre + QPoint(4, 0)}) {
                const QPoint d = p - end;
                if (d.x() * d.x() + d.y() * d.y() <= radius * radius)
                    return true;
            }
            return false;
        };
        std::vector<int> expected;
        for (int row = 1; row <= doc.table.analysis_count; ++row) {
            // A sample has three points, in the two triangles and in the diamond, and one of them
            // under the stroke is enough to take the whole row.
            const bool inside = near_stroke(point_of(doc.piper_labels_c[row])) ||
                                near_stroke(point_of(doc.piper_labels_a[row])) ||
                                near_stroke(point_of(doc.piper_labels_l[row]));
            if (inside)
                expected.push_back(row);
            EXPECT_EQ(doc.table.grid.cell(row, groupe), inside ? "1" : "2") << row;
        }
        EXPECT_EQ(asked.front().rows, expected);
        // At least one sample must lie outside the stroke, otherwise nothing would show that
        // unpainted rows keep group 2.
        EXPECT_LT(expected.size(), static_cast<std::size_t>(doc.table.analysis_count));
        EXPECT_TRUE(host.is_modified());
        EXPECT_TRUE(window->zone().empty()); // the redraw starts a new zone
    }
}

TEST_F(PiperWindowTest, RightClickOnASampleMakesItTheCurrentRowAndAsksForItsPart) {
    open_example();
    std::vector<GroupChoiceRequest> asked;
    window->set_group_chooser([&](const GroupChoiceRequest& request) {
        asked.push_back(request);
        // Answers that nothing was changed, so the document must stay unmodified although the
        // current row moves.
        return false;
    });
    right_click(point_of(document().piper_labels_l[3]));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked.front().selection);
    EXPECT_EQ(asked.front().rows, std::vector<int>{3});
    EXPECT_EQ(asked.front().letter, 'L'); // the diamond is shown to the user as L
    EXPECT_EQ(host.grid().current_row(), 3);
    EXPECT_FALSE(host.is_modified());

    // the triangle of a row is XORed: drawn twice, it is gone
    const QImage drawn = window->screen_image().copy();
    window->trianguler(3);
    EXPECT_NE(window->screen_image(), drawn);
    window->trianguler(3);
    EXPECT_EQ(window->screen_image(), drawn);
}

TEST_F(PiperWindowTest, SecondLabelButtonAsksBeforePuttingTheLabelsBack) {
    open_example();
    document().piper_labels_a[2].moved = true;
    document().piper_labels_a[2].label_x = 700;
    document().piper_labels_a[2].label_y = 100;
    // No comes first: it must leave the label moved, so that Yes still has something to put back.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        host.recorded.confirmations = {yes};
        // Drops the question of the pass before, so that the count of one holds for this pass.
        host.recorded.forget_questions();
        child<QToolButton>("SpeedButton4")->click();
        ASSERT_EQ(host.recorded.questions().size(), 1u);
        EXPECT_EQ(host.recorded.questions().front(), texte_langue(752));
        EXPECT_EQ(document().piper_labels_a[2].moved, !yes);
    }
}

struct HelpCase {
    const char* control;
    std::vector<int> numbers; // the help lines of each control, in Memo1's order
};

TEST_F(PiperWindowTest, ShowsTheHelpLinesOfTheControlUnderTheMouse) {
    open_window();
    const HelpCase cases[] = {
        {"Button4", {355, 356, 357}},
        {"Valider", {358, 359, 360}},
        {"Edit3", {365, 366}},
        {"CheckBox_triangle_plein", {1095, 1096, 1097}},
        {"Button7", {696, 697}},
        {"SpeedButton5", {786}},
        {"coul_croix_Panel3", {381, 382}},
    };
    auto* memo = child<QPlainTextEdit>("Memo1");
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.control);
        QEvent enter(QEvent::Enter);
        // The event goes straight to the control, so the real place of the mouse plays no part.
        QApplication::sendEvent(child<QWidget>(c.control), &enter);
        QStringList lines;
        for (const int number : c.numbers)
            lines << QString::fromStdString(texte_langue(number));
        EXPECT_EQ(memo->toPlainText(), lines.join(QLatin1Char('\n')));
    }
    // Moving over the picture with no button held replaces the control's lines with the general
    // help, which begins with text 351.
    mouse(QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(memo->toPlainText().startsWith(QString::fromStdString(texte_langue(351))));
}

TEST_F(PiperWindowTest, ColourPanelsTakeTheColourChosenWithTheRightButton) {
    open_window();
    std::vector<Colour> offered;
    // Keeps the colour each panel offers as its starting point and gives the same new colour to
    // both.
    window->set_colour_chooser([&](Colour initial) -> std::optional<Colour> {
        offered.push_back(initial);
        return rgb(200, 10, 20);
    });
    QTest::mouseClick(child<QLabel>("coul_font_Panel3"), Qt::RightButton);
    QTest::mouseClick(child<QLabel>("coul_croix_Panel3"), Qt::RightButton);
    EXPECT_EQ(offered, (std::vector<Colour>{rgb(0, 0, 128), rgb(41, 241, 101)}));
    child<QCheckBox>("CheckBox5")->click(); // one colour for labels and legend: redraws
    // Asserted before the value is read, since reading an empty optional is undefined. The colour
    // chosen for the font panel reaches the drawing only now that CheckBox5 is ticked.
    ASSERT_TRUE(window->options().font_colour.has_value());
    EXPECT_EQ(*window->options().font_colour, rgb(200, 10, 20));
    EXPECT_EQ(window->options().circle_colour, rgb(200, 10, 20));
}

} // namespace
} // namespace ostreva
