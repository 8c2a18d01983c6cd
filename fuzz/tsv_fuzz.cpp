/*
 * Sends arbitrary bytes through the general document reader as a .tsv table, then checks that
 * writing and rereading lose nothing. The first reading goes through read_document with dialogs
 * that decline; the second calls read_tsv directly on the written text. Both get the same extra
 * columns, without which the two grids could differ in their columns for reasons unrelated to the
 * writer.
 */
#include "core/document.h"
#include "core/language.h"
#include "core/user_dialogs.h"
#include "io/data_file.h"
#include "io/tsv_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Declines whatever the reader asks, as a user who wants nothing guessed would.
struct DecliningDialogs final : ostreva::UserDialogs {
    void inform(const std::string&) override {}
    bool confirm(const std::string&) override { return false; }
    std::string choose(const std::string&, const std::string&,
                       const std::vector<std::string>&) override {
        // The empty answer stands for no choice.
        return {};
    }
};

const ostreva::LanguageTexts& texts() {
    static const ostreva::LanguageTexts french;
    return french;
}

const ostreva::Document& current_document() {
    static const ostreva::Document document = ostreva::new_document();
    return document;
}

const std::vector<std::string>& extra_columns() {
    static const std::vector<std::string> columns{"Forage", "Cote"};
    return columns;
}

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostreva::OpenedFile file;
    file.name = "fuzz.tsv";
    file.kind = ostreva::FileKind::tsv_table;
    // The explicit size keeps zero bytes inside the input; a plain C string would end at the first
    // one.
    file.bytes.assign(reinterpret_cast<const char*>(data), size);
    DecliningDialogs dialogs;
    const ostreva::DocumentRead result = ostreva::read_document(
        file, ostreva::ReadMode::full, current_document(), dialogs, texts(), extra_columns());
    if (!result.ok()) {
        // A refusal without a message would leave the user with no reason, so it counts as a
        // failure too.
        require(!result.error.empty());
        return 0;
    }
    const ostreva::AnalysisTable& table = result.document.table;
    require(table.analysis_count >= 0 && table.analysis_count <= ostreva::k_max_analyses);
    // Row 0 holds the headings, so n analyses need at least n + 1 rows; more are allowed.
    require(table.grid.row_count() >= table.analysis_count + 1);
    // whatever is accepted, written as a .tsv and read again, gives back every cell
    const std::string written = ostreva::write_tsv(table);
    const ostreva::TsvRead again = ostreva::read_tsv(written, extra_columns());
    require(again.ok());
    const ostreva::AnalysisTable& back = again.document.table;
    // Both dimensions are compared before the cells, so that the loop below stays inside both
    // grids.
    require(back.analysis_count == table.analysis_count);
    require(back.grid.col_count() == table.grid.col_count());
    // Starts at row 0, so the headings must survive as well as the values.
    for (int row = 0; row <= table.analysis_count; ++row)
        for (int col = 0; col < table.grid.col_count(); ++col)
            require(back.grid.cell(row, col) == table.grid.cell(row, col));
    return 0;
}
