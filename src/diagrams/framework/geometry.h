#pragma once

namespace ostreva {

/// Pixels of a length in thousandths of the drawing width w (truncated toward zero; 0 when w is 0).
constexpr int dim(int a, int w) {
    return w == 0 ? 0 : static_cast<int>(static_cast<long long>(a) * w / 1000);
}
/// Thousandths of the drawing width w of a length in pixels (0 when w is 0).
constexpr int mid(int a, int w) {
    return w == 0 ? 0 : static_cast<int>(static_cast<long long>(a) * 1000 / w);
}

} // namespace ostreva
