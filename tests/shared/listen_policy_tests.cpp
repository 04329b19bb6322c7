// SPDX-License-Identifier: MIT
// The one rule of who gets a place, as the TCP port (others' share, the
// quietest after a limit) and the web port (own share, the first to give way
// at once) set it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listen_policy.h"

using namespace glint;

namespace {

// Runs Admit over a table of held places and newcomers, once with an allow list that lets everyone
// in, so that only the place rules decide, and once with a list that shuts a stranger out. Each
// row names the rules, the places held and the outcome expected, and where a place must give way,
// which one. The two rule sets differ in whose share counts and in how long a place must be quiet
// before it can be taken.
NetAddress A(const char* text) { return *ParseNetAddress(text); }

// Four places in all, with a share of two for an address. The quiet limit is inclusive: the table
// has a place quiet for 30000 give way and one at 29999 stay.
const PlaceRules kTcp{4, 2, PlaceRules::Share::Others, 30000};
// A limit of -1 asks for no quiet time at all: in the table a place quiet for only 2 gives way.
const PlaceRules kWeb{4, 2, PlaceRules::Share::Own, -1};

struct Case {
    std::string name;
    PlaceRules rules;
    // Order matters, because giver is an index into this list.
    std::vector<HeldPlace> held;
    const char* newcomer;
    Admission::Kind kind;
    // Stays 0 in rows where no place gives way; there the check compares a plain 0 and leaves
    // Admission's giver unread.
    size_t giver = 0;
};

TEST(ListenPolicy, GivesAPlaceTakesOneOrRefuses) {
    using K = Admission::Kind;
    // Own share acts as soon as the newcomer's address holds two, even with a fourth place free;
    // others' share takes from an address holding three. Between equal quiet times the earlier
    // place goes: of two at 90, index 1 and not 3.
    const std::vector<Case> cases{
        {"a free place", kTcp, {{A("10.0.0.1"), 5, false}}, "10.0.0.2", K::Take},
        {"web: a free place while its address holds less than its share",
         kWeb,
         {{A("10.0.0.2"), 5, false}},
         "10.0.0.2",
         K::Take},
        {"web: its own address at its share gives way, not another's quieter one",
         kWeb,
         {{A("10.0.0.9"), 900, false}, {A("10.0.0.2"), 5, false}, {A("10.0.0.2"), 7, false}},
         "10.0.0.2",
         K::TakeShare,
         2},
        {"web: full, the one without a session before a quieter one with it",
         kWeb,
         {{A("10.0.0.1"), 900, true},
          {A("10.0.0.2"), 1, false},
          {A("10.0.0.3"), 2, false},
          {A("10.0.0.4"), 950, true}},
         "10.0.0.5",
         K::TakeQuietest,
         2},
        {"web: full of sessions, the quietest of them",
         kWeb,
         {{A("10.0.0.1"), 9, true},
          {A("10.0.0.2"), 90, true},
          {A("10.0.0.3"), 2, true},
          {A("10.0.0.4"), 90, true}},
         "10.0.0.5",
         K::TakeQuietest,
         1},
        {"tcp: full, an address over its share gives its idlest place",
         kTcp,
         {{A("10.0.0.1"), 10, false},
          {A("10.0.0.1"), 50, true},
          {A("10.0.0.1"), 20, false},
          {A("10.0.0.2"), 99999, false}},
         "10.0.0.3",
         K::TakeShare,
         2},
        {"tcp: full, the newcomer's own address over its share keeps its places",
         kTcp,
         {{A("10.0.0.1"), 10, false},
          {A("10.0.0.1"), 50, false},
          {A("10.0.0.1"), 20, false},
          {A("10.0.0.2"), 5, false}},
         "10.0.0.1",
         K::Refuse},
        {"tcp: full, the quietest past the limit gives way",
         kTcp,
         {{A("10.0.0.1"), 10, false},
          {A("10.0.0.2"), 30000, false},
          {A("10.0.0.3"), 20, false},
          {A("10.0.0.4"), 5, false}},
         "10.0.0.5",
         K::TakeQuietest,
         1},
        {"tcp: full, the quietest not yet past the limit",
         kTcp,
         {{A("10.0.0.1"), 10, false},
          {A("10.0.0.2"), 29999, false},
          {A("10.0.0.3"), 20, false},
          {A("10.0.0.4"), 5, false}},
         "10.0.0.5",
         K::Refuse},
        {"tcp: full, the quietest waits for its reply and keeps its place",
         kTcp,
         {{A("10.0.0.1"), 40000, false},
          {A("10.0.0.2"), 50000, true},
          {A("10.0.0.3"), 20, false},
          {A("10.0.0.4"), 5, false}},
         "10.0.0.5",
         K::Refuse},
    };
    for (const Case& c : cases) {
        const Admission a = Admit(AllowList(), A(c.newcomer), c.held, c.rules);
        EXPECT_EQ(a.kind, c.kind) << c.name;
        const bool gives = c.kind == K::TakeShare || c.kind == K::TakeQuietest;
        EXPECT_EQ(gives ? a.giver : 0, c.giver) << c.name;
        // Full is expected for admitted newcomers too, so reason tells something only when kind is
        // Refuse.
        EXPECT_EQ(a.reason, RefuseReason::Full) << c.name;
    }
}

TEST(ListenPolicy, APeerTheListLeavesOutIsRefusedAndTakesNoPlace) {
    const AllowList only = *ParseAllowList("10.0.0.0/24").list;
    for (const PlaceRules& rules : {kTcp, kWeb}) {
        // One place of four is held, so the refusal cannot come from a lack of room.
        const std::vector<HeldPlace> held{{A("10.0.0.1"), 99999, false}};
        const Admission stranger = Admit(only, A("10.0.1.1"), held, rules);
        EXPECT_EQ(stranger.kind, Admission::Kind::Refuse);
        EXPECT_EQ(stranger.reason, RefuseReason::NotAllowed);
        EXPECT_STREQ(RefuseReasonText(stranger.reason), "refused: not allowed");
        EXPECT_EQ(Admit(only, A("10.0.0.2"), held, rules).kind, Admission::Kind::Take);
    }
}

}  // namespace
