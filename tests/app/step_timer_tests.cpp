// SPDX-License-Identifier: MIT
// StepTimer drives a step function by its returned delays; these check order,
// ending, stopping and that a stopped or replaced machine never steps again.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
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
