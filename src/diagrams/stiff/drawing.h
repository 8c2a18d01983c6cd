#pragma once

#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/drawing_size.h"
#include "diagrams/piper/drawing.h"
#include "diagrams/stiff/geometry.h"

#include <QFont>

#include <string>

class QPainter;

namespace ostreva {

struct IonTable;
class LanguageTexts;
struct NumberErrors;

/// Items of `RadioGroup3`: where the title stands on its line.
enum class StiffTitleAlignment { right = 0, centred = 1, left = 2 };

/// The options of the Stiff window the drawing reads, with their defaults. The place title and
/// the four colours are the document's (`StiffSettings`).
struct StiffDrawing {
    StiffScale scale;                            // `Edit2` "Max (meq) ", `Edit3` "Pas (meq)"
    int polygon_spacing = 100;                   // `Edit4` "distance entre polygone", c
    int ion_name_height = 20;                    // `Edit10` "Taille (Na+..", names and numbers
    int name_height = 25;                        // `Edit1` "Taille", sample names
    SampleLabel label = SampleLabel::name;       // `RadioGroup2` "afficher"
    ColourMode colour_mode = ColourMode::colour; // `RadioGroup1`; transparent is "couleur groupe"
    bool transparent = true;                     // `CheckBox10` "Transparent"
    bool polygons_only = false;                  // `CheckBox_af_que_polygone`
    bool compact = false;                        // `une_seule_zone_CheckBox` "Stiff compact"
    int compact_pen_width = 6;                   // `Edit11` "épaisseur du trait"
    int compact_line_spacing = 36;               // `Edit12` "interligne des noms"
    int first_column_most = 12;                  // `Edit13`
    bool title_shown = false;                    // `Titre_CheckBox1` "Titre"
    int title_height = 32;                       // `Edit7`
    bool title_bold = true;                      // `CheckBox2` "Gras"
    StiffTitleAlignment title_alignment = StiffTitleAlignment::right; // `RadioGroup3`
    bool word_shown = true;                                           // `Titre2_CheckBox1` "Stiff"
    SheetFormat format = SheetFormat::a4;                             // `format_a4_RadioGroup1`
    bool graph_paper_shown = false;                  // `SpeedButton1` "Grilles": `Panel_grilles`
    GraphPaperOptions graph_paper;                   // `RadioGroup4`, `Edit8`, `Edit14`, `Edit15`
    int graph_paper_pen = 1;                         // `Edit9` "épaisseur", pixels
    Colour graph_paper_colour = rgb(128, 128, 128);  // `Panel_color_1`
    Colour graph_paper_bold_colour = rgb(0, 0, 128); // `Panel_color_gras`
};

/// What a drawing did.
struct StiffDrawResult {
    std::string error;      // why nothing was drawn (a scale, spacing or graph paper)
    double values_read = 0; // "valeurs lues": the largest value of the polygons drawn, meq/L
    int polygon_count = 0;  // polygons drawn
    std::string notice;     // shown to the user (analyses in the table, none numbered)
    explicit operator bool() const { return error.empty(); }
};

/// What the Stiff drawing reads besides its options. The slot table of the document is
/// rebuilt from the "Stiff" column at each drawing, so it always matches what the table shows.
struct StiffSource {
    Document& document;
    const IonTable& ions;
    QFont font;                 // the "Fonte" font: face and style, heights are set by the drawing
    const LanguageTexts& texts; // the language of the texts drawn
    NumberErrors* number_errors = nullptr; // where cells that are no number are told
};

/// `traite_canvas` of the Stiff window: on a surface of width × height pixels, the frame in
/// mode 'E', the title, the word "Stiff", then for each column its frame and scale and its
/// polygons with their ion names and sample names (a legend in compact mode); or, with
/// "Grilles" shown, the graph paper instead. A scale, spacing or graph paper that cannot be
/// drawn draws nothing and is returned as the error.
StiffDrawResult stiff_traite_canvas(char mode, QPainter& painter, int height, int width,
                                    const StiffSource& source, const StiffDrawing& options);

} // namespace ostreva
