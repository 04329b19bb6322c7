// SPDX-License-Identifier: MIT
#include "log_throttle.h"

namespace glint {

std::string LogThrottle::WithCount(const std::string& line, int64_t heldBack) {
    if (heldBack == 0) return line;
    return line + " (" + std::to_string(heldBack) + " more since the last line)";
}

std::string LogThrottle::Note(const std::string& reason, const std::string& line, int64_t nowMs) {
    auto [it, fresh] = reasons_.try_emplace(reason);
    Reason& r = it->second;
    // A reason seen for the first time is written at once: its lastMs is still 0, so the time test
    // alone would hold it back on a clock that has just started.
    if (!fresh && nowMs - r.lastMs < kLogThrottleMs) {
        ++r.heldBack;
        r.lastLine = line;
        return {};
    }
    const std::string out = WithCount(line, r.heldBack);
    // Writing a line starts a new second and a new count. Held-back refusals don't move lastMs, so
    // a steady flood still gets its line once 1000 ms have passed.
    r = Reason{nowMs, 0, {}};
    return out;
}

std::vector<std::string> LogThrottle::Flush(int64_t nowMs) {
    std::vector<std::string> lines;
    for (auto& [reason, r] : reasons_) {
        if (r.heldBack == 0 || nowMs - r.lastMs < kLogThrottleMs) continue;
        // The last one held back stands for them all.
        lines.push_back(WithCount(r.lastLine, r.heldBack - 1));
        // A flushed line counts as written, so a Note of this reason in the next 1000 ms is held
        // back again.
        r = Reason{nowMs, 0, {}};
    }
    return lines;
}

bool LogThrottle::HoldsBack() const {
    for (const auto& [reason, r] : reasons_)
        if (r.heldBack > 0) return true;
    return false;
}

}  // namespace glint
