// SPDX-License-Identifier: MIT
#include "peer_address.h"

namespace glint {

// Turns a peer's address into the bytes passed to the allow list and into display text. A v4
// address mapped into IPv6 counts as plain v4 in both.
NetAddress ToNetAddress(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        const uint8_t bytes[4] = {uint8_t(v4 >> 24), uint8_t(v4 >> 16), uint8_t(v4 >> 8),
                                  uint8_t(v4)};
        return *NetAddressFromBytes(bytes, 4);
    }
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    return *NetAddressFromBytes(v6.c, 16);
}

bool PeerAllowed(const AllowList& allow, const QHostAddress& peer) {
    return allow.Allows(ToNetAddress(peer));
}

QString PeerText(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

}  // namespace glint
