#pragma once

#include "core/huge_pages.h"

#include <span>
#include <string>
#include <vector>

namespace ostreva {

/// A rectangular grid of text cells, row-major: the shape of every table of the program (the
/// analysis table, the group table, the style tables of the diagrams).
class TextGrid {
public:
    TextGrid() = default;
    TextGrid(int rows, int cols);

    int row_count() const { return m_rows; }
    int col_count() const { return m_cols; }

    /// Changes the number of rows; kept rows keep their cells, new rows are empty.
    void set_row_count(int rows);
    /// Changes the number of columns; kept cells stay in place, new cells are empty.
    void set_col_count(int cols);
    void resize(int rows, int cols);
    /// Makes room for the given number of rows, so that growing to it moves no cell.
    void reserve_rows(int rows);
    /// Empties every cell, keeping the shape.
    void clear_cells();

    const std::string& cell(int row, int col) const;
    std::string& cell(int row, int col);
    void set(int row, int col, std::string text);

    std::span<const std::string> row(int r) const;
    std::span<std::string> row(int r);

    friend bool operator==(const TextGrid&, const TextGrid&) = default;

private:
    int m_rows = 0;
    int m_cols = 0;
    // A table of 10 500 analyses holds over a million cells.
    std::vector<std::string, HugePageAllocator<std::string>> m_cells;
};

} // namespace ostreva
