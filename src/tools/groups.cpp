/*
 * Carries out the group tools on two places of a document: the "Groupe" cells of the analyses and
 * the legends of the groups. An operation reads what it needs, opens a GroupChange, sends its
 * writes through it and pushes the finished record on the GroupUndo, from which undo_group_change
 * takes it back. Assignment by name splits the legends into parts, folds them when asked and
 * compares them with the names of the analyses. Row 0 of the table is the heading, so analyses
 * count from 1, and a group's number is also the row of its legend.
 */
#include "tools/groups.h"

#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace ostreva {

namespace {

constexpr int k_undo_empty_text = 1134;
constexpr int k_group_count_caption_text = 721;

// The last row that may be read as an analysis. Both limits count: with analysis_count 12 and a
// grid of 10 rows, heading included, the result is 9. A grid without rows gives 0, so loops from 1
// do not run.
int analysis_rows(const Document& document) {
    return std::max(0,
                    std::min(document.table.analysis_count, document.table.grid.row_count() - 1));
}

// Legends are read at row = group and column 1, so the grid needs more than k_group_count rows and
// at least two columns before a cell is touched.
bool has_legends(const Document& document) {
    return document.groups.row_count() > k_group_count && document.groups.col_count() > 1;
}

// Gives an empty text when the legend grid is too small, which lets callers loop over every group
// without a check of their own. The group itself must lie within 1..k_group_count.
std::string legend(const Document& document, int group) {
    return has_legends(document) ? document.groups.cell(group, 1) : std::string();
}

// -1 unless the trimmed text is digits only: "2a", "-3" or "1,5" name no group
int whole_number(std::string_view text) {
    const std::string_view digits = trim_view(text);
    // The first character is tested because from_chars would accept a minus sign. Leading zeros
    // pass: "007" gives 7.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return -1;
    int value = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end test refuses a number followed by other text, the error test one too large for an
    // int.
    if (error != std::errc() || end != digits.data() + digits.size())
        return -1;
    return value;
}

int first_group_or_one(int first_group) {
    return first_group >= 1 && first_group <= k_group_count ? first_group : 1;
}

// Guards against a heading that was not found (column below 0) and nothing else; the row must
// exist in the grid.
std::string cell_or_empty(const Document& document, int row, int column) {
    return column >= 0 ? document.table.grid.cell(row, column) : std::string();
}

int name_column(const Document& document, NameSource source) {
    return indice_grid(document.table.grid, source == NameSource::libelles ? "Libellé" : "Nom");
}

// Common end of the operations. finish() consumes the change, and the record must be asked whether
// it is empty before it is moved into the undo list. Rewriting cells with the text they already
// hold therefore reports no modification.
GroupOutcome recorded(GroupChange&& change, GroupUndo& undo, std::string message = {}) {
    GroupUndoRecord record = std::move(change).finish();
    GroupOutcome outcome{!record.empty(), std::move(message)};
    undo.push(std::move(record));
    return outcome;
}

} // namespace

// The 0 given for "no group" is itself a usable index: group_colours reads entry 0 of the colour
// table with it.
int group_index(std::string_view group_text) {
    const int value = whole_number(group_text);
    return value >= 1 && value <= k_group_count ? value : 0;
}

const GroupColours& group_colours(const Document& document, std::string_view group_text) {
    return document.couleurs_groupes[static_cast<std::size_t>(group_index(group_text))];
}

// Works on bytes: an accented letter of the list takes two bytes and comes out as one, so the
// result may be shorter than the name. "Forêt" becomes "FORET". A 0xC3 followed by an unlisted
// byte, or standing last, is copied unchanged.
std::string fold_name(std::string_view name) {
    // the second bytes of è é ê ë à â ä ù ü in UTF-8 (all begin with 0xC3); É and the other
    // capitals are left as they are
    constexpr std::pair<char, char> folded_accents[] = {
        {'\xA8', 'E'}, {'\xA9', 'E'}, {'\xAA', 'E'}, {'\xAB', 'E'}, {'\xA0', 'A'},
        {'\xA2', 'A'}, {'\xA4', 'A'}, {'\xB9', 'U'}, {'\xBC', 'U'}};
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\xC3' && i + 1 < name.size()) {
            const auto accent = std::find_if(
                std::begin(folded_accents), std::end(folded_accents),
                [second = name[i + 1]](const auto& entry) { return entry.first == second; });
            if (accent != std::end(folded_accents)) {
                folded += accent->second;
                ++i;
                continue;
            }
        }
        folded += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return folded;
}

// Capping the comma position at the text's size makes the last piece end like the others, and
// start then passes the size and ends the loop. "D, B," is cut into "D", "B" and an empty piece
// that is dropped; the test after the loop then adds the empty part back.
std::vector<std::string> legend_parts(std::string_view legend_text) {
    const std::string_view text = trim_view(legend_text);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string part = trim(text.substr(start, comma - start));
        if (!part.empty())
            parts.push_back(std::move(part));
        start = comma + 1;
    }
    // the one empty part a user can mean: "D, B," also takes the analyses that start with ""
    if (!text.empty() && text.back() == ',')
        parts.emplace_back();
    return parts;
}

// An empty part acts differently in each comparison: equal takes the analyses without a name,
// starts_with takes every analysis, contains takes none. The explicit test is needed for the last,
// since find of an empty text succeeds in any name.
bool name_matches(std::string_view name, std::string_view part, NameComparison comparison) {
    switch (comparison) {
    case NameComparison::equal:
        return name == part;
    case NameComparison::starts_with:
        return name.starts_with(part);
    case NameComparison::contains:
        return !part.empty() && name.find(part) != name.npos;
    }
    return false;
}

GroupOutcome names_to_legends(Document& document, NameSource source, GroupUndo& undo) {
    const int column = name_column(document, source);
    if (column < 0 || !has_legends(document))
        return {};
    GroupChange change(document, "Nom/Libellé => Légende");
    // The row number doubles as the group number, so the loop stops at whichever ends first, the
    // groups or the analyses.
    const int last = std::min(k_group_count, analysis_rows(document));
    for (int row = 1; row <= last; ++row) {
        change.set_legend(row, trim(document.table.grid.cell(row, column)));
        change.set_group(row, std::to_string(row));
    }
    GroupOutcome outcome = recorded(std::move(change), undo);
    // Once the column and the legends are there, the operation reports a modification even if
    // every text was already in place; recorded alone would answer false.
    outcome.modified = true;
    return outcome;
}

// Works in two passes: the names are counted first, in order of first appearance, then the legends
// are cleared and filled from the counts. With "Puits" met 4 times, "Source" once and "Forage" 3
// times, a minimum of 2 and first_group 5, legend 5 becomes "Puits" and legend 6 "Forage". The
// group number advances only on a written legend, so the refused name leaves no gap.
LegendsFromSamples groupe_echantillons_vers_legende(Document& document, bool use_libelle,
                                                    std::string_view prefix_length_text,
                                                    std::string_view minimum_size_text,
                                                    int first_group, GroupUndo& undo) {
    LegendsFromSamples result;
    result.minimum_size = lire_entier(minimum_size_text);
    const int prefix_length = whole_number(prefix_length_text);
    result.prefix_used = prefix_length > 0;
    if (!has_legends(document))
        return result;
    first_group = first_group_or_one(first_group);

    const int column =
        name_column(document, use_libelle ? NameSource::libelles : NameSource::names);
    std::vector<std::pair<std::string, int>> keys;
    for (int row = 1; row <= analysis_rows(document); ++row) {
        std::string key = trim(cell_or_empty(document, row, column));
        // "Puits de ..." cut to 6 gives "Puits ", the same group as a name "Puits"
        if (result.prefix_used)
            key = trim(first_characters(key, prefix_length));
        // an empty key would make a legend that no assignment can use
        if (key.empty())
            continue;
        const auto found = std::find_if(keys.begin(), keys.end(),
                                        [&key](const auto& entry) { return entry.first == key; });
        // Once k_group_count different keys are held, a new one is ignored however often it
        // follows, while the known ones go on being counted.
        if (found != keys.end())
            ++found->second;
        else if (static_cast<int>(keys.size()) < k_group_count)
            keys.emplace_back(std::move(key), 1);
    }

    // Clearing and then writing the same legend is harmless for undo, because GroupChange
    // remembers the first previous text of a cell.
    GroupChange change(document, "Echantillons => Légende");
    for (int group = first_group; group <= k_group_count; ++group)
        change.set_legend(group, std::string());
    int group = first_group;
    for (auto& [key, count] : keys) {
        if (group > k_group_count)
            break;
        if (count >= result.minimum_size) {
            change.set_legend(group++, std::move(key));
            ++result.legends_written;
        }
    }
    result.outcome = recorded(std::move(change), undo,
                              std::to_string(result.legends_written) +
                                  " groupes générés, composés au minimum de " +
                                  std::to_string(result.minimum_size) + " échantillons");
    return result;
}

// Groups are tried in ascending order, and for each one every part of its legend against every
// analysis. With the target all, a later match overwrites an earlier one, so the highest matching
// group stays; with unassigned, the first match fills the cell and protects it from the groups
// that follow.
GroupOutcome assign_groups_by_names(Document& document, const GroupingOptions& options,
                                    bool clear_first, GroupUndo& undo) {
    const int group_column = indice_grid(document.table.grid, "Groupe");
    const int column = name_column(document, options.source);
    const int rows = analysis_rows(document);
    GroupChange change(document, "Traiter");
    int correspondences = 0;
    if (group_column >= 0) {
        if (clear_first)
            for (int row = 1; row <= rows; ++row)
                change.set_group(row, std::string());
        // Names are trimmed and folded once here rather than for every part. The extra element
        // keeps the index equal to the table row; element 0 stays unused.
        std::vector<std::string> names(static_cast<std::size_t>(rows) + 1);
        for (int row = 1; row <= rows; ++row) {
            std::string name = trim(cell_or_empty(document, row, column));
            names[static_cast<std::size_t>(row)] = options.fold_case ? fold_name(name) : name;
        }
        for (int group = 1; group <= k_group_count; ++group) {
            const std::string text = trim(legend(document, group));
            if (text.empty())
                continue;
            for (std::string part : legend_parts(text)) {
                if (options.fold_case)
                    part = fold_name(part);
                for (int row = 1; row <= rows; ++row) {
                    // The cell is read from the grid at each try, so groups given earlier in this
                    // same run count as assigned, and cells emptied by clear_first count as free.
                    if (options.target == AssignmentTarget::unassigned &&
                        !trim_view(document.table.grid.cell(row, group_column)).empty())
                        continue;
                    if (!name_matches(names[static_cast<std::size_t>(row)], part,
                                      options.comparison))
                        continue;
                    change.set_group(row, std::to_string(group));
                    // Counts matches, not analyses: one that matches two parts counts twice here
                    // but appears once in the record, so the two numbers of the message can
                    // differ.
                    ++correspondences;
                }
            }
        }
    }
    GroupUndoRecord record = std::move(change).finish();
    GroupOutcome outcome{true, std::to_string(correspondences) + "  correspondances  trouvées et " +
                                   std::to_string(record.groups.size()) +
                                   " modifications effectuées"};
    undo.push(std::move(record));
    return outcome;
}

GroupOutcome clear_all_groups(Document& document, GroupUndo& undo) {
    GroupChange change(document, "désaffecter tout (groupe=vide)");
    for (int row = 1; row <= analysis_rows(document); ++row)
        change.set_group(row, std::string());
    return recorded(std::move(change), undo);
}

int filled_legend_count(const Document& document) {
    int count = 0;
    for (int group = 1; group <= k_group_count; ++group)
        if (!trim_view(legend(document, group)).empty())
            ++count;
    return count;
}

// A refused count returns before any record is made, so the undo list stays as it was. With a
// count of 3 and first_row 2, rows 2, 3, 4 and 5 get groups 1, 2, 3 and 1; rows above first_row
// keep theirs.
GroupOutcome assign_cyclically(Document& document, int first_row, std::string_view count_text,
                               GroupUndo& undo, const LanguageTexts& texts) {
    const int groups = whole_number(count_text);
    if (groups < 1 || groups > k_group_count)
        return {false, texts.texte_langue(k_group_count_caption_text) + " : 1..30"};
    first_row = std::max(first_row, 1);
    GroupChange change(document, "=> 1..30");
    for (int row = first_row; row <= analysis_rows(document); ++row)
        change.set_group(row, std::to_string((row - first_row) % groups + 1));
    return recorded(std::move(change), undo);
}

std::string legends_clipboard_text(const Document& document) {
    std::string text;
    for (int group = 1; group <= k_group_count; ++group) {
        const std::string current = legend(document, group);
        // A single empty legend is copied as a blank line, which keeps those after it at their
        // place. The last group is tested first so that no legend beyond it is read.
        if (current.empty() && (group == k_group_count || legend(document, group + 1).empty()))
            break;
        text += current;
        text += "\r\n";
    }
    return text;
}

GroupOutcome legends_copied() {
    return {true, "le tableau des groupes est copié dans le presse-papier"};
}

// Inverse of legends_clipboard_text. A blank line inside the text empties the legend at its place,
// groups that receive no line keep theirs, and lines beyond the last group are ignored. An empty
// text gives one empty line, removed below, so nothing changes.
GroupOutcome paste_legends(Document& document, std::string_view text, int first_group,
                           GroupUndo& undo) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    // a text that ends with a line end does not mean one more, empty, legend
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();

    GroupChange change(document, "Coller");
    int group = first_group_or_one(first_group);
    for (std::string& line : lines) {
        if (group > k_group_count)
            break;
        change.set_legend(group++, std::move(line));
    }
    return recorded(std::move(change), undo);
}

GroupOutcome sort_legends(Document& document, int first_group, GroupUndo& undo) {
    first_group = first_group_or_one(first_group);
    std::vector<std::pair<std::string, std::string>> sorted; // key, legend
    for (int group = first_group; group <= k_group_count; ++group) {
        std::string text = trim(legend(document, group));
        // std::move is only a cast here: the text is moved when the pair is built, after fold_name
        // has returned its key, so the key is made from the full text.
        if (!text.empty())
            sorted.emplace_back(fold_name(text), std::move(text));
    }
    // Stable, so that legends with the same folded key, such as "puits" and "PUITS", keep the
    // order of their groups.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    GroupChange change(document, "Trier");
    for (int group = first_group; group <= k_group_count; ++group) {
        const auto index = static_cast<std::size_t>(group - first_group);
        // Empty legends were not collected, so they gather at the end: "b", "" and "A" in groups 1
        // to 3 become "A", "b" and "".
        change.set_legend(group,
                          index < sorted.size() ? std::move(sorted[index].second) : std::string());
    }
    return recorded(std::move(change), undo);
}

GroupOutcome clear_legends(Document& document, int first_group, GroupUndo& undo) {
    GroupChange change(document, "Effacer");
    for (int group = first_group_or_one(first_group); group <= k_group_count; ++group)
        change.set_legend(group, std::string());
    return recorded(std::move(change), undo);
}

// The text is not checked against 1..30; one that names no group is still written, and group_index
// then answers 0 for it.
GroupOutcome groupe_tous(Document& document, std::string_view group_text, GroupUndo& undo) {
    GroupChange change(document, "Groupe");
    const std::string text = trim(group_text);
    for (int row = 1; row <= analysis_rows(document); ++row)
        change.set_group(row, text);
    return recorded(std::move(change), undo);
}

// GroupUndo::undo also answers false when the rows no longer match the record, so the same message
// covers that case and an empty list.
GroupOutcome undo_group_change(Document& document, GroupUndo& undo, const LanguageTexts& texts) {
    if (undo.undo(document))
        return {true, {}};
    return {false, texts.texte_langue(k_undo_empty_text)};
}

} // namespace ostreva
