#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QWidget;

namespace ostreva {

class AnalysisGrid;
class CaptionRegistry;
class LanguageTexts;
struct ConstantsTable;

/// The three lines of a help, as the help panels show them.
struct HelpLines {
    std::string line1;
    std::string line2;
    std::string line3;
    bool empty() const { return line1.empty() && line2.empty() && line3.empty(); }
    friend bool operator==(const HelpLines&, const HelpLines&) = default;
};

/// Language text n for a help line; empty for 0 and for a number the list does not hold, so
/// that a short user language file never shows a placeholder.
std::string help_text(const LanguageTexts& texts, int n);

/// The help of a control of the main window found by its objectName, or nullopt when the
/// control has none.
std::optional<HelpLines> control_help(std::string_view object_name, const LanguageTexts& texts);

/// The help over a column of the analysis grid found by its heading: "n", "Groupe", the flag
/// columns and the data columns each have their own; the columns that depend on an
/// equilibrium constant show on line 2 a label such as " log Kc(25)=" and its log K at 25 °C
/// from the constants table. Empty lines for "Nom", "Libellé", "Date" and a blank heading.
HelpLines grid_column_help(std::string_view heading, const ConstantsTable& constants,
                           const LanguageTexts& texts);

/// The text after a label such as " logK2(25)=": the constant's "Log(K(25))" cell when it
/// holds a number, else its log K computed at 298.15 K, or language text "non trouvée "
/// when the table has no such constant.
std::string log_k25_help(const ConstantsTable& constants, std::string_view name,
                         const LanguageTexts& texts);

/// Top-left corner of the floating help panel in the window's client coordinates: the cursor
/// less the window frame's corner, 20 px higher (with a caption bar, just below the cursor);
/// then moved left and up so that it stays on the part of the screen the window covers, never
/// past the screen's right or bottom edge. The cursor and the rectangles are global.
QPoint floating_panel_position(QPoint cursor, const QRect& window_frame, const QRect& client,
                               QSize panel, const QRect& screen);

/// The help of the main window: the fixed help panel `Panel_aide` (three labels; the check box
/// `CheckBox_aide_flottante` is placed by the window), the floating panel `Panel54` (labels
/// `Label39`, `Label40`, `Label41`) that follows the cursor, and the checkable menu entry
/// "Aide flottante" kept in step with the check box.
///
/// The panels watch the mouse over every widget of the window, those it gets later included:
/// over a control the help of its objectName is shown, over the analysis grid that of the
/// column under the cursor, over the bare window and over a control without help the help is
/// cleared. Over the fixed panel the help stays, so that it can be read.
class HelpPanels final : public QObject {
    Q_OBJECT

public:
    /// Builds the panels as children of `window` (a top-level window) and watches it. The
    /// constants table is read at each help over a constant's column; it must outlive the
    /// panels (a window that owns both deletes the panels first). Captions are registered in
    /// `captions`.
    HelpPanels(QWidget& window, const ConstantsTable& constants, CaptionRegistry& captions);
    ~HelpPanels() override;

    /// `Panel_aide`, the three help lines: the window places it in its layout.
    QFrame* fixed_panel() const;
    /// `CheckBox_aide_flottante`: the window places it near the fixed panel, outside it.
    QCheckBox* check_box() const;
    /// The menu entry "Aide flottante": the window adds it to a menu.
    QAction* action() const;
    /// `Panel54`, shown over the window while the option is on and a help is shown.
    QFrame* floating_panel() const;

    /// `affiche_aide`: writes the lines into the fixed panel and, with the option on and a
    /// line not empty, shows the floating panel beside the cursor; hides it otherwise.
    void affiche_aide(const QString& line1, const QString& line2, const QString& line3);
    /// The same for lines of the help tables, at a given cursor position (global).
    void show_help(const HelpLines& lines, QPoint cursor);
    /// The lines the fixed panel shows.
    HelpLines shown_lines() const;
    /// Writes the start text "aide en ligne" of the language on the fixed panel's first line
    /// and clears the two others (at start and after each change of language).
    void show_start_lines(const LanguageTexts& texts);

    /// The option "aide flottante"; switching it off hides the floating panel at once.
    void set_floating(bool on);
    /// True while the option "aide flottante" is on.
    bool floating() const { return m_floating_on; }
    /// The value of the setting "aide_flottante" for the option as it stands.
    std::string setting_value() const { return m_floating_on ? "true" : "false"; }

    /// Leaves the help alone over a part of the window that shows help of its own (a diagram
    /// page whose controls may carry the same names as the table's).
    void exclude(QWidget* part);

    /// Called each time the mouse moves over the bare window or a control without help (the
    /// start-up splash closes).
    void set_bare_window_handler(std::function<void()> handler) {
        m_bare_window_handler = std::move(handler);
    }

Q_SIGNALS:
    /// The option was switched by the check box, the menu entry or `set_floating`.
    void floating_changed(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_fixed_panel(CaptionRegistry& captions);
    void build_floating_panel();
    void help_over(QWidget* widget, QPoint cursor);
    HelpLines grid_help(const AnalysisGrid& grid, QWidget* widget, QPoint cursor) const;

    QWidget& m_window;
    const ConstantsTable& m_constants;
    // The window owns the widgets and may take them down first.
    QPointer<QFrame> m_fixed;
    std::array<QPointer<QLabel>, 3> m_fixed_labels;
    QPointer<QCheckBox> m_check_box;
    QPointer<QAction> m_action;
    QPointer<QFrame> m_floating; // Panel54
    std::array<QPointer<QLabel>, 3> m_floating_labels;
    bool m_floating_on = false;
    std::vector<QPointer<QWidget>> m_excluded;
    std::function<void()> m_bare_window_handler;
};

} // namespace ostreva
