// SPDX-License-Identifier: MIT
// Refusal lines: one a second per reason, the next telling how many were held back.
#include <gtest/gtest.h>

#include "log_throttle.h"

using namespace glint;

TEST(LogThrottle, OneLineASecondPerReasonWithTheCountHeldBack) {
    LogThrottle throttle;
    EXPECT_EQ(throttle.Note("wrong password", "192.0.2.1: wrong password", 0),
              "192.0.2.1: wrong password");
    for (int i = 2; i <= 100; ++i)
        EXPECT_EQ(
            throttle.Note("wrong password", "192.0.2." + std::to_string(i) + ": wrong password", i),
            "");
    // Another reason has its own second.
    EXPECT_EQ(throttle.Note("too slow", "timed out", 50), "timed out");
    EXPECT_TRUE(throttle.HoldsBack());
    EXPECT_TRUE(throttle.Flush(999).empty());
    EXPECT_EQ(
        throttle.Flush(1000),
        std::vector<std::string>{"192.0.2.100: wrong password (98 more since the last line)"});
    EXPECT_FALSE(throttle.HoldsBack());
    EXPECT_EQ(throttle.Note("wrong password", "192.0.2.7: wrong password", 1500), "");
    EXPECT_EQ(throttle.Note("wrong password", "192.0.2.8: wrong password", 2000),
              "192.0.2.8: wrong password (1 more since the last line)");
}
