// SPDX-License-Identifier: MIT
// The settings and the time schedule as the web API reads and answers them.
// Keys are the value names of the settings file's "Data" section
// ("commentspeed", "commentcolor_e", "Comment", "CommentSelect", "Clock",
// "Jikoku", "Schedule", "PortNumber" ...), plus "Font16" and "Font32" as
// objects of their fourteen value names. A change is checked with the
// settings dialog's rules and messages, all of it before any of it is
// stored, and then stored and applied exactly as the dialog's OK does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api_value.h"
#include "board.h"
#include "settings_rules.h"

namespace glint {

// Why one value was refused: its key (and row 1..10 of the schedule, else
// 0) and the message the dialog shows for it.
struct SettingsRefusal {
    std::string key;
    int row = 0;
    std::string message;
    bool operator==(const SettingsRefusal&) const = default;
};

struct SettingsChange {
    SettingsForm form;                  // what OK would hand to ApplySettings
    std::optional<int32_t> storedMode;  // "Schedule", when given
    std::vector<std::string> keys;      // what the body named, for the log
    std::vector<SettingsRefusal> refused;
    bool Ok() const { return refused.empty(); }
};

// GET /api/settings: every key with the value in use.
ApiValue SettingsValues(const Board& board);
// GET /api/schedule: the ten rows, {"hour", "minute", "comment", "split", "animation"}.
ApiValue ScheduleValues(const Board& board);

// A PUT body: an object with any subset of the keys. Every bad value is
// refused (in the dialog's checking order: port, speeds, then the rest).
SettingsChange ReadSettingsChange(const Board& board, const ApiValue& body);
// A PUT of the schedule: an array of the ten rows, each with any subset of
// its five members; hours 0..23 and minutes 0..59 with the schedule
// dialog's messages, the item lists as free text.
SettingsChange ReadScheduleChange(const Board& board, const ApiValue& body);

// Stores and applies a change that was read without refusal: ApplySettings
// (the dialog's OK), and "Schedule" in the same write when it differs.
void ApplySettingsChange(Board& board, const SettingsChange& change,
                         const ReplaceListenerFn& replaceListener);

}  // namespace glint
