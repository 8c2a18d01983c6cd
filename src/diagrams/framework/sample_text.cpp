/*
 * Turns a label choice into a table column and reads cells with bounds checks, so the -1 of a
 * choice without a column can go straight into cell_at and comes out as an empty text.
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

QString to_qstring(std::string_view text) {
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ostreva
