// SPDX-License-Identifier: MIT
#include "qt_board_host.h"

#include <QFontDialog>
#include <QMessageBox>

#include "log_categories.h"
#include "qt_log_font.h"

namespace glint {

// Carries the board's requests out through Qt: repaints go to a callback, warnings and font choice
// run as modal dialogs, and two timers report through signals. ShowWarningAgain, ChooseFont and
// OpenSettings test closing_() and noWindows_ first and return at once when either holds. The
// constructor sets the timer intervals and forwards the timeouts, but neither timer runs until its
// Start method is called.
QtBoardHost::QtBoardHost(QWidget* window, std::function<void(bool)> repaint,
                         std::function<bool()> closing)
    : QObject(window), window_(window), repaint_(std::move(repaint)), closing_(std::move(closing)) {
    scheduleTimer_.setInterval(kTimerPeriodMs);
    clockTimer_.setInterval(kTimerPeriodMs);
    connect(&scheduleTimer_, &QTimer::timeout, this, &QtBoardHost::ScheduleTimerFired);
    connect(&clockTimer_, &QTimer::timeout, this, &QtBoardHost::ClockTimerFired);
}

void QtBoardHost::RequestRepaint(bool erase) { repaint_(erase); }

void QtBoardHost::ShowWarning(const std::string& text, const std::string& caption) {
    // Logged before the box opens, because exec() blocks until it is answered, and logged even
    // when no box may open.
    qCWarning(lcBoard).noquote() << QString::fromStdString(text);
    ShowWarningAgain(text, caption);
}

void QtBoardHost::ShowWarningAgain(const std::string& text, const std::string& caption) {
    if (closing_() || noWindows_) return;
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, window_);
    box.setCursor(Qt::ArrowCursor);
    box.exec();
}

bool QtBoardHost::ChooseFont(LogFont& font) {
    if (closing_() || noWindows_) return false;
    QFontDialog dialog(QFontFromLogFont(font), window_);
    dialog.setCursor(Qt::ArrowCursor);
    if (dialog.exec() != QDialog::Accepted) return false;
    // font is written only here, so a cancelled dialog leaves the caller's font untouched.
    ApplyQFont(dialog.selectedFont(), font);
    return true;
}

void QtBoardHost::OpenSettings() {
    if (closing_() || noWindows_) return;
    // Empty until SetSettingsDialog is called; calling an empty std::function would throw.
    if (settingsDialog_) settingsDialog_();
}

void QtBoardHost::ShowCursor(bool show) {
    // Hides and shows must balance: after two hides (-2), one show gives -1 and the cursor stays
    // blank.
    cursorCount_ += show ? 1 : -1;
    // Dialogs are windows of their own and keep the arrow.
    window_->setCursor(cursorCount_ < 0 ? Qt::BlankCursor : Qt::ArrowCursor);
}

// Starting a running timer restarts its period, like setting a timer id again.
void QtBoardHost::StartScheduleTimer() { scheduleTimer_.start(); }
void QtBoardHost::StopScheduleTimer() { scheduleTimer_.stop(); }
void QtBoardHost::StartClockTimer() { clockTimer_.start(); }
void QtBoardHost::StopClockTimer() { clockTimer_.stop(); }

}  // namespace glint
