// SPDX-License-Identifier: MIT
#include "display_state.h"

#include <algorithm>

namespace glint {
namespace {

void ClearWords(DisplayState& d, uint64_t first, uint64_t count) {
    // A unit derived from a huge text length must not write past the store.
    if (first >= kColumnStoreWords) return;
    uint64_t end = std::min<uint64_t>(first + count, kColumnStoreWords);
    std::fill(d.ColumnStore.begin() + first, d.ColumnStore.begin() + end, 0);
}

}  // namespace

void BlankColumns(DisplayState& d, uint32_t unit) { ClearWords(d, 8ULL * unit, 96); }

void BlankColumns16(DisplayState& d, uint32_t unit) { ClearWords(d, 8ULL * unit, 48); }

}  // namespace glint
