#include "chem/elements.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace ostreva {
namespace {

TEST(Elements, ListsTheElementsOneToOneHundredEighteenInOrder) {
    ASSERT_EQ(std::size(k_elements), 118U);
    for (std::size_t index = 0; index < std::size(k_elements); ++index)
        EXPECT_EQ(k_elements[index].z, static_cast<int>(index) + 1) << k_elements[index].symbol;
    EXPECT_EQ(std::string(k_elements[19].symbol), "Ca");
    EXPECT_EQ(std::string(k_elements[19].mass), "40.078");
}

struct PlaceCase {
    int z;
    const char* symbol;
    int row;
    int column;
    PeriodicBlock block;
};
// Worked out from the 18-column table: the row is the period less one, the column the group
// less one; La to Lu and Ac to Lr sit in rows 8 and 9 from the column of group 4 on.
constexpr PlaceCase place_cases[] = {
    {1, "H", 0, 0, PeriodicBlock::s},     {2, "He", 0, 17, PeriodicBlock::p},
    {3, "Li", 1, 0, PeriodicBlock::s},    {5, "B", 1, 12, PeriodicBlock::p},
    {10, "Ne", 1, 17, PeriodicBlock::p},  {19, "K", 3, 0, PeriodicBlock::s},
    {21, "Sc", 3, 2, PeriodicBlock::d},   {30, "Zn", 3, 11, PeriodicBlock::d},
    {31, "Ga", 3, 12, PeriodicBlock::p},  {56, "Ba", 5, 1, PeriodicBlock::s},
    {57, "La", 8, 3, PeriodicBlock::f},   {71, "Lu", 8, 17, PeriodicBlock::f},
    {72, "Hf", 5, 3, PeriodicBlock::d},   {80, "Hg", 5, 11, PeriodicBlock::d},
    {86, "Rn", 5, 17, PeriodicBlock::p},  {89, "Ac", 9, 3, PeriodicBlock::f},
    {112, "Cn", 6, 11, PeriodicBlock::d}, {118, "Og", 6, 17, PeriodicBlock::p},
};

TEST(Elements, PlacesEachElementInItsPeriodAndGroup) {
    for (const PlaceCase& c : place_cases) {
        SCOPED_TRACE(c.symbol);
        const PeriodicPlace place = place_of(c.z);
        EXPECT_EQ(place.row, c.row);
        EXPECT_EQ(place.column, c.column);
        EXPECT_EQ(place.block, c.block);
    }
}

} // namespace
} // namespace ostreva
