/*
 * Builds a two-way display choice and three checkable actions, and hides or shows widgets of the
 * host window to match. Both hiding switches go through hide_for and show_again, which share
 * m_hidden: an entry holds a widget and one reason bit per switch that wants it hidden. A widget
 * comes back only once its last bit is cleared. The scroll bar and wheel zoom actions change
 * nothing here; their state is only forwarded as signals.
 */
#include "ui/table/display_switches.h"

#include "ui/kit/caption_registry.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

namespace ostreva {

namespace {

constexpr int k_display_title = 1102;      // "Affichage"
constexpr int k_simplified_caption = 1103; // " simplifié"
constexpr int k_advanced_caption = 1104;   // " avancé"
constexpr int k_big_table_caption = 1105;  // "Grand / petit Tableau"
constexpr int k_wheel_zoom_caption = 42;
constexpr int k_scroll_bars_caption = 1106; // "Barres de défilement"

// Searches nested layouts too, but not the layouts of the widgets found in them. The widget must
// not be null, since a spacer or sub-layout item also answers null for its widget.
bool in_layout(const QLayout* layout, const QWidget* widget) {
    for (int k = 0; k < layout->count(); ++k) {
        QLayoutItem* item = layout->itemAt(k);
        if (item->widget() == widget)
            return true;
        if (item->layout() != nullptr && in_layout(item->layout(), widget))
            return true;
    }
    return false;
}

// Hidden by the window's own logic (an option that is off), not merely not shown yet.
bool hidden_on_purpose(const QWidget& widget) {
    // isHidden() alone is also true for a child widget never shown yet; the attribute is set once
    // show or hide has been called on it.
    return widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

DisplaySwitches::DisplaySwitches(DisplaySwitchesHost host, CaptionRegistry& captions,
                                 QObject* parent)
    : QObject(parent), m_host(std::move(host)),
      RadioGroup_af_simple_avancer(new QGroupBox(m_host.client)),
      m_simple(new QRadioButton(RadioGroup_af_simple_avancer)),
      m_advanced(new QRadioButton(RadioGroup_af_simple_avancer)) {
    RadioGroup_af_simple_avancer->setObjectName(QStringLiteral("RadioGroup_af_simple_avancer"));
    auto* layout = new QHBoxLayout(RadioGroup_af_simple_avancer);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_simple);
    layout->addWidget(m_advanced);
    // Checked before the connections below, so the start state, which matches m_simplified ==
    // false, runs no switch.
    m_advanced->setChecked(true);
    const QString blank = QStringLiteral(" ");
    captions.add(RadioGroup_af_simple_avancer, k_display_title);
    captions.add(m_simple, k_simplified_caption, blank);
    captions.add(m_advanced, k_advanced_caption, blank);
    connect(m_simple, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            set_simplified(true);
    });
    connect(m_advanced, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            set_simplified(false);
    });

    m_big_table = menu_entry("GrandpetitTableau1", false);
    captions.add(m_big_table, k_big_table_caption);
    // triggered, unlike toggled, is not raised by setChecked, so the setChecked in set_big_table
    // does not call it again.
    connect(m_big_table, &QAction::triggered, this, &DisplaySwitches::set_big_table);

    m_scroll_bars = menu_entry("Barresdedfilement1", true);
    captions.add(m_scroll_bars, k_scroll_bars_caption);
    connect(m_scroll_bars, &QAction::toggled, this, &DisplaySwitches::scroll_bars_changed);

    m_wheel_zoom = menu_entry("Zoomparmolette1", false);
    captions.add(m_wheel_zoom, k_wheel_zoom_caption);
    connect(m_wheel_zoom, &QAction::toggled, this, &DisplaySwitches::wheel_zoom_changed);
}

QAction* DisplaySwitches::menu_entry(const char* name, bool checked) {
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

bool DisplaySwitches::scroll_bars() const {
    return m_scroll_bars->isChecked();
}

bool DisplaySwitches::wheel_zoom() const {
    return m_wheel_zoom->isChecked();
}

void DisplaySwitches::set_simplified(bool simplified) {
    (simplified ? m_simple : m_advanced)->setChecked(true);
    // When the radio button was not yet checked, setChecked has already run this method once
    // through its toggled signal; that inner call did the work and the outer one stops here, so
    // simplified_changed is called once per change.
    if (simplified == m_simplified)
        return;
    m_simplified = simplified;
    if (simplified)
        hide_for(for_simplified, simplified_widgets());
    else
        show_again(for_simplified);
    // The controls are back before the options are re-applied, so that the options can hide
    // what depends on them.
    if (m_host.simplified_changed)
        m_host.simplified_changed(simplified);
}

void DisplaySwitches::set_big_table(bool big) {
    m_big_table->setChecked(big);
    if (big == m_big)
        return;
    m_big = big;
    if (big)
        hide_for(for_big_table, widgets_around_grid());
    else
        show_again(for_big_table);
}

void DisplaySwitches::hide_for(Reason reason, const QList<QWidget*>& widgets) {
    for (QWidget* widget : widgets) {
        const auto hidden =
            std::find_if(m_hidden.begin(), m_hidden.end(),
                         [widget](const HiddenWidget& h) { return h.widget == widget; });
        if (hidden != m_hidden.end()) {
            // Example: hidden by the simplified display (1), then by the large table (2), gives 3;
            // undoing the first leaves 2 and the widget stays hidden, undoing the second gives 0
            // and shows it.
            hidden->reasons |= reason;
        } else if (!hidden_on_purpose(*widget)) {
            m_hidden.push_back({widget, reason});
            widget->hide();
        }
    }
}

void DisplaySwitches::show_again(Reason reason) {
    std::vector<HiddenWidget> still_hidden;
    for (HiddenWidget& hidden : m_hidden) {
        hidden.reasons &= ~static_cast<unsigned>(reason);
        // The QPointer is null once the widget has been destroyed elsewhere; its entry is dropped.
        if (hidden.widget.isNull())
            continue;
        if (hidden.reasons == 0)
            hidden.widget->show();
        else
            still_hidden.push_back(hidden);
    }
    m_hidden = std::move(still_hidden);
}

QList<QWidget*> DisplaySwitches::simplified_widgets() const {
    QList<QWidget*> widgets;
    if (m_host.client == nullptr)
        return widgets;
    for (const QString& name : m_host.simplified_hidden)
        widgets += m_host.client->findChildren<QWidget*>(name);
    return widgets;
}

QList<QWidget*> DisplaySwitches::widgets_around_grid() const {
    // Every widget laid out beside the grid or beside one of its containers, up to the client
    // area; widgets placed by hand over the window (progress, floating help) stay as they are.
    QList<QWidget*> widgets;
    // The ancestor test guarantees that the walk below meets the client before parentWidget() runs
    // out; it also refuses a grid that is the client itself.
    if (m_host.client == nullptr || m_host.grid == nullptr ||
        !m_host.client->isAncestorOf(m_host.grid))
        return widgets;
    // With the grid in a panel of the client, the first turn takes the panel's other widgets, the
    // second the client's widgets beside the panel.
    for (QWidget* inner = m_host.grid; inner != m_host.client; inner = inner->parentWidget()) {
        QWidget* container = inner->parentWidget();
        if (container->layout() == nullptr)
            continue;
        for (QWidget* sibling :
             container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (sibling != inner && !sibling->isWindow() && in_layout(container->layout(), sibling))
                widgets.append(sibling);
        }
    }
    return widgets;
}

} // namespace ostreva
