// SPDX-License-Identifier: MIT
// A TCP port for a listener that another program (or a later listen of this
// one) opens: picked below the kernel's range of ephemeral ports, which every
// outgoing connection on the machine draws from. A port probed free in that
// range can be taken by any test's client socket before the listener opens it,
// so under load the listener would find it in use.
#pragma once

#include <unistd.h>

#include <QHostAddress>
#include <QTcpServer>
#include <random>

namespace glint::testing {

inline int FreePort() {
    // 20000-32767: under Linux's default ephemeral range (32768-60999).
    static std::mt19937 pick(std::random_device{}() ^ unsigned(::getpid()));
    for (int tries = 0; tries < 200; ++tries) {
        const int port = 20000 + int(pick() % 12768);
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, quint16(port))) return port;
    }
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

}  // namespace glint::testing
