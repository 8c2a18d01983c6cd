#include "chem/constants.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"
#include "ui/help_panel.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/program_language.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace ostreva {
namespace {

std::string text(int n) {
    return texte_langue(n);
}

// The built-in French list with the texts this part adds, as the merged catalogue will hold
// them; until then the built-in list has placeholders at these numbers.
LanguageTexts texts_with_not_found() {
    LanguageTexts texts;
    // "é" is one Windows-1252 byte in a language file
    std::istringstream overlay(std::string("309 non trouv") + '\xe9' + "e\r\n");
    texts.read_overlay(overlay, false);
    return texts;
}

TEST(HelpTables, ControlHelpFollowsTheHelpTable) {
    struct ControlCase {
        const char* name;
        HelpLines expected;
    };
    // Lines from the table of help per control: "+" joins two texts on one line.
    const ControlCase cases[] = {
        {"Panel11", {text(248), text(249), text(250)}},
        {"Panel15", {text(266), text(267) + " " + text(268), ""}},
        {"Tri_nb_croissant", {text(280) + " " + text(282), "", ""}},
        {"Panel23", {text(272) + " " + text(273), text(274), text(275) + " " + text(171)}},
        {"Panel67", {"", text(936), ""}},
        {"Panel38", {text(774), "", text(774)}},
        {"Label_fichier", {"", "", text(773)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = control_help(c.name, current_language_texts());
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.expected);
    }
    EXPECT_FALSE(control_help("Edit5", current_language_texts()).has_value());
    EXPECT_FALSE(control_help("", current_language_texts()).has_value());

    // The activity models: text 241, then each model's name (texts 76 to 80) and its formula.
    const auto models = control_help("RadioGroup1", current_language_texts());
    ASSERT_TRUE(models.has_value());
    EXPECT_EQ(models->line1, text(241));
    EXPECT_EQ(models->line2.rfind(text(76) + " : log γ = -A z² √I / (1 + B a √I) + b I", 0), 0u);
    EXPECT_NE(models->line3.find(text(80) + " : log γ = -A z² (√I / (1 + √I) - 0.3 I)"),
              std::string::npos);
    // the ion-pair model (item 5) has no formula: its name and what it computes
    EXPECT_NE(models->line3.find(text(1167) + " : " + text(1168)), std::string::npos);
}

TEST(HelpTables, TextsMissingFromAShortLanguageListShowNothing) {
    LanguageTexts texts;
    std::istringstream file("1 Abc\r\n2 Def\r\n");
    texts.read_standard(file, false);
    const auto lines = control_help("Panel11", texts);
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(lines->empty()) << lines->line1; // not "ww(248)=?"
    EXPECT_EQ(help_text(texts, 2), "Def");
    EXPECT_EQ(help_text(texts, 0), "");
}

TEST(HelpTables, GridColumnHelpByHeading) {
    set_decimal_separator('.');
    const LanguageTexts texts = texts_with_not_found();
    const ConstantsTable builtin = builtin_constants(true);
    const ConstantsTable none = empty_constants_table();
    ConstantsTable unfilled = builtin;
    unfilled.grid.set(constant_row(unfilled, "K2"), indice_grid(unfilled.grid, "Log(K(25))"), "x");

    // "n": texts 185 / - / 186; "Nom" has no help.
    EXPECT_EQ(grid_column_help("n", builtin, texts), (HelpLines{text(185), "", text(186)}));
    EXPECT_TRUE(grid_column_help("Nom", builtin, texts).empty());
    EXPECT_TRUE(grid_column_help("", builtin, texts).empty());

    struct ConstantCase {
        const char* heading;
        const ConstantsTable* constants;
        const char* line2;
    };
    const ConstantCase cases[] = {
        // the "Log(K(25))" cells of the built-in table (WATEQ4F calcite -8.48, gypsum -4.58)
        {"IsCalcite", &builtin, " log Kc(25)=-8.48"},
        {" pHs calcite ", &builtin, " log Kc(25)=-8.48"},
        {"IsGypse", &builtin, " log Kg(25)=-4.58"},
        // the carbonic rows' cells, filled from their expressions (WATEQ4F: -10.329, -1.468,
        // -6.352)
        {"CO3calc", &builtin, " logK2(25)=-10.33"},
        {"pCO2 éq.[atm]", &builtin, " logK0(25)=-1.47 logK1(25)=-6.35"},
        // a cell without a number: the expression at 298.15 K, worked by hand
        {"CO3calc", &unfilled, " logK2(25)=-10.3289"},
        {"IsCalcite", &none, " log Kc(25)=non trouvée "},
        {"CO3calc", &none, " logK2(25)=non trouvée "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        const HelpLines lines = grid_column_help(c.heading, *c.constants, texts);
        EXPECT_EQ(lines.line2, c.line2);
        EXPECT_FALSE(lines.line1.empty());
    }

    // A column the tables do not name (an extra column) gets the help of a data column.
    EXPECT_FALSE(grid_column_help("Ma colonne", builtin, texts).line1.empty());
}

TEST(HelpTables, FloatingPanelStaysOnTheScreen) {
    struct PositionCase {
        const char* name;
        QPoint cursor;
        QRect frame, client;
        QSize panel;
        QRect screen;
        QPoint expected;
    };
    const QRect screen(0, 0, 800, 600);
    // A window with a 4 px border and a 26 px caption: client (104, 130).
    const QRect frame(100, 100, 608, 430);
    const QRect client(104, 130, 600, 400);
    const PositionCase cases[] = {
        // cursor minus the frame's corner, 20 px up: (300 - 100, 300 - 100 - 20)
        {"in the open", {300, 300}, frame, client, {120, 50}, screen, {200, 180}},
        // right edge of the client at 703: left = 704 - 104 - 120 = 480
        {"window's right edge", {690, 300}, frame, client, {120, 50}, screen, {480, 180}},
        // client (500, 130) to (1099, 529) runs past the screen at 800: 800 - 500 - 120 = 180
        {"screen's right edge",
         {780, 300},
         {496, 100, 608, 430},
         {500, 130, 600, 400},
         {120, 50},
         screen,
         {180, 180}},
        // client (104, 400) to (703, 799) runs past the bottom at 600: 600 - 400 - 50 = 150
        {"screen's bottom edge",
         {300, 590},
         {100, 370, 608, 430},
         {104, 400, 600, 400},
         {120, 50},
         screen,
         {200, 150}},
        // wider than the window: it starts at the window's left edge
        {"wider than the window", {300, 300}, frame, client, {700, 50}, screen, {0, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(floating_panel_position(c.cursor, c.frame, c.client, c.panel, c.screen),
                  c.expected);
    }
}

// A top-level window with a control that has help (`Panel11`), one that has none (`Edit5`)
// and the help panels, shown on the offscreen screen.
struct HelpPanelsFixture {
    static constexpr int k_width = 700;
    ConstantsTable constants = builtin_constants(true);
    CaptionRegistry captions;
    QWidget window;
    QPushButton* panel11 = new QPushButton(QStringLiteral("Traiter"), &window);
    QLineEdit* edit5 = new QLineEdit(&window);
    HelpPanels* help = nullptr;

    explicit HelpPanelsFixture(QPoint position = {20, 20}) {
        panel11->setObjectName(QStringLiteral("Panel11"));
        edit5->setObjectName(QStringLiteral("Edit5"));
        panel11->setGeometry(560, 20, 120, 24);
        edit5->setGeometry(20, 60, 120, 24);
        help = new HelpPanels(window, constants, captions);
        help->fixed_panel()->setGeometry(0, 200, 400, 60);
        window.setGeometry(position.x(), position.y(), k_width, 260);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A mouse move over a widget at a point of its own, sent as the window system does: to the
    // deepest child at that point.
    static void move_over(QWidget* widget, QPoint local) {
        if (QWidget* child = widget->childAt(local)) {
            local = child->mapFrom(widget, local);
            widget = child;
        }
        QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QFrame* floating() const { return window.findChild<QFrame*>(QStringLiteral("Panel54")); }
    std::string floating_line(const char* label) const {
        return floating()->findChild<QLabel*>(QLatin1String(label))->text().toStdString();
    }
};

TEST(HelpPanels, FixedPanelShowsTheLinesWhateverTheOption) {
    HelpPanelsFixture f;
    const HelpLines panel11 = *control_help("Panel11", current_language_texts());

    HelpPanelsFixture::move_over(f.panel11, {10, 10});
    EXPECT_EQ(f.help->shown_lines(), panel11);
    EXPECT_FALSE(f.floating()->isVisible());

    f.help->set_floating(true);
    HelpPanelsFixture::move_over(f.panel11, {12, 10});
    EXPECT_EQ(f.help->shown_lines(), panel11);
    ASSERT_TRUE(f.floating()->isVisible());
    EXPECT_EQ(f.floating_line("Label39"), panel11.line1);
    EXPECT_EQ(f.floating_line("Label41"), panel11.line3);
    // as wide as the widest line and its two margins
    const QFontMetrics metrics(f.floating()->findChild<QLabel*>(QStringLiteral("Label40"))->font());
    int widest = 0;
    for (const std::string& line : {panel11.line1, panel11.line2, panel11.line3})
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(line)));
    EXPECT_EQ(f.floating()->width(), widest + 8);

    // Over the fixed panel the help stays, to be read.
    HelpPanelsFixture::move_over(f.help->fixed_panel(), {5, 5});
    EXPECT_EQ(f.help->shown_lines(), panel11);
}

TEST(HelpPanels, EmptyHelpHidesTheFloatingPanel) {
    HelpPanelsFixture f;
    f.help->set_floating(true);

    HelpPanelsFixture::move_over(f.panel11, {10, 10});
    ASSERT_TRUE(f.floating()->isVisible());
    f.help->affiche_aide(QString(), QString(), QString());
    EXPECT_FALSE(f.floating()->isVisible());
    EXPECT_TRUE(f.help->shown_lines().empty());

    // The bare window clears the help; so does a control without help.
    HelpPanelsFixture::move_over(f.panel11, {10, 10});
    int bare_moves = 0;
    f.help->set_bare_window_handler([&] { ++bare_moves; });
    HelpPanelsFixture::move_over(&f.window, {300, 100});
    EXPECT_TRUE(f.help->shown_lines().empty());
    EXPECT_FALSE(f.floating()->isVisible());
    EXPECT_EQ(bare_moves, 1);
    HelpPanelsFixture::move_over(f.panel11, {10, 10});
    HelpPanelsFixture::move_over(f.edit5, {10, 10});
    EXPECT_TRUE(f.help->shown_lines().empty());
    EXPECT_FALSE(f.floating()->isVisible());

    // A part of the window with help of its own leaves the lines alone, whatever its names.
    auto* page = new QWidget(&f.window);
    page->setGeometry(200, 100, 150, 60);
    auto* same_name = new QPushButton(page);
    same_name->setObjectName(QStringLiteral("Panel11"));
    same_name->setGeometry(0, 0, 150, 60);
    page->show();
    f.help->exclude(page);
    HelpPanelsFixture::move_over(same_name, {10, 10});
    EXPECT_TRUE(f.help->shown_lines().empty());

    // Switching the option off hides a panel that is shown.
    HelpPanelsFixture::move_over(f.panel11, {10, 10});
    ASSERT_TRUE(f.floating()->isVisible());
    f.help->check_box()->setChecked(false);
    EXPECT_FALSE(f.floating()->isVisible());
}

TEST(HelpPanels, ATooltipNeverRepeatsTheFloatingHelp) {
    HelpPanelsFixture f;
    // A hidden tooltip lingers a moment: each call gives the control a hint of its own.
    const auto tooltip_over_panel11 = [&](const QString& hint) {
        f.panel11->setToolTip(hint);
        const QPoint local(10, 10);
        QHelpEvent event(QEvent::ToolTip, local, f.panel11->mapToGlobal(local));
        QApplication::sendEvent(f.panel11, &event);
        return QToolTip::isVisible() && QToolTip::text() == hint;
    };
    // Without the floating panel the tooltip is the only help beside the cursor.
    HelpPanelsFixture::move_over(f.panel11, {10, 10});
    EXPECT_TRUE(tooltip_over_panel11(QStringLiteral("Traiter les noms")));
    // With it, the lines show once: in the floating panel.
    f.help->set_floating(true);
    HelpPanelsFixture::move_over(f.panel11, {12, 10});
    ASSERT_TRUE(f.floating()->isVisible());
    EXPECT_FALSE(tooltip_over_panel11(QStringLiteral("Traiter les libellés")));
    QToolTip::hideText();
}

TEST(HelpPanels, CheckBoxAndMenuEntryKeepInStep) {
    HelpPanelsFixture f;
    QSignalSpy changed(f.help, &HelpPanels::floating_changed);
    EXPECT_EQ(f.help->setting_value(), "false");

    f.help->action()->trigger();
    EXPECT_TRUE(f.help->check_box()->isChecked());
    EXPECT_TRUE(f.help->floating());
    f.help->check_box()->click();
    EXPECT_FALSE(f.help->action()->isChecked());
    f.help->set_floating(true);
    EXPECT_TRUE(f.help->action()->isChecked());
    EXPECT_TRUE(f.help->check_box()->isChecked());
    EXPECT_EQ(f.help->setting_value(), "true");
    EXPECT_EQ(changed.count(), 3);
}

TEST(HelpPanels, FloatingPanelNearTheRightScreenEdgeMovesLeft) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window's right edge on the screen's: Panel11 ends 20 px before it.
    HelpPanelsFixture f({screen.right() + 1 - HelpPanelsFixture::k_width, screen.top() + 40});
    f.help->set_floating(true);
    const QPoint local(115, 10); // near Panel11's right end
    HelpPanelsFixture::move_over(f.panel11, local);
    ASSERT_TRUE(f.floating()->isVisible());
    const QRect panel(f.floating()->mapToGlobal(QPoint(0, 0)), f.floating()->size());
    const QPoint cursor = f.panel11->mapToGlobal(local);
    ASSERT_GT(cursor.x() - f.window.frameGeometry().left() + panel.width(),
              HelpPanelsFixture::k_width)
        << "the help line must be too wide for the space right of the cursor";
    EXPECT_EQ(panel.right(), screen.right());
    EXPECT_LT(panel.left(), cursor.x());
}

TEST(HelpPanels, GridColumnHelpFollowsTheColumnUnderTheCursor) {
    set_decimal_separator('.');
    HelpPanelsFixture f;
    Document document = new_document();
    document.table.grid.set_row_count(4);
    document.table.analysis_count = 3;
    AnalysisTableModel model(&document);
    auto* grid = new AnalysisGrid(&f.window);
    grid->setObjectName(QStringLiteral("StringGrid1"));
    grid->set_table_model(&model);
    grid->set_default_column_widths();
    grid->setGeometry(150, 10, 240, 180);
    grid->show();

    // "n" lies in the frozen view at the left edge.
    QTableView* frozen = grid->frozen_view();
    HelpPanelsFixture::move_over(frozen->viewport(),
                                 frozen->visualRect(model.index(0, 0)).center());
    EXPECT_EQ(f.help->shown_lines(), (HelpLines{text(185), "", text(186)}));

    // A constant's column, scrolled into view, in the grid's own viewport and its heading.
    const int calcite = indice_grid(document.table.grid, "IsCalcite");
    grid->set_left_column(calcite);
    const QRect cell = grid->visualRect(model.index(1, calcite));
    HelpPanelsFixture::move_over(grid->viewport(), cell.center());
    EXPECT_EQ(f.help->shown_lines().line2, " log Kc(25)=-8.48");
    HelpPanelsFixture::move_over(f.panel11, {10, 10});
    HelpPanelsFixture::move_over(grid->horizontalHeader(), {cell.center().x(), 8});
    EXPECT_EQ(f.help->shown_lines().line2, " log Kc(25)=-8.48");
    delete grid; // before the model and the document
}

} // namespace
} // namespace ostreva
