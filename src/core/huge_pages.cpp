#include "core/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace ostreva {

void advise_huge_pages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t k_huge_page = std::uintptr_t{2} << 20;
    if (bytes < 2 * k_huge_page)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + k_huge_page - 1) & ~(k_huge_page - 1);
    const std::uintptr_t end = (start + bytes) & ~(k_huge_page - 1);
    // Only advice: where it is refused the pages stay small and nothing else changes.
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace ostreva
