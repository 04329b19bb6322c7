// SPDX-License-Identifier: MIT
// The web remote's listener: who may connect, how many places there are and
// who gives one up, and the request guard in front of Qt's HTTP server on
// every connection. No set of clients without a session can keep a logged-in
// phone out: a request must arrive whole within WebLimits::requestMs, one
// address holds at most perAddress connections, mirrors have places of their
// own, and when places run short the connection without a session that has
// been idle longest goes first. Every place is given back exactly once,
// however its connection ends (it lives as long as the socket).
//
// A shim over what Qt's HTTP server does not do yet: QHttpServerConfiguration
// of Qt 6.11 (body and header limits), with the allow list and keep-alive of
// 6.10 and the per-host rate of 6.9, would replace the guard and most of the
// places; Qt 6.4 has none of it.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <list>
#include <map>
#include <set>

#include "allow_list.h"
#include "request_guard.h"

namespace glint {

struct WebLimits {
    int requestMs = 10 * 1000;  // a request begun must be whole within this
    int idleMs = 60 * 1000;     // a connection with nothing begun goes after this
    int httpPlaces = 64;
    int mirrorPlaces = 100;
    int perAddress = 8;      // HTTP connections of one address
    int checkTurnMs = 1000;  // the pace of password checks while many guess
};

// What the web remote makes of a request's head, before its body is read.
struct HeadAnswer {
    enum class Kind {
        Go,      // the HTTP server reads the request
        Mirror,  // a WebSocket upgrade allowed: the socket becomes a mirror
        Refuse,  // answered with refusal and closed; the body is never read
    };
    Kind kind = Kind::Go;
    QByteArray refusal;    // a whole HTTP answer
    bool session = false;  // the request came with a right password or session
};

// Headers of every answer: the page's own scripts only, never in a frame,
// no type guessing, no address of the page sent elsewhere.
QList<QPair<QByteArray, QByteArray>> WebSecurityHeaders();

class WebConnection;

class WebListener : public QTcpServer {
    Q_OBJECT
public:
    using HeadCheck = std::function<HeadAnswer(QTcpSocket* socket, const RequestHead& head,
                                               const QHostAddress& peer)>;
    // Takes a socket whose upgrade was allowed (its handshake still unread).
    using MirrorTaker = std::function<void(QTcpSocket* socket)>;
    // One line for the log, at most one a second per reason.
    using Logger = std::function<void(const std::string& reason, const QString& line)>;

    WebListener(WebLimits limits, HeadCheck check, MirrorTaker take, Logger log,
                QObject* parent = nullptr);
    ~WebListener() override;
    void SetAllowList(AllowList allow) { allow_ = std::move(allow); }
    int HttpConnections() const { return int(http_.size()); }
    int MirrorConnections() const { return mirrors_; }
    // The connection whose request the HTTP server reads now (its handlers
    // run within that read); nullptr outside one.
    QTcpSocket* Serving() const { return serving_; }

    // A whole answer {"error": text} that the HTTP server never sees.
    static QByteArray RawAnswer(int code, const QString& text,
                                const QList<QByteArray>& headers = {});

protected:
    void incomingConnection(qintptr handle) override;

private:
    friend class WebConnection;
    void GiveToServer(WebConnection* c);
    void OnBytes(WebConnection* c);
    void AfterServer(WebConnection* c);
    void Refuse(WebConnection* c, const QByteArray& answer);
    void Timeout(WebConnection* c);
    // Makes room for a newcomer from peer as the listener policy says: a
    // place of that address when it holds all of its own, else any when all
    // are taken; false when the allow list leaves peer out.
    bool TakePlace(const QHostAddress& peer);
    void Evict(WebConnection* c);
    void ReleaseHttp(WebConnection* c);
    void Release(WebConnection* c);

    WebLimits limits_;
    HeadCheck check_;
    MirrorTaker take_;
    Logger log_;
    AllowList allow_;
    std::list<WebConnection*> http_;  // HTTP connections, oldest first
    std::set<WebConnection*> all_;    // every connection alive
    int mirrors_ = 0;
    QPointer<QTcpSocket> serving_;
};

// One line of the board's log, "web: " and message.
void WebLog(const QString& message);

// The reason phrase of a status the web remote answers with.
const char* StatusPhrase(int status);

// Milliseconds on one steady clock, for every deadline of the web remote.
qint64 SteadyMs();

// {"error": text}: the body of every refusal the web remote answers.
QByteArray ErrorJson(const QString& text);

}  // namespace glint
