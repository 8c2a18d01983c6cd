#pragma once

#include "core/text_grid.h"

#include <QString>

#include <string_view>

namespace ostreva {

/// Items of "Sigle d'affichage" / "afficher" (`RadioGroup2`): which text names a sample.
enum class SampleLabel { none = 0, libelle = 1, name = 2, number = 3, date = 4 };

/// The column of the table holding the text a label choice names; -1 for none or a missing
/// column.
int label_column(const TextGrid& grid, SampleLabel label);

/// The cell at (row, col), or an empty text outside the grid (a missing column is -1).
std::string_view cell_at(const TextGrid& grid, int row, int col);

/// The text without the characters XML 1.0 forbids (controls but tab, line feed and carriage
/// return, U+FFFE, U+FFFF, lone surrogates), so that every surface, an SVG included, holds the
/// same drawing; the text itself when it has none.
QString drawable_text(const QString& text);

/// A text of the table as Qt draws it: UTF-8 decoded, then `drawable_text`.
QString to_qstring(std::string_view text);

} // namespace ostreva
