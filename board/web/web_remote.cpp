// SPDX-License-Identifier: MIT
#include "web_remote.h"
#include "log_categories.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <functional>

#include <sys/socket.h>

#include "board_server.h"
#include "command_request.h"
#include "log_line.h"
#include "peer_address.h"
#include "request_guard.h"
#include "status_json.h"

namespace glint {
namespace {

constexpr char kProgram[] = "Glint_board";
// A connection that sends nothing for this long goes (the mirror excepted).
constexpr int kIdleMs = 60 * 1000;
constexpr int kMaxConnections = 64;
// A mirror that has this much unwritten skips frames until it catches up.
constexpr qint64 kMirrorBacklog = 256 * 1024;
constexpr qint64 kMaxWebSocketMessage = 1024;
constexpr size_t kMaxSources = 256;
constexpr int kRefuseDrainMs = 300;

void Log(const QString& message) { qCInfo(lcWeb).noquote() << "web: " + message; }

using Status = QHttpServerResponder::StatusCode;

qint64 SteadyMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QByteArray ErrorBody(const QString& text) {
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), text}}).toJson(QJsonDocument::Compact);
}

QHttpServerResponse Error(Status status, const QString& text) {
    QHttpServerResponse response(QByteArrayLiteral("application/json"), ErrorBody(text), status);
    return response;
}

// The whole answer of the guard in front of the HTTP server, which never sees the request.
QByteArray RawError(int code, const char* phrase, const QString& text) {
    const QByteArray body = ErrorBody(text);
    return QByteArray("HTTP/1.1 ") + QByteArray::number(code) + ' ' + phrase +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray Header(const QHttpServerRequest& request, const QByteArray& name) {
    QByteArray value;
    for (const auto& [key, v] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0) value += (value.isEmpty() ? "" : "; ") + v;
    return value;
}

QByteArray CookieValue(const QByteArray& cookies, const QByteArray& name) {
    for (const QByteArray& part : cookies.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.startsWith(name + '=')) return item.mid(name.size() + 1);
    }
    return {};
}

QByteArray Resource(const QString& name) {
    QFile file(QStringLiteral(":/web/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QHttpServerResponse Page(const QString& name, const QByteArray& mime, Status status = Status::Ok) {
    QHttpServerResponse response(mime, Resource(name), status);
    response.addHeader("Cache-Control", "no-store");
    return response;
}

// The login form, with a line saying why it is shown again.
QHttpServerResponse LoginPage(Status status, const QString& message = {}) {
    QByteArray page = Resource(QStringLiteral("login.html"));
    page.replace("{{message}}", message.toHtmlEscaped().toUtf8());
    QHttpServerResponse response(QByteArrayLiteral("text/html; charset=utf-8"), page, status);
    response.addHeader("Cache-Control", "no-store");
    return response;
}

const QString kLockedText = QStringLiteral("パスワードの誤りが続いたため、1 分間受け付けません。");

}  // namespace

// Checks each client against the allowed list before reading a byte, and
// watches what it sends (RequestGuard) before the HTTP server buffers it.
class GuardedTcpServer : public QTcpServer {
public:
    // Takes the socket for a mirror when the head's credentials allow; false otherwise.
    using UpgradeCheck = std::function<bool(const std::string& head, const QString& peer, QTcpSocket* socket)>;
    GuardedTcpServer(QObject* parent, UpgradeCheck check) : QTcpServer(parent), check_(std::move(check)) {}
    void SetAllowList(AllowList allow) { allow_ = std::move(allow); }

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        const QString peer = PeerText(socket->peerAddress());
        if (!PeerAllowed(allow_, socket->peerAddress())) {
            Log(QStringLiteral("connection from %1: refused: not allowed").arg(peer));
            socket->abort();
            socket->deleteLater();
            return;
        }
        if (open_ >= kMaxConnections) {
            Log(QStringLiteral("connection from %1: refused: all places taken").arg(peer));
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++open_;
        connect(socket, &QObject::destroyed, this, [this] { --open_; });
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(kIdleMs);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto guard = std::make_shared<RequestGuard>();
        auto watch = std::make_shared<QMetaObject::Connection>();
        // Connected before the HTTP server's own slot, so it sees each byte first.
        *watch = connect(socket, &QTcpSocket::readyRead, this, [this, socket, guard, watch, idle, peer] {
            idle->start(kIdleMs);
            const QByteArray fresh = socket->peek(socket->bytesAvailable());
            const auto verdict = guard->Feed(std::string_view(fresh.constData(), size_t(fresh.size())));
            if (verdict == RequestGuard::Verdict::Pass) return;
            if (verdict == RequestGuard::Verdict::Upgraded) {
                disconnect(*watch);
                if (check_(guard->UpgradeHead(), peer, socket)) {
                    idle->stop();
                    return;
                }
                Refuse(socket, RawError(401, "Unauthorized", QStringLiteral("パスワードが必要です。")));
                return;
            }
            switch (verdict) {
                case RequestGuard::Verdict::BodyTooLarge:
                    Refuse(socket, RawError(413, "Payload Too Large",
                                            QStringLiteral("本文が大きすぎます (16 KiB まで)。")));
                    break;
                case RequestGuard::Verdict::HeadTooLarge:
                    Refuse(socket, RawError(431, "Request Header Fields Too Large",
                                            QStringLiteral("ヘッダーが大きすぎます。")));
                    break;
                case RequestGuard::Verdict::LengthRequired:
                    Refuse(socket, RawError(411, "Length Required",
                                            QStringLiteral("Content-Length が必要です。")));
                    break;
                default:
                    Refuse(socket, RawError(400, "Bad Request", QStringLiteral("要求が読めません。")));
                    break;
            }
        });
        addPendingConnection(socket);
        emit newConnection();
    }

private:
    // Answers and closes. What the client sends meanwhile is read and
    // dropped for a moment (the HTTP server never gets it), so that the
    // answer is not lost to a reset from unread data.
    static void Refuse(QTcpSocket* socket, const QByteArray& answer) {
        disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket->read(socket->bytesAvailable());
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->read(socket->bytesAvailable()); });
        socket->write(answer);
        socket->flush();
        if (socket->bytesToWrite() == 0) ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        QTimer::singleShot(kRefuseDrainMs, socket, &QTcpSocket::abort);
    }

    UpgradeCheck check_;
    AllowList allow_;
    int open_ = 0;
};

WebRemote::WebRemote(BoardServer& server, QObject* parent)
    : QObject(parent), server_(server), http_(std::make_unique<QHttpServer>()) {
    http_->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        OnRequest(request, std::move(responder));
    });
    connect(&webSockets_, &QWebSocketServer::newConnection, this, &WebRemote::OnWebSocket);
    mirrorTimer_.setSingleShot(true);
    connect(&mirrorTimer_, &QTimer::timeout, this, &WebRemote::SendMirror);
    connect(&server_, &BoardServer::PanelChanged, this, &WebRemote::ScheduleMirror);
    connect(&server_, &BoardServer::StatusChanged, this, &WebRemote::ScheduleMirror);
}

WebRemote::~WebRemote() {
    for (const auto& [address, source] : sources_) server_.CloseSource(source);
    for (const auto& mirror : mirrors_)
        if (mirror->socket) mirror->socket->abort();
}

void WebRemote::SetPassword(const QString& password) {
    if (password == password_) return;
    password_ = password;
    sessions_.Clear();  // a new password logs every browser out
}

void WebRemote::SetAllowList(AllowList allow) {
    allow_ = std::move(allow);
    if (tcp_) tcp_->SetAllowList(allow_);
}

bool WebRemote::Start(int port, const QHostAddress& address) {
    error_.clear();
    auto* tcp = new GuardedTcpServer(http_.get(),
                                     [this](const std::string& head, const QString& peer, QTcpSocket* socket) {
                                         if (!UpgradeAllowed(head, peer)) return false;
                                         // The HTTP server lets go of it; the handshake is still unread.
                                         socket->disconnect();
                                         connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                                         webSockets_.handleConnection(socket);
                                         QMetaObject::invokeMethod(
                                             socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
                                         return true;
                                     });
    tcp->SetAllowList(allow_);
    const QString where =
        address == QHostAddress(QHostAddress::Any) ? QStringLiteral("all addresses") : address.toString();
    // Told once by the caller, in the words of its message box.
    if (!tcp->listen(address, quint16(port))) {
        error_ = QStringLiteral("Web: ポート %1 で待ち受けできません。").arg(port);
        delete tcp;
        return false;
    }
    http_->bind(tcp);
    tcp_ = tcp;
    address_ = address;
    port_ = tcp->serverPort();
    Log(QStringLiteral("listening on %1 port %2").arg(where).arg(port_));
    return true;
}

QString WebRemote::Url() const {
    QString host;
    if (address_ != QHostAddress(QHostAddress::Any) && address_ != QHostAddress(QHostAddress::AnyIPv6)) {
        host = address_.toString();
    } else {
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol) {
                host = a.toString();
                break;
            }
        if (host.isEmpty()) host = QStringLiteral("127.0.0.1");
    }
    if (host.contains(':')) host = '[' + host + ']';
    return QStringLiteral("http://%1:%2/").arg(host).arg(port_);
}

WebRemote::Access WebRemote::Check(const QByteArray& authorization, const QByteArray& cookie,
                                   const QString& peer) {
    const QByteArray session = CookieValue(cookie, kSessionCookie);
    if (!session.isEmpty() && sessions_.Valid(session)) return Access::Granted;
    if (!authorization.startsWith("Bearer ")) return Access::Missing;
    const qint64 now = SteadyMs();
    if (lockOut_.Locked(peer, now)) return Access::Locked;
    if (SamePassword(authorization.mid(7).trimmed(), password_.toUtf8())) {
        lockOut_.Right(peer);
        return Access::Granted;
    }
    lockOut_.Wrong(peer, now);
    Log(QStringLiteral("%1: wrong password").arg(peer));
    return lockOut_.Locked(peer, now) ? Access::Locked : Access::Wrong;
}

bool WebRemote::UpgradeAllowed(const std::string& head, const QString& peer) {
    const QByteArray cookie = QByteArray::fromStdString(HeaderValue(head, "cookie"));
    const QByteArray authorization = QByteArray::fromStdString(HeaderValue(head, "authorization"));
    return Check(authorization, cookie, peer) == Access::Granted;
}

void WebRemote::OnRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    QHttpServerResponse response = Answer(request);
    response.addHeader("X-Content-Type-Options", "nosniff");
    response.addHeader("Referrer-Policy", "no-referrer");
    response.write(std::move(responder));
}

QHttpServerResponse WebRemote::Answer(const QHttpServerRequest& request) {
    const QString peer = PeerText(request.remoteAddress());
    const QString path = request.url().path();
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    // The login page's look; nothing secret.
    if (path == QLatin1String("/style.css") && get) return Page(QStringLiteral("style.css"), "text/css");
    if (path == QLatin1String("/login") && post) return Login(request, peer);
    // For monitors and load balancers: no password, no content, only whether it serves.
    if (path == QLatin1String("/healthz") && get) {
        const QStringList problems = problems_ ? problems_() : QStringList();
        QJsonObject body{{"status", problems.isEmpty() ? "ok" : "error"}};
        if (!problems.isEmpty()) body.insert("problems", QJsonArray::fromStringList(problems));
        QHttpServerResponse response(body, problems.isEmpty() ? Status::Ok : Status::ServiceUnavailable);
        response.addHeader("Cache-Control", "no-store");
        return response;
    }

    const Access access = Check(Header(request, "authorization"), Header(request, "cookie"), peer);
    const bool api = path.startsWith(QLatin1String("/api/"));
    if (access != Access::Granted) {
        if (access == Access::Locked) {
            return api ? Error(Status::TooManyRequests, kLockedText)
                       : LoginPage(Status::TooManyRequests, kLockedText);
        }
        if (api || access == Access::Wrong) {
            QHttpServerResponse response = Error(Status::Unauthorized, QStringLiteral("パスワードが必要です。"));
            response.addHeader("WWW-Authenticate", "Bearer");
            return response;
        }
        if (path == QLatin1String("/") && get) return LoginPage(Status::Ok);
        return Error(Status::Unauthorized, QStringLiteral("パスワードが必要です。"));
    }

    if (get && path == QLatin1String("/")) return Page(QStringLiteral("index.html"), "text/html; charset=utf-8");
    if (get && path == QLatin1String("/app.js"))
        return Page(QStringLiteral("app.js"), "text/javascript; charset=utf-8");
    if (post && path == QLatin1String("/logout")) {
        sessions_.Close(CookieValue(Header(request, "cookie"), kSessionCookie));
        QHttpServerResponse response(Status::SeeOther);
        response.addHeader("Location", "/");
        response.addHeader("Set-Cookie", QByteArray(kSessionCookie) + "=; Max-Age=0; Path=/; HttpOnly; SameSite=Strict");
        return response;
    }
    if (!api) return Error(Status::NotFound, QStringLiteral("ありません: %1").arg(path));

    const QString name = path.mid(5);
    if (get && name == QLatin1String("state")) {
        QHttpServerResponse response(StatusJson(server_.Status()));
        response.addHeader("Cache-Control", "no-store");
        return response;
    }
    if (get && name == QLatin1String("info")) {
        QHttpServerResponse response(info_ ? info_() : QJsonObject());
        response.addHeader("Cache-Control", "no-store");
        return response;
    }
    if (get && name == QLatin1String("panel")) {
        QHttpServerResponse response(PanelJson(server_.Panel()));
        response.addHeader("Cache-Control", "no-store");
        return response;
    }
    if (get && name == QLatin1String("panel.png")) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        PanelImage(server_.Panel()).save(&buffer, "PNG");
        QHttpServerResponse response(QByteArrayLiteral("image/png"), png);
        response.addHeader("Cache-Control", "no-store");
        return response;
    }
    const bool command = name == QLatin1String("comment") || name == QLatin1String("split") ||
                         name == QLatin1String("slide") || name == QLatin1String("clock");
    const bool query = name == QLatin1String("state") || name == QLatin1String("panel") ||
                       name == QLatin1String("panel.png") || name == QLatin1String("info");
    if ((command && !post) || (query && !get))
        return Error(Status::MethodNotAllowed, QStringLiteral("この方法では使えません。"));
    if (!command) return Error(Status::NotFound, QStringLiteral("ありません: %1").arg(path));
    if (name == QLatin1String("slide")) return Slide(request, peer);
    const CommandRequest made = name == QLatin1String("comment") ? CommentFromJson(request.body())
                                : name == QLatin1String("split") ? SplitFromJson(request.body())
                                                                 : ClockFromJson(request.body());
    if (!made.Ok())
        return Error(made.fault == RequestFault::BadRequest ? Status::BadRequest : Status::UnprocessableEntity,
                     made.reason);
    return Queue(peer, made.wireText);
}

QHttpServerResponse WebRemote::Slide(const QHttpServerRequest& request, const QString& peer) {
    const QByteArray type = Header(request, "content-type").split(';').value(0).trimmed().toLower();
    CommandRequest made;
    if (type == "image/png")
        made = SlideFromPicture(request.body(), "png");
    else if (type == "image/bmp" || type == "image/x-ms-bmp")
        made = SlideFromPicture(request.body(), "bmp");
    else
        made = SlideFromBody(request.body());
    if (!made.Ok())
        return Error(made.fault == RequestFault::BadRequest ? Status::BadRequest : Status::UnprocessableEntity,
                     made.reason);
    return Queue(peer, made.wireText);
}

QHttpServerResponse WebRemote::Queue(const QString& peer, const QByteArray& wireText) {
    auto it = sources_.find(peer);
    if (it == sources_.end()) {
        if (sources_.size() >= kMaxSources) {
            // Addresses with nothing waiting give their place.
            for (auto s = sources_.begin(); s != sources_.end();) {
                if (server_.SourceBusy(s->second)) {
                    ++s;
                    continue;
                }
                server_.CloseSource(s->second);
                s = sources_.erase(s);
            }
        }
        it = sources_.emplace(peer, server_.OpenSource(QStringLiteral("web ") + peer, nullptr)).first;
    }
    if (!server_.Submit(it->second, wireText))
        return Error(Status::TooManyRequests, QStringLiteral("待ちのコマンドが多すぎます。しばらくしてから送ってください。"));
    return QHttpServerResponse(QJsonObject{{QStringLiteral("queued"), qint64(server_.Status().waiting)}},
                               Status::Accepted);
}

QHttpServerResponse WebRemote::Login(const QHttpServerRequest& request, const QString& peer) {
    const qint64 now = SteadyMs();
    if (lockOut_.Locked(peer, now)) return LoginPage(Status::TooManyRequests, kLockedText);
    const QUrlQuery form(QString::fromUtf8(request.body()));
    const QByteArray given = form.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded).toUtf8();
    if (!SamePassword(given, password_.toUtf8())) {
        lockOut_.Wrong(peer, now);
        Log(QStringLiteral("%1: wrong password").arg(peer));
        if (lockOut_.Locked(peer, now)) return LoginPage(Status::TooManyRequests, kLockedText);
        return LoginPage(Status::Unauthorized, QStringLiteral("パスワードが違います。"));
    }
    lockOut_.Right(peer);
    Log(QStringLiteral("%1: logged in").arg(peer));
    QHttpServerResponse response(Status::SeeOther);
    response.addHeader("Location", "/");
    response.addHeader("Set-Cookie", QByteArray(kSessionCookie) + '=' + sessions_.Open() +
                                         "; Path=/; HttpOnly; SameSite=Strict");
    return response;
}

void WebRemote::OnWebSocket() {
    while (QWebSocket* ws = webSockets_.nextPendingConnection()) {
        if (int(mirrors_.size()) >= kMaxMirrors) {
            ws->close(QWebSocketProtocol::CloseCodeTooMuchData);
            ws->deleteLater();
            continue;
        }
        ws->setParent(this);
        ws->setMaxAllowedIncomingFrameSize(kMaxWebSocketMessage);
        ws->setMaxAllowedIncomingMessageSize(kMaxWebSocketMessage);
        auto mirror = std::make_unique<Mirror>();
        mirror->socket = ws;
        Mirror* m = mirror.get();
        mirrors_.push_back(std::move(mirror));
        connect(ws, &QWebSocket::bytesWritten, this, [m](qint64 n) { m->unsent = std::max<qint64>(0, m->unsent - n); });
        connect(ws, &QWebSocket::disconnected, this, [this, ws] {
            std::erase_if(mirrors_, [ws](const auto& mirror) { return mirror->socket == ws; });
            ws->deleteLater();
        });
        // The page asks nothing over the mirror; whatever comes is dropped.
        const QByteArray message = MirrorMessage();
        m->unsent += message.size();
        ws->sendTextMessage(QString::fromUtf8(message));
    }
}

void WebRemote::ScheduleMirror() {
    if (!mirrors_.empty() && !mirrorTimer_.isActive()) mirrorTimer_.start(kMirrorBatchMs);
}

QByteArray WebRemote::MirrorMessage() const {
    const QJsonObject message{{QStringLiteral("panel"), PanelJson(server_.Panel())},
                              {QStringLiteral("state"), StatusJson(server_.Status())}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

void WebRemote::SendMirror() {
    const QByteArray message = MirrorMessage();
    if (message == lastMirror_) return;
    lastMirror_ = message;
    const QString text = QString::fromUtf8(message);
    for (const auto& mirror : mirrors_) {
        if (!mirror->socket || mirror->unsent > kMirrorBacklog) continue;
        mirror->unsent += message.size();
        mirror->socket->sendTextMessage(text);
    }
}

}  // namespace glint
