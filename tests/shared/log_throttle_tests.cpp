// SPDX-License-Identifier: MIT
// Refusal lines under a flood: one a second per reason, none lost.
#include <gtest/gtest.h>

#include "log_throttle.h"

using namespace glint;

TEST(LogThrottle, OneLineASecondPerReasonWithTheCountHeldBack) {
    LogThrottle t;
    EXPECT_EQ(t.Note("full", "full 1", 0), "full 1");
    EXPECT_EQ(t.Note("full", "full 2", 10), "");
    EXPECT_EQ(t.Note("full", "full 3", 999), "");
    // Another reason has a second of its own.
    EXPECT_EQ(t.Note("not allowed", "stranger 1", 500), "stranger 1");
    EXPECT_EQ(t.Note("full", "full 4", 1000), "full 4 (2 more since the last line)");
    EXPECT_EQ(t.Note("full", "full 5", 1500), "");
    EXPECT_TRUE(t.HoldsBack());
    // Nothing is told before its second is over; then the last one held back
    // stands for them all, once.
    EXPECT_TRUE(t.Flush(1999).empty());
    EXPECT_EQ(t.Flush(2000), std::vector<std::string>{"full 5"});
    EXPECT_FALSE(t.HoldsBack());
    EXPECT_TRUE(t.Flush(5000).empty());
    // A told line starts a new second: the next refusal within it waits.
    EXPECT_EQ(t.Note("full", "full 6", 2500), "");
    EXPECT_EQ(t.Note("full", "full 7", 2600), "");
    EXPECT_EQ(t.Flush(3000), std::vector<std::string>{"full 7 (1 more since the last line)"});
    EXPECT_EQ(t.Note("not allowed", "stranger 2", 9000), "stranger 2");
}
