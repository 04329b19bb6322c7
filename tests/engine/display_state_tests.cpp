// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "display_state.h"

using namespace glint;

namespace {

bool AllZero(const ColumnWords& store) {
    return std::all_of(store.begin(), store.end(), [](uint16_t w) { return w == 0; });
}

// The store clears page by page, writing only pages that hold a set word, and
// only as far as the writes since the last clear reached: words at the edges
// of pages and of the store must not be missed, whichever way they were
// written, and a clear starts the reach afresh.
TEST(ColumnStore, ClearingZeroesEveryWordWhereverItIs) {
    const struct {
        const char* name;
        uint32_t word;
    } cases[] = {
        {"first word", 0},
        {"last word of the first page", 2047},
        {"first word of the second page", 2048},
        {"middle", kColumnStoreWords / 2 + 7},
        {"last word", kColumnStoreWords - 1},
    };
    DisplayState d;
    EXPECT_EQ(d.ColumnStore.size(), kColumnStoreWords);
    EXPECT_TRUE(AllZero(d.ColumnStore));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.ColumnStore[c.word] = 0x8001;
        ClearColumnStore(d);
        EXPECT_TRUE(AllZero(d.ColumnStore));
        // A span that ends on the word, then one that starts on it; a word
        // below it written after each, so only the span reaches that far.
        const std::pair<size_t, size_t> spans[] = {{c.word > 2 ? c.word - 2 : 0, 3}, {c.word, 5}};
        for (const auto& [first, count] : spans) {
            std::ranges::fill(d.ColumnStore.Span(first, count), 0x4002);
            EXPECT_EQ(std::as_const(d.ColumnStore)[c.word], 0x4002);  // a read notes nothing
            d.ColumnStore[0] = 0x0100;
            ClearColumnStore(d);
            EXPECT_TRUE(AllZero(d.ColumnStore)) << "span from " << first;
        }
    }
    // All at once, and a copy keeps its words and clears them all in its turn.
    for (const auto& c : cases) d.ColumnStore[c.word] = 0xFFFF;
    DisplayState copy = d;
    ClearColumnStore(d);
    EXPECT_TRUE(AllZero(d.ColumnStore));
    for (const auto& c : cases)
        EXPECT_EQ(std::as_const(copy.ColumnStore)[c.word], 0xFFFF) << c.name;
    ClearColumnStore(copy);
    EXPECT_TRUE(AllZero(copy.ColumnStore));
}

}  // namespace
