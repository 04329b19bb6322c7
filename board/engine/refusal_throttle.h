// SPDX-License-Identifier: MIT
// Keeps a flood of refusals from becoming a flood of messages: each reason is
// told at most once a second, and a line told after others were held back
// says how many it stands for. Pure; the caller gives the time (a steady
// clock's milliseconds) and keeps the set of reasons small and fixed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glint {

class RefusalThrottle {
public:
    static constexpr int64_t kIntervalMs = 1000;

    struct Line {
        std::string reason;  // the key given to Refused
        std::string detail;  // the latest refusal's detail
        uint64_t refused;    // refusals this line stands for (1 when none were held back)
    };

    // One refusal for reason: the line to tell now, or nullopt when a line of
    // this reason went out less than kIntervalMs ago (it is counted for the next).
    std::optional<Line> Refused(const std::string& reason, const std::string& detail,
                                int64_t nowMs);
    // The lines held back whose second has passed, told now.
    std::vector<Line> Due(int64_t nowMs);
    // When Due next has a line; nullopt when nothing is held back.
    std::optional<int64_t> NextDueMs() const;

private:
    struct Held {
        int64_t toldAtMs = 0;
        uint64_t count = 0;  // held back since the last line
        std::string detail;
    };
    std::map<std::string, Held> reasons_;
};

}  // namespace glint
