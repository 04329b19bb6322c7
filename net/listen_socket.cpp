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
    connect(&accepted_, &CAcceptedSocket::Received, this, &CListenSocket::Received);
    connect(&accepted_, &CAcceptedSocket::Closed, this, &CListenSocket::OnConnectionClosed);
}

CListenSocket::~CListenSocket() {
    // The accepted connection goes first, quietly, then the listening handle.
    accepted_.disconnect(this);
    delete server_;
}

bool CListenSocket::StartListening(int port) {
    // A new port starts afresh: the old listener and its client go.
    delete server_;
    server_ = nullptr;
    accepted_.Close();
    server_ = new QTcpServer(this);
    server_->setListenBacklogSize(kBacklog);
    // Qt keeps accepting while its own queue has room; a queue of one, taken
    // only outside the accept loop, keeps every further client in the backlog.
    server_->setMaxPendingConnections(1);
    connect(server_, &QTcpServer::newConnection, this, &CListenSocket::AcceptNext,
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

void CListenSocket::AcceptNext() {
    if (!server_ || accepted_.IsConnected()) return;
    QTcpSocket* socket = server_->nextPendingConnection();
    if (!socket) {
        server_->resumeAccepting();
        return;
    }
    server_->pauseAccepting();
    const quint64 connection = NextConnectionSerial();
    accepted_.Attach(socket, port_, connection);
    emit ConnectionAccepted(port_, connection);
}

void CListenSocket::OnConnectionClosed(int id, quint64 connection) {
    QPointer<CListenSocket> self(this);
    emit ConnectionClosed(id, connection);
    if (!self || !server_ || accepted_.IsConnected()) return;
    if (server_->hasPendingConnections())
        AcceptNext();
    else
        server_->resumeAccepting();
}

}  // namespace glint
