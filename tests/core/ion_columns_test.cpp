/*
 * Checks how the ion columns of an analysis grid are found and how their cells are read as mg/L
 * and meq/L. A small grid is built from heading and cell pairs, its columns are matched with the
 * species of the default ion table, and single cells or a whole row are then read through the
 * resulting IonColumn values. Those values point into the ion table, so the table has to stay
 * alive and in place while they are used. Tests that read decimal cells set the separator first.
 */
#include "core/ion_columns.h"
#include "core/numbers.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// A heading row and one analysis row, the headings given with their cells.
TextGrid table_of(const std::vector<std::pair<std::string, std::string>>& cells) {
    // The place of a pair in the list is its column number: the first pair fills column 0, with
    // its heading in row 0 and its cell in row 1. The tests rely on this when they name columns.
    TextGrid grid;
    grid.set_row_count(2);
    grid.set_col_count(static_cast<int>(cells.size()));
    for (std::size_t c = 0; c < cells.size(); ++c) {
        grid.set(0, static_cast<int>(c), cells[c].first);
        grid.set(1, static_cast<int>(c), cells[c].second);
    }
    return grid;
}

// An ion without a column in the grid, here Mg and NO3, gets column -1 but still carries its
// position and species from the ion table.
TEST(IonColumns, FindEachMajorIonOnceWithItsSpecies) {
    const IonTable ions = table_ions_defaut();
    const TextGrid grid = table_of({{"Nom", "a"}, {"HCO3", "61"}, {"Ca", "40"}, {"Cl", "35"}});
    const IonColumns columns = ion_columns(grid, ions);
    struct Case {
        MajorIon ion;
        int column;
        int position; // in the default ion table
    };
    constexpr Case cases[] = {{MajorIon::hco3, 1, 20},
                              {MajorIon::ca, 2, 9},
                              {MajorIon::cl, 3, 1},
                              {MajorIon::mg, -1, 10},
                              {MajorIon::no3, -1, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(major_ion_heading(c.ion)));
        const IonColumn& found = columns[c.ion];
        EXPECT_EQ(found.column, c.column);
        EXPECT_EQ(found.ion, c.position);
        // Stops here on a null species; the next check then compares addresses, since the species
        // must be the table's own entry and not an equal copy.
        ASSERT_NE(found.species, nullptr);
        EXPECT_EQ(found.species, &ions.entries[static_cast<std::size_t>(c.position)]);
    }
    // an ion table without the species leaves the column without one: read unchanged
    IonTable renamed = ions;
    // Entry 9 is "Ca". The column is still found, because the grid's heading is unchanged, but no
    // species goes with it, so the 40 mg/L come back as 40 without conversion.
    renamed.entries[9].name = "Calcium";
    const IonColumn ca = ion_columns(grid, renamed)[MajorIon::ca];
    EXPECT_EQ(ca.column, 2);
    EXPECT_EQ(ca.species, nullptr);
    EXPECT_EQ(ion_meq_l(grid, ca, 1), 40);
}

TEST(IonColumns, NameTheMajorIonsByTheirHeadings) {
    // Relies on the enumerators running from 0 to k_major_ion_count - 1 without a gap, as the cast
    // turns each index into an ion.
    for (int i = 0; i < k_major_ion_count; ++i) {
        const auto ion = static_cast<MajorIon>(i);
        EXPECT_EQ(major_ion_of(major_ion_heading(ion)), ion) << i;
    }
    // "Sr" is in the default ion table without being a major ion. Blanks are not trimmed here,
    // unlike in the lookup of a species by heading.
    EXPECT_EQ(major_ion_of("Sr"), std::nullopt);
    EXPECT_EQ(major_ion_of(" Ca"), std::nullopt);
    EXPECT_EQ(major_ion_of(""), std::nullopt);
}

TEST(IonColumns, ReadTheMeqOfACellThroughMgToMeq) {
    SeparatorScope separator('.');
    const IonTable ions = table_ions_defaut();
    struct Case {
        const char* heading;
        const char* cell;
        double expected; // worked by hand from M and |z| of the default table
    };
    const Case cases[] = {
        {"Ca", "40.08", 2},      {"SO4", "48.0288", 1},
        {"HCO3", "122.0342", 2}, {"K", "-39.0983", -1}, // a negative cell is read as it is
        {"Na", "abc", 0},                               // not a number
        {"Mg", "", 0},                                  // empty
        {"SiO2", "60.0843", 1},                         // charge 0: the mmol value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        const TextGrid grid = table_of({{"Nom", "x"}, {c.heading, c.cell}});
        // Put together by hand so that the reading is tested apart from the column search. The
        // column is 1 because "Nom" takes column 0. For Ca the result is 40.08 / 40.08 * 2 = 2.
        const IonColumn column{1, indice_ion(ions, c.heading), find_species(ions, c.heading)};
        EXPECT_NEAR(ion_meq_l(grid, column, 1), c.expected, 1e-12);
        // bit for bit what every other caller of `mg_to_meq` gets
        EXPECT_EQ(ion_meq_l(grid, column, 1), mg_to_meq(ions, c.heading, lire_nombre(c.cell)));
    }
}

TEST(IonColumns, ReadNothingOutsideTheTable) {
    SeparatorScope separator('.');
    const IonTable ions = table_ions_defaut();
    const TextGrid grid = table_of({{"Ca", "40.08"}});
    // The grid has one column and two rows, so only column 0 with rows 0 and 1 lies inside it.
    const IonColumn ca{0, 9, &ions.entries[9]};
    struct Case {
        const char* name;
        IonColumn column;
        int row;
    };
    const Case cases[] = {{"absent column", {-1, 9, &ions.entries[9]}, 1},
                          {"column past the last", {5, 9, &ions.entries[9]}, 1},
                          {"row past the last", ca, 2},
                          {"negative row", ca, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ion_mg_l(grid, c.column, c.row), 0);
        EXPECT_EQ(ion_meq_l(grid, c.column, c.row), 0);
    }
    // The same column read inside the grid gives its value, which shows that the zeros above come
    // from the bounds and not from an unreadable cell.
    EXPECT_EQ(ion_mg_l(grid, ca, 1), 40.08);
}

TEST(IonColumns, ReadTheMajorIonsOfARow) {
    SeparatorScope separator('.');
    const IonTable ions = table_ions_defaut();
    // mg/L of 2, 1, 1, -1 meq/L of Ca, Mg, Na, K and 1, 1, 2, 0.5, 1 of Cl, SO4, HCO3, CO3, NO3
    const TextGrid grid = table_of({{"Ca", "40.08"},
                                    {"Mg", "12.1525"},
                                    {"Na", "22.98977"},
                                    {"K", "-39.0983"},
                                    {"Cl", "35.453"},
                                    {"SO4", "48.0288"},
                                    {"HCO3", "122.0342"},
                                    {"CO3", "15.0023"},
                                    {"NO3", "62.0049"}});
    const IonColumns columns = ion_columns(grid, ions);
    const MajorIons major = major_ions_meq(grid, columns, 1);
    const std::pair<double, double> read[] = {{major.ca, 2},   {major.mg, 1},    {major.na, 1},
                                              {major.k, -1},   {major.cl, 1},    {major.so4, 1},
                                              {major.hco3, 2}, {major.co3, 0.5}, {major.no3, 1}};
    for (std::size_t i = 0; i < std::size(read); ++i)
        EXPECT_NEAR(read[i].first, read[i].second, 1e-12) << i;

    // Passing true as the last argument leaves nitrate out: it reads as 0 while the other ions
    // keep their values.
    MajorIons without = major;
    without.no3 = 0;
    EXPECT_EQ(major_ions_meq(grid, columns, 1, true), without);
    // Headings such as "Ca" are not numbers and read as 0, so the row gives the same result as an
    // empty set of ions.
    EXPECT_EQ(major_ions_meq(grid, columns, 0, false), MajorIons{}) << "the heading row";
}

TEST(IonColumns, ListTheSpeciesColumnsOfARange) {
    const IonTable ions = table_ions_defaut();
    const TextGrid grid =
        table_of({{"Nom", ""}, {" Ca ", ""}, {"TOC", ""}, {"ca", ""}, {"Cl", ""}, {"SO4", ""}});
    struct Case {
        const char* name;
        ColumnRange range;
        std::vector<std::pair<int, int>> expected; // column, position in the default table
    };
    // Both ends of a range are included: 2 to 4 covers "TOC", "ca" and "Cl", of which only "Cl"
    // names a species. Results come in column order, and a default-built or reversed range gives
    // an empty list.
    const Case cases[] = {
        // the heading is trimmed, the species name compared exactly
        {"whole table", {0, 5}, {{1, 9}, {4, 1}, {5, 4}}},
        {"part of it", {2, 4}, {{4, 1}}},
        {"invalid range", {}, {}},
        {"reversed range", {4, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> found;
        for (const IonColumn& column : species_columns(grid, ions, c.range)) {
            EXPECT_EQ(column.species, &ions.entries[static_cast<std::size_t>(column.ion)]);
            found.emplace_back(column.column, column.ion);
        }
        EXPECT_EQ(found, c.expected);
    }
}

} // namespace
} // namespace ostreva
