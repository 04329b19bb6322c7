// SPDX-License-Identifier: MIT
#include "tcp_listener.h"

#include <chrono>

#include "log_categories.h"
#include "log_line.h"

namespace glint {
namespace {

void Log(const QString& message) { qCInfo(lcServer).noquote() << message; }

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TcpListener::TcpListener(CommandHub& hub, QObject* parent, ListenLimits limits)
    : QObject(parent), hub_(hub), limits_(limits) {
    // Refusals held back are told once their second has passed.
    refusalTimer_.setInterval(int(kLogThrottleMs));
    connect(&refusalTimer_, &QTimer::timeout, this, [this] {
        for (const std::string& line : refusals_.Flush(SteadyMs()))
            Log(QString::fromStdString(line));
        if (!refusals_.HoldsBack()) refusalTimer_.stop();
    });
}

// The connections leave the hub before it may go.
TcpListener::~TcpListener() { Stop(); }

void TcpListener::Stop() { DropListener(); }

void TcpListener::OnRefused(int port, const QString& peer, RefuseReason reason) {
    // A flood of refusals must not flood the log: one line a second per
    // reason, the rest counted.
    const char* text = RefuseReasonText(reason);
    const QString line = QStringLiteral("connection from %1 on port %2: %3")
                             .arg(peer)
                             .arg(port)
                             .arg(QString::fromLatin1(text));
    const std::string out = refusals_.Note(text, line.toStdString(), SteadyMs());
    if (!out.empty()) Log(QString::fromStdString(out));
    if (refusals_.HoldsBack() && !refusalTimer_.isActive()) refusalTimer_.start();
}

void TcpListener::SetAllowList(AllowList allow) {
    allow_ = std::move(allow);
    if (listener_) listener_->SetAllowList(allow_);
}

CListenSocket* TcpListener::NewListener(int port, const QHostAddress& address) {
    auto* listener = new CListenSocket(this, limits_);
    listener->SetAllowList(allow_);
    listener->SetBusyCheck([this](quint64 connection) {
        const auto it = connections_.find(connection);
        return it != connections_.end() && hub_.SourceBusy(it->second.source);
    });
    connect(listener, &CListenSocket::Received, this, &TcpListener::OnReceived);
    connect(listener, &CListenSocket::EmptyFrames, this, &TcpListener::OnEmptyFrames);
    connect(listener, &CListenSocket::ConnectionAccepted, this,
            [this, listener](quint64 connection) { OnAccepted(listener, connection); });
    connect(listener, &CListenSocket::ConnectionRefused, this,
            [this, listener](const QString& peer, RefuseReason reason) {
                OnRefused(listener->Port(), peer, reason);
            });
    connect(listener, &CListenSocket::ConnectionClosed, this, &TcpListener::OnClosed);
    // A port that cannot be opened is told once by the caller, in the words
    // of its message box; a quiet retry says nothing.
    if (!listener->StartListening(port, address)) {
        delete listener;
        return nullptr;
    }
    Log(QStringLiteral("listening on %1 port %2")
            .arg(address == QHostAddress(QHostAddress::Any) ? QStringLiteral("all addresses")
                                                            : address.toString())
            .arg(listener->Port()));
    return listener;
}

void TcpListener::OnAccepted(CListenSocket* listener, quint64 connection) {
    const CAcceptedSocket* endpoint = listener->Accepted(connection);
    const QString peer = endpoint ? endpoint->Peer() : QString();
    // A reply to a connection that has gone is dropped in the socket layer too.
    const quint64 source = hub_.OpenRemote(peer, [listener, connection](const std::string& reply) {
        listener->SendText(connection, reply);
    });
    connections_[connection] = {peer, source};
    Log(QStringLiteral("connection %1 from %2 on port %3: accepted")
            .arg(connection)
            .arg(peer)
            .arg(listener->Port()));
}

bool TcpListener::Listen(const ListenerSettings& settings) {
    error_.clear();
    portBusy_ = false;
    const AllowListParse allow = ParseAllowList(settings.allowFrom);
    if (!allow.list) {
        error_ = QStringLiteral("AllowFrom: ") +
                 QString::fromStdString(AllowFromMessage(settings.allowFrom));
        return false;
    }
    QHostAddress address(QHostAddress::Any);
    if (!settings.listenAddress.empty()) {
        const auto parsed = ParseNetAddress(settings.listenAddress);
        if (!parsed) {
            error_ = QStringLiteral("ListenAddress: ") +
                     QString::fromStdString(ListenAddressMessage(settings.listenAddress));
            return false;
        }
        address = QHostAddress(QString::fromStdString(settings.listenAddress));
    }
    SetAllowList(*allow.list);
    if (listener_ && settings.port == port_ && address == address_) return true;
    if (!listener_ || settings.port != port_) return Restart(settings.port, address);
    // The same port on another address: the old listener must let it go first,
    // and comes back when the new one cannot listen.
    const QHostAddress oldAddress = address_;
    if (Start(settings.port, address)) return true;
    const QString failed = error_;
    Start(settings.port, oldAddress);
    error_ = failed + QStringLiteral(" 以前のポート %1 で待ち受けを続けます。").arg(port_);
    return false;
}

bool TcpListener::Start(int port, const QHostAddress& address) {
    error_.clear();
    // Gone first, so its port is free again for the new listener.
    DropListener();
    listener_ = NewListener(port, address);
    port_ = listener_ ? listener_->Port() : port;  // port 0 picks one
    address_ = address;
    if (!listener_) {
        error_ = QStringLiteral("ポート %1 で待ち受けできません。").arg(port);
        portBusy_ = true;
        return false;
    }
    return true;
}

bool TcpListener::Restart(int port, const QHostAddress& address) {
    if (!listener_) return Start(port, address);
    error_.clear();
    CListenSocket* next = NewListener(port, address);
    if (!next) {
        // The board stays reachable where it was.
        error_ = QStringLiteral(
                     "ポート %1 で待ち受けできません。 以前のポート %2 で待ち受けを続けます。")
                     .arg(port)
                     .arg(port_);
        return false;
    }
    DropListener();
    listener_ = next;
    port_ = listener_->Port();
    address_ = address;
    return true;
}

void TcpListener::DropListener() {
    // Its connections go quietly with it: told here, once each.
    while (!connections_.empty()) OnClosed(connections_.begin()->first, CloseReason::ListenerEnded);
    delete listener_;
    listener_ = nullptr;
}

bool TcpListener::Current(quint64 connection) const {
    return listener_ && listener_->Accepted(connection) && connections_.contains(connection);
}

void TcpListener::Took(quint64 connection, FrameTaken taken) {
    // A client that floods its queue loses its own connection; the others go
    // on being served.
    if (taken == FrameTaken::Full) listener_->Close(connection, CloseReason::Flood);
}

void TcpListener::OnReceived(quint64 connection, const QByteArray& text) {
    if (!Current(connection)) return;  // a message of an old listener
    Took(connection, hub_.SubmitFrame(connections_[connection].source, text));
}

void TcpListener::OnEmptyFrames(quint64 connection, int count) {
    if (!Current(connection)) return;
    Took(connection, hub_.SubmitEmptyFrames(connections_[connection].source, count));
}

void TcpListener::OnClosed(quint64 connection, CloseReason reason) {
    const auto it = connections_.find(connection);
    QString peer;
    if (it != connections_.end()) {
        peer = it->second.peer;
        const quint64 source = it->second.source;
        connections_.erase(it);
        hub_.CloseSource(source);
    }
    Log(QStringLiteral("connection %1 from %2: %3")
            .arg(connection)
            .arg(peer)
            .arg(QString::fromLatin1(CloseReasonText(reason))));
}

}  // namespace glint
