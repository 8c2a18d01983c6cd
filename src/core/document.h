#pragma once

#include "core/analysis_table.h"
#include "core/text_grid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostreva {

/// A colour as the data file stores it: red + 256 × green + 65 536 × blue.
using Colour = std::uint32_t;
constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>(r) | static_cast<Colour>(g) << 8 | static_cast<Colour>(b) << 16;
}

struct GroupColours {
    Colour fill = 0;
    Colour border = 0;
    friend bool operator==(const GroupColours&, const GroupColours&) = default;
};
inline constexpr int k_group_count = 30;
using GroupColourTable = std::array<GroupColours, k_group_count + 1>; // group 0 to 30

/// Defaults of `couleurs_groupes`, groups 0 to 30.
GroupColourTable couleurs_groupes_defaut();

inline constexpr int k_schoeller_slot_count = 25;

/// `couleurs_schoeller`: the default line colour of each Schoeller slot 1 to 25 (entry 0
/// unused); slots past the 14th are black.
std::array<Colour, k_schoeller_slot_count + 1> couleurs_schoeller_defaut();

/// One slot of the Schoeller or Stiff numbering: the number text and the analysis row (0: free).
struct NumberingSlot {
    std::string number;
    int row = 0;
    friend bool operator==(const NumberingSlot&, const NumberingSlot&) = default;
};

/// A sample's point and label on a diagram, in the window's drawing units.
struct LabelEntry {
    int point_x = 0;
    int point_y = 0;
    int label_x = 0;
    int label_y = 0;
    std::string marker = " "; // one character
    bool moved = false;       // the user placed the label
    friend bool operator==(const LabelEntry&, const LabelEntry&) = default;
};
inline constexpr int k_label_entries = k_max_analyses;
/// Entries indexed by analysis row 1..10 500 (entry 0 unused).
using LabelTable = std::vector<LabelEntry>;
LabelTable new_label_table();

struct PiperSettings {
    std::string title;
    std::string second_title;
    std::string cation_title = "Cations";
    std::string anion_title = "Anions";
    TextGrid style_table; // group style table, 31 × 10
    friend bool operator==(const PiperSettings&, const PiperSettings&) = default;
};

struct SchoellerSettings {
    std::string place_title = "Lieu";
    TextGrid style_grid; // slot style table, 26 × 4
    std::array<NumberingSlot, 25> slots;
    int slots_in_use = 0;
    friend bool operator==(const SchoellerSettings&, const SchoellerSettings&) = default;
};

struct StiffSettings {
    std::string place_title = "Lieu";
    std::array<Colour, 4> colours{}; // coul_1_Panel .. coul_4_Panel
    std::array<NumberingSlot, 40> slots;
    int slots_in_use = 0;
    friend bool operator==(const StiffSettings&, const StiffSettings&) = default;
};

struct XYSettings {
    std::string x_title;
    std::string y_title;
    int x_index = -1; // position of the X quantity in the quantity list
    int y_index = -1;
    std::string x_quantity = "Ca"; // the current X and Y choices
    std::string y_quantity = "HCO3";
    TextGrid axis_table;
    TextGrid style_table;
    TextGrid lines_table;
    friend bool operator==(const XYSettings&, const XYSettings&) = default;
};

/// What a data file stores: the table, its groups, the diagram settings and the dragged labels.
struct Document {
    AnalysisTable table;
    TextGrid groups; // 31 × 4: "Groupe", "Légende", "Fond", "Bord"
    GroupColourTable couleurs_groupes = couleurs_groupes_defaut();
    PiperSettings piper;
    SchoellerSettings schoeller;
    StiffSettings stiff;
    XYSettings xy;
    LabelTable piper_labels_a = new_label_table();
    LabelTable piper_labels_l = new_label_table();
    LabelTable piper_labels_c = new_label_table();
    LabelTable xy_labels = new_label_table();
    friend bool operator==(const Document&, const Document&) = default;
};

/// A new document: the canonical empty table, the default groups, colours and window settings.
Document new_document(const std::vector<std::string>& extra_columns = {});

/// The default group table: heading row and groups 1 to 30 without legends.
TextGrid default_group_table();
/// The default group style table of the Piper, XY and Riverside windows.
TextGrid init_grille_styles();

/// The XY quantity list of a table: "n", "TDS", "Libellé", "Groupe", then every heading from
/// "T°C" to the last non-blank one.
std::vector<std::string> xy_quantity_list(const TextGrid& table);

/// Empties the numbering tables of the Schoeller and Stiff windows (part of resetting the table).
void clear_numbering(Document& document);

} // namespace ostreva
