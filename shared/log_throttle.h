// SPDX-License-Identifier: MIT
// Refusal lines at most once a second per reason: a flood of bad requests or
// connections makes one line a second, which says how many were refused
// since the line before, instead of a line for each (web remote, TCP port).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace glint {

inline constexpr int64_t kLogThrottleMs = 1000;

class LogThrottle {
public:
    // The line to write now for one more refusal of this reason (with how
    // many were held back since the reason's last line), or empty when it is
    // held back. Times in ms from any steady clock.
    std::string Note(const std::string& reason, const std::string& line, int64_t nowMs);
    // Lines for reasons with refusals held back whose second has passed.
    std::vector<std::string> Flush(int64_t nowMs);
    bool HoldsBack() const;

private:
    struct Reason {
        int64_t lastMs = 0;
        int64_t heldBack = 0;
        std::string lastLine;
    };
    static std::string WithCount(const std::string& line, int64_t heldBack);
    std::map<std::string, Reason> reasons_;  // the program's fixed set of reasons
};

}  // namespace glint
