#pragma once

#include "diagrams/framework/zone_mask.h"
#include "diagrams/piper/drawing.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/diagrams/option_controls.h"
#include "ui/diagrams/style_table_editor.h"
#include "ui/kit/group_choice_window.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace ostreva {

class DocumentSession;
class GroupUndo;
class PiperOptionBoxes;
class TableHost;

/// The mouse modes of the Piper window, in the order of its speed buttons.
enum class PiperMouseMode {
    drawing,      // "Déplacement du dessin": a drag scrolls the view
    legend,       // "Déplacement de la légende"
    labels,       // "Déplacement des étiquettes": a drag moves the label picked
    reset_labels, // the second label button: puts every moved label back
    assignment    // "Affectation par lot": the left button paints the zone
};

/// The Piper window `TForm3`: the Global, Cations and Anions diagrams of the table with their
/// options, the group style table, and the mouse work that moves the legend and the labels,
/// identifies samples and puts them into groups.
class PiperWindow final : public DiagramWindow {
    Q_OBJECT

public:
    /// Answers the group choice window for a request; true when the table changed.
    using GroupChooser = std::function<bool(const GroupChoiceRequest&)>;

    PiperWindow(TableHost& host, DocumentSession& session, DrawingSize& size,
                QWidget* parent = nullptr);
    ~PiperWindow() override;

    /// Writes the help box again in the language now loaded: the last help of a control, or
    /// the start help when the last lines came from the style table.
    void retranslate_help();

    /// Main window entry: squares the size, comes back from the ternary choice to "Global",
    /// applies `Choix` and draws.
    void open_piper();
    /// XORs the triangle of the row's three points on the screen image (a second call erases).
    void trianguler(int row);
    /// Beside the table, the triangle of the current analysis: the previous one is erased and
    /// the row's drawn (in "Global" only).
    void follow_row(int row) override;
    /// Whether the page is shown beside the table ("Tableau et diagramme"), where the group
    /// dialog keeps off the table.
    void set_beside_table(bool beside) override;
    /// A file was read or the table replaced: titles and style table from the document, and a
    /// redraw when the window is shown.
    void document_replaced() override;
    /// The options of the last drawing checked by `ready_to_draw`.
    const PiperDrawing& options() const { return m_drawing; }
    /// The mouse mode of the speed buttons.
    PiperMouseMode mouse_mode() const { return m_mouse_mode; }
    /// Chooses a mouse mode as its speed button does (the reset button asks first).
    void set_mouse_mode(PiperMouseMode mode);
    /// The zone painted since the last screen drawing.
    const ZoneMask& zone() const { return m_zone; }

    /// Replaces the group choice window (tests answer it themselves).
    void set_group_chooser(GroupChooser chooser);
    /// Where the grouping of the analyses without a group is recorded, so that the group
    /// table's undo takes it back; without one the grouping is not offered.
    void set_group_undo(GroupUndo* undo) { m_group_undo = undo; }
    /// The analyses the last screen drawing showed with their group's symbol.
    int samples_drawn() const { return m_screen_samples.drawn; }
    /// Replaces the colour dialog of the colour panels and of the style table.
    void set_colour_chooser(ColourChooser chooser);

    void traite_canvas(char mode, QPainter& painter, int height, int width) override;
    /// Reads the option fields and the style table; tells the user what is wrong and refuses.
    bool ready_to_draw() override;

protected:
    void mouse_down(const DiagramMouse& mouse) override;
    void mouse_move(const DiagramMouse& mouse) override;
    void mouse_up(const DiagramMouse& mouse) override;
    void leaving_for_table() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void build_options();
    QWidget* build_mouse_box();
    QWidget* build_style_box();
    void register_help_lines();

    void choose_panel_colour(QLabel* panel, bool redraw);
    void share_style_table();
    void reset_labels();
    void apply_mode_cursor();
    void alt_cursor(const QKeyEvent* event);
    void toggle_wide_panel();
    void restore_panel_width();
    void show_help(const QStringList& lines);
    void show_help(const std::vector<int>& numbers);

    static LabelTable& label_table(Document& document, char letter);
    int analysis_count() const;
    bool painting_allowed() const;
    void paint_zone(QPoint pixel);
    void right_click(const DiagramMouse& mouse);
    void after_group_choice(bool changed);
    void offer_first_group();

    TableHost& m_host;
    DocumentSession& m_session;
    OptionControls m_controls;
    PiperDrawing m_drawing;
    GroupChooser m_choose_group;
    GroupUndo* m_group_undo = nullptr; // the group table's, set by the main window
    ColourChooser m_choose_colour;
    GroupChoiceWindow* m_group_window = nullptr; // made at the first right click
    PiperMouseMode m_mouse_mode = PiperMouseMode::drawing;
    PiperChoice m_screen_choice = PiperChoice::global; // the choice the screen shows
    ZoneMask m_zone;
    bool m_painting = false;
    struct SampleCounts {
        int drawn = 0;  // analyses drawn with their group's symbol
        int hidden = 0; // analyses without a shown group
    };
    SampleCounts m_screen_samples; // of the last screen drawing
    int m_followed_row = 0;
    bool m_beside_table = false; // the row whose triangle follow_row drew on the screen image
    bool m_drag_moved = false;
    NearestPoint m_picked; // the label being dragged (row 0: none)
    int m_built_panel_width = 0;
    bool m_wide_panel = false;
    bool m_styles_changed = false; // the style table was edited since it was last shared
    std::map<QObject*, std::vector<int>> m_help_numbers;
    const QObject* m_help_shown_for = nullptr;
    std::vector<int> m_help_shown; // language texts in the help box; empty for other lines

    QWidget* m_panel = nullptr; // `Panel1`, the base's option panel
    PiperOptionBoxes* m_options = nullptr;

    StyleTableEditor* StringGrid2 = nullptr;
    QPushButton* Button4 = nullptr; // widens the option panel
    QButtonGroup* m_mouse_buttons = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QPushButton* Button7 = nullptr;         // table and diagram side by side
    QPushButton* Quitter_Button7 = nullptr; // "Quitter"
    QPlainTextEdit* Memo1 = nullptr;        // help lines
};

} // namespace ostreva
