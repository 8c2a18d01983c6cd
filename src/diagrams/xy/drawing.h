#pragma once

#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/label_placement.h"
#include "diagrams/framework/sample_text.h"
#include "diagrams/xy/geometry.h"
#include "diagrams/xy/ticks.h"

#include <QFont>
#include <QPoint>

#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace ostreva {

struct IonTable;
class LanguageTexts;

/// Items of `RadioGroup_isotopes`, in their order.
enum class XYIsotopePreset { others = 0, o18_h2 = 1, o18_cl = 2, cl_o18 = 3, so4_o18 = 4 };

/// The options of the XY window the drawing reads, with their defaults. The quantities, the
/// axis titles, the axis table, the style table and the lines table are the document's
/// (`XYSettings`).
struct XYDrawing {
    XYUnit unit = XYUnit::meq_l;                 // `RadioGroup1` "unités"
    bool x_log = false;                          // `CheckBox12`
    bool y_log = false;                          // `CheckBox13`
    bool x_absolute = false;                     // `CheckBox1` "Abs."
    bool y_absolute = false;                     // `CheckBox2` "Abs."
    bool avoid_missing = false;                  // `vide_cell_CheckBox`
    ColourMode colour_mode = ColourMode::colour; // `RadioGroup3`
    SampleLabel label = SampleLabel::number;     // `RadioGroup2` "afficher"
    int label_height = 25;                       // `Edit2`, thousandths
    int label_angle = 0;                         // `Edit15`, degrees
    Colour label_colour = rgb(0, 0, 128);        // `coul_font_Panel3`
    bool label_colour_used = true;               // `CheckBox11`
    bool auto_labels = false; // "placement automatique": labels kept clear of labels and points
    bool title_shown = false; // `Titre_CheckBox1` "Titre"
    std::string title = "Diagramme binaire";   // `Edit1`
    int title_height = 42;                     // `Edit5`, also the axis titles
    bool title_bold = false;                   // `CheckBox3` "Gras"
    Colour title_colour = rgb(0, 0, 128);      // `Panel4`, also the axis titles
    std::string regression_title;              // `Edit12` while `CheckBox7` "Titre" is ticked
    std::string equation;                      // the reference line's equation, when written
    bool legend_shown = false;                 // `CheckBox4` "Légende"
    QPoint legend_position{730, 730};          // `Edit8`, `Edit9`
    int legend_spacing = 25;                   // `Edit10`
    bool legend_group_colour = true;           // `CheckBox_coul_legende`
    int axis_pen = 1;                          // `Edit23` "épaisseur", pixels
    Colour axis_colour = rgb(192, 192, 192);   // `Panel12`
    Colour tick_colour = rgb(255, 0, 0);       // `Panel13`
    Colour tick_label_colour = rgb(0, 0, 128); // `Panel14`
    Colour grid_colour = rgb(192, 192, 192);   // `Panel6`
    bool histogram = false;                    // `CheckBox10` "Histogramme"
    bool lines = false;                        // `CheckBox16` "Lignes"
    int line_pen = 2;                          // `Edit20`, pixels
    bool rings = false;                        // `CheckBox17` "Ronds"
    bool bisector = false;                     // `bissectrice_CheckBox1`
    XYIsotopePreset isotopes = XYIsotopePreset::others;
    bool units_shown = true;                 // `unit_visible_CheckBox` "Unités"
    std::string x_unit = "(meq/L)";          // `unitX_ComboBox`
    std::string y_unit = "(meq/L)";          // `unitY_ComboBox`
    double band = 0;                         // `Edit_bande`, Y units around each line drawn
    Colour band_colour = rgb(200, 240, 200); // `Panel18`
};

/// What a drawing did.
struct XYDrawResult {
    std::string error;   // the message that ended the drawing (a log minimum, a step)
    bool redraw = false; // the axis table was corrected: the window draws once more
    int drawn = 0;       // analyses drawn
    int analysis_count = 0;
    int missing_x = 0;                 // empty X cells skipped
    int missing_y = 0;                 // empty Y cells skipped
    XYCounters counters;               // `Label12`, `Label27`, `Label28`
    std::vector<std::string> notices;  // shown once after the drawing, each with its count
    std::vector<XYSample> samples;     // the analyses drawn, with their values
    std::vector<LabelBox> label_boxes; // each sample label written at angle 0, in pixels
    explicit operator bool() const { return error.empty(); }
};

/// What the XY drawing reads besides its options. The drawing writes "minLU" and "maxLU" and
/// the corrections of a logarithmic axis into the document's axis table, and the angle of each
/// line drawn into its lines table.
struct XYSource {
    Document& document;
    const IonTable& ions;
    QFont font;                 // the "Fonte" font: face and style, heights are set by the drawing
    const LanguageTexts& texts; // the language of the texts drawn
};

/// `traite_canvas` of the XY window on a surface of width × height pixels: the frame in mode
/// 'E', the title, the axis checks (a logarithmic minimum not above 0 or a step that cannot be
/// drawn ends the drawing with its message and, for a log minimum, the corrected bounds in the
/// axis table), the lines of the lines table, the axes, the bisector, the points with their
/// labels, the legend, the axis titles and the counters. Points are recorded into `record` when
/// it is given (the screen drawing only); moved labels are read from the document's table.
XYDrawResult xy_traite_canvas(char mode, QPainter& painter, int height, int width,
                              const XYSource& source, const XYDrawing& options,
                              LabelTable* record = nullptr);

} // namespace ostreva
