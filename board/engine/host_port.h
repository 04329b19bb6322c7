// SPDX-License-Identifier: MIT
// "HOST[:PORT]" as the LED outputs are given on the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glint {

// "HOST[:PORT]", "[V6ADDR]:PORT" or a bare IPv6 address; nullopt for an
// empty host or a port that is not 1..65535.
struct HostPort {
    std::string host;
    int port = 0;
    bool operator==(const HostPort&) const = default;
};
std::optional<HostPort> ParseHostPort(std::string_view text, int defaultPort);

}  // namespace glint
