#pragma once

#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/label_placement.h"
#include "diagrams/framework/sample_text.h"
#include "diagrams/framework/zone_mask.h"
#include "diagrams/piper/geometry.h"

#include <QFont>
#include <QPoint>

#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace ostreva {

struct IonTable;
class LanguageTexts;
struct NumberErrors;

/// The options of the Piper window the drawing reads, with their defaults. The titles and the
/// group style table are the document's (`PiperSettings`).
struct PiperDrawing {
    PiperOptions layout;                         // `Choix`, arrangements, "sans NO3-"
    ColourMode colour_mode = ColourMode::colour; // `RadioGroup1`
    bool title_shown = true;                     // `Titre_CheckBox1`
    bool second_title_shown = false;             // `Titre2_CheckBox1`
    int title_height = 40;                       // `Edit5`, thousandths
    bool title_bold = false;                     // `CheckBox2` "Gras"
    bool hide_names = false;                     // `CheckBox3` "Masquer Ca, Cl... "
    int name_height = 35;                        // `Edit11`, apex names
    int number_height = 18;                      // `Edit12`, scale numbers
    bool graduations = false;                    // 20, 40, 60, 80 on the triangles' sides
    SampleLabel label = SampleLabel::name;       // `RadioGroup2`
    int label_height = 25;                       // `Edit1`, thousandths
    int label_angle = 0;                         // `Edit13`, degrees
    bool labels_transparent = false;             // `CheckBox4`
    bool auto_labels = false; // "placement automatique": labels kept clear of labels and points
    std::optional<Colour> font_colour;        // `CheckBox5` ticked: `coul_font_Panel3`
    bool circles = false;                     // `cercles_CheckBox1`
    double circle_factor = 10;                // `Edit3` "TDS x "
    double circle_pen = 1;                    // `Edit4`, pixels
    Colour circle_colour = rgb(41, 241, 101); // `coul_croix_Panel3`
    bool circle_area = false;                 // `CheckBox_aire`
    bool circle_group_colour = true;          // `CheckBox1` "Couleur groupe"
    bool examples_before = false;             // `Exemple_CheckBox1`
    bool examples_after = false;              // `Exemple_CheckBox2`
    bool split_middle_lines = false;          // `CheckBox_triangle_plein`
    bool legend_shown = true;                 // `Legende_CheckBox1`
    int legend_spacing = 25;                  // `Edit10`
    QPoint legend_position{50, 85};           // `Edit8`, `Edit9`, thousandths
    bool symmetry = false;                    // "symétrie gauche/droite" of the ternary panel
};

/// The three point tables of the screen drawing, each indexed by analysis row, where the
/// drawing records the pixel of every point it plots (and the label that follows it until
/// moved). Only the screen drawing records: an export or a preview leaves them as they are.
struct PiperPointTables {
    LabelTable* cations = nullptr;
    LabelTable* anions = nullptr;
    LabelTable* diamond = nullptr;
};

/// The document's own point tables.
PiperPointTables document_point_tables(Document& document);

/// What a drawing did.
struct PiperDrawResult {
    std::string error;      // why nothing was drawn (a style number that cannot be read)
    int point_count = 0;    // points plotted, over the three sub-diagrams
    int drawn_samples = 0;  // analyses drawn with the symbol of their group
    int hidden_samples = 0; // analyses with a point but without a shown group: not drawn
    std::string notice;     // shown to the user after the drawing (no water-type example)
    std::vector<LabelBox> label_boxes; // each sample label written at angle 0, in pixels
    // With automatic placement: what the labels were kept clear of, in pixels: the boxes of
    // every other text written (a turned text as a chain of boxes along it) and of every symbol.
    std::vector<LabelBox> text_boxes;
    std::vector<LabelBox> point_boxes;
    explicit operator bool() const { return error.empty(); }
};

/// What the Piper drawing reads besides its options.
struct PiperSource {
    const Document& document;
    const IonTable& ions;
    QFont font;                 // the "Fonte" font: face and style, heights are set by the drawing
    const LanguageTexts& texts; // the language of the texts drawn
    NumberErrors* number_errors = nullptr; // where cells that are no number are told
};

/// `traite_canvas` of the Piper window: the whole diagram of the choice on a surface of
/// width × height pixels, in the order of the window (frame in mode 'E', titles, apex names and
/// scales, water types before, triangles and diamond with their samples, circles and labels,
/// legend, water types after). The group style table is read first: a number that cannot be
/// read draws nothing and is returned as the error. Points are recorded into `record` when it
/// is given (the screen drawing only). Moved labels are read from the document's tables.
PiperDrawResult piper_traite_canvas(char mode, QPainter& painter, int height, int width,
                                    const PiperSource& source, const PiperDrawing& options,
                                    const PiperPointTables* record = nullptr);

/// The pixels each analysis was last plotted at on the screen (its cation, anion and diamond
/// points among those drawn), for the assignment by zone.
PlottedPoints plotted_points(const Document& document, PiperChoice choice);

/// `trianguler`: joins a row's cation, diamond and anion points and back in XOR mode, aqua,
/// 1 pixel, on the screen image; a second call erases it. Nothing for a row without its three
/// points.
void trianguler(QPainter& painter, const Document& document, int row);

} // namespace ostreva
