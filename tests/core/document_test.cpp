/*
 * Pins the values a new document starts with: group colours, the group and style tables, titles,
 * label entries, numbering slots, axes and lines. The tables are first checked on their own
 * through the functions that build them; the test of a whole document then compares its members
 * with the results of those functions and checks further defaults cell by cell. The last two tests
 * cover the list of quantities taken from the headings and the return of used numbering slots to
 * their starting state.
 */
#include "core/document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreva {
namespace {

TEST(DocumentDefaults, GroupColours) {
    // The table is indexed by group number, with group 0 included, and an entry holds a fill and a
    // border.
    const GroupColourTable colours = couleurs_groupes_defaut();
    struct Case {
        int group;
        Colour fill, border;
    };
    const Case cases[] = {
        // R,G,B pairs of the default colour table
        {0, rgb(255, 255, 255), rgb(0, 0, 128)},   {1, rgb(255, 115, 50), rgb(112, 50, 3)},
        {15, rgb(155, 115, 50), rgb(155, 15, 50)}, {16, rgb(1, 231, 101), rgb(1, 131, 101)},
        {20, rgb(154, 0, 6), rgb(124, 22, 86)},    {30, rgb(71, 145, 209), rgb(13, 130, 115)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(colours[static_cast<std::size_t>(c.group)], (GroupColours{c.fill, c.border}));
    }
    // Red takes the lowest byte and blue the third, so a blue of 128 alone gives a large number;
    // the colour texts in the grids below are the same packed value in decimal.
    EXPECT_EQ(rgb(0, 0, 128), 8388608u); // 128 × 65 536
}

TEST(DocumentDefaults, GroupAndStyleTables) {
    const TextGrid groups = default_group_table();
    ASSERT_EQ(groups.row_count(), 31);
    ASSERT_EQ(groups.col_count(), 4);
    EXPECT_EQ(std::vector<std::string>(groups.row(0).begin(), groups.row(0).end()),
              (std::vector<std::string>{"Groupe", "Légende", "Fond", "Bord"}));
    EXPECT_EQ(std::vector<std::string>(groups.row(30).begin(), groups.row(30).end()),
              (std::vector<std::string>{"30", "", "", ""}));

    const TextGrid styles = init_grille_styles();
    ASSERT_EQ(styles.row_count(), 31);
    ASSERT_EQ(styles.col_count(), 10);
    const auto row = [&](int r) {
        return std::vector<std::string>(styles.row(r).begin(), styles.row(r).end());
    };
    EXPECT_EQ(row(0), (std::vector<std::string>{"Gr.", "Bord", "Légende", "Affiche", "Taille",
                                                "Polyg.", "Penché", "Plein", "épais.", "Croix"}));
    // Row 1 fits the rule of the polygon column tested below: (1 + 2) mod 15 = 3.
    EXPECT_EQ(row(1), (std::vector<std::string>{"1", "", "", "x", "9", "3", "", "x", "2", ""}));
    struct Polygon {
        int row;
        const char* vertices;
    };
    const Polygon polygons[] = {// (r + 2) mod 15, worked by hand
                                {12, "14"},
                                {13, "0"},
                                {15, "2"},
                                {16, "3"},
                                {30, "2"}};
    for (const auto& p : polygons)
        EXPECT_EQ(styles.cell(p.row, 5), p.vertices) << p.row;
}

TEST(DocumentDefaults, NewDocument) {
    // The heading passed in has to reach the analysis table; the other members are compared with
    // defaults that do not depend on it.
    const Document document = new_document({"Ba"});
    EXPECT_EQ(document.table, new_analysis_table({"Ba"}));
    EXPECT_EQ(document.groups, default_group_table());
    EXPECT_EQ(document.couleurs_groupes, couleurs_groupes_defaut());
    EXPECT_EQ(document.piper.style_table, init_grille_styles());
    EXPECT_EQ(document.xy.style_table, init_grille_styles());
    EXPECT_EQ(document.piper.cation_title, "Cations");
    EXPECT_EQ(document.piper_labels_a.size(), 10501u);
    EXPECT_EQ(document.xy_labels.size(), 10501u);

    const TextGrid& slots = document.schoeller.style_grid;
    // Row 0 holds the headings, so 26 rows are 25 styles, with the style number in column 2.
    ASSERT_EQ(slots.row_count(), 26);
    ASSERT_EQ(slots.col_count(), 4);
    EXPECT_EQ(std::vector<std::string>(slots.row(0).begin(), slots.row(0).end()),
              (std::vector<std::string>{"", "n", "style tirets", "épaisseur"}));
    // 152 + 256 × 60 + 65 536 × 3 and 100 + 256 × 75 + 65 536 × 137, worked by hand
    EXPECT_EQ(std::vector<std::string>(slots.row(1).begin(), slots.row(1).end()),
              (std::vector<std::string>{"212120", "", "1", "3"}));
    EXPECT_EQ(slots.cell(14, 0), "8997732");
    EXPECT_EQ(std::vector<std::string>(slots.row(25).begin(), slots.row(25).end()),
              (std::vector<std::string>{"0", "", "25", "3"}));

    EXPECT_EQ(document.stiff.colours[0], rgb(10, 32, 135));
    EXPECT_EQ(document.stiff.colours[3], rgb(5, 9, 135));

    const XYSettings& xy = document.xy;
    // the list starts with 4 fixed entries, then "T°C" (column 13) onwards: 4 + 28 - 13 for
    // "Ca", 4 + 41 - 13 for "HCO3"
    EXPECT_EQ(xy.x_index, 19);
    EXPECT_EQ(xy.y_index, 32);
    EXPECT_EQ(xy.x_title, "Ca");
    EXPECT_EQ(xy.y_title, "HCO3");
    const auto axis_row = [&](int r) {
        return std::vector<std::string>(xy.axis_table.row(r).begin(), xy.axis_table.row(r).end());
    };
    ASSERT_EQ(xy.axis_table.row_count(), 3);
    EXPECT_EQ(axis_row(0), (std::vector<std::string>{"", "mini", "maxi", "pas", "déb pas", "minLU",
                                                     "maxLU", "taille", "modulo"}));
    EXPECT_EQ(axis_row(1),
              (std::vector<std::string>{"X", "1", "1070", "100", "0", "", "", "22", "1"}));
    EXPECT_EQ(axis_row(2),
              (std::vector<std::string>{"Y", "-7", "108", "10", "0", "", "", "22", "1"}));

    ASSERT_EQ(xy.lines_table.row_count(), 7);
    ASSERT_EQ(xy.lines_table.col_count(), 12);
    // 5 + 256 × 88 + 65 536 × 30, worked by hand
    EXPECT_EQ(std::vector<std::string>(xy.lines_table.row(2).begin(), xy.lines_table.row(2).end()),
              (std::vector<std::string>{"2", "1988613", "2", "", "droite n° 2", "", "1", "-7",
                                        "535.27", "108", "", ""}));
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(xy.lines_table.cell(r, 3), "") << r;
}

TEST(DocumentDefaults, QuantityListEndsAtTheLastHeading) {
    AnalysisTable table = new_analysis_table({"Ba", "U"});
    // Column 13 is list entry 4, so column 113 is entry 104. It held "Ba", the first extra
    // heading, until this line blanks it; "U" behind it keeps the blank in the list.
    table.grid.set(0, 113, "  "); // blank between headings: kept in its place
    table.grid.set_col_count(table.grid.col_count() + 2); // trailing blank headings: dropped
    const std::vector<std::string> list = xy_quantity_list(table.grid);
    // 4 fixed entries, the 100 columns from 13 to 112 and the two extra columns make 106. The two
    // columns added at the end have blank headings and must not count.
    ASSERT_EQ(list.size(), 4u + 100u + 2u);
    EXPECT_EQ(list[0], "n");
    EXPECT_EQ(list[1], "TDS");
    EXPECT_EQ(list[2], "Libellé");
    EXPECT_EQ(list[3], "Groupe");
    EXPECT_EQ(list[4], "T°C");
    EXPECT_EQ(list[103], "FI");
    EXPECT_EQ(list[104], "  ");
    EXPECT_EQ(list[105], "U");
}

TEST(DocumentDefaults, ClearNumberingFreesEverySlot) {
    Document document = new_document();
    // A slot pairs its label with the row of an analysis; index 24 carries label 25. The counts
    // are set by hand beside the slots, so the call has to put back both.
    document.schoeller.slots[24] = {"25", 7};
    document.schoeller.slots_in_use = 1;
    document.stiff.slots[39] = {"40", 9};
    document.stiff.slots_in_use = 1;
    clear_numbering(document);
    // Comparing whole documents also shows if the call changed something besides the numbering.
    EXPECT_EQ(document, new_document());
}

} // namespace
} // namespace ostreva
