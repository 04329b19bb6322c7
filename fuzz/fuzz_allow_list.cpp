// SPDX-License-Identifier: MIT
// The allowed-hosts list as anyone editing the settings file or the command
// line may leave it. Checks the parser against a reference that reads the
// rules one by one (comma-separated, blanks trimmed, empty entries skipped,
// commas alone refused, plain decimal prefix lengths, IPv4-mapped entries as
// IPv4), that a good list's entries print and parse back the same, and that
// peers taken from the input are let in exactly when an entry covers them.
#include <arpa/inet.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allow_list.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

struct Reference {
    bool v6 = false;
    uint8_t bytes[16] = {};
    int prefix = 0;
};

std::optional<int> ReferencePrefix(std::string_view digits) {
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<Reference> ReferenceEntry(std::string_view entry) {
    const size_t slash = entry.find('/');
    const std::string address(entry.substr(0, slash));
    if (address.find('\0') != std::string::npos) return std::nullopt;
    std::optional<int> prefix;
    if (slash != std::string_view::npos) {
        prefix = ReferencePrefix(entry.substr(slash + 1));
        if (!prefix) return std::nullopt;
    }
    Reference r;
    if (inet_pton(AF_INET, address.c_str(), r.bytes) == 1) {
        r.prefix = prefix.value_or(32);
        return r.prefix <= 32 ? std::optional(r) : std::nullopt;
    }
    uint8_t six[16];
    if (inet_pton(AF_INET6, address.c_str(), six) != 1) return std::nullopt;
    const int p = prefix.value_or(128);
    if (p > 128) return std::nullopt;
    static const uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(six, kMapped, 12) == 0 && p >= 96) {
        std::memcpy(r.bytes, six + 12, 4);
        r.prefix = p - 96;
        return r;
    }
    r.v6 = true;
    std::memcpy(r.bytes, six, 16);
    r.prefix = p;
    return r;
}

bool Bit(const uint8_t* bytes, int i) { return (bytes[i / 8] >> (7 - i % 8)) & 1; }

bool Covers(const Reference& r, const glint::NetAddress& peer) {
    if (r.v6 != peer.v6) return false;
    for (int i = 0; i < r.prefix; ++i)
        if (Bit(r.bytes, i) != Bit(peer.bytes.data(), i)) return false;
    return true;
}

std::string Print(const glint::AllowEntry& e) {
    char text[INET6_ADDRSTRLEN];
    Check(inet_ntop(e.network.v6 ? AF_INET6 : AF_INET, e.network.bytes.data(), text, sizeof text) !=
          nullptr);
    return std::string(text) + "/" + std::to_string(e.prefix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const glint::AllowListParse parsed = glint::ParseAllowList(text);

    // The reference reading of the same text.
    std::vector<Reference> entries;
    std::optional<std::string> bad;
    for (size_t start = 0; start <= text.size() && !bad;) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view entry = Trim(text.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) continue;
        if (const auto r = ReferenceEntry(entry))
            entries.push_back(*r);
        else
            bad = std::string(entry);
    }
    if (!bad && entries.empty() && !Trim(text).empty()) bad = std::string(Trim(text));

    Check(parsed.list.has_value() == !bad.has_value());
    if (bad) {
        Check(parsed.badEntry == *bad);
        Check(text.find(parsed.badEntry) != std::string_view::npos);
        return 0;
    }
    const auto& got = parsed.list->Entries();
    Check(got.size() == entries.size());
    std::string printed;
    for (size_t i = 0; i < got.size(); ++i) {
        const glint::AllowEntry& e = got[i];
        Check(e.network.v6 == entries[i].v6 && e.prefix == entries[i].prefix);
        // Host bits cleared, the network itself let in.
        const int bits = e.network.v6 ? 128 : 32;
        for (int b = e.prefix; b < bits; ++b) Check(!Bit(e.network.bytes.data(), b));
        for (int b = 0; b < e.prefix; ++b)
            Check(Bit(e.network.bytes.data(), b) == Bit(entries[i].bytes, b));
        Check(parsed.list->Allows(e.network));
        printed += (i ? ", " : "") + Print(e);
    }
    // What a good list holds reads back as itself.
    const glint::AllowListParse again = glint::ParseAllowList(printed);
    Check(again.list && again.list->Entries().size() == got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        Check(again.list->Entries()[i].prefix == got[i].prefix);
        Check(again.list->Entries()[i].network == got[i].network);
    }
    // Peers from the input's last bytes, as an IPv4 and an IPv6 client.
    if (size >= 16) {
        for (const size_t width : {size_t(4), size_t(16)}) {
            const auto peer = glint::NetAddressFromBytes(data + size - width, width);
            Check(peer.has_value());
            bool covered = entries.empty();
            for (const Reference& r : entries) covered = covered || Covers(r, *peer);
            Check(parsed.list->Allows(*peer) == covered);
        }
    }
    return 0;
}
