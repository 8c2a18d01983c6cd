#include "ui/kit/program_language.h"

#include "ui/kit/qt_text.h"

namespace ostreva {

LanguageTexts& current_language_texts() {
    static LanguageTexts texts;
    return texts;
}

std::string texte_langue(int n) {
    return current_language_texts().texte_langue(n);
}

QString language_text(int number) {
    return qt_text(current_language_texts().texte_langue(number));
}

} // namespace ostreva
