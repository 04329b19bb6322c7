// SPDX-License-Identifier: MIT
// Server mode's command queue. The commands of every source (each TCP
// remote's connection, the web, MQTT) run one at a time in arrival order, each
// answered to its own source. Sources only queue work; the window's step
// timer runs the command worker (Step), so a command never runs inside a
// socket notification.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "board_status.h"
#include "command_worker.h"
#include "listen_socket.h"

namespace glint {

class BoardServer : public QObject {
    Q_OBJECT

public:
    // Commands the other sources (web, MQTT) may have waiting in all, besides
    // each one's own kMaxQueuedCommands; the TCP remotes have 32 per place.
    static constexpr size_t kMaxSourceCommands =
        size_t(CListenSocket::kMaxConnections) * kMaxQueuedCommands;

    explicit BoardServer(Board& board, QObject* parent = nullptr);

    // One more source of commands: its commands join the one queue in arrival
    // order, kMaxQueuedCommands at most waiting of each; the web's and MQTT's
    // (QueueShare::Sources) kMaxSourceCommands together, the TCP remotes'
    // (QueueShare::Remotes) 32 per place. Its "ok" replies go to onReply. The
    // web's and MQTT's ids come from the connections' id space, and their
    // opening and closing are logged; a TCP remote's connection logs its own.
    quint64 OpenSource(const QString& label, std::function<void(const std::string& reply)> onReply,
                       QueueShare share = QueueShare::Sources);
    // Its waiting display commands are dropped, a running one ends unanswered
    // (as for a closed connection).
    void CloseSource(quint64 id);
    // Queues one command text (tag + payload, as on the wire); false when the
    // source already has kMaxQueuedCommands waiting, the sources together
    // kMaxSourceCommands, or it is not open, or the board is closing. Emits WorkQueued.
    bool Submit(quint64 source, const QByteArray& wireText);
    // A TCP remote's frames as they came: one text, or count empty frames
    // (each takes a place until its turn). Full past its limits (the remote
    // is then cut off); Ignored once the board is closing.
    FrameTaken SubmitFrame(quint64 source, const QByteArray& text);
    FrameTaken SubmitEmptyFrames(quint64 source, int count);
    // Drops what the sources (web, MQTT) have waiting; how many there were.
    size_t DropSourceCommands();
    // Commands of this source waiting or running.
    bool SourceBusy(quint64 source) const { return worker_.Busy(source); }

    BoardStatus Status() const { return worker_.Status(); }
    // The board it serves (the web remote's content and settings change it).
    Board& board() const { return board_; }
    // The dots shown now and their colours.
    PanelSnapshot Panel() const;
    // The window tells of every repaint it asks for; emits PanelChanged.
    void NotePanelChanged() { emit PanelChanged(); }

    bool HasWork() const { return worker_.HasWork(); }
    // One step of the command worker; emits StatusChanged when it changed it.
    std::optional<int> Step();
    // Closing: ends a running scroll with its reply and drops what waits.
    // Commands that arrive afterwards are ignored.
    void FinishForClose();

signals:
    // A command was queued; the owner starts the step timer if it is idle.
    void WorkQueued();
    // Status() changed: queue length, running command, what is shown, clock.
    void StatusChanged();
    // The panel's dots or colours may have changed (each repaint request).
    void PanelChanged();

private:
    void Reply(quint64 connection, const std::string& reply);
    // After a worker call: StatusChanged when the status moved.
    void TellStatus();

    Board& board_;
    CommandWorker worker_;
    struct Source {
        QString label;
        std::function<void(const std::string&)> onReply;
        QueueShare share;
    };
    std::map<quint64, Source> sources_;
    static constexpr quint64 kRemoteIds = quint64(1) << 62;
    quint64 nextRemote_ = 1;
    uint64_t toldRevision_ = 0;
    bool closing_ = false;
};

}  // namespace glint
