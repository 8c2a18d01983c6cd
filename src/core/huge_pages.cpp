#include "core/huge_pages.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <vector>

namespace ostreva {

namespace {

constexpr std::uintptr_t k_huge_page = std::uintptr_t{2} << 20;

// Backs the pages [first, end) now, on several threads: the system clears each page it backs
// on the thread that asks, and a fresh page of a virtual machine may first have to be fetched
// by its host, so one thread clearing a large table waits for each page in turn.
void populate_in_parallel(std::uintptr_t first, std::uintptr_t end) {
    const std::uintptr_t pages = (end - first) / k_huge_page;
    const std::uintptr_t parts =
        std::min<std::uintptr_t>(pages / 2, std::max(1U, std::thread::hardware_concurrency()));
    const auto populate = [=](std::uintptr_t part) {
        const std::uintptr_t from = first + pages * part / parts * k_huge_page;
        const std::uintptr_t to = first + pages * (part + 1) / parts * k_huge_page;
        // Older systems lack this request: the pages are then backed when first written.
        (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    };
    std::uintptr_t started = 1;
    std::vector<std::jthread> others;
    try {
        others.reserve(static_cast<std::size_t>(parts));
        for (; started < parts; ++started)
            others.emplace_back(populate, started);
    } catch (const std::exception&) {
        // The parts of the threads that could not start are done here.
    }
    populate(0);
    for (std::uintptr_t part = started; part < parts; ++part)
        populate(part);
}

} // namespace

void advise_huge_pages(void* data, std::size_t bytes) {
    if (bytes < 2 * k_huge_page)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + k_huge_page - 1) & ~(k_huge_page - 1);
    const std::uintptr_t end = (start + bytes) & ~(k_huge_page - 1);
    if (end <= first)
        return;
    // Only advice: where it is refused the pages stay small and nothing else changes.
    (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    if (end - first >= 4 * k_huge_page)
        populate_in_parallel(first, end);
}

} // namespace ostreva
