// SPDX-License-Identifier: MIT
// Which hosts may drive the board: the listen address and the list of allowed
// addresses and networks ("192.168.1.0/24, 10.0.0.5, fd00::/8"). One list for
// every remote channel the board opens; each channel asks Allows() with the
// peer's address before it reads a byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glint {

// An IPv4 or IPv6 address. An IPv4-mapped IPv6 address (a v4 client of a
// dual-stack listener) is held as the IPv4 address it maps.
struct NetAddress {
    bool v6 = false;
    std::array<uint8_t, 16> bytes{};  // IPv4 in the first 4

    bool operator==(const NetAddress&) const = default;
};

// An IPv4 or IPv6 literal without brackets, zone or port; nullopt otherwise.
std::optional<NetAddress> ParseNetAddress(std::string_view text);
// Bytes in network order: 4 for IPv4, 16 for IPv6 (v4-mapped becomes IPv4).
std::optional<NetAddress> NetAddressFromBytes(const uint8_t* bytes, size_t size);

struct AllowEntry {
    NetAddress network;  // host bits cleared
    int prefix = 0;      // 0..32 or 0..128
};

struct AllowListParse;

class AllowList {
public:
    // True for everyone while the list is empty.
    bool Allows(const NetAddress& peer) const;
    bool Empty() const { return entries_.empty(); }
    const std::vector<AllowEntry>& Entries() const { return entries_; }

    friend AllowListParse ParseAllowList(std::string_view text);

private:
    std::vector<AllowEntry> entries_;
};

struct AllowListParse {
    std::optional<AllowList> list;  // set when every entry is good
    std::string badEntry;           // the first entry that is not, as written (trimmed)
};

// A comma-separated list of addresses and CIDR networks; spaces around
// entries are ignored. An empty (or blank) text is the empty list: everyone.
// Empty entries between commas are skipped, but a text of commas alone names
// nobody and is refused (badEntry: the text). A prefix length is plain
// decimal ("/8", never "/08"). An IPv4-mapped entry ("::ffff:0:0/96",
// "::ffff:10.0.0.1") is the IPv4 network it maps; IPv4 peers match only
// IPv4 entries, IPv6 peers only IPv6 ones.
AllowListParse ParseAllowList(std::string_view text);

}  // namespace glint
