#pragma once

#include "core/analysis_table.h"
#include "core/document.h"
#include "core/numbers.h"

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace ostreva::bench {

/// 10 500 analyses over 120 columns, every cell filled: names, labels, dates and numbers in
/// random order, as a large imported table stands before a sort; with `groups`, the "Groupe"
/// column spreads the analyses over groups 0 to 30.
inline Document large_document(bool groups = false) {
    Document document = new_document();
    TextGrid& grid = document.table.grid;
    grid.set_col_count(120);
    grid.set_row_count(k_max_analyses + 1);
    document.table.analysis_count = k_max_analyses;
    const int groupe = indice_grid(grid, "Groupe");
    std::mt19937 random(11);
    const char* const places[] = {"Source du Pré", "Forage F2", "Puits communal",
                                  "Résurgence de la Loue", "Captage Les Granges"};
    for (int r = 1; r <= k_max_analyses; ++r) {
        auto row = grid.row(r);
        row[0] = std::to_string(r);
        row[1] = places[random() % std::size(places)] + std::string(" ") + std::to_string(r);
        row[2] = "Lot " + std::to_string(random() % 997);
        row[3] = std::to_string(1 + random() % 28) + "/" + std::to_string(1 + random() % 12) + "/" +
                 std::to_string(1990 + random() % 35);
        for (int c = 4; c < grid.col_count(); ++c)
            row[static_cast<std::size_t>(c)] =
                general_form(static_cast<double>(random() % 1000000) / 1000.0);
        if (groups)
            row[static_cast<std::size_t>(groupe)] = std::to_string(random() % 31);
    }
    return document;
}

} // namespace ostreva::bench
