// SPDX-License-Identifier: MIT
// The signboard's BoardHost on Qt: modal message boxes and font dialog over
// the main window, the cursor display count, and timers 1 and 2. While the
// window is closing, dialogs are not opened and the call returns "cancelled".
// Every warning is also a line on standard error; where no window can be
// shown (SetNoWindows), that line is all there is and no call ever waits.
#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "board_host.h"

namespace glint {

inline constexpr int kTimerPeriodMs = 1000;             // timers 1 (schedule) and 2 (clock)
inline constexpr char kBoardLogName[] = "Glint_board";  // the program in log lines

class QtBoardHost : public QObject, public BoardHost {
    Q_OBJECT
public:
    // repaint(erase) invalidates the window; closing() tells whether the
    // window is closing. Both are called later, never here.
    QtBoardHost(QWidget* window, std::function<void(bool)> repaint, std::function<bool()> closing);

    void RequestRepaint(bool erase) override;
    void ShowWarning(const std::string& text, const std::string& caption) override;
    // The box as ever, no second log line.
    void ShowWarningAgain(const std::string& text, const std::string& caption) override;
    bool ChooseFont(LogFont& font) override;
    // Runs what the window set with SetSettingsDialog (the settings dialog).
    void OpenSettings() override;
    void SetSettingsDialog(std::function<void()> open) { settingsDialog_ = std::move(open); }
    // No window can be shown: warnings are only logged, dialogs answer "cancelled".
    void SetNoWindows(bool none) { noWindows_ = none; }
    bool NoWindows() const { return noWindows_; }
    void ShowCursor(bool show) override;
    void StartScheduleTimer() override;
    void StopScheduleTimer() override;
    void StartClockTimer() override;
    void StopClockTimer() override;

    // The display count: the panel shows a blank cursor while it is negative.
    int CursorCount() const { return cursorCount_; }
    const QTimer& ScheduleTimer() const { return scheduleTimer_; }
    const QTimer& ClockTimer() const { return clockTimer_; }

signals:
    void ScheduleTimerFired();
    void ClockTimerFired();

private:
    QWidget* window_;
    std::function<void(bool)> repaint_;
    std::function<bool()> closing_;
    std::function<void()> settingsDialog_;
    QTimer scheduleTimer_;
    QTimer clockTimer_;
    int cursorCount_ = 0;
    bool noWindows_ = false;
};

}  // namespace glint
