// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "recording_editor_host.h"
#include "screen_buffers.h"

namespace glint {
namespace {

// A buffer whose screen n has n in its first column, so a screen is known by
// what it holds.
void NumberScreens(EditorState& s, int buffer, int count) {
    // The count in use and the count on show are set together, since no model function runs here
    // that would bring the second into line.
    s.buffers[buffer].count = count;
    s.buffers[buffer].shownCount = count;
    for (int n = 1; n <= count; ++n) BufferScreen(s, buffer, n)[0] = static_cast<uint32_t>(n);
}

// Pins the starting state other tests build on. Each buffer has room for all its screens from the
// start, so its count says how many are in use, not how many exist.
TEST(ScreenBuffersTest, StartsWithThreeBlankBuffersOfTenScreens) {
    EditorState s;
    for (const ScreenBuffer& b : s.buffers) {
        EXPECT_EQ(b.count, 10);
        EXPECT_EQ(b.shownCount, 10);
        EXPECT_EQ(b.remembered, 1);
        EXPECT_EQ(b.screens.size(), static_cast<size_t>(kAniMaxScreens));
    }
    EXPECT_EQ(s.active, 0);
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(s.navMax, 10);
}

TEST(ScreenBuffersTest, PreviewPlaysTheFollowingScreensThenShowsTheCurrentAgainAndStops) {
    EditorState s;
    RecordingEditorHost host;
    NumberScreens(s, 0, 10);
    GoToScreen(s, host, 8);
    TogglePreview(s, host);
    ASSERT_TRUE(host.previewTimerRunning);

    std::vector<uint32_t> shown;
    std::vector<int> fields;
    // The limit of 20 ends the loop if the preview never stops by itself.
    while (host.previewTimerRunning && shown.size() < 20) {
        PreviewTick(s, host);
        shown.push_back(DisplayedScreen(s)[0]);
        fields.push_back(s.shownCurrent);
        EXPECT_EQ(s.navPos, s.shownCurrent);
    }
    // From screen 8 of 10 the ticks show 9 and 10. The third finds no further screen, goes back to
    // 8 and stops the timer, so there is one repaint per tick.
    EXPECT_EQ(shown, (std::vector<uint32_t>{9, 10, 8}));
    EXPECT_EQ(fields, (std::vector<int>{9, 10, 8}));
    EXPECT_FALSE(s.previewRunning);
    EXPECT_EQ(s.current, 8);
    EXPECT_EQ(host.repaints, 3);
}

TEST(ScreenBuffersTest, PreviewToggleStopsARunningPreview) {
    EditorState s;
    RecordingEditorHost host;
    TogglePreview(s, host);
    PreviewTick(s, host);
    PreviewTick(s, host);
    // Two ticks from screen 1 have brought screen 3 on show. Stopping by hand keeps it as the
    // current screen, unlike a preview that runs to its end and returns to its start.
    TogglePreview(s, host);
    EXPECT_FALSE(host.previewTimerRunning);
    EXPECT_FALSE(s.previewRunning);
    // The screen on show when it stopped is the current one now.
    EXPECT_EQ(s.current, 3);
    EXPECT_EQ(s.previewOffset, 0);
    EXPECT_EQ(s.shownCurrent, 3);
    EXPECT_EQ(s.navPos, 3);
    EXPECT_EQ(ActiveBuffer(s).remembered, 3);
}

TEST(ScreenBuffersTest, NavigationStepsStopAtTheEnds) {
    // A page is 5 screens and the target is held within 1 and the count: 798 + 5 becomes 800, and
    // 3 - 5 becomes 1. The last field is what Navigate() returns for the macro: the new screen, or
    // 0 when a line or page step moved nothing. Thumb tracking returns its screen even without a
    // move, and the end of a scroll returns 0.
    struct Case {
        const char* name;
        int count, from;
        NavAction action;
        int thumb;
        int to;
        int recorded;
    } cases[] = {
        {"page right near the end", 800, 798, NavAction::PageRight, 0, 800, 800},
        {"page left near the start", 10, 3, NavAction::PageLeft, 0, 1, 1},
        {"page right", 10, 2, NavAction::PageRight, 0, 7, 7},
        {"line left at the start", 10, 1, NavAction::LineLeft, 0, 1, 0},
        {"line right at the end", 10, 10, NavAction::LineRight, 0, 10, 0},
        {"line right", 10, 4, NavAction::LineRight, 0, 5, 5},
        {"page left at the start", 10, 1, NavAction::PageLeft, 0, 1, 0},
        {"thumb tracking", 10, 2, NavAction::ThumbTrack, 6, 6, 6},
        {"thumb tracking on the same screen still records", 10, 6, NavAction::ThumbTrack, 6, 6, 6},
        {"end of scroll", 10, 6, NavAction::EndScroll, 0, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState s;
        RecordingEditorHost host;
        // The count has to be in place before the jump, since some cases start at screens far
        // beyond the default 10.
        s.buffers[0].count = c.count;
        GoToScreen(s, host, c.from);
        EXPECT_EQ(Navigate(s, host, c.action, c.thumb), c.recorded);
        EXPECT_EQ(s.current, c.to);
        EXPECT_EQ(s.buffers[0].remembered, c.to);
        EXPECT_EQ(s.shownCurrent, c.to);
        // Ending the scroll brings the bar's own position into line with the current screen, so
        // navPos is checked after this call.
        Navigate(s, host, NavAction::EndScroll);
        EXPECT_EQ(s.navPos, c.to);
    }
}

TEST(ScreenBuffersTest, NavigatingDuringThePreviewStartsFromThePreviewedScreen) {
    EditorState s;
    RecordingEditorHost host;
    GoToScreen(s, host, 2);
    TogglePreview(s, host);
    PreviewTick(s, host);
    PreviewTick(s, host);  // showing 4
    // Two ticks from screen 2 show screen 4, so one step right gives 5. Counting from the stored
    // current screen would have given 3.
    EXPECT_EQ(Navigate(s, host, NavAction::LineRight), 5);
    EXPECT_EQ(s.current, 5);
    EXPECT_EQ(s.previewOffset, 0);
}

// Switching stores the position of the buffer being left and restores that of the one being
// entered. The navigation range follows the new buffer's count, here 10 or 4.
TEST(ScreenBuffersTest, EachBufferKeepsItsCurrentScreen) {
    EditorState s;
    RecordingEditorHost host;
    NumberScreens(s, 0, 10);
    NumberScreens(s, 1, 4);
    GoToScreen(s, host, 7);

    SelectBuffer2(s, host);
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(s.navMax, 4);
    EXPECT_EQ(s.buffers[0].remembered, 7);
    GoToScreen(s, host, 3);

    // Back in buffer 0, the current screen, the shown number and the bar all have to return to 7,
    // not just the stored value.
    SelectBuffer1(s, host);
    EXPECT_EQ(s.active, 0);
    EXPECT_EQ(s.current, 7);
    EXPECT_EQ(s.shownCurrent, 7);
    EXPECT_EQ(s.navMax, 10);
    EXPECT_EQ(s.navPos, 7);
    EXPECT_EQ(DisplayedScreen(s)[0], 7u);

    SelectBuffer2(s, host);
    EXPECT_EQ(s.current, 3);
    SelectBuffer3(s, host);
    EXPECT_EQ(s.active, 2);
    EXPECT_EQ(s.lastSelected, 2);
    EXPECT_EQ(s.current, 1);
}

TEST(ScreenBuffersTest, FirstAndLastAndGrowingCount) {
    EditorState s;
    RecordingEditorHost host;
    // A leftover preview offset must be dropped by the jump, or the screen on display would lie
    // two past the current one.
    s.previewOffset = 2;
    GoLast(s, host);
    EXPECT_EQ(s.current, 10);
    EXPECT_EQ(s.previewOffset, 0);
    EXPECT_EQ(s.navPos, 10);
    GoFirst(s, host);
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(s.buffers[0].remembered, 1);

    GrowCount(s, host, 35);
    EXPECT_EQ(s.buffers[0].count, 35);
    EXPECT_EQ(s.buffers[0].shownCount, 35);
    EXPECT_EQ(s.navMax, 35);
    // A count below the present one is ignored, so an operation that needs 12 screens does not cut
    // a buffer of 35. The other buffers keep their own counts.
    GrowCount(s, host, 12);
    EXPECT_EQ(s.buffers[0].count, 35);
    EXPECT_EQ(s.buffers[1].count, 10);
}

// Fixes the exact wording and caption, and that a single warning is shown.
TEST(ScreenBuffersTest, LimitErrorText) {
    RecordingEditorHost host;
    ShowLimitError(host);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, "スクリーン枚数がオーバーしました。");
    EXPECT_EQ(host.warnings[0].caption, "エラー発生！");
}

}  // namespace
}  // namespace glint
