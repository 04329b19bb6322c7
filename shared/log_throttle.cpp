// SPDX-License-Identifier: MIT
#include "log_throttle.h"

namespace glint {

std::optional<uint64_t> LogThrottle::Note(std::string_view reason, int64_t nowMs) {
    auto it = reasons_.find(reason);
    if (it == reasons_.end()) {
        reasons_.emplace(std::string(reason), Reason{nowMs, 0});
        return 0;
    }
    Reason& r = it->second;
    if (nowMs - r.lastLineMs < kIntervalMs) {
        ++r.leftOut;
        return std::nullopt;
    }
    const uint64_t leftOut = r.leftOut;
    r = Reason{nowMs, 0};
    return leftOut;
}

std::vector<std::pair<std::string, uint64_t>> LogThrottle::TakeDue(int64_t nowMs) {
    std::vector<std::pair<std::string, uint64_t>> due;
    for (auto& [reason, r] : reasons_) {
        if (r.leftOut == 0 || nowMs - r.lastLineMs < kIntervalMs) continue;
        due.emplace_back(reason, r.leftOut);
        r = Reason{nowMs, 0};
    }
    return due;
}

std::optional<int64_t> LogThrottle::NextDueMs() const {
    std::optional<int64_t> next;
    for (const auto& [reason, r] : reasons_)
        if (r.leftOut > 0 && (!next || r.lastLineMs + kIntervalMs < *next))
            next = r.lastLineMs + kIntervalMs;
    return next;
}

}  // namespace glint
