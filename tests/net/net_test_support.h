// SPDX-License-Identifier: MIT
// Shared pieces of the network tests: the Qt application every test needs, an
// event-pumping wait, and a plain QTcpServer that records the raw bytes a
// client sends so the wire format is checked independently of our sockets.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <vector>

#include "frame_reader.h"

namespace glint::test {

// Runs the event loop until done() holds. The limit only keeps a broken build
// from hanging; no test relies on how long anything takes.
bool WaitFor(const std::function<bool()>& done, int failsafeMs = 15000);

class RawServer : public QObject {
public:
    RawServer();
    quint16 Port() const { return server_.serverPort(); }
    // Reply "ok" to every frame that is not a clock command.
    void SetAutoReply(bool on) { autoReply_ = on; }
    // Reset every new connection as soon as it is accepted (a full signboard).
    void SetCloseAtOnce(bool on) { closeAtOnce_ = on; }
    void Send(const std::string& text);
    void CloseClient();

    int connections = 0;
    bool clientClosed = false;
    QByteArray raw;                   // everything the current client sent
    std::vector<std::string> frames;  // decoded from raw

private:
    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    FrameReader reader_;
    bool autoReply_ = false;
    bool closeAtOnce_ = false;
};

}  // namespace glint::test
