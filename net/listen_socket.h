// SPDX-License-Identifier: MIT
// Server end of the message socket: listens on a port (on all local addresses
// unless told one) and serves up to kMaxConnections clients at once, each
// through its own CAcceptedSocket. A client outside the allowed list is closed
// before a byte of it is read. A client beyond kMaxConnections takes a place
// from an address that holds more than kMaxPerAddress while it comes from
// another, or else the place of the connection silent longest when that one
// has been silent for the silent limit with no command waiting; otherwise it
// is closed at once rather than left waiting without a word.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <array>
#include <functional>
#include <string_view>

#include "accepted_socket.h"
#include "allow_list.h"
#include "listen_policy.h"

class QTcpServer;

namespace glint {

// A connection id, unique in the process, not per listener: a reply still
// addressed to a connection of a replaced listener must never match a client
// of the next one. Other command sources (web, MQTT) take theirs here too.
quint64 NextConnectionSerial();

// The limits that keep one client from holding a place for long; tests use
// shorter ones.
struct ListenLimits {
    int frameLimitMs = CAcceptedSocket::kFrameLimitMs;
    int silentLimitMs = 30000;
};

class CListenSocket : public QObject {
    Q_OBJECT

public:
    static constexpr int kBacklog = 5;
    static constexpr int kMaxConnections = 8;
    // Places one address keeps while a client from another address waits.
    static constexpr int kMaxPerAddress = 4;

    explicit CListenSocket(QObject* parent = nullptr, ListenLimits limits = {});
    ~CListenSocket() override;

    // False when the port cannot be bound. Port 0 picks a free port (Port()
    // tells it). Listening again ends every open connection first.
    bool StartListening(int port, const QHostAddress& address = QHostAddress(QHostAddress::Any));
    bool IsListening() const;
    int Port() const { return port_; }

    // Who may connect; empty: everyone. Open connections from hosts it no
    // longer allows are closed.
    void SetAllowList(AllowList allow);
    // Whether a connection has a command waiting or running: such a one never
    // gives its place away.
    void SetBusyCheck(std::function<bool(quint64 connection)> busy) { busy_ = std::move(busy); }

    // One frame on that connection; false once it has gone (the reply is
    // dropped, never handed to another client) or the text is too long.
    bool SendText(quint64 connection, std::string_view text);
    // Ends one connection (e.g. a client that floods the signboard); ConnectionClosed follows.
    void Close(quint64 connection, CloseReason reason);

    int OpenConnections() const;
    // The endpoint of an open connection; nullptr once it has gone.
    const CAcceptedSocket* Accepted(quint64 connection) const;

signals:
    // Each names the connection it concerns (Accepted() finds its endpoint
    // while it is open).
    void ConnectionAccepted(quint64 connection);
    void Received(quint64 connection, const QByteArray& text);
    void EmptyFrames(quint64 connection, int count);
    void ConnectionClosed(quint64 connection, glint::CloseReason reason);
    // A client was closed at once, before a byte of it was read.
    void ConnectionRefused(const QString& peer, glint::RefuseReason reason);

private:
    void AcceptPending();
    CAcceptedSocket* Find(quint64 connection);
    CAcceptedSocket* IdleEndpoint();
    // The place of a newcomer from `from` as the listener policy gives it
    // (a place given way is closed first); nullptr and why when refused.
    CAcceptedSocket* PlaceFor(const QHostAddress& from, RefuseReason& refused);

    QTcpServer* server_ = nullptr;
    std::array<CAcceptedSocket, kMaxConnections> accepted_;
    ListenLimits limits_;
    AllowList allow_;
    std::function<bool(quint64)> busy_;
    int port_ = 0;
};

}  // namespace glint
