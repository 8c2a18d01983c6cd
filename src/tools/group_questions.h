#pragma once

#include <string>

namespace ostreva {

class LanguageTexts;

/// The title and text of a question the window asks before a group operation, in the language of
/// the texts given; the window chooses the buttons.
struct GroupQuestion {
    std::string title;
    std::string text;
    friend bool operator==(const GroupQuestion&, const GroupQuestion&) = default;
};

/// Before "Nom/Libellé => Légende" (buttons "Noms", "Libellés", Cancel).
GroupQuestion names_to_legends_question(const LanguageTexts& texts);
/// Before "Echantillons => Légende" (buttons "Noms", "Libellés", Cancel).
GroupQuestion samples_to_legends_question(const LanguageTexts& texts);
/// Before "Traiter": Yes empties every group first.
GroupQuestion assignment_question(const LanguageTexts& texts);
/// Before "désaffecter tout (groupe=vide)".
GroupQuestion clear_all_question(const LanguageTexts& texts);
/// Before "=> 1..30", offering the number of filled legends.
GroupQuestion cyclic_question(int filled_legends, const LanguageTexts& texts);
/// Before "Coller", shown beside the clipboard text.
GroupQuestion paste_question();
/// Before "Trier".
GroupQuestion sort_question(const LanguageTexts& texts);
/// Before "Effacer".
GroupQuestion clear_legends_question(const LanguageTexts& texts);
/// Before taking back the operation with the given caption.
GroupQuestion undo_question(const std::string& operation, const LanguageTexts& texts);

} // namespace ostreva
