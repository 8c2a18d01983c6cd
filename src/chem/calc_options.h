#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {

/// Activity models, by the item index of the "Approximation" choice.
enum class ActivityModel : int {
    wateq_debye_huckel = 0,
    debye_huckel_simple = 1,
    debye_huckel = 2,
    guntelberg = 3,
    davies = 4,
    ion_pairs = 5, // the speciation of the database; the other cells as under item 0
};

/// The HCO3 choice, by item index.
enum class Hco3Choice : int {
    equals_h = 0,
    from_co2 = 1,
    unchanged = 2,
    zero = 3,
    balance_zero = 4
};
/// The Al choice, by item index.
enum class AlChoice : int { equals_h = 0, four_h = 1, unchanged = 2, zero = 3 };

/// The five fields of the calcium bicarbonate precipitation correction and its two switches.
struct BcaOptions {
    double tds_coefficient = 0.85;     // k, TDS = k × EC
    double tds_limit = 20;             // L, mg/L
    std::string tds_limit_text = "20"; // the L field as typed, quoted in the group legends
    double tds_blur = 20;              // σT, mg/L
    double balance_limit = 5;          // Lb, %
    double balance_blur = 5;           // σB, %
    bool second_group_item = false;    // "Calcul limité aux Groupe suivants" on its second item
    bool reassign_groups = false;      // "Réaffecter tous les Groupes"
};

/// Everything a calculation run reads besides the table, the constants and the ion properties.
struct CalcOptions {
    int activity_model = 0;              // ActivityModel item index; any other gives log γ = 0
    bool with_h = true;                  // mode "avec H+" (false: "sans H+")
    std::string temperature_text = "25"; // Edit3: Tc, and the temperature of rows without "T°C"
    bool tds_without_sio2 = false;       // "TDS sans SiO2"
    bool concentration_factors = false;  // "calcul du facteur de concentration"
    int hco3_choice = static_cast<int>(Hco3Choice::unchanged);
    bool alu_on = false; // "Calcul de Al 3+"
    int alu_choice = static_cast<int>(AlChoice::unchanged);
    bool correction_factors_on = false; // "Facteurs correctifs "
    /// Factor texts by heading of the ion block ("1.0" unless changed); read with lire_nombre.
    std::vector<std::pair<std::string, std::string>> correction_factors;
    bool bca_on = false; // "Calcul précipitation BCa"
    BcaOptions bca;
    double tritium_a0 = 8.1;          // setting "CO"
    double tritium_half_life = 12.32; // setting "T1/2", years
    /// Seed of the BCa blurring; drawn from the system when absent.
    std::optional<std::uint64_t> seed;
    /// The XY window's frequency panel is shown: no pH message.
    bool frequency_panel_shown = false;
};

} // namespace ostreva
