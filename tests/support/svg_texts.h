#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace ostreva {

/// What an XML parser makes of an SVG picture: the text of each <text> element in order, or
/// why the file is not well-formed XML (with its line and column).
struct SvgTexts {
    QStringList texts;
    QString error; // empty when the whole file was read
};

inline SvgTexts read_svg_texts(const QByteArray& svg) {
    SvgTexts result;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"text")
            result.texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (reader.hasError())
        result.error = QStringLiteral("%1 at line %2, column %3")
                           .arg(reader.errorString())
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber());
    return result;
}

} // namespace ostreva
