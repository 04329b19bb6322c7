// SPDX-License-Identifier: MIT
// Server mode's listener and command queue. Up to CListenSocket::kMaxConnections
// clients are served at once; their commands run one at a time in arrival
// order, each answered on its own connection. Socket slots only queue work;
// the window's step timer runs the command worker (Step) so a command never
// runs inside a socket notification. Every connection and close is one line
// on standard error (peer address and reason, never what it sent); refusals
// at most one line a second per reason, with the count of those left out.
#pragma once

#include <QHostAddress>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "allow_list.h"
#include "board_status.h"
#include "command_worker.h"
#include "listen_socket.h"
#include "log_throttle.h"
#include "settings_rules.h"

namespace glint {

class BoardServer : public QObject {
    Q_OBJECT

public:
    // Commands the other sources (web, MQTT) may have waiting in all, besides
    // each one's own kMaxQueuedCommands; the TCP remotes have 32 per place.
    static constexpr size_t kMaxSourceCommands = size_t(CListenSocket::kMaxConnections) * kMaxQueuedCommands;

    explicit BoardServer(Board& board, QObject* parent = nullptr, ListenLimits limits = {});

    // Who may connect (empty: everyone); applies to the running listener at once.
    void SetAllowList(AllowList allow);
    // Listens on port at address (all addresses by default); false (and the
    // reason in ErrorText) when it cannot.
    bool Start(int port, const QHostAddress& address = QHostAddress(QHostAddress::Any));
    // A new port or address from the settings: a new listener is opened
    // first; only when it listens does the old one go. When it cannot, the
    // old one keeps serving, and ErrorText says both.
    bool Restart(int port, const QHostAddress& address = QHostAddress(QHostAddress::Any));
    // The listener as the settings (or the command line) give it: the allowed
    // list applies at once; a new port or address opens a new listener (as
    // Restart). A bad address or list is refused (ErrorText names it) and
    // nothing changes.
    bool Listen(const ListenerSettings& settings);
    int Port() const { return port_; }
    bool Listening() const { return listener_ != nullptr; }
    QString ErrorText() const { return error_; }
    // The last Listen failed because its port could not be opened (in use,
    // say), not for a bad address or allowed list: worth trying again.
    bool PortBusy() const { return portBusy_; }

    // --- Other command sources (web, MQTT): one more connection each. ---
    // A source's commands join the one queue in arrival order with the TCP
    // connections', with the same kMaxQueuedCommands limit (and all sources
    // together kMaxSourceCommands); its "ok" replies
    // go to onReply. The id comes from the connections' id space.
    quint64 OpenSource(const QString& label, std::function<void(const std::string& reply)> onReply);
    // Its waiting display commands are dropped, a running one ends unanswered
    // (as for a closed connection).
    void CloseSource(quint64 id);
    // Queues one command text (tag + payload, as on the wire); false when the
    // source already has kMaxQueuedCommands waiting, the sources together
    // kMaxSourceCommands, or it is not open, or the board is closing. Emits WorkQueued.
    bool Submit(quint64 source, const QByteArray& wireText);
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
    int OpenConnections() const { return listener_ ? listener_->OpenConnections() : 0; }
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
    CListenSocket* NewListener(int port, const QHostAddress& address);
    void OnReceived(quint64 connection, const QByteArray& text);
    void OnEmptyFrames(quint64 connection, int count);
    void OnClosed(quint64 connection, CloseReason reason);
    void OnRefused(int port, const QString& peer, RefuseReason reason);
    // The connection is one of the listener in use, not of one replaced.
    bool Current(quint64 connection) const;
    void DropListener();
    void Reply(quint64 connection, const std::string& reply);
    // After a worker call: StatusChanged when the status moved.
    void TellStatus();

    Board& board_;
    ListenLimits limits_;
    AllowList allow_;
    CListenSocket* listener_ = nullptr;
    CommandWorker worker_;
    std::map<quint64, QString> peers_;  // open connections, for their close line
    struct Source {
        QString label;
        std::function<void(const std::string&)> onReply;
    };
    std::map<quint64, Source> sources_;
    LogThrottle refusals_;
    QTimer refusalTimer_;
    uint64_t toldRevision_ = 0;
    bool closing_ = false;
    int port_ = 0;
    QHostAddress address_{QHostAddress::Any};
    QString error_;
    bool portBusy_ = false;
};

}  // namespace glint
