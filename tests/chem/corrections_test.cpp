/*
 * Checks the correction steps of the calculation: factors per column, the HCO3 and Al choices, the
 * BCa columns and the conductivity copy. Most tests fill a Sample by hand, take a row context from
 * it, call one step and compare the exact text left in the cells. Input is split between the
 * species record, the fields of the row context and the table cells, so a test has to fill the
 * ones its step reads before calling it. Tests that go through run instead check the steps inside
 * the whole calculation. Cell texts depend on a shared decimal separator, which the tests
 * expecting a comma set for their own scope.
 */
#include "chem/calc_options.h"
#include "chem/calculation.h"
#include "chem/constants.h"
#include "chem/corrections.h"
#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {
namespace {

// A canonical table with two analyses and the working record of one row, filled by hand.
struct Sample {
    Document document = new_document();
    IonTable ions = table_ions_defaut();
    // Built from ions, so it has to stay declared after it: members are initialised in declaration
    // order.
    IonIndex index = find_ion_index(ions);
    ConstantsTable constants = builtin_constants(false);
    CalcOptions options;
    // One slot more than there are ions, because ion numbers count from 1 and index the array
    // directly.
    std::array<SpeciesState, k_ion_count + 1> species{};

    // Three grid rows are the heading row 0 and the two analyses in rows 1 and 2.
    Sample() {
        document.table.grid.set_row_count(3);
        document.table.analysis_count = 2;
    }
    TextGrid& table() { return document.table.grid; }
    // Searches the headings of row 0 on every call, so a heading that a test renames is no longer
    // found under its old name.
    int column(std::string_view heading) { return indice_grid(table(), heading); }
    std::string& cell(int row, std::string_view heading) {
        return table().cell(row, column(heading));
    }
    // Writes made through the returned context land in this Sample's table, so the Sample has to
    // outlive it. Balance, deviation and carbonate start empty; a test that needs ion sums,
    // balance or TDS sets them on the returned value.
    RowContext row(int r) {
        return RowContext{.table = table(),
                          .row = r,
                          .ions = ions,
                          .index = index,
                          .constants = constants,
                          .options = options,
                          .species = species,
                          .balance = {},
                          .deviation = {},
                          .carbonate = {}};
    }
    // Puts a species into the working record from its mmol/L, as the sums would.
    void put_mmol(int ion, double mmol) {
        SpeciesState& s = species[static_cast<std::size_t>(ion)];
        const IonProperties& p = ions.entries[static_cast<std::size_t>(ion)];
        s.mmol = mmol;
        s.mg = mmol * p.molar_mass;
        // The sign of the charge is dropped so that anions count positive too: 2 mmol/L of Ca and
        // 4 mmol/L of HCO3 both give 4 meq/L.
        s.meq = mmol * std::abs(p.charge);
    }
    const SpeciesState& of(int ion) const { return species[static_cast<std::size_t>(ion)]; }
};

// Sets the separator for one scope, also when an ASSERT leaves the test early. The destructor sets
// the point and not the former value, so two of these must not be nested.
struct Separator {
    explicit Separator(char c) { set_decimal_separator(c); }
    ~Separator() { set_decimal_separator('.'); }
};

TEST(CorrectionFactors, GivesEachColumnItsFactorAndOneElsewhere) {
    Separator comma(',');
    Sample b;
    b.options.correction_factors_on = true;
    // The factors are texts as a user types them, read with the comma set above. The last entry
    // names no column of the table and must simply have no effect.
    b.options.correction_factors = {{"Na", "2,0"}, {"K", "abc"}, {"Cl", "0,5"}, {"nulle", "3"}};
    const auto factors = correction_factors_by_column(b.table(), b.options);
    // An ASSERT, because the lines below index the vector by column number and would read past the
    // end of a shorter one.
    ASSERT_EQ(static_cast<int>(factors.size()), b.table().col_count());
    // A factor that is not a number reads 0 and takes its ion out of the sums.
    EXPECT_EQ(factors[static_cast<std::size_t>(b.column("Na"))], 2.0);
    EXPECT_EQ(factors[static_cast<std::size_t>(b.column("K"))], 0.0);
    EXPECT_EQ(factors[static_cast<std::size_t>(b.column("Cl"))], 0.5);
    EXPECT_EQ(factors[static_cast<std::size_t>(b.column("Ca"))], 1.0);
    EXPECT_EQ(factors[0], 1.0);

    // The list of factors stays filled, so this shows that the switch alone brings every column
    // back to 1.
    b.options.correction_factors_on = false;
    for (double f : correction_factors_by_column(b.table(), b.options))
        EXPECT_EQ(f, 1.0);
}

// H3O+ 1.902322E-3 mg/L is H = 1E-4 mmol/L with M(H3O+) = 19.02322.
constexpr double k_h3o_mg = 1.902322e-3;

// One choice with the text it must leave in the HCO3 cell; choice is the number stored in the
// options.
struct Hco3Case {
    const char* name;
    int choice;
    bool with_h;
    double co2_mmol;
    const char* expected; // nullptr: the K1 formula, checked by value
};
// The cell starts as 244, so a row that expects 244 checks that the choice leaves it alone.
// Choices 0 and 3 write only in H+ mode, and choice 1 only when there is CO2.
constexpr Hco3Case hco3_cases[] = {
    // M(HCO3) × H = 61.0171 × 1E-4, worked by hand.
    {"equals H", 0, true, 0, "0.00610171"},
    {"equals H without H+ mode", 0, false, 0, "244"},
    {"from CO2", 1, true, 1, nullptr},
    {"from CO2 without CO2", 1, true, 0, "244"},
    {"zero", 3, true, 0, "0"},
    {"zero without H+ mode", 3, false, 0, "244"},
    {"unchanged", 2, true, 1, "244"},
    {"balance zero waits for the balance", 4, true, 1, "244"},
};

TEST(Hco3Choice, RewritesHco3FromTheWorkingRecord) {
    for (const auto& c : hco3_cases) {
        SCOPED_TRACE(c.name);
        Sample b;
        b.options.hco3_choice = c.choice;
        b.options.with_h = c.with_h;
        // The mass is the one H3O+ field filled here, so H has to be derived from mg and not taken
        // from mmol or meq.
        b.species[static_cast<std::size_t>(b.index.h3o)].mg = k_h3o_mg;
        b.put_mmol(b.index.co2, c.co2_mmol);
        b.cell(1, "HCO3") = "244";
        auto row = b.row(1);
        apply_hco3_choice(row, b.column("HCO3"));
        if (c.expected != nullptr) {
            EXPECT_EQ(b.cell(1, "HCO3"), c.expected);
            continue;
        }
        // 61.0171 × 1 mmol/L × K1 / (1E-4 / 1000), with log K1 at 25 °C close to -6.35.
        const double log_k1 = log_k(b.constants, "K1", 298.15);
        // Checks the constant by itself, so that a wrong K1 is not mistaken for a wrong formula in
        // the comparison below.
        EXPECT_NEAR(log_k1, -6.35, 0.01);
        // The divisor is H in mol/L, 1E-4 mmol/L / 1000. With log K1 = -6.35 the result is about
        // 61.0171 × 4.467 = 272.6 mg/L.
        const double expected = 61.0171 * std::pow(10.0, log_k1) / 1e-7;
        // The value is read back from the cell with a relative tolerance of 1e-12, so the text
        // must carry about twelve significant digits; a rounded display format would fail here.
        EXPECT_NEAR(lire_nombre(b.cell(1, "HCO3")), expected, expected * 1e-12);
    }
}

TEST(Hco3Choice, WritesWithTheSystemSeparator) {
    Separator comma(',');
    Sample b;
    // with_h keeps its default, which has to be on for this choice to write at all.
    b.options.hco3_choice = 0;
    b.species[static_cast<std::size_t>(b.index.h3o)].mg = k_h3o_mg;
    auto row = b.row(1);
    apply_hco3_choice(row, b.column("HCO3"));
    EXPECT_EQ(b.cell(1, "HCO3"), "0,00610171");
}

TEST(Hco3Choice, ClosesTheBalanceInEitherMode) {
    for (bool with_h : {true, false}) {
        SCOPED_TRACE(with_h);
        Sample b;
        b.options.hco3_choice = 4;
        b.options.with_h = with_h;
        b.put_mmol(b.index.hco3, 4);
        b.cell(1, "HCO3") = "244";
        auto row = b.row(1);
        row.cations = 5;
        row.anions = 4;
        // The percentage that belongs to the two sums: (5 - 4) / (5 + 4) × 100 = 11.1.
        row.balance = 100.0 / 9;
        apply_hco3_balance_zero(row, b.column("HCO3"));
        // Hb = (4 + 5 - 4) × 61.0171 = 305.09, no decimals, two blanks per missing character.
        EXPECT_EQ(b.cell(1, "HCO3"), "    305");
    }
    // Under another choice the balance step must not touch the cell; choice 3 is the business of
    // apply_hco3_choice.
    Sample b;
    b.options.hco3_choice = 3;
    b.cell(1, "HCO3") = "244";
    auto row = b.row(1);
    apply_hco3_balance_zero(row, b.column("HCO3"));
    EXPECT_EQ(b.cell(1, "HCO3"), "244");
}

struct AlCase {
    const char* name;
    bool on;
    int choice;
    bool with_h;
    const char* expected;
};
// The cell starts as 1.5. Unlike the HCO3 choice, equals H without H+ mode still writes, namely 0;
// the old text stays only for choice 2 or with the option off.
constexpr AlCase al_cases[] = {
    // M(Al) = 26.9815 times H = 1E-4 mmol/L, and four times that, worked by hand.
    {"equals H", true, 0, true, "0.00269815"},
    {"four H", true, 1, true, "0.0107926"},
    {"equals H without H+ mode has H = 0", true, 0, false, "0"},
    {"zero", true, 3, true, "0"},
    {"unchanged", true, 2, true, "1.5"},
    {"option off", false, 3, true, "1.5"},
};

TEST(AlChoice, RewritesAlOnlyWhileTheOptionIsOn) {
    for (const auto& c : al_cases) {
        SCOPED_TRACE(c.name);
        Sample b;
        b.options.alu_on = c.on;
        b.options.alu_choice = c.choice;
        b.options.with_h = c.with_h;
        // Filled in every case, so the 0 expected without H+ mode comes from the mode and not from
        // a missing mass.
        b.species[static_cast<std::size_t>(b.index.h3o)].mg = k_h3o_mg;
        b.cell(1, "Al") = "1.5";
        auto row = b.row(1);
        apply_al_choice(row, b.column("Al"));
        EXPECT_EQ(b.cell(1, "Al"), c.expected);
    }
}

// A calcium bicarbonate water: Ca 2 mmol/L (4 meq), HCO3 4 mmol/L, Na 1 meq, Cl 1 meq.
struct Water {
    double ca_mmol = 2, hco3_mmol = 4, mg_mmol = 0, na_mmol = 1;
    // Not derived from the mmol/L above: a case that changes an ion keeps sums of 5 unless it sets
    // them as well.
    double cations = 5, anions = 5;
    std::optional<double> balance = 0.0;
    // 425 is 0.85 × 500, so an unchanged Water falls into case 1 and each table row names only
    // what it changes.
    double tds = 425;
    const char* c25 = "500";
    const char* c25lab = "";
};

// Fills the species record and the cells of row 1. The sums, balance and TDS of w do not pass
// through here; bca_row has to be called with the same w to supply them.
void load(Sample& b, const Water& w) {
    b.put_mmol(b.index.ca, w.ca_mmol);
    b.put_mmol(b.index.hco3, w.hco3_mmol);
    b.put_mmol(b.index.mg, w.mg_mmol);
    b.put_mmol(b.index.na, w.na_mmol);
    b.cell(1, "c25°C") = w.c25;
    b.cell(1, "c25Lab") = w.c25lab;
    // These three texts are the same for every Water. Case 1 repeats their first field as it
    // stands, which is why 244.0684 keeps its seven digits there, while the calculated cases start
    // from the mmol/L of the record.
    b.cell(1, "Ca") = "80.16|4";
    b.cell(1, "HCO3") = "244.0684";
    b.cell(1, "TDS") = "  425      |  301";
}

RowContext bca_row(Sample& b, const Water& w) {
    RowContext row = b.row(1);
    row.cations = w.cations;
    row.anions = w.anions;
    row.balance = w.balance;
    row.tds = w.tds;
    return row;
}

// Switches the correction on and sets both blurs to 0, so that the cells match values worked by
// hand.
void no_blur(Sample& b) {
    b.options.bca_on = true;
    b.options.bca.tds_blur = 0;
    b.options.bca.balance_blur = 0;
}

// TDS 405 is exactly 20 from 425 and still case 1; 400 is 25 below and gives case 2, 450 is 25
// above and gives case 3. Missing ions and an extreme balance outrank a matching TDS: with Ca and
// HCO3 both 0, the default 425 gives case 9 and not 1.
struct CaseOfRow {
    const char* name;
    Water water;
    int expected_case;
};
// With k 0.85 and L 20 around c25°C 500: |TDS - 425| ≤ 20 is case 1.
const CaseOfRow case_rows[] = {
    {"no conductivity", {.mg_mmol = 0, .c25 = ""}, 6},
    {"no conductivity, all major ions", {.mg_mmol = 0.5, .c25 = ""}, 5},
    {"lone separator is no conductivity", {.c25 = " . "}, 6},
    {"TDS below 1", {.tds = 0.5}, 6},
    {"only the laboratory conductivity", {.c25 = "", .c25lab = "480"}, 4},
    {"TDS matches", {}, 1},
    {"TDS at the lower limit", {.tds = 405}, 1},
    {"TDS too low", {.tds = 400}, 2},
    {"TDS too high", {.tds = 450}, 3},
    {"no calcium", {.ca_mmol = 0, .tds = 400}, 8},
    {"no bicarbonate", {.hco3_mmol = 0, .tds = 400}, 7},
    {"neither", {.ca_mmol = 0, .hco3_mmol = 0}, 9},
    {"no calcium, balance -100", {.ca_mmol = 0, .balance = -100.0}, 9},
    {"balance beyond 99.9", {.balance = 99.95}, 9},
};

TEST(BcaCorrection, FindsTheCaseOfEachRow) {
    for (const auto& c : case_rows) {
        SCOPED_TRACE(c.name);
        Sample b;
        no_blur(b);
        // Makes correct_row write the case number under Groupe, the cell this test reads it from.
        b.options.bca.reassign_groups = true;
        load(b, c.water);
        BcaCorrection bca(b.table(), b.options);
        ASSERT_TRUE(bca.active());
        auto row = bca_row(b, c.water);
        bca.correct_row(row, b.document);
        EXPECT_EQ(b.cell(1, "Groupe"), std::to_string(c.expected_case));
    }
}

// A null tds marks a row of another water type, which gets a language text in place of the TDS
// number. The text old means that the cell must not be written.
struct BcaCellsCase {
    const char* name;
    Water water;
    // Goes into second_group_item, which decides whether a row of case 3 is written: with TDS 480
    // the three cells stay untouched without it and are corrected with it.
    bool second_item;
    const char* ca;
    const char* bic;
    const char* tds;
};
// Worked by hand with t = 500 × 0.85 = 425, p = TDS - t, and p / 162.1142 mmol of Ca(HCO3)2
// taken out: 40.08 mg of Ca and 2 × 61.0171 mg of HCO3 each; four significant digits.
const BcaCellsCase bca_cells_cases[] = {
    {"case 1 repeats the cells", {}, false, "80.16", "244.0684", "425"},
    // p = -45: 80.16 + 11.125 and 244.068 + 33.874.
    {"case 2", {.tds = 380}, false, "91.29", "277.90", "425.00"},
    {"case 3 on the first item writes nothing", {.tds = 480}, false, "old", "old", "old"},
    // p = 55: 80.16 - 13.598 and 244.068 - 41.402.
    {"case 3 on the second item", {.tds = 480}, true, "66.56", "202.70", "425.00"},
    // B 10 > 5: HCO3 becomes 4 + 5.5 - 4.5 = 5 mmol/L, TDS 380 - 244.068 + 305.086 = 441.017,
    // p = 16.017: 80.16 - 3.960 and 305.086 - 12.057.
    {"case 2, closing with HCO3",
     {.cations = 5.5, .anions = 4.5, .balance = 10.0, .tds = 380},
     false,
     "76.20",
     "293.00",
     "425.00"},
    // B -10: Ca becomes (4 + 5.5 - 4.5) / 2 = 2.5 mmol/L, TDS 380 - 80.16 + 100.2 = 400.04,
    // p = -24.96: 100.2 + 6.171 and 244.068 + 18.789.
    {"case 2, closing with Ca",
     {.cations = 4.5, .anions = 5.5, .balance = -10.0, .tds = 380},
     false,
     "106.40",
     "262.90",
     "425.00"},
    // 1 meq of Ca among 5 meq of cations: 0.5 × 40.08 and 1 × 61.0171.
    {"another water type", {.ca_mmol = 0.5, .hco3_mmol = 1}, false, "20.04", "61.02", nullptr},
    // TDS 400 against 425: the missing ion takes |g| = 25 mg/L, as 25 / 40.08 mmol/L of Ca
    // (25.00 mg/L) or 25 / 60.01 mmol/L of HCO3 (25 / 60.01 × 61.0171 = 25.42 mg/L).
    {"no calcium", {.ca_mmol = 0, .tds = 400}, false, "25.00", "244.10", nullptr},
    {"no bicarbonate", {.hco3_mmol = 0, .tds = 400}, false, "80.16", "25.42", nullptr},
    {"another water type at balance 100",
     {.ca_mmol = 0.5, .balance = 100.0, .tds = 400},
     false,
     "old",
     "old",
     "old"},
};

TEST(BcaCorrection, WritesTheThreeCells) {
    Separator point('.');
    for (const auto& c : bca_cells_cases) {
        SCOPED_TRACE(c.name);
        Sample b;
        no_blur(b);
        b.options.bca.second_group_item = c.second_item;
        load(b, c.water);
        for (auto heading : {"BCa_ca", "BCa_bic", "BCa_tds"})
            b.cell(1, heading) = "old";
        // A fresh object for each case ties other_water_type_seen to this row alone.
        BcaCorrection bca(b.table(), b.options);
        auto row = bca_row(b, c.water);
        bca.correct_row(row, b.document);
        EXPECT_EQ(b.cell(1, "BCa_ca"), c.ca);
        // Rounding to four significant digits comes before the two decimals: in case 2 the sum
        // 244.068 + 33.874 = 277.942 becomes 277.9 and is written 277.90.
        EXPECT_EQ(b.cell(1, "BCa_bic"), c.bic);
        const std::string tds = c.tds != nullptr ? c.tds : " | " + texte_langue(970);
        EXPECT_EQ(b.cell(1, "BCa_tds"), tds);
        EXPECT_EQ(bca.other_water_type_seen(), c.tds == nullptr);
        // The modelled ions are the correction's own: nothing of them reaches the next row.
        EXPECT_EQ(b.of(b.index.ca).mmol, c.water.ca_mmol);
        EXPECT_EQ(b.of(b.index.hco3).mmol, c.water.hco3_mmol);
    }
}

TEST(BcaCorrection, WritesWithTheSystemSeparator) {
    Separator comma(',');
    Sample b;
    no_blur(b);
    // The water of case 2 in the table above, so the same numbers are expected with a comma.
    const Water w{.tds = 380};
    load(b, w);
    auto row = bca_row(b, w);
    BcaCorrection(b.table(), b.options).correct_row(row, b.document);
    EXPECT_EQ(b.cell(1, "BCa_ca"), "91,29");
    EXPECT_EQ(b.cell(1, "BCa_tds"), "425,00");
}

TEST(BcaCorrection, WritesTheLegendsOfTheCasesOnceIntoAnEmptyGroupTable) {
    Sample b;
    no_blur(b);
    b.options.bca.reassign_groups = true;
    // The limit is kept as text and quoted in the legends of cases 2 and 3, so 15 must turn up in
    // both.
    b.options.bca.tds_limit_text = "15";
    BcaCorrection bca(b.table(), b.options);
    // A default Water is a case 1 row, yet the legends of the other cases are expected as well:
    // one row writes the whole set, up to 9.
    const Water w;
    load(b, w);
    auto row = bca_row(b, w);
    bca.correct_row(row, b.document);
    const TextGrid& groups = b.document.groups;
    EXPECT_EQ(groups.cell(1, 1), "1-ca bic cter : TDS = .8 x cter => g1=OK");
    EXPECT_EQ(groups.cell(2, 1), "2-ca bic cter : TDS < de 15  BCa_..");
    EXPECT_EQ(groups.cell(3, 1), "3-ca bic cter : TDS > de 15 BCa_..");
    EXPECT_EQ(groups.cell(9, 1), "9-Bic et Ca vides");
    EXPECT_EQ(groups.cell(10, 1), "");

    // Only the first row writes them.
    b.document.groups.cell(1, 1) = "";
    // Corrects again with the same object after one legend was cleared, which shows whether it
    // would be written a second time.
    bca.correct_row(row, b.document);
    EXPECT_EQ(groups.cell(1, 1), "");

    // With reassignment on, a group table already in use keeps its names and the row still gets
    // its case number. With it off, an empty group table stays empty and the group 12 entered for
    // the row stays too.
    for (bool reassign : {true, false}) {
        Sample other;
        no_blur(other);
        other.options.bca.reassign_groups = reassign;
        if (reassign)
            other.document.groups.cell(1, 1) = "karst";
        load(other, w);
        other.cell(1, "Groupe") = "12";
        auto other_row = bca_row(other, w);
        BcaCorrection(other.table(), other.options).correct_row(other_row, other.document);
        EXPECT_EQ(other.document.groups.cell(1, 1), reassign ? "karst" : "");
        EXPECT_EQ(other.document.groups.cell(2, 1), "");
        EXPECT_EQ(other.cell(1, "Groupe"), reassign ? "1" : "12");
    }
}

TEST(BcaCorrection, IsInactiveWithoutItsOptionOrColumn) {
    Sample b;
    b.options.bca_on = false;
    EXPECT_FALSE(BcaCorrection(b.table(), b.options).active());
    b.options.bca_on = true;
    EXPECT_TRUE(BcaCorrection(b.table(), b.options).active());
    // Renames the heading in row 0 while the option stays on, so the missing column alone makes
    // the correction inactive.
    b.table().cell(0, b.column("BCa_ca")) = "autre";
    EXPECT_FALSE(BcaCorrection(b.table(), b.options).active());
}

// Case 2 with the balance beyond its limit, so that both draws are used.
std::array<std::string, 3> blurred_cells(std::optional<std::uint64_t> seed) {
    Sample b;
    // no_blur is left out on purpose: both blurs keep their defaults, which have to be other than
    // 0 for the seed to show in the cells.
    b.options.bca_on = true;
    b.options.seed = seed;
    // Balance 10 is above the limit of 5, so HCO3 closes the balance first, and TDS 380 then leads
    // to case 2.
    const Water w{.cations = 5.5, .anions = 4.5, .balance = 10.0, .tds = 380};
    load(b, w);
    BcaCorrection bca(b.table(), b.options);
    auto row = bca_row(b, w);
    bca.correct_row(row, b.document);
    return {b.cell(1, "BCa_ca"), b.cell(1, "BCa_bic"), b.cell(1, "BCa_tds")};
}

TEST(BcaCorrection, SeededBlurIsReproducible) {
    const auto first = blurred_cells(7);
    // Each call builds a new Sample and a new BcaCorrection, so equal texts mean that the seed
    // alone fixes the draws.
    EXPECT_EQ(blurred_cells(7), first);
    EXPECT_NE(blurred_cells(8), first);
    // Without blur the values are those worked by hand above.
    EXPECT_NE(first[2], "425.00");
}

// Runs the whole calculation on b.document in place. The summary holds no cell values, so the
// tests read their results from the cells of b afterwards.
RunSummary run(Sample& b) {
    NoProgress progress;
    ScriptedDialogs dialogs;
    return calcul_general(b.document, b.options, b.constants, b.ions, progress, dialogs);
}

TEST(CorrectionFactors, EnterTheSumsButLeaveTheCells) {
    // Na 22.98977 mg/L and Cl 35.453 mg/L are 1 meq/L each; twice the sodium gives
    // B = (2 - 1) / (2 + 1) = 33 %.
    struct FactorCase {
        const char* name;
        bool on;
        const char* balance;
        const char* cations;
    };
    // The balance is written as a signed whole percentage, so 1 / 3 shows as +33%; the cation sum
    // of 2.00000 shows that the factor reached the sums.
    constexpr FactorCase factor_cases[] = {{"factor 2 under Na", true, "+33%", "2.00000"},
                                           {"option off", false, "+0%", "1.00000"}};
    for (const auto& c : factor_cases) {
        SCOPED_TRACE(c.name);
        Sample b;
        b.options.with_h = false;
        b.options.correction_factors_on = c.on;
        b.options.correction_factors = {{"Na", "2.0"}};
        // Limits the run to the one row that is filled in; Sample starts with two analyses.
        b.document.table.analysis_count = 1;
        b.cell(1, "Na") = "22.98977";
        b.cell(1, "Cl") = "35.453";
        const RunSummary summary = run(b);
        EXPECT_EQ(summary.rows_computed, 1);
        EXPECT_EQ(b.cell(1, "Balance"), c.balance);
        EXPECT_EQ(b.cell(1, "Cations[meq]"), c.cations);
        // The activity step writes its fields after the value; the value itself stays.
        EXPECT_EQ(field(b.cell(1, "Na"), 1), "22.98977");
    }
}

TEST(Hco3Choice, ZeroWritesEveryHco3OfTheRun) {
    Sample b;
    b.options.hco3_choice = 3;
    for (int r = 1; r <= 2; ++r) {
        b.cell(r, "pH") = "7.5";
        b.cell(r, "Ca") = "80";
        // The second row has no HCO3 at all and must still receive a 0.
        b.cell(r, "HCO3") = r == 1 ? "244" : "";
    }
    const RunSummary summary = run(b);
    EXPECT_EQ(summary.rows_computed, 2);
    // Only the first field is compared, because the run adds further fields after the value.
    EXPECT_EQ(field(b.cell(1, "HCO3"), 1), "0");
    EXPECT_EQ(field(b.cell(2, "HCO3"), 1), "0");
}

// Item 0 copies cCALC to c25Lab, item 1 cCALC to c25°C and item 2 c25Lab to c25°C; 5 stands for a
// number outside these and copies nothing.
struct CopyCase {
    const char* name;
    int item;
    bool always;
    int analyses;
    // An empty source is never copied, not even with always. For item 0 with always, row 2
    // replaces 441 by the 430 of cCALC with its leading blanks, row 3 keeps 300 because its cCALC
    // is empty, and the count is 2.
    int copied;
    std::array<const char*, 3> c25lab;
    std::array<const char*, 3> c25;
};
// Rows: cCALC "  512" / "  430" / "", c25Lab "" / "441" / "300", c25°C "" / "450" / "".
constexpr CopyCase copy_cases[] = {
    {"cCALC to c25Lab if empty", 0, false, 3, 1, {"  512", "441", "300"}, {"", "450", ""}},
    {"cCALC to c25Lab always", 0, true, 3, 2, {"  512", "  430", "300"}, {"", "450", ""}},
    {"cCALC to c25°C always", 1, true, 3, 2, {"", "441", "300"}, {"  512", "  430", ""}},
    {"c25Lab to c25°C if empty", 2, false, 3, 1, {"", "441", "300"}, {"", "450", "300"}},
    {"only the analyses", 2, false, 2, 0, {"", "441", "300"}, {"", "450", ""}},
    {"unknown item", 5, true, 3, 0, {"", "441", "300"}, {"", "450", ""}},
};

TEST(CopieConductivite, CopiesIntoEmptyCellsOrAlways) {
    for (const auto& c : copy_cases) {
        SCOPED_TRACE(c.name);
        Sample b;
        // Sample has room for two analyses only; the third needs a fourth grid row.
        b.table().set_row_count(4);
        const std::array<const char*, 3> ccalc = {"  512", "  430", ""};
        const std::array<const char*, 3> lab = {"", "441", "300"};
        const std::array<const char*, 3> c25 = {"", "450", ""};
        for (int r = 1; r <= 3; ++r) {
            const auto i = static_cast<std::size_t>(r - 1);
            b.cell(r, "cCALC") = ccalc[i];
            b.cell(r, "c25Lab") = lab[i];
            b.cell(r, "c25°C") = c25[i];
        }
        // The number of analyses is passed in and not taken from the table. With 2, row 3 is left
        // out, the one row where c25Lab is filled and c25°C empty, so nothing is copied.
        EXPECT_EQ(copie_conductivite(b.table(), c.analyses, c.item, c.always), c.copied);
        for (int r = 1; r <= 3; ++r) {
            const auto i = static_cast<std::size_t>(r - 1);
            EXPECT_EQ(b.cell(r, "c25Lab"), c.c25lab[i]) << "row " << r;
            EXPECT_EQ(b.cell(r, "c25°C"), c.c25[i]) << "row " << r;
        }
    }
}

TEST(CopieConductivite, AsksAndReportsWithTheChosenItems) {
    // The numbered texts are fetched here as well, so the test holds in whatever language is set;
    // the headings, the blanks and the ending for copying only into empty cells are fixed.
    EXPECT_EQ(copie_conductivite_question(1, false),
              texte_langue(1036) + " cCALC    => c25°C  +  que si vide  ?");
    EXPECT_EQ(copie_conductivite_report(3, 10),
              "3 " + texte_langue(1037) + " 10 " + texte_langue(647));
}

} // namespace
} // namespace ostreva
