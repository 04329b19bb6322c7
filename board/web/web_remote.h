// SPDX-License-Identifier: MIT
// The web remote of server mode: the page, the JSON API and the live panel
// mirror over WebSocket, behind the password. Its commands go into the
// board server's queue as one more command source per client address; it
// never runs a command itself and never waits on the network.
#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QStringList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebSocketServer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "allow_list.h"
#include "web_auth.h"

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class QHttpServerResponder;
class QWebSocket;

namespace glint {

class BoardServer;
class GuardedTcpServer;

// The session cookie's name.
inline constexpr char kSessionCookie[] = "glint_session";
// At most this many live mirrors at once; the next is closed.
inline constexpr int kMaxMirrors = 100;
// Panel changes within this time go out as one mirror message.
inline constexpr int kMirrorBatchMs = 30;

class WebRemote : public QObject {
    Q_OBJECT
public:
    WebRemote(BoardServer& server, QObject* parent = nullptr);
    ~WebRemote() override;

    void SetPassword(const QString& password);
    // Who may connect (empty: everyone); the TCP remotes' list.
    void SetAllowList(AllowList allow);
    // Listens on port (0: a free one) at address; false and ErrorText when it cannot.
    bool Start(int port, const QHostAddress& address = QHostAddress(QHostAddress::Any));
    int Port() const { return port_; }
    QString ErrorText() const { return error_; }
    // "http://HOST:PORT/" with this machine's first non-loopback address
    // (or the listen address when one is set).
    QString Url() const;
    int Mirrors() const { return int(mirrors_.size()); }
    QString Password() const { return password_; }
    // What GET /healthz (no password: what is wrong, naming no content) and
    // GET /api/info (any signed-in client) answer; unset: healthy, no info.
    void SetHealth(std::function<QStringList()> problems, std::function<QJsonObject()> info) {
        problems_ = std::move(problems);
        info_ = std::move(info);
    }

private:
    enum class Access { Granted, Missing, Wrong, Locked };
    Access Check(const QByteArray& authorization, const QByteArray& cookie, const QString& peer);
    void OnRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    QHttpServerResponse Answer(const QHttpServerRequest& request);
    QHttpServerResponse Login(const QHttpServerRequest& request, const QString& peer);
    QHttpServerResponse Queue(const QString& peer, const QByteArray& wireText);
    QHttpServerResponse Slide(const QHttpServerRequest& request, const QString& peer);
    // Whether an upgrade request may become a mirror (its head's credentials).
    bool UpgradeAllowed(const std::string& head, const QString& peer);
    void OnWebSocket();
    void ScheduleMirror();
    void SendMirror();
    QByteArray MirrorMessage() const;

    BoardServer& server_;
    std::unique_ptr<QHttpServer> http_;
    GuardedTcpServer* tcp_ = nullptr;  // owned by http_
    QString password_;
    std::function<QStringList()> problems_;
    std::function<QJsonObject()> info_;
    LockOut lockOut_;
    WebSessions sessions_;
    AllowList allow_;
    std::map<QString, quint64> sources_;  // command source per client address
    struct Mirror {
        QPointer<QWebSocket> socket;
        qint64 unsent = 0;  // bytes handed to the socket, not yet written
    };
    std::vector<std::unique_ptr<Mirror>> mirrors_;
    // Takes the upgraded connections that the guard hands over (the HTTP
    // server's own upgrade path wants no handler of the request).
    QWebSocketServer webSockets_{QString(), QWebSocketServer::NonSecureMode};
    QTimer mirrorTimer_;
    QByteArray lastMirror_;
    QHostAddress address_;
    int port_ = 0;
    QString error_;
};

}  // namespace glint
