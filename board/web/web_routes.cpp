// SPDX-License-Identifier: MIT
#include "web_routes.h"

#include <QBuffer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>

#include "command_catalogue.h"
#include "command_hub.h"
#include "command_request.h"
#include "content_api.h"
#include "peer_address.h"
#include "status_json.h"

namespace glint {
namespace {

using Verb = WebRoute::Verb;
using Gate = WebRoute::Gate;

// Holds the table of paths and decides who gets which answer. Install fills the table and gives Qt
// a rule for each route with an answer; RuleAt serves the listener while only a request's head is
// read. Once the body is in, Routed or Written reserves the answer's place in order_, Begin
// settles any password still to be checked, and Serve tests sign-in, role, verb and origin before
// the route's own function runs. Commands leave through hooks_.submit, which must be set before
// the first one arrives.
const QString kPictureWanted = QStringLiteral("48 × 32 ドットの PNG か BMP を送ってください。");
const char kNoStore[] = "no-store";

QByteArray Resource(const QString& name) {
    QFile file(QStringLiteral(":/web/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WebReply JsonReply(int status, const QJsonObject& object) {
    return {status,
            "application/json",
            QJsonDocument(object).toJson(QJsonDocument::Compact),
            {{"Cache-Control", kNoStore}}};
}

// The resource is read at each request, not when the route is added; the function keeps only its
// name and type.
std::function<WebReply(const WebRequest&, Access)> Page(const QString& name,
                                                        const QByteArray& mime) {
    return [name, mime](const WebRequest&, Access) {
        return WebReply{200, mime, Resource(name), {{"Cache-Control", kNoStore}}};
    };
}

// The message is escaped before it goes into the page, so markup characters in it show as text.
WebReply LoginPage(int status, const QString& message) {
    QByteArray html = Resource(QStringLiteral("login.html"));
    html.replace("{{message}}", message.toHtmlEscaped().toUtf8());
    return {status, "text/html; charset=utf-8", html, {{"Cache-Control", kNoStore}}};
}

// BadRequest becomes 400; every other fault becomes 422, a request that was read but cannot be
// carried out.
WebReply Refused(const CommandRequest& made) {
    return ErrorReply(made.fault == RequestFault::BadRequest ? 400 : 422, made.reason);
}

// Copies what the handlers need out of Qt's request, since Begin may put the work off until after
// the reference to that request has ended.
WebRequest Asked(const QHttpServerRequest& request) {
    WebRequest asked;
    switch (request.method()) {
        case QHttpServerRequest::Method::Get:
            asked.method = "GET";
            break;
        case QHttpServerRequest::Method::Head:
            asked.method = "HEAD";
            break;
        case QHttpServerRequest::Method::Post:
            asked.method = "POST";
            break;
        case QHttpServerRequest::Method::Delete:
            asked.method = "DELETE";
            break;
        case QHttpServerRequest::Method::Put:
            asked.method = "PUT";
            break;
        default:
            asked.method = "OTHER";
            break;
    }
    asked.path = request.url().path();
    asked.body = request.body();
    const std::pair<const char*, QByteArray*> wanted[] = {
        {"cookie", &asked.cookie}, {"authorization", &asked.authorization},
        {"origin", &asked.origin}, {"referer", &asked.referer},
        {"host", &asked.host},     {"content-type", &asked.contentType}};
    for (const auto& [name, value] : request.headers()) {
        // Header names are compared in lower case because HTTP ignores their case. A header sent
        // twice is joined, not overwritten: cookies a=1 and b=2 become "a=1; b=2", while other
        // values are joined with a comma.
        const QByteArray lower = name.toLower();
        for (const auto& [wantedName, to] : wanted)
            if (lower == wantedName)
                *to += (to->isEmpty() ? "" : (lower == "cookie" ? "; " : ", ")) + value;
    }
    asked.peer = PeerText(request.remoteAddress());
    return asked;
}

}  // namespace

WebRoutes::WebRoutes(CommandHub& hub, WebAccess& access, AnswerOrder& order)
    : hub_(hub), access_(access), order_(order) {}

WebRoute& WebRoutes::Add(const QString& path, WebRoute::Verb verb, WebRoute::Gate gate,
                         std::function<WebReply(const WebRequest&, Access)> answer) {
    // Adding a path again replaces the whole route, its head rule and onDelete included. The
    // reference returned lets the caller set these after registration, which works because they
    // are read only when a request comes.
    WebRoute& route =
        routes_.insert_or_assign(path, WebRoute{path, verb, gate, {}, false, std::move(answer)})
            .first->second;
    // Qt's router keeps the first rule of a path, which reads the route at each request.
    if (http_ && route.answer && registered_.insert(path).second) Register(route);
    return route;
}

void WebRoutes::Register(const WebRoute& route) {
    // Qt's router takes the pattern as a regular expression; unescaped, the dot of /api/panel.png
    // would match any character there.
    const QString pattern = QRegularExpression::escape(route.path);
    // The rules keep the address of the table's entry, so that entry must stay where it is for as
    // long as the server can call them.
    const WebRoute* r = &route;
    // HEAD first: Qt's router would write a body; the same answer goes without it.
    http_->route(pattern, QHttpServerRequest::Method::Head,
                 [this, r](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     Written(r, request, std::move(responder));
                 });
    // Every known method is let in, not just the route's own, so that a wrong one reaches Serve
    // and gets its 405 with an Allow header.
    http_->route(pattern, QHttpServerRequest::Method::AnyKnown,
                 [this, r](const QHttpServerRequest& request) { return Routed(*r, request); });
}

void WebRoutes::Install(QHttpServer& http) {
    routes_.clear();
    registered_.clear();
    http_ = &http;
    // make runs at each request, so the answer shows the state of that moment and not that of
    // Install.
    auto json = [](std::function<QJsonObject()> make) {
        return
            [make = std::move(make)](const WebRequest&, Access) { return JsonReply(200, make()); };
    };
    // The login page's look; nothing secret.
    Add("/style.css", Verb::Get, Gate::Open, Page(QStringLiteral("style.css"), "text/css"));
    // The login form holds one password; nothing larger is read without one.
    Add("/login", Verb::Post, Gate::Open, [this](const WebRequest& a, Access) {
        return Login(a);
    }).head.formLimit = 1024;
    // For monitors and load balancers: no password, no content, only whether it serves.
    Add("/healthz", Verb::Get, Gate::Open, [this](const WebRequest&, Access) { return Health(); });
    Add("/", Verb::Get, Gate::Signed,
        Page(QStringLiteral("index.html"), "text/html; charset=utf-8"))
        .loginWhenSignedOut = true;
    Add("/app.js", Verb::Get, Gate::Signed,
        Page(QStringLiteral("app.js"), "text/javascript; charset=utf-8"));
    Add("/logout", Verb::Post, Gate::OwnPage, [this](const WebRequest& a, Access) {
        // The 303 turns the POST into a GET of "/", where a browser whose session has ended is
        // shown the login page.
        const QByteArray ended = access_.CloseSession(a.cookie);
        return WebReply{303, {}, {}, {{"Location", "/"}, {"Set-Cookie", ended}}};
    });
    // There is no answer function because an allowed upgrade leaves HTTP at the head. A plain GET
    // from a signed-in client finds nothing through Served and ends as 404.
    Add("/ws", Verb::Get, Gate::Signed, {}).head.mirror = true;
    Add("/api/state", Verb::Get, Gate::Signed, json([this] { return hub_.State(); }));
    Add("/api/info", Verb::Get, Gate::Signed,
        json([this] { return hooks_.info ? hooks_.info() : QJsonObject(); }));
    Add("/api/panel", Verb::Get, Gate::Signed, json([this] { return PanelJson(hub_.Panel()); }));
    Add("/api/panel.png", Verb::Get, Gate::Signed, [this](const WebRequest&, Access) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        PanelImage(hub_.Panel()).save(&buffer, "PNG");
        return WebReply{200, "image/png", png, {{"Cache-Control", kNoStore}}};
    });
    for (const CommandEntry* entry : RemoteCommands().Entries()) {
        const std::string name = entry->name;
        Add(QStringLiteral("/api/") + QString::fromStdString(name), Verb::Post, Gate::OwnPage,
            [this, name](const WebRequest& a, Access access) { return Command(a, name, access); })
            .head.role = WebRole::Operator;
    }
    // Web-only forms of board commands: every notification, one by its id,
    // and what the web and MQTT left waiting in server mode's queue.
    routes_.at(QStringLiteral("/api/") + QString::fromLatin1(kNotifyCommand)).onDelete =
        [this](const WebRequest& a, Access) {
            CommandValues all;
            all.flags["all"] = true;
            return BoardCommand(a, kDismissCommand, all);
        };
    WebRoute& one = Add(QStringLiteral("/api/notify/"), Verb::Delete, Gate::OwnPage,
                        [this](const WebRequest& a, Access) {
                            CommandValues id;
                            // Section 3 is what follows the third slash: /api/notify/42 gives
                            // "42".
                            id.texts["id"] = a.path.section(u'/', 3).toStdString();
                            return BoardCommand(a, kDismissCommand, id);
                        });
    // Qt's rule matches only the bare path, so /api/notify/42 comes in through the missing
    // handler, where Find uses this flag.
    one.prefix = true;
    one.head.role = WebRole::Operator;
    Add(QStringLiteral("/api/queue"), Verb::Delete, Gate::OwnPage,
        [this](const WebRequest& a, Access) { return BoardCommand(a, kClearCommand, {}); })
        .head.role = WebRole::Operator;
    // Who is asking, for the pages to show what the role may do.
    Add("/api/me", Verb::Get, Gate::Signed, [](const WebRequest& a, Access) {
        return JsonReply(200, {{"role", QString::fromLatin1(WebRoleName(a.who.role))},
                               {"token", QString::fromStdString(a.who.token)}});
    });
    // The content, schedule and admin pages; their API answers an admin only.
    for (const auto& [name, mime] : {std::pair{"manage.js", "text/javascript; charset=utf-8"},
                                     std::pair{"manage.css", "text/css"},
                                     std::pair{"content.js", "text/javascript; charset=utf-8"},
                                     std::pair{"schedule.js", "text/javascript; charset=utf-8"},
                                     std::pair{"admin.js", "text/javascript; charset=utf-8"}})
        Add(QStringLiteral("/") + QLatin1String(name), Verb::Get, Gate::Signed,
            Page(QLatin1String(name), mime));
    for (const char* page : {"content", "schedule", "admin"})
        Add(QStringLiteral("/") + QLatin1String(page), Verb::Get, Gate::Signed,
            Page(QLatin1String(page) + QStringLiteral(".html"), "text/html; charset=utf-8"))
            .loginWhenSignedOut = true;
    for (const QString& path : ContentApi::Paths()) {
        // The dereference needs a PUT rule for every path that ContentApi::Paths() lists. Its role
        // and body limit then hold for all methods of the path, as the route takes any verb and
        // leaves the choice to the content API.
        const ContentApi::Rule rule = *ContentApi::RuleFor("PUT", path);
        WebRoute& route =
            Add(path, Verb::Any, Gate::OwnPage,
                [this](const WebRequest& a, Access access) { return Content(a, access); });
        route.head.role = rule.role;
        route.head.bodyLimit = rule.bodyLimit;
    }

    // Takes whatever Qt has no rule for: paths below a prefix route, routes without an answer, and
    // unknown paths. They go through Begin and Serve like the rest, so sign-in is tested before a
    // 404 is given.
    http.setMissingHandler(
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            Written(Served(request.url().path()), request, std::move(responder));
        });
    http.afterRequest(
        [](QHttpServerResponse&& response) { return WithCommonHeaders(std::move(response)); });
}

HeadRule WebRoutes::RuleAt(const std::string& path) const {
    // Find and not Served: /ws has no answer function, yet its mirror flag is needed here. An
    // unknown path gets the default rule.
    const WebRoute* route = Find(QString::fromStdString(path));
    return route ? route->head : HeadRule{};
}

const WebRoute* WebRoutes::Find(const QString& path) const {
    if (const auto it = routes_.find(path); it != routes_.end()) return &it->second;
    // Without an exact match, the path is cut after its last slash and must name a prefix route:
    // /api/notify/42 looks up /api/notify/. Only one level is tried, so /api/notify/4/2 looks up
    // /api/notify/4/ and finds nothing.
    const auto under = routes_.find(path.left(path.lastIndexOf(u'/') + 1));
    return under != routes_.end() && under->second.prefix && under->first != path ? &under->second
                                                                                  : nullptr;
}

const WebRoute* WebRoutes::Served(const QString& path) const {
    const WebRoute* route = Find(path);
    return route && route->answer ? route : nullptr;
}

QFuture<QHttpServerResponse> WebRoutes::Routed(const WebRoute& route,
                                               const QHttpServerRequest& request) {
    // This kind of handler gets no responder to ask for its socket, so the listener tells which
    // connection is being read; that holds only during this call.
    QTcpSocket* socket = hooks_.serving ? hooks_.serving() : nullptr;
    QFuture<QHttpServerResponse> future;
    // The place is reserved before Begin, which may complete it at once or after a password check;
    // the id ties the answer to its place either way.
    const quint64 id = order_.Later(socket, future);
    Begin(&route, Asked(request), socket, id);
    return future;
}

void WebRoutes::Written(const WebRoute* route, const QHttpServerRequest& request,
                        QHttpServerResponder&& responder) {
    QTcpSocket* socket = responder.socket();
    // A HEAD request goes the whole way of a GET, so its status is the same; order_ is told to
    // leave out the body.
    const bool headOnly = request.method() == QHttpServerRequest::Method::Head;
    const quint64 id = order_.Later(socket, std::move(responder), headOnly);
    Begin(route, Asked(request), socket, id);
}

void WebRoutes::Begin(const WebRoute* route, WebRequest asked, QTcpSocket* socket, quint64 id) {
    // Taken first and for every request, even one without a route, to keep the verdicts in step
    // with the requests of this socket.
    const Prechecked pre = order_.TakeHead(socket);
    // The login form checks its own password.
    const bool form = route && route->head.formLimit > 0 && asked.Post();
    // Holds asked and pre by value, because InTurn may call it after Begin has returned.
    auto run = [this, route, asked, pre, socket, id, form]() mutable {
        Access access = pre.access;
        asked.who = pre.who;
        // pre.check means the head carried a password not yet tested. Its result replaces the
        // verdict's access and fills in who is asking; a login form skips this but still waits its
        // turn.
        if (pre.check && !form)
            access = access_.CheckBearer(asked.authorization, asked.peer, &asked.who);
        order_.Complete(socket, id, Serve(route, asked, access));
    };
    if (!pre.check) {
        run();
        return;
    }
    // A password to check: in its turn when many are guessing.
    if (!access_.InTurn(run)) {
        // False from InTurn means the check was not taken on, so the reserved place is completed
        // here; left open, it would hold up the later answers of this connection.
        WebReply busy = ErrorReply(429, RefusalText(AccessRefusal::Busy));
        busy.headers.emplace_back("Retry-After", "1");
        order_.Complete(socket, id, busy);
    }
}

// The order of the tests matters. Sign-in comes before the 404, so a signed-out caller learns
// nothing from an unknown API path; role comes before verb, and origin last. A request with a
// bearer password skips the origin test, since a browser does not add that header by itself as it
// does a cookie. Origin is used when sent, Referer otherwise.
WebReply WebRoutes::Serve(const WebRoute* route, const WebRequest& a, Access access) const {
    const bool api = a.path.startsWith(QLatin1String("/api/"));
    const bool signedIn = access == Access::Session || access == Access::Password;
    if (!signedIn && (!route || route->gate != Gate::Open)) {
        const QString locked = RefusalText(AccessRefusal::Locked);
        if (access == Access::Locked) return api ? ErrorReply(429, locked) : LoginPage(429, locked);
        WebReply need = ErrorReply(401, RefusalText(AccessRefusal::NeedPassword));
        // API clients, and anyone who sent a wrong password, get a plain 401 with a challenge
        // instead of the login form, which a program could not use.
        if (api || access == Access::Wrong) {
            need.headers.emplace_back("WWW-Authenticate", "Bearer");
            return need;
        }
        // Only pages marked for it turn into the login form. A signed-out request for /app.js gets
        // the 401, as HTML in place of a script would only fail in the browser.
        if (route && route->loginWhenSignedOut && a.Get()) return LoginPage(200, {});
        return need;
    }
    if (!route) return ErrorReply(404, QStringLiteral("ありません: %1").arg(a.path));
    if (route->gate != Gate::Open && !RoleAllows(a.who.role, route->head.role))
        return ErrorReply(403, QStringLiteral("%1 の役割ではこの操作はできません。")
                                   .arg(QString::fromLatin1(WebRoleName(a.who.role))));
    // onDelete adds a second verb to a route whose own verb is another, so DELETE passes here
    // although fits is false.
    const bool deleting = a.Delete() && route->onDelete;
    const bool fits = route->verb == Verb::Any    ? true
                      : route->verb == Verb::Get  ? a.Get()
                      : route->verb == Verb::Post ? a.Post()
                                                  : a.Delete();
    if (!fits && !deleting) {
        WebReply wrong = ErrorReply(405, QStringLiteral("この方法では使えません。"));
        // HTTP wants a 405 to name the methods that work: a POST to /api/state is told "GET,
        // HEAD", a GET of the notify command's path "POST, DELETE".
        wrong.headers.emplace_back("Allow", route->verb == Verb::Get    ? "GET, HEAD"
                                            : route->onDelete           ? "POST, DELETE"
                                            : route->verb == Verb::Post ? "POST"
                                                                        : "DELETE");
        return wrong;
    }
    // What the cookie alone allows must come from the board's own page.
    if (route->gate == Gate::OwnPage && access != Access::Password &&
        !(!a.origin.isEmpty() ? OwnOrigin(a.origin, a.host)
                              : OwnOrigin(OriginOfUrl(a.referer), a.host)))
        return ErrorReply(403, QStringLiteral("別のサイトのページからの送信は受け付けません。"));
    return deleting ? route->onDelete(a, access) : route->answer(a, access);
}

WebReply WebRoutes::Health() const {
    const QStringList problems = hooks_.problems ? hooks_.problems() : QStringList();
    QJsonObject body{{"status", problems.isEmpty() ? "ok" : "error"}};
    if (!problems.isEmpty()) body.insert("problems", QJsonArray::fromStringList(problems));
    // The status alone tells a monitor the result: no problems gives 200, one or more gives 503
    // with their texts in the body.
    return JsonReply(problems.isEmpty() ? 200 : 503, body);
}

WebReply WebRoutes::Login(const WebRequest& a) const {
    // A form without the field is checked as an empty password, so it takes the same path as any
    // other guess.
    const QByteArray given = FormValue(a.body, "password").value_or(QByteArray());
    WebIdentity who;
    switch (access_.Check(given, a.peer, &who)) {
        case Access::Password:
            break;
        case Access::Locked:
            return LoginPage(429, RefusalText(AccessRefusal::Locked));
        default:
            return LoginPage(401, QStringLiteral("パスワードが違います。"));
    }
    WebLog(
        QStringLiteral("%1: logged in as %2").arg(a.peer, QString::fromStdString(who.Describe())));
    // After the 303 the browser fetches "/" with its new cookie, and reloading that page does not
    // send the password again.
    return {303, {}, {}, {{"Location", "/"}, {"Set-Cookie", access_.OpenSession(who)}}};
}

WebReply WebRoutes::Command(const WebRequest& a, const std::string& name, Access access) const {
    const CommandEntry* command = RemoteCommands().Find(name);
    if (!command) return ErrorReply(404, QStringLiteral("ありません: %1").arg(a.path));
    // Parameters are cut off before comparing: "Application/JSON; charset=utf-8" becomes
    // "application/json". The type is demanded only of a session; a client that sends its password
    // with the request may leave it out.
    const QByteArray type = a.contentType.split(';').value(0).trimmed().toLower();
    const bool picture = type == "image/png" || type == "image/bmp" || type == "image/x-ms-bmp";
    // A form of another site can send only text/plain and form types without asking.
    if (access == Access::Session && type != "application/json" &&
        !(picture && TakesPicture(*command)))
        return ErrorReply(415, QStringLiteral("Content-Type は application/json にしてください "
                                              "(スライドは image/png か image/bmp も)。"));
    if (TakesPicture(*command)) return Slide(a, *command);
    const CommandRequest made = RequestFromJson(*command, a.body);
    return made.Ok() ? hooks_.submit(a.peer, *command, made) : Refused(made);
}

WebReply WebRoutes::BoardCommand(const WebRequest& a, std::string_view name,
                                 const CommandValues& values) const {
    // The name must be in the catalogue, as the result of Find is used unchecked; the callers pass
    // fixed command names. The values come from the path or the route, not from a body, and still
    // go through Build, so a bad id is refused like any other bad value.
    const CommandEntry& entry = *RemoteCommands().Find(name);
    const CommandOutcome checked = RemoteCommands().Build(entry, values);
    CommandRequest made;
    made.fault = checked.fault;
    made.reason = QString::fromStdString(checked.reason);
    made.values = checked.values;
    return made.Ok() ? hooks_.submit(a.peer, entry, made) : Refused(made);
}

WebReply WebRoutes::Slide(const WebRequest& a, const CommandEntry& command) const {
    const QByteArray type = a.contentType.split(';').value(0).trimmed().toLower();
    // QBuffer needs an array it may write to, and a is const, hence the copy.
    QByteArray body = a.body;
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    // The picture's kind from its bytes, whatever it was sent as.
    const QByteArray format = QImageReader::imageFormat(&device).toLower();
    // Four cases: PNG or BMP bytes make a picture request, even if labelled as the other kind;
    // another format Qt recognises, such as GIF, is 422 with its name; unrecognised bytes sent as
    // image/ are 422 as unreadable; anything else is read as an ordinary command body.
    CommandRequest made;
    if (format == "png" || format == "bmp")
        made = PictureRequest(command, a.body, format.constData());
    else if (!format.isEmpty())
        return ErrorReply(
            422,
            QStringLiteral("%1 の画像は使えません。").arg(QString::fromLatin1(format.toUpper())) +
                kPictureWanted);
    else if (type.startsWith("image/"))
        return ErrorReply(422, QStringLiteral("画像として読めません。") + kPictureWanted);
    else
        made = RequestFromBody(command, a.body);
    return made.Ok() ? hooks_.submit(a.peer, command, made) : Refused(made);
}

WebReply WebRoutes::Content(const WebRequest& a, Access access) const {
    // The program attaches the board's content; a remote without it has none.
    if (!content_) return ErrorReply(503, QStringLiteral("このボードのコンテンツは扱えません。"));
    // A form of another site can send only text/plain and form types without asking.
    const QByteArray type = a.contentType.split(';').value(0).trimmed().toLower();
    // Only POST needs this test, since an HTML form cannot send PUT or DELETE. As in Command, it
    // applies to a session and not to a password sent with the request.
    if (a.Post() && access == Access::Session && type != "application/json")
        return ErrorReply(415, QStringLiteral("Content-Type は application/json にしてください。"));
    // The method and the caller's identity go along because the route takes any verb; the content
    // API picks the action and its status is passed on unchanged.
    const ContentAnswer answer = content_->Answer({a.method, a.path, a.body, a.peer, a.who});
    return {answer.status, answer.mime, answer.body, {{"Cache-Control", kNoStore}}};
}

}  // namespace glint
