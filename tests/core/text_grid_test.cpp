/*
 * Checks that resizing a TextGrid keeps each remaining cell at its row and column, and that text
 * cut off by shrinking does not come back. Each cell of the starting grid spells its own position,
 * so a displaced cell is recognised by its text.
 */
#include "core/text_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace ostreva {
namespace {

// A 3 × 3 grid whose cell (r, c) holds "rc".
TextGrid numbered_grid() {
    TextGrid grid(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.set(r, c, std::to_string(r) + std::to_string(c));
    return grid;
}

TEST(TextGrid, ResizeKeepsCellsInPlace) {
    struct Case {
        const char* name;
        int rows, cols;
    };
    const Case cases[] = {{"grow both", 5, 4},
                          {"shrink both", 2, 2},
                          {"more columns, fewer rows", 1, 5},
                          {"fewer columns, more rows", 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid grid = numbered_grid();
        grid.resize(c.rows, c.cols);
        ASSERT_EQ(grid.row_count(), c.rows);
        ASSERT_EQ(grid.col_count(), c.cols);
        // For 1 × 5, cell (0, 2) must keep "02" while (0, 3) is new and empty.
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col)
                EXPECT_EQ(grid.cell(r, col),
                          r < 3 && col < 3 ? std::to_string(r) + std::to_string(col) : "")
                    << r << "," << col;
    }
}

TEST(TextGrid, ShrinkingThenGrowingGivesEmptyCells) {
    TextGrid grid = numbered_grid();
    grid.set_col_count(1);
    grid.set_row_count(1);
    grid.resize(3, 3);
    EXPECT_EQ(grid.cell(0, 0), "00");
    EXPECT_EQ(grid.cell(0, 1), "");
    EXPECT_EQ(grid.cell(2, 2), "");

    // Clearing must empty the text but keep the size, as the comparison is with a new 3 × 3 grid.
    TextGrid cleared = numbered_grid();
    cleared.clear_cells();
    EXPECT_EQ(cleared, TextGrid(3, 3));
}

} // namespace
} // namespace ostreva
