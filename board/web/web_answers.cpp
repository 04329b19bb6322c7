// SPDX-License-Identifier: MIT
#include "web_answers.h"

#include <QTcpSocket>

#include "web_listener.h"

namespace glint {
namespace {

// Used for answers that go through a future. The common headers are left out here because
// WithCommonHeaders adds them after the route; Write, which bypasses the router, has to add them
// itself.
QHttpServerResponse ToResponse(const WebReply& reply) {
    QHttpServerResponse response(reply.mime, reply.body,
                                 QHttpServerResponder::StatusCode(reply.status));
    if (reply.mime.isEmpty()) response.clearHeader("Content-Type");
    for (const auto& [name, value] : reply.headers) response.addHeader(name, value);
    return response;
}

void Write(QHttpServerResponder& r, const WebReply& reply, bool headOnly) {
    r.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    if (!reply.mime.isEmpty()) r.writeHeader("Content-Type", reply.mime);
    // The length is that of the full body even when headOnly holds the body back: a HEAD for a
    // 120-byte page announces 120 and sends none of it.
    r.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : reply.headers) r.writeHeader(name, value);
    for (const auto& [name, value] : WebSecurityHeaders()) r.writeHeader(name, value);
    r.writeBody(headOnly ? QByteArray() : reply.body);
}

}  // namespace

WebReply ErrorReply(int status, const QString& text) {
    return {status, "application/json", ErrorJson(text), {}};
}

QHttpServerResponse WithCommonHeaders(QHttpServerResponse&& response) {
    for (const auto& [name, value] : WebSecurityHeaders()) response.addHeader(name, value);
    return std::move(response);
}

AnswerOrder::~AnswerOrder() = default;

AnswerOrder::Pending::~Pending() {
    // An answer never made (the client went): its continuation sees the cancel and writes nothing.
    if (promise && !sent) {
        promise->reportCanceled();
        promise->reportFinished();
    }
}

// Makes the connection's entry on first use and ties it to the socket's life just once. When the
// socket is destroyed the entry goes, and ~Pending cancels the promises still unanswered.
AnswerOrder::Connection& AnswerOrder::Of(QTcpSocket* socket) {
    auto [it, fresh] = connections_.try_emplace(socket);
    if (fresh)
        connect(socket, &QObject::destroyed, this, [this, socket] { connections_.erase(socket); });
    return it->second;
}

void AnswerOrder::PushHead(QTcpSocket* socket, Prechecked pre) { Of(socket).heads.push_back(pre); }

Prechecked AnswerOrder::TakeHead(QTcpSocket* socket) {
    auto& heads = Of(socket).heads;
    // With no head queued the request counts as carrying no credentials and as still needing its
    // check.
    if (heads.empty()) return {Access::Missing, true, {}};
    const Prechecked pre = heads.front();
    heads.pop_front();
    return pre;
}

// The place in the queue is fixed here, when the request is handled, not when its answer is ready.
// Ids come from one counter for all connections.
AnswerOrder::Pending& AnswerOrder::Add(QTcpSocket* socket) {
    auto& answers = Of(socket).answers;
    answers.push_back(std::make_unique<Pending>());
    answers.back()->id = next_++;
    return *answers.back();
}

quint64 AnswerOrder::Later(QTcpSocket* socket, QFuture<QHttpServerResponse>& future) {
    Pending& p = Add(socket);
    p.promise.emplace();
    p.promise->reportStarted();
    // Only the future leaves; the promise stays in the queue, started but unfinished, until
    // Complete reaches it.
    future = p.promise->future();
    return p.id;
}

quint64 AnswerOrder::Later(QTcpSocket* socket, QHttpServerResponder&& responder, bool headOnly) {
    Pending& p = Add(socket);
    p.responder.emplace(std::move(responder));
    p.headOnly = headOnly;
    return p.id;
}

// Stores the reply, then sends from the front as far as answers are ready. With 1, 2 and 3 queued,
// Complete(2) sends nothing; Complete(1) then sends 1 and 2, and 3 goes on waiting.
void AnswerOrder::Complete(QTcpSocket* socket, quint64 id, WebReply reply) {
    const auto it = connections_.find(socket);
    if (it == connections_.end()) return;  // the client has gone
    auto& answers = it->second.answers;
    for (const auto& p : answers)
        if (p->id == id) {
            p->reply = std::move(reply);
            p->ready = true;
        }
    // In the order the requests came. A finished promise writes at once
    // (its continuation runs in this thread, within finish()).
    while (!answers.empty() && answers.front()->ready) {
        // Taken off the queue before it is answered, so that code run by the finishing promise
        // does not find it there again.
        const std::unique_ptr<Pending> p = std::move(answers.front());
        answers.pop_front();
        if (p->promise) {
            p->promise->reportResult(ToResponse(p->reply));
            // Set before p is destroyed at the end of this pass, or ~Pending would cancel a
            // promise already answered.
            p->sent = true;
            p->promise->reportFinished();
        } else if (socket->isOpen()) {
            Write(*p->responder, p->reply, p->headOnly);
        }
    }
}

}  // namespace glint
