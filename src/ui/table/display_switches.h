#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace ostreva {

class CaptionRegistry;

/// What the display switches work on; the widgets belong to the main window.
struct DisplaySwitchesHost {
    QWidget* client = nullptr;     // the window's client area (the central widget)
    QWidget* grid = nullptr;       // the analysis grid `StringGrid1`, inside the client area
    QStringList simplified_hidden; // objectNames of the controls the simplified display hides
    /// Called after the display changed: true for " simplifié", which must switch the four
    /// calculation options off, false for " avancé", which must re-apply them.
    std::function<void(bool simplified)> simplified_changed;
};

/// The main window's display switches: "Affichage" (`RadioGroup_af_simple_avancer`, " simplifié"
/// / " avancé"), and the menu entries "Grand / petit Tableau", "Barres de défilement" and
/// "Zoom par molette". A control hidden for the simplified display or the large table comes
/// back when the switch is undone, unless the other switch still hides it; a control that was
/// already hidden for its own reasons is left alone.
class DisplaySwitches final : public QObject {
    Q_OBJECT

public:
    /// Builds the radio group (a child of the client area) and the three menu entries.
    DisplaySwitches(DisplaySwitchesHost host, CaptionRegistry& captions, QObject* parent);

    /// The radio group "Affichage", for the window to place.
    QGroupBox* display_choice() const { return RadioGroup_af_simple_avancer; }
    /// The checkable menu entry "Grand / petit Tableau".
    QAction* big_table_action() const { return m_big_table; }
    /// The checkable menu entry "Barres de défilement".
    QAction* scroll_bars_action() const { return m_scroll_bars; }
    /// The checkable menu entry "Zoom par molette".
    QAction* wheel_zoom_action() const { return m_wheel_zoom; }

    /// Chooses the simplified display (true) or the advanced one, as the radio group does.
    void set_simplified(bool simplified);
    /// True for the simplified display.
    bool simplified() const { return m_simplified; }

    /// "Grand / petit Tableau" ticked: the grid alone fills the client area, every other
    /// widget around it hidden, so that the layouts keep their order and come back whole.
    void set_big_table(bool big);
    /// True while the grid fills the client area.
    bool big_table() const { return m_big; }

    /// True when the windows show scroll bars ("Barres de défilement", ticked at start).
    bool scroll_bars() const;
    /// True when the mouse wheel zooms the diagrams ("Zoom par molette", unticked at start).
    bool wheel_zoom() const;

Q_SIGNALS:
    /// "Barres de défilement" was toggled.
    void scroll_bars_changed(bool on);
    /// "Zoom par molette" was toggled.
    void wheel_zoom_changed(bool on);

private:
    enum Reason : unsigned { for_simplified = 1, for_big_table = 2 };

    QAction* menu_entry(const char* name, bool checked);
    void hide_for(Reason reason, const QList<QWidget*>& widgets);
    void show_again(Reason reason);
    QList<QWidget*> simplified_widgets() const;
    QList<QWidget*> widgets_around_grid() const;

    DisplaySwitchesHost m_host;
    QGroupBox* RadioGroup_af_simple_avancer;
    QRadioButton* m_simple;   // " simplifié"
    QRadioButton* m_advanced; // " avancé"
    QAction* m_big_table;     // "Grand / petit Tableau"
    QAction* m_scroll_bars;   // "Barres de défilement"
    QAction* m_wheel_zoom;    // "Zoom par molette"
    bool m_simplified = false;
    bool m_big = false;
    struct HiddenWidget {
        QPointer<QWidget> widget;
        unsigned reasons = 0; // the switches that keep it hidden
    };
    std::vector<HiddenWidget> m_hidden;
};

} // namespace ostreva
