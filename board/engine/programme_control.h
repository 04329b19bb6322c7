// SPDX-License-Identifier: MIT
// Steering the board's own programme from outside: next item, an item now,
// pause and resume, the display off and on, and what the panel shows now.
// The program asks MayStep() before stepping the programme's machine (the
// sequencer, the schedule player or the command worker) and
// NotificationsMayStep() before stepping the notifications; a machine that
// may not step keeps its state and goes on where it stood.
#pragma once

#include <optional>
#include <string>

#include "board.h"
#include "board_status.h"
#include "notification_machine.h"
#include "saved_panel.h"
#include "schedule_player.h"
#include "sequencer.h"

namespace glint {

// One thing on the panel, as a channel reports it.
struct ShownItem {
    // "comment", "split", "split-fixed", "animation", "clock", "banner",
    // "slide", "notification", "off" or "nothing".
    std::string showing = "nothing";
    int item = 0;          // 1..10 where the programme shows a numbered item; else 0
    std::string headline;  // UTF-8
    std::string text;      // UTF-8
    bool operator==(const ShownItem&) const = default;
};

struct ProgrammeState {
    std::string mode;  // "normal", "schedule", "server"
    ShownItem shown;
    int row = 0;  // the schedule row in force (schedule mode), 0 none
    bool paused = false;
    std::string notification;              // the id of the notification on show
    std::optional<ShownItem> interrupted;  // what that notification interrupted
    int brightness = 255;                  // of the LED outputs, 0..255
    bool operator==(const ProgrammeState&) const = default;
};

struct ControlResult {
    bool done = false;
    const char* refusal = "";  // UTF-8, when not done
    // The programme's machine should take its next step at once (when it may).
    bool stepNow = false;
};

class ProgrammeControl {
public:
    ProgrammeControl(Board& board, SequencerMachine& sequencer, SchedulePlayer& player,
                     NotificationMachine& notifications);

    // The programme's machine may step: not paused, the display on and no
    // notification holding the panel.
    bool MayStep() const;
    // Notifications show while the display is on.
    bool NotificationsMayStep() const { return !board_.flags.DisplayOff; }

    bool Paused() const { return paused_; }
    // The programme stands where it is (the panel unchanged); notifications still show.
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }

    // Off: unlit dots, the programme and the notifications wait. On: the
    // panel as it was, and both go on.
    void DisplayOff();
    void DisplayOn();

    // Normal mode: the next item of the cycle; schedule mode: the row's next item.
    ControlResult Next();
    // Normal mode: item of kind (comment, split, animation) now; the cycle goes on from it.
    ControlResult Play(Kind kind, int item);

    // What is on the panel; in server mode `server` is the command worker's
    // status (what its last command showed).
    ProgrammeState State(const BoardStatus* server = nullptr) const;

private:
    ShownItem ProgrammeShows(Kind kind, const BoardStatus* server) const;
    ControlResult Refused(const char* why) const { return {false, why, false}; }

    Board& board_;
    SequencerMachine& sequencer_;
    SchedulePlayer& player_;
    NotificationMachine& notifications_;
    bool paused_ = false;
    std::optional<SavedPanel> offSaved_;
};

// "comment", "split", "animation" as a channel names them; nullopt otherwise.
std::optional<Kind> PlayableKindFromName(std::string_view name);

}  // namespace glint
