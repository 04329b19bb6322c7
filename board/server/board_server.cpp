// SPDX-License-Identifier: MIT
#include "board_server.h"
#include "log_categories.h"

#include <chrono>

#include "log_line.h"

namespace glint {
namespace {

constexpr char kProgram[] = "Glint_board";

void Log(const QString& message) { qCInfo(lcServer).noquote() << message; }

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

BoardServer::BoardServer(Board& board, QObject* parent, ListenLimits limits)
    : QObject(parent),
      board_(board),
      limits_(limits),
      worker_(
          board,
          [this](uint64_t connection, const std::string& reply) { Reply(connection, reply); },
          {.perConnection = kMaxQueuedCommands,
           .remotes = size_t(CListenSocket::kMaxConnections) * kMaxQueuedCommands,
           .sources = kMaxSourceCommands}) {
    // Refusals held back are told once their second has passed.
    refusalTimer_.setInterval(int(kLogThrottleMs));
    connect(&refusalTimer_, &QTimer::timeout, this, [this] {
        for (const std::string& line : refusals_.Flush(SteadyMs())) Log(QString::fromStdString(line));
        if (!refusals_.HoldsBack()) refusalTimer_.stop();
    });
}

void BoardServer::OnRefused(int port, const QString& peer, RefuseReason reason) {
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

void BoardServer::Reply(quint64 connection, const std::string& reply) {
    if (const auto source = sources_.find(connection); source != sources_.end()) {
        // A copy: the source may close itself from its reply.
        const auto onReply = source->second.onReply;
        if (onReply) onReply(reply);
        return;
    }
    // A connection that has gone drops the reply in the socket layer too.
    if (listener_) listener_->SendText(connection, reply);
}

quint64 BoardServer::OpenSource(const QString& label,
                                std::function<void(const std::string& reply)> onReply) {
    const quint64 id = NextConnectionSerial();
    sources_[id] = {label, std::move(onReply)};
    Log(QStringLiteral("source %1 (%2): opened").arg(id).arg(label));
    return id;
}

void BoardServer::CloseSource(quint64 id) {
    const auto it = sources_.find(id);
    if (it == sources_.end()) return;
    Log(QStringLiteral("source %1 (%2): closed").arg(id).arg(it->second.label));
    sources_.erase(it);
    worker_.ConnectionClosed(id);
    TellStatus();
}

bool BoardServer::Submit(quint64 source, const QByteArray& wireText) {
    if (closing_ || !sources_.contains(source)) return false;
    if (!worker_.Enqueue(std::string_view(wireText.constData(), size_t(wireText.size())), source,
                         QueueShare::Sources))
        return false;
    emit WorkQueued();
    TellStatus();
    return true;
}

size_t BoardServer::DropSourceCommands() {
    const size_t dropped = worker_.DropWaiting(QueueShare::Sources);
    TellStatus();
    return dropped;
}

PanelSnapshot BoardServer::Panel() const {
    return ShownPanel(board_.display, board_.colours, board_.systemWindowColour);
}

std::optional<int> BoardServer::Step() {
    const std::optional<int> delay = worker_.Step();
    TellStatus();
    return delay;
}

void BoardServer::TellStatus() {
    if (worker_.StatusRevision() == toldRevision_) return;
    toldRevision_ = worker_.StatusRevision();
    emit StatusChanged();
}

void BoardServer::SetAllowList(AllowList allow) {
    allow_ = std::move(allow);
    if (listener_) listener_->SetAllowList(allow_);
}

CListenSocket* BoardServer::NewListener(int port, const QHostAddress& address) {
    auto* listener = new CListenSocket(this, limits_);
    listener->SetAllowList(allow_);
    listener->SetBusyCheck([this](quint64 connection) { return worker_.Busy(connection); });
    connect(listener, &CListenSocket::Received, this, &BoardServer::OnReceived);
    connect(listener, &CListenSocket::EmptyFrames, this, &BoardServer::OnEmptyFrames);
    connect(listener, &CListenSocket::ConnectionAccepted, this,
            [this, listener](quint64 connection) {
                const CAcceptedSocket* endpoint = listener->Accepted(connection);
                const QString peer = endpoint ? endpoint->Peer() : QString();
                peers_[connection] = peer;
                Log(QStringLiteral("connection %1 from %2 on port %3: accepted")
                        .arg(connection)
                        .arg(peer)
                        .arg(listener->Port()));
            });
    connect(listener, &CListenSocket::ConnectionRefused, this,
            [this, listener](const QString& peer, RefuseReason reason) {
                OnRefused(listener->Port(), peer, reason);
            });
    connect(listener, &CListenSocket::ConnectionClosed, this, &BoardServer::OnClosed);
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

bool BoardServer::Listen(const ListenerSettings& settings) {
    error_.clear();
    portBusy_ = false;
    const AllowListParse allow = ParseAllowList(settings.allowFrom);
    if (!allow.list) {
        error_ = QStringLiteral("AllowFrom: ") + QString::fromStdString(AllowFromMessage(settings.allowFrom));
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

bool BoardServer::Start(int port, const QHostAddress& address) {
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

bool BoardServer::Restart(int port, const QHostAddress& address) {
    if (!listener_) return Start(port, address);
    error_.clear();
    CListenSocket* next = NewListener(port, address);
    if (!next) {
        // The board stays reachable where it was.
        error_ = QStringLiteral("ポート %1 で待ち受けできません。 以前のポート %2 で待ち受けを続けます。")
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

void BoardServer::DropListener() {
    // Its connections go quietly with it: told here, once each.
    while (!peers_.empty()) OnClosed(peers_.begin()->first, CloseReason::ListenerEnded);
    delete listener_;
    listener_ = nullptr;
}

void BoardServer::FinishForClose() {
    // The running command's reply still goes out; nothing new is taken.
    if (listener_) {
        disconnect(listener_, &CListenSocket::Received, this, &BoardServer::OnReceived);
        disconnect(listener_, &CListenSocket::EmptyFrames, this, &BoardServer::OnEmptyFrames);
    }
    closing_ = true;
    worker_.FinishForClose();
    TellStatus();
}

bool BoardServer::Current(quint64 connection) const {
    return listener_ && listener_->Accepted(connection);
}

void BoardServer::OnReceived(quint64 connection, const QByteArray& text) {
    if (!Current(connection)) return;  // a message of an old listener
    if (!worker_.Enqueue(std::string_view(text.constData(), size_t(text.size())), connection)) {
        // A client that floods its queue loses its own connection; the
        // others go on being served.
        listener_->Close(connection, CloseReason::Flood);
        return;
    }
    emit WorkQueued();
    TellStatus();
}

void BoardServer::OnEmptyFrames(quint64 connection, int count) {
    if (!Current(connection)) return;
    if (!worker_.EnqueueEmpty(connection, size_t(count))) {
        listener_->Close(connection, CloseReason::Flood);
        return;
    }
    emit WorkQueued();
}

void BoardServer::OnClosed(quint64 connection, CloseReason reason) {
    worker_.ConnectionClosed(connection);
    TellStatus();
    const auto it = peers_.find(connection);
    const QString peer = it != peers_.end() ? it->second : QString();
    if (it != peers_.end()) peers_.erase(it);
    Log(QStringLiteral("connection %1 from %2: %3")
            .arg(connection)
            .arg(peer)
            .arg(QString::fromLatin1(CloseReasonText(reason))));
}

}  // namespace glint
