// SPDX-License-Identifier: MIT
#include "host_port.h"

#include <charconv>

namespace glint {

namespace {

// Splits an address text at its brackets or its single colon and passes what follows to ParsePort;
// a missing port keeps the caller's default, while a bad one rejects the whole text.
constexpr int kMaxPort = 65535;

std::optional<int> ParsePort(std::string_view text) {
    int port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops at the first character that is no digit, so the end check is what rejects
    // "80x"; a number too large for int sets ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (port < 1 || port > kMaxPort) return std::nullopt;
    return port;
}

}  // namespace

std::optional<HostPort> ParseHostPort(std::string_view text, int defaultPort) {
    HostPort out{std::string(text), defaultPort};
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = std::string(text.substr(1, close - 1));
        // "[::1]:80" leaves ":80" here; "[::1]" leaves nothing and keeps defaultPort.
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            const auto port = ParsePort(rest.substr(1));
            if (!port) return std::nullopt;
            out.port = *port;
        }
    } else if (const size_t colon = text.find(':');
               colon != std::string_view::npos &&
               text.find(':', colon + 1) == std::string_view::npos) {
        // Exactly one colon: HOST:PORT. More than one is a bare IPv6 address.
        out.host = std::string(text.substr(0, colon));
        const auto port = ParsePort(text.substr(colon + 1));
        if (!port) return std::nullopt;
        out.port = *port;
    }
    // Catches "", ":80" and "[]".
    if (out.host.empty()) return std::nullopt;
    return out;
}

}  // namespace glint
