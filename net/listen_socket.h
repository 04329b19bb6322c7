// Server end of the message socket: listens on a port on all local addresses
// and serves one client at a time through its CAcceptedSocket. While a
// connection is open it accepts no other; the next client waits in the backlog
// and is accepted when the open one ends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <string_view>

#include "accepted_socket.h"

class QTcpServer;

namespace glint {

class CListenSocket : public QObject {
    Q_OBJECT

public:
    static constexpr int kBacklog = 5;

    explicit CListenSocket(QObject* parent = nullptr);
    ~CListenSocket() override;

    // False when the port cannot be bound. Port 0 picks a free port; the id
    // carried by the signals is the port actually listened on.
    bool StartListening(int port);
    bool IsListening() const;
    int Port() const { return port_; }

    // Forward to the accepted socket (see CAcceptedSocket).
    bool SendText(std::string_view text) { return accepted_.SendText(text); }
    bool SendText(quint64 connection, std::string_view text) {
        return accepted_.SendText(connection, text);
    }
    CAcceptedSocket& Accepted() { return accepted_; }

signals:
    void ConnectionAccepted(int id, quint64 connection);
    void Received(int id, quint64 connection, const QByteArray& text);
    void ConnectionClosed(int id, quint64 connection);

private:
    void AcceptNext();
    void OnConnectionClosed(int id, quint64 connection);

    QTcpServer* server_ = nullptr;
    CAcceptedSocket accepted_;
    int port_ = 0;
};

}  // namespace glint
