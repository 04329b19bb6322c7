// Run-time state of the normal-mode sequencer and the schedule player.
#pragma once

#include <cstdint>

namespace glint {

struct SequencerCursors {
    // Byte-wide like the originals: 255 + 1 wraps to 0 on the first advance.
    uint8_t comment = 0;
    uint8_t split = 255;
    uint8_t animation = 255;
};

struct ScheduleMemory {
    int CurrentRow = 0;  // 1..10, 0 none
    int RememberedHour = 0;
    int RememberedMinute = 0;
};

}  // namespace glint
