#pragma once

#include <string>

namespace ostreva {

/// The title and text of a question the window asks before a group operation; the window
/// chooses the buttons.
struct GroupQuestion {
    std::string title;
    std::string text;
    friend bool operator==(const GroupQuestion&, const GroupQuestion&) = default;
};

/// Before "Nom/Libellé => Légende" (buttons "Noms", "Libellés", Cancel).
GroupQuestion names_to_legends_question();
/// Before "Echantillons => Légende" (buttons "Noms", "Libellés", Cancel).
GroupQuestion samples_to_legends_question();
/// Before "Traiter": Yes empties every group first.
GroupQuestion assignment_question();
/// Before "désaffecter tout (groupe=vide)".
GroupQuestion clear_all_question();
/// Before "=> 1..30", offering the number of filled legends.
GroupQuestion cyclic_question(int filled_legends);
/// Before "Coller", shown beside the clipboard text.
GroupQuestion paste_question();
/// Before "Trier".
GroupQuestion sort_question();
/// Before "Effacer".
GroupQuestion clear_legends_question();
/// Before taking back the operation with the given caption.
GroupQuestion undo_question(const std::string& operation);

} // namespace ostreva
