#include "ui/kit/program_language.h"

namespace ostreva {

LanguageTexts& current_language_texts() {
    static LanguageTexts texts;
    return texts;
}

std::string texte_langue(int n) {
    return current_language_texts().texte_langue(n);
}

} // namespace ostreva
