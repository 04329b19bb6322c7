// SPDX-License-Identifier: MIT
// Screen operations: generated scrolls against a per-dot reference, limits,
// clipboards, insert and delete, composition, shifts, RESET, and the rules
// for the modified flag and for recording.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "macro_player.h"
#include "ops_fixture.h"
#include "screen_ops.h"

namespace glint::testing {
namespace {

using ScreenOp = bool (*)(EditorState&, EditorHost&, Started);

// Slow references: frame k of the scrolls, dot by dot.
AniScreen ReferenceScrolled(const AniScreen& src, int dRow, int dColumn) {
    // Starts blank, so a dot whose source lies outside the screen stays off instead of wrapping
    // round.
    AniScreen out{};
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 48; ++c) {
            // The offsets say where a dot comes from: with dRow 1, row 0 takes the dot of row 1,
            // so a positive dRow moves the picture up and a positive dColumn moves it left.
            const int fromRow = r + dRow, fromColumn = c + dColumn;
            // The range check has to come before Dot, which indexes by column and shifts by 31 -
            // row, and so needs rows 0..31 and columns 0..47.
            if (fromRow >= 0 && fromRow < 32 && fromColumn >= 0 && fromColumn < 48 &&
                Dot(src, fromRow, fromColumn))
                SetDot(out, r, c);
        }
    return out;
}

using ScreenOpsTest = EditorFixture;

// The frames overwrite what follows the current screen instead of being inserted: screens 4 to 10
// are lost and the count becomes 3 + 32 = 35, not 42. The source screen stays as it was and stays
// current.
TEST_F(ScreenOpsTest, ScrollUpFromScreenThreeOfTenWritesThirtyTwoScreensAfterIt) {
    Fill(10, 3);
    const AniScreen source = Screen(3);
    ASSERT_TRUE(ScrollUp(s, host));
    EXPECT_EQ(Count(), 35);
    EXPECT_EQ(ActiveBuffer(s).shownCount, 35);
    EXPECT_EQ(s.navMax, 35);
    EXPECT_EQ(s.current, 3);
    EXPECT_EQ(Screen(3), source);
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(Screen(3 + k), ReferenceScrolled(source, k, 0)) << "screen " << 3 + k;
    // After 32 steps of one row the whole picture has left, so the last frame is blank.
    EXPECT_EQ(Screen(35), AniScreen{});
    EXPECT_TRUE(s.modified);
}

TEST_F(ScreenOpsTest, GeneratedScrollsMatchTheReference) {
    struct Case {
        const char* name;
        ScreenOp op;
        int frames, dRowPerFrame, dColumnPerFrame;
    };
    for (const Case& c : {Case{"down", ScrollDown, 32, -1, 0}, Case{"left", ScrollLeft, 16, 0, 1},
                          Case{"right", ScrollRight, 16, 0, -1}}) {
        SCOPED_TRACE(c.name);
        // Refilled for each direction, because the previous case has overwritten the screens and
        // raised the count.
        Fill(10, 5);
        const AniScreen source = Screen(5);
        ASSERT_TRUE(c.op(s, host, Started::ByUser));
        // The animation ends with the last frame: 5 + 32 = 37 for the vertical scroll and 5 + 16 =
        // 21 for the horizontal ones.
        EXPECT_EQ(Count(), 5 + c.frames);
        for (int k = 1; k <= c.frames; ++k)
            EXPECT_EQ(Screen(5 + k),
                      ReferenceScrolled(source, k * c.dRowPerFrame, k * c.dColumnPerFrame))
                << "frame " << k;
    }
}

// Sixteen frames of one column each bring column 47 to 31 and column 16 to 0, so 32 of the 48
// columns remain in view. Unlike the vertical scrolls, this one does not end on a blank screen.
TEST_F(ScreenOpsTest, ScrollLeftsLastFrameStillShowsTheRightTwoThirdsAtTheLeft) {
    Fill(10, 1);
    Screen(1) = AniScreen{};
    Screen(1)[47] = 0xFFFFFFFF;
    Screen(1)[16] = 0x1;
    ASSERT_TRUE(ScrollLeft(s, host));
    EXPECT_EQ(Screen(17)[31], 0xFFFFFFFFu);
    EXPECT_EQ(Screen(17)[0], 0x1u);
    EXPECT_EQ(Count(), 17);
}

// Each generated sequence works on the last screen that leaves room for it and
// is refused, with the limit message and no change, one screen later.
TEST_F(ScreenOpsTest, GeneratedSequencesStopAtTheEightHundredthScreen) {
    struct Case {
        const char* name;
        MacroCode code;
        int lastCurrent;
    };
    // Each limit is 800 less the number of frames: 768 for 32 frames, 784 for 16, 776 for 24 and
    // 788 for 12.
    for (const Case& c : {Case{"ScrollUp", MacroCode::ScrollUp, 768},
                          Case{"ScrollDown", MacroCode::ScrollDown, 768},
                          Case{"ScrollLeft", MacroCode::ScrollLeft, 784},
                          Case{"ScrollRight", MacroCode::ScrollRight, 784},
                          Case{"CurtainOpen", MacroCode::CurtainOpen, 776},
                          Case{"CurtainClose", MacroCode::CurtainClose, 776},
                          Case{"SplitOpen", MacroCode::SplitOpen, 784},
                          Case{"SplitClose", MacroCode::SplitClose, 784},
                          Case{"RotateUpper16", MacroCode::RotateUpper16, 788},
                          Case{"RotateLower16", MacroCode::RotateLower16, 788}}) {
        SCOPED_TRACE(c.name);
        const MacroOperation& op = MacroOperationOf(c.code);
        // A new host drops earlier warnings; LimitShown holds only when there is exactly one.
        host = RecordingEditorHost{};
        Fill(800, c.lastCurrent);
        EXPECT_TRUE(op.run(ctx, Started::ByUser));
        EXPECT_TRUE(host.warnings.empty());

        host = RecordingEditorHost{};
        Fill(800, c.lastCurrent + 1);
        const auto before = ActiveBuffer(s).screens;
        EXPECT_FALSE(op.run(ctx, Started::ByUser));
        EXPECT_TRUE(LimitShown());
        // The room is checked before anything is written: a refused sequence leaves no partial
        // frames behind.
        EXPECT_EQ(ActiveBuffer(s).screens, before);
    }
}

TEST_F(ScreenOpsTest, ReverseOrderReversesFromTheCurrentScreenToTheLast) {
    Fill(10, 1);
    const auto before = ActiveBuffer(s).screens;
    ASSERT_TRUE(ReverseOrder(s, host));
    // The saved screens count from 0, so screen 1 must now hold before[9], the old screen 10.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Screen(n), before[10 - n]);
    // Screen 11 lies past the count and keeps its dots.
    EXPECT_EQ(Screen(11), before[10]);

    // On the last screen the range is a single screen, so the operation succeeds and changes
    // nothing.
    Fill(10, 10);
    const auto last = ActiveBuffer(s).screens;
    ASSERT_TRUE(ReverseOrder(s, host));
    EXPECT_EQ(ActiveBuffer(s).screens, last);
}

TEST_F(ScreenOpsTest, CopyToAllCopiesTheCurrentScreenOverTheAnimationOnly) {
    Fill(6, 4);
    // These are copies, not references, so they keep the dots from before the operation. Fill
    // gives the screens past the count random dots too, which lets screen 7 show an overrun.
    const AniScreen source = Screen(4), beyond = Screen(7);
    ASSERT_TRUE(CopyToAll(s, host));
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(Screen(n), source);
    EXPECT_EQ(Screen(7), beyond);
}

TEST_F(ScreenOpsTest, CutToEndThenPasteAllOnTheLastScreen) {
    Fill(10, 5);
    const auto before = ActiveBuffer(s).screens;
    ASSERT_TRUE(CutToEnd(s, host));
    // Cutting blanks the screens but does not remove them, so the count stays at 10.
    EXPECT_EQ(Count(), 10);
    for (int n = 5; n <= 10; ++n) EXPECT_EQ(Screen(n), AniScreen{});
    EXPECT_EQ(s.rangeCount, 6);

    GoToScreen(s, host, 10);
    ASSERT_TRUE(PasteAll(s, host));
    // Pasting starts on the current screen and overwrites it: six screens from 10 on end at 10 + 6
    // - 1 = 15.
    EXPECT_EQ(Count(), 15);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Screen(10 + i), before[4 + i]);
    EXPECT_TRUE(s.modified);  // cut and paste change the screens
}

// Inverting to the end covers the same range as the copy before it, so using the range clipboard
// as working space would show up when the paste brings back inverted screens.
TEST_F(ScreenOpsTest, InvertToEndLeavesTheRangeClipboardAsCopied) {
    Fill(10, 3);
    const auto before = ActiveBuffer(s).screens;
    ASSERT_TRUE(CopyToEnd(s, host));
    ASSERT_TRUE(InvertToEnd(s, host));
    for (int n = 3; n <= 10; ++n) {
        AniScreen inverted = before[n - 1];
        for (uint32_t& w : inverted) w = ~w;
        EXPECT_EQ(Screen(n), inverted);
    }
    EXPECT_EQ(Screen(2), before[1]);
    ASSERT_TRUE(PasteAll(s, host));
    for (int n = 3; n <= 10; ++n) EXPECT_EQ(Screen(n), before[n - 1]);
}

TEST_F(ScreenOpsTest, ScreenClipboardCopiesCutsAndPastes) {
    Fill(10, 2);
    const AniScreen two = Screen(2);
    // A cut leaves a blank screen in place and keeps its dots in the clipboard for the paste on
    // screen 9.
    ASSERT_TRUE(CutScreen(s, host));
    EXPECT_EQ(Screen(2), AniScreen{});
    GoToScreen(s, host, 9);
    ASSERT_TRUE(PasteScreen(s, host));
    EXPECT_EQ(Screen(9), two);
    ASSERT_TRUE(CopyScreen(s, host));
    EXPECT_EQ(s.screenClip, two);
}

TEST_F(ScreenOpsTest, PasteAllPastRoomIsRefusedAndAnEmptyClipboardPastesNothing) {
    Fill(10, 1);
    const auto before = ActiveBuffer(s).screens;
    // An empty range clipboard counts as success, not as a refusal.
    EXPECT_TRUE(PasteAll(s, host));  // range count 0
    EXPECT_EQ(ActiveBuffer(s).screens, before);
    EXPECT_EQ(Count(), 10);

    ASSERT_TRUE(CopyToEnd(s, host));  // 10 screens
    // Fill replaces the screens but not the range clipboard, so the ten copied screens are still
    // there to paste.
    Fill(800, 792);
    const auto full = ActiveBuffer(s).screens;
    // Ten screens from 792 would end at 801, one too many; from 791 they end exactly at 800.
    EXPECT_FALSE(PasteAll(s, host));
    EXPECT_TRUE(LimitShown());
    EXPECT_EQ(ActiveBuffer(s).screens, full);
    GoToScreen(s, host, 791);
    EXPECT_TRUE(PasteAll(s, host));
}

TEST_F(ScreenOpsTest, InsertAndAppendAddABlankScreen) {
    Fill(10, 4);
    const auto before = ActiveBuffer(s).screens;
    ASSERT_TRUE(InsertScreen(s, host));
    EXPECT_EQ(Count(), 11);
    EXPECT_EQ(Screen(4), AniScreen{});
    // The old screens 4 to 10 move back one place: screen 5 now holds before[3], the old screen 4.
    for (int n = 5; n <= 11; ++n) EXPECT_EQ(Screen(n), before[n - 2]);
    EXPECT_EQ(Screen(3), before[2]);
    // The current number stays the same, so the new blank screen is the one now shown.
    EXPECT_EQ(s.current, 4);

    ASSERT_TRUE(AppendScreen(s, host));
    EXPECT_EQ(Count(), 12);
    EXPECT_EQ(Screen(12), AniScreen{});
    EXPECT_EQ(ActiveBuffer(s).shownCount, 12);
    EXPECT_EQ(s.navMax, 12);
}

TEST_F(ScreenOpsTest, InsertAndAppendAtEightHundredScreens) {
    Fill(800, 5);
    const auto before = ActiveBuffer(s).screens;
    EXPECT_FALSE(InsertScreen(s, host));
    EXPECT_TRUE(LimitShown());
    // Cleared between the calls, because LimitShown requires exactly one warning.
    host.warnings.clear();
    // A replayed insert still shows the limit message, unlike the replayed append below.
    EXPECT_FALSE(InsertScreen(s, host, Started::ByReplay));
    EXPECT_TRUE(LimitShown());
    host.warnings.clear();
    EXPECT_FALSE(AppendScreen(s, host));
    EXPECT_TRUE(LimitShown());
    host.warnings.clear();
    EXPECT_FALSE(AppendScreen(s, host, Started::ByReplay));
    EXPECT_TRUE(host.warnings.empty());  // a replay passes over it silently
    EXPECT_EQ(ActiveBuffer(s).screens, before);
    EXPECT_EQ(Count(), 800);
}

// With the last screen gone, its number is past the count, so the current screen, the remembered
// one and the scroll position must all step back to 9 together.
TEST_F(ScreenOpsTest, DeleteOnTheLastScreenMakesThePreviousCurrent) {
    Fill(10, 10);
    const auto before = ActiveBuffer(s).screens;
    ASSERT_TRUE(DeleteScreen(s, host));
    EXPECT_EQ(Count(), 9);
    EXPECT_EQ(s.current, 9);
    EXPECT_EQ(ActiveBuffer(s).remembered, 9);
    EXPECT_EQ(s.navMax, 9);
    EXPECT_EQ(s.navPos, 9);
    EXPECT_EQ(Screen(9), before[8]);
}

TEST_F(ScreenOpsTest, DeleteInTheMiddleMovesTheFollowingScreensUp) {
    Fill(10, 3);
    const auto before = ActiveBuffer(s).screens;
    ASSERT_TRUE(DeleteScreen(s, host));
    EXPECT_EQ(s.current, 3);
    // Screen n takes the old screen n + 1, which is before[n] when counting from 0. The current
    // number stays at 3 and now shows the old screen 4.
    for (int n = 3; n <= 9; ++n) EXPECT_EQ(Screen(n), before[n]);
}

TEST_F(ScreenOpsTest, DropLastKeepsTheDroppedScreensDotsAndNeedsTwoScreens) {
    Fill(10, 10);
    const AniScreen last = Screen(10);
    ASSERT_TRUE(DropLastScreen(s, host));
    EXPECT_EQ(Count(), 9);
    EXPECT_EQ(s.current, 9);
    // Dropping just lowers the count; the dots stay in the buffer past the end.
    EXPECT_EQ(Screen(10), last);

    Fill(1, 1);
    const auto one = ActiveBuffer(s).screens;
    // An animation keeps at least one screen. Both calls refuse without a message, unlike the
    // refusals at the upper limit.
    EXPECT_FALSE(DropLastScreen(s, host));
    EXPECT_FALSE(DeleteScreen(s, host));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(ActiveBuffer(s).screens, one);
    EXPECT_TRUE(host.warnings.empty());
}

// Select1's remaining screens set the length: 2 to 5 are four, paired with select2's 3 to 6 and
// written to select3's 1 to 4. Select3's screen 5 and its longer count of 10 stay as they were.
TEST_F(ScreenOpsTest, AndComposeToEndRunsOverSelectOnesRemainingScreens) {
    Fill(0, 5, 2, 1);
    Fill(1, 10, 3, 2);
    Fill(2, 10, 1, 3);
    const auto select3 = s.buffers[2].screens;
    ASSERT_TRUE(AndComposeToEnd(s, host));
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 48; ++c)
            EXPECT_EQ(Screen(2, 1 + i)[c], Screen(0, 2 + i)[c] & Screen(1, 3 + i)[c]);
    EXPECT_EQ(Screen(2, 5), select3[4]);
    EXPECT_EQ(s.buffers[2].count, 10);
}

TEST_F(ScreenOpsTest, ComposeToEndGrowsSelectThreeAndIsRefusedPastItsEightHundredthScreen) {
    Fill(0, 20, 1, 1);
    Fill(1, 10, 1, 2);
    Fill(2, 10, 781, 3);
    // Twenty screens from 781 end at 781 + 20 - 1 = 800, the last that fits.
    ASSERT_TRUE(OrComposeToEnd(s, host));
    EXPECT_EQ(s.buffers[2].count, 800);
    EXPECT_EQ(s.buffers[2].shownCount, 800);
    EXPECT_EQ(s.navMax, 20);  // the range follows the active buffer, select1
    // Select2's screens past its count take part with the dots they hold.
    for (int c = 0; c < 48; ++c) EXPECT_EQ(Screen(2, 800)[c], Screen(0, 20)[c] | Screen(1, 20)[c]);

    // Select3 is not the active buffer, so its position is held in remembered; one screen further
    // the result would end at 801.
    s.buffers[2].remembered = 782;
    const auto before = s.buffers[2].screens;
    EXPECT_FALSE(AndComposeToEnd(s, host));
    EXPECT_TRUE(LimitShown());
    EXPECT_EQ(s.buffers[2].screens, before);
}

TEST_F(ScreenOpsTest, SelectTwosScreensPastTheEightHundredthReadAsBlank) {
    Fill(0, 20, 1, 1);
    Fill(1, 800, 790, 2);
    Fill(2, 20, 1, 3);
    ASSERT_TRUE(OrComposeToEnd(s, host));
    for (int i = 0; i < 20; ++i) {
        AniScreen expected = Screen(0, 1 + i);
        // Select2 runs out after i = 10, its screen 800. From i = 11 on, the OR with a blank
        // screen leaves select1's screen unchanged.
        if (790 + i <= 800)
            for (int c = 0; c < 48; ++c) expected[c] |= Screen(1, 790 + i)[c];
        EXPECT_EQ(Screen(2, 1 + i), expected) << i;
    }
}

TEST_F(ScreenOpsTest, AndComposeCombinesTheRememberedScreensIntoSelectThree) {
    Fill(0, 10, 4, 1);
    Fill(1, 10, 6, 2);
    Fill(2, 10, 2, 3);
    // Fill left select1 remembering screen 4. Moving only the current screen makes the two differ,
    // so the result shows which of them was used.
    s.current = 7;  // select1 active: the user's start takes this as its remembered screen
    ASSERT_TRUE(AndCompose(s, host));
    for (int c = 0; c < 48; ++c) EXPECT_EQ(Screen(2, 2)[c], Screen(0, 7)[c] & Screen(1, 6)[c]);
    EXPECT_EQ(s.buffers[0].remembered, 7);
}

// Dot shifts against a per-dot reference, on random screens.
TEST_F(ScreenOpsTest, ShiftsMoveEveryDotOneStepAndDropWhatLeaves) {
    struct Case {
        const char* name;
        ScreenOp op;
        int dRow, dColumn;
    };
    for (const Case& c :
         {Case{"up", ShiftUp, 1, 0}, Case{"down", ShiftDown, -1, 0}, Case{"left", ShiftLeft, 0, 1},
          Case{"right", ShiftRight, 0, -1}, Case{"left16", ShiftLeft16, 0, 16},
          Case{"right16", ShiftRight16, 0, -16}}) {
        SCOPED_TRACE(c.name);
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            // The shifts change the screen in place, so each seed starts from a new fill.
            Fill(0, 10, 4, seed);
            const AniScreen before = Screen(4), other = Screen(5);
            ASSERT_TRUE(c.op(s, host, Started::ByUser));
            EXPECT_EQ(Screen(4), ReferenceScrolled(before, c.dRow, c.dColumn));
            // Shifts act on the current screen alone; the following screen must not change.
            EXPECT_EQ(Screen(5), other);
        }
    }
}

TEST_F(ScreenOpsTest, ShiftEdgeCases) {
    Fill(10, 1);
    Screen(1) = AniScreen{};
    // One dot in the top row and one in the bottom row: the top one leaves without coming back at
    // the bottom, and the bottom one moves from bit 0 to bit 1, giving 2.
    Screen(1)[0] = 0x80000001u;
    ASSERT_TRUE(ShiftUp(s, host));
    EXPECT_EQ(Screen(1)[0], 0x00000002u);

    Screen(1) = RandomScreen(9);
    // There are 48 columns, so 48 single steps empty any screen.
    for (int i = 0; i < 48; ++i) ShiftLeft(s, host);
    EXPECT_EQ(Screen(1), AniScreen{});
}

TEST_F(ScreenOpsTest, ResetAsksFirstAndOnYesStartsAfresh) {
    Fill(0, 30, 7, 1);
    Fill(1, 40, 8, 2);
    // Fill does not touch this flag, so it is cleared by hand. Neither the copies nor the buffer
    // change below may set it, which the check after the refusal relies on.
    s.modified = false;
    CopyToEnd(s, host);
    CopyScreen(s, host);
    SelectBuffer2(s, host);

    // Answering no must leave the second buffer active, with its 40 screens.
    host.answers = {false};
    EXPECT_FALSE(ResetEditor(s, host));
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.buffers[1].count, 40);
    EXPECT_FALSE(s.modified);

    host.answers = {true};
    EXPECT_TRUE(ResetEditor(s, host));
    EXPECT_EQ(host.questions.back(),
              (RecordingEditorHost::Message{"ＲＥＳＥＴしますか？", "確認"}));
    EXPECT_EQ(s.active, 0);
    EXPECT_EQ(s.lastSelected, 0);
    EXPECT_EQ(s.current, 1);
    for (const ScreenBuffer& b : s.buffers) {
        EXPECT_EQ(b.count, 10);
        EXPECT_EQ(b.shownCount, 10);
        EXPECT_EQ(b.remembered, 1);
        // ASSERT stops the test at the first screen that is not blank, instead of reporting each
        // of them.
        for (const AniScreen& screen : b.screens) ASSERT_EQ(screen, AniScreen{});
    }
    EXPECT_EQ(s.screenClip, AniScreen{});
    EXPECT_EQ(s.rangeCount, 0);
    // The clipboard's screens are blanked too, not just its count set to 0.
    EXPECT_EQ(s.rangeClip[0], AniScreen{});
    EXPECT_EQ(s.navMax, 10);
    EXPECT_EQ(s.navPos, 1);
    EXPECT_TRUE(s.modified);  // the screens are gone: closing must ask
}

// Every operation that changes the screens marks the document modified,
// started by the user or replayed; the two copies change nothing.
TEST_F(ScreenOpsTest, ModifiedMarksForUserAndReplay) {
    struct Case {
        MacroCode code;
        bool user, replay;
    };
    const Case cases[] = {
        {MacroCode::ScrollUp, true, true},      {MacroCode::ScrollDown, true, true},
        {MacroCode::ReverseOrder, true, true},  {MacroCode::ScrollLeft, true, true},
        {MacroCode::ScrollRight, true, true},   {MacroCode::CopyToAll, true, true},
        {MacroCode::CopyScreen, false, false},  {MacroCode::CopyToEnd, false, false},
        {MacroCode::CutScreen, true, true},     {MacroCode::CutToEnd, true, true},
        {MacroCode::PasteScreen, true, true},   {MacroCode::PasteAll, true, true},
        {MacroCode::InvertScreen, true, true},  {MacroCode::InvertToEnd, true, true},
        {MacroCode::InsertScreen, true, true},  {MacroCode::AppendScreen, true, true},
        {MacroCode::DeleteScreen, true, true},  {MacroCode::DropLastScreen, true, true},
        {MacroCode::AndCompose, true, true},    {MacroCode::AndComposeToEnd, true, true},
        {MacroCode::OrCompose, true, true},     {MacroCode::OrComposeToEnd, true, true},
        {MacroCode::ShiftUp, true, true},       {MacroCode::ShiftDown, true, true},
        {MacroCode::ShiftLeft16, true, true},   {MacroCode::ShiftRight16, true, true},
        {MacroCode::ShiftLeft, true, true},     {MacroCode::ShiftRight, true, true},
        {MacroCode::CurtainOpen, true, true},   {MacroCode::CurtainClose, true, true},
        {MacroCode::SplitOpen, true, true},     {MacroCode::SplitClose, true, true},
        {MacroCode::RotateUpper16, true, true}, {MacroCode::RotateLower16, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MacroOperationOf(c.code).listText);
        for (Started by : {Started::ByUser, Started::ByReplay}) {
            // All three buffers are refilled before every run, because the compositions read the
            // first two and write to the third. Screen 3 of 10 leaves room for the longest
            // sequence and for a deletion.
            Fill(0, 10, 3, 1);
            Fill(1, 10, 3, 2);
            Fill(2, 10, 3, 3);
            // With a range count of 0, pasting all would succeed without changing anything; two
            // screens make it a real change.
            s.rangeCount = 2;
            s.modified = false;
            ASSERT_TRUE(MacroOperationOf(c.code).run(ctx, by));
            EXPECT_EQ(s.modified, by == Started::ByUser ? c.user : c.replay)
                << (by == Started::ByUser ? "user" : "replay");
        }
    }
}

// The user's refused scrolls and effects are still recorded; refused paste,
// insert, append and to-end compositions are not.
TEST_F(ScreenOpsTest, RefusedOperationsAndWhetherTheyAreRecorded) {
    struct Case {
        MacroCode code;
        bool recorded;
        std::function<void(EditorFixture&)> setUp;
    };
    // From screen 790 of 800 the 32, 16 or 24 frames would all run past 800, and a full animation
    // has no room for an inserted or appended screen either.
    auto atEnd = [](EditorFixture& f) { f.Fill(800, 790); };
    const Case cases[] = {
        {MacroCode::ScrollUp, true, atEnd},
        {MacroCode::ScrollLeft, true, atEnd},
        {MacroCode::CurtainOpen, true, atEnd},
        {MacroCode::InsertScreen, false, atEnd},
        {MacroCode::AppendScreen, false, atEnd},
        {MacroCode::PasteAll, false,
         [](EditorFixture& f) {
             f.Fill(800, 790);
             // Twenty screens from 790 would end at 809.
             f.s.rangeCount = 20;
         }},
        {MacroCode::AndComposeToEnd, false,
         [](EditorFixture& f) {
             // Select1's 30 screens, written to select3 from 790, would end at 819. This fill also
             // brings select1 back to screen 1 after the earlier cases left it at 790.
             f.Fill(0, 30, 1, 1);
             f.Fill(2, 10, 790, 3);
         }},
        {MacroCode::OrComposeToEnd, false,
         [](EditorFixture& f) {
             f.Fill(0, 30, 1, 1);
             f.Fill(2, 10, 790, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MacroOperationOf(c.code).listText);
        // A new macro state for each case, so the text below holds this case's entry alone;
        // recording has to be turned on again after it.
        macro = MacroState{};
        macro.record = true;
        host = RecordingEditorHost{};
        c.setUp(*this);
        // Uses HandleOperation instead of the table's run, because the recording rule is what is
        // tested here. The result is false in both groups, so it does not tell whether the code
        // was recorded.
        EXPECT_FALSE(HandleOperation(ctx, c.code));
        EXPECT_TRUE(LimitShown());
        // A recorded refusal leaves its code and a comma, such as "1," for ScrollUp; the others
        // leave the text empty.
        EXPECT_EQ(macro.text,
                  c.recorded ? std::to_string(static_cast<int>(c.code)) + "," : std::string());
    }
}

}  // namespace
}  // namespace glint::testing
