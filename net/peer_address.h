// SPDX-License-Identifier: MIT
// A peer's QHostAddress as the Qt-free allow list sees it, for every channel
// that checks the allow list before it reads from a client.
#pragma once

#include <QHostAddress>
#include <QString>

#include "allow_list.h"

namespace glint {

NetAddress ToNetAddress(const QHostAddress& address);
bool PeerAllowed(const AllowList& allow, const QHostAddress& peer);
// "127.0.0.1" for a v4 client of a dual-stack listener, not "::ffff:127.0.0.1".
QString PeerText(const QHostAddress& address);

}  // namespace glint
