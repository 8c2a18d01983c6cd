#pragma once

#include "chem/calc_options.h"
#include "core/text_grid.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ostreva {

class LanguageTexts;
struct Document;
struct NumberErrors;
struct RowContext;

/// The correction factor of every table column (1 for a column without factor, or when the
/// option is off). Factors that are no number are told to errors when it is given.
std::vector<double> correction_factors_by_column(const TextGrid& table, const CalcOptions& options,
                                                 NumberErrors* errors = nullptr);

/// The HCO3 choice after the three H3O+ passes (items 0, 1, 3 in mode "avec H+"): rewrites the
/// "HCO3" cell (column hco3_column) of the row; does nothing for the other items or modes.
void apply_hco3_choice(RowContext& row, int hco3_column);
/// The HCO3 choice "HCO3 tel que Bal=0%", after the balance of the row (any mode); does nothing
/// for the other items.
void apply_hco3_balance_zero(RowContext& row, int hco3_column);
/// The Al choice, while its option is on: rewrites the "Al" cell of the row; does nothing when
/// the option is off.
void apply_al_choice(RowContext& row, int al_column);

/// The calcium bicarbonate precipitation correction of a run.
class BcaCorrection {
public:
    /// Finds its columns; inactive when the option is off or the table has no "BCa_ca". The
    /// texts give the note written for a row of another water type.
    BcaCorrection(const TextGrid& table, const CalcOptions& options, const LanguageTexts& texts);
    bool active() const { return m_bca_ca >= 0 && m_on; }
    /// Step 13 of a row; the first row may write the group legends of the diagnostic cases.
    void correct_row(RowContext& row, Document& document);
    /// Whether a row of another water type was met (language text 967 is shown once).
    bool other_water_type_seen() const { return m_other_type_seen; }

private:
    double normal(double sigma);
    void write_group_legends(Document& document) const;

    bool m_on = false;
    BcaOptions m_bca;
    int m_bca_ca = -1, m_c25 = -1, m_c25lab = -1, m_group = -1, m_ca = -1, m_hco3 = -1, m_tds = -1;
    bool m_first_row = true;
    bool m_other_type_seen = false;
    std::string m_other_type_text; // " | " and language text 970
    std::mt19937_64 m_random;
};

/// Copies conductivities (item 0 "cCALC => c25Lab", 1 "cCALC => c25°C", 2 "c25Lab => c25°C"),
/// always or only into empty cells; returns the number of cells copied.
int copie_conductivite(TextGrid& table, int analysis_count, int copy_item, bool always);
/// The Yes/No question asked before the conductivity copy, in the given language.
std::string copie_conductivite_question(int copy_item, bool always, const LanguageTexts& texts);
/// The message shown after the conductivity copy, in the given language.
std::string copie_conductivite_report(int copied, int analysis_count, const LanguageTexts& texts);

} // namespace ostreva
