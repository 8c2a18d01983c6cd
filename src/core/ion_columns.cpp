/*
 * Ties the ion headings of an analysis table to the species of an ion table and reads
 * concentrations through that link. ion_columns or species_columns looks the headings up once, and
 * the reading functions then use the result row after row. That result holds column numbers and
 * pointers into ions.entries, so it goes stale when columns move or the entries are reallocated.
 */
#include "core/ion_columns.h"

#include "core/numbers.h"
#include "core/text.h"

namespace ostreva {

namespace {

// Indexed by the value of MajorIon in both directions, so the order must follow the enumerators.
constexpr std::array<std::string_view, k_major_ion_count> k_major_headings = {
    "Ca", "Mg", "Na", "K", "Cl", "SO4", "HCO3", "CO3", "NO3"};

} // namespace

std::string_view major_ion_heading(MajorIon ion) {
    return k_major_headings[static_cast<std::size_t>(ion)];
}

// The match is exact: " Ca" or "ca" gives nullopt.
std::optional<MajorIon> major_ion_of(std::string_view heading) {
    for (std::size_t i = 0; i < k_major_headings.size(); ++i)
        if (k_major_headings[i] == heading)
            return static_cast<MajorIon>(i);
    return std::nullopt;
}

IonColumns ion_columns(const TextGrid& grid, const IonTable& ions) {
    IonColumns columns;
    for (std::size_t i = 0; i < k_major_headings.size(); ++i) {
        const std::string_view heading = k_major_headings[i];
        IonColumn& column = columns.major[i];
        column.column = indice_grid(grid, heading);
        column.species = find_species(ions, heading);
        // The species lies inside ions.entries, so the subtraction yields its index there.
        if (column.species != nullptr)
            column.ion = static_cast<int>(column.species - ions.entries.data());
    }
    return columns;
}

std::vector<IonColumn> species_columns(const TextGrid& grid, const IonTable& ions,
                                       ColumnRange range) {
    std::vector<IonColumn> found;
    if (!range.valid())
        return found;
    // Both ends belong to the range: columns 5 to 9 give at most 5 entries.
    found.reserve(static_cast<std::size_t>(range.last - range.first) + 1);
    for (int c = range.first; c <= range.last; ++c) {
        const int ion = indice_ion(ions, trim_view(grid.cell(0, c)));
        if (ion > 0)
            found.push_back({c, ion, &ions.entries[static_cast<std::size_t>(ion)]});
    }
    return found;
}

// A missing column or a row outside the grid reads as 0, which callers cannot tell from a measured
// 0.
double ion_mg_l(const TextGrid& grid, const IonColumn& column, int row) {
    if (column.column < 0 || column.column >= grid.col_count() || row < 0 ||
        row >= grid.row_count())
        return 0;
    return lire_nombre(grid.cell(row, column.column));
}

double ion_meq_l(const TextGrid& grid, const IonColumn& column, int row) {
    return mg_to_meq(column.species, ion_mg_l(grid, column, row));
}

// With without_no3 the nitrate cell is not read at all.
MajorIons major_ions_meq(const TextGrid& grid, const IonColumns& columns, int row,
                         bool without_no3) {
    const auto meq = [&](MajorIon ion) { return ion_meq_l(grid, columns[ion], row); };
    MajorIons major;
    major.ca = meq(MajorIon::ca);
    major.na = meq(MajorIon::na);
    major.k = meq(MajorIon::k);
    major.mg = meq(MajorIon::mg);
    major.cl = meq(MajorIon::cl);
    major.no3 = without_no3 ? 0.0 : meq(MajorIon::no3);
    major.so4 = meq(MajorIon::so4);
    major.hco3 = meq(MajorIon::hco3);
    major.co3 = meq(MajorIon::co3);
    return major;
}

} // namespace ostreva
