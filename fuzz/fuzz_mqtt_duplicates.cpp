// SPDX-License-Identifier: MIT
// The duplicate rule on arbitrary deliveries: the input is a run of records
// (2 bytes packet identity, 1 byte topic length, 1 byte payload length, then
// the topic and payload; identity 0xFFFF stands for a session that starts
// afresh). Checked against a reference that keeps the last kRemembered
// deliveries whole and compares them as strings.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <tuple>

#include "mqtt_settings.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    glint::MqttDuplicateFilter filter;
    std::deque<std::tuple<int, std::string, std::string>> reference;
    size_t at = 0;
    while (at + 4 <= size) {
        const int id = data[at] << 8 | data[at + 1];
        const size_t topicLength = data[at + 2], payloadLength = data[at + 3];
        at += 4;
        if (id == 0xFFFF) {
            filter.Forget();
            reference.clear();
            continue;
        }
        const auto take = [&](size_t n) {
            const std::string s(reinterpret_cast<const char*>(data) + at, std::min(n, size - at));
            at += s.size();
            return s;
        };
        const std::string topic = take(topicLength), payload = take(payloadLength);
        bool expected = false;
        if (id != 0) {
            for (const auto& seen : reference)
                if (seen == std::tie(id, topic, payload)) expected = true;
            if (!expected) {
                reference.emplace_back(id, topic, payload);
                if (reference.size() > glint::MqttDuplicateFilter::kRemembered)
                    reference.pop_front();
            }
        }
        Check(filter.IsDuplicate(id, topic, payload) == expected);
    }
    return 0;
}
