// SPDX-License-Identifier: MIT
// Ranges of screens as the filmstrip works on them, at the animation's edges
// and limits; the ordinary cases run through the filmstrip's widget tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "random_screens.h"
#include "recording_editor_host.h"
#include "screen_ranges.h"

namespace glint {
namespace {

EditorState WithScreens(const std::vector<AniScreen>& screens, int current) {
    EditorState s;
    ScreenBuffer& b = s.buffers[0];
    std::copy(screens.begin(), screens.end(), b.screens.begin());
    b.count = b.shownCount = int(screens.size());
    s.current = b.remembered = current;
    return s;
}

std::vector<AniScreen> Shown(const EditorState& s) {
    const ScreenBuffer& b = ActiveBuffer(s);
    return {b.screens.begin(), b.screens.begin() + b.count};
}

TEST(ScreenRanges, MovesReachBothEndsAndKeepEveryCountInStep) {
    const std::vector<AniScreen> screens = RandomScreens(6, 3);
    RecordingEditorHost host;
    EditorState s = WithScreens(screens, 2);
    // 2..3 to the front, then to the very end (a later position is cut to the end).
    ASSERT_TRUE(MoveRange(s, host, {2, 3}, 1));
    EXPECT_EQ(Shown(s), (std::vector{screens[1], screens[2], screens[0], screens[3], screens[4],
                                     screens[5]}));
    ASSERT_TRUE(MoveRange(s, host, {1, 2}, 99));
    EXPECT_EQ(Shown(s), (std::vector{screens[0], screens[3], screens[4], screens[5], screens[1],
                                     screens[2]}));
    EXPECT_EQ(s.current, 5);
    EXPECT_EQ(s.buffers[0].remembered, 5);
    EXPECT_EQ(s.navPos, 5);
    EXPECT_TRUE(s.modified);
    EXPECT_FALSE(MoveRange(s, host, {5, 6}, 5));  // already there
    EXPECT_FALSE(MoveRange(s, host, {4, 7}, 1));  // past the count
}

TEST(ScreenRanges, DeletingEverythingKeepsOneBlankScreenAndDuplicatingStopsAt800) {
    RecordingEditorHost host;
    EditorState s = WithScreens(RandomScreens(4, 8), 3);
    ASSERT_TRUE(DeleteRange(s, host, {1, 4}));
    EXPECT_EQ(Shown(s), std::vector<AniScreen>(1));
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(s.navMax, 1);

    EditorState full = WithScreens(RandomScreens(790, 1), 780);
    const std::vector<AniScreen> before = Shown(full);
    EXPECT_FALSE(DuplicateRange(full, host, {770, 780}));  // 11 more would make 801
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, kScreenLimitText);
    EXPECT_EQ(Shown(full), before);
    EXPECT_FALSE(full.modified);
    ASSERT_TRUE(DuplicateRange(full, host, {771, 780}));  // exactly 800
    EXPECT_EQ(full.buffers[0].count, 800);
    EXPECT_EQ(full.current, 781);
    EXPECT_EQ(ActiveScreen(full, 781), before[770]);
    EXPECT_EQ(ActiveScreen(full, 800), before[789]);
}

}  // namespace
}  // namespace glint
