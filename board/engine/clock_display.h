// SPDX-License-Identifier: MIT
// The clock (a still HH:MM with a blinking colon) and the time banner (today's
// date and time scrolled like a comment). Both read board.clock.
#pragma once

#include <cstdint>

#include "board.h"

namespace glint {

inline constexpr uint32_t kClockTextBytes = 5;  // "HH:MM"
inline constexpr uint32_t kClockColonIndex = 2;
inline constexpr int kClockFirstColumn = 4;  // 5 cells of 8 columns: columns 4..43
inline constexpr int kClockTopRow = 8;       // the 16 glyph rows: panel rows 8..23

// Builds the clock frame (DisplayKind 5) from the current time, the colon
// shown on every other call, in the comment colours, and asks for a repaint.
// Nothing while the panel is taken (a notification, the display off).
void ShowClock(Board& board);

// "只今の時刻　" and the full-width month, day, hour and minute into TextBuffer
// (36 cp932 bytes); TextLength = the byte count.
void BuildTimeBanner(Board& board);

}  // namespace glint
