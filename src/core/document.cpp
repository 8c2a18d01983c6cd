/*
 * Builds the starting state of a document: the blank analysis table, the style, axis and line
 * grids of the diagrams, and their colours. The grids made here hold text, so numbers and packed
 * colours go through number_text before they are stored. Row 0 holds the headings, which makes a
 * slot, group or line number its own row number. new_document puts the pieces together and has to
 * create the analysis table first, because the XY quantity positions are looked up in its
 * headings.
 */
#include "core/document.h"

#include "core/text.h"

#include <algorithm>
#include <charconv>

namespace ostreva {

namespace {

// A 64-bit value takes at most 20 characters, sign included, so the buffer is large enough and the
// error code of to_chars is not looked at. to_chars writes no terminating zero, hence the string
// made from both ends.
std::string number_text(long long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Column 0 takes the packed colour as a decimal number: slot 1 is rgb(152, 60, 3), so 152 + 60 ×
// 256 + 3 × 65 536 = 212120. Slots 15 to 25 get "0", black. Column 1 has no heading and no value.
TextGrid default_schoeller_styles() {
    TextGrid grid(26, 4);
    grid.set(0, 1, "n");
    grid.set(0, 2, "style tirets");
    grid.set(0, 3, "épaisseur");
    const std::array<Colour, k_schoeller_slot_count + 1> colours = couleurs_schoeller_defaut();
    for (int slot = 1; slot <= k_schoeller_slot_count; ++slot) {
        grid.set(slot, 0, number_text(colours[static_cast<std::size_t>(slot)]));
        grid.set(slot, 2, number_text(slot));
        grid.set(slot, 3, "3");
    }
    return grid;
}

// Entry c of all three arrays goes to column c, so a new column needs an entry in each of them, a
// wider grid and a higher loop bound.
TextGrid default_xy_axes() {
    TextGrid grid(3, 9);
    const std::array<const char*, 9> headings = {"",      "mini",  "maxi",   "pas",   "déb pas",
                                                 "minLU", "maxLU", "taille", "modulo"};
    const std::array<const char*, 9> x_row = {"X", "1", "1070", "100", "0", "", "", "22", "1"};
    const std::array<const char*, 9> y_row = {"Y", "-7", "108", "10", "0", "", "", "22", "1"};
    for (int c = 0; c < 9; ++c) {
        const auto i = static_cast<std::size_t>(c);
        grid.set(0, c, headings[i]);
        grid.set(1, c, x_row[i]);
        grid.set(2, c, y_row[i]);
    }
    return grid;
}

// End points are text that goes into the cells unchanged, so "535.27" keeps its spelling; only the
// colour is converted.
struct DefaultLine {
    Colour colour;
    const char* x1;
    const char* y1;
    const char* x2;
    const char* y2;
};

// Columns 3, 5, 10 and 11 get a heading but no value in rows 1 to 6.
TextGrid default_xy_lines() {
    const std::array<const char*, 12> headings = {"n°", "",   "ep", "?",  "texte", "at",
                                                  "x1", "y1", "x2", "y2", "xt",    "yt"};
    // none is drawn at first: the window ticks a line when its option is chosen
    const std::array<DefaultLine, 6> lines = {{
        {rgb(15, 100, 153), "2", "-7", "1070", "108"},
        {rgb(5, 88, 30), "1", "-7", "535.27", "108"},
        {rgb(120, 125, 13), "1", "-7", "1070", "58"},
        {rgb(5, 61, 190), "1", "7.52", "1070", "68"},
        {rgb(136, 6, 151), "1", "57", "1070", "108"},
        {rgb(39, 12, 194), "1", "108", "1070", "98"},
    }};
    TextGrid grid(7, 12);
    for (int c = 0; c < 12; ++c)
        grid.set(0, c, headings[static_cast<std::size_t>(c)]);
    for (int r = 1; r <= 6; ++r) {
        const DefaultLine& line = lines[static_cast<std::size_t>(r) - 1];
        grid.set(r, 0, number_text(r));
        grid.set(r, 1, number_text(line.colour));
        grid.set(r, 2, "2");
        grid.set(r, 4, "droite n° " + number_text(r));
        grid.set(r, 6, line.x1);
        grid.set(r, 7, line.y1);
        grid.set(r, 8, line.x2);
        grid.set(r, 9, line.y2);
    }
    return grid;
}

// Only the list entries are trimmed, so item has to come without outer blanks. The first of
// several equal entries wins; -1 means absent, as in a fresh XYSettings.
int position_in(const std::vector<std::string>& list, std::string_view item) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (trim_view(list[i]) == item)
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::array<Colour, k_schoeller_slot_count + 1> couleurs_schoeller_defaut() {
    constexpr std::array<Colour, 14> first_slots = {
        rgb(152, 60, 3),   rgb(5, 88, 30),   rgb(120, 125, 13), rgb(5, 61, 190),  rgb(136, 6, 151),
        rgb(139, 12, 44),  rgb(0, 145, 137), rgb(252, 130, 53), rgb(105, 48, 30), rgb(180, 85, 43),
        rgb(105, 31, 190), rgb(236, 6, 151), rgb(239, 6, 44),   rgb(100, 75, 137)};
    // The braces set all entries to 0, which is black. Copying from entry 1 on then fills slots 1
    // to 14, while entry 0 and slots 15 to 25 stay 0.
    std::array<Colour, k_schoeller_slot_count + 1> colours{};
    std::copy(first_slots.begin(), first_slots.end(), colours.begin() + 1);
    return colours;
}

// Each pair is fill, then border, and its place in the list is the group number, from 0. Inserting
// or removing a pair shifts the colours of the groups after it; a list that is too short still
// compiles and leaves the last groups black.
GroupColourTable couleurs_groupes_defaut() {
    return {{
        {rgb(255, 255, 255), rgb(0, 0, 128)},   {rgb(255, 115, 50), rgb(112, 50, 3)},
        {rgb(51, 231, 101), rgb(15, 78, 30)},   {rgb(255, 229, 61), rgb(130, 115, 13)},
        {rgb(98, 127, 250), rgb(15, 51, 190)},  {rgb(248, 121, 250), rgb(146, 0, 151)},
        {rgb(254, 0, 6), rgb(149, 2, 44)},      {rgb(52, 245, 244), rgb(10, 135, 137)},
        {rgb(50, 255, 115), rgb(3, 112, 50)},   {rgb(101, 51, 231), rgb(30, 15, 78)},
        {rgb(71, 145, 209), rgb(13, 130, 115)}, {rgb(250, 98, 127), rgb(190, 15, 51)},
        {rgb(6, 254, 0), rgb(44, 149, 2)},      {rgb(250, 204, 121), rgb(151, 146, 0)},
        {rgb(244, 52, 245), rgb(137, 10, 135)}, {rgb(155, 115, 50), rgb(155, 15, 50)},
        {rgb(1, 231, 101), rgb(1, 131, 101)},   {rgb(155, 229, 61), rgb(155, 129, 61)},
        {rgb(0, 127, 250), rgb(0, 27, 250)},    {rgb(148, 121, 250), rgb(148, 21, 250)},
        {rgb(154, 0, 6), rgb(124, 22, 86)},     {rgb(255, 15, 50), rgb(112, 50, 3)},
        {rgb(151, 31, 101), rgb(15, 78, 30)},   {rgb(255, 29, 61), rgb(130, 115, 13)},
        {rgb(98, 27, 250), rgb(15, 51, 190)},   {rgb(248, 21, 250), rgb(146, 0, 151)},
        {rgb(254, 100, 6), rgb(149, 2, 44)},    {rgb(152, 45, 244), rgb(10, 135, 137)},
        {rgb(50, 55, 115), rgb(3, 112, 50)},    {rgb(121, 151, 131), rgb(30, 15, 78)},
        {rgb(71, 145, 209), rgb(13, 130, 115)},
    }};
}

// The extra entry lets an analysis row index the table directly, without subtracting 1.
LabelTable new_label_table() {
    return LabelTable(static_cast<std::size_t>(k_label_entries) + 1);
}

// The "Fond" and "Bord" cells stay unset here; the default colours are in couleurs_groupes, under
// the same group numbers.
TextGrid default_group_table() {
    TextGrid grid(k_group_count + 1, 4);
    grid.set(0, 0, "Groupe");
    grid.set(0, 1, "Légende");
    grid.set(0, 2, "Fond");
    grid.set(0, 3, "Bord");
    for (int group = 1; group <= k_group_count; ++group)
        grid.set(group, 0, number_text(group));
    return grid;
}

// Column 5 repeats every 15 rows: row 1 gives 3, row 12 gives 14, rows 13 to 15 give 0, 1 and 2,
// and row 16 gives 3 again. Columns 1, 2, 6 and 9 get only their heading.
TextGrid init_grille_styles() {
    TextGrid grid(31, 10);
    const std::array<const char*, 10> headings = {"Gr.",    "Bord",   "Légende", "Affiche",
                                                  "Taille", "Polyg.", "Penché",  "Plein",
                                                  "épais.", "Croix"};
    for (int c = 0; c < 10; ++c)
        grid.set(0, c, headings[static_cast<std::size_t>(c)]);
    for (int r = 1; r <= 30; ++r) {
        grid.set(r, 0, number_text(r));
        grid.set(r, 3, "x");
        grid.set(r, 4, "9");
        // polygons of 3 to 14 vertices, then three circles (0, 1, 2 vertices), and round again
        grid.set(r, 5, number_text((r + 2) % 15));
        grid.set(r, 7, "x");
        grid.set(r, 8, "2");
    }
    return grid;
}

// A position in this list is not a grid column: a heading missing from the first four is skipped,
// which moves the later ones up. Headings are copied with any outer blanks, so a comparison has to
// trim them, as position_in does.
std::vector<std::string> xy_quantity_list(const TextGrid& table) {
    std::vector<std::string> list;
    for (std::string_view heading : {"n", "TDS", "Libellé", "Groupe"}) {
        const int col = indice_grid(table, heading);
        if (col >= 0)
            list.push_back(table.cell(0, col));
    }
    const int first = indice_grid(table, "T°C");
    if (first < 0)
        return list;
    // Blank headings are dropped only at the right end. One between two filled headings stays, so
    // column c is always c - first places after "T°C".
    int last = table.col_count() - 1;
    while (last >= first && trim_view(table.cell(0, last)).empty())
        --last;
    for (int c = first; c <= last; ++c)
        list.push_back(table.cell(0, c));
    return list;
}

// Slots refer to analyses by row number and would point at the wrong ones after a reset of the
// table. Each count is cleared with its slots so that the two agree; titles, styles and colours
// are kept.
void clear_numbering(Document& document) {
    for (auto& slot : document.schoeller.slots)
        slot = NumberingSlot{};
    document.schoeller.slots_in_use = 0;
    for (auto& slot : document.stiff.slots)
        slot = NumberingSlot{};
    document.stiff.slots_in_use = 0;
}

Document new_document(const std::vector<std::string>& extra_columns) {
    Document document;
    document.table = new_analysis_table(extra_columns);
    document.groups = default_group_table();
    document.couleurs_groupes = couleurs_groupes_defaut();

    document.piper.style_table = init_grille_styles();

    document.schoeller.style_grid = default_schoeller_styles();

    document.stiff.colours = {rgb(10, 32, 135), rgb(128, 255, 255), rgb(1, 125, 135),
                              rgb(5, 9, 135)};

    // Each index below must point to the heading named by its quantity text, and is -1 when the
    // table has no such column.
    const std::vector<std::string> quantities = xy_quantity_list(document.table.grid);
    document.xy.x_quantity = "Ca";
    document.xy.y_quantity = "HCO3";
    document.xy.x_title = "Ca";
    document.xy.y_title = "HCO3";
    document.xy.x_index = position_in(quantities, "Ca");
    document.xy.y_index = position_in(quantities, "HCO3");
    document.xy.axis_table = default_xy_axes();
    document.xy.style_table = init_grille_styles();
    document.xy.lines_table = default_xy_lines();
    return document;
}

} // namespace ostreva
