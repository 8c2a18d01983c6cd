/*
 * Checks the saturation indices, carbonate cells, silica species and activity fields written into
 * one row of an analysis table. Each test fills a TestRow with activities, mmol/L or cell texts,
 * runs a writer and compares the resulting text blank for blank with values worked by hand. A
 * fixed set of log K goes into the carbonate and silica writers as an argument, so those expected
 * numbers do not move with the constants table. The writers share the row context: they read the
 * species records through it and leave numeric results in it beside the cells.
 */
#include "chem/calc_options.h"
#include "chem/carbonate.h"
#include "chem/constants.h"
#include "chem/indices.h"
#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/ions.h"
#include "core/numbers.h"
#include "core/text.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace ostreva {
namespace {

const IonTable& default_ions() {
    static const IonTable ions = table_ions_defaut();
    return ions;
}

// One row of a table with the full vocabulary and a working record set by the test.
struct TestRow {
    AnalysisTable table = new_analysis_table({});
    IonIndex index = find_ion_index(default_ions());
    ConstantsTable constants = builtin_constants(false);
    CalcOptions options;
    // Ion numbers start at 1 and are used directly as subscripts, hence one slot more than there
    // are ions.
    std::array<SpeciesState, k_ion_count + 1> species{};
    // Stays last: members are initialised in declaration order and this one is built from those
    // above it. It works on the same grid and species that the tests change afterwards, so a
    // copied TestRow would still act on the original's.
    RowContext row{table.grid, 1, default_ions(), index, constants, options, species};

    SpeciesState& of(int ion) { return species[static_cast<std::size_t>(ion)]; }
    std::string& cell(std::string_view heading) {
        return table.grid.cell(1, indice_grid(table.grid, heading));
    }
};

// Round constants, so that the results can be worked by hand.
CarbonateLogK round_constants() {
    CarbonateLogK k;
    k.k0 = -1.47;
    k.k1 = -6.35;
    k.k2 = -10.33;
    k.kc = -8.48;
    // kr and kd differ from the built-in log K(25) of -8.336 and -16.54. With -16.54 the dolomite
    // index would be -18.30103 + 16.54 = -1.76 instead of -1.21, so the expected cell shows which
    // constant was used.
    k.kr = -8.34;
    k.kd = -17.09;
    k.kg = -4.58;
    k.ka = -4.36;
    k.ki13 = -9.83;
    k.ki14 = -23;
    return k;
}

// Ca and HCO3 activities 1 mmol/L, Mg 0.5, SO4 2, pH 7.33, TAC 2 meq/L: log a(CO3) =
// -10.33 - 3 + 7.33 = -6 and log a(H2CO3) = -3 - 7.33 + 6.35 = -3.98.
void set_karst_water(TestRow& r) {
    r.row.ph = 7.33;
    r.row.t = 25;
    r.row.tk = 298.15;
    r.of(r.index.ca).activity = 1;
    r.of(r.index.hco3).activity = 1;
    // Differs from the activity of 1 so that a mix-up shows: the second number of _TAC and CMTD is
    // this 1.1, while the indices take log a from the activity.
    r.of(r.index.hco3).mmol = 1.1;
    r.of(r.index.mg).activity = 0.5;
    r.of(r.index.so4).activity = 2;
    // Differs from the 1.1 of HCO3 as well, so total carbon tells which alkalinity was used: 2 /
    // 0.906203 = 2.207, against 1.214 from the bicarbonate.
    r.cell("TAC") = "2";
}

// expected is the whole cell, padding included. In a saturation cell the second number is the
// ratio that belongs to the index: 10^-0.52 = 0.30 for calcite.
struct CellCase {
    const char* heading;
    const char* expected;
};
// Worked by hand from the formulas with the round constants above (a calculator for the powers
// and the fractions α0 = 0.094702, α1 = 0.904394, α2 = 0.000904394, CT = 2 / (2 α2 + α1) =
// 2.20701169).
const CellCase karst_cells[] = {
    {"IsCalcite", "  -0.52    |    0.30"},   // SI = -3 - 6 + 8.48
    {"pHs calcite", "  7.85"},               // 7.33 + 0.52
    {"IsAragonite", "  -0.66    |    0.22"}, // SI = -3 - 6 + 8.34
    {"pHs aragonite", "  7.99"},
    {"IsDolomite", "  -1.21    |    0.06"},     // -3 - 3.30103 - 12 + 17.09
    {"pHs dolomite", "  7.94"},                 // 7.33 + 1.21103 / 2
    {"IsGypse", "  -1.12    |    0.08"},        // -3 - 2.69897 + 4.58
    {"IsAnhydrite", "  -1.34    |    0.05"},    // -3 - 2.69897 + 4.36
    {"H2CO3 éq.[mmol/L]", "0.105    |   6.49"}, // 10^-3.98 × 1000, × 62.025
    {"pCO2 éq.[atm]", "0.00309 |   -2.51"},     // 10^(-3.98 + 1.47)
    {"CO3calc", "0.00100    | 0.060"},          // 10^-6 × 1000, × 60.0092
    {"_TAC", "2.00000000 | 1.10000000"},
    {"CMTD", "2.20701169 | 1.10000000 | k0=-1.470  k1=-6.350  k2=-10.330 T=25.00"},
    {"_H2CO3", "0.20901 | 0.095"},
    {"_HCO3", "1.99601 | 0.904"},
    {"_CO3", "0.00200 | 0.001"},
    {"_pCO2", "0.00617 |   -2.21"}, // α0 CT / 10^-1.47 / 1000
};

TEST(CarbonateSystem, WritesTheSaturationAndCarbonateCells) {
    TestRow r;
    set_karst_water(r);
    const IndexColumns index_columns = find_index_columns(r.table.grid);
    write_carbonate_system(r.row, find_carbonate_columns(r.table.grid), index_columns,
                           round_constants());
    for (const CellCase& c : karst_cells) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(r.cell(c.heading), c.expected);
    }
    // RI = 2 × 7.85 - 7.33 = 8.37, LSI = -0.52
    EXPECT_NE(r.cell("Ryznar\tR-tendance\tLangelier\tL-tendance").find("Fortement corrosive"),
              std::string::npos);

    const CarbonateResults& results = r.row.carbonate;
    EXPECT_TRUE(results.valid);
    // Has to stop the test on failure, because the next line dereferences the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(results.ph_s_calcite.has_value());
    EXPECT_NEAR(*results.ph_s_calcite, 7.85, 1E-12);
    EXPECT_NEAR(results.log_a_co3, -6, 1E-12);
    EXPECT_NEAR(results.log_a_h2co3, -3.98, 1E-12);
    EXPECT_NEAR(results.total_carbon, 2.20701169, 1E-8);
    EXPECT_NEAR(results.co3calc_mg, 0.0600092, 1E-10);
}

TEST(CarbonateSystem, WritesWithTheDecimalComma) {
    // Set before the TestRow is built, because the built-in constants in it are written with the
    // separator in force at that moment.
    SeparatorScope comma(',');
    TestRow r;
    set_karst_water(r);
    write_carbonate_system(r.row, find_carbonate_columns(r.table.grid),
                           find_index_columns(r.table.grid), round_constants());
    EXPECT_EQ(r.cell("IsCalcite"), "  -0,52    |    0,30");
    EXPECT_EQ(r.cell("CMTD"), "2,20701169 | 1,10000000 | k0=-1,470  k1=-6,350  k2=-10,330 T=25,00");
}

TEST(CarbonateSystem, TakesTheBicarbonateAsAlkalinityWithoutTac) {
    TestRow r;
    set_karst_water(r);
    // With the cell empty, the 1.1 mmol/L of HCO3 stands in for the first number of _TAC, which is
    // 2 when TAC is filled.
    r.cell("TAC") = "";
    write_carbonate_system(r.row, find_carbonate_columns(r.table.grid),
                           find_index_columns(r.table.grid), round_constants());
    EXPECT_EQ(r.cell("_TAC"), "1.10000000 | 1.10000000");
}

TEST(CarbonateSystem, EmptiesCalciteButKeepsGypsumWithoutCalcium) {
    TestRow r;
    set_karst_water(r);
    r.of(r.index.ca).activity = 0;
    // The marker tells a cell that was emptied from one that was left alone; both happen below,
    // since gypsum and anhydrite are not touched when calcium is missing.
    for (const char* heading : {"IsCalcite", "pHs calcite", "IsAragonite", "pHs aragonite",
                                "IsDolomite", "pHs dolomite", "IsGypse", "IsAnhydrite"})
        r.cell(heading) = "earlier";
    write_carbonate_system(r.row, find_carbonate_columns(r.table.grid),
                           find_index_columns(r.table.grid), round_constants());
    for (const char* heading :
         {"IsCalcite", "pHs calcite", "IsAragonite", "pHs aragonite", "IsDolomite", "pHs dolomite"})
        EXPECT_EQ(r.cell(heading), "") << heading;
    EXPECT_EQ(r.cell("IsGypse"), "earlier");
    EXPECT_EQ(r.cell("IsAnhydrite"), "earlier");
    EXPECT_FALSE(r.row.carbonate.ph_s_calcite.has_value());
    // the carbonate system itself needs only HCO3
    EXPECT_EQ(r.cell("pCO2 éq.[atm]"), "0.00309 |   -2.51");
}

TEST(CarbonateSystem, EmptiesGypsumAndAnhydriteWithoutSulphate) {
    TestRow r;
    set_karst_water(r);
    r.of(r.index.so4).activity = 0;
    r.cell("IsGypse") = "earlier";
    write_carbonate_system(r.row, find_carbonate_columns(r.table.grid),
                           find_index_columns(r.table.grid), round_constants());
    EXPECT_EQ(r.cell("IsGypse"), "");
    EXPECT_EQ(r.cell("IsAnhydrite"), "");
}

TEST(CarbonateSystem, LeavesNoResultsToTheNextRowWithoutBicarbonate) {
    TestRow r;
    set_karst_water(r);
    const CarbonateColumns columns = find_carbonate_columns(r.table.grid);
    const IndexColumns index_columns = find_index_columns(r.table.grid);
    write_carbonate_system(r.row, columns, index_columns, round_constants());
    ASSERT_TRUE(r.row.carbonate.valid);

    // The same row and the same context run twice, so whatever the second run does not reset would
    // be taken over from the first.
    r.row.row = 1;
    r.of(r.index.hco3).activity = 0;
    r.cell("H2CO3 éq.[mmol/L]") = "earlier";
    write_carbonate_system(r.row, columns, index_columns, round_constants());
    EXPECT_FALSE(r.row.carbonate.valid);
    EXPECT_FALSE(r.row.carbonate.ph_s_calcite.has_value());
    EXPECT_EQ(r.row.carbonate.total_carbon, 0);
    // 0 stands for no result here, although as a logarithm it would mean an activity of 1 mol/L;
    // valid has to be looked at before these numbers.
    EXPECT_EQ(r.row.carbonate.log_a_h2co3, 0);
    EXPECT_EQ(r.row.carbonate.log_a_co3, 0);
    EXPECT_EQ(r.cell("pCO2 éq.[atm]"), "");
    EXPECT_EQ(r.cell("H2CO3 éq.[mmol/L]"), "");
    EXPECT_EQ(r.cell("IsCalcite"), "");
    // the other carbonate cells keep what the row last had
    EXPECT_EQ(r.cell("CMTD"), "2.20701169 | 1.10000000 | k0=-1.470  k1=-6.350  k2=-10.330 T=25.00");
}

TEST(CarbonateSystem, WritesAnInfiniteValueAsSuch) {
    // K0 = 10^-400 is 0 in a double: the pressures overflow
    TestRow r;
    set_karst_water(r);
    CarbonateLogK k = round_constants();
    k.k0 = -400;
    write_carbonate_system(r.row, find_carbonate_columns(r.table.grid),
                           find_index_columns(r.table.grid), k);
    // Both parts are INF although log pCO2 worked directly would be finite, -3.98 + 400 = 396.02;
    // 10^396.02 is beyond the largest double, about 1.8E308.
    EXPECT_EQ(r.cell("pCO2 éq.[atm]"), "      INF |     INF");
    EXPECT_EQ(r.cell("_pCO2"), "      INF |     INF");
}

TEST(SilicaSpecies, SplitsSilicaByPh) {
    // 60.0843 mg/L is 1 mmol/L. At pH 7 with log K -9.83 and -23: K1/H = 1.4791E-3,
    // K1 K2/H² = 1.0E-9, so α0 = 0.998523, α1 = 1 / (676.08 + 1) = 1.47693E-3 and α2 =
    // 1 / (1E9 + 1.4791E6 + 1) = 9.98523E-10 (worked by hand).
    TestRow r;
    r.row.ph = 7;
    r.row.t = 12;
    r.cell("SiO2") = "60.0843";
    write_silica_species(r.row, find_carbonate_columns(r.table.grid), round_constants());
    EXPECT_EQ(r.cell("H4SiO4"), "95.94200");     // 96.0843 × 0.998523
    EXPECT_EQ(r.cell("H3SiO4"), "0.14043");      // 95.0843 × 1.47693E-3
    EXPECT_EQ(r.cell("H2SiO4"), "0.0000000939"); // 94.0843 × 9.98523E-10
    // The writer keeps the entered value as field 1 and adds mmol/L and the log K of each step.
    // The second step is the difference of the two constants, -23 + 9.83 = -13.17, because ki14
    // covers both steps together.
    EXPECT_EQ(r.cell("SiO2"), "60.0843 | 1.0000 | -9.830 | -13.170");
    EXPECT_DOUBLE_EQ(r.row.tk, 285.15);
}

TEST(SilicaSpecies, KeepsTheEnteredValueOnASecondRunAndSkipsARowWithoutSilica) {
    TestRow r;
    r.row.ph = 7;
    const CarbonateColumns columns = find_carbonate_columns(r.table.grid);
    r.cell("SiO2") = "60.0843";
    write_silica_species(r.row, columns, round_constants());
    const std::string first = r.cell("SiO2");
    // The cell now holds four fields, and only the first may be read as the silica content.
    write_silica_species(r.row, columns, round_constants());
    EXPECT_EQ(r.cell("SiO2"), first);

    r.cell("SiO2") = "  ";
    r.cell("H4SiO4") = "earlier";
    write_silica_species(r.row, columns, round_constants());
    EXPECT_EQ(r.cell("H4SiO4"), "earlier");
    EXPECT_EQ(r.cell("SiO2"), "  ");
}

// heading serves both as column heading and as ion name. mmol and meq go into the species record;
// cell is the text before the writing. In expected, 40.08 has two digits before the separator and
// gets (4 - 2) × 2 = 4 blanks; 12345.6 has five and gets none.
struct FieldCase {
    const char* name;
    char separator;
    const char* heading;
    const char* cell;
    double mmol, meq;
    const char* expected;
};
// Pure water (I = 0): γ = 1 and the activity is the mmol/L. Field 1 aligned with its separator
// at the fourth character (two blanks per character), then filled to ten, worked by hand.
const FieldCase field_cases[] = {
    {"entered value", '.', "Ca", "40.08", 1, 2, "    40.08   | 2.00000  | 1.00000  | 1.00000"},
    {"computed before", '.', "Ca", "  40.08      | 9.9 | 9.9 | 9.9 | 4.4", 1, 2,
     "    40.08   | 2.00000  | 1.00000  | 1.00000"},
    {"comma", ',', "Ca", "40,08", 1, 2, "    40,08   | 2,00000  | 1,00000  | 1,00000"},
    {"empty cell", '.', "Mg", "", 0, 0,
     "            "
     " | 0.00000  | 1.00000  | 0.00000"},
    {"no charge: mmol/L", '.', "CO2", "22", 0.5, 0,
     "    22        "
     " | 0.50000  | 1.00000  | 0.50000"},
    {"wide number", '.', "Na", "12345.6", 0.25, 0.25,
     "12345.6      "
     " | 0.25000  | 1.00000  | 0.25000"},
};

TEST(ActivityFields, RewritesEveryCellOfTheRange) {
    for (const FieldCase& c : field_cases) {
        SCOPED_TRACE(c.name);
        SeparatorScope separator(c.separator);
        TestRow r;
        const int ion = indice_ion(default_ions(), c.heading);
        r.of(ion).mmol = c.mmol;
        r.of(ion).meq = c.meq;
        r.cell(c.heading) = c.cell;
        ActivityFieldWriter writer(r.table.grid, default_ions());
        writer.write(r.row);
        EXPECT_EQ(r.cell(c.heading), c.expected);
        EXPECT_EQ(r.of(ion).gamma, 1);
        EXPECT_EQ(r.of(ion).activity, c.mmol);
        // a second writing finds field 1 where the first put it
        writer.write(r.row);
        EXPECT_EQ(r.cell(c.heading), c.expected);
    }
}

TEST(ActivityFields, LeavesSilicaAndWritesTheSilicaSpecies) {
    TestRow r;
    r.cell("SiO2") = "12";
    r.cell("H4SiO4") = "19.18";
    ActivityFieldWriter writer(r.table.grid, default_ions());
    writer.write(r.row);
    // SiO2 has fields of its own from write_silica_species, which the layout with γ and activity
    // would overwrite.
    EXPECT_EQ(r.cell("SiO2"), "12");
    // outside the sums: no mmol/L of its own
    EXPECT_EQ(r.cell("H4SiO4"), "    19.18   | 0.00000  | 1.00000  | 0.00000");
}

TEST(ActivityFields, SharesTheCoefficientOfSpeciesOfOneKindOnly) {
    // Fer and Fe(III) have the same charge, size and b; Fe(II) differs by its charge.
    TestRow r;
    // sqrt_i is a separate field and has to match: √0.01 = 0.1. No mmol/L is set, as γ depends on
    // charge, size, b and ionic strength but not on the amount.
    r.row.ionic_strength = 0.01;
    r.row.sqrt_i = 0.1;
    r.row.a = 0.4913;
    r.row.b = 0.3251;
    ActivityFieldWriter writer(r.table.grid, default_ions());
    writer.write(r.row);
    const auto gamma = [&](const char* name) {
        return r.of(indice_ion(default_ions(), name)).gamma;
    };
    EXPECT_EQ(gamma("Fer"), gamma("Fe(III)"));
    EXPECT_NE(gamma("Fer"), gamma("Fe(II)"));
    EXPECT_EQ(field(r.cell("Fer"), 3), field(r.cell("Fe(III)"), 3));
    EXPECT_NE(field(r.cell("Fer"), 3), field(r.cell("Fe(II)"), 3));
    // γ Ca under WATEQ at I = 0.01, as in the activity tests
    EXPECT_EQ(field(r.cell("Ca"), 3), "0.68015");
}

} // namespace
} // namespace ostreva
