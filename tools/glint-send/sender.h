// SPDX-License-Identifier: MIT
// Sends one command over a CConnectSocket and decides the exit code: 0 when a
// display command got its "ok" or a clock command has left and the board kept
// the connection for a moment, else 1 with a one-line reason on standard error.
// A board that refuses a connection (all places taken, or a host it does not
// allow) resets it without reading a byte; one that took the command and then
// went away closes in order. The reason says which really happened.
#pragma once

#include <QObject>
#include <QTimer>

#include "command_line.h"
#include "connect_socket.h"

namespace glint {

class Sender : public QObject {
    Q_OBJECT

public:
    explicit Sender(SendRequest request, QObject* parent = nullptr);
    ~Sender() override;
    void Start();

signals:
    void Finished(int exitCode);

private:
    void OnConnectFinished(CConnectSocket* socket, bool connected);
    void OnReceived(CConnectSocket* socket, const QByteArray& text);
    void OnClosed();
    void Succeed();
    void Fail(const std::string& reason);
    void Finish(int exitCode, const std::string& reason);
    void EndWatch();

    SendRequest request_;
    CConnectSocket socket_;
    QTimer replyTimer_;
    // A clock command gets no reply: it counts as taken once the board has
    // kept the connection this long after it left.
    QTimer settleTimer_;
    // A second descriptor of the connection, kept so that after the close we
    // can still ask the kernel how it ended: reset (refused unread) or in order.
    int watch_ = -1;
    bool done_ = false;
};

}  // namespace glint
