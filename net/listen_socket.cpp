// SPDX-License-Identifier: MIT
#include "listen_socket.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <optional>

#include "frame_io.h"
#include "peer_address.h"

namespace glint {

quint64 NextConnectionSerial() {
    static quint64 last = 0;
    return ++last;
}

const char* RefuseReasonText(RefuseReason reason) {
    return reason == RefuseReason::NotAllowed ? "refused: not allowed"
                                              : "refused: all places taken";
}

CListenSocket::CListenSocket(QObject* parent, ListenLimits limits)
    : QObject(parent), limits_(limits) {
    for (CAcceptedSocket& endpoint : accepted_) {
        endpoint.SetFrameLimitMs(limits_.frameLimitMs);
        connect(&endpoint, &CAcceptedSocket::Received, this, &CListenSocket::Received);
        connect(&endpoint, &CAcceptedSocket::EmptyFrames, this, &CListenSocket::EmptyFrames);
        connect(&endpoint, &CAcceptedSocket::Closed, this, &CListenSocket::ConnectionClosed);
    }
}

CListenSocket::~CListenSocket() {
    // The accepted connections go quietly with their members, then the listening handle.
    for (CAcceptedSocket& endpoint : accepted_) endpoint.disconnect(this);
    delete server_;
}

bool CListenSocket::StartListening(int port, const QHostAddress& address) {
    // A new port starts afresh: the old listener and its clients go.
    delete server_;
    server_ = nullptr;
    for (CAcceptedSocket& endpoint : accepted_) endpoint.Close(CloseReason::ListenerEnded);
    server_ = new QTcpServer(this);
    server_->setListenBacklogSize(kBacklog);
    // Taken outside the socket notification, like every other piece of work.
    connect(server_, &QTcpServer::newConnection, this, &CListenSocket::AcceptPending,
            Qt::QueuedConnection);
    if (!server_->listen(address, static_cast<quint16>(port))) {
        delete server_;
        server_ = nullptr;
        port_ = port;
        return false;
    }
    port_ = server_->serverPort();
    return true;
}

void CListenSocket::SetAllowList(AllowList allow) {
    allow_ = std::move(allow);
    for (CAcceptedSocket& endpoint : accepted_)
        if (endpoint.IsConnected() && !PeerAllowed(allow_, endpoint.PeerAddress()))
            endpoint.Close(CloseReason::NoLongerAllowed);
}

bool CListenSocket::IsListening() const { return server_ && server_->isListening(); }

bool CListenSocket::SendText(quint64 connection, std::string_view text) {
    CAcceptedSocket* endpoint = Find(connection);
    return endpoint && endpoint->SendText(connection, text);
}

void CListenSocket::Close(quint64 connection, CloseReason reason) {
    if (CAcceptedSocket* endpoint = Find(connection)) endpoint->Close(reason);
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

CAcceptedSocket* CListenSocket::OverShare(const QHostAddress& from) {
    const NetAddress newcomer = ToNetAddress(from);
    for (CAcceptedSocket& endpoint : accepted_) {
        if (!endpoint.IsConnected()) continue;
        const NetAddress address = ToNetAddress(endpoint.PeerAddress());
        if (address == newcomer) continue;
        // This address's connections: the silent longest of those with nothing
        // waiting goes, else the silent longest of all of them.
        int held = 0;
        CAcceptedSocket* idle = nullptr;
        CAcceptedSocket* any = nullptr;
        for (CAcceptedSocket& other : accepted_) {
            if (!other.IsConnected() || ToNetAddress(other.PeerAddress()) != address) continue;
            ++held;
            if (!any || other.SilentMs() > any->SilentMs()) any = &other;
            if (!(busy_ && busy_(other.Connection())) && (!idle || other.SilentMs() > idle->SilentMs()))
                idle = &other;
        }
        if (held > kMaxPerAddress) return idle ? idle : any;
    }
    return nullptr;
}

CAcceptedSocket* CListenSocket::PlaceGivenWay(const QHostAddress& from) {
    if (CAcceptedSocket* over = OverShare(from)) {
        over->Close(CloseReason::AddressShare);
        return over->IsConnected() ? nullptr : over;
    }
    CAcceptedSocket* silentLongest = nullptr;
    for (CAcceptedSocket& endpoint : accepted_)
        if (endpoint.IsConnected() &&
            (!silentLongest || endpoint.SilentMs() > silentLongest->SilentMs()))
            silentLongest = &endpoint;
    // A remote waiting for its reply is silent by design; it keeps its place.
    if (!silentLongest || silentLongest->SilentMs() < limits_.silentLimitMs ||
        (busy_ && busy_(silentLongest->Connection())))
        return nullptr;
    silentLongest->Close(CloseReason::GaveWay);
    return silentLongest->IsConnected() ? nullptr : silentLongest;
}

void CListenSocket::AcceptPending() {
    QPointer<CListenSocket> self(this);
    QPointer<QTcpServer> server(server_);
    while (server && server->hasPendingConnections()) {
        QTcpSocket* socket = server->nextPendingConnection();
        std::optional<RefuseReason> refused;
        CAcceptedSocket* endpoint = nullptr;
        if (!PeerAllowed(allow_, socket->peerAddress()))
            refused = RefuseReason::NotAllowed;
        else if (!(endpoint = IdleEndpoint()) && !(endpoint = PlaceGivenWay(socket->peerAddress())))
            refused = RefuseReason::Full;
        // A slot of the given-way close may have replaced the listener; the
        // socket then went with its server.
        if (!self || server != server_) return;
        if (refused) {
            // Closed at once, unread, so the client hears it instead of waiting.
            const QString peer = PeerText(socket->peerAddress());
            ResetConnection(*socket);
            socket->deleteLater();
            emit ConnectionRefused(peer, *refused);
        } else {
            const quint64 connection = NextConnectionSerial();
            endpoint->Attach(socket, connection);
            emit ConnectionAccepted(connection);
        }
        // A slot may have replaced the listener or deleted this object.
        if (!self || server != server_) return;
    }
}

}  // namespace glint
