#pragma once

#include "core/text_grid.h"

namespace ostreva {

struct IonTable;
struct NumberErrors;
struct Progress;
struct RowContext;

/// Columns written by the derived indices and isotope steps, found once per run (-1: absent).
struct IndexColumns {
    int ryznar = -1; // "Ryznar\tR-tendance\tLangelier\tL-tendance"
    int hardness = -1, bal_hco3 = -1, bal_ca = -1, ieb = -1, cl_cl_hco3 = -1, nak_naka = -1;
    int mg_ca = -1, sr_ca = -1, ca_mg = -1, na_k = -1, cl_na = -1, na_k_sum = -1, ca_mg_sum = -1;
    int br_cl = -1, alk_ca = -1, alk_ca_mg = -1, chadha_cations = -1, chadha_anions = -1;
    int durov_x = -1, durov_y = -1, eh = -1, c14calc = -1, c13calc = -1, age3h = -1, h3 = -1;
    int c13 = -1, c13_open = -1, c13_closed = -1, c13_gas_open = -1, c13_gas_closed = -1;
};
IndexColumns find_index_columns(const TextGrid& table);

/// Writes the Ryznar and Langelier cell from the saturation pH of calcite.
void write_ryznar_langelier(RowContext& row, const IndexColumns& columns, double ph_s);
/// Writes hardness, the "Bal=0%" columns, ratios, Chadha and Durov coordinates, pe, the
/// carbon-isotope volumes, tritium ages and carbon-13 of one row.
void write_indices(RowContext& row, const IndexColumns& columns);
/// HCO3 in mg/L that would make the row's balance zero.
double hco3_closing_balance(const RowContext& row);

/// Appends the concentration factors to the cells of every species column from "Ca" to
/// "H4SiO4"; false when the user asked to stop. Cells that are no number are told to errors when
/// it is given.
[[nodiscard]] bool concentration_factors(TextGrid& table, int analysis_count, const IonTable& ions,
                                         Progress& progress, NumberErrors* errors = nullptr);

} // namespace ostreva
