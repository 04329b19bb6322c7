// SPDX-License-Identifier: MIT
// What the engine asks of the program around it: repaints, message boxes, the
// font dialog, the settings dialog, the cursor and the two timers. The Qt host
// runs dialogs modally; a step that calls one waits inside the call.
#pragma once

#include <string>

#include "log_font.h"

namespace glint {

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // Invalidate the whole window; erase only when the background colour changed.
    virtual void RequestRepaint(bool erase) = 0;

    // Modal message box with warning icon and OK. Texts are UTF-8.
    virtual void ShowWarning(const std::string& text, const std::string& caption) = 0;
    // The same warning as the last time for the same file: shown as ever, but
    // an operator's log has it already.
    virtual void ShowWarningAgain(const std::string& text, const std::string& caption) {
        ShowWarning(text, caption);
    }

    // Font dialog initialised from font; true and the chosen font on OK.
    virtual bool ChooseFont(LogFont& font) = 0;

    // The settings dialog (modal); returns when it has closed.
    virtual void OpenSettings() = 0;

    // Cursor display count: +1 / -1; the cursor shows while the count is >= 0.
    virtual void ShowCursor(bool show) = 0;

    // Timer 1 (schedule tick) and timer 2 (clock), both 1000 ms.
    virtual void StartScheduleTimer() = 0;
    virtual void StopScheduleTimer() = 0;
    virtual void StartClockTimer() = 0;
    virtual void StopClockTimer() = 0;
};

}  // namespace glint
