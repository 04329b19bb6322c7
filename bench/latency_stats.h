// SPDX-License-Identifier: MIT
// Milliseconds of a steady-clock span, and the median and 99th percentile of
// a latency bench's samples (-1 for none).
#pragma once

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace glint::bench {

using SteadyClock = std::chrono::steady_clock;

inline double Ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline std::pair<double, double> MedianP99(std::vector<double> v) {
    if (v.empty()) return {-1, -1};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

}  // namespace glint::bench
