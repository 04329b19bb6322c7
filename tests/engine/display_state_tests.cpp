// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "display_state.h"

using namespace glint;

namespace {

// The store clears page by page, writing only pages that hold a set word:
// words at the edges of pages and of the store must not be missed.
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
    EXPECT_TRUE(
        std::all_of(d.ColumnStore.begin(), d.ColumnStore.end(), [](uint16_t w) { return w == 0; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.ColumnStore[c.word] = 0x8001;
        ClearColumnStore(d);
        EXPECT_EQ(d.ColumnStore[c.word], 0);
    }
    // All at once, and a copy keeps its words.
    for (const auto& c : cases) d.ColumnStore[c.word] = 0xFFFF;
    DisplayState copy = d;
    ClearColumnStore(d);
    EXPECT_TRUE(
        std::all_of(d.ColumnStore.begin(), d.ColumnStore.end(), [](uint16_t w) { return w == 0; }));
    for (const auto& c : cases) EXPECT_EQ(copy.ColumnStore[c.word], 0xFFFF) << c.name;
}

}  // namespace
