// SPDX-License-Identifier: MIT
// The board commands of the catalogue (notify, dismiss, clear, mode, next,
// play, pause, resume, display, brightness) carried out on the board, in
// every run mode and at once, each with its answer; and the commands of the
// wire refused outside server mode, naming the mode. Every channel (web,
// MQTT) takes a command through here, so they all answer alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command_catalogue.h"
#include "notification_machine.h"
#include "programme_control.h"
#include "run_flags.h"

namespace glint {

// What a command did, as a channel answers it: the web as its status and a
// JSON object of the fields (or {"error"}), MQTT on its error topic.
struct BoardAnswer {
    using Value = std::variant<std::string, int64_t, bool>;
    int status = 200;   // HTTP's: 200 done, 202 taken to be carried out, 404, 409, 422, 503
    std::string error;  // UTF-8, when refused
    std::vector<std::pair<std::string, Value>> fields;

    bool Ok() const { return status < 300; }
};

// All a board command asks of the program, and what the channels read of it.
class BoardSteering {
public:
    virtual ~BoardSteering() = default;
    virtual RunMode Mode() const = 0;
    // What the panel shows and the programme does (server mode: as `server` tells it).
    virtual ProgrammeState State(const BoardStatus& server) const = 0;
    virtual PanelSnapshot Panel() const = 0;
    virtual NotificationReceipt Notify(Notification notification) = 0;
    // Ends one notification; an empty id names the one on show. False when there is none.
    virtual bool Dismiss(const std::string& id) = 0;
    // Ends every notification, on show and waiting; how many there were.
    virtual size_t DismissAll() = 0;
    // Drops the commands waiting in server mode's queue; how many there were.
    virtual size_t ClearQueue() = 0;
    // The run mode from now on, stored as the mode dialog stores it.
    virtual void SwitchMode(RunMode mode) = 0;
    virtual ControlResult Next() = 0;
    virtual ControlResult Play(Kind kind, int item) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void SetDisplayOn(bool on) = 0;
    // The LED outputs' brightness 0..255, live and stored.
    virtual void SetBrightness(int value) = 0;
};

// notify's values as the catalogue checked them (texts cp932) as a
// notification: a slide when columns are given, else a split when a headline
// or lower text is, else a comment; nullopt and the reason when none is.
std::optional<Notification> NotificationFromValues(const CommandValues& values,
                                                   std::string& reason);

// A board command (entry.Queued() false) carried out.
BoardAnswer RunBoardCommand(const CommandEntry& entry, const CommandValues& values,
                            BoardSteering& board);

// A command of the wire in another mode than server mode: 409 with the words
// that name the mode and point to notifications. nullopt in server mode.
std::optional<BoardAnswer> RefuseOutsideServerMode(const CommandEntry& entry, RunMode mode);

}  // namespace glint
