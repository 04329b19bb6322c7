// SPDX-License-Identifier: MIT
// The split display: a standing 16-dot headline over a scrolling 16-dot lower row.
#pragma once

#include <cstdint>
#include <string_view>

#include "board.h"

namespace glint {

inline constexpr uint32_t kSplitStep = 1;           // band words per step: one 16-dot column
inline constexpr uint32_t kSplitWordsPerCell = 8;   // 8 columns of 1 band word
inline constexpr uint32_t kSplitTailWords = 48;     // the 48-column lead-in
inline constexpr uint32_t kHeadlineFirstWord = 48;  // first column after the 16-dot lead-in

// ScrollPos at which the lower text (TextLength in cells) has scrolled out.
inline uint32_t SplitScrollEnd(const DisplayState& d) {
    return d.TextLength * kSplitWordsPerCell + kSplitTailWords;
}

// ColumnStore words 48..95 (the first 48 rendered 16-dot columns) to HeadlineRow.
void FreezeHeadline(Board& board);

// "headline%d.txt" rendered and frozen into HeadlineRow, then
// "comment_split%d.txt" rendered into the store; TextLength is the lower
// text's cell count. A file error leaves its row blank. Noted as the loaded item.
void LoadSplitText(Board& board, int item);

// The same from texts in memory (cp932 bytes).
void LoadSplitTexts(Board& board, std::string_view headline, std::string_view lower);

// DotStripLower with the lower row's colours, then DotStripMain with the
// upper row's; splitcolor_b is the background of both.
void SetSplitColours(Board& board);

// LoadSplitText, SetSplitColours, DisplayKind 1 at ScrollPos 0.
void StartSplit(Board& board, int item);

}  // namespace glint
