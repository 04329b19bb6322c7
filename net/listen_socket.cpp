#include "listen_socket.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace glint {
namespace {

// Unique in the process, not per listener: a reply still addressed to a
// connection of a replaced listener must never match a client of the next one.
quint64 NextConnectionSerial() {
    static quint64 last = 0;
    return ++last;
}

}  // namespace

CListenSocket::CListenSocket(QObject* parent) : QObject(parent) {
    for (CAcceptedSocket& endpoint : accepted_) {
        connect(&endpoint, &CAcceptedSocket::Received, this, &CListenSocket::Received);
        connect(&endpoint, &CAcceptedSocket::Closed, this, &CListenSocket::ConnectionClosed);
    }
}

CListenSocket::~CListenSocket() {
    // The accepted connections go quietly with their members, then the listening handle.
    for (CAcceptedSocket& endpoint : accepted_) endpoint.disconnect(this);
    delete server_;
}

bool CListenSocket::StartListening(int port) {
    // A new port starts afresh: the old listener and its clients go.
    delete server_;
    server_ = nullptr;
    for (CAcceptedSocket& endpoint : accepted_) endpoint.Close();
    server_ = new QTcpServer(this);
    server_->setListenBacklogSize(kBacklog);
    // Taken outside the socket notification, like every other piece of work.
    connect(server_, &QTcpServer::newConnection, this, &CListenSocket::AcceptPending,
            Qt::QueuedConnection);
    if (!server_->listen(QHostAddress::Any, static_cast<quint16>(port))) {
        delete server_;
        server_ = nullptr;
        port_ = port;
        return false;
    }
    port_ = server_->serverPort();
    return true;
}

bool CListenSocket::IsListening() const { return server_ && server_->isListening(); }

bool CListenSocket::SendText(quint64 connection, std::string_view text) {
    CAcceptedSocket* endpoint = Find(connection);
    return endpoint && endpoint->SendText(connection, text);
}

void CListenSocket::Close(quint64 connection) {
    if (CAcceptedSocket* endpoint = Find(connection)) endpoint->Close();
}

int CListenSocket::OpenConnections() const {
    int open = 0;
    for (const CAcceptedSocket& endpoint : accepted_) open += endpoint.IsConnected() ? 1 : 0;
    return open;
}

const CAcceptedSocket* CListenSocket::Accepted(quint64 connection) const {
    return const_cast<CListenSocket*>(this)->Find(connection);
}

CAcceptedSocket* CListenSocket::Find(quint64 connection) {
    if (connection == 0) return nullptr;  // the number of no connection
    for (CAcceptedSocket& endpoint : accepted_)
        if (endpoint.Connection() == connection) return &endpoint;
    return nullptr;
}

CAcceptedSocket* CListenSocket::IdleEndpoint() {
    for (CAcceptedSocket& endpoint : accepted_)
        if (!endpoint.IsConnected()) return &endpoint;
    return nullptr;
}

void CListenSocket::AcceptPending() {
    QPointer<CListenSocket> self(this);
    QPointer<QTcpServer> server(server_);
    while (server && server->hasPendingConnections()) {
        QTcpSocket* socket = server->nextPendingConnection();
        CAcceptedSocket* endpoint = IdleEndpoint();
        if (!endpoint) {
            // Full: closed at once, so the client hears it instead of waiting.
            socket->abort();
            socket->deleteLater();
            emit ConnectionRefused(port_);
        } else {
            const quint64 connection = NextConnectionSerial();
            endpoint->Attach(socket, port_, connection);
            emit ConnectionAccepted(port_, connection);
        }
        // A slot may have replaced the listener or deleted this object.
        if (!self || server != server_) return;
    }
}

}  // namespace glint
