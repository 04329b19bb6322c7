// SPDX-License-Identifier: MIT
// Pacing of StepTimer: 1000 steps of 10 ms should take 10 s in total however
// long each step takes, with intervals close to 10 ms. Reports the total, its
// drift from 10 s and the spread of the intervals between steps. The floor
// beside it: a bare thread sleeping to absolute deadlines, no Qt, no event
// loop; what it shows of spread is the machine's wake-up latency.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

#include "step_timer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kSteps = 1000;
constexpr int kDelayMs = 10;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "bench_step_timer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BusyFor(std::chrono::microseconds work) {
    const auto end = SteadyClock::now() + work;
    while (SteadyClock::now() < end) {
    }
}

// Intervals between the step stamps, and their spread, as counters.
void ReportIntervals(benchmark::State& state, const std::vector<SteadyClock::time_point>& stamps) {
    const double totalMs =
        std::chrono::duration<double, std::milli>(stamps.back() - stamps.front()).count();
    std::vector<double> sorted;
    for (size_t i = 1; i < stamps.size(); ++i)
        sorted.push_back(
            std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
    double var = 0;
    for (double v : sorted) var += (v - mean) * (v - mean);
    state.counters["total_s"] = totalMs / 1000.0;
    state.counters["drift_ms"] = totalMs - kSteps * kDelayMs;
    state.counters["mean_ms"] = mean;
    state.counters["stddev_ms"] = std::sqrt(var / sorted.size());
    state.counters["min_ms"] = sorted.front();
    state.counters["p50_ms"] = sorted[sorted.size() / 2];
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["max_ms"] = sorted.back();
}

// Runs kSteps intervals; each step works for `work` before returning kDelayMs.
void Pacing(benchmark::State& state) {
    App();
    const auto work = std::chrono::microseconds(state.range(0));
    std::vector<SteadyClock::time_point> stamps;
    for (auto _ : state) {
        stamps.clear();
        stamps.reserve(kSteps + 1);
        QEventLoop loop;
        glint::StepTimer timer;
        timer.Start([&]() -> std::optional<int> {
            stamps.push_back(SteadyClock::now());
            if (int(stamps.size()) > kSteps) {
                loop.quit();
                return std::nullopt;
            }
            BusyFor(work);
            return kDelayMs;
        });
        loop.exec();
        state.SetIterationTime(
            std::chrono::duration<double>(stamps.back() - stamps.front()).count());
    }
    ReportIntervals(state, stamps);
}

// The same steps paced by sleeping the thread to each deadline.
void SleepUntilFloor(benchmark::State& state) {
    const auto work = std::chrono::microseconds(state.range(0));
    std::vector<SteadyClock::time_point> stamps;
    for (auto _ : state) {
        stamps.clear();
        stamps.reserve(kSteps + 1);
        auto deadline = SteadyClock::now();
        for (int i = 0; i <= kSteps; ++i) {
            std::this_thread::sleep_until(deadline);
            stamps.push_back(SteadyClock::now());
            if (i < kSteps) BusyFor(work);
            deadline = std::max(deadline + std::chrono::milliseconds(kDelayMs), SteadyClock::now());
        }
        state.SetIterationTime(
            std::chrono::duration<double>(stamps.back() - stamps.front()).count());
    }
    ReportIntervals(state, stamps);
}

// Arg: microseconds of work inside each step (0: an empty step; 4000: a step
// as slow as a large repaint).
BENCHMARK(Pacing)->Arg(0)->Arg(4000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(SleepUntilFloor)
    ->Arg(0)
    ->Arg(4000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
