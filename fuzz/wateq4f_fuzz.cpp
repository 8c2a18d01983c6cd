/*
 * Runs the same arbitrary bytes through two readers, one for a WATEQ4F database and one for a
 * saved constants table. The database reader must give a table that begins with the built-in one,
 * whatever the input; its constants are then worked out and the result is saved and reloaded. The
 * second reader may refuse the text, and its table is checked only when it accepts.
 */
#include "chem/constants.h"
#include "chem/wateq4f.h"
#include "core/codec.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Built once and kept, since the cell comparison asks for it again at each step of its loops.
const ostreva::ConstantsTable& builtin() {
    static const ostreva::ConstantsTable table = ostreva::builtin_constants(false);
    return table;
}

// What the program keeps of a table, saved as "wateq4f_comma.dat" and loaded again, is the table.
void require_saved_table_reads_back(const ostreva::ConstantsTable& table) {
    // Takes the same route as a file on disk: the text is encoded to Windows-1252 and decoded
    // again, so a cell altered by the encoding shows as a difference.
    const std::string saved = ostreva::utf8_to_cp1252(ostreva::wateq4f_comma_text(table)).bytes;
    const std::optional<ostreva::ConstantsTable> again =
        ostreva::lire_wateq4f_comma(ostreva::cp1252_to_utf8(saved));
    require(again.has_value());
    require(again->grid.row_count() == table.grid.row_count());
    for (int row = 0; row < table.grid.row_count(); ++row)
        for (int col = 0; col < table.grid.col_count(); ++col)
            require(again->grid.cell(row, col) == table.grid.cell(row, col));
}

} // namespace

// The bytes as the program reads a database file: Windows-1252 text, read as a database, its
// constants worked out at 25 °C; and as a saved constants table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text =
        ostreva::cp1252_to_utf8(std::string_view(reinterpret_cast<const char*>(data), size));

    std::vector<ostreva::ConstantsProblem> problems;
    ostreva::ConstantsTable database = ostreva::read_wateq4f(text, problems);
    require(database.grid.row_count() >= builtin().grid.row_count());
    // The built-in rows must come first and unchanged, so that row numbers valid for the built-in
    // table stay valid; rows taken from the input can only follow them.
    for (int row = 0; row < builtin().grid.row_count(); ++row)
        for (int col = 0; col < builtin().grid.col_count(); ++col)
            require(database.grid.cell(row, col) == builtin().grid.cell(row, col));
    const int limit_row = ostreva::calcul_tous_les_KT(database, 25);
    // The returned row must be a valid index into the grid, 0 included.
    require(limit_row >= 0 && limit_row < database.grid.row_count());
    require_saved_table_reads_back(database);

    std::optional<ostreva::ConstantsTable> saved = ostreva::lire_wateq4f_comma(text);
    if (saved) {
        // The problems found are not judged; the call is there to run the check on a table of
        // arbitrary content.
        const std::vector<ostreva::ConstantsProblem> saved_problems =
            ostreva::check_wateq4f_comma(*saved);
        (void)saved_problems;
        const int saved_limit_row = ostreva::calcul_tous_les_KT(*saved, 25);
        require(saved_limit_row >= 0 && saved_limit_row < saved->grid.row_count());
    }
    return 0;
}
