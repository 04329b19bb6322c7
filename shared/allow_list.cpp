// SPDX-License-Identifier: MIT
#include "allow_list.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace glint {
namespace {

constexpr std::array<uint8_t, 12> kV4MappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

int Bits(const NetAddress& a) { return a.v6 ? 128 : 32; }

bool SamePrefix(const NetAddress& a, const NetAddress& b, int prefix) {
    const int whole = prefix / 8;
    if (std::memcmp(a.bytes.data(), b.bytes.data(), static_cast<size_t>(whole)) != 0) return false;
    const int rest = prefix % 8;
    if (rest == 0) return true;
    const auto mask = static_cast<uint8_t>(0xFF << (8 - rest));
    return (a.bytes[whole] & mask) == (b.bytes[whole] & mask);
}

void ClearHostBits(NetAddress& a, int prefix) {
    for (int bit = prefix; bit < Bits(a); ++bit)
        a.bytes[bit / 8] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
}

std::optional<AllowEntry> ParseEntry(std::string_view entry) {
    const size_t slash = entry.find('/');
    auto address = ParseNetAddress(entry.substr(0, slash));
    if (!address) return std::nullopt;
    int prefix = Bits(*address);
    if (slash != std::string_view::npos) {
        const std::string_view digits = entry.substr(slash + 1);
        if (digits.empty() || digits.size() > 3 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
        if (prefix > Bits(*address)) return std::nullopt;
    }
    ClearHostBits(*address, prefix);
    return AllowEntry{*address, prefix};
}

}  // namespace

std::optional<NetAddress> NetAddressFromBytes(const uint8_t* bytes, size_t size) {
    NetAddress a;
    if (size == 4) {
        std::memcpy(a.bytes.data(), bytes, 4);
        return a;
    }
    if (size != 16) return std::nullopt;
    if (std::equal(kV4MappedPrefix.begin(), kV4MappedPrefix.end(), bytes)) {
        std::memcpy(a.bytes.data(), bytes + 12, 4);
        return a;
    }
    a.v6 = true;
    std::memcpy(a.bytes.data(), bytes, 16);
    return a;
}

std::optional<NetAddress> ParseNetAddress(std::string_view text) {
    // inet_pton wants a terminated string and takes nothing else around it.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    const std::string s(text);
    std::array<uint8_t, 16> bytes{};
    if (inet_pton(AF_INET, s.c_str(), bytes.data()) == 1)
        return NetAddressFromBytes(bytes.data(), 4);
    if (inet_pton(AF_INET6, s.c_str(), bytes.data()) == 1)
        return NetAddressFromBytes(bytes.data(), 16);
    return std::nullopt;
}

bool AllowList::Allows(const NetAddress& peer) const {
    if (entries_.empty()) return true;
    return std::any_of(entries_.begin(), entries_.end(), [&](const AllowEntry& e) {
        return e.network.v6 == peer.v6 && SamePrefix(e.network, peer, e.prefix);
    });
}

AllowListParse ParseAllowList(std::string_view text) {
    AllowListParse result;
    AllowList list;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view entry = Trim(text.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) continue;
        const auto parsed = ParseEntry(entry);
        if (!parsed) {
            result.badEntry = std::string(entry);
            return result;
        }
        list.entries_.push_back(*parsed);
    }
    result.list = std::move(list);
    return result;
}

}  // namespace glint
