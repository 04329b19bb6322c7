// SPDX-License-Identifier: MIT
// Animation items on the signboard: the file's bytes go straight into
// ColumnStore (animation layout: words [2c] lower band, [2c+1] upper band of
// the screen at ScrollPos), one 48-column screen per step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board.h"

namespace glint {

inline constexpr uint32_t kAnimationWordsPerScreen = 96;  // ScrollPos step per screen

// Reads the named file (cp932 name, relative to the working folder) into
// ColumnStore from word 0, little-endian (byte 0 is the low byte of word 0);
// words beyond the file keep what they held. TextLength = the file's byte
// count; true on success. On failure TextLength is 0 and the user is warned
// (caption "エラー発生！"): "<name>がありません。" when it does not exist,
// "<name>のファイルが大きすぎます。" when it is longer than the store (786,432
// bytes; nothing is read), is no regular file, or cannot be read.
bool LoadAnimationFile(Board& board, const std::string& name);

// An animation file read as LoadAnimationFile reads it, without telling anyone.
enum class AnimationFileStatus { Ok, Missing, TooLarge, Other };
struct AnimationFileRead {
    AnimationFileStatus status = AnimationFileStatus::Other;
    std::vector<uint8_t> bytes;  // Ok only
    int64_t modified = 0;        // seconds since the epoch
};
AnimationFileRead ReadAnimationFile(const std::string& path);

// animatecolor_d / _e / _b on DotStripMain.
void SetAnimationColours(Board& board);

// End position of an animation of TextLength bytes: every started screen shows once.
inline uint32_t AnimationEnd(uint32_t textLength) { return textLength / 2; }

}  // namespace glint
