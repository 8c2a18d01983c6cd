#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace ostreva {

/// The QString of a UTF-8 text, the encoding of every text in memory.
inline QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The UTF-8 text of a QString.
inline std::string std_text(const QString& text) {
    return text.toStdString();
}

/// Text n of the window's language list as a QString.
QString language_text(int number);

} // namespace ostreva
