// SPDX-License-Identifier: MIT
// Who is signed in to the web remote and how: the password (lock-out of an
// address after wrong tries, the board-wide pace of checks while many guess,
// the checks waiting for their turn), the browser sessions behind the
// cookie, and the verdict on a request's head before its body is read.
#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

#include "request_guard.h"
#include "web_auth.h"
#include "web_credentials.h"
#include "web_listener.h"

namespace glint {

// The session cookie's name.
inline constexpr char kSessionCookie[] = "glint_session";
// Password checks that may wait for their turn at once; more are refused.
inline constexpr size_t kMaxWaitingChecks = 32;

// The refusals of the password, in the words the page shows: locked out,
// none or a wrong one, too many checks waiting.
enum class AccessRefusal { Locked, NeedPassword, Busy };
QString RefusalText(AccessRefusal refusal);

// How a request came in.
enum class Access { Session, Password, Missing, Wrong, Locked };

// What the head told about a request's access, for its handler (in order).
struct Prechecked {
    Access access = Access::Missing;
    bool check = false;  // a password check is still to be made (in its turn)
    WebIdentity who;     // who the session or password is, when known
};

// What the route of a head allows before the password is known.
struct HeadRule {
    bool mirror = false;             // a WebSocket upgrade opens the mirror here
    size_t formLimit = 0;            // a POST body read without the password, up to this (0: none)
    WebRole role = WebRole::Viewer;  // who may use the route
    size_t bodyLimit = kMaxRequestBody;  // the most body bytes, read only after the password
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

    // The passwords and tokens to check against (they must outlive this);
    // new ones log every browser out.
    void SetCredentials(WebCredentials& credentials);
    WebCredentials& Credentials() { return *credentials_; }
    // The passwords and tokens of a settings store, held here.
    void LoadCredentials(ProfileStore& store);
    // One admin password, held in memory only (a board's tests, a demo);
    // why it was refused (too short), else empty.
    QString SetPassword(const QString& password);
    // Every browser logs in again (a password changed).
    void CloseSessions() { sessions_.Clear(); }
    bool HasSecret() const { return credentials_->HasSecret(); }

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
    // who (when given) is told whom a right password or token proved.
    Access Check(const QByteArray& given, const QString& peer, WebIdentity* who = nullptr);
    // The access of an Authorization header: Missing without a bearer token.
    Access CheckBearer(const QByteArray& authorization, const QString& peer,
                       WebIdentity* who = nullptr);

    // A session for who logged in: the Set-Cookie value.
    QByteArray OpenSession(const WebIdentity& who);
    // The Set-Cookie value that ends the session of a Cookie header.
    QByteArray CloseSession(const QByteArray& cookies);

private:
    void RunWaiting();
    bool Busy() const;

    Logger log_;
    MemoryProfileStore ownStore_;
    WebCredentials own_;
    WebCredentials* credentials_ = &own_;
    LockOut lockOut_;
    PasswordGate gate_;
    std::deque<std::function<void()>> waiting_;
    QTimer gateTimer_;
    WebSessions sessions_;
};

}  // namespace glint
