// SPDX-License-Identifier: MIT
// The board under a service manager (systemd Type=notify): READY=1 once the
// chosen mode runs and listens, STATUS= lines with the mode and what the panel
// shows, and WATCHDOG=1 from a timer of the GUI thread, so a hung event loop
// stops the pings and the manager restarts the board. Without NOTIFY_SOCKET
// every call does nothing.
#pragma once

#include <QObject>
#include <QTimer>
#include <string>

namespace glint {

// Exit status of a board that cannot run where it was started (no display
// and not headless): units name it in RestartPreventExitStatus, so it is not
// started again every few seconds for ever.
inline constexpr int kNotConfiguredExit = 6;

class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    // Starts the watchdog's timer when the manager asked for one
    // (WATCHDOG_USEC, for this process): a ping every half period.
    explicit ServiceNotifier(QObject* parent = nullptr);

    // READY=1 with its status.
    void Ready(const std::string& status);
    // STATUS=, only when it differs from the last one sent.
    void Status(const std::string& status);
    // STOPPING=1 with why, when the board begins to stop.
    void Stopping(const std::string& why);
    // A reload begins (RELOADING=1) and has ended (READY=1).
    void Reloading();
    void Reloaded(const std::string& status);

    // The watchdog's ping interval in ms; 0 without a watchdog.
    int WatchdogIntervalMs() const { return watchdog_.isActive() ? watchdog_.interval() : 0; }

private:
    void Send(const std::string& state);

    QTimer watchdog_;
    std::string status_;
};

}  // namespace glint
