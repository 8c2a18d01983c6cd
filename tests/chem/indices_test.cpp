#include "chem/constants.h"
#include "chem/indices.h"
#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/ions.h"
#include "core/numbers.h"
#include "core/user_dialogs.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// Expected texts are written with a comma; this gives them with the separator under test.
std::string with_separator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), ',', separator);
    return text;
}

// One analysis row of the canonical table and a working record filled by hand.
struct Row {
    AnalysisTable analyses = new_analysis_table({});
    IonTable ions = table_ions_defaut();
    IonIndex index = find_ion_index(ions);
    ConstantsTable constants;
    CalcOptions options;
    std::array<SpeciesState, k_ion_count + 1> species{};
    RowContext context{.table = analyses.grid,
                       .row = 1,
                       .ions = ions,
                       .index = index,
                       .constants = constants,
                       .options = options,
                       .species = species,
                       .balance = {},
                       .deviation = {},
                       .carbonate = {}};
    IndexColumns columns = find_index_columns(analyses.grid);

    // Sets a species from its mmol/L, as the ion sums would (meq = |z| mmol, γ = 1).
    void set_mmol(int ion, double mmol) {
        SpeciesState& s = species[static_cast<std::size_t>(ion)];
        const IonProperties& p = ions.entries[static_cast<std::size_t>(ion)];
        s.mmol = mmol;
        s.meq = std::abs(p.charge) * mmol;
        s.mg = mmol * p.molar_mass;
        s.gamma = 1;
        s.activity = mmol;
    }
    // Cation and anion sums of the working record, as the ion sums leave them.
    void sum_ions() {
        context.cations = context.anions = 0;
        for (int i = 1; i <= k_ion_count; ++i) {
            const int z = ions.entries[static_cast<std::size_t>(i)].charge;
            (z > 0 ? context.cations : context.anions) +=
                z != 0 ? species[static_cast<std::size_t>(i)].meq : 0;
        }
    }
    std::string& cell(int col) { return analyses.grid.cell(1, col); }
};

TEST(IndexColumns, FindsEveryColumnOfTheCanonicalTableAndNoneOfABareOne) {
    const AnalysisTable full = new_analysis_table({});
    const IndexColumns c = find_index_columns(full.grid);
    const std::vector<int> all = {
        c.ryznar,        c.hardness,  c.bal_hco3, c.bal_ca,   c.ieb,        c.cl_cl_hco3,
        c.nak_naka,      c.mg_ca,     c.sr_ca,    c.ca_mg,    c.na_k,       c.cl_na,
        c.na_k_sum,      c.ca_mg_sum, c.br_cl,    c.alk_ca,   c.alk_ca_mg,  c.chadha_cations,
        c.chadha_anions, c.durov_x,   c.durov_y,  c.eh,       c.c14calc,    c.c13calc,
        c.age3h,         c.h3,        c.c13,      c.c13_open, c.c13_closed, c.c13_gas_open,
        c.c13_gas_closed};
    // Every heading is found, each at a column of its own (a misspelt heading would give -1,
    // two members on one heading a repeated column).
    EXPECT_EQ(std::count(all.begin(), all.end(), -1), 0);
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(full.grid.cell(0, c.ryznar), "Ryznar\tR-tendance\tLangelier\tL-tendance");

    AnalysisTable bare;
    init_stringGrid1_n_analyse(bare);
    const IndexColumns none = find_index_columns(bare.grid);
    EXPECT_EQ(none.ryznar, -1);
    EXPECT_EQ(none.c13_gas_closed, -1);
}

struct RyznarCase {
    const char* name;
    double ph, ph_s;
    const char* expected;
};
// RI = 2 pHs - pH and LSI = pH - pHs worked by hand; F(5, 2) pads four-character texts with
// two blanks.
constexpr RyznarCase ryznar_cases[] = {
    {"RI 7.5 and LSI 0", 7.5, 7.5, "  7,50  \tFortement corrosive  \t  0,00  \teau incrustante"},
    {"RI exactly 4", 7, 5.5, "  4,00  \tTrès incrustante  \t  1,50  \teau incrustante"},
    {"RI 3.99", 7.01, 5.5, "  3,99  \thors cadre  \t  1,51  \teau incrustante"},
    {"RI exactly 5", 7, 6, "  5,00  \tFaiblement incrustante  \t  1,00  \teau incrustante"},
    {"RI exactly 6", 6, 6, "  6,00  \tEquilibre  \t  0,00  \teau incrustante"},
    {"RI exactly 7", 7, 7, "  7,00  \tLégèrement corrosive  \t  0,00  \teau incrustante"},
    {"RI just below 7.5", 7.02, 7.25, "  7,48  \tLégèrement corrosive  \t  -0,23  \teau agressive"},
    {"RI exactly 9", 7, 8, "  9,00  \tTrès fortement corrosive  \t  -1,00  \teau agressive"},
};

TEST(RyznarLangelier, WritesBothIndicesWithTheirClasses) {
    const SeparatorScope comma(',');
    for (const auto& c : ryznar_cases) {
        SCOPED_TRACE(c.name);
        Row r;
        r.context.ph = c.ph;
        write_ryznar_langelier(r.context, r.columns, c.ph_s);
        EXPECT_EQ(r.cell(r.columns.ryznar), c.expected);
    }
}

TEST(RyznarLangelier, LeavesATableWithoutTheColumnAlone) {
    Row r;
    r.columns.ryznar = -1;
    const TextGrid before = r.analyses.grid;
    write_ryznar_langelier(r.context, r.columns, 8);
    EXPECT_EQ(r.analyses.grid, before);
}

struct BalanceCase {
    const char* name;
    double ca_mmol, hco3_mmol;
    double cations, anions;
    double c, ccalc, gamma_ca;
    const char* hco3_cell;
    const char* ca_cell;
};
// Worked by hand: Hb = (meq HCO3 + cations - anions) × 61.0171, Cb = (meq Ca + anions -
// cations) × 40.08 / 2, f1 = (anions - cations + meq Ca) / meq Ca, f2 = (c - cCALC) / (112 γCa
// × meq Ca / 2) + 1 for the default molar masses.
constexpr BalanceCase balance_cases[] = {
    {"balanced calcium bicarbonate water", 1, 2, 2, 2, 0, 0, 1, "    122 |122,0",
     "   1  |  1,0  |  40,08"},
    {"cations in excess", 1, 2, 3, 2, 0, 0, 1, "    183 |122,0", "   0,5  |  1,0  |  20,04"},
    {"Ca would have to grow fifteenfold, conductivity factor 2.5", 1, 0, 2, 30, 84, 0, 0.5, nullptr,
     "   -  |  2,5  |  601,20"},
    {"factor below a tenth, conductivity factor above ten", 1, 0, 2, 0.1, 5000, 0, 1, nullptr,
     "   -  |  -  |   2,00"},
};

TEST(BalanceColumns, WriteTheHco3AndCaThatCloseTheBalance) {
    for (const char separator : {',', '.'}) {
        const SeparatorScope scope(separator);
        for (const auto& c : balance_cases) {
            SCOPED_TRACE(std::string(c.name) + " with " + separator);
            Row r;
            r.set_mmol(r.index.ca, c.ca_mmol);
            r.set_mmol(r.index.hco3, c.hco3_mmol);
            r.species[static_cast<std::size_t>(r.index.ca)].gamma = c.gamma_ca;
            r.context.cations = c.cations;
            r.context.anions = c.anions;
            r.context.measured_c = c.c;
            r.context.ccalc = c.ccalc;
            write_indices(r.context, r.columns);
            if (c.hco3_cell != nullptr) {
                EXPECT_EQ(r.cell(r.columns.bal_hco3), with_separator(c.hco3_cell, separator));
            }
            EXPECT_EQ(r.cell(r.columns.bal_ca), with_separator(c.ca_cell, separator));
        }
    }
}

TEST(BalanceColumns, Hco3ClosingTheBalanceIsInMgPerLitre) {
    Row r;
    r.set_mmol(r.index.hco3, 2);
    r.context.cations = 3;
    r.context.anions = 2;
    // (2 + 3 - 2) meq/L × 61.0171 g/mol, by hand.
    EXPECT_DOUBLE_EQ(hco3_closing_balance(r.context), 3 * 61.0171);
}

TEST(Indices, CalciumFreeWaterLeavesTheCalciumRatiosEmpty) {
    const SeparatorScope comma(',');
    Row r;
    r.set_mmol(r.index.mg, 1);
    r.set_mmol(r.index.sr, 0.01);
    r.set_mmol(r.index.na, 1);
    r.set_mmol(r.index.cl, 3);
    r.sum_ions();
    for (const int col : {r.columns.mg_ca, r.columns.sr_ca, r.columns.nak_naka})
        r.cell(col) = "old";
    write_indices(r.context, r.columns);
    EXPECT_EQ(r.cell(r.columns.mg_ca), "");
    EXPECT_EQ(r.cell(r.columns.sr_ca), "");
    EXPECT_EQ(r.cell(r.columns.nak_naka), "");
    // meq Ca 0: both factors "-"; Cb = (0 + 3 - 3.02) × 20.04 = -0.40; hardness 1 mmol Mg × 10.
    EXPECT_EQ(r.cell(r.columns.bal_ca), "   -  |  -  |   -0,40");
    EXPECT_EQ(r.cell(r.columns.hardness), "  10");
}

TEST(Indices, WritesRatiosSumsAndResidualAlkalinity) {
    const SeparatorScope comma(',');
    Row r;
    r.set_mmol(r.index.ca, 1);
    r.set_mmol(r.index.mg, 1);
    r.set_mmol(r.index.na, 1);
    r.set_mmol(r.index.k, 1);
    r.set_mmol(r.index.sr, 0.01);
    r.set_mmol(r.index.cl, 2);
    r.set_mmol(r.index.br, 0.01);
    r.set_mmol(r.index.hco3, 4);
    r.sum_ions();
    write_indices(r.context, r.columns);
    // Worked by hand from meq Ca 2, Mg 2, Na 1, K 1, Cl 2, HCO3 4, Sr 0.01 and Br 0.01 mmol/L;
    // F(w, d) rounds to w significant digits and then writes d decimals.
    const std::pair<int, const char*> expected[] = {
        {r.columns.hardness, "  20"},     // (1 + 1) × 10
        {r.columns.ieb, "0,000"},         // 1 - (1 + 1) / 2
        {r.columns.cl_cl_hco3, "0,3333"}, // 2 / 6
        {r.columns.nak_naka, "0,5000"},   // 2 / 4
        {r.columns.mg_ca, "1,000"},
        {r.columns.sr_ca, "10,00"}, // 0.01 / 1 × 1000
        {r.columns.ca_mg, "1,000"},
        {r.columns.na_k, "1,000"},
        {r.columns.cl_na, "2,000"},
        {r.columns.na_k_sum, "2,000"},
        {r.columns.ca_mg_sum, "4,000"},
        {r.columns.br_cl, "0,01127"},                 // 0.79904 mg / 70.906 mg
        {r.columns.alk_ca, "2,00000"},                // 4 + 0 - 2
        {r.columns.alk_ca_mg, "0,00000"},             // 4 + 0 - 2 - 2
        {r.columns.chadha_cations, "33,330 | 2,000"}, // (4 - 2) / 6 × 100, to 4 digits
        {r.columns.durov_y, "50,000"},                // (1 - (1 + 1 + 1) / 6) × 100
        {r.columns.chadha_anions, "33,330 | 2,000"},  // (4 - 2) / 6 × 100
        {r.columns.durov_x, "83,330"},                // (1 - (0 + 2 / 2) / 6) × 100
    };
    for (const auto& [col, text] : expected) {
        SCOPED_TRACE(r.analyses.grid.cell(0, col));
        EXPECT_EQ(r.cell(col), text);
    }
}

TEST(Indices, EmptiesRatiosWhoseSpeciesAreMissing) {
    Row r;
    r.set_mmol(r.index.ca, 1);
    r.sum_ions();
    for (const int col :
         {r.columns.ieb, r.columns.cl_cl_hco3, r.columns.na_k, r.columns.cl_na, r.columns.na_k_sum,
          r.columns.br_cl, r.columns.chadha_anions, r.columns.durov_x})
        r.cell(col) = "old";
    write_indices(r.context, r.columns);
    for (const int col :
         {r.columns.ieb, r.columns.cl_cl_hco3, r.columns.na_k, r.columns.cl_na, r.columns.na_k_sum,
          r.columns.br_cl, r.columns.chadha_anions, r.columns.durov_x}) {
        SCOPED_TRACE(r.analyses.grid.cell(0, col));
        EXPECT_EQ(r.cell(col), "");
    }
    // The residual alkalinity is always written: 0 - 2 meq/L of Ca.
    EXPECT_EQ(r.cell(r.columns.alk_ca), "-2.00000");
}

TEST(Indices, PureCalciumBicarbonateWaterSitsAtTheCornersOfChadhaAndDurov) {
    const SeparatorScope point('.');
    Row r;
    r.set_mmol(r.index.ca, 1);
    r.set_mmol(r.index.hco3, 2);
    r.sum_ions();
    write_indices(r.context, r.columns);
    // l / t = 1 on both sides, and no Na, K, Mg, SO4, Cl for the Durov terms.
    EXPECT_EQ(r.cell(r.columns.chadha_cations), "100.000 | 2.000");
    EXPECT_EQ(r.cell(r.columns.chadha_anions), "100.000 | 2.000");
    EXPECT_EQ(r.cell(r.columns.durov_y), "100.000");
    EXPECT_EQ(r.cell(r.columns.durov_x), "100.000");
}

struct EhCase {
    const char* name;
    const char* cell;
    const char* expected;
};
// pe = E / 1000 × 96485.30929 / (ln 10 × 8.3145107 × 298.15): 100 mV gives 1.690340, worked
// with a calculator; F(5, 5) keeps five significant digits (six for a negative value).
constexpr EhCase eh_cases[] = {
    {"0 mV", "0", "0 | 0,00000"},
    {"100 mV", "100", "100 | 1,69030"},
    {"-200 mV", "-200", "-200 | -3,38068"},
    {"already computed", "100 | 9,99", "100 | 1,69030"},
    {"empty", "", ""},
    {"blank", "   ", "   "},
};

TEST(Indices, AddsPeToTheEnteredEh) {
    const SeparatorScope comma(',');
    for (const auto& c : eh_cases) {
        SCOPED_TRACE(c.name);
        Row r;
        r.cell(r.columns.eh) = c.cell;
        write_indices(r.context, r.columns);
        EXPECT_EQ(r.cell(r.columns.eh), c.expected);
    }
}

// The carbonate results of a row, as far as the isotope steps read them.
CarbonateResults carbonate_results(bool valid, double w, double co3calc_mg, double ct,
                                   double alpha1) {
    CarbonateResults c;
    c.valid = valid;
    c.log_a_h2co3 = w;
    c.co3calc_mmol = co3calc_mg / 60.0092;
    c.co3calc_mg = co3calc_mg;
    c.total_carbon = ct;
    c.alpha1 = alpha1;
    return c;
}

struct SamplingCase {
    const char* name;
    double hco3_mmol, so4_meq;
    bool valid;
    double w, co3calc_mg;
    const char* c14;
    const char* c13;
};
// DIC = meq HCO3 × 12 + 10^W × 12000 + CO3calc mg × 12 / 60. With HCO3 1 meq, W = log 0.0005
// and CO3calc 0.5 mmol (30.0046 mg) DIC is 24.00092 mg C/L: V = 125.0 L, v = 500 mL; HCO3 alone
// gives 250 L and 1000 mL; BaCl2 = 0.4 × 250 / 1000 × 208.3 = 20.83 g.
const SamplingCase sampling_cases[] = {
    {"no carbon at all", 0, 0, false, 0, 0,
     "    0,0 L d eau pour 3g de C ( HCO3 seul =>     0,0 L ) BaSO4 <=     0,0g BaCl2",
     "      0 mL d eau pour 1 mmole de C ( HCO3 seul =>       0 mL )"},
    {"carbonate results of this row", 1, 0.4, true, std::log10(0.0005), 30.0046,
     "125,0 L d eau pour 3g de C ( HCO3 seul => 250,0 L ) BaSO4 <=   20,8g BaCl2",
     "  500 mL d eau pour 1 mmole de C ( HCO3 seul => 1000 mL )"},
    {"carbonate values not valid for this row are left out", 1, 0.4, false, std::log10(0.0005),
     30.0046, "250,0 L d eau pour 3g de C ( HCO3 seul => 250,0 L ) BaSO4 <=   20,8g BaCl2",
     "1000 mL d eau pour 1 mmole de C ( HCO3 seul => 1000 mL )"},
};

TEST(Indices, WritesTheWaterVolumesForCarbonIsotopeSamples) {
    const SeparatorScope comma(',');
    for (const auto& c : sampling_cases) {
        SCOPED_TRACE(c.name);
        Row r;
        r.set_mmol(r.index.hco3, c.hco3_mmol);
        r.species[static_cast<std::size_t>(r.index.so4)].meq = c.so4_meq;
        r.context.carbonate = carbonate_results(c.valid, c.w, c.co3calc_mg, 0, 0);
        write_indices(r.context, r.columns);
        EXPECT_EQ(r.cell(r.columns.c14calc), c.c14);
        EXPECT_EQ(r.cell(r.columns.c13calc), c.c13);
    }
}

struct TritiumCase {
    const char* name;
    const char* h3;
    double a0, half_life;
    const char* expected;
};
// age1 = T½ / ln 2 × ln(A0 / X), age2 = T½ / ln 2 × (A0 - X) / X, worked by hand:
// 12.32 / ln 2 = 17.774, 10 / ln 2 = 14.427.
constexpr TritiumCase tritium_cases[] = {
    {"3H equal to A0", "8.1", 8.1, 12.32, "    0,0 \t     0,0"},
    {"half of A0", "4.05", 8.1, 12.32, "  12,3 \t   17,8"},
    {"settings of the user", "5", 10, 10, "  10,0 \t   14,4"},
    {"3H empty", "", 8.1, 12.32, "old"},
};

TEST(Indices, WritesTritiumAgesFromTheSettings) {
    const SeparatorScope comma(',');
    for (const auto& c : tritium_cases) {
        SCOPED_TRACE(c.name);
        Row r;
        r.options.tritium_a0 = c.a0;
        r.options.tritium_half_life = c.half_life;
        r.cell(r.columns.h3) = c.h3;
        r.cell(r.columns.age3h) = "old";
        write_indices(r.context, r.columns);
        EXPECT_EQ(r.cell(r.columns.age3h), c.expected);
    }
}

TEST(Indices, WritesCarbon13OfOpenAndClosedSystems) {
    const SeparatorScope comma(',');
    Row r;
    r.context.tk = 298.15;
    r.context.carbonate = carbonate_results(true, 0, 0, 2, 1);
    r.cell(r.columns.c13) = "-12";
    write_indices(r.context, r.columns);
    // At 298.15 K: e1 = -1.06105, e2 = -7.93756, e3 = 7.58025, e4 = -2.78134, e5 = 0.90580;
    // all carbon as HCO3 (b = 2): d_open = -e2 - 21, g_open = δ + e2, d_closed = (e1 - 21 +
    // e4) / 2, g_closed = (2δ - e4) - e1; worked with a calculator.
    EXPECT_EQ(r.cell(r.columns.c13_open),
              "-13,062 | -19,938 | -1,061 | -7,938 | 7,580 | -2,781 | 0,906");
    EXPECT_EQ(r.cell(r.columns.c13_closed), "-12,421 | -20,158 | 0,000 | 2,000 | 0,000 | 2,000");
    EXPECT_EQ(r.cell(r.columns.c13_gas_open), "-19,938");
    EXPECT_EQ(r.cell(r.columns.c13_gas_closed), "-20,158");
}

TEST(Indices, LeavesCarbon13AloneWithoutCarbonOfTheRow) {
    const std::pair<const char*, CarbonateResults> cases[] = {
        {"values left by another row", carbonate_results(false, 0, 0, 2, 1)},
        {"no total carbon", carbonate_results(true, 0, 0, 0, 1)},
    };
    for (const auto& [name, carbonate] : cases) {
        SCOPED_TRACE(name);
        Row r;
        r.context.carbonate = carbonate;
        for (const int col : {r.columns.c13_open, r.columns.c13_closed, r.columns.c13_gas_open,
                              r.columns.c13_gas_closed})
            r.cell(col) = "old";
        write_indices(r.context, r.columns);
        for (const int col : {r.columns.c13_open, r.columns.c13_closed, r.columns.c13_gas_open,
                              r.columns.c13_gas_closed})
            EXPECT_EQ(r.cell(col), "old");
    }
}

TEST(Indices, WritesNotANumberAsSuch) {
    Row r;
    r.cell(r.columns.h3) = "-1"; // ln of a negative ratio
    write_indices(r.context, r.columns);
    EXPECT_EQ(r.cell(r.columns.age3h).substr(0, 7), "    NAN");
}

struct ScriptedProgress final : Progress {
    std::vector<std::pair<int, int>> steps;
    mutable int checks = 0;
    int stop_after = -1; // number of checks answered "go on"; -1 never stops
    void step(int row, int rows) override { steps.emplace_back(row, rows); }
    bool stop_requested() const override { return stop_after >= 0 && ++checks > stop_after; }
};

// Three analyses; the Ca cells as the activity step leaves them.
struct FactorTable {
    AnalysisTable analyses = new_analysis_table({});
    IonTable ions = table_ions_defaut();
    int ca = indice_grid(analyses.grid, "Ca");
    int sio2 = indice_grid(analyses.grid, "SiO2");
    int so4 = indice_grid(analyses.grid, "SO4");
    FactorTable() {
        analyses.grid.set_row_count(4);
        analyses.analysis_count = 3;
        analyses.grid.set(1, ca, "40.08      | 2.00000  | 1.00000  | 1.00000");
        analyses.grid.set(2, ca, "80.16      | 4.00000  | 1.00000  | 2.00000");
        analyses.grid.set(3, ca, "           | 0.00000  | 1.00000  | 0.00000");
        analyses.grid.set(1, sio2, "12.0 | 0.1997 | -9.830 | -13.170");
        analyses.grid.set(2, sio2, "24.0 | 0.3994 | -9.830 | -13.170");
    }
};

TEST(ConcentrationFactors, AppendsTheRatioToTheSmallestConcentration) {
    const SeparatorScope comma(',');
    FactorTable t;
    NoProgress progress;
    ASSERT_TRUE(concentration_factors(t.analyses.grid, 3, t.ions, progress));
    // 1 and 2 mmol/L of Ca over a smallest 1 mmol/L; the empty row 0 mmol/L. SiO2 likewise;
    // the empty SiO2 cell of row 3 gets its factor 0 after an empty first field.
    const std::pair<std::pair<int, int>, const char*> expected[] = {
        {{1, t.ca}, "40.08      | 2.00000  | 1.00000  | 1.00000 | 1,00"},
        {{2, t.ca}, "80.16      | 4.00000  | 1.00000  | 2.00000 | 2,00"},
        {{3, t.ca}, "           | 0.00000  | 1.00000  | 0.00000 | 0,00"},
        {{1, t.sio2}, "12.0 | 0.1997 | -9.830 | -13.170 | 1,00"},
        {{2, t.sio2}, "24.0 | 0.3994 | -9.830 | -13.170 | 2,00"},
        {{3, t.sio2}, " | 0,00"},
        {{1, t.so4}, " | 0,00"}, // a column without any value: every factor 0
    };
    for (const auto& [at, text] : expected) {
        SCOPED_TRACE(std::to_string(at.first) + " " + t.analyses.grid.cell(0, at.second));
        EXPECT_EQ(t.analyses.grid.cell(at.first, at.second), text);
    }
}

TEST(ConcentrationFactors, ASecondPassDoesNotAccumulateFields) {
    FactorTable t;
    NoProgress progress;
    ASSERT_TRUE(concentration_factors(t.analyses.grid, 3, t.ions, progress));
    const TextGrid once = t.analyses.grid;
    // Without the activity and silica steps in between, the cells still hold the factor.
    ASSERT_TRUE(concentration_factors(t.analyses.grid, 3, t.ions, progress));
    EXPECT_EQ(t.analyses.grid, once);
}

TEST(ConcentrationFactors, ReportsProgressAndStopsOnRequest) {
    // The canonical table has 30 species columns from "Ca" to "H4SiO4": 2 × 30 × 3 cells.
    FactorTable t;
    ScriptedProgress go_on;
    ASSERT_TRUE(concentration_factors(t.analyses.grid, 3, t.ions, go_on));
    ASSERT_EQ(go_on.steps.size(), 180u / 20u);
    EXPECT_EQ(go_on.steps.front(), std::make_pair(20, 180));
    EXPECT_EQ(go_on.steps.back(), std::make_pair(180, 180));

    FactorTable stopped;
    ScriptedProgress escape;
    escape.stop_after = 0;
    const TextGrid before = stopped.analyses.grid;
    EXPECT_FALSE(concentration_factors(stopped.analyses.grid, 3, stopped.ions, escape));
    // Stopped during the search for the minima: no cell was touched.
    EXPECT_EQ(stopped.analyses.grid, before);
}

} // namespace
} // namespace ostreva
