#pragma once

#include "core/language.h"

#include <string>

namespace ostreva {

/// The list the window's captions and messages are fetched from; the language menu and the
/// start-up load it, the windows pass it down to the domain.
LanguageTexts& current_language_texts();

/// Text n of the window's list.
std::string texte_langue(int n);

} // namespace ostreva
