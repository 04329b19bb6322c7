// SPDX-License-Identifier: MIT
// The signboard's end of one accepted connection; the listener holds several.
// Each alternates between idle and connected; each connection gets a new
// serial number so that a reply can be addressed to the connection its command
// came from and is dropped once that connection has gone, never handed to the
// next client.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <string_view>

#include "framed_connection.h"

namespace glint {

// Why a connection ended, for the board's log.
enum class CloseReason {
    PeerClosed,       // the client hung up
    BadFrame,         // a header announced more than a frame can hold
    Flood,            // more frames waiting than the budget of one connection
    HalfFrame,        // a frame begun was not completed in time
    GaveWay,          // silent longest, its place went to a newcomer
    AddressShare,     // its address held more than its share while another waited
    ListenerEnded,    // the listener stopped or moved to another port
    NoLongerAllowed,  // the allowed list changed and leaves its host out
};
const char* CloseReasonText(CloseReason reason);
// The peer closed, or the board stopped listening: the connection ends in
// order. Every other reason is a fault and the connection is reset.
bool ClosesInOrder(CloseReason reason);

class CAcceptedSocket : public QObject {
    Q_OBJECT

public:
    // A frame begun must be complete within this time.
    static constexpr int kFrameLimitMs = 10000;

    explicit CAcceptedSocket(QObject* parent = nullptr);
    ~CAcceptedSocket() override;

    // One frame, only while connection is still the open one; false when it
    // has gone or the text is too long.
    bool SendText(quint64 connection, std::string_view text);

    // Ends the open connection; Closed follows with the reason.
    void Close(CloseReason reason);

    bool IsConnected() const { return framed_.IsOpen(); }
    // Serial number of the open connection; 0 while idle.
    quint64 Connection() const { return framed_.IsOpen() ? connection_ : 0; }
    // The client's address as text ("127.0.0.1", "::1"); kept after the close.
    QString Peer() const { return peer_; }
    QHostAddress PeerAddress() const { return peerAddress_; }
    // Milliseconds since the client last sent part of a command (or
    // connected); empty frames carry nothing and do not count.
    qint64 SilentMs() const { return heard_.elapsed(); }
    void SetFrameLimitMs(int ms) { frameLimitMs_ = ms; }

    // Takes over a freshly accepted socket as connection number `connection`.
    void Attach(QTcpSocket* socket, quint64 connection);

signals:
    // Each names the connection it concerns.
    void Received(quint64 connection, const QByteArray& text);
    // Length-0 frames arrived; they carry nothing but still cost the board.
    void EmptyFrames(quint64 connection, int count);
    // The connection ended: closed by the peer, by a protocol error or by Close().
    void Closed(quint64 connection, glint::CloseReason reason);

private:
    bool DeliverAvailable();
    // Delivers waiting texts, then ends the connection if the peer has gone.
    void CheckSocket();
    void Drop(bool notify, CloseReason reason);

    FramedConnection framed_{*this};
    QElapsedTimer heard_;
    QTimer frameTimer_;
    int frameLimitMs_ = kFrameLimitMs;
    quint64 connection_ = 0;
    QString peer_;
    QHostAddress peerAddress_;
};

}  // namespace glint
