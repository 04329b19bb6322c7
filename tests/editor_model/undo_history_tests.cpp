// SPDX-License-Identifier: MIT
// Undo and redo: random edits on random documents go back to the start and
// forward to the end byte for byte; the place returns with each step; the
// history stays within its bounds; the saved point decides the modified flag.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "capture.h"
#include "dot_grid.h"
#include "effects.h"
#include "macro_codes.h"
#include "macro_player.h"
#include "macro_text.h"
#include "recording_editor_host.h"
#include "screen_ops.h"
#include "undo_history.h"

namespace glint {
namespace {

// Everything a step may change: every buffer's storage and count.
struct Snapshot {
    std::array<std::vector<AniScreen>, kEditorBufferCount> screens;
    std::array<int, kEditorBufferCount> counts{};
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const EditorState& s) {
    Snapshot snap;
    for (int b = 0; b < kEditorBufferCount; ++b) {
        snap.screens[b] = s.buffers[b].screens;
        snap.counts[b] = s.buffers[b].count;
    }
    return snap;
}

// The screen number and buffer a step returns to.
struct Where {
    int active, current;
    bool operator==(const Where&) const = default;
};
Where WhereOf(const EditorState& s) { return {s.active, s.current}; }

class UndoFixture : public ::testing::Test {
protected:
    EditorState state;
    RecordingEditorHost host;
    CaptureState capture;
    MacroState macro;
    EditorContext ctx{state, host, capture, macro};
    UndoHistory history;
    std::mt19937 random{2028};

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // A document of random screens in every buffer, random counts.
    void RandomDocument() {
        for (int b = 0; b < kEditorBufferCount; ++b) {
            ScreenBuffer& buffer = state.buffers[b];
            buffer.count = Pick(1, 60);
            buffer.shownCount = buffer.count;
            for (int n = 0; n < kAniMaxScreens; ++n)
                for (uint32_t& w : buffer.screens[n])
                    w = n < 70 ? static_cast<uint32_t>(random()) : 0;
        }
        state.current = Pick(1, ActiveBuffer(state).count);
        history.Reset(state);
    }

    void Stroke() {
        const GridRect grid;
        auto pixel = [&] { return std::pair{Pick(1, 48 * 6 - 2), Pick(1, 32 * 6 - 3)}; };
        const bool lit = Pick(0, 1) == 1;
        auto [x, y] = pixel();
        if (!PaintButtonDown(state, grid, x, y, lit)) return;
        for (int i = Pick(1, 6); i > 0; --i) {
            auto [mx, my] = pixel();
            PaintMove(state, grid, mx, my, lit ? MoveKeys::LeftOnly : MoveKeys::RightOnly);
        }
    }

    // One user edit of a random kind, between Begin and Commit.
    void RandomEdit() {
        history.Begin(state);
        const int kind = Pick(0, 9);
        if (kind == 0) {
            Stroke();
        } else if (kind == 1) {
            GoToScreen(state, host, Pick(1, ActiveBuffer(state).count));
        } else if (kind == 2) {
            // A whole replay of several operations is one step.
            SetMacroText(macro, "19,[2],21,29,23,");
            PlayMacro(ctx);
        } else if (kind == 3 && Pick(0, 9) == 0) {
            host.answers.push_back(true);
            ResetEditor(state, host);
        } else {
            int code = 0;
            do code = Pick(1, 42);
            while (code == int(MacroCode::Capture16) || code == int(MacroCode::Capture32) ||
                   code == int(MacroCode::ImportBitmap));
            HandleOperation(ctx, MacroCode(code));
        }
        history.Commit(state);
    }
};

TEST_F(UndoFixture, RandomEditsUndoToTheStartAndRedoToTheEndByteForByte) {
    for (int round = 0; round < 6; ++round) {
        RandomDocument();
        std::vector<Snapshot> after{Take(state)};
        std::vector<Where> before;
        for (int i = 0; i < 40; ++i) {
            const Where where = WhereOf(state);
            const size_t steps = history.Position();
            RandomEdit();
            if (history.Position() == steps) continue;  // nothing changed: no step
            before.push_back(where);
            after.push_back(Take(state));
        }
        ASSERT_EQ(history.Position() + 1, after.size());
        for (size_t k = before.size(); k-- > 0;) {
            ASSERT_TRUE(history.Undo(state));
            ASSERT_TRUE(Take(state) == after[k]) << "round " << round << ", undo to step " << k;
            // The step's screen and buffer come back with it.
            EXPECT_EQ(WhereOf(state).active, before[k].active);
            EXPECT_EQ(state.current, std::min(before[k].current, ActiveBuffer(state).count));
        }
        EXPECT_FALSE(history.Undo(state));
        for (size_t k = 1; k < after.size(); ++k) {
            ASSERT_TRUE(history.Redo(state));
            ASSERT_TRUE(Take(state) == after[k]) << "round " << round << ", redo to step " << k;
        }
        EXPECT_FALSE(history.Redo(state));
    }
}

TEST_F(UndoFixture, AStrokeFromPressToReleaseIsOneStep) {
    history.Reset(state);
    const Snapshot start = Take(state);
    history.Begin(state);
    const GridRect grid;
    ASSERT_TRUE(PaintButtonDown(state, grid, 13, 13, true));
    PaintMove(state, grid, 100, 13, MoveKeys::LeftOnly);
    PaintMove(state, grid, 100, 100, MoveKeys::LeftOnly);
    EXPECT_TRUE(history.Commit(state));
    EXPECT_EQ(history.StepCount(), 1u);
    ASSERT_TRUE(history.Undo(state));
    EXPECT_TRUE(Take(state) == start);
}

TEST_F(UndoFixture, NavigationAloneMakesNoStepAndTheStepsScreenComesBack) {
    state.buffers[0].count = 30;
    history.Reset(state);
    GoToScreen(state, host, 12);
    history.Begin(state);
    ASSERT_TRUE(InvertScreen(state, host));
    history.Commit(state);
    history.Begin(state);
    GoToScreen(state, host, 25);
    EXPECT_FALSE(history.Commit(state));
    SelectBuffer(state, host, 2);
    history.Commit(state);
    EXPECT_EQ(history.StepCount(), 1u);
    ASSERT_TRUE(history.Undo(state));
    EXPECT_EQ(state.active, 0);
    EXPECT_EQ(state.current, 12);
    EXPECT_EQ(state.shownCurrent, 12);
    EXPECT_EQ(state.navPos, 12);
    EXPECT_EQ(ActiveScreen(state, 12), AniScreen{});
}

// A short fingerprint of a snapshot, so that hundreds of full states need
// not be kept to check where an undo lands.
size_t Fingerprint(const EditorState& s) {
    size_t h = 1469598103934665603u;
    for (const ScreenBuffer& b : s.buffers) {
        h = (h ^ size_t(b.count)) * 1099511628211u;
        for (const AniScreen& screen : b.screens)
            for (uint32_t w : screen) h = (h ^ w) * 1099511628211u;
    }
    return h;
}

TEST_F(UndoFixture, KeepsAtLeast200FullBufferStepsWithinItsMemoryBound) {
    for (ScreenBuffer& b : state.buffers) b.count = kAniMaxScreens;
    history.Reset(state);
    std::vector<size_t> fingerprints{Fingerprint(state)};
    // Inverting three full buffers changes every word: the largest step there is.
    const int total = UndoHistory::kMaxSteps + 20;
    for (int i = 0; i < total; ++i) {
        history.Begin(state);
        for (int b = 0; b < kEditorBufferCount; ++b) {
            state.active = b;
            state.current = 1 + i % 7;
            InvertToEnd(state, host);
        }
        state.active = 0;
        history.Commit(state);
        fingerprints.push_back(Fingerprint(state));
        ASSERT_LE(history.Bytes(), UndoHistory::kMaxBytes);
    }
    const size_t steps = history.StepCount();
    EXPECT_GE(steps, size_t(UndoHistory::kMinSteps));
    EXPECT_LE(steps, size_t(UndoHistory::kMaxSteps));
    for (size_t i = 1; i <= steps; ++i) {
        ASSERT_TRUE(history.Undo(state));
        ASSERT_EQ(Fingerprint(state), fingerprints[total - i]) << i << " steps back";
    }
    EXPECT_FALSE(history.Undo(state));
}

TEST_F(UndoFixture, UndoAfterSaveMarksModifiedAndRedoBackToTheSavedPointClearsIt) {
    history.Reset(state);
    history.Begin(state);
    InvertScreen(state, host);
    history.Commit(state);
    EXPECT_TRUE(state.modified);
    history.MarkSaved(state);
    state.modified = false;
    ASSERT_TRUE(history.Undo(state));
    EXPECT_TRUE(state.modified);
    ASSERT_TRUE(history.Redo(state));
    EXPECT_FALSE(state.modified);
    // A new edit after undoing past the saved point leaves it unreachable.
    history.Undo(state);
    history.Begin(state);
    InvertScreen(state, host);
    ShiftUp(state, host);
    history.Commit(state);
    ASSERT_TRUE(history.Undo(state));
    EXPECT_TRUE(state.modified);
    EXPECT_FALSE(history.Redo(state) && !state.modified);
}

TEST_F(UndoFixture, AnEditWithoutBeginStillBecomesItsOwnStep) {
    history.Reset(state);
    const Snapshot start = Take(state);
    InvertScreen(state, host);  // no Begin, no Commit
    history.Begin(state);
    ShiftUp(state, host);
    history.Commit(state);
    EXPECT_EQ(history.StepCount(), 2u);
    history.Undo(state);
    history.Undo(state);
    EXPECT_TRUE(Take(state) == start);
}

}  // namespace
}  // namespace glint
