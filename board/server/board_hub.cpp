// SPDX-License-Identifier: MIT
#include "board_hub.h"

#include "status_json.h"

namespace glint {

// Gives command sources ids that outlive any one server and passes their work to the server
// attached at the time. A source is opened on that server only when its first command or frame
// needs it, through ServerSource; SetServer forgets the server ids, so the next command opens the
// source again. Replies come back through the hub's own table of sources. Changes of status, panel
// or notifications all reach NoteStateChanged, which signals only when the state differs from the
// one last told.
BoardHub::BoardHub(BoardSteering& steering, QObject* parent)
    : CommandHub(parent), steering_(steering) {}

BoardHub::~BoardHub() {
    // The reply callbacks left with the server capture this hub, so their sources are closed
    // before it goes.
    if (server_)
        for (const auto& [id, source] : sources_)
            if (source.onServer) server_->CloseSource(source.onServer);
}

void BoardHub::SetServer(BoardServer* server) {
    // A server destroyed earlier has already turned the QPointer null; passing null then still
    // goes on, to reset the stale server ids.
    if (server_ && server_ == server) return;
    if (server_) {
        // Disconnected first, since closing sources can make the old server signal StatusChanged
        // in the middle of the switch.
        disconnect(server_, nullptr, this, nullptr);
        for (auto& [id, source] : sources_)
            if (source.onServer) server_->CloseSource(source.onServer);
    }
    for (auto& [id, source] : sources_) source.onServer = 0;
    server_ = server;
    if (server_) connect(server_, &BoardServer::StatusChanged, this, &BoardHub::NoteStateChanged);
    NoteStateChanged();
}

void BoardHub::NotePanelChanged() {
    emit PanelChanged();
    NoteStateChanged();
}

void BoardHub::NoteStateChanged() {
    const BoardStatus status = ServerStatus();
    auto now = std::make_pair(steering_.State(status), status);
    if (told_ && *told_ == now) return;
    // Stored before the signal, so a slot that calls back in does not cause the same state to be
    // told twice.
    told_ = std::move(now);
    emit StateChanged();
}

void BoardHub::NoteNotification(const std::string& id, const char* change) {
    emit NotificationChanged(QString::fromStdString(id), QString::fromLatin1(change));
    NoteStateChanged();
}

quint64 BoardHub::OpenSource(const QString& label,
                             std::function<void(const std::string& reply)> onReply) {
    const quint64 id = nextSource_++;
    sources_[id] = {label, std::move(onReply), 0};
    return id;
}

quint64 BoardHub::OpenRemote(const QString& peer,
                             std::function<void(const std::string& reply)> onReply) {
    const quint64 id = nextSource_++;
    sources_[id] = {peer, std::move(onReply), 0, QueueShare::Remotes};
    return id;
}

FrameTaken BoardHub::SubmitFrame(quint64 remote, const QByteArray& text) {
    const quint64 onServer = ServerSource(remote);
    return onServer ? server_->SubmitFrame(onServer, text) : FrameTaken::Ignored;
}

FrameTaken BoardHub::SubmitEmptyFrames(quint64 remote, int count) {
    const quint64 onServer = ServerSource(remote);
    return onServer ? server_->SubmitEmptyFrames(onServer, count) : FrameTaken::Ignored;
}

void BoardHub::CloseSource(quint64 source) {
    const auto it = sources_.find(source);
    if (it == sources_.end()) return;
    const quint64 onServer = it->second.onServer;
    // Erased first: closing on the server can signal StatusChanged, and a slot must not find the
    // source still here.
    sources_.erase(it);
    if (server_ && onServer) server_->CloseSource(onServer);
}

bool BoardHub::SourceBusy(quint64 source) const {
    const auto it = sources_.find(source);
    return it != sources_.end() && server_ && it->second.onServer &&
           server_->SourceBusy(it->second.onServer);
}

quint64 BoardHub::ServerSource(quint64 source) {
    const auto it = sources_.find(source);
    if (it == sources_.end() || !server_) return 0;
    if (!it->second.onServer)
        it->second.onServer = server_->OpenSource(
            it->second.label,
            [this, source](const std::string& reply) {
                // Searched by id at each reply, because the source may have closed since it was
                // opened on the server.
                const auto s = sources_.find(source);
                if (s == sources_.end() || !s->second.onReply) return;
                const auto onReply = s->second.onReply;  // a copy: it may close its source
                onReply(reply);
            },
            it->second.share);
    return it->second.onServer;
}

BoardAnswer BoardHub::Submit(quint64 source, const CommandEntry& entry,
                             const CommandRequest& request) {
    if (!request.Ok())
        return {request.fault == RequestFault::BadRequest ? 400 : 422,
                request.reason.toStdString(),
                {}};
    if (!entry.Queued()) {
        BoardAnswer answer = RunBoardCommand(entry, request.values, steering_);
        // A board command may have moved the state without a signal from the server, so it is
        // compared here.
        NoteStateChanged();
        return answer;
    }
    if (auto refused = RefuseOutsideServerMode(entry, steering_.Mode())) return *refused;
    const quint64 onServer = ServerSource(source);
    if (!onServer || !server_->Submit(onServer, request.wireText))
        return {429, command_text::kQueueFull, {}};
    return {202, {}, {{"queued", int64_t(server_->Status().waiting)}}};
}

BoardStatus BoardHub::ServerStatus() const {
    if (server_) return server_->Status();
    BoardStatus status;
    status.mode = RunModeName(steering_.Mode());
    return status;
}

QJsonObject BoardHub::State() const {
    const BoardStatus status = ServerStatus();
    return StateJson(steering_.State(status), status);
}

}  // namespace glint
