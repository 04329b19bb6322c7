// SPDX-License-Identifier: MIT
// Refusal lines under a flood: one a second per reason, none lost.
#include <gtest/gtest.h>

#include "log_throttle.h"

using namespace glint;

TEST(LogThrottle, OneLineASecondPerReasonWithTheCountLeftOut) {
    LogThrottle t;
    EXPECT_EQ(t.Note("full", 0), 0u);
    EXPECT_EQ(t.Note("full", 10), std::nullopt);
    EXPECT_EQ(t.Note("full", 999), std::nullopt);
    // Another reason has a second of its own.
    EXPECT_EQ(t.Note("not allowed", 500), 0u);
    EXPECT_EQ(t.Note("full", 1000), 2u);
    EXPECT_EQ(t.Note("full", 1500), std::nullopt);
    EXPECT_EQ(t.NextDueMs(), 2000);
    // Nothing is due before its second is over; then the count is told once.
    EXPECT_TRUE(t.TakeDue(1999).empty());
    const auto due = t.TakeDue(2000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0], (std::pair<std::string, uint64_t>{"full", 1}));
    EXPECT_EQ(t.NextDueMs(), std::nullopt);
    EXPECT_TRUE(t.TakeDue(5000).empty());
    // A told count starts a new second: the next refusal within it waits.
    EXPECT_EQ(t.Note("full", 2500), std::nullopt);
    EXPECT_EQ(t.Note("full", 3000), 1u);
    EXPECT_EQ(t.Note("not allowed", 9000), 0u);
}
