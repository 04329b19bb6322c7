// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "profile_store.h"

using namespace glint;

TEST(ProfileStore, StoredIntegersReadAsThirtyTwoBitValues) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"-16", -16},      {"4294967280", -16},   {"5800", 5800},        {" 42 ", 42},
        {"+7", 7},         {"abc", std::nullopt}, {"12x", std::nullopt}, {"", std::nullopt},
        {"4294967296", 0}, {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseStoredInt(c.text), c.value) << c.text;
}

TEST(ProfileStore, MissingOrBadValueGivesDefault) {
    MemoryProfileStore s;
    EXPECT_EQ(s.GetInt("Data", "Start", 1), 1);
    s.Seed("Data", "Start", "yes");
    EXPECT_EQ(s.GetInt("Data", "Start", 1), 1);
    s.WriteInt("Data", "Start", 0);
    EXPECT_EQ(s.GetInt("Data", "Start", 1), 0);
    EXPECT_EQ(s.GetString("Data", "X", "d"), "d");
    ASSERT_EQ(s.Writes().size(), 1u);
    EXPECT_EQ(s.Writes()[0].value, "0");
}
