/*
 * Stores a table of strings in one flat vector, row after row, so cell (r, c) sits at r × m_cols +
 * c. Changing the row count only lengthens or shortens the end of the vector, while changing the
 * column count shifts the index of cells and rebuilds it. The vector's size has to stay m_rows ×
 * m_cols, which the accessors rely on.
 */
#include "core/text_grid.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace ostreva {

TextGrid::TextGrid(int rows, int cols) {
    resize(rows, cols);
}

void TextGrid::set_row_count(int rows) {
    assert(rows >= 0);
    m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_cols));
    m_rows = rows;
}

void TextGrid::set_col_count(int cols) {
    assert(cols >= 0);
    if (cols == m_cols)
        return;
    decltype(m_cells) cells(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(cols));
    const int kept = std::min(cols, m_cols);
    // cell() still indexes with the old m_cols here, so m_cols may change only after this loop.
    // Going from 3 to 5 columns, cell (1, 0) moves from index 3 to index 5.
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < kept; ++c)
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                  static_cast<std::size_t>(c)] = std::move(cell(r, c));
    m_cells = std::move(cells);
    m_cols = cols;
}

void TextGrid::resize(int rows, int cols) {
    set_col_count(cols);
    set_row_count(rows);
}

// Counts in the current number of columns, so set the columns first; a later column change
// replaces the vector and its reserved room.
void TextGrid::reserve_rows(int rows) {
    assert(rows >= 0);
    m_cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_cols));
}

void TextGrid::clear_cells() {
    for (auto& c : m_cells)
        c.clear();
}

const std::string& TextGrid::cell(int row, int col) const {
    assert(row >= 0 && row < m_rows && col >= 0 && col < m_cols);
    return m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_cols) +
                   static_cast<std::size_t>(col)];
}

std::string& TextGrid::cell(int row, int col) {
    assert(row >= 0 && row < m_rows && col >= 0 && col < m_cols);
    return m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_cols) +
                   static_cast<std::size_t>(col)];
}

void TextGrid::set(int row, int col, std::string text) {
    cell(row, col) = std::move(text);
}

std::span<const std::string> TextGrid::row(int r) const {
    assert(r >= 0 && r < m_rows);
    return {m_cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_cols),
            static_cast<std::size_t>(m_cols)};
}

// The span points into m_cells, so a change of shape can leave it dangling.
std::span<std::string> TextGrid::row(int r) {
    assert(r >= 0 && r < m_rows);
    return {m_cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_cols),
            static_cast<std::size_t>(m_cols)};
}

} // namespace ostreva
