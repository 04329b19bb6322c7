// SPDX-License-Identifier: MIT
// Drives a step machine on the GUI thread: each step returns the delay in ms
// before the next one, or nullopt when the machine has finished. Steps are
// paced by deadline (next = previous deadline + delay, never earlier than
// now), so drawing time does not slow the scroll and a slow step causes no burst.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace glint {

class StepTimer : public QObject {
    Q_OBJECT
public:
    using StepFunction = std::function<std::optional<int>()>;

    explicit StepTimer(QObject* parent = nullptr);

    // Runs step after delayMs (0: as soon as the event loop turns). Replaces a
    // machine that is still running.
    void Start(StepFunction step, int delayMs = 0);
    // The machine takes no further step, even if it is inside one now.
    void Stop();
    // True from Start until the machine finishes or is stopped, including
    // while a step is executing.
    bool IsRunning() const { return running_; }

    // No step until Resume, the machine kept as it is (a Start meanwhile
    // waits too). Resume gives the step due the time it still had to wait, so
    // for the machine no time has passed.
    void Suspend();
    void Resume();
    bool IsSuspended() const { return suspended_; }
    // A step is executing now (it may be waiting in a dialog's nested loop).
    bool InStep() const { return inStep_ > 0; }

private:
    using SteadyClock = std::chrono::steady_clock;

    void OnTimeout();
    void ArmFor(SteadyClock::time_point deadline);

    QTimer timer_;
    std::shared_ptr<StepFunction> step_;  // shared: a step may replace it
    SteadyClock::time_point deadline_{};
    uint64_t generation_ = 0;  // bumped by Start and Stop
    bool running_ = false;
    bool suspended_ = false;
    int inStep_ = 0;                     // steps executing, nested ones included
    SteadyClock::duration remaining_{};  // of the wait when suspended
};

}  // namespace glint
