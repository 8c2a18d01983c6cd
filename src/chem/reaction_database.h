#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// log K of a reaction as a function of temperature: the analytical expression when the
/// database gives one, otherwise van 't Hoff from 25 °C with the reaction enthalpy.
struct LogKExpression {
    double log_k25 = 0;
    double delta_h_kj = 0;              // kJ/mol; 0 when the database gives none
    std::array<double, 6> analytical{}; // A1 + A2 T + A3/T + A4 log10 T + A5/T² + A6 T²
    bool has_analytical = false;

    /// log10 K at the temperature in kelvin.
    double at(double kelvin) const;
};

/// One species of a reaction and its stoichiometric coefficient.
struct ReactionTerm {
    std::string species;
    double coefficient = 0;
    friend bool operator==(const ReactionTerm&, const ReactionTerm&) = default;
};

/// A line of SOLUTION_MASTER_SPECIES.
struct MasterSpeciesEntry {
    std::string element;    // "Ca", "S(6)", "Alkalinity"
    std::string species;    // "Ca+2", "SO4-2"
    double alkalinity = 0;  // equivalents of alkalinity per mole of the master species
    double gfw = 0;         // g/mol of the element's total as the database states it
    double element_gfw = 0; // g/mol of the element itself; 0 when the line gives none
};

/// A species of SOLUTION_SPECIES: log a(name) = log K + Σ coefficient · log a(species).
struct SpeciesEntry {
    std::string name;
    int line = 0;                    // line of its reaction, from 1
    std::vector<ReactionTerm> terms; // every other species of the reaction, signed
    LogKExpression log_k;
    std::optional<std::array<double, 2>> gamma; // a (Å) and b of -gamma
};

/// A phase of PHASES: SI = Σ coefficient · log a(species) − log K.
struct PhaseEntry {
    std::string name;    // "Calcite", "CO2(g)"
    std::string formula; // "CaCO3"
    int line = 0;
    std::vector<ReactionTerm> terms; // the dissolved species, signed
    LogKExpression log_k;
};

/// What a speciation needs of a database in the WATEQ4F format.
struct SpeciesDatabase {
    std::vector<MasterSpeciesEntry> masters;
    std::vector<SpeciesEntry> species; // in file order; a later definition follows the earlier
    std::vector<PhaseEntry> phases;
};

/// The database read, or the message naming the line that could not be read.
struct [[nodiscard]] SpeciesDatabaseRead {
    std::optional<SpeciesDatabase> database;
    std::string error;
};

/// Reads SOLUTION_MASTER_SPECIES, SOLUTION_SPECIES and PHASES of a database text (other blocks
/// skipped, "#" starts a comment); a malformed line gives an error naming it, never a crash.
SpeciesDatabaseRead read_species_database(std::string_view text);

/// Charge of a species from its name: "Ca+2" 2, "HCO3-" −1, "CO2" 0.
int species_charge(std::string_view name);

} // namespace ostreva
