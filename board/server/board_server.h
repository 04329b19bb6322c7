// Server mode's listener and command queue. Up to CListenSocket::kMaxConnections
// clients are served at once; their commands run one at a time in arrival
// order, each answered on its own connection. Socket slots only queue work;
// the window's step timer runs the command worker (Step) so a command never
// runs inside a socket notification.
#pragma once

#include <QObject>
#include <optional>

#include "command_worker.h"
#include "listen_socket.h"

namespace glint {

class BoardServer : public QObject {
    Q_OBJECT

public:
    explicit BoardServer(Board& board, QObject* parent = nullptr);

    // Listens on port; false (and the reason in ErrorText) when it cannot.
    bool Start(int port);
    // A new port from the settings: the old listener goes, a new one listens.
    bool Restart(int port);
    int Port() const { return port_; }
    QString ErrorText() const { return error_; }

    bool HasWork() const { return worker_.HasWork(); }
    int OpenConnections() const { return listener_ ? listener_->OpenConnections() : 0; }
    std::optional<int> Step() { return worker_.Step(); }
    // Closing: ends a running scroll with its reply and drops what waits.
    // Commands that arrive afterwards are ignored.
    void FinishForClose();

signals:
    // A command was queued; the owner starts the step timer if it is idle.
    void WorkQueued();

private:
    void OnReceived(int id, quint64 connection, const QByteArray& text);

    Board& board_;
    CListenSocket* listener_ = nullptr;
    CommandWorker worker_;
    int port_ = 0;
    QString error_;
};

}  // namespace glint
