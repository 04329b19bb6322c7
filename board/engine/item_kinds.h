// SPDX-License-Identifier: MIT
// One table of what differs between the kinds the normal-mode cycle and the
// schedule player show: the type's switch, selection and cursor, its speed and
// step, how an item is loaded (its files named in item_files.h), its colours
// and where it ends.
#pragma once

#include <cstdint>

#include "board.h"

namespace glint {

struct KindInfo {
    Kind kind;
    int32_t DisplaySettings::*typeOn;           // the type's switch; nullptr: always on
    SelectedItems DisplaySettings::*selection;  // nullptr: no numbered items (the banner)
    uint8_t SequencerCursors::*cursor;          // set with selection
    uint16_t DisplaySettings::*speed;           // ms per step as stored
    uint32_t step;                              // ScrollPos advance per step
    bool reloadsAfterPause;                     // a paused cycle reads the item again on show
    void (*load)(Board& board, int item);  // reads and renders item 1..10 (the banner: builds it)
    void (*setColours)(Board& board);
    uint32_t (*end)(const DisplayState& d);  // the ScrollPos where the item has passed
};

// The entry of a kind the cycle shows (comment, split, animation, time
// banner); nullptr for the clock and any other value.
const KindInfo* FindKind(Kind kind);

}  // namespace glint
