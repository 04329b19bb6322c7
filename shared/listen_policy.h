// SPDX-License-Identifier: MIT
// Who gets a place on a port of the board, one rule for the remotes' TCP
// port and the web port. A peer the allow list leaves out is refused before
// a byte of it is read and takes no place (the TCP port resets it, the web
// port closes it). While a place is
// free a newcomer takes it. Otherwise one place gives way, or the newcomer is
// refused: the share of an address is looked at first (the newcomer's own on
// the web port, another address's over its share on the TCP port), then all
// the places. The place that gives way is one that does not keep its place
// (no command waiting, no session) before one that does, the quietest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "allow_list.h"

namespace glint {

// Why a new client was closed at once, for the board's log.
enum class RefuseReason { NotAllowed, Full };
const char* RefuseReasonText(RefuseReason reason);

// A place held on the port as the rule weighs it.
struct HeldPlace {
    NetAddress address;
    int64_t quietMs = 0;  // how long it has got nowhere
    bool keeps = false;   // a command waiting (TCP), a session (web)
};

struct PlaceRules {
    size_t places = 0;
    size_t perAddress = 0;
    // Whose share counts: the newcomer's own (its address never holds more
    // than perAddress), or another address's (one holding more than
    // perAddress gives a place to a newcomer from elsewhere).
    enum class Share { Own, Others } share = Share::Others;
    // When every place is held: the place that gives way first does, at once
    // (below 0), or only the quietest of all, quiet this long and not keeping
    // its place.
    int64_t quietLimitMs = -1;
};

struct Admission {
    enum class Kind {
        Take,          // a free place
        TakeShare,     // the place of `giver`, over an address's share
        TakeQuietest,  // the place of `giver`, the one that gives way
        Refuse,        // for `reason`
    };
    Kind kind = Kind::Take;
    size_t giver = 0;  // an index into the places held
    RefuseReason reason = RefuseReason::Full;
};

Admission Admit(const AllowList& allow, const NetAddress& newcomer,
                const std::vector<HeldPlace>& held, const PlaceRules& rules);

}  // namespace glint
