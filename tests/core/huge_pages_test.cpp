#include "core/huge_pages.h"
#include "core/text_grid.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ostreva {
namespace {

// The advice and the backing ahead of use never change what a block already holds, whatever
// its size and alignment.
TEST(HugePages, LeaveTheBytesOfABlockAsTheyAre) {
    std::vector<unsigned char> block((std::size_t{24} << 20) + 12345);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 7 + i / 4099);
    const std::vector<unsigned char> before = block;
    for (const std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{4096}})
        for (const std::size_t bytes :
             {std::size_t{100}, std::size_t{5} << 20, block.size() - 4096})
            advise_huge_pages(block.data() + offset, bytes);
    EXPECT_TRUE(block == before);
}

// A grid of a full table spans many huge pages: reserving, growing and copying it keeps every
// cell.
TEST(HugePages, ALargeGridKeepsItsCellsThroughReserveGrowthAndCopy) {
    TextGrid grid(2, 113);
    grid.reserve_rows(10501);
    grid.set_row_count(10501);
    for (int r = 0; r < grid.row_count(); r += 97)
        for (int c = 0; c < grid.col_count(); c += 11)
            grid.set(r, c, "cell " + std::to_string(r) + "," + std::to_string(c));
    grid.reserve_rows(20000);
    grid.set_row_count(12000);
    const TextGrid copy = grid;
    EXPECT_EQ(copy, grid);
    EXPECT_EQ(copy.cell(9797, 110), "cell 9797,110");
    EXPECT_EQ(copy.cell(11999, 0), "");
}

} // namespace
} // namespace ostreva
