// SPDX-License-Identifier: MIT
#include "web_mirror.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

#include "command_hub.h"
#include "status_json.h"

namespace glint {
namespace {

// Pushes the hub's panel and state to browsers as one JSON text. A socket enters through Take,
// goes through the handshake of webSockets_ and comes out in OnWebSocket, which records it in
// mirrors_ and sends it a first message. From then on the hub's signals start a single-shot timer,
// and Send goes to the recorded sockets. Each record's unsent count grows with a send, shrinks as
// bytes are written, and decides whether its socket is skipped.
constexpr qint64 kMirrorBacklog = 256 * 1024;  // a mirror this far behind skips frames
constexpr qint64 kMaxWebSocketMessage = 1024;

}  // namespace

WebMirror::WebMirror(CommandHub& hub, QObject* parent) : QObject(parent), hub_(hub) {
    connect(&webSockets_, &QWebSocketServer::newConnection, this, &WebMirror::OnWebSocket);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &WebMirror::Send);
    connect(&hub_, &CommandHub::PanelChanged, this, &WebMirror::Schedule);
    connect(&hub_, &CommandHub::StateChanged, this, &WebMirror::Schedule);
}

WebMirror::~WebMirror() {
    for (const auto& mirror : mirrors_)
        if (mirror->socket) mirror->socket->abort();
}

// Bytes that arrived before the handover raise no new readyRead, so the signal is repeated here,
// or the handshake would wait for more data. It is queued to run from the event loop, after the
// current call has returned.
void WebMirror::Take(QTcpSocket* socket) {
    webSockets_.handleConnection(socket);
    // The handshake is in the socket already, unread.
    QMetaObject::invokeMethod(
        socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

void WebMirror::OnWebSocket() {
    while (QWebSocket* ws = webSockets_.nextPendingConnection()) {
        ws->setParent(this);
        ws->setMaxAllowedIncomingFrameSize(kMaxWebSocketMessage);
        ws->setMaxAllowedIncomingMessageSize(kMaxWebSocketMessage);
        auto mirror = std::make_unique<Mirror>();
        mirror->socket = ws;
        Mirror* m = mirror.get();
        mirrors_.push_back(std::move(mirror));
        connect(ws, &QWebSocket::bytesWritten, this,
                [m](qint64 n) { m->unsent = std::max<qint64>(0, m->unsent - n); });
        connect(ws, &QWebSocket::disconnected, this, [this, ws] {
            std::erase_if(mirrors_, [ws](const auto& mirror) { return mirror->socket == ws; });
            ws->deleteLater();
        });
        // The page asks nothing over the mirror but its heartbeat; anything else is dropped.
        connect(ws, &QWebSocket::textMessageReceived, this,
                [this, ws](const QString& text) { AnswerPing(ws, text); });
        // Counted before the send: should bytesWritten come during it, the floor at zero would
        // lose that report and the count would stay too high.
        const QByteArray message = Message();
        m->unsent += message.size();
        ws->sendTextMessage(QString::fromUtf8(message));
    }
}

void WebMirror::AnswerPing(const QWebSocket* ws, const QString& text) {
    if (text != QLatin1String(kMirrorPing)) return;
    for (const auto& mirror : mirrors_) {
        // One that does not read gets no more, pongs included.
        if (mirror->socket != ws || mirror->unsent > kMirrorBacklog) continue;
        // sizeof counts the closing NUL, which is not sent: 14 - 1 = 13 bytes.
        mirror->unsent += qint64(sizeof kMirrorPong - 1);
        mirror->socket->sendTextMessage(QLatin1String(kMirrorPong));
    }
}

void WebMirror::Schedule() {
    // A running timer is left alone, so changes at 0, 10 and 25 ms go out together at 30;
    // restarting it each time would let steady changes put the message off without end.
    if (!mirrors_.empty() && !timer_.isActive()) timer_.start(kMirrorBatchMs);
}

QByteArray WebMirror::Message() const {
    const QJsonObject message{{QStringLiteral("panel"), PanelJson(hub_.Panel())},
                              {QStringLiteral("state"), hub_.State()}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

void WebMirror::Send() {
    const QByteArray message = Message();
    if (message == last_) return;
    last_ = message;
    const QString text = QString::fromUtf8(message);
    for (const auto& mirror : mirrors_) {
        if (!mirror->socket || mirror->unsent > kMirrorBacklog) continue;
        mirror->unsent += message.size();
        mirror->socket->sendTextMessage(text);
    }
}

}  // namespace glint
