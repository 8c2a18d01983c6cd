#include "chem/elements.h"

namespace ostreva {

PeriodicPlace place_of(int z) {
    static constexpr int k_period_start[] = {1, 3, 11, 19, 37, 55, 87, 119};
    int period = 0;
    while (z >= k_period_start[period + 1])
        ++period;
    const int index = z - k_period_start[period];
    const int length = k_period_start[period + 1] - k_period_start[period];
    if (period == 0)
        return {0, z == 1 ? 0 : 17, z == 1 ? PeriodicBlock::s : PeriodicBlock::p};
    if (index < 2)
        return {period, index, PeriodicBlock::s};
    if (length == 8)
        return {period, index + 10, PeriodicBlock::p};
    if (length == 18)
        return {period, index, index < 12 ? PeriodicBlock::d : PeriodicBlock::p};
    // Periods of 32: La..Lu and Ac..Lr go to the f rows, the rest continues from group 4.
    if (index < 17)
        return {period + 3, index + 1, PeriodicBlock::f};
    const int column = index - 14;
    return {period, column, column < 12 ? PeriodicBlock::d : PeriodicBlock::p};
}

} // namespace ostreva
