#pragma once

#include "chem/constants.h"
#include "core/atomic_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

inline constexpr std::string_view k_wateq4f_file = "wateq4f.dat";
inline constexpr std::string_view k_wateq4f_comma_file = "wateq4f_comma.dat";

/// Adds the reactions of a WATEQ4F database written with tabs after the rows of the table.
void traite_wateq4f_tab(std::string_view text, ConstantsTable& table);
/// Adds the reactions of a WATEQ4F database written with blanks after the rows of the table.
void traite_wateq4f_espace(std::string_view text, ConstantsTable& table);
/// The built-in rows 1 to 3 followed by the reactions of a database (UTF-8 text): the tab
/// reader when any line holds a tab, the blank reader otherwise.
ConstantsTable read_wateq4f(std::string_view text);

/// Something missing or wrong in a constants source: the line it is on (from 1) and what.
struct ConstantsProblem {
    int line = 0;
    std::string what;
    friend bool operator==(const ConstantsProblem&, const ConstantsProblem&) = default;
};
/// `read_wateq4f(text)`, and in problems what the text lacks or holds wrong for a calculation
/// run: no SOLUTION_SPECIES or PHASES part, a constant the run needs that is absent or gives no
/// plausible log K, a log K, enthalpy or expression term that is no finite number or too large.
ConstantsTable read_wateq4f(std::string_view text, std::vector<ConstantsProblem>& problems);

/// The table saved as comma text (UTF-8), one line per row, the first the headings; nullopt
/// when the text has no heading line naming a "cste" column.
std::optional<ConstantsTable> lire_wateq4f_comma(std::string_view text);
/// What a saved table (row k from line k + 1) lacks or holds wrong for a calculation run: a
/// constant the run needs that is absent or gives no plausible log K, a number cell that is no
/// finite number.
std::vector<ConstantsProblem> check_wateq4f_comma(const ConstantsTable& table);
/// Every row of the table, heading included, as comma-text lines ending in CR LF (UTF-8).
std::string wateq4f_comma_text(const ConstantsTable& table);
/// Writes "wateq4f_comma.dat" into the folder in Windows-1252, replacing any previous file.
[[nodiscard]] FileError write_wateq4f_comma(const ConstantsTable& table,
                                            const std::filesystem::path& folder);

/// The constants table as the program starts with it, its "Log(K(T))" and "K(T)" at 25 °C.
struct ConstantsLoad {
    ConstantsTable table;
    std::string error;       // a file that is there but could not be used; empty when none
    int log_k_limit_row = 0; // the last row beyond |log K| 4000 at 25 °C; 0 when none
};
/// From "wateq4f_comma.dat" in the folder, else "wateq4f.dat", else the built-in rows with the
/// fallback; an unreadable or unusable file is skipped with the reason in `error`.
ConstantsLoad load_constants(const std::filesystem::path& folder);
/// From one named file: comma text when it is called "wateq4f_comma.dat", a database otherwise;
/// the built-in rows with the fallback and the reason in `error` when it cannot be used.
ConstantsLoad load_constants_file(const std::filesystem::path& file);

} // namespace ostreva
