// SPDX-License-Identifier: MIT
#include "service_notifier.h"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <cstdint>

namespace glint {

// Sends state lines to the service manager, all through Send, and pings its watchdog from a timer
// if one is enabled. Ready, Reloaded and Stopping send unconditionally and record their text in
// status_, against which Status compares.
ServiceNotifier::ServiceNotifier(QObject* parent) : QObject(parent), watchdog_(this) {
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0) return;
    // Half the period, as sd_watchdog_enabled(3) advises; never under 1 ms.
    watchdog_.setInterval(int(std::clamp<uint64_t>(usec / 2000, 1, INT32_MAX)));
    watchdog_.setTimerType(Qt::PreciseTimer);
    connect(&watchdog_, &QTimer::timeout, this, [this] { Send("WATCHDOG=1"); });
    watchdog_.start();
}

// The 0 keeps NOTIFY_SOCKET in the environment, so later sends still work.
void ServiceNotifier::Send(const std::string& state) { sd_notify(0, state.c_str()); }

void ServiceNotifier::Ready(const std::string& status) {
    status_ = status;
    Send("READY=1\nSTATUS=" + status);
}

void ServiceNotifier::Status(const std::string& status) {
    if (status == status_) return;
    status_ = status;
    Send("STATUS=" + status);
}

void ServiceNotifier::Stopping(const std::string& why) {
    status_ = why;
    Send("STOPPING=1\nSTATUS=" + why);
}

// Leaves status_ alone; Reloaded sends without comparing, so even an unchanged status replaces
// this text.
void ServiceNotifier::Reloading() { Send("RELOADING=1\nSTATUS=reloading"); }

void ServiceNotifier::Reloaded(const std::string& status) {
    status_ = status;
    Send("READY=1\nSTATUS=" + status);
}

}  // namespace glint
