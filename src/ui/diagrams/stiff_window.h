#pragma once

#include "diagrams/stiff/drawing.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/diagrams/option_controls.h"
#include "ui/diagrams/style_table_editor.h"

#include <QSize>
#include <QString>

#include <array>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace ostreva {

class DocumentSession;
class TableHost;

/// The Stiff window `TForm5`: one Stiff polygon per analysis numbered in the "Stiff" column,
/// in one or two columns or superposed ("Stiff compact"), and the graph papers of "Grilles".
class StiffWindow final : public DiagramWindow {
    Q_OBJECT

public:
    /// The page over the host's document, drawing at the shared size, in format "A4 ".
    StiffWindow(TableHost& host, DocumentSession& session, DrawingSize& size,
                QWidget* parent = nullptr);
    ~StiffWindow() override;

    /// Main window entry "Stiff": applies the format and draws the polygons.
    void open_stiff();
    /// Main window entry "Grilles axonométriques": applies the format and draws the graph paper.
    void open_grids();
    /// A file was read or the table replaced: title and colours from the document, and a
    /// redraw when the window is shown.
    void document_replaced() override;
    /// The options of the last drawing checked by `ready_to_draw`.
    const StiffDrawing& options() const { return m_drawing; }
    /// Replaces the colour dialog of the colour panels (tests choose without a dialog).
    void set_colour_chooser(ColourChooser chooser);

    /// Draws the polygons, or the graph paper, with the options last checked.
    void traite_canvas(char mode, QPainter& painter, int height, int width) override;
    /// The exported picture keeps the aspect of the last screen drawing.
    ExportAspect export_aspect() const override { return ExportAspect::last_screen_drawing; }
    /// Reads the option fields; tells the user what is wrong and refuses.
    bool ready_to_draw() override;

protected:
    void mouse_down(const DiagramMouse& mouse) override;
    void mouse_move(const DiagramMouse& mouse) override;
    void mouse_up(const DiagramMouse& mouse) override;
    void leaving_for_table() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_options();
    QWidget* build_scale_box();
    QWidget* build_text_box();
    QWidget* build_colour_box();
    QWidget* build_compact_box();
    QWidget* build_title_box();
    QWidget* build_grid_box();

    void redraw_on_enter(QLineEdit* edit);

    void apply_format();
    void show_grids(bool shown);
    void show_document_settings();
    void zoom_to_values();
    void set_scale(const StiffScale& scale);
    void frame_drawing();
    void choose_panel_colour(QLabel* panel);

    TableHost& m_host;
    DocumentSession& m_session;
    OptionControls m_controls;
    StiffDrawing m_drawing;
    ColourChooser m_choose_colour;
    bool m_notice_due = false;     // the notice of the drawing not yet shown in this opening
    bool m_first_zoom_due = true;  // no opening has shown analyses yet
    int m_last_polygon_count = 0;  // polygons of the last screen drawing
    double m_last_values_read = 0; // its "valeurs lues", meq/L
    QSize m_framed_size;           // the size the opening's framing zoomed to, while it holds
    std::vector<NumberField> m_stiff_fields;
    std::vector<NumberField> m_grid_fields;

    QLineEdit* Edit2 = nullptr; // "Max (meq) "
    QLineEdit* Edit3 = nullptr; // "Pas (meq)"
    QLineEdit* Edit5 = nullptr; // "valeurs lues", read only
    QPushButton* Button_zoom_tout = nullptr;
    QLineEdit* Edit4 = nullptr;               // polygon spacing c
    QLineEdit* Edit10 = nullptr;              // ion name and scale number height
    QLineEdit* Edit1 = nullptr;               // sample name height
    QButtonGroup* RadioGroup2 = nullptr;      // "afficher"
    QButtonGroup* RadioGroup1 = nullptr;      // colour mode
    std::array<QLabel*, 4> m_colour_panels{}; // coul_1_Panel .. coul_4_Panel
    QCheckBox* CheckBox10 = nullptr;          // "Transparent"
    QCheckBox* CheckBox_af_que_polygone = nullptr;
    QCheckBox* une_seule_zone_CheckBox = nullptr; // "Stiff compact"
    QLineEdit* Edit11 = nullptr;                  // compact: outline width
    QLineEdit* Edit12 = nullptr;                  // compact: legend line spacing
    QLineEdit* Edit13 = nullptr;                  // compact: most analyses of the first column
    QCheckBox* Titre_CheckBox1 = nullptr;
    QLineEdit* Edit6 = nullptr;            // the place title
    QLineEdit* Edit7 = nullptr;            // title height
    QCheckBox* CheckBox2 = nullptr;        // "Gras"
    QButtonGroup* RadioGroup3 = nullptr;   // title alignment
    QCheckBox* Titre2_CheckBox1 = nullptr; // the word "Stiff"
    QButtonGroup* format_a4_RadioGroup1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "Grilles"
    QWidget* Panel_grilles = nullptr;
    QButtonGroup* RadioGroup4 = nullptr; // the graph paper
    QLineEdit* Edit9 = nullptr;          // graph paper pen, pixels
    QLabel* Panel_color_1 = nullptr;
    QLineEdit* Edit8 = nullptr; // "Interligne"
    QLabel* Panel_color_gras = nullptr;
    QLineEdit* Edit14 = nullptr; // "multiple (pour 1 mm)"
    QLineEdit* Edit15 = nullptr; // "diviseur (selon l'imprimante)"
    QPushButton* Quitter_Button7 = nullptr;
};

} // namespace ostreva
