#pragma once

#include <QString>

#include <string_view>

namespace ostreva {

class LanguageTexts;

/// A heading of a group, style, constants or ion table as the window shows it: the files keep
/// the French headings ("Légende", "Fond", "minéral_ions", "charge"...), the windows show the
/// language text of each known one; any other heading is shown as stored.
QString table_heading_text(std::string_view heading, const LanguageTexts& texts);

} // namespace ostreva
