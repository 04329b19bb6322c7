// SPDX-License-Identifier: MIT
#include "refusal_throttle.h"

namespace glint {

// Keeps one Held per reason. Refused() tells a line or counts it, Due() later tells what was
// counted, and either one restarts the interval; NextDueMs() says when to call Due().
std::optional<RefusalThrottle::Line> RefusalThrottle::Refused(const std::string& reason,
                                                              const std::string& detail,
                                                              int64_t nowMs) {
    auto [it, fresh] = reasons_.try_emplace(reason);
    Held& h = it->second;
    // A fresh entry has toldAtMs 0, so without the first test a first refusal at 400 ms would be
    // held back.
    if (!fresh && nowMs - h.toldAtMs < kIntervalMs) {
        ++h.count;
        h.detail = detail;
        return std::nullopt;
    }
    // Adds the present refusal: 4 held back give 5.
    Line line{reason, detail, h.count + 1};
    h = Held{nowMs, 0, {}};
    return line;
}

std::vector<RefusalThrottle::Line> RefusalThrottle::Due(int64_t nowMs) {
    std::vector<Line> lines;
    for (auto& [reason, h] : reasons_) {
        if (h.count == 0 || nowMs - h.toldAtMs < kIntervalMs) continue;
        lines.push_back({reason, h.detail, h.count});
        h = Held{nowMs, 0, {}};
    }
    return lines;
}

std::optional<int64_t> RefusalThrottle::NextDueMs() const {
    std::optional<int64_t> next;
    for (const auto& [reason, h] : reasons_)
        if (h.count > 0 && (!next || h.toldAtMs + kIntervalMs < *next))
            next = h.toldAtMs + kIntervalMs;
    return next;
}

}  // namespace glint
