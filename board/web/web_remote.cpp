// SPDX-License-Identifier: MIT
#include "web_remote.h"
#include "log_categories.h"

#include <QBuffer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>

#include "board_server.h"
#include "command_request.h"
#include "log_line.h"
#include "peer_address.h"
#include "status_json.h"

namespace glint {
namespace {

constexpr char kProgram[] = "Glint_board";
constexpr qint64 kMirrorBacklog = 256 * 1024;  // a mirror this far behind skips frames
constexpr qint64 kMaxWebSocketMessage = 1024;
constexpr size_t kMaxSources = 256;
// The login form holds one password; nothing larger is read without one.
constexpr size_t kMaxLoginBody = 1024;

void Log(const QString& message) { qCInfo(lcWeb).noquote() << "web: " + message; }


QByteArray Resource(const QString& name) {
    QFile file(QStringLiteral(":/web/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* Phrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 202: return "Accepted";
        case 303: return "See Other";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 413: return "Payload Too Large";
        case 415: return "Unsupported Media Type";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 503: return "Service Unavailable";
        default: return "Error";
    }
}

const QString kLockedText = QStringLiteral("パスワードの誤りが続いたため、1 分間受け付けません。");
const QString kNeedPassword = QStringLiteral("パスワードが必要です。");
const QString kBusyText = QStringLiteral("パスワードの確認が混み合っています。しばらくしてから試してください。");
const QString kPictureWanted = QStringLiteral("48 × 32 ドットの PNG か BMP を送ってください。");

QByteArray Lower(QByteArray text) { return text.toLower(); }

// A refusal the guard sends before the HTTP server reads the request.
HeadAnswer Refused(int status, const QString& text, const QList<QByteArray>& headers = {}) {
    return {HeadAnswer::Kind::Refuse, WebListener::RawAnswer(status, Phrase(status), text, headers), false};
}

// "http://HOST" or "https://HOST" for the Host the browser asked for.
bool OwnOrigin(QByteArray origin, const QByteArray& host) {
    origin = origin.trimmed().toLower();
    const QByteArray own = host.trimmed().toLower();
    return !own.isEmpty() && (origin == "http://" + own || origin == "https://" + own);
}

QByteArray OriginOfUrl(const QByteArray& url) {
    const QUrl u = QUrl::fromEncoded(url.trimmed());
    if (!u.isValid() || u.host().isEmpty()) return {};
    QString host = u.host();
    if (host.contains(':')) host = '[' + host + ']';
    QString origin = u.scheme() + QStringLiteral("://") + host;
    if (u.port() != -1) origin += ':' + QString::number(u.port());
    return origin.toUtf8();
}

}  // namespace

WebRemote::WebRemote(BoardServer& server, QObject* parent, WebLimits limits)
    : QObject(parent), server_(server), limits_(limits), http_(std::make_unique<QHttpServer>()),
      gate_(limits.checkTurnMs) {
    http_->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        OnRequest(request, std::move(responder));
    });
    connect(&webSockets_, &QWebSocketServer::newConnection, this, &WebRemote::OnWebSocket);
    mirrorTimer_.setSingleShot(true);
    connect(&mirrorTimer_, &QTimer::timeout, this, &WebRemote::SendMirror);
    gateTimer_.setSingleShot(true);
    connect(&gateTimer_, &QTimer::timeout, this, &WebRemote::RunWaitingChecks);
    throttleTimer_.setInterval(int(kLogThrottleMs));
    connect(&throttleTimer_, &QTimer::timeout, this, [this] {
        for (const std::string& line : throttle_.Flush(SteadyMs())) Log(QString::fromStdString(line));
        if (!throttle_.HoldsBack()) throttleTimer_.stop();
    });
    connect(&server_, &BoardServer::PanelChanged, this, &WebRemote::ScheduleMirror);
    connect(&server_, &BoardServer::StatusChanged, this, &WebRemote::ScheduleMirror);
}

WebRemote::~WebRemote() {
    // The sockets go first: their answers and records are in members below.
    http_.reset();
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
    if (password_.size() < kMinWebPasswordLength) {
        Log(QStringLiteral("not started: the password (Web/Password) is shorter than %1 characters")
                .arg(kMinWebPasswordLength));
        error_ = QStringLiteral("Web: パスワード (Web/Password) が短すぎます。%1 文字以上にしてください。")
                     .arg(kMinWebPasswordLength);
        return false;
    }
    auto* tcp = new WebListener(
        limits_, [this](QTcpSocket* socket, const RequestHead& head, const QHostAddress& peer) {
            return OnHead(socket, head, peer);
        },
        [this](QTcpSocket* socket) { TakeMirror(socket); },
        [this](const std::string& reason, const QString& line) { Refusal(reason, line); });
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

void WebRemote::Refusal(const std::string& reason, const QString& line) {
    const std::string out = throttle_.Note(reason, line.toStdString(), SteadyMs());
    if (!out.empty()) Log(QString::fromStdString(out));
    if (throttle_.HoldsBack() && !throttleTimer_.isActive()) throttleTimer_.start();
}

WebRemote::Access WebRemote::CheckPassword(const QByteArray& given, const QString& peer) {
    const qint64 now = SteadyMs();
    if (lockOut_.Locked(peer, now)) return Access::Locked;
    const bool right = SamePassword(given, password_.toUtf8());
    gate_.Checked(now, right);
    if (right) {
        lockOut_.Right(peer);
        return Access::Password;
    }
    lockOut_.Wrong(peer, now);
    Refusal("wrong password", QStringLiteral("%1: wrong password").arg(peer));
    return lockOut_.Locked(peer, now) ? Access::Locked : Access::Wrong;
}

WebRemote::Connection& WebRemote::ConnectionOf(QTcpSocket* socket) {
    auto [it, fresh] = connections_.try_emplace(socket);
    if (fresh) connect(socket, &QObject::destroyed, this, [this, socket] { connections_.erase(socket); });
    return it->second;
}

HeadAnswer WebRemote::OnHead(QTcpSocket* socket, const RequestHead& head, const QHostAddress& from) {
    const QString peer = PeerText(from);
    const QString path = QString::fromStdString(head.Path());
    const QByteArray cookie = QByteArray::fromStdString(head.Value("cookie", "; "));
    const auto token = BearerToken(QByteArray::fromStdString(head.Value("authorization")));
    const bool session = sessions_.Valid(CookieValue(cookie, kSessionCookie));
    const QByteArray origin = QByteArray::fromStdString(head.Value("origin"));
    const QByteArray host = QByteArray::fromStdString(head.Value("host"));
    const QList<QByteArray> challenge{"WWW-Authenticate: Bearer"};

    if (Lower(QByteArray::fromStdString(head.Value("upgrade"))).contains("websocket")) {
        if (path != QLatin1String("/ws")) return Refused(404, QStringLiteral("ありません: %1").arg(path));
        // A page of another site (or port) may not read the mirror with the cookie.
        if (!origin.isEmpty() && !OwnOrigin(origin, host))
            return Refused(403, QStringLiteral("別のサイトからの接続は受け付けません。"));
        if (session) return {HeadAnswer::Kind::Mirror, {}, true};
        if (!token) return Refused(401, kNeedPassword, challenge);
        if (gate_.Wait(SteadyMs()) > 0 || !waiting_.empty())
            return Refused(429, kBusyText, {"Retry-After: 1"});
        switch (CheckPassword(*token, peer)) {
            case Access::Password: return {HeadAnswer::Kind::Mirror, {}, true};
            case Access::Locked: return Refused(429, kLockedText);
            default: return Refused(401, kNeedPassword, challenge);
        }
    }

    Connection& connection = ConnectionOf(socket);
    // Whether the connection holds a session, for who gives a place up first;
    // the password is not counted as tried here.
    const bool known = session || (token && SamePassword(*token, password_.toUtf8()));
    auto go = [&](Prechecked pre) {
        connection.heads.push_back(pre);
        return HeadAnswer{HeadAnswer::Kind::Go, {}, known};
    };
    const bool login = head.method == "POST" && path == QLatin1String("/login");
    if (session && !login) return go({Access::Session, false});
    if (head.length == 0 || login) {
        if (login && head.length > kMaxLoginBody)
            return Refused(413, QStringLiteral("本文が大きすぎます。"));
        // Checked by the handler, in its turn.
        return go({Access::Missing, token.has_value() || login});
    }
    // A body: never read without a right password.
    if (!token) return Refused(401, kNeedPassword, challenge);
    if (gate_.Wait(SteadyMs()) > 0 || !waiting_.empty()) {
        if (waiting_.size() >= kMaxWaitingChecks) return Refused(429, kBusyText, {"Retry-After: 1"});
        return go({Access::Missing, true});
    }
    switch (const Access access = CheckPassword(*token, peer)) {
        case Access::Password: return go({access, false});
        case Access::Locked: return Refused(429, kLockedText);
        default: return Refused(401, kNeedPassword, challenge);
    }
}

void WebRemote::OnRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    QTcpSocket* socket = responder.socket();
    Connection& connection = ConnectionOf(socket);
    Prechecked pre{Access::Missing, true};
    if (!connection.heads.empty()) {
        pre = connection.heads.front();
        connection.heads.pop_front();
    }
    Asked asked;
    switch (request.method()) {
        case QHttpServerRequest::Method::Get: asked.method = "GET"; break;
        case QHttpServerRequest::Method::Head: asked.method = "HEAD"; break;
        case QHttpServerRequest::Method::Post: asked.method = "POST"; break;
        default: asked.method = "OTHER"; break;
    }
    asked.path = request.url().path();
    asked.body = request.body();
    for (const auto& field : request.headers()) {
        const QByteArray& v = field.second;
        auto add = [&v](QByteArray& to, const char* separator) { to += (to.isEmpty() ? "" : separator) + v; };
        const QByteArray name = field.first.toLower();
        if (name == "cookie") add(asked.cookie, "; ");
        else if (name == "authorization") add(asked.authorization, ", ");
        else if (name == "origin") add(asked.origin, ", ");
        else if (name == "referer") add(asked.referer, ", ");
        else if (name == "host") add(asked.host, ", ");
        else if (name == "content-type") add(asked.contentType, ", ");
    }
    asked.peer = PeerText(request.remoteAddress());

    auto pending = std::make_unique<Pending>(nextAnswer_++, std::move(responder), asked.method == "HEAD");
    const quint64 id = pending->id;
    connection.answers.push_back(std::move(pending));
    auto run = [this, asked, pre, socket, id] {
        Access access = pre.access;
        const bool login = asked.method == "POST" && asked.path == QLatin1String("/login");
        if (pre.check && !login) {
            const auto token = BearerToken(asked.authorization);
            access = token ? CheckPassword(*token, asked.peer) : Access::Missing;
        }
        Complete(socket, id, Answer(asked, access));
    };
    if (!pre.check) {
        run();
        return;
    }
    // A password to check: in its turn when many are guessing.
    if (waiting_.size() >= kMaxWaitingChecks) {
        Reply busy{429, "application/json", ErrorJson(kBusyText), {{"Retry-After", "1"}}};
        Complete(socket, id, busy);
        return;
    }
    waiting_.push_back(run);
    RunWaitingChecks();
}

void WebRemote::RunWaitingChecks() {
    while (!waiting_.empty()) {
        const qint64 wait = gate_.Wait(SteadyMs());
        if (wait > 0) {
            gateTimer_.start(int(wait));
            return;
        }
        const auto check = std::move(waiting_.front());
        waiting_.pop_front();
        check();
    }
}

void WebRemote::Complete(QTcpSocket* socket, quint64 id, Reply reply) {
    const auto it = connections_.find(socket);
    if (it == connections_.end()) return;  // the client has gone
    auto& answers = it->second.answers;
    for (const auto& p : answers)
        if (p->id == id) {
            p->reply = std::move(reply);
            p->ready = true;
        }
    // In the order the requests came.
    while (!answers.empty() && answers.front()->ready) {
        Pending& p = *answers.front();
        if (socket->isOpen()) {
            QHttpServerResponder& r = p.responder;
            r.writeStatusLine(QHttpServerResponder::StatusCode(p.reply.status));
            if (!p.reply.mime.isEmpty()) r.writeHeader("Content-Type", p.reply.mime);
            r.writeHeader("Content-Length", QByteArray::number(p.reply.body.size()));
            for (const auto& [name, value] : p.reply.headers) r.writeHeader(name, value);
            for (const auto& [name, value] : WebSecurityHeaders()) r.writeHeader(name, value);
            r.writeBody(p.headOnly ? QByteArray() : p.reply.body);
        }
        answers.pop_front();
    }
}

WebRemote::Reply WebRemote::JsonReply(int status, const QJsonObject& object) {
    return {status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

WebRemote::Reply WebRemote::Answer(const Asked& a, Access access) {
    const QString& path = a.path;
    const bool get = a.method == "GET" || a.method == "HEAD";
    const bool post = a.method == "POST";
    auto error = [](int status, const QString& text) {
        return Reply{status, "application/json", ErrorJson(text), {}};
    };
    auto wrongMethod = [&](const char* allow) {
        Reply r = error(405, QStringLiteral("この方法では使えません。"));
        r.headers.emplace_back("Allow", allow);
        return r;
    };
    auto page = [](const QString& name, const QByteArray& mime) {
        return Reply{200, mime, Resource(name), {{"Cache-Control", "no-store"}}};
    };
    auto loginPage = [](int status, const QString& message) {
        QByteArray html = Resource(QStringLiteral("login.html"));
        html.replace("{{message}}", message.toHtmlEscaped().toUtf8());
        return Reply{status, "text/html; charset=utf-8", html, {{"Cache-Control", "no-store"}}};
    };
    // The login page's look; nothing secret.
    if (path == QLatin1String("/style.css")) return get ? page(QStringLiteral("style.css"), "text/css") : wrongMethod("GET, HEAD");
    if (path == QLatin1String("/login")) {
        if (!post) return wrongMethod("POST");
        return Login(a);
    }
    // For monitors and load balancers: no password, no content, only whether it serves.
    if (path == QLatin1String("/healthz")) {
        if (!get) return wrongMethod("GET, HEAD");
        const QStringList problems = problems_ ? problems_() : QStringList();
        QJsonObject body{{"status", problems.isEmpty() ? "ok" : "error"}};
        if (!problems.isEmpty()) body.insert("problems", QJsonArray::fromStringList(problems));
        Reply r = JsonReply(problems.isEmpty() ? 200 : 503, body);
        r.headers.emplace_back("Cache-Control", "no-store");
        return r;
    }

    const bool api = path.startsWith(QLatin1String("/api/"));
    if (access != Access::Session && access != Access::Password) {
        if (access == Access::Locked)
            return api ? error(429, kLockedText) : loginPage(429, kLockedText);
        if (api || access == Access::Wrong) {
            Reply r = error(401, kNeedPassword);
            r.headers.emplace_back("WWW-Authenticate", "Bearer");
            return r;
        }
        if (path == QLatin1String("/") && get) return loginPage(200, {});
        return error(401, kNeedPassword);
    }

    if (path == QLatin1String("/")) return get ? page(QStringLiteral("index.html"), "text/html; charset=utf-8") : wrongMethod("GET, HEAD");
    if (path == QLatin1String("/app.js"))
        return get ? page(QStringLiteral("app.js"), "text/javascript; charset=utf-8") : wrongMethod("GET, HEAD");
    // What the cookie alone allows must come from the board's own page.
    const bool fromOwnPage = access == Access::Password ||
                             (!a.origin.isEmpty() ? OwnOrigin(a.origin, a.host)
                                                  : OwnOrigin(OriginOfUrl(a.referer), a.host));
    const Reply foreign = error(403, QStringLiteral("別のサイトのページからの送信は受け付けません。"));
    if (path == QLatin1String("/logout")) {
        if (!post) return wrongMethod("POST");
        if (!fromOwnPage) return foreign;
        sessions_.Close(CookieValue(a.cookie, kSessionCookie));
        return Reply{303, {}, {}, {{"Location", "/"},
                                    {"Set-Cookie", QByteArray(kSessionCookie) +
                                                       "=; Max-Age=0; Path=/; HttpOnly; SameSite=Strict"}}};
    }
    if (!api) return error(404, QStringLiteral("ありません: %1").arg(path));

    const QString name = path.mid(5);
    const bool query = name == QLatin1String("state") || name == QLatin1String("panel") ||
                       name == QLatin1String("panel.png") || name == QLatin1String("info");
    const CommandEntry* command = RemoteCommands().Find(name.toStdString());
    if (query && !get) return wrongMethod("GET, HEAD");
    if (command && !post) return wrongMethod("POST");
    if (name == QLatin1String("state")) {
        Reply r = JsonReply(200, StatusJson(server_.Status()));
        r.headers.emplace_back("Cache-Control", "no-store");
        return r;
    }
    if (name == QLatin1String("info")) {
        Reply r = JsonReply(200, info_ ? info_() : QJsonObject());
        r.headers.emplace_back("Cache-Control", "no-store");
        return r;
    }
    if (name == QLatin1String("panel")) {
        Reply r = JsonReply(200, PanelJson(server_.Panel()));
        r.headers.emplace_back("Cache-Control", "no-store");
        return r;
    }
    if (name == QLatin1String("panel.png")) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        PanelImage(server_.Panel()).save(&buffer, "PNG");
        return Reply{200, "image/png", png, {{"Cache-Control", "no-store"}}};
    }
    if (!command) return error(404, QStringLiteral("ありません: %1").arg(path));
    if (!fromOwnPage) return foreign;
    return Command(a, *command, access);
}

WebRemote::Reply WebRemote::Command(const Asked& a, const CommandEntry& command, Access access) {
    const QByteArray type = a.contentType.split(';').value(0).trimmed().toLower();
    const bool picture = type == "image/png" || type == "image/bmp" || type == "image/x-ms-bmp";
    // A form of another site can send only text/plain and form types without asking.
    if (access == Access::Session && type != "application/json" && !(picture && TakesPicture(command)))
        return {415, "application/json",
                ErrorJson(QStringLiteral("Content-Type は application/json にしてください (スライドは image/png か image/bmp も)。")),
                {}};
    if (TakesPicture(command)) return Slide(a, command);
    const CommandRequest made = RequestFromJson(command, a.body);
    if (!made.Ok())
        return {made.fault == RequestFault::BadRequest ? 400 : 422, "application/json", ErrorJson(made.reason), {}};
    return Queue(a.peer, made.wireText);
}

WebRemote::Reply WebRemote::Slide(const Asked& a, const CommandEntry& command) {
    const QByteArray type = a.contentType.split(';').value(0).trimmed().toLower();
    QByteArray body = a.body;
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    // The picture's kind from its bytes, whatever it was sent as.
    const QByteArray format = QImageReader::imageFormat(&device).toLower();
    auto refuse = [](const QString& text) { return Reply{422, "application/json", ErrorJson(text), {}}; };
    CommandRequest made;
    if (format == "png" || format == "bmp") {
        made = PictureRequest(command, a.body, format.constData());
    } else if (!format.isEmpty()) {
        return refuse(QStringLiteral("%1 の画像は使えません。").arg(QString::fromLatin1(format.toUpper())) + kPictureWanted);
    } else if (type.startsWith("image/")) {
        return refuse(QStringLiteral("画像として読めません。") + kPictureWanted);
    } else {
        made = RequestFromBody(command, a.body);
    }
    if (!made.Ok())
        return {made.fault == RequestFault::BadRequest ? 400 : 422, "application/json", ErrorJson(made.reason), {}};
    return Queue(a.peer, made.wireText);
}

WebRemote::Reply WebRemote::Queue(const QString& peer, const QByteArray& wireText) {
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
        return {429, "application/json",
                ErrorJson(QString::fromUtf8(command_text::kQueueFull)), {}};
    return JsonReply(202, QJsonObject{{QStringLiteral("queued"), qint64(server_.Status().waiting)}});
}

WebRemote::Reply WebRemote::Login(const Asked& a) {
    auto loginPage = [](int status, const QString& message) {
        QByteArray html = Resource(QStringLiteral("login.html"));
        html.replace("{{message}}", message.toHtmlEscaped().toUtf8());
        return Reply{status, "text/html; charset=utf-8", html, {{"Cache-Control", "no-store"}}};
    };
    const QByteArray given = FormValue(a.body, "password").value_or(QByteArray());
    switch (CheckPassword(given, a.peer)) {
        case Access::Password: break;
        case Access::Locked: return loginPage(429, kLockedText);
        default: return loginPage(401, QStringLiteral("パスワードが違います。"));
    }
    Log(QStringLiteral("%1: logged in").arg(a.peer));
    return Reply{303, {}, {}, {{"Location", "/"},
                                {"Set-Cookie", QByteArray(kSessionCookie) + '=' + sessions_.Open() +
                                                   "; Path=/; HttpOnly; SameSite=Strict"}}};
}

void WebRemote::TakeMirror(QTcpSocket* socket) {
    webSockets_.handleConnection(socket);
    // The handshake is in the socket already, unread.
    QMetaObject::invokeMethod(socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

void WebRemote::OnWebSocket() {
    while (QWebSocket* ws = webSockets_.nextPendingConnection()) {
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
        // The page asks nothing over the mirror but its heartbeat; anything else is dropped.
        connect(ws, &QWebSocket::textMessageReceived, this,
                [this, ws](const QString& text) { AnswerPing(ws, text); });
        const QByteArray message = MirrorMessage();
        m->unsent += message.size();
        ws->sendTextMessage(QString::fromUtf8(message));
    }
}

void WebRemote::AnswerPing(const QWebSocket* ws, const QString& text) {
    if (text != QLatin1String(kMirrorPing)) return;
    for (const auto& mirror : mirrors_) {
        // One that does not read gets no more, pongs included.
        if (mirror->socket != ws || mirror->unsent > kMirrorBacklog) continue;
        mirror->unsent += qint64(sizeof kMirrorPong - 1);
        mirror->socket->sendTextMessage(QLatin1String(kMirrorPong));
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
