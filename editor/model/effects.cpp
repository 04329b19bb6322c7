// SPDX-License-Identifier: MIT
// The transition effects: frame arithmetic on column words (bit 31 = top row)
// and writing the frames after the current screen.
#include "effects.h"

#include <cstdint>

#include "screen_ops.h"

namespace glint {
namespace {

constexpr int kHalfColumns = kAniColumns / 2;  // 24: the curtain's middle line
constexpr int kHalfRows = kAniRows / 2;        // 16
constexpr int kSquare = 16;                    // side of a turning square, width of a block
constexpr int kBlocks = kAniColumns / kSquare;
constexpr int kTurnsPerBlock = 4;
constexpr uint32_t kUpperHalf = 0xFFFF0000u;
constexpr uint32_t kLowerHalf = 0x0000FFFFu;

// 32-bit logical shifts that give 0 for a shift of 32 or more.
uint32_t Left(uint32_t w, int n) { return n >= 32 ? 0 : w << n; }
uint32_t Right(uint32_t w, int n) { return n >= 32 ? 0 : w >> n; }

AniScreen CurtainOpenFrame(const AniScreen& src, int t) {
    AniScreen out{};
    for (int c = 0; c <= kHalfColumns - 1 - t; ++c) out[c] = src[c + t];
    for (int c = kHalfColumns + t; c < kAniColumns; ++c) out[c] = src[c - t];
    return out;
}

AniScreen CurtainCloseFrame(const AniScreen& src, int t) {
    AniScreen out{};
    for (int c = t; c < kHalfColumns; ++c) out[c] = src[c - t];
    for (int c = kHalfColumns; c <= kAniColumns - 1 - t; ++c) out[c] = src[c + t];
    return out;
}

AniScreen SplitOpenFrame(const AniScreen& src, int t) {
    AniScreen out{};
    for (int c = 0; c < kAniColumns; ++c)
        out[c] = Right(src[c] & kLowerHalf, t) | Left(src[c] & kUpperHalf, t);
    return out;
}

AniScreen SplitCloseFrame(const AniScreen& src, int t) {
    AniScreen out{};
    for (int c = 0; c < kAniColumns; ++c)
        out[c] = (Right(src[c] & kUpperHalf, t) & kUpperHalf) | (Left(src[c], t) & kLowerHalf);
    return out;
}

AniScreen Rotate(const AniScreen& src, int t, bool upper) {
    AniScreen out = src;
    const int block = (t - 1) / kTurnsPerBlock;
    const int turns = (t - 1) % kTurnsPerBlock + 1;
    for (int i = 0; i < turns; ++i) TurnSquare(out, block, upper);
    return out;
}

}  // namespace

int EffectFrameCount(Effect effect) {
    switch (effect) {
        case Effect::CurtainOpen:
        case Effect::CurtainClose:
            return kHalfColumns;
        case Effect::SplitOpen:
        case Effect::SplitClose:
            return kHalfRows;
        case Effect::RotateUpper16:
        case Effect::RotateLower16:
            return kBlocks * kTurnsPerBlock;
    }
    return 0;
}

AniScreen EffectFrame(Effect effect, const AniScreen& source, int t) {
    switch (effect) {
        case Effect::CurtainOpen:
            return CurtainOpenFrame(source, t);
        case Effect::CurtainClose:
            return CurtainCloseFrame(source, t);
        case Effect::SplitOpen:
            return SplitOpenFrame(source, t);
        case Effect::SplitClose:
            return SplitCloseFrame(source, t);
        case Effect::RotateUpper16:
            return Rotate(source, t, true);
        case Effect::RotateLower16:
            return Rotate(source, t, false);
    }
    return source;
}

void TurnSquare(AniScreen& screen, int block, bool upper) {
    // Square row y of block column x is bit (31 - y) upper, (15 - y) lower.
    const int topBit = upper ? 31 : kHalfRows - 1;
    const int first = block * kSquare;
    bool before[kSquare][kSquare];
    for (int x = 0; x < kSquare; ++x)
        for (int y = 0; y < kSquare; ++y) before[x][y] = screen[first + x] >> (topBit - y) & 1;
    const uint32_t keep = upper ? kLowerHalf : kUpperHalf;
    for (int x = 0; x < kSquare; ++x) screen[first + x] &= keep;
    // (x, y) goes to (y, 15 - x): the middle of the right edge comes to the top.
    for (int x = 0; x < kSquare; ++x)
        for (int y = 0; y < kSquare; ++y)
            if (before[x][y]) screen[first + y] |= uint32_t{1} << (topBit - (kSquare - 1 - x));
}

bool RunEffect(EditorState& s, EditorHost& host, Effect effect) {
    return GenerateFrames(s, host, EffectFrameCount(effect), [effect](const AniScreen& src, int t) {
        return EffectFrame(effect, src, t);
    });
}

bool CurtainOpen(EditorState& s, EditorHost& host, Started) {
    return RunEffect(s, host, Effect::CurtainOpen);
}
bool CurtainClose(EditorState& s, EditorHost& host, Started) {
    return RunEffect(s, host, Effect::CurtainClose);
}
bool SplitOpen(EditorState& s, EditorHost& host, Started) {
    return RunEffect(s, host, Effect::SplitOpen);
}
bool SplitClose(EditorState& s, EditorHost& host, Started) {
    return RunEffect(s, host, Effect::SplitClose);
}
bool RotateUpper16(EditorState& s, EditorHost& host, Started) {
    return RunEffect(s, host, Effect::RotateUpper16);
}
bool RotateLower16(EditorState& s, EditorHost& host, Started) {
    return RunEffect(s, host, Effect::RotateLower16);
}

}  // namespace glint
