// SPDX-License-Identifier: MIT
// The allowed-hosts list as a user types it, and which peers it lets in.
#include <gtest/gtest.h>

#include <string>

#include "allow_list.h"

using namespace glint;

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    bool good;
    const char* badEntry;  // the entry named when refused
    size_t entries;
};
// A failing or listed case is named, not dumped as bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class AllowListParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AllowListParsing, AcceptsGoodListsAndNamesTheFirstBadEntry) {
    const ParseCase& c = GetParam();
    const AllowListParse parsed = ParseAllowList(c.text);
    ASSERT_EQ(parsed.list.has_value(), c.good) << c.text;
    if (c.good)
        EXPECT_EQ(parsed.list->Entries().size(), c.entries) << c.text;
    else
        EXPECT_EQ(parsed.badEntry, c.badEntry) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllowListParsing,
    ::testing::Values(
        ParseCase{"Empty", "", true, "", 0}, ParseCase{"Blank", "   ", true, "", 0},
        ParseCase{"OneV4Host", "192.168.1.20", true, "", 1},
        ParseCase{"V4Network", "192.168.1.0/24", true, "", 1},
        ParseCase{"V4AllAndNone", "0.0.0.0/0,10.0.0.1/32", true, "", 2},
        ParseCase{"V6HostAndNetwork", "::1, fd00::/8", true, "", 2},
        ParseCase{"V6WholeMask", "2001:db8::1/128", true, "", 1},
        ParseCase{"SpacesAroundEntries", " 10.0.0.0/8 ,\t127.0.0.1 ", true, "", 2},
        ParseCase{"EmptyEntriesSkipped", "10.0.0.1,,10.0.0.2,", true, "", 2},
        ParseCase{"V4MaskTooLong", "10.0.0.0/33", false, "10.0.0.0/33", 0},
        ParseCase{"V6MaskTooLong", "fd00::/129", false, "fd00::/129", 0},
        ParseCase{"NegativeMask", "10.0.0.0/-1", false, "10.0.0.0/-1", 0},
        ParseCase{"EmptyMask", "10.0.0.0/", false, "10.0.0.0/", 0},
        ParseCase{"MaskWithSpace", "10.0.0.0/ 8", false, "10.0.0.0/ 8", 0},
        ParseCase{"SpaceInsideEntry", "10.0.0.0 /8", false, "10.0.0.0 /8", 0},
        ParseCase{"ShortV4", "10.0.1", false, "10.0.1", 0},
        ParseCase{"OctetTooBig", "10.0.0.256", false, "10.0.0.256", 0},
        ParseCase{"HostName", "10.0.0.1, shop-pc", false, "shop-pc", 0},
        ParseCase{"SemicolonsInsteadOfCommas", "10.0.0.1;10.0.0.2", false, "10.0.0.1;10.0.0.2", 0},
        ParseCase{"BracketedV6", "[::1]", false, "[::1]", 0},
        ParseCase{"FirstBadOfTwo", "bad1, 10.0.0.1, bad2", false, "bad1", 0},
        // Commas alone name nobody; they must not mean everyone.
        ParseCase{"OnlyAComma", ",", false, ",", 0},
        ParseCase{"OnlyCommasAndSpaces", " , ,\t", false, ", ,", 0},
        // Prefix lengths are plain decimal, whatever the number of zeros.
        ParseCase{"ZeroPrefix", "10.0.0.0/0", true, "", 1},
        ParseCase{"LeadingZeroPrefix", "10.0.0.0/08", false, "10.0.0.0/08", 0},
        ParseCase{"LeadingZerosPrefix", "10.0.0.0/0008", false, "10.0.0.0/0008", 0},
        ParseCase{"DoubleZeroPrefix", "fd00::/00", false, "fd00::/00", 0},
        ParseCase{"V4MappedNetwork", "::ffff:0:0/96", true, "", 1},
        ParseCase{"V4MappedHost", "::ffff:10.0.0.1/128", true, "", 1},
        ParseCase{"V4MappedMaskTooLong", "::ffff:0:0/129", false, "::ffff:0:0/129", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A NUL would end the text where the address reader looks.
TEST(AllowListText, AnEntryWithANulInsideIsRefused) {
    EXPECT_FALSE(ParseAllowList(std::string_view("127.0.0.1\0, 10.0.0.1", 20)).list);
    EXPECT_FALSE(ParseNetAddress(std::string_view("127.0.0.1\0junk", 14)));
}

struct MatchCase {
    const char* name;
    const char* list;
    const char* peer;
    bool allowed;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class AllowListMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(AllowListMatching, LetsInOnlyPeersInsideAnEntry) {
    const MatchCase& c = GetParam();
    const auto list = ParseAllowList(c.list).list;
    ASSERT_TRUE(list) << c.list;
    const auto peer = ParseNetAddress(c.peer);
    ASSERT_TRUE(peer) << c.peer;
    EXPECT_EQ(list->Allows(*peer), c.allowed) << c.list << " / " << c.peer;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllowListMatching,
    ::testing::Values(
        MatchCase{"EmptyListAllowsEveryone", "", "203.0.113.9", true},
        MatchCase{"HostItself", "127.0.0.1", "127.0.0.1", true},
        MatchCase{"HostNeighbour", "127.0.0.1", "127.0.0.3", false},
        MatchCase{"InsideNetwork", "192.168.1.0/24", "192.168.1.254", true},
        MatchCase{"OutsideNetwork", "192.168.1.0/24", "192.168.2.1", false},
        MatchCase{"HostBitsOfTheNetworkIgnored", "192.168.1.77/24", "192.168.1.3", true},
        MatchCase{"OddMaskInside", "10.0.0.0/9", "10.127.255.255", true},
        MatchCase{"OddMaskOutside", "10.0.0.0/9", "10.128.0.0", false},
        MatchCase{"ZeroMaskV4AllowsAllV4", "0.0.0.0/0", "198.51.100.1", true},
        MatchCase{"ZeroMaskV4NotV6", "0.0.0.0/0", "::1", false},
        MatchCase{"V6Loopback", "::1", "::1", true},
        MatchCase{"V6NetworkInside", "fd00::/8", "fdab::5", true},
        MatchCase{"V6NetworkOutside", "fd00::/8", "fe80::1", false},
        MatchCase{"V4MappedPeerMatchesV4Entry", "127.0.0.1", "::ffff:127.0.0.1", true},
        MatchCase{"V4MappedPeerOutside", "127.0.0.1/32", "::ffff:127.0.0.3", false},
        MatchCase{"SecondEntryMatches", "10.0.0.0/8, 127.0.0.0/8", "127.0.0.2", true},
        MatchCase{"V4MappedNetworkIsEveryV4Peer", "::ffff:0:0/96", "198.51.100.1", true},
        MatchCase{"V4MappedNetworkIsNoV6Peer", "::ffff:0:0/96", "::1", false},
        MatchCase{"V4MappedSubnetInside", "::ffff:192.168.1.0/120", "192.168.1.9", true},
        MatchCase{"V4MappedSubnetOutside", "::ffff:192.168.1.0/120", "192.168.2.9", false},
        MatchCase{"V4MappedHostEntry", "::ffff:127.0.0.1", "127.0.0.1", true},
        MatchCase{"WideV6NetworkStaysV6", "::/0", "127.0.0.1", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
