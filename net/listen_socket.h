// Server end of the message socket: listens on a port on all local addresses
// and serves up to kMaxConnections clients at once, each through its own
// CAcceptedSocket. A client beyond that is closed at once rather than left
// waiting without a word.
#pragma once

#include <QByteArray>
#include <QObject>
#include <array>
#include <string_view>

#include "accepted_socket.h"

class QTcpServer;

namespace glint {

class CListenSocket : public QObject {
    Q_OBJECT

public:
    static constexpr int kBacklog = 5;
    static constexpr int kMaxConnections = 8;

    explicit CListenSocket(QObject* parent = nullptr);
    ~CListenSocket() override;

    // False when the port cannot be bound. Port 0 picks a free port; the id
    // carried by the signals is the port actually listened on. Listening again
    // ends every open connection first.
    bool StartListening(int port);
    bool IsListening() const;
    int Port() const { return port_; }

    // One frame on that connection; false once it has gone (the reply is
    // dropped, never handed to another client) or the text is too long.
    bool SendText(quint64 connection, std::string_view text);
    // Ends one connection (e.g. a client that floods the signboard); ConnectionClosed follows.
    void Close(quint64 connection);

    int OpenConnections() const;
    // The endpoint of an open connection; nullptr once it has gone.
    const CAcceptedSocket* Accepted(quint64 connection) const;

signals:
    void ConnectionAccepted(int id, quint64 connection);
    void Received(int id, quint64 connection, const QByteArray& text);
    void ConnectionClosed(int id, quint64 connection);
    // A client arrived while kMaxConnections were open and was closed at once.
    void ConnectionRefused(int id);

private:
    void AcceptPending();
    CAcceptedSocket* Find(quint64 connection);
    CAcceptedSocket* IdleEndpoint();

    QTcpServer* server_ = nullptr;
    std::array<CAcceptedSocket, kMaxConnections> accepted_;
    int port_ = 0;
};

}  // namespace glint
