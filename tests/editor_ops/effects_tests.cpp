// SPDX-License-Identifier: MIT
// Transition effects: the frames named in the behaviour, every frame against
// a per-dot reference on random screens, and the frame written after the
// current screen.
#include <gtest/gtest.h>

#include "effects.h"
#include "ops_fixture.h"

namespace glint::testing {
namespace {

// Per-dot references of frame t, written from the description of each effect.
bool ReferenceDot(Effect effect, const AniScreen& src, int t, int r, int c) {
    auto at = [&](int row, int column) {
        return row >= 0 && row < 32 && column >= 0 && column < 48 && Dot(src, row, column);
    };
    switch (effect) {
        case Effect::CurtainOpen:  // left half t columns left, right half t right
            return c < 24 ? (c + t < 24 && at(r, c + t)) : (c - t >= 24 && at(r, c - t));
        case Effect::CurtainClose:  // halves slide into the middle line
            return c < 24 ? (c - t >= 0 && at(r, c - t)) : (c + t < 48 && at(r, c + t));
        case Effect::SplitOpen:  // upper half up, lower half down
            return r < 16 ? (r + t < 16 && at(r + t, c)) : (r - t >= 16 && at(r - t, c));
        case Effect::SplitClose:  // upper half down, lower half up, cut at the middle
            return r < 16 ? at(r - t, c) : at(r + t, c);
        case Effect::RotateUpper16:
        case Effect::RotateLower16: {
            const bool upper = effect == Effect::RotateUpper16;
            const int block = (t - 1) / 4, turns = (t - 1) % 4 + 1;
            const int top = upper ? 0 : 16;
            if (c / 16 != block || (r >= 16) == upper) return at(r, c);
            // Undo the quarter turns: a dot now at (x, y) came from (15 - y, x).
            int x = c - 16 * block, y = r - top;
            for (int i = 0; i < turns; ++i) {
                const int fromX = 15 - y, fromY = x;
                x = fromX;
                y = fromY;
            }
            return at(top + y, 16 * block + x);
        }
    }
    return false;
}

constexpr Effect kEffects[] = {Effect::CurtainOpen, Effect::CurtainClose,  Effect::SplitOpen,
                               Effect::SplitClose,  Effect::RotateUpper16, Effect::RotateLower16};

TEST(EffectFramesTest, EveryFrameMatchesTheReference) {
    for (Effect effect : kEffects) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const AniScreen source = RandomScreen(seed);
            for (int t = 1; t <= EffectFrameCount(effect); ++t) {
                const AniScreen frame = EffectFrame(effect, source, t);
                for (int r = 0; r < 32; ++r)
                    for (int c = 0; c < 48; ++c)
                        ASSERT_EQ(Dot(frame, r, c), ReferenceDot(effect, source, t, r, c))
                            << "effect " << static_cast<int>(effect) << " frame " << t << " dot "
                            << r << "," << c;
            }
        }
    }
}

TEST(EffectFramesTest, FrameCounts) {
    EXPECT_EQ(EffectFrameCount(Effect::CurtainOpen), 24);
    EXPECT_EQ(EffectFrameCount(Effect::CurtainClose), 24);
    EXPECT_EQ(EffectFrameCount(Effect::SplitOpen), 16);
    EXPECT_EQ(EffectFrameCount(Effect::SplitClose), 16);
    EXPECT_EQ(EffectFrameCount(Effect::RotateUpper16), 12);
    EXPECT_EQ(EffectFrameCount(Effect::RotateLower16), 12);
}

TEST(EffectFramesTest, CurtainsEndBlank) {
    const AniScreen source = RandomScreen(3);
    for (Effect e :
         {Effect::CurtainOpen, Effect::CurtainClose, Effect::SplitOpen, Effect::SplitClose})
        EXPECT_EQ(EffectFrame(e, source, EffectFrameCount(e)), AniScreen{});
}

TEST(EffectFramesTest, CurtainCloseFrameTwentyThreeKeepsOnlyTheOuterColumnsInTheMiddle) {
    const AniScreen source = RandomScreen(5);
    AniScreen expected{};
    expected[23] = source[0];
    expected[24] = source[47];
    EXPECT_EQ(EffectFrame(Effect::CurtainClose, source, 23), expected);
}

TEST(EffectFramesTest, CurtainOpenFrameOneDarkensTheMiddleColumns) {
    const AniScreen source = RandomScreen(6);
    const AniScreen frame = EffectFrame(Effect::CurtainOpen, source, 1);
    EXPECT_EQ(frame[23], 0u);
    EXPECT_EQ(frame[24], 0u);
    EXPECT_EQ(frame[0], source[1]);
    EXPECT_EQ(frame[47], source[46]);
}

TEST(EffectFramesTest, SplitOpenFrameOneMovesTheMiddleRowsApart) {
    AniScreen source{};
    for (int c = 0; c < 48; ++c) {
        SetDot(source, 15, c);
        SetDot(source, 16, c);
    }
    AniScreen expected{};
    for (int c = 0; c < 48; ++c) {
        SetDot(expected, 14, c);
        SetDot(expected, 17, c);
    }
    EXPECT_EQ(EffectFrame(Effect::SplitOpen, source, 1), expected);
}

TEST(EffectFramesTest, RotationTurnsEachSquareOnceRoundAndTouchesOnlyIt) {
    const AniScreen source = RandomScreen(7);
    for (int t : {4, 8, 12}) EXPECT_EQ(EffectFrame(Effect::RotateUpper16, source, t), source);
    const AniScreen first = EffectFrame(Effect::RotateUpper16, source, 1);
    ASSERT_NE(first, source);
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r)
            if (c >= 16 || r >= 16) {
                EXPECT_EQ(Dot(first, r, c), Dot(source, r, c)) << r << "," << c;
            }

    // The middle of the right edge goes to the middle of the top edge.
    AniScreen one{};
    SetDot(one, 16 + 7, 32 + 15);
    AniScreen turned{};
    SetDot(turned, 16 + 0, 32 + 7);
    EXPECT_EQ(EffectFrame(Effect::RotateLower16, one, 9), turned);
}

using EffectsTest = EditorFixture;

TEST_F(EffectsTest, CurtainOpenOnScreenThreeWritesTheNextTwentyFourScreens) {
    Fill(10, 3);
    const AniScreen source = Screen(3);
    ASSERT_TRUE(CurtainOpen(s, host));
    EXPECT_EQ(Count(), 27);
    EXPECT_EQ(s.navMax, 27);
    EXPECT_EQ(s.current, 3);
    EXPECT_EQ(Screen(3), source);
    for (int t = 1; t <= 24; ++t)
        EXPECT_EQ(Screen(3 + t), EffectFrame(Effect::CurtainOpen, source, t));
    EXPECT_TRUE(s.modified);
}

TEST_F(EffectsTest, AnEffectNeverShrinksTheCount) {
    Fill(100, 3);
    const AniScreen later = Screen(50);
    ASSERT_TRUE(RotateLower16(s, host));
    EXPECT_EQ(Count(), 100);
    EXPECT_EQ(Screen(50), later);
}

}  // namespace
}  // namespace glint::testing
