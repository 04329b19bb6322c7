// SPDX-License-Identifier: MIT
// The web remote's routes on Qt's HTTP server, one table: each path with its
// method, who may use it and its answer; a route per command of the
// catalogue (/api/NAME), so a command added there is a route with no other
// change. A request first gets its access (a password check waits its turn),
// then the route's method is checked, then whether a cookie-only request came
// from the board's own page; only then does the route answer.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "command_catalogue.h"
#include "web_answers.h"
#include "web_sessions.h"

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

namespace glint {

class CommandHub;
class ContentApi;
struct CommandEntry;
struct CommandRequest;

// A request as its answer needs it, kept after the HTTP server let go of it.
struct WebRequest {
    QByteArray method;  // "GET", "HEAD", "POST", "DELETE" or "OTHER"
    QString path;
    QByteArray body;
    QByteArray cookie, authorization, origin, referer, host, contentType;
    QString peer;
    WebIdentity who;  // once its access is known
    bool Get() const { return method == "GET" || method == "HEAD"; }
    bool Post() const { return method == "POST"; }
    bool Delete() const { return method == "DELETE"; }
};

struct WebRoute {
    // Get: GET and HEAD; Any: every method, the answer tells them apart.
    enum class Verb { Get, Post, Delete, Any };
    enum class Gate {
        Open,     // anyone (the login page's look, the login, health)
        Signed,   // a session or the password
        OwnPage,  // as Signed, and with the cookie alone only from the board's own page
    };
    QString path;
    Verb verb = Verb::Get;
    Gate gate = Gate::Signed;
    HeadRule head;                    // what its head allows before the password is known
    bool loginWhenSignedOut = false;  // a GET without access shows the login form
    // Empty: the path is no route of the HTTP server (the mirror's).
    std::function<WebReply(const WebRequest&, Access)> answer;
    // What DELETE answers on the same path; empty: it is not allowed.
    std::function<WebReply(const WebRequest&, Access)> onDelete = {};
    // A path ending in '/' that serves every path under it (DELETE /api/notify/ID).
    bool prefix = false;
};

class WebRoutes {
public:
    struct Hooks {
        std::function<QStringList()> problems;  // GET /healthz
        std::function<QJsonObject()> info;      // GET /api/info
        // Hands a command read for peer to the board: its answer.
        std::function<WebReply(const QString& peer, const CommandEntry& entry,
                               const CommandRequest& request)>
            submit;
        // The connection whose request the HTTP server reads now.
        std::function<QTcpSocket*()> serving;
    };
    WebRoutes(CommandHub& hub, WebAccess& access, AnswerOrder& order);
    Hooks& Use() { return hooks_; }
    // The board's content, settings and tokens (null: answered 503).
    void SetContent(ContentApi* content) { content_ = content; }

    // Builds the table (with the catalogue's commands as they are now) and
    // puts it on http, with the common headers.
    void Install(QHttpServer& http);
    // A route of the table (served at once once installed), for its other
    // rules to be set; a path added again takes the new route.
    WebRoute& Add(const QString& path, WebRoute::Verb verb, WebRoute::Gate gate,
                  std::function<WebReply(const WebRequest&, Access)> answer);
    // What the head of a request for path may do before the password is known.
    HeadRule RuleAt(const std::string& path) const;

private:
    void Register(const WebRoute& route);
    // The route of path, or of the prefix route it lies under.
    const WebRoute* Find(const QString& path) const;
    const WebRoute* Served(const QString& path) const;
    QFuture<QHttpServerResponse> Routed(const WebRoute& route, const QHttpServerRequest& request);
    void Written(const WebRoute* route, const QHttpServerRequest& request,
                 QHttpServerResponder&& responder);
    // Access first (in its turn when a check is due), then the answer, in order.
    void Begin(const WebRoute* route, WebRequest asked, QTcpSocket* socket, quint64 id);
    WebReply Serve(const WebRoute* route, const WebRequest& asked, Access access) const;

    WebReply Health() const;
    WebReply Login(const WebRequest& asked) const;
    WebReply Command(const WebRequest& asked, const std::string& name, Access access) const;
    WebReply Slide(const WebRequest& asked, const CommandEntry& command) const;
    WebReply Content(const WebRequest& asked, Access access) const;
    // A board command of no body but its values (the DELETE routes).
    WebReply BoardCommand(const WebRequest& asked, std::string_view name,
                          const CommandValues& values) const;

    CommandHub& hub_;
    WebAccess& access_;
    AnswerOrder& order_;
    Hooks hooks_;
    ContentApi* content_ = nullptr;
    QHttpServer* http_ = nullptr;
    std::map<QString, WebRoute> routes_;
    std::set<QString> registered_;  // the paths on the HTTP server
};

}  // namespace glint
