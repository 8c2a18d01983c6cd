#pragma once

#include "diagrams/stabler/drawing.h"
#include "ui/diagrams/diagram_window.h"
#include "ui/diagrams/option_controls.h"
#include "ui/diagrams/style_table_editor.h"

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostreva {

class DocumentSession;
class TableHost;

/// The Stabler window `TForm11`: for each analysis numbered in the "Stiff" column, a cation bar
/// and an anion bar divided by the ions' shares of their meq/L sums.
class StablerWindow final : public DiagramWindow {
    Q_OBJECT

public:
    /// The page over the host's document, drawing at the shared size, in format "A4 ".
    StablerWindow(TableHost& host, DocumentSession& session, DrawingSize& size,
                  QWidget* parent = nullptr);
    ~StablerWindow() override;

    /// Main window entry "Stabler": applies the format and draws the bars.
    void open_stabler();
    /// A file was read or the table replaced: the alkalinity list from its headings, and a
    /// redraw when the window is shown.
    void document_replaced() override;
    /// The options of the last drawing checked by `ready_to_draw`.
    const StablerDrawing& options() const { return m_drawing; }
    /// Replaces the colour dialog of the colour panels (tests choose without a dialog).
    void set_colour_chooser(ColourChooser chooser);

    /// Draws the bars with the options last checked.
    void traite_canvas(char mode, QPainter& painter, int height, int width) override;
    /// The exported picture keeps the aspect of the last screen drawing.
    ExportAspect export_aspect() const override { return ExportAspect::last_screen_drawing; }
    /// Reads the option fields; tells the user what is wrong and refuses.
    bool ready_to_draw() override;

protected:
    bool common_keys() const override { return false; }
    void mouse_down(const DiagramMouse& mouse) override;
    void mouse_move(const DiagramMouse& mouse) override;
    void mouse_up(const DiagramMouse& mouse) override;
    void leaving_for_table() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_layout_box();
    QWidget* build_segment_box();
    QWidget* build_title_box();
    void fill_alkalinity_list();
    void apply_format();
    void choose_panel_colour(QLabel* panel, bool text_colour);

    TableHost& m_host;
    DocumentSession& m_session;
    OptionControls m_controls;
    StablerDrawing m_drawing;
    ColourChooser m_choose_colour;
    bool m_notice_due = false; // the notice of the drawing not yet shown in this opening
    std::vector<NumberField> m_fields;

    QLineEdit* Edit4 = nullptr;          // "Hauteur d'un élément" h
    QLineEdit* Edit1 = nullptr;          // height of the analysis names
    QLabel* coul_4_Panel = nullptr;      // colour of the title and names
    QButtonGroup* RadioGroup2 = nullptr; // "afficher"
    QCheckBox* Titre_CheckBox1 = nullptr;
    QLineEdit* Edit6 = nullptr;            // the place title
    QLineEdit* Edit7 = nullptr;            // title height
    QCheckBox* CheckBox2 = nullptr;        // "Gras"
    QButtonGroup* RadioGroup3 = nullptr;   // title alignment
    QCheckBox* Titre2_CheckBox1 = nullptr; // the word "Stabler"
    QCheckBox* CheckBox_exterieur = nullptr;
    QLineEdit* Edit2 = nullptr;                                  // name of the alkalinity segment
    QComboBox* ComboBox1 = nullptr;                              // column read as alkalinity
    std::array<QLabel*, k_stabler_ion_count> m_segment_panels{}; // by StablerIon
    QButtonGroup* format_a4_RadioGroup1 = nullptr;
    QPushButton* Quitter_Button7 = nullptr;
};

} // namespace ostreva
