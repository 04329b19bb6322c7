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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A prefix length as plain decimal: "0", or no leading zero, at most 3 digits.
std::optional<int> ParsePrefix(std::string_view digits) {
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), IsDigit) ||
        (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int prefix = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
    return prefix;
}

std::optional<AllowEntry> ParseEntry(std::string_view entry) {
    const size_t slash = entry.find('/');
    const std::string_view literal = entry.substr(0, slash);
    // inet_pton would stop at a NUL and take what stands before it.
    if (literal.empty() || literal.size() >= INET6_ADDRSTRLEN ||
        literal.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string text(literal);
    NetAddress address;
    std::optional<int> prefix;
    if (slash != std::string_view::npos && !(prefix = ParsePrefix(entry.substr(slash + 1))))
        return std::nullopt;
    if (inet_pton(AF_INET, text.c_str(), address.bytes.data()) == 1) {
        if (prefix.value_or(32) > 32) return std::nullopt;
        AllowEntry result{address, prefix.value_or(32)};
        ClearHostBits(result.network, result.prefix);
        return result;
    }
    std::array<uint8_t, 16> bytes{};
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return std::nullopt;
    if (prefix.value_or(128) > 128) return std::nullopt;
    const bool mapped = std::equal(kV4MappedPrefix.begin(), kV4MappedPrefix.end(), bytes.begin());
    if (mapped && prefix.value_or(128) >= 96) {
        // IPv4-mapped: the IPv4 network it names, as v4 peers are held.
        std::memcpy(address.bytes.data(), bytes.data() + 12, 4);
        AllowEntry result{address, prefix.value_or(128) - 96};
        ClearHostBits(result.network, result.prefix);
        return result;
    }
    address.v6 = true;
    address.bytes = bytes;
    AllowEntry result{address, prefix.value_or(128)};
    ClearHostBits(result.network, result.prefix);
    return result;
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
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN ||
        text.find('\0') != std::string_view::npos)
        return std::nullopt;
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
    // Commas with nothing between them name nobody: that must not read as
    // the empty list, which lets everyone in.
    if (list.entries_.empty() && !Trim(text).empty()) {
        result.badEntry = std::string(Trim(text));
        return result;
    }
    result.list = std::move(list);
    return result;
}

}  // namespace glint
