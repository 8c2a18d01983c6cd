#pragma once

#include <cstddef>
#include <memory>

namespace ostreva {

/// Asks the system to back the whole 2 MiB pages inside a block of at least 4 MiB with huge
/// pages, and backs a large block at once on several threads, before it is first written: a
/// large table then costs a few page faults instead of one per 4 KiB. The bytes stay as they
/// are. Does nothing for a smaller block; where the system has no huge pages they stay small.
void advise_huge_pages(void* data, std::size_t bytes);

/// The standard allocator, with `advise_huge_pages` on each block it hands out.
template <typename T> struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        T* data = std::allocator<T>().allocate(n);
        advise_huge_pages(data, n * sizeof(T));
        return data;
    }
    void deallocate(T* data, std::size_t n) noexcept { std::allocator<T>().deallocate(data, n); }

    template <typename U>
    friend bool operator==(const HugePageAllocator&, const HugePageAllocator<U>&) {
        return true;
    }
};

} // namespace ostreva
