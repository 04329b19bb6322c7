// SPDX-License-Identifier: MIT
// Shared pieces of the network tests: the tests' wait, and a plain QTcpServer
// that records the raw bytes a client sends so the wire format is checked
// independently of our sockets.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <vector>

#include "frame_reader.h"
#include "wait_for.h"

namespace glint::test {

using testing::WaitFor;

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
