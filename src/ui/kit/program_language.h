#pragma once

#include "core/language.h"

#include <string>
#include <string_view>

namespace ostreva {

/// The list the window's captions and messages are fetched from; the language menu and the
/// start-up load it, the windows pass it down to the domain.
LanguageTexts& current_language_texts();

/// Text n of the window's list.
std::string texte_langue(int n);

/// The two-letter code of Qt's translations for a "langage" file name: "fr", "en", "de", "es"
/// for the standard files, the letters before ".txt" of any "*.xx.txt", else "en".
std::string qt_language_code(std::string_view langage);

/// Installs Qt's own texts (file dialogs, standard buttons, context menus) in the language of
/// that "langage" file name, replacing the previous ones; false when Qt has no translation for
/// it, its English texts then showing.
bool set_qt_language(std::string_view langage);

} // namespace ostreva
