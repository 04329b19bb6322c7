// SPDX-License-Identifier: MIT
#include "listen_socket.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <optional>
#include <vector>

#include "frame_io.h"
#include "peer_address.h"

namespace glint {

// Takes TCP clients from a listening server and gives each one an endpoint from a fixed array, or
// resets it when there is no place. A queued newConnection leads to AcceptPending(), which asks
// PlaceFor() for an endpoint; that in turn leaves the decision to Admit() and closes an existing
// connection if its place is to be given away. Each accepted client gets a process-wide serial,
// and later sends, closes and lookups go by that serial, so a reused endpoint is not mistaken for
// its previous client.
quint64 NextConnectionSerial() {
    static quint64 last = 0;
    // Incremented before it is returned, so the first serial is 1 and 0 stays free to mean no
    // connection. The increment is not atomic: callers must share one thread.
    return ++last;
}

CListenSocket::CListenSocket(QObject* parent, ListenLimits limits)
    : QObject(parent), limits_(limits) {
    // Wired once for the listener's whole life, since the endpoints are reused from client to
    // client and outlast each server_.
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
    // Cleared before the endpoints close, because slots of ConnectionClosed may call
    // IsListening(), which reads this pointer.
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
    // Read back from the server, so a request for port 0 leaves the port actually bound here;
    // after a failure port_ holds the requested number instead.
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

CAcceptedSocket* CListenSocket::PlaceFor(const QHostAddress& from, RefuseReason& refused) {
    // The two vectors run in parallel and skip idle endpoints, so an index from Admit() fits
    // holders, not accepted_. With only endpoints 0 and 2 connected, giver 1 means endpoint 2.
    std::vector<HeldPlace> held;
    std::vector<CAcceptedSocket*> holders;
    for (CAcceptedSocket& endpoint : accepted_) {
        if (!endpoint.IsConnected()) continue;
        held.push_back({ToNetAddress(endpoint.PeerAddress()), endpoint.SilentMs(),
                        busy_ && busy_(endpoint.Connection())});
        holders.push_back(&endpoint);
    }
    const PlaceRules rules{kMaxConnections, kMaxPerAddress, PlaceRules::Share::Others,
                           limits_.silentLimitMs};
    const Admission admission = Admit(allow_, ToNetAddress(from), held, rules);
    refused = admission.reason;
    if (admission.kind == Admission::Kind::Take) return IdleEndpoint();
    if (admission.kind == Admission::Kind::Refuse) return nullptr;
    CAcceptedSocket* giver = holders[admission.giver];
    giver->Close(admission.kind == Admission::Kind::TakeShare ? CloseReason::AddressShare
                                                              : CloseReason::GaveWay);
    refused = RefuseReason::Full;
    // Closing runs slots, so the place is checked again; if it has been filled meanwhile, the
    // newcomer is refused as Full.
    return giver->IsConnected() ? nullptr : giver;
}

void CListenSocket::AcceptPending() {
    QPointer<CListenSocket> self(this);
    QPointer<QTcpServer> server(server_);
    // One call drains the whole queue, so further queued calls may find nothing pending.
    while (server && server->hasPendingConnections()) {
        QTcpSocket* socket = server->nextPendingConnection();
        RefuseReason reason = RefuseReason::Full;
        CAcceptedSocket* endpoint = PlaceFor(socket->peerAddress(), reason);
        std::optional<RefuseReason> refused;
        if (!endpoint) refused = reason;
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
            // Attached before the signal, so a slot can already reply to the connection or look it
            // up by its serial.
            endpoint->Attach(socket, connection);
            emit ConnectionAccepted(connection);
        }
        // A slot may have replaced the listener or deleted this object.
        if (!self || server != server_) return;
    }
}

}  // namespace glint
