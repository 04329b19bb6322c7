// SPDX-License-Identifier: MIT
// Run-time flags of the signboard window (never stored).
#pragma once

namespace glint {

struct RunFlags {
    // Run mode, fixed at start-up (closing clears serverMode).
    bool scheduleMode = false;
    bool serverMode = false;

    bool Paused = false;
    bool Closing = false;
    bool ScheduleActive = false;
    bool savedScheduleActive = false;  // kept across the quit question
    bool ClockActive = false;
    bool CloseRequested = false;
    bool serverRunning = false;  // server scrolls advance only while set
    bool startupLoading = false;  // file errors then leave the cursor hidden

    bool SchedulePlaying = false;
    bool ScheduleEmpty = false;
    bool ScheduleTicked = false;
};

}  // namespace glint
