// SPDX-License-Identifier: MIT
// The web remote of server mode: the page, the JSON API and the live panel
// mirror over WebSocket, behind the password. Its commands go into the
// board server's queue as one more command source per client address; it
// never runs a command itself and never waits on the network. Every request
// gets its answer, in order, pipelined or not.
#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QHttpServerResponder>
#include <QStringList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebSocketServer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "allow_list.h"
#include "command_catalogue.h"
#include "log_throttle.h"
#include "web_auth.h"
#include "web_listener.h"

class QHttpServer;
class QHttpServerRequest;
class QTcpSocket;
class QWebSocket;

namespace glint {

class BoardServer;

// The session cookie's name.
inline constexpr char kSessionCookie[] = "glint_session";
// Panel changes within this time go out as one mirror message.
inline constexpr int kMirrorBatchMs = 30;
// The page's heartbeat on the mirror: each ping is answered with the pong at
// once, so a page notices a silent network loss.
inline constexpr char kMirrorPing[] = "ping";
inline constexpr char kMirrorPong[] = R"({"pong":true})";
// Password checks that may wait for their turn at once; more are refused.
inline constexpr size_t kMaxWaitingChecks = 32;

class WebRemote : public QObject {
    Q_OBJECT
public:
    WebRemote(BoardServer& server, QObject* parent = nullptr, WebLimits limits = {});
    ~WebRemote() override;

    void SetPassword(const QString& password);
    // Who may connect (empty: everyone); the TCP remotes' list.
    void SetAllowList(AllowList allow);
    // Listens on port (0: a free one) at address; false and ErrorText when it
    // cannot, or when the password is shorter than kMinWebPasswordLength.
    bool Start(int port, const QHostAddress& address = QHostAddress(QHostAddress::Any));
    int Port() const { return port_; }
    QString ErrorText() const { return error_; }
    // "http://HOST:PORT/" with this machine's first non-loopback address
    // (or the listen address when one is set).
    QString Url() const;
    int Mirrors() const { return int(mirrors_.size()); }
    // Places taken: HTTP connections and mirrors.
    int HttpConnections() const { return tcp_ ? tcp_->HttpConnections() : 0; }
    int MirrorPlaces() const { return tcp_ ? tcp_->MirrorConnections() : 0; }
    QString Password() const { return password_; }
    // What GET /healthz (no password: what is wrong, naming no content) and
    // GET /api/info (any signed-in client) answer; unset: healthy, no info.
    void SetHealth(std::function<QStringList()> problems, std::function<QJsonObject()> info) {
        problems_ = std::move(problems);
        info_ = std::move(info);
    }

private:
    enum class Access { Session, Password, Missing, Wrong, Locked };
    // A request as its answer needs it, kept after the HTTP server let go of it.
    struct Asked {
        QByteArray method;
        QString path;
        QByteArray body;
        QByteArray cookie, authorization, origin, referer, host, contentType;
        QString peer;
    };
    struct Reply {
        int status = 200;
        QByteArray mime;
        QByteArray body;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
    };
    // What the head told about a request's access, for the handler (in order).
    struct Prechecked {
        Access access = Access::Missing;
        bool check = false;  // a password check is still to be made (in its turn)
    };
    struct Pending {
        Pending(quint64 id, QHttpServerResponder&& responder, bool headOnly)
            : id(id), responder(std::move(responder)), headOnly(headOnly) {}
        quint64 id;
        QHttpServerResponder responder;
        bool headOnly;
        bool ready = false;
        Reply reply;
    };
    struct Connection {
        std::deque<Prechecked> heads;
        std::deque<std::unique_ptr<Pending>> answers;
    };

    static Reply JsonReply(int status, const QJsonObject& object);
    HeadAnswer OnHead(QTcpSocket* socket, const RequestHead& head, const QHostAddress& peer);
    Access CheckPassword(const QByteArray& given, const QString& peer);
    Connection& ConnectionOf(QTcpSocket* socket);
    void OnRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    void Complete(QTcpSocket* socket, quint64 id, Reply reply);
    void RunWaitingChecks();
    Reply Answer(const Asked& asked, Access access);
    Reply Login(const Asked& asked);
    Reply Command(const Asked& asked, const CommandEntry& command, Access access);
    Reply Slide(const Asked& asked, const CommandEntry& command);
    Reply Queue(const QString& peer, const QByteArray& wireText);
    void Refusal(const std::string& reason, const QString& line);
    void TakeMirror(QTcpSocket* socket);
    void OnWebSocket();
    void AnswerPing(const QWebSocket* ws, const QString& text);
    void ScheduleMirror();
    void SendMirror();
    QByteArray MirrorMessage() const;

    BoardServer& server_;
    WebLimits limits_;
    std::unique_ptr<QHttpServer> http_;
    WebListener* tcp_ = nullptr;  // owned by http_
    QString password_;
    std::function<QStringList()> problems_;
    std::function<QJsonObject()> info_;
    LockOut lockOut_;
    PasswordGate gate_;
    std::deque<std::function<void()>> waiting_;  // password checks waiting for their turn
    QTimer gateTimer_;
    WebSessions sessions_;
    AllowList allow_;
    LogThrottle throttle_;
    QTimer throttleTimer_;
    std::map<QTcpSocket*, Connection> connections_;
    quint64 nextAnswer_ = 1;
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
