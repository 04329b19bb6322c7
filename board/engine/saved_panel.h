// SPDX-License-Identifier: MIT
// What a display that takes the panel over for a while (a notification, the
// display switched off) overwrites, kept so the programme gets its panel back
// exactly: the written part of the column store, the headline row, the text,
// the scroll position, the kind and the colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board.h"

namespace glint {

struct SavedPanel {
    std::vector<uint16_t> words;  // ColumnStore words 0 .. its written end; the rest is zero
    std::array<uint16_t, kHeadlineWords> headline{};
    std::array<uint8_t, kTextBufferBytes> text{};
    uint32_t textLength = 0;
    uint32_t scrollPos = 0;
    Kind kind = Kind::Comment;
    PanelColours colours;
};

SavedPanel SavePanel(const Board& board);

// Puts everything back (the store cleared first, so words the taker wrote past
// the saved part are zero again) and repaints, erasing when the window
// background differs from the taker's. The clock's blink toggle is left alone:
// it is the run's, not the display's.
void RestorePanel(Board& board, const SavedPanel& saved);

// The panel as unlit dots in the current main strip's colours.
void ShowUnlitPanel(Board& board);

}  // namespace glint
