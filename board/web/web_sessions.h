// SPDX-License-Identifier: MIT
// Who is signed in to the web remote and how: the password (lock-out of an
// address after wrong tries, the board-wide pace of checks while many guess,
// the checks waiting for their turn), the browser sessions behind the
// cookie, and the verdict on a request's head before its body is read.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>

#include "request_guard.h"
#include "web_auth.h"
#include "web_listener.h"

namespace glint {

// The session cookie's name.
inline constexpr char kSessionCookie[] = "glint_session";
// Password checks that may wait for their turn at once; more are refused.
inline constexpr size_t kMaxWaitingChecks = 32;

// The refusals of the password, in the words the page shows.
inline constexpr char kLockedText[] = "パスワードの誤りが続いたため、1 分間受け付けません。";
inline constexpr char kNeedPassword[] = "パスワードが必要です。";
inline constexpr char kBusyText[] =
    "パスワードの確認が混み合っています。しばらくしてから試してください。";

// How a request came in.
enum class Access { Session, Password, Missing, Wrong, Locked };

// What the head told about a request's access, for its handler (in order).
struct Prechecked {
    Access access = Access::Missing;
    bool check = false;  // a password check is still to be made (in its turn)
};

// What the route of a head allows before the password is known.
struct HeadRule {
    bool mirror = false;   // a WebSocket upgrade opens the mirror here
    size_t formLimit = 0;  // a POST body read without the password, up to this (0: none)
};

// Whether Origin is "http://HOST" or "https://HOST" for the Host the browser asked for.
bool OwnOrigin(QByteArray origin, const QByteArray& host);
// "scheme://host[:port]" of a URL (a Referer); empty when it has no host.
QByteArray OriginOfUrl(const QByteArray& url);

class WebAccess : public QObject {
    Q_OBJECT
public:
    using Logger = WebListener::Logger;
    WebAccess(qint64 checkTurnMs, Logger log, QObject* parent = nullptr);

    // A new password logs every browser out.
    void SetPassword(const QString& password);
    const QString& Password() const { return password_; }

    // The verdict on a head: go on (with what the handler needs), open the
    // mirror, or refuse before the body is read.
    struct Verdict {
        HeadAnswer answer;
        Prechecked pre;
    };
    Verdict AtHead(const RequestHead& head, const QHostAddress& from, const HeadRule& rule);

    // Runs check now, or in its turn while the pace is in force; false (and
    // nothing run) when too many wait already.
    bool InTurn(std::function<void()> check);
    Access Check(const QByteArray& given, const QString& peer);
    // The access of an Authorization header: Missing without a bearer token.
    Access CheckBearer(const QByteArray& authorization, const QString& peer);

    // A session for a right password: the Set-Cookie value.
    QByteArray OpenSession();
    // The Set-Cookie value that ends the session of a Cookie header.
    QByteArray CloseSession(const QByteArray& cookies);

private:
    void RunWaiting();
    bool Busy() const;

    Logger log_;
    QString password_;
    LockOut lockOut_;
    PasswordGate gate_;
    std::deque<std::function<void()>> waiting_;
    QTimer gateTimer_;
    WebSessions sessions_;
};

}  // namespace glint
