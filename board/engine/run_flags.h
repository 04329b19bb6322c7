// SPDX-License-Identifier: MIT
// Run-time state of the signboard window (never stored): the run mode chosen
// at start-up and the flags the step machines and the window share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace glint {

enum class RunMode { Normal, Schedule, Server };

// The run mode as the settings file holds it (Data/Schedule) and as the mode
// dialog's buttons number it: 0 normal, 1 schedule, any other value server.
inline constexpr int32_t kStoredNormalMode = 0;
inline constexpr int32_t kStoredScheduleMode = 1;
inline constexpr int32_t kStoredServerMode = 2;

constexpr RunMode RunModeFromStored(int32_t stored) {
    return stored == kStoredNormalMode     ? RunMode::Normal
           : stored == kStoredScheduleMode ? RunMode::Schedule
                                           : RunMode::Server;
}

// "normal", "schedule", "server": --mode's words and the start-up log line.
constexpr const char* RunModeName(RunMode mode) {
    return mode == RunMode::Normal ? "normal" : mode == RunMode::Schedule ? "schedule" : "server";
}
constexpr std::optional<RunMode> RunModeFromName(std::string_view name) {
    for (RunMode m : {RunMode::Normal, RunMode::Schedule, RunMode::Server})
        if (name == RunModeName(m)) return m;
    return std::nullopt;
}

// What a server command's scroll does at its next step.
enum class ServerScroll {
    Ended,    // no server runs, or the window is closing: the scroll ends at once
    Held,     // the quit question is up: the scroll stands still
    Running,  // the scroll advances
};

struct RunFlags {
    RunMode mode = RunMode::Normal;  // fixed at start-up
    ServerScroll serverScroll = ServerScroll::Ended;

    bool Paused = false;
    bool Closing = false;
    bool ScheduleActive = false;
    bool savedScheduleActive = false;  // kept across the quit question
    bool ClockActive = false;
    bool CloseRequested = false;
    bool startupLoading = false;  // file errors then leave the cursor hidden

    // The panel is taken from the programme: a notification shows, or the
    // display is off. The programme's displays (the clock too) draw nothing
    // meanwhile; the schedule still follows the time.
    bool NotificationShowing = false;
    bool DisplayOff = false;
    bool PanelTaken() const { return NotificationShowing || DisplayOff; }

    bool SchedulePlaying = false;
    bool ScheduleEmpty = false;
    bool ScheduleTicked = false;
};

}  // namespace glint
