#pragma once

#include "core/analysis_table.h"
#include "core/ions.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ostreva {

/// A column of the analysis table and the species of the ion table it holds. The species points
/// into the ion table it was found in, which must outlive it.
struct IonColumn {
    int column = -1;                        // -1 when the table has no such heading
    int ion = 0;                            // position 1..31 in the ion table, 0 for no species
    const IonProperties* species = nullptr; // null when the heading names no species
};

/// The major ions of the Piper, Schoeller and Stiff diagrams.
enum class MajorIon { ca, mg, na, k, cl, so4, hco3, co3, no3 };
inline constexpr int k_major_ion_count = 9;

/// Heading of a major ion, which is also the name of its species: "Ca", "HCO3".
std::string_view major_ion_heading(MajorIon ion);
/// The major ion of a heading compared as it is; none for another heading.
std::optional<MajorIon> major_ion_of(std::string_view heading);

/// The columns of the major ions of a table with their species, found once for a whole table.
struct IonColumns {
    std::array<IonColumn, k_major_ion_count> major;
    /// The column of a major ion.
    const IonColumn& operator[](MajorIon ion) const { return major[static_cast<std::size_t>(ion)]; }
};

/// Each major ion's column by heading (`indice_grid`) and its species by trimmed name.
IonColumns ion_columns(const TextGrid& grid, const IonTable& ions);

/// The columns of a range whose trimmed heading is the exact name of a species
/// (`indice_ion`), in column order; none for an invalid range.
std::vector<IonColumn> species_columns(const TextGrid& grid, const IonTable& ions,
                                       ColumnRange range);

/// mg/L of a row's cell of the column (`lire_nombre`); 0 for an absent column or a cell
/// outside the table, without reading it.
double ion_mg_l(const TextGrid& grid, const IonColumn& column, int row);
/// meq/L of a row's cell of the column: `mg_to_meq` of its species and of `ion_mg_l`.
double ion_meq_l(const TextGrid& grid, const IonColumn& column, int row);

/// The major ions of one analysis in meq/L.
struct MajorIons {
    double ca = 0, na = 0, k = 0, mg = 0;
    double cl = 0, no3 = 0, so4 = 0, hco3 = 0, co3 = 0;
    friend bool operator==(const MajorIons&, const MajorIons&) = default;
};

/// meq/L of a row's major-ion cells as `ion_meq_l` reads them, negative and non-finite values
/// included; NO3 is not read and stays 0 when without_no3.
MajorIons major_ions_meq(const TextGrid& grid, const IonColumns& columns, int row,
                         bool without_no3 = false);

} // namespace ostreva
