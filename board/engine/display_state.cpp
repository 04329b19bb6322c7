// SPDX-License-Identifier: MIT
#include "display_state.h"

#include <sys/mman.h>

#include <algorithm>

namespace glint {
namespace {

void ClearWords(DisplayState& d, uint64_t first, uint64_t count) {
    // A unit derived from a huge text length is cut off at the store's end.
    std::ranges::fill(d.ColumnStore.Span(first, count), 0);
}

}  // namespace

void* AllocateZeroPages(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void FreeZeroPages(void* pages, size_t bytes) noexcept { munmap(pages, bytes); }

void ColumnWords::Clear() {
    constexpr size_t kPageWords = 2048;  // 4 KiB
    const size_t written = std::min(written_, words_.size());
    for (size_t first = 0; first < written; first += kPageWords) {
        const auto begin = words_.begin() + first;
        const auto end = words_.begin() + std::min(first + kPageWords, written);
        // Reading a page never written costs nothing; writing it would.
        if (std::any_of(begin, end, [](uint16_t w) { return w != 0; })) std::fill(begin, end, 0);
    }
    written_ = 0;
}

void BlankColumns(DisplayState& d, uint32_t unit) { ClearWords(d, 8ULL * unit, 96); }

void BlankColumns16(DisplayState& d, uint32_t unit) { ClearWords(d, 8ULL * unit, 48); }

}  // namespace glint
