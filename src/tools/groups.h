#pragma once

#include "core/document.h"
#include "tools/group_undo.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

class LanguageTexts;

/// What a group operation did and what the user must be told (empty: nothing to show).
struct GroupOutcome {
    bool modified = false; // the table must be marked modified
    std::string message;
};

/// Which text of an analysis names it for the group tools.
enum class NameSource { names, libelles };
/// How a legend part is compared with a name ("comparaison").
enum class NameComparison { equal, starts_with, contains };
/// Which analyses an assignment may change ("cible ").
enum class AssignmentTarget { all, unassigned };

/// The choices of the grouping panel.
struct GroupingOptions {
    NameSource source = NameSource::names;
    NameComparison comparison = NameComparison::equal;
    AssignmentTarget target = AssignmentTarget::all;
    bool fold_case = true; // "majuscule = minuscule"
};

/// Group 1..30 named by a "Groupe" cell; 0 for an empty cell, text or a number outside 1..30.
int group_index(std::string_view group_text);
/// The colours a "Groupe" cell is drawn with: its group's, group 0's when it has none.
const GroupColours& group_colours(const Document& document, std::string_view group_text);

/// A name folded for comparison: è é ê ë to e, à â ä to a, ù ü to u, then ASCII upper case.
std::string fold_name(std::string_view name);
/// The parts of a legend, split at commas and trimmed; empty parts between commas are dropped,
/// a trailing comma gives a last empty part.
std::vector<std::string> legend_parts(std::string_view legend);
/// True when a name matches a legend part under a comparison (both already folded or not).
bool name_matches(std::string_view name, std::string_view part, NameComparison comparison);

/// "Nom/Libellé => Légende": group r takes the name of analysis r as legend and analysis r
/// joins group r, for r = 1..30 while there are analyses.
GroupOutcome names_to_legends(Document& document, NameSource source, GroupUndo& undo);

/// What "Echantillons => Légende" did beyond its message.
struct LegendsFromSamples {
    GroupOutcome outcome;
    int legends_written = 0;
    int minimum_size = 0;
    bool prefix_used = false; // a number of leading characters was given
};
/// "Echantillons => Légende": the legends from `first_group` to 30 are cleared, then the names
/// (or libellés) met at least `minimum_size_text` times, trimmed and cut to their first
/// `prefix_length_text` characters, become the legends from `first_group` on.
LegendsFromSamples groupe_echantillons_vers_legende(Document& document, bool use_libelle,
                                                    std::string_view prefix_length_text,
                                                    std::string_view minimum_size_text,
                                                    int first_group, GroupUndo& undo);

/// "Traiter": assigns the analyses whose name matches a part of a group's legend to that group;
/// `clear_first` empties every group before.
GroupOutcome assign_groups_by_names(Document& document, const GroupingOptions& options,
                                    bool clear_first, GroupUndo& undo);

/// "désaffecter tout (groupe=vide)": empties every analysis's group.
GroupOutcome clear_all_groups(Document& document, GroupUndo& undo);

/// Number of non-empty legends, the group count "=> 1..30" offers.
int filled_legend_count(const Document& document);
/// "=> 1..30": analyses from `first_row` to the last get groups 1, 2, ..., m, 1, 2, ...; a
/// count outside 1..30 changes nothing and says why, in the language of texts.
GroupOutcome assign_cyclically(Document& document, int first_row, std::string_view count_text,
                               GroupUndo& undo, const LanguageTexts& texts);

/// "Copier": the legends of groups 1..30, each line ended by CR LF, up to the first two empty
/// legends in a row.
std::string legends_clipboard_text(const Document& document);
/// "Copier": the clipboard text is left to the caller; this is what the user is told.
GroupOutcome legends_copied();

/// "Coller": the lines of a text (LF or CR LF, one trailing empty line ignored) become the
/// legends from `first_group` on, up to group 30.
GroupOutcome paste_legends(Document& document, std::string_view text, int first_group,
                           GroupUndo& undo);

/// "Trier": the non-empty legends from `first_group` to 30, trimmed and sorted without regard
/// to case, are written back from `first_group` on; the legends above stay.
GroupOutcome sort_legends(Document& document, int first_group, GroupUndo& undo);

/// "Effacer": empties the legends from `first_group` to 30.
GroupOutcome clear_legends(Document& document, int first_group, GroupUndo& undo);

/// Sets every analysis's group to a text (trimmed).
GroupOutcome groupe_tous(Document& document, std::string_view group_text, GroupUndo& undo);

/// "Annuler la dernière modification": takes back the newest group operation, or says there is
/// none in the language of texts.
GroupOutcome undo_group_change(Document& document, GroupUndo& undo, const LanguageTexts& texts);

} // namespace ostreva
