// SPDX-License-Identifier: MIT
// StepTimer drives a step function by its returned delays; these check order,
// ending, stopping and that a stopped or replaced machine never steps again.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "step_timer.h"
#include "wait_for.h"

namespace glint {

using glint::testing::WaitFor;
namespace {

constexpr int kWaitMs = 5000;

// A machine that records its steps and returns the scripted delays.
struct ScriptedMachine {
    std::string name;
    std::vector<std::optional<int>> delays;
    std::vector<std::string>* log;
    size_t next = 0;

    std::optional<int> operator()() {
        log->push_back(name + std::to_string(next));
        return next < delays.size() ? delays[next++] : std::nullopt;
    }
};

void Settle() {
    // Let any stray timer of a stopped machine fire.
    QTest::qWait(30);
}

TEST(StepTimer, StepsInOrderUntilTheMachineFinishes) {
    std::vector<std::string> log;
    StepTimer timer;
    timer.Start(ScriptedMachine{"a", {0, 1, 0, 2}, &log});
    // Even a zero delay leaves the first step to the event loop.
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4"}));
}

TEST(StepTimer, SuspendedMachineTakesNoStepAndResumesWhereItStood) {
    std::vector<std::string> log;
    StepTimer timer;
    timer.Start(ScriptedMachine{"m", {0, 0, 0, 0, 0, 0}, &log});
    ASSERT_TRUE(WaitFor([&] { return !log.empty(); }, kWaitMs));
    timer.Suspend();
    const std::vector<std::string> atSuspend = log;
    auto passes = [&](int ms) {
        bool passed = false;
        QTimer::singleShot(ms, [&] { passed = true; });
        return WaitFor([&] { return passed; }, kWaitMs);
    };
    ASSERT_TRUE(passes(40));
    EXPECT_EQ(log, atSuspend);
    EXPECT_TRUE(timer.IsRunning());
    timer.Resume();
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    EXPECT_EQ(log.size(), 7u);  // every step once, none lost or repeated
    EXPECT_EQ(log.back(), "m6");

    // A machine started while suspended waits for the resume too.
    timer.Suspend();
    timer.Start(ScriptedMachine{"n", {}, &log});
    ASSERT_TRUE(passes(40));
    EXPECT_EQ(log.back(), "m6");
    timer.Resume();
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    EXPECT_EQ(log.back(), "n0");
}

TEST(StepTimer, StopInsideAStepEndsTheMachine) {
    std::vector<std::string> log;
    StepTimer timer;
    int steps = 0;
    timer.Start([&]() -> std::optional<int> {
        log.push_back("s" + std::to_string(steps));
        if (++steps == 3) timer.Stop();
        return 0;  // would go on, but the stop wins
    });
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"s0", "s1", "s2"}));
}

TEST(StepTimer, StoppedMachineIsNeverResumedByItsPendingTimer) {
    std::vector<std::string> log;
    StepTimer timer;
    timer.Start(ScriptedMachine{"old", {0, 0, 0}, &log}, 5);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    timer.Start(ScriptedMachine{"new", {1}, &log}, 5);
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"new0", "new1"}));
}

TEST(StepTimer, MachineReplacedDuringItsStepDoesNotContinue) {
    std::vector<std::string> log;
    StepTimer timer;
    bool replaced = false;
    timer.Start([&]() -> std::optional<int> {
        log.push_back("old");
        if (!replaced) {
            replaced = true;
            timer.Start(ScriptedMachine{"new", {0}, &log});
        }
        return 0;
    });
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"old", "new0", "new1"}));
}

TEST(StepTimer, StepWaitingInANestedLoopIsNotReenteredAndHonoursAStop) {
    // A step that shows a modal dialog waits in a nested event loop; the
    // machine must stay paused there, and a stop given meanwhile must hold.
    StepTimer timer;
    int depth = 0;
    int maxDepth = 0;
    int steps = 0;
    timer.Start([&]() -> std::optional<int> {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        ++steps;
        if (steps == 2) {
            QEventLoop nested;
            QTimer::singleShot(20, &nested, [&] {
                timer.Stop();
                nested.quit();
            });
            nested.exec();
        }
        --depth;
        return 0;
    });
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    Settle();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(maxDepth, 1);
}

TEST(StepTimer, NoStepComesBeforeItsDeadlineWhenDelaysRepeatChangeOrOverrun) {
    // Each step's deadline is the previous deadline plus the delay, or the
    // end of a step that overran it. A timer armed from a stale delay or
    // deadline brings a step early. Late is allowed: the machine may be
    // loaded. A real event loop, so that the loop turns as the board's does.
    using Clock = std::chrono::steady_clock;
    struct Case {
        int delayMs;
        int workMs;  // how long the step itself takes
    };
    const std::vector<Case> script = {{5, 0},   {5, 0},  {5, 0}, {40, 0}, {40, 0}, {3, 0},
                                      {20, 35}, {20, 0}, {0, 0}, {0, 0},  {15, 0}, {15, 0}};
    std::vector<Clock::time_point> starts, ends;
    QEventLoop loop;
    StepTimer timer;
    const Clock::time_point begun = Clock::now();
    timer.Start([&]() -> std::optional<int> {
        starts.push_back(Clock::now());
        const size_t i = starts.size() - 1;
        if (i == script.size()) {
            loop.quit();
            return std::nullopt;
        }
        QTest::qSleep(script[i].workMs);
        ends.push_back(Clock::now());
        return script[i].delayMs;
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(starts.size(), script.size() + 1);
    Clock::time_point deadline = begun;
    for (size_t i = 0; i < script.size(); ++i) {
        deadline = std::max(deadline + std::chrono::milliseconds(script[i].delayMs), ends[i]);
        // The wait is rounded to the nearest millisecond.
        EXPECT_GE(starts[i + 1], deadline - std::chrono::milliseconds(1)) << "step " << i + 1;
    }
}

TEST(StepTimer, RestartAfterFinishingRunsTheNewMachine) {
    std::vector<std::string> log;
    StepTimer timer;
    timer.Start(ScriptedMachine{"a", {}, &log});
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    timer.Start(ScriptedMachine{"b", {0}, &log});
    ASSERT_TRUE(WaitFor([&] { return !timer.IsRunning(); }, kWaitMs));
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "b1"}));
}

}  // namespace
}  // namespace glint
