// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "screen_settings.h"

using namespace glint;

namespace {

// Checks how LoadScreenSettings turns stored display strings into numbers: a fresh
// MemoryProfileStore is seeded for each case, loaded, and the fields are compared. Fit and
// Headless come out as 0 or 1, Screen as an index that does not go below 0, and text that is not a
// number gives the default 0.
struct ScreenCase {
    const char* name;
    const char* fit;  // nullptr: not stored
    const char* screen;
    int32_t expectFit;
    int32_t expectScreen;
};

TEST(ScreenSettings, LoadsFitAndScreenWithTheirDefaults) {
    const ScreenCase cases[] = {
        {"missing section", nullptr, nullptr, 0, 0},
        {"fit on, second screen", "1", "1", 1, 1},
        {"fit off", "0", "3", 0, 3},
        {"any other fit value fits", "7", nullptr, 1, 0},
        {"text is the default", "yes", "two", 0, 0},
        {"negative screen is the first", "-1", "-2", 1, 0},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryProfileStore store;
        // A null pointer leaves the key out altogether, so the default is tested and not the
        // parsing of an empty value.
        if (c.fit) store.Seed(kSectionDisplay, "Fit", c.fit);
        if (c.screen) store.Seed(kSectionDisplay, "Screen", c.screen);
        const ScreenSettings s = LoadScreenSettings(store);
        EXPECT_EQ(s.Fit, c.expectFit);
        EXPECT_EQ(s.Screen, c.expectScreen);
        // Loading must not write: a default, or a corrected value such as -2 read as 0, stays out
        // of the store.
        EXPECT_TRUE(store.Writes().empty());
    }
}

TEST(ScreenSettings, HeadlessIsOnForAnyNumberButZero) {
    const struct {
        const char* stored;  // nullptr: not stored
        int32_t expect;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"1", 1}, {"2", 1}, {"yes", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "not stored");
        MemoryProfileStore store;
        if (c.stored) store.Seed(kSectionDisplay, "Headless", c.stored);
        EXPECT_EQ(LoadScreenSettings(store).Headless, c.expect);
    }
}

TEST(ScreenSettings, OtherSectionsDoNotCount) {
    MemoryProfileStore store;
    store.Seed("Data", "Fit", "1");
    store.Seed("Data", "Screen", "2");
    const ScreenSettings s = LoadScreenSettings(store);
    EXPECT_EQ(s.Fit, 0);
    EXPECT_EQ(s.Screen, 0);
}

}  // namespace
