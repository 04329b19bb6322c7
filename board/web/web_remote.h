// SPDX-License-Identifier: MIT
// The web remote of server mode: the page, the JSON API and the live panel
// mirror over WebSocket, behind the password. Its commands go into the
// board server's queue as one more command source per client address; it
// never runs a command itself and never waits on the network. Every request
// gets its answer, in order, pipelined or not.
#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "allow_list.h"
#include "content_api.h"
#include "log_throttle.h"
#include "web_answers.h"
#include "web_listener.h"
#include "web_mirror.h"
#include "web_routes.h"
#include "web_sessions.h"

class QHttpServer;

namespace glint {

class CommandHub;

class WebRemote : public QObject {
    Q_OBJECT
public:
    WebRemote(CommandHub& hub, QObject* parent = nullptr, WebLimits limits = {});
    ~WebRemote() override;

    // The passwords and tokens it checks (outliving it), and the settings
    // file and listener its content API changes.
    void SetCredentials(WebCredentials& credentials);
    // Those of the settings store (StartWebAccess has read it once already).
    void LoadCredentials(ProfileStore& store);
    // A new admin password (its hash stored; every browser logs in again),
    // for the settings dialog to show once; empty when it could not be saved.
    QString NewAdminPassword(ProfileStore& store, const QString& settingsFile);
    // The board's content, settings, schedule and tokens, attached by the
    // program (null: those routes answer 503); it checks with these credentials.
    void SetContent(ContentApi* content);
    WebCredentials& Credentials() { return access_.Credentials(); }
    // One admin password in memory only, for a board run by tests.
    void SetPassword(const QString& password);
    // Who may connect (empty: everyone); the TCP remotes' list.
    void SetAllowList(AllowList allow);
    // Listens on port (0: a free one) at address; false and ErrorText when it
    // cannot, or when there is no password or token to check.
    bool Start(int port, const QHostAddress& address = QHostAddress(QHostAddress::Any));
    int Port() const { return port_; }
    QString ErrorText() const { return error_; }
    // "http://HOST:PORT/" with this machine's first non-loopback address
    // (or the listen address when one is set).
    QString Url() const;
    int Mirrors() const { return mirror_.Mirrors(); }
    // Places taken: HTTP connections and mirrors.
    int HttpConnections() const { return tcp_ ? tcp_->HttpConnections() : 0; }
    int MirrorPlaces() const { return tcp_ ? tcp_->MirrorConnections() : 0; }
    // What GET /healthz (no password: what is wrong, naming no content) and
    // GET /api/info (any signed-in client) answer; unset: healthy, no info.
    void SetHealth(std::function<QStringList()> problems, std::function<QJsonObject()> info) {
        routes_.Use().problems = std::move(problems);
        routes_.Use().info = std::move(info);
    }

    // The routes, for the board's other routes (WebRoutes::Add); the
    // catalogue's commands have theirs already.
    WebRoutes& Routes() { return routes_; }

private:
    WebReply Submit(const QString& peer, const CommandEntry& entry, const CommandRequest& request);
    void Refusal(const std::string& reason, const QString& line);

    CommandHub& hub_;
    WebLimits limits_;
    LogThrottle throttle_;
    QTimer throttleTimer_;
    WebAccess access_;
    AnswerOrder order_;
    WebMirror mirror_;
    ContentApi* content_ = nullptr;
    WebRoutes routes_;
    std::unique_ptr<QHttpServer> http_;
    WebListener* tcp_ = nullptr;  // owned by http_
    AllowList allow_;
    std::map<QString, quint64> sources_;  // command source per client address
    QHostAddress address_;
    int port_ = 0;
    QString error_;
    QString passwordRefused_;  // why SetPassword's password was not taken
};

}  // namespace glint
