/*
 * Checks the default ion table and what is computed from it: lookup by name, single properties,
 * and conversion between mg, mmol and meq. The expected figures are written out by hand from molar
 * mass and charge, not taken from the code under test. The last test follows the whole path, from
 * a cell text found by its heading, through the number read from it, to a value in the requested
 * unit. Names that match no species are not errors: lookups give 0 or null, and conversions return
 * their input.
 */
#include "core/analysis_table.h"
#include "core/ions.h"
#include "core/numbers.h"

#include <gtest/gtest.h>

namespace ostreva {
namespace {

TEST(IonTable, HoldsTheDefaultSpecies) {
    const IonTable table = table_ions_defaut();
    // Position 0 is a blank entry, which leaves 0 free to mean "not found" in the lookups by name;
    // the species start at 1.
    EXPECT_EQ(table.entries[0], IonProperties{});
    // rows copied from the default ion table; "blank" cells give an empty text and 0
    struct Case {
        int position;
        IonProperties expected;
    };
    // Molar mass is held both as a number and as text, so "44.00" keeps the zeros that the number
    // 44 cannot show.
    const Case cases[] = {
        {1, {"Cl", 35.453, "35.453", -1, 68, "68", 5, 0.05}},
        {4, {"SO4", 96.0576, "96.0576", -2, 76, "76", 16, -0.04}},
        {9, {"Ca", 40.08, "40.08", 2, 56, "56", 5, 0.165}},
        {16, {"Mn", 54.9, "54.9", 4, 0, "", 9, 0.0}},
        {17, {"Sr", 87.62, "87.62", 2, 59.45, "59.45", 0, 0.0}},
        {19, {"SiO2", 60.0843, "60.0843", 0, 0, "", 0, 0}},
        {25, {"CO2", 44.00, "44.00", 0, 0, "", 0, 0}},
        {31, {"S2-", 32.065, "32.065", -2, 70, "70", 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.name);
        EXPECT_EQ(table.entries[static_cast<std::size_t>(c.position)], c.expected);
    }
    // The upper bound is included because of the blank entry in front: the last species sits at
    // k_ion_count.
    for (int i = 1; i <= k_ion_count; ++i)
        EXPECT_FALSE(table.entries[static_cast<std::size_t>(i)].name.empty()) << i;
}

TEST(IonTable, FindsSpeciesAndProperties) {
    const IonTable table = table_ions_defaut();
    struct Lookup {
        const char* name;
        int position;
    };
    // This lookup takes the name exactly as given, so a leading blank or a different case yields
    // 0.
    const Lookup lookups[] = {// positions in the default order
                              {"Cl", 1},  {"Ca", 9}, {"H4SiO4", 29}, {"S2-", 31},
                              {" Ca", 0}, {"ca", 0}, {"Ba", 0},      {"", 0}};
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(indice_ion(table, l.name), l.position);
    }

    struct Property {
        char letter;
        const char* name;
        double expected;
    };
    // Unlike the position lookup above, this one trims the name, so "  Ca " gives 40.08. Case
    // still counts, both in the name and in the letter. An unknown letter or species gives 0,
    // which a caller cannot tell from a property that is really 0.
    const Property properties[] = {// values of the default table
                                   {'M', "Ca", 40.08}, {'Q', "SO4", -2},   {'X', "Na", 50.11},
                                   {'A', "Mg", 5.5},   {'B', "Ca", 0.165}, {'M', "  Ca ", 40.08},
                                   {'Q', "Mn", 4},     {'M', "ca", 0},     {'M', "TOC", 0},
                                   {'Z', "Ca", 0},     {'m', "Ca", 0}};
    for (const auto& p : properties) {
        SCOPED_TRACE(std::string(1, p.letter) + " " + p.name);
        EXPECT_DOUBLE_EQ(propriete_ion(table, p.letter, p.name), p.expected);
    }
}

// The sign of the charge is dropped for meq: 10 mg of SO4, with charge -2, give 2 * 10 / 96.0576,
// a positive value. The way back from mmol must return the starting mg.
TEST(IonTable, ConvertsUnits) {
    const IonTable table = table_ions_defaut();
    struct Case {
        const char* heading;
        double mg, mmol, meq;
    };
    const Case cases[] = {
        // worked by hand from M and |z| of the default table
        {"Ca", 10, 10 / 40.08, 2 * 10 / 40.08},
        {"SO4", 10, 10 / 96.0576, 2 * 10 / 96.0576},
        {"Mn", 10, 10 / 54.9, 4 * 10 / 54.9},
        {"SiO2", 12, 12 / 60.0843, 12 / 60.0843}, // charge 0: meq is the mmol value
        {"TOC", 3.5, 3.5, 3.5},                   // not a species: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_DOUBLE_EQ(mg_to_mmol(table, c.heading, c.mg), c.mmol);
        EXPECT_DOUBLE_EQ(mg_to_meq(table, c.heading, c.mg), c.meq);
        EXPECT_DOUBLE_EQ(mmol_to_mg(table, c.heading, c.mmol), c.mg);
    }
}

TEST(IonTable, LeavesAValueUnchangedWithoutSpeciesOrMolarMass) {
    IonTable table = table_ions_defaut();
    table.entries[9].molar_mass = 0; // "Ca" edited to no molar mass: no division by 0
    EXPECT_EQ(mg_to_meq(table, "Ca", 12.5), 12.5);
    // The overload taking a species pointer follows the same rule, and null stands for a heading
    // without species. Exact equality is right here because no arithmetic may touch the value.
    EXPECT_EQ(mg_to_meq(&table.entries[9], 12.5), 12.5);
    EXPECT_EQ(mg_to_meq(nullptr, 12.5), 12.5);
    // the species of a heading is found by its trimmed name
    EXPECT_EQ(find_species(table, " Mg "), &table.entries[10]);
    EXPECT_EQ(find_species(table, "Zn"), nullptr);
}

TEST(IonTable, ReadsCellsInAUnit) {
    set_decimal_separator('.');
    const IonTable ions = table_ions_defaut();
    // The new table already has its headings, so setting row 1 at columns 28 and 58 is enough for
    // the reads by heading below.
    AnalysisTable table = new_analysis_table({});
    table.grid.set(1, 28, "10 | 0.5 | 0.9"); // "Ca": only the first field counts
    table.grid.set(1, 58, "4.5");            // "TOC"
    struct Case {
        const char* heading;
        Unit unit;
        double expected;
    };
    // For Ca the 10 mg/L times charge 2 give 20 / 40.08 meq/L. "TOC" has no species and stays 4.5
    // in any unit asked here. An empty cell, an empty heading and a heading absent from the table
    // all read as 0.
    const Case cases[] = {// worked by hand
                          {"Ca", Unit::mg_l, 10},
                          {"Ca", Unit::mmol_l, 10 / 40.08},
                          {"Ca", Unit::meq_l, 20 / 40.08},
                          {"TOC", Unit::meq_l, 4.5},
                          {"Mg", Unit::meq_l, 0},
                          {"", Unit::mg_l, 0},
                          {"Zn", Unit::mg_l, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_DOUBLE_EQ(value_in_unit(table, ions, 1, c.heading, c.unit), c.expected);
    }
    EXPECT_EQ(unit_name(Unit::mg_l), "mg/L");
    EXPECT_EQ(unit_name(Unit::meq_l), "meq/L");
    EXPECT_EQ(unit_name(Unit::mmol_l), "mmol/L");
}

} // namespace
} // namespace ostreva
