#pragma once

#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/label_placement.h"
#include "diagrams/piper/drawing.h"
#include "diagrams/schoeller/geometry.h"

#include <QFont>

#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace ostreva {

struct IonTable;
class LanguageTexts;
struct NumberErrors;

/// The options of the Schoeller-Berkaloff window the drawing reads, with their defaults. The
/// place title and the slot style table are the document's (`SchoellerSettings`).
struct SchoellerDrawing {
    double scale_max = 300;                      // `Edit1` "Max.", meq/L
    double scale_min = 0.001;                    // `Edit2` "Min.", meq/L
    bool empty_cell = false;                     // `CheckBox_vide` "cellule vide (meq) ="
    double empty_cell_meq = 0.001;               // `Edit3`
    SampleLabel label = SampleLabel::name;       // `RadioGroup2` "afficher"
    ColourMode colour_mode = ColourMode::colour; // `RadioGroup3`
    bool patterns = false;                       // `CheckBox1` "tirets"
    int pattern_spacing = 15;                    // `Edit8` "écart", thousandths
    bool title_shown = true;                     // `Titre_CheckBox1` "Titre"
    bool name_shown = true;                      // `Titre2_CheckBox1` "Schöeller-Berkaloff"
    int legend_height = 22;                      // `Edit7` "Taille", thousandths
    bool bold = true;                            // `CheckBox2` "Gras"
    // "placement automatique": each name written beside the end of its curve instead of in the
    // legend column, clear of the other names, the points and the other texts
    bool auto_labels = false;
};

/// What the Schoeller drawing reads besides its options. The drawing fills the document's slot
/// table again from the "Schoeller" column and writes each slot's row into the "n" column of
/// the slot style table.
struct SchoellerSource {
    Document& document;
    const IonTable& ions;
    QFont font;                 // the "Fonte" font: face and style, heights are set by the drawing
    const LanguageTexts& texts; // the language of the texts drawn
    NumberErrors* number_errors = nullptr; // where cells that are no number are told
};

/// What a drawing did.
struct SchoellerDrawResult {
    std::string error;              // why nothing was drawn (the scale, a slot style cell)
    std::optional<double> read_max; // "valeurs lues": largest meq/L plotted; none for no point
    std::optional<double> read_min; // smallest meq/L plotted
    int drawn_slots = 0;            // slots that show an analysis
    // With automatic placement, in pixels: each name placed by its curve, and what the names
    // were kept clear of: the boxes of the other texts and of the curves' points.
    std::vector<LabelBox> label_boxes;
    std::vector<LabelBox> text_boxes;
    std::vector<LabelBox> point_boxes;
    explicit operator bool() const { return error.empty(); }
};

/// `traite_canvas` of the Schoeller-Berkaloff window: the nine axes with their graduations, the
/// title and name, and the legend entry and curve of every slot 1 to 25 that shows an analysis,
/// on a surface of width × height pixels (frame in mode 'E'). A scale that is not
/// 0 < Min < Max or a slot style cell that cannot be read draws nothing and is returned as the
/// error. The curves are recorded into `record` (indexed by analysis row) when it is given.
SchoellerDrawResult schoeller_traite_canvas(char mode, QPainter& painter, int height, int width,
                                            const SchoellerSource& source,
                                            const SchoellerDrawing& options,
                                            SchoellerPointTable* record = nullptr);

/// The mouse's mark of a slot on the screen image: its curve over the points it has and its
/// legend line, in yellow XOR, `dim`(9) and `dim`(20) wide; a second call erases it.
void trace_schoeller_curve(QPainter& painter, int width, const SchoellerCurve& curve, int slot);

} // namespace ostreva
