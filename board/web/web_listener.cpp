// SPDX-License-Identifier: MIT
#include "web_listener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <vector>

#include "listen_policy.h"
#include "log_categories.h"
#include "peer_address.h"

namespace glint {
namespace {

// What the socket may hold unread: one whole request and a little of the next;
// more only once a head with a larger body was let through.
constexpr qint64 kReadBufferSlack = 16 * 1024;
constexpr qint64 kReadBuffer = qint64(kMaxRequestHead + kMaxRequestBody) + kReadBufferSlack;
// A refused client's bytes are read and dropped this long, so that the answer
// is not lost to a reset from unread data.
constexpr int kRefuseDrainMs = 300;

}  // namespace

QList<QPair<QByteArray, QByteArray>> WebSecurityHeaders() {
    return {
        // Only the page's own files run; no page may frame it.
        {"Content-Security-Policy",
         "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
         "connect-src 'self' ws: wss:; frame-ancestors 'none'; base-uri 'none'; form-action "
         "'self'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "same-origin"},
    };
}

const char* StatusPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 202:
            return "Accepted";
        case 303:
            return "See Other";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

QByteArray WebListener::RawAnswer(int code, const QString& text, const QList<QByteArray>& headers) {
    const QByteArray body = ErrorJson(text);
    QByteArray answer =
        "HTTP/1.1 " + QByteArray::number(code) + ' ' + StatusPhrase(code) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n";
    for (const auto& [name, value] : WebSecurityHeaders()) answer += name + ": " + value + "\r\n";
    for (const QByteArray& h : headers) answer += h + "\r\n";
    return answer + "\r\n" + body;
}

// One connection's place and watch; a child of its socket, so it goes with
// the socket whatever ends it, and gives its place back then.
class WebConnection : public QObject {
public:
    WebConnection(WebListener* listener, QTcpSocket* socket)
        : QObject(socket),
          listener(listener),
          socket(socket),
          peer(socket->peerAddress()),
          peerText(PeerText(peer)) {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [this] {
            if (this->listener) this->listener->Timeout(this);
        });
    }
    ~WebConnection() override {
        if (!listener) return;
        listener->Release(this);
        listener->all_.erase(this);
    }

    QPointer<WebListener> listener;
    QTcpSocket* socket;
    QHostAddress peer;
    QString peerText;
    RequestGuard guard;
    qint64 fed = 0;    // bytes of the stream given to the guard
    qint64 carry = 0;  // of those, what the HTTP server has not read yet
    // When it last got somewhere: accepted, or a request whole. A head
    // dripped a byte at a time gets nowhere, however often it sends.
    qint64 lastActiveMs = SteadyMs();
    qint64 requestStartMs = SteadyMs();
    bool answeredOne = false;  // a whole request has come
    bool given = false;        // handed to the HTTP server
    bool session = false;
    bool done = false;  // refused or given up: nothing more is read
    bool inPool = false;
    bool holdsMirror = false;
    // A refusal waiting until the server has read the requests before it.
    QByteArray refusal;
    qint64 refuseAt = -1;
    std::list<WebConnection*>::iterator place;
    QTimer timer;
};

WebListener::WebListener(WebLimits limits, HeadCheck check, MirrorTaker take, Logger log,
                         QObject* parent)
    : QTcpServer(parent),
      limits_(limits),
      check_(std::move(check)),
      take_(std::move(take)),
      log_(std::move(log)) {}

WebListener::~WebListener() {
    // The sockets, children of this server, go after it: nothing to give back to then.
    for (WebConnection* c : all_) c->listener = nullptr;
}

void WebListener::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        ::close(int(handle));  // never taken by the socket
        return;
    }
    const QString peer = PeerText(socket->peerAddress());
    if (!TakePlace(socket->peerAddress())) {
        log_("not allowed",
             QStringLiteral("connection from %1: %2")
                 .arg(peer, QLatin1String(RefuseReasonText(RefuseReason::NotAllowed))));
        // Closed unread; a browser sees the connection end (the TCP port resets).
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto* c = new WebConnection(this, socket);
    all_.insert(c);
    c->place = http_.insert(http_.end(), c);
    c->inPool = true;
    socket->setReadBufferSize(kReadBuffer);
    c->timer.start(limits_.requestMs);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Before the HTTP server's own slot, so the guard sees each byte first...
    connect(socket, &QTcpSocket::readyRead, c, [this, c] { OnBytes(c); });
}

void WebListener::GiveToServer(WebConnection* c) {
    // Only once a first head has come and is no upgrade: the server keeps a
    // request object for each socket it has seen, which a WebSocket loses.
    QTcpSocket* socket = c->socket;
    c->given = true;
    addPendingConnection(socket);
    emit newConnection();
    // After the server's own slot, to see what it left unread.
    connect(socket, &QTcpSocket::readyRead, c, [this, c] { AfterServer(c); });
    // What came so far is for the server to read now.
    QMetaObject::invokeMethod(
        socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

void WebListener::OnBytes(WebConnection* c) {
    serving_ = c->socket;
    if (c->done || c->holdsMirror) return;
    QTcpSocket* socket = c->socket;
    const qint64 available = socket->bytesAvailable();
    const qint64 serverAt = c->fed - c->carry;  // where the server's reading stands
    if (c->refuseAt >= 0) {
        if (serverAt >= c->refuseAt) Refuse(c, c->refusal);
        return;
    }
    if (available <= c->carry) return;  // nothing new: the server goes on with what it has
    const QByteArray fresh = socket->peek(available).mid(c->carry);
    c->fed += fresh.size();
    c->carry = available;
    std::string_view rest(fresh.constData(), size_t(fresh.size()));
    const size_t completedBefore = c->guard.Completed();
    const bool pendingBefore = c->guard.Pending();
    QByteArray refusal;
    qint64 begin = 0;  // where the request read last begins (after the one before it)
    for (;;) {
        begin = qint64(c->guard.Completed());
        const RequestGuard::Verdict verdict = c->guard.Feed(rest);
        if (verdict == RequestGuard::Verdict::Pass) break;
        if (verdict == RequestGuard::Verdict::Head) {
            const HeadAnswer answer = check_(socket, c->guard.Head(), c->peer);
            c->session = c->session || answer.session;
            if (answer.kind == HeadAnswer::Kind::Go) {
                // Qt's server keeps a request's bytes in the socket until the
                // whole of it is in: a body allowed past the usual size (an
                // animation, after the password) needs the room for itself.
                const qint64 room =
                    qint64(kMaxRequestHead + c->guard.Head().length) + kReadBufferSlack;
                if (room > socket->readBufferSize()) socket->setReadBufferSize(room);
                if (!c->given) GiveToServer(c);
                continue;
            }
            if (answer.kind == HeadAnswer::Kind::Refuse) {
                refusal = answer.refusal;
                break;
            }
            // A mirror, which the HTTP server never sees.
            if (c->given) {  // only the first request of a connection may upgrade it
                refusal = RawAnswer(400, QStringLiteral("要求が読めません。"));
                break;
            }
            if (mirrors_ >= limits_.mirrorPlaces) {
                log_("mirrors taken",
                     QStringLiteral("connection from %1: refused: all mirror places taken")
                         .arg(c->peerText));
                refusal = RawAnswer(503, QStringLiteral("ミラーの数が上限に達しています。"));
                break;
            }
            ReleaseHttp(c);
            c->holdsMirror = true;
            ++mirrors_;
            c->timer.stop();
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            take_(socket);
            return;
        }
        switch (verdict) {
            case RequestGuard::Verdict::BodyTooLarge:
                refusal = RawAnswer(413, QStringLiteral("本文が大きすぎます (%1 KiB まで)。")
                                             .arg(kMaxAnyRequestBody / 1024));
                break;
            case RequestGuard::Verdict::HeadTooLarge:
                refusal = RawAnswer(431, QStringLiteral("ヘッダーが大きすぎます。"));
                break;
            case RequestGuard::Verdict::LengthRequired:
                refusal = RawAnswer(411, QStringLiteral("Content-Length が必要です。"));
                break;
            default:
                refusal = RawAnswer(400, QStringLiteral("要求が読めません。"));
                break;
        }
        log_("bad request", QStringLiteral("connection from %1: refused: %2")
                                .arg(c->peerText, QString::fromLatin1(refusal.mid(9, 3))));
        break;
    }
    if (!refusal.isEmpty()) {
        // The requests before it get their answers first.
        c->refusal = refusal;
        c->refuseAt = begin;
        if (serverAt >= c->refuseAt) Refuse(c, refusal);
        return;
    }
    if (c->guard.Completed() != completedBefore) {
        c->answeredOne = true;
        c->lastActiveMs = SteadyMs();
    }
    if (c->guard.Pending() && (!pendingBefore || c->guard.Completed() != completedBefore))
        c->requestStartMs = SteadyMs();
    const bool waitingForRequest = c->guard.Pending() || !c->answeredOne;
    const qint64 left = waitingForRequest ? c->requestStartMs + limits_.requestMs - SteadyMs()
                                          : qint64(limits_.idleMs);
    c->timer.start(int(std::max<qint64>(0, left)));
}

void WebListener::AfterServer(WebConnection* c) {
    serving_ = nullptr;
    if (c->done || c->holdsMirror) return;
    QTcpSocket* socket = c->socket;
    const qint64 left = socket->bytesAvailable();
    const bool read = left < c->carry;
    c->carry = left;
    if (c->refuseAt >= 0 && c->fed - c->carry >= c->refuseAt) {
        Refuse(c, c->refusal);
        return;
    }
    // Qt's server reads one request per notification: the next one waiting
    // (pipelined) gets a notification of its own.
    if (left > 0 && read && socket->state() == QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(
            socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

void WebListener::Refuse(WebConnection* c, const QByteArray& answer) {
    QTcpSocket* socket = c->socket;
    c->done = true;
    c->timer.stop();
    Release(c);
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->read(socket->bytesAvailable());
    connect(socket, &QTcpSocket::readyRead, socket,
            [socket] { socket->read(socket->bytesAvailable()); });
    socket->write(answer);
    socket->flush();
    if (socket->bytesToWrite() == 0) ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    QTimer::singleShot(kRefuseDrainMs, socket, &QTcpSocket::abort);
}

void WebListener::Timeout(WebConnection* c) {
    if (c->done || c->holdsMirror) return;
    const bool waiting = c->guard.Pending() || !c->answeredOne;
    if (!waiting) {
        c->done = true;
        Release(c);
        c->socket->abort();
        return;
    }
    log_("too slow", QStringLiteral("connection from %1: closed: request not whole within %2 s")
                         .arg(c->peerText)
                         .arg(limits_.requestMs / 1000.0));
    Refuse(c, RawAnswer(408, QStringLiteral("要求が時間内に届きませんでした。")));
}

bool WebListener::TakePlace(const QHostAddress& peer) {
    std::vector<HeldPlace> held;
    std::vector<WebConnection*> holders;
    const qint64 now = SteadyMs();
    for (WebConnection* c : http_) {
        held.push_back({ToNetAddress(c->peer), now - c->lastActiveMs, c->session});
        holders.push_back(c);
    }
    const PlaceRules rules{size_t(limits_.httpPlaces), size_t(limits_.perAddress),
                           PlaceRules::Share::Own, -1};
    const Admission admission = Admit(allow_, ToNetAddress(peer), held, rules);
    if (admission.kind == Admission::Kind::Refuse)
        return admission.reason != RefuseReason::NotAllowed;  // a place is never refused here
    if (admission.kind != Admission::Kind::Take) Evict(holders[admission.giver]);
    return true;
}

void WebListener::Evict(WebConnection* c) {
    log_("place given",
         QStringLiteral("connection from %1: closed: place given to a newcomer").arg(c->peerText));
    c->done = true;
    c->timer.stop();
    Release(c);
    c->socket->abort();
}

void WebListener::ReleaseHttp(WebConnection* c) {
    if (!c->inPool) return;
    http_.erase(c->place);
    c->inPool = false;
}

void WebListener::Release(WebConnection* c) {
    ReleaseHttp(c);
    if (c->holdsMirror) {
        --mirrors_;
        c->holdsMirror = false;
    }
}

void WebLog(const QString& message) { qCInfo(lcWeb).noquote() << "web: " + message; }

qint64 SteadyMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QByteArray ErrorJson(const QString& text) {
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), text}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace glint
