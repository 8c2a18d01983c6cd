/*
 * Finds the table column that names a sample, reads its cell and turns the UTF-8 into text that
 * can be drawn. The -1 of label_column may go straight into cell_at, which answers it with an
 * empty view, so a caller needs no test in between. to_qstring decodes and then filters through
 * drawable_text, which takes from allowed_at both the verdict on a character and the step to the
 * next one.
 */
#include "diagrams/framework/sample_text.h"

#include "core/analysis_table.h"

namespace ostreva {

int label_column(const TextGrid& grid, SampleLabel label) {
    switch (label) {
    case SampleLabel::none:
        return -1;
    case SampleLabel::libelle:
        return indice_grid(grid, "Libellé");
    case SampleLabel::name:
        return indice_grid(grid, "Nom");
    case SampleLabel::number:
        return indice_grid(grid, "n");
    case SampleLabel::date:
        return indice_grid(grid, "Date");
    }
    return -1;
}

std::string_view cell_at(const TextGrid& grid, int row, int col) {
    if (col < 0 || col >= grid.col_count() || row < 0 || row >= grid.row_count())
        return {};
    return grid.cell(row, col);
}

namespace {

// Whether XML 1.0 allows the character at `at`, with its length in UTF-16 units in `length` (a
// surrogate pair is one character of two units).
bool allowed_at(const QString& text, qsizetype at, qsizetype& length) {
    const char16_t unit = text[at].unicode();
    length = 1;
    if (unit < 0x20)
        return unit == u'\t' || unit == u'\n' || unit == u'\r';
    if (unit == 0xFFFE || unit == 0xFFFF || QChar::isLowSurrogate(unit))
        return false;
    if (!QChar::isHighSurrogate(unit))
        return true;
    if (at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1].unicode())) {
        length = 2;
        return true;
    }
    return false;
}

} // namespace

QString drawable_text(const QString& text) {
    qsizetype length = 1;
    qsizetype first = 0;
    while (first < text.size() && allowed_at(text, first, length))
        first += length;
    if (first == text.size())
        return text;
    QString kept = text.left(first);
    // allowed_at sets length before the loop adds it. A refused unit has length 1, so "a", U+0001,
    // "b" gives "ab".
    for (qsizetype at = first; at < text.size(); at += length)
        if (allowed_at(text, at, length))
            kept += text.mid(at, length);
    return kept;
}

QString to_qstring(std::string_view text) {
    return drawable_text(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace ostreva
