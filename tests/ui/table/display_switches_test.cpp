/*
 * Checks the two switches of DisplaySwitches, the simplified display and the big table, on a small
 * copy of the main window's layout. The fixture names its widgets so that the switches can find
 * the listed ones, and records each value passed to the simplified-display callback in m_calls.
 * The tests work the switches singly, before the window is shown, and in overlapping orders,
 * checking that each one restores what it hid and leaves alone a label that was already hidden.
 */
#include "ui/kit/caption_registry.h"
#include "ui/table/display_switches.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ostreva {
namespace {

// A client area laid out as the main window's is: controls above and below a row that holds
// the grid beside the group table, one button in a nested layout, a panel hidden by an option
// that is off, and a progress panel placed by hand over the window.
class DisplaySwitchesTest : public testing::Test {
protected:
    DisplaySwitchesTest() {
        auto* layout = new QVBoxLayout(&m_client);
        Edit1 = named(new QLineEdit(&m_client), "Edit1");
        layout->addWidget(Edit1);
        Panel30 = named(new QPushButton(&m_client), "Panel30");
        layout->addWidget(Panel30);
        // The grid and the group table sit in a widget of their own, so leaving the grid alone
        // means hiding StringGrid2 inside this widget while the widget itself stays.
        auto* middle = new QWidget(&m_client);
        auto* middle_layout = new QHBoxLayout(middle);
        StringGrid1 = named(new QTableView(middle), "StringGrid1");
        StringGrid2 = named(new QTableWidget(middle), "StringGrid2");
        middle_layout->addWidget(StringGrid1, 1);
        middle_layout->addWidget(StringGrid2);
        layout->addWidget(middle, 1);
        // A layout inside the layout, with no widget around it: Panel39 is found by the big table
        // only if nested layouts are walked as well.
        auto* row = new QHBoxLayout;
        Panel39 = named(new QPushButton(&m_client), "Panel39");
        row->addWidget(Panel39);
        layout->addLayout(row);
        Label70 = named(new QLabel(&m_client), "Label70");
        layout->addWidget(Label70);
        // Hidden before the switches exist, so this state does not come from them and must survive
        // both.
        Label70->hide();
        Panel_aide = named(new QLabel(&m_client), "Panel_aide");
        layout->addWidget(Panel_aide);
        Panel1 = named(new QLabel(&m_client), "Panel1");
        Panel1->setGeometry(100, 100, 200, 50);

        // Edit1, Panel30, Panel39 and Label70 are listed by object name, so they must be named
        // before this point. Panel_aide is left out on purpose of the list and stays visible in
        // the simplified display.
        m_switches = std::make_unique<DisplaySwitches>(
            DisplaySwitchesHost{&m_client,
                                StringGrid1,
                                {QStringLiteral("Edit1"), QStringLiteral("Panel30"),
                                 QStringLiteral("Panel39"), QStringLiteral("Label70")},
                                [this](bool simplified) { m_calls.push_back(simplified); }},
            m_captions, nullptr);
        // The choice is itself in the client layout, so the big table hides it with the rest.
        layout->addWidget(m_switches->display_choice());
        m_client.resize(800, 600);
    }

    template <class Widget> static Widget* named(Widget* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }

    // Item 0 is the simplified display, item 1 the full one. at() asserts on a bad index in debug
    // builds.
    void click_display(int item) {
        m_switches->display_choice()->findChildren<QRadioButton*>().at(item)->click();
    }

    // Declared first, so destroyed last: it owns the widgets below through Qt parentage, and the
    // switches go before it.
    QWidget m_client;
    QLineEdit* Edit1;
    QPushButton* Panel30;
    QTableView* StringGrid1;
    QTableWidget* StringGrid2;
    QPushButton* Panel39;
    QLabel* Label70;
    QLabel* Panel_aide;
    QLabel* Panel1;
    CaptionRegistry m_captions;
    std::vector<bool> m_calls;
    std::unique_ptr<DisplaySwitches> m_switches;
};

TEST_F(DisplaySwitchesTest, SimplifiedDisplayHidesTheListedControlsAndSwitchesTheOptions) {
    m_client.show();
    click_display(0);
    EXPECT_TRUE(m_switches->simplified());
    for (QWidget* listed : std::initializer_list<QWidget*>{Edit1, Panel30, Panel39})
        EXPECT_TRUE(listed->isHidden()) << listed->objectName().toStdString();
    EXPECT_FALSE(Panel_aide->isHidden());
    EXPECT_FALSE(StringGrid1->isHidden());
    // One click gives one call, and building the switches gave none.
    EXPECT_EQ(m_calls, std::vector<bool>{true});

    click_display(1);
    for (QWidget* listed : std::initializer_list<QWidget*>{Edit1, Panel30, Panel39})
        EXPECT_FALSE(listed->isHidden()) << listed->objectName().toStdString();
    EXPECT_TRUE(Label70->isHidden()); // its option is still off
    EXPECT_EQ(m_calls, (std::vector<bool>{true, false}));
}

TEST_F(DisplaySwitchesTest, BigTableLeavesTheGridAloneInTheClientArea) {
    m_client.show();
    const int small_height = StringGrid1->height();
    m_switches->big_table_action()->trigger();
    // Hiding widgets only posts a layout request. Activating the layout applies it at once, so
    // that the sizes read below are the new ones without running the event loop.
    m_client.layout()->activate();

    for (QWidget* other : std::initializer_list<QWidget*>{Edit1, Panel30, StringGrid2, Panel39,
                                                          Panel_aide, m_switches->display_choice()})
        EXPECT_TRUE(other->isHidden()) << other->objectName().toStdString();
    // isVisible also depends on the ancestors, so this fails if the widget around the grid was
    // hidden along with its neighbours.
    EXPECT_TRUE(StringGrid1->isVisible());
    EXPECT_TRUE(Panel1->isVisible()); // placed by hand, not part of the layout
    EXPECT_GT(StringGrid1->height(), small_height);
    // within the margins of the two layouts around it
    EXPECT_GT(StringGrid1->height(), m_client.height() - 50);
    EXPECT_GT(StringGrid1->width(), m_client.width() - 50);

    m_switches->big_table_action()->trigger();
    m_client.layout()->activate();
    for (QWidget* other : std::initializer_list<QWidget*>{Edit1, Panel30, StringGrid2, Panel39,
                                                          Panel_aide, m_switches->display_choice()})
        EXPECT_FALSE(other->isHidden()) << other->objectName().toStdString();
    EXPECT_TRUE(Label70->isHidden());
    EXPECT_EQ(StringGrid1->height(), small_height);
    // The big table moves widgets only and must not report a change of the simplified display.
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(DisplaySwitchesTest, SimplifiedAtStartHoldsOnceTheWindowIsShown) {
    m_switches->set_simplified(true); // before the window is first shown, from the settings
    m_client.show();
    // Showing the parent window must not bring back a control that was explicitly hidden before.
    EXPECT_FALSE(Edit1->isVisible());
    EXPECT_TRUE(Panel_aide->isVisible());

    m_switches->set_simplified(false);
    EXPECT_TRUE(Edit1->isVisible());
    EXPECT_FALSE(Label70->isVisible());
    EXPECT_EQ(m_calls, (std::vector<bool>{true, false}));
}

TEST_F(DisplaySwitchesTest, EachSwitchUndoesOnlyItsOwnHiding) {
    m_client.show();
    struct Step {
        bool simplified;
        bool big;
        bool edit_hidden; // listed for the simplified display, beside the grid too
        bool help_hidden; // beside the grid only
    };
    // Both orders pass through the state with both switches on. Leaving it by either side must
    // keep Edit1 hidden, because the other switch still hides it, while Panel_aide follows the big
    // table alone.
    const std::vector<std::vector<Step>> orders = {
        {{true, false, true, false},
         {true, true, true, true},
         {true, false, true, false},
         {false, false, false, false}},
        {{false, true, true, true},
         {true, true, true, true},
         {false, true, true, true},
         {false, false, false, false}},
    };
    for (const auto& order : orders) {
        // Comparing addresses tells which of the two orders is running, which requires the loop
        // variable to be a reference.
        SCOPED_TRACE(&order == &orders.front() ? "simplified first" : "big table first");
        for (const Step& step : order) {
            // Both setters run at each step, so one of them is often given the value it already
            // has. Such a repeated call must not hide or show anything anew.
            m_switches->set_simplified(step.simplified);
            m_switches->set_big_table(step.big);
            EXPECT_EQ(Edit1->isHidden(), step.edit_hidden);
            EXPECT_EQ(Panel_aide->isHidden(), step.help_hidden);
            // The menu entry's check mark has to follow a change made through the setter, not only
            // one made by triggering it.
            EXPECT_EQ(m_switches->big_table_action()->isChecked(), step.big);
        }
    }
    EXPECT_TRUE(Label70->isHidden());
}

} // namespace
} // namespace ostreva
