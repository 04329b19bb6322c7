// SPDX-License-Identifier: MIT
// The board's content, settings, schedule and API tokens over HTTP: what
// each path and method does, who may use it and how large its body may be.
// The engine checks and stores (content_store, settings_api,
// web_credentials); this part reads and writes JSON, names the HTTP status
// and logs every change with who made it and from where, never what it holds.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>

#include "settings_rules.h"
#include "web_credentials.h"

namespace glint {

class Board;

inline constexpr size_t kMaxAnimationBody = size_t{1} << 20;  // an .ani or a GIF
inline constexpr size_t kMaxContentBody = 16 * 1024;          // everything else

struct ContentRequest {
    QByteArray method;  // "GET", "HEAD", "PUT", "POST", "DELETE"
    QString path;
    QByteArray body;
    QString peer;
    WebIdentity who;
};

struct ContentAnswer {
    int status = 200;
    QByteArray mime = "application/json";
    QByteArray body;
};

class ContentApi {
public:
    struct Hooks {
        // A new port or address for the TCP remotes (the dialog's OK replaces the listener).
        ReplaceListenerFn replaceListener;
        // The settings file the board uses: kept 0600 while it holds a hash.
        QString settingsFile;
    };
    ContentApi(Board& board, WebCredentials& credentials, Hooks hooks = {});
    void SetCredentials(WebCredentials& credentials) { credentials_ = &credentials; }
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // What a request for path needs before its body is read: the role, and
    // the most body bytes it may have. nullopt: no path of this API.
    struct Rule {
        WebRole role = WebRole::Admin;
        size_t bodyLimit = kMaxContentBody;
    };
    static std::optional<Rule> RuleFor(const QByteArray& method, const QString& path);
    // Whether path is one of this API's, and all of them (for the router).
    static bool Owns(const QString& path);
    static QStringList Paths();

    // The answer to a request whose identity has been checked.
    ContentAnswer Answer(const ContentRequest& request);

private:
    ContentAnswer Content(const ContentRequest& request);
    ContentAnswer Settings(const ContentRequest& request);
    ContentAnswer Schedule(const ContentRequest& request);
    ContentAnswer Tokens(const ContentRequest& request);
    void Logged(const ContentRequest& request, const QString& what) const;

    Board& board_;
    WebCredentials* credentials_;
    Hooks hooks_;
};

}  // namespace glint
