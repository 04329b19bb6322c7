// SPDX-License-Identifier: MIT
#include "board_server.h"

#include "log_categories.h"

namespace glint {
namespace {

void Log(const QString& message) { qCInfo(lcServer).noquote() << message; }

}  // namespace

BoardServer::BoardServer(Board& board, QObject* parent)
    : QObject(parent),
      board_(board),
      worker_(board,
              [this](uint64_t connection, const std::string& reply) { Reply(connection, reply); },
              {.perConnection = kMaxQueuedCommands,
               .remotes = size_t(CListenSocket::kMaxConnections) * kMaxQueuedCommands,
               .sources = kMaxSourceCommands}) {}

void BoardServer::Reply(quint64 connection, const std::string& reply) {
    if (const auto source = sources_.find(connection); source != sources_.end()) {
        // A copy: the source may close itself from its reply.
        const auto onReply = source->second.onReply;
        if (onReply) onReply(reply);
    }
}

quint64 BoardServer::OpenSource(const QString& label,
                                std::function<void(const std::string& reply)> onReply,
                                QueueShare share) {
    // A remote's id is never seen (its connection's number is): one of a range
    // of its own, so the logged numbers of connections and sources go on as one.
    const quint64 id =
        share == QueueShare::Sources ? NextConnectionSerial() : kRemoteIds | nextRemote_++;
    sources_[id] = {label, std::move(onReply), share};
    if (share == QueueShare::Sources)
        Log(QStringLiteral("source %1 (%2): opened").arg(id).arg(label));
    return id;
}

void BoardServer::CloseSource(quint64 id) {
    const auto it = sources_.find(id);
    if (it == sources_.end()) return;
    if (it->second.share == QueueShare::Sources)
        Log(QStringLiteral("source %1 (%2): closed").arg(id).arg(it->second.label));
    sources_.erase(it);
    worker_.ConnectionClosed(id);
    TellStatus();
}

bool BoardServer::Submit(quint64 source, const QByteArray& wireText) {
    if (closing_ || !sources_.contains(source)) return false;
    if (!worker_.Enqueue(std::string_view(wireText.constData(), size_t(wireText.size())), source,
                         sources_[source].share))
        return false;
    emit WorkQueued();
    TellStatus();
    return true;
}

FrameTaken BoardServer::SubmitFrame(quint64 source, const QByteArray& text) {
    if (closing_ || !sources_.contains(source)) return FrameTaken::Ignored;
    return Submit(source, text) ? FrameTaken::Queued : FrameTaken::Full;
}

FrameTaken BoardServer::SubmitEmptyFrames(quint64 source, int count) {
    const auto it = sources_.find(source);
    if (closing_ || it == sources_.end()) return FrameTaken::Ignored;
    if (!worker_.EnqueueEmpty(source, size_t(count), it->second.share)) return FrameTaken::Full;
    emit WorkQueued();
    return FrameTaken::Queued;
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

void BoardServer::FinishForClose() {
    // The running command's reply still goes out; nothing new is taken.
    closing_ = true;
    worker_.FinishForClose();
    TellStatus();
}

}  // namespace glint
