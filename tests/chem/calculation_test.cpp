/*
 * Runs whole calculations on small tables built in memory and checks what they leave: cell texts,
 * messages shown, the RunSummary and the labels run_texts words from it. A test sets options and
 * cells of a Calculation, calls run() and reads the same grid back, because the run writes its
 * results into the document it is given. SeparatorScope fixes the decimal separator where texts or
 * readings depend on it. The later tests hand in an ion-pair model built from the database file,
 * and compare runs on one and on eight threads down to the single cell.
 */
#include "chem/calc_options.h"
#include "chem/calculation.h"
#include "chem/constants.h"
#include "chem/ion_pair_model.h"
#include "chem/reaction_database.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/separator_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {
namespace {

// Asks to stop once `rows` rows have been computed: the run asks once before its first row and
// then after every row.
struct StopAfter final : Progress {
    explicit StopAfter(int rows) : m_rows(rows) {}
    void step(int, int) override {}
    // The count goes up before it is compared. With 2 rows the looks before row 1 and after row 1
    // count 1 and 2, which is not above 2; the look after row 2 counts 3 and stops the run.
    bool stop_requested() const override { return ++m_asked > m_rows; }

private:
    int m_rows;
    // Mutable because stop_requested() is const in the interface, yet has to count its own calls.
    // One object therefore serves one run.
    mutable int m_asked = 0;
};

using Cells = std::vector<std::pair<const char*, const char*>>;

// Keeps all that a run needs in one place. The members are public so that a test can change them
// before run(); a second run() on the same object starts from the cells the first one wrote.
struct Calculation {
    Document document = new_document();
    CalcOptions options;
    ConstantsTable constants = builtin_constants(true);
    IonTable ions = table_ions_defaut();
    ScriptedDialogs dialogs;
    NoProgress progress;
    LanguageTexts texts;

    // One grid row more than analyses, for the headings in row 0. With 0 there is a heading row
    // and nothing to compute.
    explicit Calculation(int rows) {
        document.table.grid.set_row_count(rows + 1);
        document.table.analysis_count = rows;
    }
    // Gives a reference into the grid, so the same call reads a result or enters a value. The
    // column is looked up by its heading each time, and an unknown heading counts as a failure.
    std::string& cell(int row, std::string_view heading) {
        const int column = indice_grid(document.table.grid, heading);
        EXPECT_GE(column, 0) << heading;
        return document.table.grid.cell(row, column);
    }
    // Touches just the cells named; the rest of the row stays, so a second fill() adds to the
    // first.
    void fill(int row, const Cells& cells) {
        for (const auto& [heading, text] : cells)
            cell(row, heading) = text;
    }
    RunSummary run() {
        return calcul_general(document, options, constants, ions, progress, dialogs, texts);
    }
    // For a Progress that can ask to stop; the other overload uses the object's own.
    RunSummary run(Progress& other) {
        return calcul_general(document, options, constants, ions, other, dialogs, texts);
    }
    RunTexts labels(const RunSummary& summary) const { return run_texts(summary, texts); }
    // A cell can hold several fields parted by "|", as in "3,00000  |  3,92090"; this reads the
    // first one as a number.
    double number(int row, std::string_view heading) {
        return lire_nombre(field(cell(row, heading), 1));
    }
};

// 1 mmol/L of Ca and 2 mmol/L of Cl: 2 meq/L each.
const Cells calcium_chloride = {{"Ca", "40.08"}, {"Cl", "70.906"}};

TEST(Calculation, BalancesTwoIonsWithoutHydronium) {
    SeparatorScope comma(',');
    Calculation c(1);
    // Without H+ the water brings no ions of its own, so the sums are those of Ca and Cl alone and
    // can be worked out by hand.
    c.options.with_h = false;
    c.fill(1, calcium_chloride);
    const RunSummary summary = c.run();
    EXPECT_EQ(summary.rows_computed, 1);

    // TDS 110.986 mg/L without decimals; I = (1 × 4 + 2 × 1) / 2000 = 0.003 mol/L; S =
    // 1.109 (2 × 0.79736 × 56 + 0.94502 × 2 × 68) = 241.57 µS/cm with the WATEQ γ at that I
    // (worked by hand), and the ionic strength from it 241.57 × 0.0162308 = 3.92090 mmol/L.
    const Cells expected = {
        {"Balance", "+0%"},          {"TDS", "    111      |   111"},
        {"Cations[meq]", "2,00000"}, {"Anions[meq]", "2,00000"},
        {"cCALC", "    242"},        {"FI", "3,00000  |  3,92090"},
    };
    for (const auto& [heading, text] : expected)
        EXPECT_EQ(c.cell(1, heading), text) << heading;
    // Both cells are still written in this mode, with a 0 as their first field.
    EXPECT_EQ(field(c.cell(1, "H3O+"), 1), "0");
    EXPECT_EQ(field(c.cell(1, "OH-"), 1), "0");
    EXPECT_EQ(c.dialogs.informed(), std::vector<std::string>{});
}

TEST(Calculation, KeepsTheValuesTheRowWroteAsTheyStandBeforeTheirActivityFields) {
    // H3O+ written "0" in mode "sans H+", filled with 2 blanks per missing character up to 10
    // (18 blanks), then its activity fields; an entered value is aligned on its separator.
    Calculation c(1);
    c.options.with_h = false;
    c.options.hco3_choice = 3; // "HCO3 = 0" applies only in mode "avec H+": HCO3 stays entered
    c.fill(1, {{"Ca", "40.08"}, {"HCO3", "61.0171"}});
    (void)c.run();
    const std::string h3o = c.cell(1, "H3O+");
    // 22 characters are the "0", its 18 blanks and the three of " | ".
    EXPECT_EQ(h3o.substr(0, 22), "0" + std::string(18, ' ') + " | ");
    // 12 characters are four blanks, the five of "40.08" and three blanks.
    EXPECT_EQ(c.cell(1, "Ca").substr(0, 12), "    40.08   ");
    // The second run finds cells that already carry activity fields. It must take the entered
    // value back out of them and align it the same way, or the cells would drift with each run.
    const std::string first = c.cell(1, "H3O+") + c.cell(1, "Ca");
    (void)c.run();
    EXPECT_EQ(c.cell(1, "H3O+") + c.cell(1, "Ca"), first); // a second run writes the same
}

TEST(Calculation, IteratesHydroniumAndHydroxideAtPh7) {
    // 10^-7 mol/L × 19.02322 g/mol = 1.90E-3 mg/L of H3O+ and 1.70E-3 of OH-, divided by a γ
    // close to 1 in this dilute water
    Calculation c(1);
    // A tenth of calcium_chloride: 0.1 mmol/L of Ca and 0.2 of Cl give I = (0.1 × 4 + 0.2 × 1) /
    // 2000 = 0.0003 mol/L, which keeps γ just below 1.
    c.fill(1, {{"Ca", "4.008"}, {"Cl", "7.0906"}, {"pH", "7"}});
    (void)c.run();
    EXPECT_NEAR(c.number(1, "H3O+"), 1.9E-3, 0.05E-3);
    EXPECT_NEAR(c.number(1, "OH-"), 1.7E-3, 0.05E-3);
    // 1.90232E-3 is the figure for γ = 1. Dividing by a γ below 1 must give more, which shows that
    // the cell holds the concentration and not the activity.
    EXPECT_GT(c.number(1, "H3O+"), 1.90232E-3);
}

TEST(Calculation, KeepsTheBalanceCellsOfARowWithoutIons) {
    Calculation c(2);
    c.options.with_h = false;
    c.fill(1, calcium_chloride);
    const Cells earlier = {
        {"Balance", "-3%"}, {"TDS", "old"}, {"Cations[meq]", "1"}, {"Anions[meq]", "2"}};
    // Row 2 has result cells but no ion. Its old texts must stay rather than turn into zeros,
    // while row 1 gives the run something to compute.
    c.fill(2, earlier);
    (void)c.run();
    for (const auto& [heading, text] : earlier)
        EXPECT_EQ(c.cell(2, heading), text) << heading;
}

struct SumCase {
    const char* name;
    Cells cells;
    bool tds_without_sio2;
    // Both figures of the cell. In the dry residue case the left one is 40.08 + 35.453 + 61.0171 =
    // 136.55, and the right one loses 31 per mmol/L of HCO3: 105.55, shown as 106. Without HCO3
    // the two are equal.
    const char* tds;
    const char* cations;
};
// TDS and sums worked by hand from the mg/L and the molar masses of the default table.
const SumCase sum_cases[] = {
    {"negative ion counts 0",
     {{"Ca", "40.08"}, {"Cl", "70.906"}, {"Na", "-23"}},
     false,
     "    111      |   111",
     "2.00000"},
    {"silica in the TDS",
     {{"Ca", "40.08"}, {"Cl", "70.906"}, {"SiO2", "10"}},
     false,
     "    121      |   121",
     "2.00000"},
    {"TDS sans SiO2",
     {{"Ca", "40.08"}, {"Cl", "70.906"}, {"SiO2", "10"}},
     true,
     "    111      |   111",
     "2.00000"},
    {"dry residue",
     {{"Ca", "40.08"}, {"Cl", "35.453"}, {"HCO3", "61.0171"}},
     false,
     "    137      |   106",
     "2.00000"}, // 136.55 - 31 × 1
};

TEST(Calculation, SumsTheIonsIntoTheTds) {
    for (const SumCase& s : sum_cases) {
        SCOPED_TRACE(s.name);
        Calculation c(1);
        c.options.with_h = false;
        c.options.tds_without_sio2 = s.tds_without_sio2;
        c.fill(1, s.cells);
        (void)c.run();
        EXPECT_EQ(c.cell(1, "TDS"), s.tds);
        EXPECT_EQ(c.cell(1, "Cations[meq]"), s.cations);
    }
}

struct CcalcCase {
    // 46000 gives 40000 + 6000 × 2/3 = 44000; 100 at 20 °C gives 100 / 1.115 = 89.7, shown as 90.
    double sum, tc;
    const char* expected;
};
// Worked by hand: above 40 000 the excess counts for two thirds; 1 decimal from 1 to 10,
// 3 below 1; at Tc = 20 °C the sum is divided by 1 + 5 × 0.023.
constexpr CcalcCase ccalc_cases[] = {
    {46000, 25, "44000"},
    {0.5, 25, "0.500"},
    {5, 25, "    5.0"},
    {100, 20, "      90"},
};

// Calls the two functions directly, without a table, so that limits which an ordinary water would
// hardly reach can be tried.
TEST(Calculation, ShowsTheComputedConductivity) {
    for (const CcalcCase& k : ccalc_cases) {
        SCOPED_TRACE(k.expected);
        EXPECT_EQ(ccalc_text(ccalc_value(k.sum, k.tc)), k.expected);
    }
}

struct AdviceCase {
    const char* name;
    // The ions set the balance: Ca 40.08 is 2 meq/L and Cl 35.453 is 1, a clear cation excess,
    // while Cl 67.36 is 1.9, an excess of 0.1 / 3.9 or about 3 %.
    Cells cells;
    // The deviations expected fit (computed - measured) / (computed + measured): a share of 0.5
    // gives 0.5 / 1.5 = +33 %, 2 gives -1 / 3 = -33 %, and 0.96 gives 0.04 / 1.96 = +2 %.
    double measured_share; // c25°C as a share of the computed conductivity
    const char* deviation;
    const char* advice;
};
// Balances and notes worked by hand from the meq/L; the deviation follows from c25°C.
const AdviceCase advice_cases[] = {
    {"equal conductivities", calcium_chloride, 1, "+0%", "-"},
    {"conductivity too high", calcium_chloride, 0.96, "+2%", "-"},
    {"conductivity far off", calcium_chloride, 0.5, "+33%", "tout +et-"},
    {"cation excess", {{"Ca", "40.08"}, {"Cl", "35.453"}}, 0.5, "+33%", "+ cations"},
    {"cation excess, low", {{"Ca", "40.08"}, {"Cl", "35.453"}}, 2, "-33%", "- anions"},
    {"small cation excess", {{"Ca", "40.08"}, {"Cl", "67.36"}}, 0.96, "+2%", "+"},
    {"K above Na",
     {{"Ca", "40.08"}, {"K", "39.0983"}, {"Cl", "70.906"}, {"F", "18.998403"}},
     1,
     "+0%",
     "? Na <=> K -"},
    {"NO2 above Cl", {{"Ca", "40.08"}, {"NO2", "92.011"}}, 1, "+0%", "? NO2 <=> Cl -"},
    {"two notes, the later first",
     {{"Ca", "40.08"}, {"K", "39.0983"}, {"NO2", "92.011"}, {"F", "18.998403"}},
     1,
     "+0%",
     "? Na <=> K ? NO2 <=> Cl -"},
    {"nitrate above 50 mg/L", {{"Ca", "40.08"}, {"NO3", "124.0098"}}, 1, "+0%", "? (H)NO3 >50-"},
    {"F above Ca", {{"Na", "22.98977"}, {"F", "18.998403"}}, 1, "+0%", "? F et Ca  -"},
};

TEST(Calculation, AdvisesWhatToMeasureAgain) {
    for (const AdviceCase& a : advice_cases) {
        SCOPED_TRACE(a.name);
        Calculation c(1);
        c.options.with_h = false;
        c.fill(1, a.cells);
        (void)c.run();
        // The measured value has to be a share of the computed one, so a first run finds cCALC and
        // a second, after c25°C is entered, works out the deviation and the advice.
        const double ccalc = c.number(1, "cCALC");
        c.cell(1, "c25°C") = general_form(ccalc * a.measured_share);
        (void)c.run();
        EXPECT_EQ(c.cell(1, "cC±%"), a.deviation);
        EXPECT_EQ(c.cell(1, "refaire"), a.advice);
    }
}

TEST(Calculation, LeavesTheDeviationWithoutAMeasuredConductivity) {
    Calculation c(1);
    c.options.with_h = false;
    c.fill(1, calcium_chloride);
    // A lone separator between blanks is no measurement. The "earlier" texts show that the two
    // cells are left alone, not emptied, while cCALC is still written.
    c.fill(1, {{"c25°C", " , "}, {"cC±%", "earlier"}, {"refaire", "earlier"}});
    (void)c.run();
    EXPECT_EQ(c.cell(1, "cC±%"), "earlier");
    EXPECT_EQ(c.cell(1, "refaire"), "earlier");
    EXPECT_EQ(c.cell(1, "cCALC"), "    242");
}

// A ground water with every input column filled.
const Cells full_analysis = {
    {"T°C", "12.5"},  {"pH", "7.35"},   {"c25°C", "620"}, {"c25Lab", "615"}, {"Ca", "98.2"},
    {"Mg", "12.4"},   {"Na", "15.1"},   {"K", "2.3"},     {"Fer", "0.05"},   {"Mn", "0.01"},
    {"Sr", "0.35"},   {"Li+", "0.004"}, {"Al", "0.02"},   {"NH4", "0.05"},   {"HCO3", "305"},
    {"CO3", "0"},     {"Cl", "24.5"},   {"SO4", "38.7"},  {"PO4", "0.1"},    {"NO3", "12.3"},
    {"NO2", "0.02"},  {"F", "0.15"},    {"Br", "0.05"},   {"CO2", "18"},     {"SiO2", "11.2"},
    {"13C", "-12.4"}, {"3H", "5.2"},    {"eH", "250"},    {"TAC", "5.1"},
};

TEST(Calculation, GivesTheSameCellsOnASecondRun) {
    for (const bool factors : {false, true}) {
        SCOPED_TRACE(factors ? "with concentration factors" : "plain");
        Calculation c(3);
        // Tried both ways because the factors add a step between the entered values and the
        // results; a factor applied again to its own result would show in the second run.
        c.options.concentration_factors = factors;
        for (int r = 1; r <= 3; ++r)
            c.fill(r, full_analysis);
        // Rows 2 and 3 differ from row 1, one in its calcium and one without a temperature, so a
        // blank input is also run twice.
        c.cell(2, "Ca") = "45";
        c.cell(3, "T°C") = "";
        (void)c.run();
        // A copy, not a reference: the second run writes into the same grid, and a reference would
        // compare it with itself.
        const TextGrid first = c.document.table.grid;
        (void)c.run();
        EXPECT_EQ(c.document.table.grid, first);
        // Two runs that wrote nothing would also agree, so the cells must hold something.
        EXPECT_NE(c.cell(1, "IsCalcite"), "");
        EXPECT_NE(c.cell(1, "CMTD"), "");
    }
}

TEST(Calculation, TakesTheTemperatureForSaturationButNotForTheConductivity) {
    // cCALC uses the γ at 25 °C and depends on the temperature only through Tc
    Calculation c(2);
    c.fill(1, full_analysis);
    c.fill(2, full_analysis);
    // The two rows differ in this cell alone, 12.5 against 25, so any difference in the results
    // comes from the temperature.
    c.cell(2, "T°C") = "25";
    (void)c.run();
    EXPECT_EQ(c.cell(1, "cCALC"), c.cell(2, "cCALC"));
    EXPECT_NE(c.cell(1, "IsCalcite"), c.cell(2, "IsCalcite"));
    EXPECT_NE(c.cell(1, "CMTD"), c.cell(2, "CMTD"));
}

TEST(Calculation, LeavesTheSilicaSpeciesOfARowWithoutSilica) {
    Calculation c(1);
    c.fill(1, calcium_chloride);
    // A value in a result column of a row that has no SiO2 to derive it from.
    c.cell(1, "H4SiO4") = "7.5";
    (void)c.run();
    // still rewritten with its activity fields, from the value it had
    EXPECT_EQ(field(c.cell(1, "H4SiO4"), 1), "7.5");
    // The second field is written by this run and comes out at zero, although the first one kept
    // its 7.5.
    EXPECT_EQ(field(c.cell(1, "H4SiO4"), 2), "0.00000");
}

TEST(Calculation, StopsAfterTheCurrentRowOnEscape) {
    Calculation c(4);
    c.options.with_h = false;
    for (int r = 1; r <= 4; ++r) {
        c.fill(r, calcium_chloride);
        // Marks the rows, so that one the run did not write can be told from one it did.
        c.cell(r, "Balance") = "old";
    }
    StopAfter stop(2);
    const RunSummary summary = c.run(stop);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.rows_computed, 2);
    EXPECT_EQ(c.cell(2, "Balance"), "+0%");
    EXPECT_EQ(c.cell(3, "Balance"), "old");
    EXPECT_FALSE(summary.finished);
    // A run stopped by the user is not finished and gives no labels, even though two rows were
    // written.
    EXPECT_EQ(c.labels(summary).balance, "");
}

TEST(Calculation, StopsAtAnIonicStrengthBelowZero) {
    // a correction factor of -1 gives Ca -1 mmol/L: I = (-4 + 2) / 2000 < 0
    Calculation c(2);
    c.options.with_h = false;
    c.options.correction_factors_on = true;
    // The factor multiplies the entered Ca, which is how a negative amount gets past the rule that
    // a negative entry counts 0.
    c.options.correction_factors = {{"Ca", "-1"}};
    for (int r = 1; r <= 2; ++r) {
        c.fill(r, calcium_chloride);
        c.cell(r, "Balance") = "old";
    }
    const RunSummary summary = c.run();
    EXPECT_TRUE(summary.ionic_strength_stop);
    // The stop falls in row 1 before its results are written: no row is counted and the old
    // Balance stays.
    EXPECT_EQ(summary.rows_computed, 0);
    EXPECT_EQ(c.cell(1, "Balance"), "old");
    // Unlike a stop by the user, this one still gives labels; with no row computed the mean shows
    // 0.
    EXPECT_EQ(c.labels(summary).balance, " Bal% = 0 % ");
}

// A pH far out of range makes its row's conductivity infinite: that row has no deviation to give,
// and the run's means stay those of the other rows instead of "NAN".
TEST(Calculation, LeavesFiguresThatAreNoNumbersOutOfTheRunsMeans) {
    Calculation c(3);
    for (int r = 1; r <= 3; ++r) {
        c.fill(r, calcium_chloride);
        c.cell(r, "c25°C") = "400";
    }
    // Row 2 lies between two good rows, so a NaN carried along in a running sum would also spoil
    // what row 3 adds.
    c.cell(2, "pH") = "15";
    const RunSummary with_bad_row = c.run();
    ASSERT_EQ(c.cell(2, "cC±%"), "NAN"); // the row itself keeps the figure it came to

    // The same water without the bad row. Its labels are what the three-row run must come to, mean
    // and range alike.
    Calculation plain(2);
    for (int r = 1; r <= 2; ++r) {
        plain.fill(r, calcium_chloride);
        plain.cell(r, "c25°C") = "400";
    }
    const RunSummary without = plain.run();
    EXPECT_EQ(c.labels(with_bad_row).deviation, plain.labels(without).deviation);
    EXPECT_EQ(c.labels(with_bad_row).deviation_range, plain.labels(without).deviation_range);
    EXPECT_EQ(c.labels(with_bad_row).deviation.find("NAN"), std::string::npos);
}

TEST(Calculation, ShowsAWrongPhOnceAndSumsUpTheOthers) {
    Calculation c(5);
    // Row 1 is wrong and shown by itself; rows 3 and 4, one below 0 and one a word, go into the
    // summing-up. Rows 2 and 5 are right, and 14 shows that the upper limit still counts as a pH.
    const char* const ph[] = {"15", "7", "-1", "sept", "14"};
    for (int r = 1; r <= 5; ++r) {
        c.fill(r, calcium_chloride);
        c.cell(r, "pH") = ph[r - 1];
    }
    const RunSummary summary = c.run();
    ASSERT_EQ(c.dialogs.informed().size(), 2U);
    EXPECT_EQ(c.dialogs.informed()[0], "la ligne n° 1 contient un pH erroné de 15");
    EXPECT_NE(c.dialogs.informed()[1].find("2 "), std::string::npos);
    EXPECT_NE(c.dialogs.informed()[1].find("3, 4"), std::string::npos);
    // The summary keeps the gathered message alone; the one for row 1 was shown but is not
    // repeated there.
    EXPECT_EQ(summary.messages, std::vector<std::string>{c.dialogs.informed()[1]});
}

TEST(Calculation, NoPhMessageWhileTheFrequencyPanelIsShown) {
    Calculation c(1);
    // The same pH of 15 brings a message in the test above, so the silence comes from this option.
    c.options.frequency_panel_shown = true;
    c.fill(1, calcium_chloride);
    c.cell(1, "pH") = "15";
    (void)c.run();
    EXPECT_TRUE(c.dialogs.informed().empty());
}

TEST(Calculation, GathersTheConversionErrorsOfTheRun) {
    SeparatorScope comma(',');
    Calculation c(3);
    for (int r = 1; r <= 3; ++r) {
        c.fill(r, calcium_chloride);
        // With a comma as decimal separator the point makes this text unreadable. Row 1 brings the
        // full message, and rows 2 and 3 are gathered into one line.
        c.cell(r, "Na") = "1.234,5";
    }
    const RunSummary summary = c.run();
    ASSERT_EQ(c.dialogs.informed().size(), 2U);
    EXPECT_NE(c.dialogs.informed()[0].find("Erreur de conversion"), std::string::npos);
    EXPECT_NE(c.dialogs.informed()[1].find("2, 3"), std::string::npos);
    EXPECT_EQ(summary.messages.size(), 1U);
    // a cell read outside the run reports to no one
    (void)lire_nombre("1.234,5");
    EXPECT_EQ(c.dialogs.informed().size(), 2U);
}

TEST(Calculation, TellsTheConstantsThatAreNoNumberBeforeTheRows) {
    SeparatorScope comma(',');
    Calculation c(2);
    c.options.with_h = false;
    for (int r = 1; r <= 2; ++r)
        c.fill(r, calcium_chloride);
    // every number cell of K1 unreadable, whichever rule the row follows
    TextGrid& grid = c.constants.grid;
    const int k1 = constant_row(c.constants, "K1");
    // Row 0 is the heading row. Without K1 found below it, the loop would spoil other cells and
    // the test would check something else.
    ASSERT_GT(k1, 0);
    for (const char* heading : {"Log(K(25))", "dH[kcal/Mol]", "A", "B", "C", "D", "E"})
        grid.set(k1, indice_grid(grid, heading), "1-2");
    const RunSummary summary = c.run();
    // An ASSERT, because the next check reads element 0.
    ASSERT_FALSE(c.dialogs.informed().empty());
    EXPECT_EQ(c.dialogs.informed()[0],
              "Erreur de conversion\n\r'1-2' n'est pas une valeur numérique correcte");
    // read once for the run, before any row: the summary names no row
    for (const std::string& message : summary.messages)
        EXPECT_EQ(message.find("ligne"), std::string::npos) << message;
}

TEST(Calculation, AsksForAMissingColumnOrCreatesIt) {
    for (const bool creation : {false, true}) {
        for (const bool go_on : {true, false}) {
            SCOPED_TRACE(std::string(creation ? "creation" : "question") +
                         (go_on ? " yes" : " no"));
            Calculation c(1);
            TextGrid& grid = c.document.table.grid;
            // With its heading blanked the column can no longer be found by name, which is how a
            // table without it looks to the run.
            grid.cell(0, indice_grid(grid, "cCALC")) = "";
            c.document.table.creation_mode = creation;
            // The answer the dialogs give to a confirmation that no script covers.
            c.dialogs.unscripted_confirm = go_on;
            c.options.with_h = false;
            c.fill(1, calcium_chloride);
            const RunSummary summary = c.run();
            // In creation mode the column is made without asking. Otherwise there is one question:
            // yes goes on without the column, no ends the run.
            EXPECT_EQ(c.dialogs.questions().size(), creation ? 0U : 1U);
            EXPECT_EQ(summary.quit_requested, !creation && !go_on);
            EXPECT_EQ(indice_grid(grid, "cCALC") >= 0, creation);
            // After a no, the run ends before row 1 is computed, so Balance is still blank.
            EXPECT_EQ(c.cell(1, "Balance"), !creation && !go_on ? "" : "+0%");
        }
    }
}

struct MeanCase {
    // Ca without an anion gives (2 - 0) / (2 + 0), the largest balance a row can have.
    int cation_only_rows; // B = 100 %
    int balanced_rows;    // B = 0
    const char* balance;
    const char* balance_range;
};
// 100 / 8 = 12.5 and 300 / 8 = 37.5, both rounded half to even.
const MeanCase mean_cases[] = {
    {1, 7, " Bal% = 12 % ", " étendue = 100 % "},
    {3, 5, " Bal% = 38 % ", " étendue = 100 % "},
    {0, 2, " Bal% = 0 % ", " étendue = 0 % "},
};

TEST(Calculation, WritesTheRoundedMeansOfTheRun) {
    for (const MeanCase& m : mean_cases) {
        SCOPED_TRACE(m.balance);
        const int rows = m.cation_only_rows + m.balanced_rows;
        Calculation c(rows);
        c.options.with_h = false;
        // The rows with calcium alone come first. The range is the largest balance less the
        // smallest: 100 - 0 with both kinds of row, 0 with balanced rows alone.
        for (int r = 1; r <= rows; ++r)
            c.fill(r, r <= m.cation_only_rows ? Cells{{"Ca", "40.08"}} : calcium_chloride);
        const RunTexts labels = c.labels(c.run());
        EXPECT_EQ(labels.balance, m.balance);
        EXPECT_EQ(labels.balance_range, m.balance_range);
        // no row has a measured conductivity: nothing to average
        EXPECT_EQ(labels.deviation, "  cC% = 0 % ");
        EXPECT_EQ(labels.deviation_range, " étendue = 0 % ");
    }
}

TEST(Calculation, WritesTheDurationOfTheRun) {
    SeparatorScope comma(',');
    Calculation c(1);
    c.fill(1, calcium_chloride);
    RunSummary summary = c.run();
    RunTexts labels = c.labels(summary);
    // The time itself varies, so the label is compared up to "0," and at its closing " s"; a run
    // of one row is expected to take less than a second.
    const std::string asked = "OK     " + c.texts.texte_langue(971) + " : 0,";
    EXPECT_EQ(labels.duration.substr(0, asked.size()), asked);
    EXPECT_EQ(labels.duration.substr(labels.duration.size() - 2), " s");
    EXPECT_EQ(labels.total, "TOTAL   00:00:00");
    EXPECT_FALSE(summary.long_run);

    RunStart reading;
    // A run that follows the reading of a file, not a command: its label opens with "OK =>" and
    // gives the reading time before the run time.
    reading.asked_by_user = false;
    // Set to the present moment, so that the reading time also begins with "0,".
    reading.reading_start = std::chrono::steady_clock::now();
    summary = calcul_general(c.document, c.options, c.constants, c.ions, c.progress, c.dialogs,
                             c.texts, reading);
    labels = c.labels(summary);
    const std::string after_reading = "OK =>  " + c.texts.texte_langue(972) + " : 0,";
    EXPECT_EQ(labels.duration.substr(0, after_reading.size()), after_reading);
    EXPECT_NE(labels.duration.find(" s      " + c.texts.texte_langue(971) + " : 0,"),
              std::string::npos);
}

TEST(RunTexts, WordsTheSummaryInTheLanguageGiven) {
    SeparatorScope comma(',');
    LanguageTexts texts;
    // Each line is a text number and its wording. Made-up words show which number ends up in which
    // label, whatever the built-in texts say.
    std::istringstream overlay("967 other type\r\n971 run\r\n972 reading\r\n");
    texts.read_overlay(overlay, false);
    // Filled by hand, without a run or a clock, so whole labels can be compared, times included.
    RunSummary summary;
    summary.finished = true;
    summary.mean_balance = 12;
    summary.balance_range = 100;
    summary.mean_deviation = -3;
    summary.deviation_range = 7;
    summary.seconds = 1.26;
    summary.reading_seconds = 0.44;
    summary.total_seconds = 3725; // 1 h 2 min 5 s
    summary.after_reading = true;
    summary.other_water_type = true;
    // worked by hand from the label patterns; "0.0 s" rounds 1.26 to 1,3 and 0.44 to 0,4
    RunTexts labels = run_texts(summary, texts);
    EXPECT_EQ(labels.balance, " Bal% = 12 % ");
    EXPECT_EQ(labels.balance_range, " étendue = 100 % ");
    EXPECT_EQ(labels.deviation, "  cC% = -3 % ");
    EXPECT_EQ(labels.deviation_range, " étendue = 7 % ");
    EXPECT_EQ(labels.duration, "OK =>  reading : 0,4 s      run : 1,3 s");
    EXPECT_EQ(labels.other_water_type, "other type");
    EXPECT_EQ(labels.total, "TOTAL   01:02:05");

    // Without a reading before it, the label drops both the arrow and the reading time, although
    // reading_seconds is still set.
    summary.after_reading = false;
    EXPECT_EQ(run_texts(summary, texts).duration, "OK     run : 1,3 s");

    // an unfinished run leaves the panel's labels as they were, but for the BCa notice
    summary.finished = false;
    labels = run_texts(summary, texts);
    EXPECT_EQ(labels.balance, "");
    EXPECT_EQ(labels.duration, "");
    EXPECT_EQ(labels.total, "");
    EXPECT_EQ(labels.other_water_type, "other type");
}

TEST(Calculation, DoesNothingOnAnEmptyTable) {
    Calculation c(0);
    const RunSummary summary = c.run();
    EXPECT_EQ(summary.rows_computed, 0);
    // Nothing to compute is not a finished run: there are no labels, not even a mean of 0.
    EXPECT_EQ(c.labels(summary).balance, "");
}

// The ion-pair model of the shipped database; null when it cannot be built.
const SpeciationModel* shipped_speciation_model() {
    // Built at the first call and kept until the program ends, since tests share it. A failed
    // build is kept too: later callers then get null without a new attempt.
    static const std::optional<SpeciationModel> model = []() -> std::optional<SpeciationModel> {
        // Binary, so that the text reaches the parser with its line ends unchanged.
        std::ifstream in(OSTREVA_DATABASE_FILE, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        const SpeciesDatabaseRead read = read_species_database(text.str());
        if (!read.database)
            return std::nullopt;
        SpeciationModelBuild build = build_speciation_model(*read.database);
        // A member of a local is not moved by a plain return, hence the explicit move.
        return std::move(build.model);
    }();
    // Points into the static above: callers do not own the model, and it outlives their tests.
    return model ? &*model : nullptr;
}

// A ground water, and one whose 1 mg/L HCO3 is less than its OH- and H3SiO4- carry at pH 11.5.
const Cells ground_water = {{"T°C", "12"}, {"pH", "7.4"},  {"Ca", "80"},    {"Mg", "12"},
                            {"Na", "20"},  {"K", "2"},     {"HCO3", "250"}, {"Cl", "30"},
                            {"SO4", "60"}, {"SiO2", "12"}, {"c25°C", "520"}};
// 1 mg/L of HCO3 is 0.016 meq/L, while pH 11.5 means about 10^-2.5 mol/L of OH-, some 3 meq/L.
// Nothing is left of the alkalinity for carbonates.
const Cells alkaline_water = {{"pH", "11.5"}, {"Ca", "40"},  {"Na", "60"},  {"HCO3", "1"},
                              {"Cl", "50"},   {"SO4", "80"}, {"SiO2", "50"}};

TEST(Calculation, IonPairModelWritesTheSpeciationInTheActivityCells) {
    const SpeciationModel* model = shipped_speciation_model();
    ASSERT_NE(model, nullptr) << "no model from " << OSTREVA_DATABASE_FILE;
    SeparatorScope separator('.');
    // The same two waters under two models, so that a difference between the tables comes from the
    // model alone.
    Calculation wateq(2), pairs(2);
    for (Calculation* c : {&wateq, &pairs}) {
        c->fill(1, ground_water);
        c->fill(2, alkaline_water);
    }
    pairs.options.activity_model = static_cast<int>(ActivityModel::ion_pairs);
    (void)wateq.run();
    (void)calcul_general(pairs.document, pairs.options, pairs.constants, pairs.ions, pairs.progress,
                         pairs.dialogs, pairs.texts, {}, model);

    // what the speciation gives for the rows as the table holds them
    const TextGrid& grid = pairs.document.table.grid;
    // The expected figures come from calling the speciation directly on row 1, not from fixed
    // numbers: a change in the database then moves both sides, and the test keeps checking that
    // the run passes them on unchanged.
    SpeciationWorkspace workspace(*model);
    SpeciationResult result = make_speciation_result(*model);
    speciate(*model, water_analysis(grid, speciation_columns(grid), 1), workspace, result);
    // The figures compared below mean nothing unless the iteration has converged, so the test ends
    // here if it has not.
    ASSERT_EQ(result.status, SpeciationStatus::converged);
    // Formats as the cells do, with two decimals; trim() takes off the padding that field() does
    // not give back.
    const auto si = [&](Mineral m) {
        return format_fixe(5, 2, result.saturation_index[static_cast<std::size_t>(m)]);
    };
    EXPECT_EQ(field(pairs.cell(1, "IsCalcite"), 1), trim(si(Mineral::calcite)));
    EXPECT_EQ(field(pairs.cell(1, "IsDolomite"), 1), trim(si(Mineral::dolomite)));
    EXPECT_EQ(field(pairs.cell(1, "IsGypse"), 1), trim(si(Mineral::gypsum)));
    // The result is in moles and the FI cell in millimoles, hence the factor of 1000.
    EXPECT_EQ(field(pairs.cell(1, "FI"), 1), trim(format_fixe(5, 5, result.ionic_strength * 1000)));
    // The model names its species by formula and charge, "Ca+2", where the table's heading is
    // "Ca".
    const auto ca = static_cast<std::size_t>(model->species_index("Ca+2"));
    EXPECT_EQ(field(pairs.cell(1, "Ca"), 3),
              trim(format_fixe(5, 5, std::pow(10.0, result.log_gamma[ca]))));
    EXPECT_EQ(field(pairs.cell(1, "pCO2 éq.[atm]"), 2), trim(format_fixe(5, 2, result.log_pco2)));
    // the complexes lower the free Ca: the saturation is below that of free ions
    EXPECT_LT(pairs.number(1, "IsGypse"), wateq.number(1, "IsGypse"));
    // the cells of analytical totals are those of item 0
    for (const char* heading : {"Balance", "TDS", "cCALC", "Cations[meq]", "Anions[meq]"})
        for (int row : {1, 2})
            EXPECT_EQ(pairs.cell(row, heading), wateq.cell(row, heading)) << heading << row;
    // The second field of the Ca cell must not depend on the activity model, unlike the third,
    // which holds γ.
    EXPECT_EQ(field(pairs.cell(1, "Ca"), 2), field(wateq.cell(1, "Ca"), 2));

    // the alkaline row keeps its sulphate minerals but no carbonate, and the run says why
    EXPECT_EQ(pairs.cell(2, "IsCalcite"), "");
    EXPECT_EQ(pairs.cell(2, "pCO2 éq.[atm]"), "");
    EXPECT_NE(pairs.cell(2, "IsGypse"), "");
    const std::vector<std::string> told = pairs.dialogs.informed();
    // One message for the whole run; the size is checked first because told[0] is read next.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("non carbonatée, pas de carbonates : ligne n° 2"), std::string::npos)
        << told[0];
}

TEST(Calculation, IonPairModelNamesTheRowsItsSpeciationMayNotHold) {
    const SpeciationModel* model = shipped_speciation_model();
    ASSERT_NE(model, nullptr) << OSTREVA_DATABASE_FILE;
    SeparatorScope separator('.');
    // Sea water concentrated three times (I about 2 mol/kgw), and 1 g/L of HCO3 at pH 4.5,
    // whose H2CO3 (HCO3 × H / K1, about 1 mol/L) stands for more than 10 atm of CO2.
    const Cells brine = {{"pH", "7.9"},   {"Ca", "1230"},  {"Mg", "3870"},
                         {"Na", "32300"}, {"K", "1190"},   {"HCO3", "430"},
                         {"Cl", "58000"}, {"SO4", "8100"}, {"densité", "1.07"}};
    const Cells acid_bicarbonate = {{"pH", "4.5"}, {"Ca", "200"}, {"HCO3", "1000"}, {"Cl", "20"}};
    // The brine stands twice, in rows 2 and 4, to get the plural wording and a list of rows; row 3
    // gets the singular. Row 1 is an ordinary water and must not be named.
    Calculation c(4);
    c.fill(1, ground_water);
    c.fill(2, brine);
    c.fill(3, acid_bicarbonate);
    c.fill(4, brine);
    c.options.activity_model = static_cast<int>(ActivityModel::ion_pairs);
    const RunSummary summary = calcul_general(c.document, c.options, c.constants, c.ions,
                                              c.progress, c.dialogs, c.texts, {}, model);
    const std::vector<std::string> expected = {
        "Paires d'ions : force ionique supérieure à 1 mol/kgw, hors du domaine du modèle de "
        "Debye-Hückel : lignes n° 2, 4",
        "Paires d'ions : log pCO2 supérieur à 1, pH et alcalinité probablement incohérents : "
        "ligne n° 3"};
    // Both warnings concern the run as a whole, so the summary and the dialogs hold the same list
    // in the same order.
    EXPECT_EQ(summary.messages, expected);
    EXPECT_EQ(c.dialogs.informed(), expected);
    // the rows keep their values: the messages only warn
    EXPECT_NE(c.cell(2, "IsGypse"), "");
    // The second field is log pCO2; above 1 means more than 10 atm.
    EXPECT_GT(lire_nombre(field(c.cell(3, "pCO2 éq.[atm]"), 2)), 1);
}

TEST(Calculation, IonPairModelWithoutADatabaseEmptiesTheActivityCells) {
    Calculation c(1);
    c.fill(1, ground_water);
    // The option asks for ion pairs, but run() passes no model, as when the database could not be
    // read.
    c.options.activity_model = static_cast<int>(ActivityModel::ion_pairs);
    (void)c.run();
    for (const char* heading : {"IsCalcite", "IsGypse", "pHs calcite", "pCO2 éq.[atm]"})
        EXPECT_EQ(c.cell(1, heading), "") << heading;
    // The balance needs no activities, so it is written all the same.
    EXPECT_NE(c.cell(1, "Balance"), "");
    ASSERT_EQ(c.dialogs.informed().size(), 1u);
}

// A table for eight threads to share: 1000 rows cycling over waters of every kind, with a wrong
// pH and a cell that is no number coming back, so that each message repeats.
void fill_many(Calculation& c) {
    const Cells* const waters[] = {&ground_water, &alkaline_water, &calcium_chloride};
    for (int r = 1; r <= 1000; ++r) {
        // Row 1 takes alkaline_water, row 2 calcium_chloride, row 3 ground_water, and so on:
        // neighbouring rows differ, so rows mixed up between threads would show.
        c.fill(r, *waters[r % 3]);
        // From 300 to 349, so that the deviations vary and the run's means depend on each row
        // being counted once.
        c.cell(r, "c25°C") = std::to_string(300 + r % 50);
        // Ten rows, 97 to 970. This comes after fill() because it replaces the pH of the water.
        if (r % 97 == 0)
            c.cell(r, "pH") = "15";
        // Eleven rows, 89 to 979, none of them among the wrong pH rows.
        if (r % 89 == 0)
            c.cell(r, "Na") = "1.234,5";
    }
}

// Owns its table, dialogs and summary, so that two runs can be compared whole after both have
// ended.
struct ThreadRun {
    Calculation c{1000};
    RunSummary summary;
};

// The run on the given threads of a table set up by `set`.
void run_on(ThreadRun& run, int threads, void (*set)(Calculation&), Progress* progress = nullptr,
            const SpeciationModel* model = nullptr) {
    Calculation& c = run.c;
    // Filled before `set` is called, so that a case can overwrite cells as well as options.
    fill_many(c);
    set(c);
    RunStart start;
    start.threads = threads;
    run.summary = calcul_general(c.document, c.options, c.constants, c.ions,
                                 progress != nullptr ? *progress : c.progress, c.dialogs, c.texts,
                                 start, model);
}

TEST(Calculation, GivesTheSameCellsMessagesAndSummaryOnAnyNumberOfThreads) {
    SeparatorScope comma(',');
    struct Case {
        const char* name;
        // A plain function pointer, so a case's lambda cannot capture; what it changes, it reaches
        // through the Calculation.
        void (*set)(Calculation&);
        bool ion_pairs;
    };
    const Case cases[] = {
        {"WATEQ", [](Calculation&) {}, false},
        {"Davies, sans H+, TDS sans SiO2",
         [](Calculation& c) {
             c.options.activity_model = 4;
             c.options.with_h = false;
             c.options.tds_without_sio2 = true;
         },
         false},
        {"HCO3 such that the balance is 0, concentration factors",
         [](Calculation& c) {
             c.options.hco3_choice = 4;
             c.options.concentration_factors = true;
         },
         false},
        {"BCa, groups reassigned",
         [](Calculation& c) {
             c.options.bca_on = true;
             c.options.bca.reassign_groups = true;
             // The same seed for both runs: the groups are compared below, and the outcome may
             // depend on nothing but the table and the options.
             c.options.seed = 7;
         },
         false},
        // Ca enters the sums negative: the first row with calcium ends the run there.
        {"ionic strength below zero at row 700",
         [](Calculation& c) {
             // Replaces the Ca of all 1000 rows. In row 700, 4000 mg/L is about 100 mmol/L; made
             // negative and weighted by z² = 4 it outweighs the row's other ions.
             for (int r = 1; r <= 1000; ++r)
                 c.cell(r, "Ca") = r == 700 ? "4000" : "";
             c.options.correction_factors_on = true;
             c.options.correction_factors = {{"Ca", "-1"}};
         },
         false},
        {"ion pairs", [](Calculation& c) { c.options.activity_model = 5; }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const SpeciationModel* model = test.ion_pairs ? shipped_speciation_model() : nullptr;
        // The other cases pass null, so a missing database fails the ion-pair case and no other.
        ASSERT_TRUE(!test.ion_pairs || model != nullptr);
        ThreadRun one, eight;
        run_on(one, 1, test.set, nullptr, model);
        run_on(eight, 8, test.set, nullptr, model);
        EXPECT_EQ(one.c.document.table.grid, eight.c.document.table.grid);
        EXPECT_EQ(one.c.document.groups, eight.c.document.groups);
        // Compared as lists, so the order of the messages counts as well as their words, whichever
        // thread met the row first.
        EXPECT_EQ(one.c.dialogs.informed(), eight.c.dialogs.informed());
        EXPECT_EQ(one.summary.messages, eight.summary.messages);
        EXPECT_EQ(one.summary.rows_computed, eight.summary.rows_computed);
        EXPECT_EQ(one.summary.ionic_strength_stop, eight.summary.ionic_strength_stop);
        // compared as texts: a NaN is the same NaN on any number of threads
        EXPECT_EQ(one.c.labels(one.summary).balance, eight.c.labels(eight.summary).balance);
        EXPECT_EQ(one.c.labels(one.summary).balance_range,
                  eight.c.labels(eight.summary).balance_range);
        EXPECT_EQ(one.c.labels(one.summary).deviation, eight.c.labels(eight.summary).deviation);
        EXPECT_EQ(one.c.labels(one.summary).deviation_range,
                  eight.c.labels(eight.summary).deviation_range);
        EXPECT_EQ(one.summary.other_water_type, eight.summary.other_water_type);
    }
    ThreadRun stopped;
    // Picks the ionic strength case by its place in the list: a case added before it moves the
    // index.
    run_on(stopped, 8, cases[4].set);
    // Row 700 is the one that stops, so 699 rows are complete. Row 701 may have been in another
    // thread's hands, but must show no result.
    EXPECT_EQ(stopped.summary.rows_computed, 699);
    EXPECT_EQ(stopped.c.cell(701, "Balance"), "");
}

TEST(Calculation, EscapeOnThreadsKeepsTheFirstRowsComputedAndTheOthersAsTheyWere) {
    ThreadRun all, stopped;
    const auto nothing = [](Calculation&) {};
    // One thread, run to the end: the reference for the rows that the stopped run did compute.
    run_on(all, 1, nothing);
    StopAfter stop(1); // told at the first look after the run has started
    run_on(stopped, 8, nothing, &stop);
    // How far the threads get varies from run to run, so the number is checked for its limits and
    // then used to split the table.
    const int rows = stopped.summary.rows_computed;
    EXPECT_TRUE(stopped.summary.stopped);
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 1000);
    Calculation untouched(1000);
    // The same filling without a run shows what the rows after the stop must still hold.
    fill_many(untouched);
    const TextGrid& grid = stopped.c.document.table.grid;
    for (int r = 1; r <= 1000; ++r) {
        // Both sides are existing grids, so the reference binds without copying a table for each
        // row.
        const TextGrid& expected =
            r <= rows ? all.c.document.table.grid : untouched.document.table.grid;
        // The computed rows must form one unbroken block from row 1: a gap, or a row written
        // beyond the count, differs from its reference. ASSERT ends at the first such row instead
        // of listing hundreds.
        ASSERT_TRUE(std::ranges::equal(grid.row(r), expected.row(r))) << "row " << r;
    }
}

} // namespace
} // namespace ostreva
