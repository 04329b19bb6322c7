// SPDX-License-Identifier: MIT
// Client end of the message socket: connects to a signboard, sends frames and
// reports received texts. Every signal carries the socket it concerns, so an
// owner with several can tell them apart.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <string_view>

#include "framed_connection.h"

namespace glint {

class CConnectSocket : public QObject {
    Q_OBJECT

public:
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr const char* kDefaultHost = "localhost";

    explicit CConnectSocket(QObject* parent = nullptr);
    ~CConnectSocket() override;

    // Starts an attempt and returns at once; ConnectFinished reports the outcome
    // within kConnectTimeoutMs. An empty host means "localhost". A connection
    // still open is closed first.
    void ConnectServer(int port, const QString& host = QString());

    // One frame; false when not connected or the text exceeds kMaxFrameText bytes.
    bool SendText(std::string_view text);

    // Closes the connection; bytes already handed over still leave. Emits nothing.
    void Close();

    bool IsConnected() const;
    // The connection's descriptor; -1 while not connected.
    qintptr SocketDescriptor() const;
    // Bytes of sent frames that have not yet reached the kernel.
    qint64 BytesToWrite() const;

signals:
    void ConnectFinished(glint::CConnectSocket* socket, bool connected);
    // The text of one frame (up to its first 0x00), the owner's own copy.
    void Received(glint::CConnectSocket* socket, const QByteArray& text);
    // The peer closed the connection, or it sent a frame no endpoint accepts.
    void Closed(glint::CConnectSocket* socket);
    // Everything sent so far has reached the kernel.
    void AllWritten(glint::CConnectSocket* socket);

private:
    void OnConnected();
    void OnConnectFailed();
    // Emits Received for each completed frame; false when the connection (or
    // this object) did not survive that.
    bool DeliverAvailable();
    void OnDisconnected();
    void OnBytesWritten();
    void Drop(bool notify);

    FramedConnection connection_{*this};
    QTimer connectTimer_;
    bool connected_ = false;
};

}  // namespace glint
