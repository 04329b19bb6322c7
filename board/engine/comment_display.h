// SPDX-License-Identifier: MIT
// The comment display: a text in 32-dot characters scrolling right to left.
// The time banner and the server's comments scroll the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board.h"

namespace glint {

inline constexpr uint32_t kCommentStep = 2;           // band words per step: one 32-dot column
inline constexpr uint32_t kCommentWordsPerCell = 32;  // 16 columns of 2 band words
inline constexpr uint32_t kCommentTailWords = 96;     // lead-in and lead-out: 48 columns

// ScrollPos at which a rendered 32-dot text (TextLength in cells) has scrolled out.
inline uint32_t CommentScrollEnd(const DisplayState& d) {
    return d.TextLength * kCommentWordsPerCell + kCommentTailWords;
}

// The text in TextBuffer (TextLength bytes), before it is rendered.
std::string HeldText(const DisplayState& d);

// "comment%d.txt" of item (1..10) into TextBuffer, rendered with RenderText32
// and noted as the loaded item.
// File errors leave an empty comment (48 blank columns to pass).
void LoadCommentText(Board& board, int item);

// LoadCommentText, the comment colours, DisplayKind 0 at ScrollPos 0.
void StartComment(Board& board, int item);

// A received text (cp932 bytes): the comment colours first, then the text
// rendered with RenderText32, DisplayKind 0 at ScrollPos 0.
void StartCommentText(Board& board, std::string_view text);

// Start-up in normal mode with the clock off: the first selected comment is
// loaded with file errors leaving the cursor hidden, then rendered. DisplayKind
// and ScrollPos stay as they are (0), so it scrolls in from its blank lead-in.
// While Comment is off no file is read and the text is empty.
void LoadStartupComment(Board& board);

}  // namespace glint
