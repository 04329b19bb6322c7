// SPDX-License-Identifier: MIT
// Refusal lines under a flood: at most one line a second per reason, the
// refusals left out counted and told with the next line (or once their
// second is over), so an attack cannot fill the log yet nothing goes untold.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glint {

class LogThrottle {
public:
    static constexpr int64_t kIntervalMs = 1000;

    // One refusal for reason at nowMs (a steady clock). When a line is due,
    // the number of refusals left out since the last line of this reason;
    // nullopt when this one is left out (and counted).
    std::optional<uint64_t> Note(std::string_view reason, int64_t nowMs);

    // Reasons whose left-out refusals wait longer than kIntervalMs since
    // their last line, with their counts; told now, so they start afresh.
    std::vector<std::pair<std::string, uint64_t>> TakeDue(int64_t nowMs);
    // When the next TakeDue has something to tell; nullopt: nothing waits.
    std::optional<int64_t> NextDueMs() const;

private:
    struct Reason {
        int64_t lastLineMs = 0;
        uint64_t leftOut = 0;
    };
    std::map<std::string, Reason, std::less<>> reasons_;
};

}  // namespace glint
