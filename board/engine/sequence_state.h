// SPDX-License-Identifier: MIT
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
    // "No remembered time" is its own state, not 0:00, so a row at 0:00 can
    // take over at start and after a left click.
    bool TimeRemembered = false;

    bool Remembers(int hour, int minute) const {
        return TimeRemembered && RememberedHour == hour && RememberedMinute == minute;
    }
    void Remember(int hour, int minute) {
        RememberedHour = hour;
        RememberedMinute = minute;
        TimeRemembered = true;
    }
    // A left click outside server mode: any row of the current minute may fire again.
    void ForgetTime() {
        RememberedHour = 0;
        RememberedMinute = 0;
        TimeRemembered = false;
    }
};

}  // namespace glint
