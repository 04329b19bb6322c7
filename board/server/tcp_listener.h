// SPDX-License-Identifier: MIT
// The TCP remotes' listener: up to CListenSocket::kMaxConnections clients at
// once, each connection one source of the command hub, its frames passed on
// as they came and its "ok" replies sent back on it. A client that floods its
// queue loses its own connection. Every connection and close is one line on
// standard error (peer address and reason, never what it sent); refusals at
// most one line a second per reason, with the count of those left out.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <string>

#include "allow_list.h"
#include "command_hub.h"
#include "listen_socket.h"
#include "log_throttle.h"
#include "settings_rules.h"

namespace glint {

class TcpListener : public QObject {
    Q_OBJECT

public:
    explicit TcpListener(CommandHub& hub, QObject* parent = nullptr, ListenLimits limits = {});
    ~TcpListener() override;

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
    // The port closes; its connections go, each told.
    void Stop();
    int Port() const { return port_; }
    bool Listening() const { return listener_ != nullptr; }
    QString ErrorText() const { return error_; }
    // The last Listen failed because its port could not be opened (in use,
    // say), not for a bad address or allowed list: worth trying again.
    bool PortBusy() const { return portBusy_; }
    int OpenConnections() const { return listener_ ? listener_->OpenConnections() : 0; }

private:
    CListenSocket* NewListener(int port, const QHostAddress& address);
    void OnAccepted(CListenSocket* listener, quint64 connection);
    void OnReceived(quint64 connection, const QByteArray& text);
    void OnEmptyFrames(quint64 connection, int count);
    void OnClosed(quint64 connection, CloseReason reason);
    void OnRefused(int port, const QString& peer, RefuseReason reason);
    // The connection is one of the listener in use, not of one replaced.
    bool Current(quint64 connection) const;
    void DropListener();
    // What the hub refused cuts the connection off.
    void Took(quint64 connection, FrameTaken taken);

    CommandHub& hub_;
    ListenLimits limits_;
    AllowList allow_;
    CListenSocket* listener_ = nullptr;
    struct Connection {
        QString peer;    // for its close line
        quint64 source;  // on the hub
    };
    std::map<quint64, Connection> connections_;  // open ones
    LogThrottle refusals_;
    QTimer refusalTimer_;
    int port_ = 0;
    QHostAddress address_{QHostAddress::Any};
    QString error_;
    bool portBusy_ = false;
};

}  // namespace glint
