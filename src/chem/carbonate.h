#pragma once

#include "chem/activity.h"
#include "core/ions.h"
#include "core/text_grid.h"

#include <string>
#include <vector>

namespace ostreva {

struct ConstantSet;
struct IndexColumns;
struct RowContext;

/// log10 K of the constants of the silica and carbonate steps, at one temperature.
struct CarbonateLogK {
    double k0 = 0, k1 = 0, k2 = 0; // CO2 <=> H2CO3, H2CO3 <=> HCO3-, HCO3- <=> CO3--
    double kc = 0, kr = 0, kd = 0; // calcite, aragonite, dolomite
    double kg = 0, ka = 0;         // gypsum, anhydrite
    double ki13 = 0, ki14 = 0;     // H4SiO4 to H3SiO4-, and to H2SiO4-- (overall)
};
/// The constants of a run's set at tk kelvin.
CarbonateLogK carbonate_log_k(const ConstantSet& set, double tk);

/// Columns of the silica and carbonate steps, found once per run (-1: absent).
struct CarbonateColumns {
    int sio2 = -1, h4sio4 = -1, h3sio4 = -1, h2sio4 = -1, tac = -1;
    int is_calcite = -1, ph_s_calcite = -1, is_aragonite = -1, ph_s_aragonite = -1;
    int is_dolomite = -1, ph_s_dolomite = -1, is_gypse = -1, is_anhydrite = -1;
    int pco2 = -1, h2co3 = -1, co3calc = -1, cmtd = -1, tac_out = -1;       // tac_out: "_TAC"
    int h2co3_share = -1, hco3_share = -1, co3_share = -1, pco2_share = -1; // "_H2CO3" ...
};
/// Finds them by heading.
CarbonateColumns find_carbonate_columns(const TextGrid& table);

/// Writes the silica species and the "SiO2" fields of a row when field 1 of its "SiO2" cell is
/// not empty (sets the row's TK to T + 273.15); k at that temperature.
void write_silica_species(RowContext& row, const CarbonateColumns& columns, const CarbonateLogK& k);

/// Writes the carbonate system, the saturation indices (with Ryznar and Langelier) and the
/// row's carbonate results; k at the row's TK.
void write_carbonate_system(RowContext& row, const CarbonateColumns& columns,
                            const IndexColumns& index_columns, const CarbonateLogK& k);

/// Rewrites every cell of the activity range with its activity fields, the activities going
/// into the working record. The row's A and B must be those of its own TK.
class ActivityFieldWriter {
public:
    /// Finds the columns of the range in the table, once per run.
    ActivityFieldWriter(const TextGrid& table, const IonTable& ions);
    /// Rewrites the cells of row.row and stores log γ, γ and the activities of its species.
    void write(RowContext& row);

private:
    struct Column {
        int column = -1;
        int ion = 0;
        bool neutral = false; // charge 0: the second field holds mmol/L
        int kind = 0;         // as `ActivityColumn::kind`: one γ per kind
    };
    std::vector<Column> m_columns;
    int m_kind_count = 0;
    std::vector<double> m_kind_gamma;
    std::vector<double> m_kind_log_gamma;
    std::vector<std::string> m_kind_text;
    std::vector<char> m_kind_done;
    std::string m_zero_text; // a zero field, the same in every row of a run
    std::string m_buffer;
};

} // namespace ostreva
