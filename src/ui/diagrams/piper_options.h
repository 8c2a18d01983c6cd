#pragma once

#include "diagrams/piper/drawing.h"
#include "ui/diagrams/option_controls.h"

#include <QObject>
#include <QPoint>

#include <map>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ostreva {

class CaptionRegistry;
class DocumentSession;

/// The option boxes of the Piper window's panel: the diagram choice `Choix` with the
/// arrangements and the colour mode, the titles, the labels `RadioGroup2`, the circles and the
/// legend; they give the drawing options and ask for a redraw when one changes.
class PiperOptionBoxes final : public QObject {
    Q_OBJECT

public:
    /// Builds the boxes with the window's option controls; they have no parent until the
    /// window lays them out.
    PiperOptionBoxes(DocumentSession& session, const OptionControls& controls,
                     CaptionRegistry& captions, QObject* parent);

    /// The boxes, in the order of the panel.
    const std::vector<QWidget*>& boxes() const { return m_boxes; }
    /// The help lines (language text numbers) shown when the mouse enters a control.
    const std::map<QObject*, std::vector<int>>& help_numbers() const { return m_help_numbers; }
    /// Every number field the drawing reads, in the order they are checked.
    const std::vector<NumberField>& number_fields() const { return m_number_fields; }
    /// The drawing options as the controls stand (the fields read as they are, unchecked).
    PiperDrawing drawing() const;

    /// The diagram chosen in `Choix` ("Global" when none is).
    PiperChoice current_choice() const;
    /// Checks a diagram in `Choix` without applying it.
    void set_choice(PiperChoice choice);
    /// Shows the arrangements and the title of the chosen diagram.
    void apply_choice();
    /// Writes the document's titles into their fields, the chosen diagram's shown.
    void show_titles();
    /// True while the water types are drawn before the samples ("Exemple").
    bool examples_before() const;
    /// The label written beside each sample (`RadioGroup2`).
    SampleLabel sample_label() const;
    /// Writes the legend position, thousandths of the drawing width, into its hidden fields.
    void set_legend_position(QPoint position);
    /// The colour panel of the labels and the legend.
    QLabel* font_colour_panel() const { return coul_font_Panel3; }
    /// The colour panel of the circles.
    QLabel* circle_colour_panel() const { return coul_croix_Panel3; }
    /// The check box of the graduations 20, 40, 60, 80 (kept in the program settings).
    QCheckBox* graduations_check() const { return CheckBox_graduations; }
    /// The check box of the automatic label placement (kept in the program settings).
    QCheckBox* placement_check() const { return CheckBox_placement; }

Q_SIGNALS:
    /// An option changed that the drawing shows at once.
    void redraw_asked();

private:
    QWidget* build_choice_box();
    QWidget* build_title_box();
    QWidget* build_label_box();
    QWidget* build_circle_box();
    QWidget* build_legend_box();
    void arrangement_changed();
    void title_edited(QLineEdit* edit, std::string PiperSettings::*title);

    DocumentSession& m_session;
    const OptionControls& m_controls;
    CaptionRegistry& m_captions;
    std::vector<QWidget*> m_boxes;
    std::map<QObject*, std::vector<int>> m_help_numbers;
    std::vector<NumberField> m_number_fields;
    QGroupBox* m_choice_box = nullptr;
    QWidget* m_arrangement_box = nullptr;

    QButtonGroup* Choix = nullptr;
    QButtonGroup* RadioGroup3_cations = nullptr;
    QButtonGroup* RadioGroup4_anions = nullptr;
    QButtonGroup* RadioGroup1 = nullptr; // colour mode
    QButtonGroup* RadioGroup2 = nullptr; // "Sigle d'affichage"
    QCheckBox* CheckBox_no3 = nullptr;   // "sans NO3-"
    QCheckBox* Titre_CheckBox1 = nullptr;
    QLineEdit* Edit2 = nullptr; // title of "Global"
    QLineEdit* Edit6 = nullptr; // title of "Cations"
    QLineEdit* Edit7 = nullptr; // title of "Anions"
    QCheckBox* Titre2_CheckBox1 = nullptr;
    QLineEdit* Titre2_Edit3 = nullptr;
    QLineEdit* Edit5 = nullptr;                // title height
    QCheckBox* CheckBox2 = nullptr;            // "Gras"
    QCheckBox* CheckBox3 = nullptr;            // "Masquer Ca, Cl... "
    QLineEdit* Edit11 = nullptr;               // apex name height
    QLineEdit* Edit12 = nullptr;               // scale number height
    QCheckBox* CheckBox_graduations = nullptr; // 20, 40, 60, 80 besides 0 and 100
    QLineEdit* Edit1 = nullptr;                // label height
    QLineEdit* Edit13 = nullptr;               // label angle, degrees
    QCheckBox* CheckBox4 = nullptr;            // "Transparent"
    QCheckBox* CheckBox_placement = nullptr;   // "placement automatique" of the labels
    QCheckBox* CheckBox5 = nullptr;            // one colour for labels and legend
    QLabel* coul_font_Panel3 = nullptr;
    QCheckBox* cercles_CheckBox1 = nullptr;
    QLineEdit* Edit3 = nullptr; // "TDS x " factor
    QLineEdit* Edit4 = nullptr; // circle pen width
    QLabel* coul_croix_Panel3 = nullptr;
    QCheckBox* CheckBox_aire = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Couleur groupe"
    QCheckBox* Exemple_CheckBox1 = nullptr;
    QCheckBox* Exemple_CheckBox2 = nullptr;
    QCheckBox* CheckBox_triangle_plein = nullptr;
    QCheckBox* Legende_CheckBox1 = nullptr;
    QLineEdit* Edit10 = nullptr; // legend spacing
    QLineEdit* Edit8 = nullptr;  // hidden: legend x
    QLineEdit* Edit9 = nullptr;  // hidden: legend y
};

} // namespace ostreva
