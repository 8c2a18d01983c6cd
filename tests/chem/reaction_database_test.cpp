/*
 * Tests the way from the text of a PHREEQC-style database to a speciation model. A small database
 * held in a string checks what the reader extracts, and a series of broken texts checks that it
 * names the faulty line. Other tests cover the temperature dependence of log K, charges read from
 * species names and the Debye-Hückel constants. The last test reads the shipped database, builds
 * the model from it and compares the chosen species with a fixed list.
 */
#include "chem/ion_pair_model.h"
#include "chem/reaction_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace ostreva {
namespace {

namespace fs = std::filesystem;

// Every block and option the reader takes, with a commented-out reaction and a block it skips.
constexpr std::string_view k_database = "SOLUTION_MASTER_SPECIES\n"
                                        "H        H+        -1     1.008     1.008\n"
                                        "C        CO3-2     2      61.0173   12.0111\n"
                                        "Ca       Ca+2      0      40.08     40.08\n"
                                        "SOLUTION_SPECIES\n"
                                        "#HCO3-  68\n"
                                        "        H+ + CO3-2 = HCO3-\n"
                                        "        log_k 10.329\n"
                                        "        delta_h -3.561 kcal\n"
                                        "        -gamma 5.4 0\n"
                                        "#       Ca+2 + CO3-2 = CaCO3   # not read\n"
                                        "        Ca+2 + HCO3- = CaHCO3+\n"
                                        "        log_k 1.106\n"
                                        "        delta_h 11.25   # kJ without a unit\n"
                                        "        2H+ + CO3-2 = CO2 + H2O\n"
                                        "        log_k 16.681\n"
                                        "        -analytic 464.1965 0.09344813 -26986.16\n"
                                        "EXCHANGE_SPECIES\n"
                                        "        X- = X-\n"
                                        "PHASES\n"
                                        "Calcite 12\n"
                                        "        CaCO3 = Ca+2 + CO3-2\n"
                                        "        log_k -8.48\n"
                                        "END\n"
                                        "nonsense after the end\n";

TEST(SpeciesDatabase, ReadsSpeciesAndPhases) {
    const SpeciesDatabaseRead read = read_species_database(k_database);
    ASSERT_TRUE(read.database) << read.error;
    const SpeciesDatabase& db = *read.database;
    // The counts also prove what is skipped: the commented-out CaCO3 reaction and the exchange
    // species X- add no entry, and the text after END raises no error.
    ASSERT_EQ(db.masters.size(), 3u);
    EXPECT_EQ(db.masters[1].species, "CO3-2");
    EXPECT_EQ(db.masters[1].alkalinity, 2);
    // The element weight is the fifth column, 12.0111 for carbon, not the 61.0173 of the fourth.
    // Master lines with four columns are accepted too, as the error cases below rely on.
    EXPECT_EQ(db.masters[1].element_gfw, 12.0111);
    ASSERT_EQ(db.species.size(), 3u);
    const SpeciesEntry& hco3 = db.species[0];
    EXPECT_EQ(hco3.name, "HCO3-");
    EXPECT_EQ(hco3.line, 7);
    EXPECT_EQ(hco3.terms, (std::vector<ReactionTerm>{{"H+", 1}, {"CO3-2", 1}}));
    // Enthalpies are stored in kJ: -3.561 kcal × 4.184 gives about -14.899. Without a unit, as in
    // the CaHCO3+ entry, the number is taken as kJ already.
    EXPECT_DOUBLE_EQ(hco3.log_k.delta_h_kj, -3.561 * 4.184);
    ASSERT_TRUE(hco3.gamma);
    EXPECT_EQ((*hco3.gamma)[0], 5.4);
    EXPECT_DOUBLE_EQ(db.species[1].log_k.delta_h_kj, 11.25);
    // A missing -gamma option stays distinguishable from one with zeros, since the field is left
    // empty.
    EXPECT_FALSE(db.species[1].gamma);
    // Terms express the defined species through the others, so further products change sides and
    // sign: 2H+ + CO3-2 = CO2 + H2O becomes CO2 from 2 H+, 1 CO3-2 and -1 H2O.
    EXPECT_EQ(db.species[2].terms,
              (std::vector<ReactionTerm>{{"H+", 2}, {"CO3-2", 1}, {"H2O", -1}}));
    EXPECT_TRUE(db.species[2].log_k.has_analytical);
    ASSERT_EQ(db.phases.size(), 1u);
    EXPECT_EQ(db.phases[0].name, "Calcite");
    EXPECT_EQ(db.phases[0].formula, "CaCO3");
    // Phases are written the other way round, the solid on the left, so here the products on the
    // right carry the positive signs.
    EXPECT_EQ(db.phases[0].terms, (std::vector<ReactionTerm>{{"Ca+2", 1}, {"CO3-2", 1}}));
}

TEST(SpeciesDatabase, LogKFollowsTheTemperature) {
    // van 't Hoff by hand: 10.329 + 3.561 × 4.184 / (0.0083147 ln 10) × (1/283.15 − 1/298.15)
    LogKExpression vant_hoff{10.329, -3.561 * 4.184, {}, false};
    EXPECT_NEAR(vant_hoff.at(283.15), 10.4673, 1e-4);
    // At 298.15 K the enthalpy term is zero, so the result must equal the given log K.
    EXPECT_DOUBLE_EQ(vant_hoff.at(298.15), 10.329);
    // wateq4f's HCO3- expression at 25 °C gives its log_k
    LogKExpression analytical{0, 0, {107.8871, 0.03252849, -5151.79, -38.92561, 563713.9, 0}, true};
    // The flag makes the coefficients replace log_k and the enthalpy, both zero here. At 298.15 K
    // the terms are 107.887 + 9.698 - 17.279 - 96.319 + 6.341, about 10.3288, within the tolerance
    // of 10.329.
    EXPECT_NEAR(analytical.at(298.15), 10.329, 1e-3);
}

TEST(SpeciesDatabase, NamesTheLineOfBadInput) {
    struct Case {
        const char* name;
        std::string_view text;
        // Just the start of the message is fixed, so its wording can change as long as the line
        // number stays right. Databases without master species have no single line to blame and
        // get a message without one.
        const char* error_start;
    };
    const Case cases[] = {
        {"short master line", "SOLUTION_MASTER_SPECIES\nCa Ca+2\n", "line 2:"},
        {"alkalinity no number", "SOLUTION_MASTER_SPECIES\nCa Ca+2 x 40\n", "line 2:"},
        {"two equals", "SOLUTION_MASTER_SPECIES\nH H+ -1 1\nSOLUTION_SPECIES\n H+ = H+ = H+\n",
         "line 4:"},
        {"dangling plus", "SOLUTION_MASTER_SPECIES\nH H+ -1 1\nSOLUTION_SPECIES\n H+ + = HX\n",
         "line 4:"},
        {"log_k no number",
         "SOLUTION_MASTER_SPECIES\nH H+ -1 1\nSOLUTION_SPECIES\n H+ = H+\n log_k ten\n", "line 5:"},
        {"unknown enthalpy unit",
         "SOLUTION_MASTER_SPECIES\nH H+ -1 1\nSOLUTION_SPECIES\n H+ = H+\n delta_h 1 erg\n",
         "line 5:"},
        {"gamma with one value",
         "SOLUTION_MASTER_SPECIES\nH H+ -1 1\nSOLUTION_SPECIES\n H+ = H+\n -gamma 9\n", "line 5:"},
        {"option before a reaction",
         "SOLUTION_MASTER_SPECIES\nH H+ -1 1\nSOLUTION_SPECIES\n log_k 1\n", "line 4:"},
        {"phase reaction without a name",
         "SOLUTION_MASTER_SPECIES\nH H+ -1 1\nSOLUTION_SPECIES\n H+ = H+\nPHASES\n X = H+\n",
         "line 6:"},
        {"no master species", "SOLUTION_SPECIES\n H+ = H+\n", "no SOLUTION_MASTER_SPECIES"},
        {"empty text", "", "no SOLUTION_MASTER_SPECIES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpeciesDatabaseRead read = read_species_database(c.text);
        EXPECT_FALSE(read.database);
        // rfind with position 0 looks for a match at the very start, so this is a prefix test.
        EXPECT_EQ(read.error.rfind(c.error_start, 0), 0u) << read.error;
    }
}

TEST(SpeciesDatabase, ChargeFromTheName) {
    // A number counts as the charge when it follows the sign; a bare sign means one. In "Fe(OH)2+"
    // and "HCO3-" the digit before the sign belongs to the formula, giving 1 and -1 rather than 2
    // and -3.
    const std::pair<const char*, int> cases[] = {{"Ca+2", 2},    {"HCO3-", -1},   {"CO2", 0},
                                                 {"SiF6-2", -2}, {"Fe(OH)2+", 1}, {"PO4-3", -3}};
    for (const auto& [name, charge] : cases)
        EXPECT_EQ(species_charge(name), charge) << name;
}

TEST(SpeciationModel, DebyeHuckelConstantsOfWaterAt25C) {
    // The temperature is in °C here, whereas LogKExpression::at takes kelvin.
    const auto [a, b] = debye_huckel_a_b(25);
    EXPECT_NEAR(a, 0.5100, 5e-5);
    EXPECT_NEAR(b, 0.3285, 5e-5);
}

TEST(SpeciationModel, ChoosesTheSpeciesOfTheMajorMastersByRule) {
    std::ifstream in(OSTREVA_DATABASE_FILE, std::ios::binary);
    ASSERT_TRUE(in) << OSTREVA_DATABASE_FILE;
    std::ostringstream text;
    text << in.rdbuf();
    const SpeciesDatabaseRead read = read_species_database(text.str());
    ASSERT_TRUE(read.database) << read.error;
    const SpeciationModelBuild build = build_speciation_model(*read.database);
    ASSERT_TRUE(build.model) << build.error;
    std::set<std::string> names;
    for (const ModelSpecies& s : build.model->species)
        names.insert(s.name);
    // Comparing whole sets makes both a missing and an unexpected species fail, so a changed
    // selection rule or database needs this list changed with it.
    const std::set<std::string> expected = {
        // masters and free ions
        "Ca+2", "Mg+2", "Na+", "K+", "CO3-2", "SO4-2", "Cl-", "F-", "H4SiO4", "NH4+", "PO4-3",
        "NO3-", "Fe+2", "Mn+2", "Sr+2", "Br-", "Li+", "H+",
        // acid-base species
        "OH-", "CO2", "HCO3-", "H3SiO4-", "H2SiO4-2", "NH3", "HPO4-2", "H2PO4-",
        // complexes
        "CaSO4", "MgSO4", "CaCO3", "CaHCO3+", "MgHCO3+", "MgCO3", "NaSO4-", "NaHCO3", "NaCO3-",
        "KSO4-", "MgOH+", "MgF+", "CaF+", "CaOH+", "HSO4-", "CaHSO4+", "SiF6-2", "H2F2", "HF2-",
        "HF", "NaF"};
    EXPECT_EQ(names, expected);
    const SpeciationModel& model = *build.model;
    // NaHCO3 is written with HCO3-: in master species it is Na+ + CO3-2 + H+, log K summed
    const ModelSpecies& nahco3 =
        model.species[static_cast<std::size_t>(model.species_index("NaHCO3"))];
    // Alkalinity adds up over the master species: CO3-2 counts 2 and H+ counts -1, which gives 1
    // for NaHCO3. CaHSO4+ below holds one H+ and no carbonate, hence -1.
    EXPECT_EQ(nahco3.alkalinity, 1);
    const ModelSpecies& cahso4 =
        model.species[static_cast<std::size_t>(model.species_index("CaHSO4+"))];
    EXPECT_EQ(cahso4.alkalinity, -1);
    // The positive sign shows that the model keeps a mineral's log K for forming the solid from
    // its ions, the reverse of the dissolution in which phases are written.
    EXPECT_NEAR(model.minerals[static_cast<std::size_t>(Mineral::dolomite)].log_k25, 17.09, 1e-12);
}

} // namespace
} // namespace ostreva
