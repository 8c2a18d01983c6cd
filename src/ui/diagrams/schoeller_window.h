#pragma once

#include "diagrams/schoeller/drawing.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/diagrams/option_controls.h"
#include "ui/diagrams/style_table_editor.h"

#include <QString>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ostreva {

class SlotStyleTable;
class DocumentSession;
class TableHost;

/// The Schoeller-Berkaloff window `TForm4`: up to 25 analyses, chosen by their "Schoeller" slot
/// number, drawn as lines across the logarithmic ion axes, with the slot style table, the
/// pattern chooser and the mouse work that finds the curve under a press.
class SchoellerWindow final : public DiagramWindow {
    Q_OBJECT

public:
    /// The page over the host's document, drawing at the shared size.
    SchoellerWindow(TableHost& host, DocumentSession& session, DrawingSize& size,
                    QWidget* parent = nullptr);
    ~SchoellerWindow() override;

    /// Main window entry: squares the size, rebuilds the slots from the table and draws.
    void open_schoeller();
    /// A file was read: title and slot style table from the document, a redraw when shown.
    void document_replaced() override;
    /// The language changed: the slot style table shows its headings in the new one.
    void retranslate_headings();
    /// The options of the last drawing checked by `ready_to_draw`.
    const SchoellerDrawing& options() const { return m_drawing; }
    /// The slot whose curve the mouse marked on the screen image (0: none).
    int marked_slot() const { return m_marked_slot; }
    /// The panel naming the curve found, in the view's lower right corner (not the mouse's).
    QLabel* hint_panel() const { return m_hint_panel; }

    /// Replaces the colour dialog of the slot style table (tests choose without a dialog).
    void set_colour_chooser(ColourChooser chooser);

    /// Draws the diagram on painter; a screen drawing also records the curves for the mouse and
    /// writes "valeurs lues".
    void traite_canvas(char mode, QPainter& painter, int height, int width) override;
    /// Reads the option fields and the slot style table; tells the user what is wrong and
    /// refuses.
    bool ready_to_draw() override;

protected:
    void mouse_down(const DiagramMouse& mouse) override;
    void mouse_move(const DiagramMouse& mouse) override;
    void mouse_up(const DiagramMouse& mouse) override;
    void leaving_for_table() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_options();
    QWidget* build_scale_box();
    QWidget* build_display_box();
    QWidget* build_title_box();
    void build_pattern_chooser();
    void build_hint_panel();
    void place_hint();
    void show_curve_hint(const QString& text);
    void hide_curve_hint();

    void keep_system_separator(QLineEdit* edit);
    void show_read_values(const SchoellerDrawResult& result);
    void style_table_changed(bool redraw);
    void toggle_pattern_chooser();
    void place_pattern_chooser();
    void choose_pattern(int pattern);
    void unmark_curve();

    TableHost& m_host;
    DocumentSession& m_session;
    OptionControls m_controls;
    SchoellerDrawing m_drawing;
    SchoellerPointTable m_points; // of the last screen drawing, by analysis row
    std::vector<NumberField> m_number_fields;
    int m_marked_slot = 0;
    bool m_no_slot_told = false;

    QWidget* m_panel = nullptr; // `Panel1`, the base's option panel
    QLineEdit* Edit1 = nullptr; // "Max."
    QLineEdit* Edit2 = nullptr; // "Min."
    QLineEdit* Edit4 = nullptr; // read: largest meq/L plotted
    QLineEdit* Edit5 = nullptr; // read: smallest meq/L plotted
    QCheckBox* CheckBox_vide = nullptr;
    QLineEdit* Edit3 = nullptr;          // meq/L of an empty cell
    QButtonGroup* RadioGroup2 = nullptr; // "afficher"
    QButtonGroup* RadioGroup3 = nullptr; // colour mode
    QCheckBox* CheckBox1 = nullptr;      // "tirets"
    QLineEdit* Edit8 = nullptr;          // pattern spacing
    QCheckBox* Titre_CheckBox1 = nullptr;
    QLineEdit* Edit6 = nullptr; // place title
    QCheckBox* Titre2_CheckBox1 = nullptr;
    QLineEdit* Edit7 = nullptr;              // legend text height
    QCheckBox* CheckBox2 = nullptr;          // "Gras"
    QCheckBox* CheckBox_placement = nullptr; // "placement automatique" of the names
    SlotStyleTable* StringGrid1 = nullptr;
    QGroupBox* Panel3 = nullptr; // the pattern chooser
    QListWidget* ListBox1 = nullptr;
    QPushButton* Quitter_Button7 = nullptr;
    QLabel* m_hint_panel = nullptr; // row, name and balance of the curve found
};

} // namespace ostreva
