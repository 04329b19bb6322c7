// SPDX-License-Identifier: MIT
#include "web_sessions.h"

#include <QUrl>

#include "peer_address.h"

namespace glint {
namespace {

// The login form holds one password; nothing larger is read without one.
const QString kFormTooLarge = QStringLiteral("本文が大きすぎます。");

// A refusal the guard sends before the HTTP server reads the request.
HeadAnswer Refused(int status, const QString& text, const QList<QByteArray>& headers = {}) {
    // The false marks the connection as holding no session, the same flag a Go answer fills from
    // known.
    return {HeadAnswer::Kind::Refuse, WebListener::RawAnswer(status, text, headers), false};
}

}  // namespace

// Busy leaves the switch and gets the text after it, so the function returns a text for a value
// outside the enum too.
QString RefusalText(AccessRefusal refusal) {
    switch (refusal) {
        case AccessRefusal::Locked:
            return QStringLiteral("パスワードの誤りが続いたため、1 分間受け付けません。");
        case AccessRefusal::NeedPassword:
            return QStringLiteral("パスワードが必要です。");
        case AccessRefusal::Busy:
            break;
    }
    return QStringLiteral("パスワードの確認が混み合っています。しばらくしてから試してください。");
}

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
    // port() is -1 when the URL names none; it is then left out.
    if (u.port() != -1) origin += ':' + QString::number(u.port());
    return origin.toUtf8();
}

WebAccess::WebAccess(qint64 checkTurnMs, Logger log, QObject* parent)
    : QObject(parent), log_(std::move(log)), gate_(checkTurnMs) {
    gateTimer_.setSingleShot(true);
    connect(&gateTimer_, &QTimer::timeout, this, &WebAccess::RunWaiting);
}

// Only the address is kept. Sessions opened under the earlier credentials end here, since their
// identities came from those.
void WebAccess::SetCredentials(WebCredentials& credentials) {
    credentials_ = &credentials;
    sessions_.Clear();
}

void WebAccess::LoadCredentials(ProfileStore& store) {
    own_.Load(store);
    credentials_ = &own_;
    sessions_.Clear();
}

QString WebAccess::SetPassword(const QString& password) {
    own_.Load(ownStore_);
    const std::string refused = own_.SetPassword(ownStore_, WebRole::Admin, password.toStdString());
    credentials_ = &own_;
    sessions_.Clear();
    return QString::fromStdString(refused);
}

// A locked address is turned away before the credentials are looked at, so its tries neither reach
// the gate nor count as further wrong ones.
Access WebAccess::Check(const QByteArray& given, const QString& peer, WebIdentity* who) {
    const qint64 now = SteadyMs();
    if (lockOut_.Locked(peer, now)) return Access::Locked;
    const WebIdentity proved = credentials_->Check(given.toStdString());
    const bool right = proved.Known();
    gate_.Checked(now, right);
    if (right) {
        lockOut_.Right(peer);
        if (who) *who = proved;
        return Access::Password;
    }
    lockOut_.Wrong(peer, now);
    log_("wrong password", QStringLiteral("%1: wrong password").arg(peer));
    // Asked again after the count: the wrong try that brings on the lock-out is itself answered
    // Locked, not Wrong.
    return lockOut_.Locked(peer, now) ? Access::Locked : Access::Wrong;
}

// A header without a bearer token is Missing and never reaches Check, so it does not count as a
// wrong try.
Access WebAccess::CheckBearer(const QByteArray& authorization, const QString& peer,
                              WebIdentity* who) {
    const auto token = BearerToken(authorization);
    return token ? Check(*token, peer, who) : Access::Missing;
}

// Waiting checks count as busy even when the gate is open, so a check made at the head cannot
// overtake the queue.
bool WebAccess::Busy() const { return gate_.Wait(SteadyMs()) > 0 || !waiting_.empty(); }

WebAccess::Verdict WebAccess::AtHead(const RequestHead& head, const QHostAddress& from,
                                     const HeadRule& rule) {
    const QString peer = PeerText(from);
    const QByteArray cookie = QByteArray::fromStdString(head.Value("cookie", "; "));
    const auto token = BearerToken(QByteArray::fromStdString(head.Value("authorization")));
    const std::optional<WebIdentity> session = sessions_.Find(CookieValue(cookie, kSessionCookie));
    const QByteArray origin = QByteArray::fromStdString(head.Value("origin"));
    const QByteArray host = QByteArray::fromStdString(head.Value("host"));
    const QList<QByteArray> challenge{"WWW-Authenticate: Bearer"};
    auto refused = [](HeadAnswer answer) { return Verdict{std::move(answer), {}}; };

    if (QByteArray::fromStdString(head.Value("upgrade")).toLower().contains("websocket")) {
        if (!rule.mirror)
            return refused(Refused(
                404, QStringLiteral("ありません: %1").arg(QString::fromStdString(head.Path()))));
        // A page of another site (or port) may not read the mirror with the cookie.
        if (!origin.isEmpty() && !OwnOrigin(origin, host))
            return refused(Refused(403, QStringLiteral("別のサイトからの接続は受け付けません。")));
        const Verdict mirror{{HeadAnswer::Kind::Mirror, {}, true}, {}};
        if (session) return mirror;
        if (!token)
            return refused(Refused(401, RefusalText(AccessRefusal::NeedPassword), challenge));
        // An upgrade is not queued: while checks are paced it is refused and told to retry after a
        // second.
        if (Busy())
            return refused(Refused(429, RefusalText(AccessRefusal::Busy), {"Retry-After: 1"}));
        switch (Check(*token, peer)) {  // every role sees the mirror
            case Access::Password:
                return mirror;
            case Access::Locked:
                return refused(Refused(429, RefusalText(AccessRefusal::Locked)));
            default:
                return refused(Refused(401, RefusalText(AccessRefusal::NeedPassword), challenge));
        }
    }

    // Whether the connection holds a session, for who gives a place up first:
    // a password proved before counts (no hash is worked out here), and it is
    // not counted as tried.
    const bool known = session || (token && credentials_->Known(token->toStdString()).Known());
    auto go = [&](Prechecked pre) { return Verdict{{HeadAnswer::Kind::Go, {}, known}, pre}; };
    // Refused before the body is read: a role that may not, a body over the route's limit.
    auto mayNot = [&](const WebIdentity& who) {
        return refused(Refused(403, QStringLiteral("%1 の役割ではこの操作はできません。")
                                        .arg(QString::fromLatin1(WebRoleName(who.role)))));
    };
    // A form has its own limit in place of bodyLimit, and a session does not spare it the password
    // check: someone already signed in who posts the login form is still checked.
    const bool form = head.method == "POST" && rule.formLimit > 0;
    if (!form && head.length > rule.bodyLimit)
        return refused(Refused(
            413, QStringLiteral("本文が大きすぎます (%1 KiB まで)。").arg(rule.bodyLimit / 1024)));
    if (session && !form) {
        if (!RoleAllows(session->role, rule.role)) return mayNot(*session);
        return go({Access::Session, false, *session});
    }
    // Nothing large is at stake here, so the head passes even without access. With neither token
    // nor form the handler gets Missing and no check to make; the role is not tested yet, as
    // nobody is known.
    if (head.length == 0 || form) {
        if (form && head.length > rule.formLimit) return refused(Refused(413, kFormTooLarge));
        // Checked by the handler, in its turn.
        return go({Access::Missing, token.has_value() || form, {}});
    }
    // A body: never read without a right password.
    if (!token) return refused(Refused(401, RefusalText(AccessRefusal::NeedPassword), challenge));
    if (Busy()) {
        // A check in its turn comes after the body is in: only a body of the
        // usual size may wait for it; a larger one comes back later.
        if (waiting_.size() >= kMaxWaitingChecks || head.length > kMaxRequestBody)
            return refused(Refused(429, RefusalText(AccessRefusal::Busy), {"Retry-After: 1"}));
        // The identity is still unknown, so rule.role has not been applied to this request; that
        // can only follow the check.
        return go({Access::Missing, true, {}});
    }
    WebIdentity who;
    switch (const Access access = Check(*token, peer, &who)) {
        case Access::Password:
            if (!RoleAllows(who.role, rule.role)) return mayNot(who);
            // The check flag is false because the password was just checked; a second check would
            // count at the gate again.
            return go({access, false, who});
        case Access::Locked:
            return refused(Refused(429, RefusalText(AccessRefusal::Locked)));
        default:
            return refused(Refused(401, RefusalText(AccessRefusal::NeedPassword), challenge));
    }
}

// With the gate open, check runs before this returns; otherwise it runs later from the timer, so
// whatever it captures must live until then. With 32 waiting, the next is refused.
bool WebAccess::InTurn(std::function<void()> check) {
    if (waiting_.size() >= kMaxWaitingChecks) return false;
    waiting_.push_back(std::move(check));
    RunWaiting();
    return true;
}

void WebAccess::RunWaiting() {
    while (!waiting_.empty()) {
        // Asked anew on each round, because the check just run may have changed the pace through
        // Check.
        const qint64 wait = gate_.Wait(SteadyMs());
        if (wait > 0) {
            gateTimer_.start(int(wait));
            return;
        }
        // Taken off the queue before it runs: a check that calls InTurn re-enters this loop, and
        // would find itself at the front and run twice.
        const auto check = std::move(waiting_.front());
        waiting_.pop_front();
        check();
    }
}

// No Max-Age is given, so the browser drops the cookie when its own session ends. HttpOnly hides
// it from page scripts, and SameSite=Strict keeps it off requests coming from other sites.
QByteArray WebAccess::OpenSession(const WebIdentity& who) {
    return QByteArray(kSessionCookie) + '=' + sessions_.Open(who) +
           "; Path=/; HttpOnly; SameSite=Strict";
}

QByteArray WebAccess::CloseSession(const QByteArray& cookies) {
    sessions_.Close(CookieValue(cookies, kSessionCookie));
    // Path must equal the one in OpenSession, or the browser treats this as another cookie and
    // keeps the old one.
    return QByteArray(kSessionCookie) + "=; Max-Age=0; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace glint
