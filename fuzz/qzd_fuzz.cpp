/*
 * Feeds arbitrary bytes to the .qzd parser and traps when a result breaks a rule the program
 * counts on. A refused input must carry a message; an accepted one must keep its counts within
 * range, then be written and parsed again. The current document and the texts are built once and
 * shared by all inputs, while the dialogs are made anew for each.
 */
#include "core/document.h"
#include "core/language.h"
#include "core/user_dialogs.h"
#include "io/qzd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Answers the groups question from the input's length, so that both answers get explored.
struct ScriptedDialogs final : ostreva::UserDialogs {
    std::string answer;
    void inform(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::string choose(const std::string&, const std::string&,
                       const std::vector<std::string>&) override {
        return answer;
    }
};

const ostreva::LanguageTexts& texts() {
    static const ostreva::LanguageTexts french;
    return french;
}

const ostreva::Document& current_document() {
    static const ostreva::Document document = [] {
        // Built on the first input only; later inputs get the same const document, so no run can
        // influence the next.
        ostreva::Document d = ostreva::new_document();
        d.groups.set(1, 1, "Karst"); // a legend, so that the groups question is asked
        d.piper_labels_a[1] = {1, 2, 3, 4, "A", true};
        return d;
    }();
    return document;
}

// Traps rather than using assert, so the check also holds in builds that define NDEBUG, and the
// fuzzer records the input as a crash.
void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ScriptedDialogs dialogs;
    // An even length answers "O", an odd one "N"; the empty input counts as even.
    dialogs.answer = size % 2 == 0 ? "O" : "N";
    const ostreva::QzdRead result =
        ostreva::parse_qzd(bytes, true, current_document(), dialogs, texts());
    if (!result.ok()) {
        require(!result.error.empty());
        return 0;
    }
    const ostreva::AnalysisTable& table = result.document.table;
    require(table.analysis_count >= 0 && table.analysis_count <= ostreva::k_max_analyses);
    // One heading row plus one row for each analysis, but never fewer than two: 0 or 1 analysis
    // gives 2 rows, 5 give 6.
    require(table.grid.row_count() ==
            (table.analysis_count + 1 < 2 ? 2 : table.analysis_count + 1));
    require(result.document.groups.row_count() > ostreva::k_group_count);
    require(result.document.schoeller.slots_in_use >= 0 &&
            result.document.schoeller.slots_in_use <= 25);
    require(result.document.stiff.slots_in_use >= 0 && result.document.stiff.slots_in_use <= 40);
    // whatever is accepted must be writable and, written, readable again
    const ostreva::QzdBytes written = ostreva::qzd_bytes(result.document);
    const ostreva::QzdRead again =
        ostreva::parse_qzd(written.bytes, false, result.document, dialogs, texts());
    const ostreva::TextGrid& grid = table.grid;
    // The second reading must succeed only when the first three headings are the standard ones;
    // with other headings it merely has to return.
    if (grid.cell(0, 0) == "n" && grid.cell(0, 1) == "Nom" && grid.cell(0, 2) == "Libellé")
        require(again.ok() && again.document.table.analysis_count == table.analysis_count);
    return 0;
}
