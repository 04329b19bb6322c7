// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "profile_store.h"
#include "screen_settings.h"

using namespace glint;

namespace {

struct ScreenCase {
    const char* name;
    const char* fit;  // nullptr: not stored
    const char* screen;
    bool expectFit;
    int32_t expectScreen;
};

TEST(ScreenSettings, LoadsFitAndScreenWithTheirDefaults) {
    const ScreenCase cases[] = {
        {"missing section", nullptr, nullptr, false, 0},
        {"fit on, second screen", "1", "1", true, 1},
        {"fit off", "0", "3", false, 3},
        {"any other fit value fits", "7", nullptr, true, 0},
        {"text is the default", "yes", "two", false, 0},
        {"negative screen is the first", "-1", "-2", true, 0},
        {"fit as a boolean", "true", " 2 ", true, 2},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryProfileStore store;
        if (c.fit) store.Seed(kSectionDisplay, "Fit", c.fit);
        if (c.screen) store.Seed(kSectionDisplay, "Screen", c.screen);
        const ScreenSettings s = LoadScreenSettings(store);
        EXPECT_EQ(s.Fit, c.expectFit);
        EXPECT_EQ(s.Screen, c.expectScreen);
        EXPECT_TRUE(store.Writes().empty());
    }
}

TEST(ScreenSettings, HeadlessIsOnForAnyNumberButZero) {
    const struct {
        const char* stored;  // nullptr: not stored
        bool expect;
    } cases[] = {{nullptr, false}, {"0", false},   {"1", true},     {"2", true},
                 {"yes", false},   {"true", true}, {"False", false}};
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
    EXPECT_FALSE(s.Fit);
    EXPECT_EQ(s.Screen, 0);
}

}  // namespace
