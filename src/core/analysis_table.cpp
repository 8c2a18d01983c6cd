/*
 * Builds the grid that holds the analyses and finds its columns by heading. Row 0 carries the
 * headings: the base columns first, then the fixed vocabulary, then the extra columns read from a
 * text file in a folder. init_stringGrid1_n_analyse must run before complement_initialisation,
 * which adds the later headings without writing the base ones. The lookups and column ranges then
 * work from the heading text, and one form of indice_grid can ask the user about a missing column
 * or create it.
 */
#include "core/analysis_table.h"

#include "core/atomic_file.h"
#include "core/codec.h"
#include "core/text.h"
#include "core/user_dialogs.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <system_error>

namespace ostreva {

namespace {

// The position in this list is the column number, so "Nom" is column 1. An entry removed without
// lowering k_base_column_count still compiles and leaves an empty heading at the end.
constexpr std::array<std::string_view, k_base_column_count> k_base_headings = {
    "n",     "Nom", "Libellé",   "Date",   "Groupe", "Piper", "Schoeller",
    "Stiff", "XY",  "Korjinski", "Phreeq", "Stat",   "TDS"};

// The calculation walks "Ca".."SiO2" and "Ca".."H4SiO4" by position, so this order is load-bearing.
constexpr std::array<std::string_view, k_vocabulary_count> k_vocabulary = {
    "T°C",
    "pH",
    "c25°C",
    "c25Lab",
    "cCALC",
    "cC±%",
    "BCa_ca",
    "BCa_bic",
    "BCa_tds",
    "Bal=0% si HCO3=",
    "Bal=0% si Ca=",
    "Balance",
    "refaire",
    "Cations[meq]",
    "Anions[meq]",
    "Ca",
    "Mg",
    "Na",
    "K",
    "Fer",
    "Fe(II)",
    "Fe(III)",
    "Mn",
    "Sr",
    "Li+",
    "Al",
    "NH4",
    "H3O+",
    "HCO3",
    "CO3",
    "Cl",
    "SO4",
    "PO4",
    "NO3",
    "NO2",
    "HS-",
    "S2-",
    "OH-",
    "H2SiO4",
    "H3SiO4",
    "F",
    "Br",
    "CO2",
    "SiO2",
    "H4SiO4",
    "TOC",
    "18O",
    "13C",
    "a_C14",
    "2H",
    "3H",
    "age3H",
    "eH",
    "densité",
    "O2",
    "Débit",
    "TAC",
    "dureté[°THf]",
    "IEB",
    // the tabs spread the four values over four columns when the table is pasted into a sheet
    "Ryznar\tR-tendance\tLangelier\tL-tendance",
    "Na+K/Na+K+Ca",
    "Cl/Cl+HCO3",
    "Mg/Ca",
    "Sr/Ca",
    "Ca/Mg",
    "Na/K",
    "Ca+Mg",
    "Na+K",
    "Cl/Na",
    "Br/Cl",
    "Act.Rés.Ca",
    "Act.Rés.Ca+Mg",
    "Ca+Mg-Na-K",
    "HCO3+CO3-Cl-SO4",
    "Durov_X_SO4_HCO3",
    "Durov_Y_NaK_Ca",
    "IsCalcite",
    "pHs calcite",
    "IsAragonite",
    "pHs aragonite",
    "IsDolomite",
    "pHs dolomite",
    "IsGypse",
    "IsAnhydrite",
    "pCO2 éq.[atm]",
    "H2CO3 éq.[mmol/L]",
    "CO3calc",
    "CMTD",
    "_TAC",
    "_H2CO3",
    "_HCO3",
    "_CO3",
    "_pCO2",
    "C14calc",
    "C13calc",
    "C13Ouvert",
    "C13Fermé",
    "C13gazOuvert",
    "C13gazFermé",
    "FI",
};

// The heading row is tested too, and cells holding just blanks count as empty. A grid without rows
// gives true.
bool column_is_empty(const TextGrid& grid, int col) {
    for (int r = 0; r < grid.row_count(); ++r)
        if (!trim_view(grid.cell(r, col)).empty())
            return false;
    return true;
}

// 16 characters hold any 32-bit int, the longest being -2147483648 with 11, so the error code of
// to_chars is not tested.
std::string int_text(int value) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The comparison is exact, so the caller trims first: "TDS" is reserved, "tds" is not.
bool is_reserved_heading(std::string_view heading) {
    const auto same = [heading](std::string_view h) { return h == heading; };
    return std::any_of(k_base_headings.begin(), k_base_headings.end(), same) ||
           std::any_of(k_vocabulary.begin(), k_vocabulary.end(), same);
}

} // namespace

const std::array<std::string_view, k_base_column_count>& base_headings() {
    return k_base_headings;
}

const std::array<std::string_view, k_vocabulary_count>& vocabulary_headings() {
    return k_vocabulary;
}

// The new grid has the heading row and one blank row, yet analysis_count is 0: the row count alone
// does not tell how many analyses there are.
void init_stringGrid1_n_analyse(AnalysisTable& table) {
    // the base headings are kept: every later lookup by heading depends on them
    table.grid = TextGrid(2, k_base_column_count);
    for (int c = 0; c < k_base_column_count; ++c)
        table.grid.set(0, c, std::string(k_base_headings[static_cast<std::size_t>(c)]));
    table.analysis_count = 0;
}

// Headings are placed by position: with 13 base columns "T°C" goes to column 13, "pH" to 14, and
// the extra ones follow the vocabulary. Whatever headings stood there are overwritten, while the
// cells of the data rows are not written. Duplicates in extra_columns are not looked for here;
// read_extra_columns drops them beforehand.
void complement_initialisation(AnalysisTable& table,
                               const std::vector<std::string>& extra_columns) {
    const int extra_count = static_cast<int>(extra_columns.size());
    if (table.grid.row_count() == 0)
        table.grid.set_row_count(1);
    table.grid.set_col_count(k_base_column_count + k_vocabulary_count + extra_count);
    for (int i = 0; i < k_vocabulary_count; ++i)
        table.grid.set(0, k_base_column_count + i,
                       std::string(k_vocabulary[static_cast<std::size_t>(i)]));
    for (int i = 0; i < extra_count; ++i)
        table.grid.set(0, k_base_column_count + k_vocabulary_count + i,
                       extra_columns[static_cast<std::size_t>(i)]);
}

AnalysisTable new_analysis_table(const std::vector<std::string>& extra_columns) {
    AnalysisTable table;
    init_stringGrid1_n_analyse(table);
    complement_initialisation(table, extra_columns);
    return table;
}

ExtraColumns read_extra_columns(std::istream& in) {
    return read_extra_columns(
        std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// The bytes are decoded first because the headings they are compared with are UTF-8; otherwise an
// accented one such as "Libellé" would not be recognised as a repeat. Blank lines and lines
// starting with an apostrophe are skipped in silence. The lines Ba, 'note, Ca, Ba give the single
// heading Ba and two warnings, one for Ca and one for the second Ba.
ExtraColumns read_extra_columns(std::string_view bytes) {
    const std::string text = cp1252_to_utf8(bytes);
    ExtraColumns result;
    for (std::string_view line : split_lines(text)) {
        const std::string_view heading = trim_view(line);
        if (heading.empty() || heading.front() == '\'')
            continue;
        // a second column of the same heading would shadow the first in every lookup
        const bool repeated = is_reserved_heading(heading) ||
                              std::find(result.headings.begin(), result.headings.end(), heading) !=
                                  result.headings.end();
        if (repeated) {
            result.warnings.push_back("La colonne supplémentaire <" + std::string(heading) +
                                      "> existe déjà : elle est ignorée.");
            continue;
        }
        result.headings.emplace_back(heading);
    }
    return result;
}

// An absent file is a normal case and gives no columns and no warning; a file that exists but
// cannot be read gives a warning, and the caller still gets a usable, empty list.
ExtraColumns lire_colonnes_supplementaires(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / k_extra_columns_file;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return {};
    // A pipe, a device or a huge file under that name is refused unread: the list is short.
    FileError file_error;
    const std::optional<std::string> bytes = read_file(path, k_max_store_file_bytes, file_error);
    if (!bytes) {
        ExtraColumns result;
        result.warnings.push_back("Le fichier <" + path.string() +
                                  "> ne peut pas être lu : aucune colonne supplémentaire.");
        return result;
    }
    return read_extra_columns(*bytes);
}

// The search runs from the right, so of two columns with the same heading the last one wins. Both
// sides are trimmed, and an empty heading returns -1 at once, since it would otherwise match a
// column without a heading.
int indice_grid(const TextGrid& grid, std::string_view heading) {
    const std::string_view wanted = trim_view(heading);
    if (wanted.empty() || grid.row_count() == 0)
        return -1;
    for (int c = grid.col_count() - 1; c >= 0; --c)
        if (trim_view(grid.cell(0, c)) == wanted)
            return c;
    return -1;
}

// The second member of the result is true when the user chose to quit. An empty heading gives -1
// without a question, and a missing column is created in creation mode but asked about otherwise.
ColumnLookup indice_grid(AnalysisTable& table, std::string_view heading, UserDialogs& dialogs) {
    const int found = indice_grid(table.grid, heading);
    if (found >= 0 || trim_view(heading).empty())
        return {found, false};
    TextGrid& grid = table.grid;
    if (!table.creation_mode) {
        if (dialogs.confirm(missing_column_question(grid.col_count(), heading)))
            return {-1, false};
        return {-1, true};
    }
    if (grid.row_count() == 0)
        grid.set_row_count(1);
    // a column with an empty heading may still hold data (a damaged file): never write over it
    int target = -1;
    for (int c = 0; c < grid.col_count() && target < 0; ++c)
        if (trim_view(grid.cell(0, c)).empty() && column_is_empty(grid, c))
            target = c;
    // With no blank column to reuse, one is added at the right: a grid of 120 columns grows to 121
    // and the new heading goes to column 120.
    if (target < 0) {
        target = grid.col_count();
        grid.set_col_count(target + 1);
    }
    grid.set(0, target, std::string(heading));
    return {target, false};
}

// Yes means continue and No means quit, which is how indice_grid reads the answer; a change of
// this wording has to keep the two in step.
std::string missing_column_question(int col_count, std::string_view heading) {
    std::string text = "0- indice_grid  ";
    text += int_text(col_count);
    text += "/";
    text += int_text(k_base_column_count);
    text += "\n";
    text += "La colonne <";
    text += heading;
    text += "> n'existe pas \n";
    text += " Continuer = Oui\n";
    text += " Quitter = Non\n\n";
    text += "Solution :1\n";
    text += "  Passer par le bouton [ Lire un fichier de données ] après avoir quitté le "
            "programme\n";
    text += "Solution :2\n";
    text += "lire le fichier *.qzd avec Excel, le convertir (séparateur , ) virer les lignes "
            "inutiles puis l'enregistrer en *.xls  ET... le recharger! ";
    return text;
}

namespace {

// Both ends are included. If either heading is missing the default range comes back, so a
// half-known block is never returned. The order of the two columns is not checked.
ColumnRange range_between(const TextGrid& grid, std::string_view first, std::string_view last) {
    const int a = indice_grid(grid, first);
    const int b = indice_grid(grid, last);
    if (a < 0 || b < 0)
        return {};
    return {a, b};
}

} // namespace

// In a table fresh from new_analysis_table this is columns 28 to 56; activity_range goes one
// further, to "H4SiO4" in column 57.
ColumnRange ion_block(const TextGrid& grid) {
    return range_between(grid, "Ca", "SiO2");
}

ColumnRange activity_range(const TextGrid& grid) {
    return range_between(grid, "Ca", "H4SiO4");
}

// The range runs to the last column of the grid, so it takes in the extra columns and any created
// later at the right.
ColumnRange columns_from(const TextGrid& grid, std::string_view heading) {
    const int first = indice_grid(grid, heading);
    if (first < 0)
        return {};
    return {first, grid.col_count() - 1};
}

} // namespace ostreva
