#pragma once

#include "core/document.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/sample_text.h"
#include "diagrams/stabler/geometry.h"
#include "diagrams/stiff/drawing.h"

#include <QFont>

#include <array>
#include <string>

class QPainter;

namespace ostreva {

struct IonTable;
class LanguageTexts;
struct NumberErrors;

/// The colours of a segment's panel: the left click's fill and the right click's text colour.
struct StablerSegmentColours {
    Colour fill;
    Colour text;
};

/// The segment panels' defaults, by StablerIon: "Ca" green, "Mg" olive, "Na" yellow, "K"
/// purple, "Alcalinité" fuchsia, "SO4" aqua, "Cl" teal, "NO3" lime, "H+" red, "OH-" navy; the
/// names inside the bars black, white on navy.
inline constexpr std::array<StablerSegmentColours, k_stabler_ion_count> k_stabler_colours = {{
    {rgb(0, 128, 0), rgb(0, 0, 0)},
    {rgb(128, 128, 0), rgb(0, 0, 0)},
    {rgb(255, 255, 0), rgb(0, 0, 0)},
    {rgb(128, 0, 128), rgb(0, 0, 0)},
    {rgb(255, 0, 255), rgb(0, 0, 0)},
    {rgb(0, 255, 255), rgb(0, 0, 0)},
    {rgb(0, 128, 128), rgb(0, 0, 0)},
    {rgb(0, 255, 0), rgb(0, 0, 0)},
    {rgb(255, 0, 0), rgb(0, 0, 0)},
    {rgb(0, 0, 128), rgb(255, 255, 255)},
}};

/// The options of the Stabler window the drawing reads, with their defaults.
struct StablerDrawing {
    int element_height = 100;              // `Edit4` "Hauteur d'un élément" h, thousandths
    int name_height = 30;                  // `Edit1`, the analysis names, thousandths
    Colour colour_4 = rgb(0, 0, 128);      // `coul_4_Panel`: title, names, names outside
    SampleLabel label = SampleLabel::name; // `RadioGroup2` "afficher"
    bool title_shown = true;               // `Titre_CheckBox1` "Titre"
    std::string title = "Lieu";            // `Edit6`
    int title_height = 32;                 // `Edit7` "Taille", thousandths
    bool title_bold = true;                // `CheckBox2` "Gras"
    StiffTitleAlignment title_alignment = StiffTitleAlignment::right; // `RadioGroup3`
    bool word_shown = true;                     // `Titre2_CheckBox1` "Stabler"
    bool outside = true;                        // `CheckBox_exterieur` "écriture extérieure"
    std::string alkalinity_text = "Alcalinité"; // `Edit2` "Texte alcalinité"
    std::string alkalinity_column = "HCO3";     // `ComboBox1` "données alcalinité"
    std::array<StablerSegmentColours, k_stabler_ion_count> colours = k_stabler_colours;
    SheetFormat format = SheetFormat::a4; // `format_a4_RadioGroup1`
};

/// What a drawing did.
struct StablerDrawResult {
    std::string error;      // why nothing was drawn (a height below 1)
    int analysis_count = 0; // analyses drawn
    std::string notice;     // shown to the user (analyses in the table, none numbered)
    explicit operator bool() const { return error.empty(); }
};

/// What the Stabler drawing reads besides its options. The document's Stiff slot table is
/// rebuilt from the "Stiff" column at each drawing.
struct StablerSource {
    Document& document;
    const IonTable& ions;
    QFont font;                 // the "Fonte" font: face and style, heights are set by the drawing
    const LanguageTexts& texts; // the language of the texts drawn
    NumberErrors* number_errors = nullptr; // where cells that are no number are told
};

/// `traite_canvas` of the Stabler window: on a surface of width × height pixels, the frame in
/// mode 'E', the title, the word "Stabler", then for each analysis numbered in the "Stiff"
/// column its name and its cation and anion bars with their named segments. A height that
/// cannot be laid out draws nothing and is returned as the error.
StablerDrawResult stabler_traite_canvas(char mode, QPainter& painter, int height, int width,
                                        const StablerSource& source, const StablerDrawing& options);

} // namespace ostreva
