/*
 * Checks how a table of chemical constants is built, searched and evaluated, and how a grid of ion
 * properties is read. Tests start from the built-in table or from rows written through table_of,
 * run a lookup or calculation, and compare either the returned number or the text left in a cell.
 * The decimal separator is state shared by all of this: it shapes the numbers written into a
 * table, so a test sets it before building one. Temperatures are in kelvin for single constants,
 * but in °C for calcul_tous_les_KT, which fills the calculated columns of the whole table.
 */
#include "chem/constants.h"
#include "core/analysis_table.h"
#include "core/language.h"
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreva {
namespace {

// The separator outlives a test, so it is reset on both sides: a test that switches to a comma and
// leaves early through a failed ASSERT cannot change the numbers written by the next one.
class ConstantsTest : public ::testing::Test {
protected:
    void SetUp() override { set_decimal_separator('.'); }
    void TearDown() override { set_decimal_separator('.'); }
};

// Finds the column by its heading, so the expectations do not depend on column positions. The
// result is a reference, so use it while the table is alive and its rows are unchanged.
const std::string& cell(const ConstantsTable& table, int row, std::string_view heading) {
    return table.grid.cell(row, indice_grid(table.grid, heading));
}

// A table with rows written for the rules: the cells are given by heading.
struct RowCells {
    const char* short_name;
    const char* log_k25;
    const char* dh;
    const char* a;
    // B to E default to an empty cell, so a row may stop at A, as {"vh", "-16.54", "-11.09", ""}
    // does.
    const char* b = "";
    const char* c = "";
    const char* d = "";
    const char* e = "";
};

// Appends the rows below the heading row of an empty table, so the first entry of the list is row
// 1 and expected row numbers count from there.
ConstantsTable table_of(const std::vector<RowCells>& rows) {
    ConstantsTable table = empty_constants_table();
    const ConstantColumns columns = find_constant_columns(table.grid);
    for (const RowCells& r : rows) {
        // The row count before growing is the index of the new row, so it must be read before
        // set_row_count.
        const int row = table.grid.row_count();
        table.grid.set_row_count(row + 1);
        table.grid.set(row, columns.short_name, r.short_name);
        table.grid.set(row, columns.log_k25, r.log_k25);
        table.grid.set(row, columns.dh, r.dh);
        table.grid.set(row, columns.a, r.a);
        table.grid.set(row, columns.b, r.b);
        table.grid.set(row, columns.c, r.c);
        table.grid.set(row, columns.d, r.d);
        table.grid.set(row, columns.e, r.e);
    }
    return table;
}

TEST_F(ConstantsTest, BuiltInTableHasTheCarbonRowsAndTheFallback) {
    const ConstantsTable without = builtin_constants(false);
    const ConstantsTable with = builtin_constants(true);
    // An ASSERT, because the loop below relies on 13 columns being there.
    ASSERT_EQ(with.grid.col_count(), 13);
    for (int col = 0; col < 13; ++col)
        EXPECT_EQ(with.grid.cell(0, col), k_constant_headings[static_cast<std::size_t>(col)]);
    // Both counts include the heading row: three carbon rows without the fallback, ten constants
    // with it.
    EXPECT_EQ(without.grid.row_count(), 4);
    ASSERT_EQ(with.grid.row_count(), 11);

    struct Row {
        int row;
        const char* short_name;
        const char* log_k25;
    };
    // rows 1-3: the expression at 298.15 K rounded to two decimals (-1.4679, -6.3519, -10.3289
    // worked with A + B·T + C/T + D·log10 T + E/T²); the others as the fallback rows give them
    const Row rows[] = {{1, "K0", "-1.47"}, {2, "K1", "-6.35"},  {3, "K2", "-10.33"},
                        {4, "Kc", "-8.48"}, {5, "Kr", "-8.336"}, {6, "Kd", "-16.54"},
                        {7, "Kg", "-4.58"}, {8, "Ka", "-4.36"},  {9, "Ki13", "-9.83"},
                        {10, "Ki14", "-23"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.short_name);
        EXPECT_EQ(cell(with, r.row, "n°"), std::to_string(r.row));
        EXPECT_EQ(cell(with, r.row, "cste"), r.short_name);
        EXPECT_EQ(cell(with, r.row, "Log(K(25))"), r.log_k25);
        // Both calculated columns hold "x" until calcul_tous_les_KT writes them.
        EXPECT_EQ(cell(with, r.row, "Log(K(T))"), "x");
        EXPECT_EQ(cell(with, r.row, "K(T)"), "x");
        // The table without the fallback ends at row 3, so only the carbon rows can be compared.
        if (r.row <= 3) {
            EXPECT_EQ(without.grid.row(r.row)[5], with.grid.row(r.row)[5]);
        }
    }
    EXPECT_EQ(cell(with, 9, "équilibre"), "H4SiO4 = H3SiO4- + H+");
    // With A empty, this row is calculated from log K(25) and dH, not from the expression.
    EXPECT_EQ(cell(with, 6, "A"), "");
}

TEST_F(ConstantsTest, BuiltInNumbersFollowTheSystemSeparator) {
    // Must come before the table is built, since the numbers become text at that moment.
    set_decimal_separator(',');
    const ConstantsTable table = builtin_constants(true);
    EXPECT_EQ(cell(table, 1, "Log(K(25))"), "-1,47");
    EXPECT_EQ(cell(table, 4, "dH[kcal/Mol]"), "-2,297");
    // The tolerance tells the rules apart: van 't Hoff at 25 °C would return the cell's -8.48,
    // which is 0.0002 away and fails. So the coefficients of the expression are read correctly
    // with commas too.
    EXPECT_NEAR(log_k(table, "Kc", 298.15), -8.4798, 1e-4);
}

TEST_F(ConstantsTest, AppliesTheThreeRulesInTheirOrder) {
    // Rows 3 and 5 show the order of the rules. Both have an empty dH and A = 10, but only row 3
    // has a log K(25), so it stays at -3.5 while row 5 uses the expression: at 350 K, 10 + 3.5 -
    // 500/350 + 2·log10 350 = 17.1596. Row 4 adds 30000/350² = 0.2449. Its "x" for log K(25) does
    // no harm, as its dH is filled.
    const ConstantsTable table = table_of({
        {"vh", "-16.54", "-11.09", ""},
        {"vh blank A", " -4.0 ", " 5.0 ", "  "},
        {"constant", "-3.5", "", "10", "0.01", "-500", "2", "30000"},
        {"analytical", "x", "1", "10", "0.01", "-500", "2", "30000"},
        {"analytical E=0", "", "", "10", "0.01", "-500", "2", "0"},
        {"A zero", "-8.48", "-2.297", "0", "0.01", "-500", "2", "0"},
        {"A text", "-8.48", "-2.297", "abc", "1"},
        {"all empty", "", "", ""},
    });
    struct Case {
        const char* name;
        int row;
        // Kelvin: 298.15 is 25 °C, where the van 't Hoff correction vanishes.
        double tk;
        double expected;
    };
    // worked with the formulas: van 't Hoff logK25 − (1/T − 1/298.15)·dH·4180/(8.3143·ln 10),
    // and A + B·T + C/T + D·log10 T + E/T²
    const Case cases[] = {
        {"van 't Hoff, dolomite at 10 °C", 1, 283.15, -16.109764415},
        {"van 't Hoff at 25 °C is log K(25)", 1, 298.15, -16.54},
        {"blank A is empty", 2, 323.15, -3.716726505},
        {"dH empty: log K(25) at every T, not the expression", 3, 350, -3.5},
        {"expression with E", 4, 350, 17.404462619},
        {"expression without E", 5, 350, 17.159564660},
        {"A = 0 gives 0, not log K(25)", 6, 298.15, 0},
        {"non-numeric A reads as 0", 7, 298.15, 0},
        {"nothing filled", 8, 298.15, 0},
        {"heading row", 0, 298.15, 0},
        {"row -1", -1, 298.15, 0},
        {"beyond the table", 9, 298.15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(calcul_log_K(table, c.row, c.tk), c.expected, 1e-8);
        // Exact equality is intended: an expression taken out of the table once must give the very
        // same double as a direct calculation, also for rows that do not exist.
        EXPECT_EQ(constant_expression(table, c.row).at(c.tk), calcul_log_K(table, c.row, c.tk));
    }
}

TEST_F(ConstantsTest, FindsConstantsByExactName) {
    ConstantsTable table = builtin_constants(true);
    // The built-in table fills rows 0 to 10, so this adds row 11 for a second "Kc" with a
    // different log K(25).
    table.grid.set_row_count(12);
    table.grid.set(11, indice_grid(table.grid, "cste"), "Kc");
    table.grid.set(11, indice_grid(table.grid, "Log(K(25))"), "-1");
    struct Case {
        const char* name;
        int row;
        const char* log_k25;
    };
    const Case cases[] = {
        {"Kc", 4, "-8.48"},           // the first of two rows named "Kc" wins
        {"kc", -1, "non trouvée "},   // case matters
        {"Kc ", -1, "non trouvée "},  // so do blanks
        {"cste", -1, "non trouvée "}, // the heading row is no constant
        {"Ki14", 10, "-23"},          {"", -1, "non trouvée "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(constant_row(table, c.name), c.row);
        // The text for a missing name ends with a blank, which is part of the expected value.
        EXPECT_EQ(log_k25_text(table, c.name), c.log_k25);
    }
    EXPECT_EQ(log_k(table, "Ka", 298.15), calcul_log_K(table, 8, 298.15));
    // A missing constant gives 0, which is also a possible log K (K = 1). Callers that must tell
    // them apart need constant_row or the rule of the expression.
    EXPECT_EQ(log_k(table, "absent", 298.15), 0);
}

TEST_F(ConstantsTest, RunConstantsAgreeWithTheTableLookup) {
    const ConstantsTable table = builtin_constants(true);
    const ConstantSet set = find_run_constants(table);
    struct Named {
        const char* name;
        // A reference into the set, so the set must outlive this list.
        const ConstantExpression& expression;
    };
    const Named named[] = {{"K0", set.k0},     {"K1", set.k1},    {"K2", set.k2}, {"Kc", set.kc},
                           {"Kr", set.kr},     {"Kd", set.kd},    {"Kg", set.kg}, {"Ka", set.ka},
                           {"Ki13", set.ki13}, {"Ki14", set.ki14}};
    for (const Named& n : named) {
        SCOPED_TRACE(n.name);
        // Checked first because a constant missing from the table would give 0 on both sides and
        // pass the comparison below.
        EXPECT_NE(n.expression.rule, ConstantExpression::Rule::absent);
        for (const double tk : {273.15, 283.15, 298.15, 333.15})
            EXPECT_EQ(n.expression.at(tk), log_k(table, n.name, tk));
    }
    // 25 °C values: the fallback rows' own log K(25), to the two decimals the table gives
    EXPECT_NEAR(set.kc.at(298.15), -8.48, 0.005);
    // 0.005 is half a unit of the second decimal, the most that rounding to two decimals can shift
    // a value.
    EXPECT_NEAR(set.ki13.at(298.15), -9.83, 0.005);
    EXPECT_NEAR(set.ki14.at(298.15), -23.0, 0.005);

    // Without the fallback only K0, K1 and K2 are present; the other constants become absent
    // expressions that evaluate to 0 instead of failing.
    const ConstantSet none = find_run_constants(builtin_constants(false));
    EXPECT_EQ(none.ki13.rule, ConstantExpression::Rule::absent);
    EXPECT_EQ(none.kc.at(298.15), 0);
}

TEST_F(ConstantsTest, WritesLogKAndKAtTheTemperature) {
    struct Case {
        const char* name;
        char separator;
        // In °C, unlike the kelvin taken by log_k.
        double t;
        const char* log_k;
        const char* k;
    };
    // K0 at 25 °C: -1.467940 (worked with its expression), 10^-1.467940 = 0.0340455307
    const Case cases[] = {
        {"point", '.', 25, "-1.4679", "0.0340455307"},
        {"comma", ',', 25, "-1,4679", "0,0340455307"},
        {"-300 °C is taken as 25 °C", '.', -300, "-1.4679", "0.0340455307"},
        {"-273.15 °C too", '.', -273.15, "-1.4679", "0.0340455307"},
        // the expression at 283.15 K: -1.269375
        {"10 °C", '.', 10, "-1.2694", "0.0537805196"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_decimal_separator(c.separator);
        ConstantsTable table = builtin_constants(true);
        // 0 means that no row went beyond the display limit for log K.
        EXPECT_EQ(calcul_tous_les_KT(table, c.t), 0);
        EXPECT_EQ(cell(table, 1, "Log(K(T))"), c.log_k);
        // K comes from the unrounded log K: 10^-1.4679, from the text shown, would give 0.0340487
        // instead of 0.0340455.
        EXPECT_EQ(cell(table, 1, "K(T)"), c.k);
    }
    set_decimal_separator('.');
    ConstantsTable table = builtin_constants(true);
    (void)calcul_tous_les_KT(table, 25);
    // K1 at 25 °C: -6.351852, 10^-6.351852 = 4.448e-7, below 0.001: the general form
    EXPECT_EQ(cell(table, 2, "Log(K(T))"), "-6.3519");
    // The prefix is cut, not rounded, so a number that rounds to 4.448 still begins with 4.447.
    EXPECT_EQ(cell(table, 2, "K(T)").substr(0, 5), "4.447");
    // The exponent has a capital E and no padding zero: "E-7", not "E-07".
    EXPECT_TRUE(cell(table, 2, "K(T)").ends_with("E-7")) << cell(table, 2, "K(T)");
    EXPECT_EQ(cell(table, 6, "Log(K(T))"), "-16.54");
}

// From a thousandth up, K0 above shows ten decimals. Smaller values keep 15 significant digits, so
// 10^-3.5 is 0,000316227766016838 and not 0,0003162278.
TEST_F(ConstantsTest, WritesConstantsBelowAThousandthInTheGeneralForm) {
    // Ten decimals wrote K2 (10^-10.33) and the dolomite (10^-16.54) as "0".
    set_decimal_separator(',');
    // The cells use the comma set above. With dH and A empty, log K at 25 °C is the number given,
    // so only the writing of K is tested.
    ConstantsTable table = table_of({
        {"thousandth", "-3", "", ""},
        {"just below", "-3,5", "", ""},
        {"K2", "-10,33", "", ""},
        {"dolomite", "-16,54", "", ""},
    });
    (void)calcul_tous_les_KT(table, 25);
    struct Row {
        int row;
        const char* k; // 10^log K worked by hand, to 15 significant digits
    };
    const Row rows[] = {
        {1, "0,001"},
        {2, "0,000316227766016838"}, // fixed down to a hundred-thousandth
        {3, "4,67735141287198E-11"},
        {4, "2,88403150312661E-17"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(cell(table, r.row, "K(T)"), r.k);
    }
    set_decimal_separator('.');
}

TEST_F(ConstantsTest, ShowsALogKBeyond4000AsTheLimitWithAWarning) {
    ConstantsTable table = table_of({
        {"big", "5000", "", ""},
        {"fine", "-2", "", ""},
        {"very negative", "-5000", "", ""},
        {"edge", "4000", "", ""},
    });
    const LanguageTexts texts;
    // Rows 1 and 3 are both beyond the limit and the last one is returned. Row 0 is the heading,
    // which leaves 0 free to mean "none".
    const int row = calcul_tous_les_KT(table, 25);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(log_k_limit_warning(row, texts),
              texts.texte_langue(514) + "3" + texts.texte_langue(515));
    EXPECT_EQ(log_k_limit_warning(0, texts), "");
    struct Row {
        int row;
        const char* log_k;
        const char* k;
    };
    const Row rows[] = {
        {1, "4000", "INF"}, // 10^4000 overflows a double: written as not finite
        {2, "-2", "0.01"},
        {3, "-4000", "0"},  // the sign stays
        {4, "4000", "INF"}, // exactly 4000 is no warning but still overflows
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(cell(table, r.row, "Log(K(T))"), r.log_k);
        // K follows the limited log K in both directions: 10^4000 overflows, while 10^-4000
        // underflows to a plain 0.
        EXPECT_EQ(cell(table, r.row, "K(T)"), r.k);
    }
    // only the shown value is limited
    EXPECT_EQ(calcul_log_K(table, 1, 298.15), 5000);
}

// Unlike constant_row, this search ignores case and accepts a part of the text. It leaves out the
// starting row and does not wrap round, so passing the last hit as the new start steps through the
// matches: "h4sio4" gives 9, then 10.
TEST_F(ConstantsTest, SearchesNamesAndReactionsInUpperCase) {
    const ConstantsTable table = builtin_constants(true);
    struct Case {
        const char* text;
        // 0 is the heading row, so a forward search from there covers every constant.
        int from;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        {"CALC", 0, true, 4},                            // "calcite" in lower case
        {"calc", 0, true, 4},   {"  CaLc ", 0, true, 4}, // the search text is trimmed
        {"CALC", 4, true, -1},                           // starts after the current row
        {"CALC", 10, false, 4}, {"CALC", 4, false, -1},  // starts before the current row
        {"co2", 0, true, 1},                             // in "équilibre"
        {"CO3--", 2, true, 3},  {"h4sio4", 0, true, 9},    {"h4sio4", 9, true, 10},
        {"GYPSE", 0, true, 7},  {"", 0, true, -1},         {"   ", 0, true, -1},
        {"zzz", 0, true, -1},   {"MINÉRAL", 1, false, -1}, // never the heading row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from));
        EXPECT_EQ(find_constant(table, c.text, c.from, c.forward), c.expected);
    }
}

TEST_F(ConstantsTest, DefaultIonGridGivesTheDefaultIonTable) {
    const TextGrid grid = default_ion_grid();
    // The heading row plus 31 ions.
    ASSERT_EQ(grid.row_count(), 32);
    ASSERT_EQ(grid.col_count(), 6);
    EXPECT_EQ(lire_cond_specifique(grid), table_ions_defaut());
    // The grid was built once with points, and must read the same whichever separator is set
    // afterwards.
    for (const char separator : {'.', ','}) {
        set_decimal_separator(separator);
        EXPECT_EQ(lire_cond_specifique(grid), table_ions_defaut());
    }

    struct Row {
        int row;
        std::vector<std::string> cells;
    };
    // as the default ion table lists them
    const Row rows[] = {
        {0, {"espèce", "g/Mol", "charge", "Cond Mol.", "R[nm]", "coef-b"}},
        {1, {"Cl", "35.453", "-1", "68", "5", "0.05"}},
        {9, {"Ca", "40.08", "+2", "56", "5", "0.165"}},
        {16, {"Mn", "54.9", "+4", "", "9", "0.0"}},
        {17, {"Sr", "87.62", "+2", "59.45", "", "0.0"}},
        {19, {"SiO2", "60.0843", "0", "", "", "0"}},
        {31, {"S2-", "32.065", "-2", "70", "", "0"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const auto cells = grid.row(r.row);
        // Compared as text, so the plus sign in "+2" and the difference between "0.0" and "0"
        // count.
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.end()), r.cells);
    }
}

TEST_F(ConstantsTest, ReadsAnEditedIonGrid) {
    // columns in another order: they are found by heading
    TextGrid grid(4, 6);
    // The reverse of the default column order.
    const std::vector<std::string> headings = {"coef-b", "R[nm]", "Cond Mol.",
                                               "charge", "g/Mol", "espèce"};
    for (int col = 0; col < 6; ++col)
        grid.set(0, col, headings[static_cast<std::size_t>(col)]);
    // Points and commas are mixed on purpose: "0,2" and "53.1" must both be read while the
    // separator is a point.
    const std::vector<std::vector<std::string>> rows = {
        {"0,2", " 5.5 ", "53.1", "2.6", "24,305", "  Mg  "},
        {"", "", "", "-1.4", "abc", std::string(90, 'x')},
        {"x", "1E", "", "-2.5", "", ""},
    };
    for (int row = 1; row <= 3; ++row)
        for (int col = 0; col < 6; ++col)
            grid.set(row, col,
                     rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)]);
    const IonTable table = lire_cond_specifique(grid);

    // Grid row n fills entry n, so the heading row leaves entry 0 without an ion from the grid.
    const IonProperties& mg = table.entries[1];
    EXPECT_EQ(mg.name, "Mg"); // trimmed
    EXPECT_EQ(mg.molar_mass, 24.305);
    // The text is kept as typed beside the number, comma included.
    EXPECT_EQ(mg.molar_mass_text, "24,305");
    EXPECT_EQ(mg.charge, 3); // 2.6 rounded
    EXPECT_EQ(mg.molar_conductivity, 53.1);
    EXPECT_EQ(mg.ion_size, 5.5);
    EXPECT_EQ(mg.b, 0.2);

    const IonProperties& odd = table.entries[2];
    EXPECT_EQ(odd.name, std::string(80, 'x')); // at most 80 characters
    EXPECT_EQ(odd.molar_mass, 0);              // non-numeric reads as 0
    EXPECT_EQ(odd.charge, -1);
    EXPECT_EQ(odd.molar_conductivity_text, "");
    EXPECT_EQ(table.entries[3].charge, -3); // rounded half away from zero
    // "1E" starts like a number but its exponent is incomplete, so the whole cell reads as 0, not
    // 1.
    EXPECT_EQ(table.entries[3].ion_size, 0);
    EXPECT_EQ(table.entries[4], IonProperties{}); // no row for it in the grid
}

} // namespace
} // namespace ostreva
