#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ostreva {

struct AnalysisTable;

/// One species of the ion property table.
struct IonProperties {
    std::string name;            // heading it serves, "Ca"
    double molar_mass = 0;       // g/mol
    std::string molar_mass_text; // as entered
    int charge = 0;
    double molar_conductivity = 0; // S·cm²/mol, used as µS/cm per mmol/L
    std::string molar_conductivity_text;
    double ion_size = 0; // a of the Debye-Hückel term
    double b = 0;        // WATEQ b
    friend bool operator==(const IonProperties&, const IonProperties&) = default;
};

inline constexpr int k_ion_count = 31;

/// The 31 species, indexed 1..31 (entry 0 unused).
struct IonTable {
    std::array<IonProperties, k_ion_count + 1> entries;
    friend bool operator==(const IonTable&, const IonTable&) = default;
};

/// The default content of `table_ions`.
IonTable table_ions_defaut();

/// Position 1..31 of a species by exact comparison of the untrimmed name, or 0.
int indice_ion(const IonTable& table, std::string_view name);
/// Property of a species by trimmed name: 'M' molar mass, 'Q' charge, 'X' molar conductivity,
/// 'A' ion size, 'B' coefficient b; 0 for an unknown species or letter.
double propriete_ion(const IonTable& table, char letter, std::string_view name);
/// The species of a trimmed name, compared with each trimmed entry name; null for none.
const IonProperties* find_species(const IonTable& table, std::string_view name);

/// mmol/L of a value in mg/L; unchanged when the heading is not a species.
double mg_to_mmol(const IonTable& table, std::string_view heading, double mg_l);
/// meq/L of a value in mg/L; mmol/L for a species of charge 0.
double mg_to_meq(const IonTable& table, std::string_view heading, double mg_l);
/// meq/L of a value in mg/L of a species: mmol/L for a charge of 0, the value unchanged for no
/// species or a molar mass of 0.
double mg_to_meq(const IonProperties* species, double mg_l);
/// mg/L of a value in mmol/L; unchanged when the heading is not a species.
double mmol_to_mg(const IonTable& table, std::string_view heading, double mmol_l);

/// The three concentration units of the program.
enum class Unit { mg_l, meq_l, mmol_l };
/// Name of a unit as every caption and file marker writes it: "mg/L", "meq/L", "mmol/L".
std::string_view unit_name(Unit unit);
/// The number of a cell converted from mg/L to the unit; 0 for an empty or absent heading, the
/// number unchanged for a heading that is not a species.
double value_in_unit(const AnalysisTable& analyses, const IonTable& table, int row,
                     std::string_view heading, Unit unit);

} // namespace ostreva
