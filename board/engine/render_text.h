// SPDX-License-Identifier: MIT
// The glyph rasteriser: cp932 text in TextBuffer to dot columns in ColumnStore.
//
// 32-dot text: cell k (16 columns) starts at column 48 + 16k, words [2c]/[2c+1].
// 16-dot text: cell k (8 columns) starts at column 48 + 8k, word [c].
// A full-width character takes two cells; CR takes 1, LF 3 (5 in 16-dot), TAB 2 (3).
// On entry TextLength is the byte count; on exit the number of cells laid out.
// A glyph error shows the font message through the host, offers the font
// dialog for the failing font and restarts the walk; closing stops it.
#pragma once

#include <cstdint>

#include "board.h"

namespace glint {

inline constexpr int kLeadColumns = 48;  // blank lead-in before cell 0

// Clears the whole store, walks the text with the 32-dot font, blanks lead-in
// and lead-out.
void RenderText32(Board& board);

// Walks the text with the 16-dot font (the store is not cleared), blanks
// lead-in and lead-out.
void RenderText16(Board& board);

// One half-width 16-dot glyph of the fixed clock font at cell (16-dot layout).
// Errors are not reported: the cell stays blank.
void DrawClockGlyph(Board& board, uint8_t ch, uint32_t cell);

}  // namespace glint
