/*
 * Builds the title and body of each confirmation asked before a group operation. Most wording is
 * looked up by number in the LanguageTexts passed in, with counts, blank lines and question marks
 * joined on here. The functions keep no state and show nothing; the caller gets a plain pair of
 * strings.
 */
#include "tools/group_questions.h"

#include "core/document.h"
#include "core/language.h"

namespace ostreva {

namespace {

// The count sits between texts 170 and 171, so a translation of them has to read correctly around
// a number.
std::string legends_title(const LanguageTexts& texts) {
    return texts.texte_langue(170) + " " + std::to_string(k_group_count) + " " +
           texts.texte_langue(171);
}

} // namespace

GroupQuestion names_to_legends_question(const LanguageTexts& texts) {
    return {legends_title(texts), texts.texte_langue(172) + "\n\n" + texts.texte_langue(173) + " " +
                                      std::to_string(k_group_count) + " " +
                                      texts.texte_langue(174)};
}

GroupQuestion samples_to_legends_question(const LanguageTexts& texts) {
    return {legends_title(texts), texts.texte_langue(172) + "\n\n" + texts.texte_langue(867)};
}

GroupQuestion assignment_question(const LanguageTexts& texts) {
    // The title is left empty; only the body is filled.
    return {{},
            texts.texte_langue(1119) + "\n\n" + texts.texte_langue(1120) + "\n\n" +
                texts.texte_langue(1121)};
}

GroupQuestion clear_all_question(const LanguageTexts& texts) {
    // The closing words are a fixed literal and do not follow the chosen language.
    return {texts.texte_langue(1136), texts.texte_langue(1137) + "\n\n continuer ?"};
}

GroupQuestion cyclic_question(int filled_legends, const LanguageTexts& texts) {
    return {texts.texte_langue(170), texts.texte_langue(688) + "\n\n" + texts.texte_langue(689) +
                                         " " + std::to_string(filled_legends) + " ?"};
}

// Takes no LanguageTexts, so the wording is the same in every language.
GroupQuestion paste_question() {
    return {" Récupérer la liste des groupes du presse-papier",
            " DEBUT DU COLLAGE à PARTIR DU GROUPE COURANT.\n\n Vérifier la cohérence..."};
}

GroupQuestion sort_question(const LanguageTexts& texts) {
    return {{}, texts.texte_langue(936) + " ?"};
}

GroupQuestion clear_legends_question(const LanguageTexts& texts) {
    return {texts.texte_langue(170), texts.texte_langue(813)};
}

// The operation's caption is the entire body, shown exactly as the caller passes it.
GroupQuestion undo_question(const std::string& operation, const LanguageTexts& texts) {
    return {texts.texte_langue(1135), operation};
}

} // namespace ostreva
