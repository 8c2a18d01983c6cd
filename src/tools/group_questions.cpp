#include "tools/group_questions.h"

#include "core/document.h"
#include "core/language.h"

namespace ostreva {

namespace {

std::string legends_title() {
    return texte_langue(170) + " " + std::to_string(k_group_count) + " " + texte_langue(171);
}

} // namespace

GroupQuestion names_to_legends_question() {
    return {legends_title(), texte_langue(172) + "\n\n" + texte_langue(173) + " " +
                                 std::to_string(k_group_count) + " " + texte_langue(174)};
}

GroupQuestion samples_to_legends_question() {
    return {legends_title(), texte_langue(172) + "\n\n" + texte_langue(867)};
}

GroupQuestion assignment_question() {
    return {{}, texte_langue(1119) + "\n\n" + texte_langue(1120) + "\n\n" + texte_langue(1121)};
}

GroupQuestion clear_all_question() {
    return {texte_langue(1136), texte_langue(1137) + "\n\n continuer ?"};
}

GroupQuestion cyclic_question(int filled_legends) {
    return {texte_langue(170), texte_langue(688) + "\n\n" + texte_langue(689) + " " +
                                   std::to_string(filled_legends) + " ?"};
}

GroupQuestion paste_question() {
    return {" Récupérer la liste des groupes du presse-papier",
            " DEBUT DU COLLAGE à PARTIR DU GROUPE COURANT.\n\n Vérifier la cohérence..."};
}

GroupQuestion sort_question() {
    return {{}, texte_langue(936) + " ?"};
}

GroupQuestion clear_legends_question() {
    return {texte_langue(170), texte_langue(813)};
}

GroupQuestion undo_question(const std::string& operation) {
    return {texte_langue(1135), operation};
}

} // namespace ostreva
