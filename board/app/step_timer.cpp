// SPDX-License-Identifier: MIT
#include "step_timer.h"

#include <algorithm>

namespace glint {

StepTimer::StepTimer(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StepTimer::OnTimeout);
}

void StepTimer::Start(StepFunction step, int delayMs) {
    ++generation_;
    step_ = std::make_shared<StepFunction>(std::move(step));
    running_ = true;
    deadline_ = SteadyClock::now() + std::chrono::milliseconds(std::max(delayMs, 0));
    if (suspended_) {
        timer_.stop();
        remaining_ = deadline_ - SteadyClock::now();
        return;
    }
    ArmFor(deadline_);
}

void StepTimer::Suspend() {
    if (suspended_) return;
    suspended_ = true;
    remaining_ = std::max(deadline_ - SteadyClock::now(), SteadyClock::duration::zero());
    timer_.stop();
}

void StepTimer::Resume() {
    if (!suspended_) return;
    suspended_ = false;
    if (!running_) return;
    deadline_ = SteadyClock::now() + remaining_;
    ArmFor(deadline_);
}

void StepTimer::Stop() {
    ++generation_;
    running_ = false;
    timer_.stop();
    step_ = nullptr;
}

void StepTimer::ArmFor(SteadyClock::time_point deadline) {
    using namespace std::chrono;
    const auto wait = deadline - SteadyClock::now();
    // Round to the nearest millisecond: the deadline itself stays exact, so
    // the rounding never accumulates.
    const auto ms = duration_cast<milliseconds>(wait + microseconds(500)).count();
    timer_.start(static_cast<int>(std::max<int64_t>(ms, 0)));
}

void StepTimer::OnTimeout() {
    const uint64_t generation = generation_;
    // A step may stop or restart this timer (even through a nested event
    // loop); keep the function alive for the duration of the call.
    const std::shared_ptr<StepFunction> step = step_;
    if (suspended_ || !running_ || !step || !*step) return;
    ++inStep_;
    const std::optional<int> delay = (*step)();
    --inStep_;
    if (generation != generation_) return;  // stopped or replaced meanwhile
    if (!delay) {
        running_ = false;
        step_ = nullptr;
        return;
    }
    deadline_ =
        std::max(deadline_ + std::chrono::milliseconds(std::max(*delay, 0)), SteadyClock::now());
    if (suspended_) {
        // Suspended inside the step (a nested loop ran): the wait starts on Resume.
        remaining_ = deadline_ - SteadyClock::now();
        return;
    }
    ArmFor(deadline_);
}

}  // namespace glint
