#pragma once

#include "chem/reaction_database.h"
#include "core/text_grid.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// The dissolved constituents an analysis gives to the speciation, in mg/L.
enum class Solute : int {
    ca,
    mg,
    na,
    k,
    hco3,
    co3,
    so4,
    cl,
    f,
    sio2,
    nh4,
    po4, // with their complexes
    no3,
    fe,
    mn,
    sr,
    br,
    li // free ions only
};
inline constexpr int k_solute_count = 18;

/// One analysis as the speciation reads it.
struct WaterAnalysis {
    double temperature_c = 25;
    std::optional<double> ph;
    double density = 1;                        // kg/L
    std::array<double, k_solute_count> mg_l{}; // by Solute; 0 or less: not measured
    /// mg/L of a solute.
    double& operator[](Solute s) { return mg_l[static_cast<std::size_t>(s)]; }
};

/// The five minerals of the table, in the order of `SpeciationResult::saturation_index`.
enum class Mineral : int { calcite, aragonite, dolomite, gypsum, anhydrite };
inline constexpr int k_mineral_count = 5;

enum class SpeciationStatus : int {
    converged,
    not_converged,
    alkalinity_below_non_carbonate, // OH-, H3SiO4-, NH3 … already exceed the alkalinity
    no_ph,
};

/// Where each input of the speciation stands in a table; found once for a whole table.
struct SpeciationColumns {
    int temperature = -1, ph = -1, density = -1;
    std::array<int, k_solute_count> solute{};
};
/// The columns by heading ("T°C", "pH", "densité", "Ca" … "Li+"); -1 for those absent.
SpeciationColumns speciation_columns(const TextGrid& grid);
/// A row read through the columns: each cell's first field as `lire_nombre` reads it ("<x" as
/// x); an empty cell or a value of 0 or less is not measured; T is default_temperature_c when
/// the row has none.
WaterAnalysis water_analysis(const TextGrid& grid, const SpeciationColumns& columns, int row,
                             double default_temperature_c = 25);

struct SpeciationModel;
struct SpeciationWorkspace;

/// Results of one analysis; sized once for a model and rewritten by every `speciate`.
struct SpeciationResult {
    SpeciationStatus status = SpeciationStatus::no_ph;
    int iterations = 0;
    double ionic_strength = 0; // mol/kgw
    double water_activity = 1;
    double water_kg_per_l = 1; // kg of water in a litre of the analysis
    // By species of the model; 0 for a species whose elements the analysis lacks.
    std::vector<double> molality; // mol/kgw
    std::vector<double> activity;
    std::vector<double> log_gamma;
    std::vector<double> share;                              // of the species' element total, 0..1
    std::array<double, k_mineral_count> saturation_index{}; // NaN when not computed
    double log_pco2 = 0;                                    // log atm; NaN when not computed
};

/// A species of the model: its reaction in the master species, with the log K terms summed.
struct ModelSpecies {
    std::string name;
    int charge = 0;
    enum class Gamma : std::uint8_t { wateq, davies, neutral } gamma = Gamma::davies;
    double ion_size = 0, gamma_b = 0;   // a (Å) and b of the WATEQ form
    std::array<double, 6> analytical{}; // log K(T) terms, summed over the rewritten reactions
    double log_k25 = 0, delta_h_kj = 0; // the van 't Hoff part of the sum
    double alkalinity = 0;              // eq/mol
    // By basis: the 11 balanced masters Ca+2, Mg+2, Na+, K+, CO3-2, SO4-2, Cl-, F-, H4SiO4,
    // NH4+, PO4-3, the 6 free ions NO3-, Fe+2, Mn+2, Sr+2, Br-, Li+, then H+ and H2O.
    std::array<double, 19> nu{};
    int element = -1; // the master (basis index) of the element whose share it reports; -1 none
};

/// The speciation model built from a database: the species chosen by rule and the phases.
struct SpeciationModel {
    std::vector<ModelSpecies> species;
    std::array<ModelSpecies, k_mineral_count> minerals; // SI = Σ nu log a + log K part
    ModelSpecies co2_gas;
    std::array<double, k_solute_count> gfw{}; // g/mol of the mg/L of each solute
    /// Index of a species by name; -1 when the model has none.
    int species_index(std::string_view name) const;
};

/// The model, or the message saying what the database lacks.
struct [[nodiscard]] SpeciationModelBuild {
    std::optional<SpeciationModel> model;
    std::string error;
};
/// Every species whose reaction rewritten in master species involves only Ca+2, Mg+2, Na+, K+,
/// CO3-2, SO4-2, Cl-, F-, H4SiO4, H+ and H2O, the acid-base species of NH4+ and PO4-3, and the
/// free ions NO3-, Fe+2, Mn+2, Sr+2, Br-, Li+; the five minerals and CO2(g) from PHASES.
SpeciationModelBuild build_speciation_model(const SpeciesDatabase& database);

/// Working memory of `speciate`, reused from row to row.
struct SpeciationWorkspace {
    /// Memory for the species of the model, and their reactions laid out for the solver.
    explicit SpeciationWorkspace(const SpeciationModel& model);
    /// A species' reaction as the solver walks it: the balanced masters it is made of and the
    /// balances it counts in, found once.
    struct Terms {
        std::array<std::int8_t, 11> master{}; // at most every balanced master
        std::array<double, 11> nu{};
        int count = 0;
        std::array<std::int8_t, 12> row{}; // balances, the alkalinity's among them
        std::array<double, 12> weight{};
        int rows = 0;
        double nu_h = 0, nu_water = 0, z2 = 0;
        std::int8_t fixed = -1; // the free ion it is, -1 for the others
    };
    double kelvin = std::numeric_limits<double>::quiet_NaN(); // what log_k and A, B are for
    std::array<double, 2> debye_huckel{};                     // A and B
    std::vector<double> log_k, log_activity, log_gamma, dlog_gamma, molality;
    std::vector<std::uint8_t> active;
    std::vector<int> active_species;
    std::vector<Terms> terms;
};
/// A result sized for the model.
SpeciationResult make_speciation_result(const SpeciationModel& model);

/// Debye-Hückel A (kg^½/mol^½) and B (kg^½/(mol^½·Å)) of water at the temperature in °C and
/// 1 atm.
std::array<double, 2> debye_huckel_a_b(double temperature_c);

/// Speciates one analysis as an initial solution of 1 kg of water; allocation-free.
void speciate(const SpeciationModel& model, const WaterAnalysis& analysis,
              SpeciationWorkspace& workspace, SpeciationResult& result);

/// One species of a row's speciation, as a list of species shows it.
struct SpeciesLine {
    std::string_view species; // its name in the model
    double molality = 0;      // mol/kgw
    double activity = 0;
    double log_gamma = 0;
    double share = 0; // of its element's total, 0..1
};
/// The species the analysis has, by decreasing share (H+ and OH-, which have none, last).
std::vector<SpeciesLine> species_lines(const SpeciationModel& model,
                                       const SpeciationResult& result);

} // namespace ostreva
