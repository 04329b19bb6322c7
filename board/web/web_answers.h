// SPDX-License-Identifier: MIT
// Every request of a connection gets its answer in the order the requests
// came, pipelined or not, however long one of them waits (a password check
// in its turn): an answer made early waits for the ones before it. Answers
// go out through Qt's router (a future the route returns, finished in its
// turn, so that afterRequest() adds the common headers) or, where the router
// writes nothing (HEAD, no route), through the request's responder with the
// same headers.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QFutureInterface>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QObject>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "web_sessions.h"

class QTcpSocket;

namespace glint {

// One answer as a route makes it.
struct WebReply {
    int status = 200;
    QByteArray mime;  // empty: no Content-Type
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

// {"error": text} with status.
WebReply ErrorReply(int status, const QString& text);
// The headers of every answer, for Qt's afterRequest().
QHttpServerResponse WithCommonHeaders(QHttpServerResponse&& response);

class AnswerOrder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AnswerOrder() override;

    // What the guard made of the next head on socket; the handler of that
    // request takes it (a request the guard did not see needs a check).
    void PushHead(QTcpSocket* socket, Prechecked pre);
    Prechecked TakeHead(QTcpSocket* socket);

    // A place for the next answer on socket, filled by Complete(id).
    quint64 Later(QTcpSocket* socket, QFuture<QHttpServerResponse>& future);
    quint64 Later(QTcpSocket* socket, QHttpServerResponder&& responder, bool headOnly);
    // Nothing happens when the client has gone.
    void Complete(QTcpSocket* socket, quint64 id, WebReply reply);
    // Drops every answer owed (before the HTTP server goes).
    void Clear() { connections_.clear(); }

private:
    struct Pending {
        ~Pending();
        quint64 id = 0;
        // Not a QPromise: Qt 6.4's promise, destroyed after its continuation
        // took a move-only result, runs that continuation a second time.
        std::optional<QFutureInterface<QHttpServerResponse>> promise;
        std::optional<QHttpServerResponder> responder;
        bool headOnly = false;
        bool ready = false;
        bool sent = false;  // (the future's state tells nothing once its result is taken)
        WebReply reply;
    };
    struct Connection {
        std::deque<Prechecked> heads;
        std::deque<std::unique_ptr<Pending>> answers;
    };
    Connection& Of(QTcpSocket* socket);
    Pending& Add(QTcpSocket* socket);

    std::map<QTcpSocket*, Connection> connections_;
    quint64 next_ = 1;
};

}  // namespace glint
