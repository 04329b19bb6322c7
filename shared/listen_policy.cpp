// SPDX-License-Identifier: MIT
#include "listen_policy.h"

#include <optional>

namespace glint {
namespace {

size_t HeldBy(const std::vector<HeldPlace>& held, const NetAddress& address) {
    size_t n = 0;
    for (const HeldPlace& p : held) n += p.address == address ? 1 : 0;
    return n;
}

// Among the places of address (any address when none is given): one that
// does not keep its place before one that does, the quietest first, the
// earliest held on a tie.
std::optional<size_t> FirstToGiveWay(const std::vector<HeldPlace>& held,
                                     const std::optional<NetAddress>& address) {
    std::optional<size_t> best;
    for (size_t i = 0; i < held.size(); ++i) {
        const HeldPlace& p = held[i];
        if (address && !(p.address == *address)) continue;
        if (!best) {
            best = i;
            continue;
        }
        const HeldPlace& b = held[*best];
        if ((b.keeps && !p.keeps) || (b.keeps == p.keeps && p.quietMs > b.quietMs)) best = i;
    }
    return best;
}

Admission Giver(Admission::Kind kind, std::optional<size_t> giver) {
    if (!giver) return {Admission::Kind::Refuse, 0, RefuseReason::Full};
    return {kind, *giver, RefuseReason::Full};
}

}  // namespace

const char* RefuseReasonText(RefuseReason reason) {
    return reason == RefuseReason::NotAllowed ? "refused: not allowed"
                                              : "refused: all places taken";
}

Admission Admit(const AllowList& allow, const NetAddress& newcomer,
                const std::vector<HeldPlace>& held, const PlaceRules& rules) {
    using Kind = Admission::Kind;
    if (!allow.Allows(newcomer)) return {Kind::Refuse, 0, RefuseReason::NotAllowed};
    if (rules.share == PlaceRules::Share::Own && HeldBy(held, newcomer) >= rules.perAddress)
        return Giver(Kind::TakeShare, FirstToGiveWay(held, newcomer));
    if (held.size() < rules.places) return {};
    if (rules.share == PlaceRules::Share::Others)
        for (const HeldPlace& p : held)
            if (!(p.address == newcomer) && HeldBy(held, p.address) > rules.perAddress)
                return Giver(Kind::TakeShare, FirstToGiveWay(held, p.address));
    if (rules.quietLimitMs < 0)
        return Giver(Kind::TakeQuietest, FirstToGiveWay(held, std::nullopt));
    std::optional<size_t> quietest;
    for (size_t i = 0; i < held.size(); ++i)
        if (!quietest || held[i].quietMs > held[*quietest].quietMs) quietest = i;
    // A remote waiting for its reply is quiet by design; it keeps its place.
    if (!quietest || held[*quietest].quietMs < rules.quietLimitMs || held[*quietest].keeps)
        return {Kind::Refuse, 0, RefuseReason::Full};
    return {Kind::TakeQuietest, *quietest, RefuseReason::Full};
}

}  // namespace glint
