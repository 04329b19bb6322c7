// SPDX-License-Identifier: MIT
// The web remote's password: made from the system's cryptographic random
// source, compared in constant time; the lock-out of an address after five
// wrong tries in a minute, and a board-wide pace for checks when many
// addresses guess; browser sessions behind an HttpOnly cookie.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <optional>
#include <utility>

#include "web_credentials.h"

namespace glint {

// A password the user stores must be at least this long.
inline constexpr int kMinWebPasswordLength = 12;
inline constexpr int kMaxWrongTries = 5;
inline constexpr qint64 kWrongTryWindowMs = 60 * 1000;
inline constexpr qint64 kLockOutMs = 60 * 1000;
inline constexpr int kMaxSessions = 64;

// The value of one cookie of a Cookie header ("a=1; glint_session=..."), the
// first of that name; empty when absent.
QByteArray CookieValue(const QByteArray& cookies, const QByteArray& name);
// A field of an application/x-www-form-urlencoded body, decoded ('+' is a
// space, %XX a byte), the first of that name; nullopt when absent.
std::optional<QByteArray> FormValue(const QByteArray& body, const QByteArray& name);
// The token of "Bearer TOKEN" (the scheme in any case, as HTTP has it);
// nullopt for no credentials or another scheme.
std::optional<QByteArray> BearerToken(const QByteArray& authorization);

// Wrong tries per address; times in ms from any steady clock. Each call is
// O(1) (amortised) and at most kMaxTrackedAddresses addresses are kept, the
// oldest forgotten first.
inline constexpr int kMaxTrackedAddresses = 4096;
class LockOut {
public:
    // True while the address may not try: five wrong tries within a minute
    // lock it for a minute from the fifth.
    bool Locked(const QString& address, qint64 nowMs);
    void Wrong(const QString& address, qint64 nowMs);
    // A right password forgets the address's earlier wrong tries.
    void Right(const QString& address);
    int Addresses() const { return int(tries_.size()); }

private:
    struct Tries {
        std::deque<qint64> wrong;  // the latest kMaxWrongTries
        qint64 lockedUntil = 0;
        qint64 lastMs = 0;  // the latest wrong try
    };
    void Forget(qint64 nowMs);
    QHash<QString, Tries> tries_;
    std::deque<std::pair<QString, qint64>> order_;  // every wrong try, oldest first
};

// The board-wide limit on guessing from many addresses: past
// kBoardWideWrongTries wrong tries within a minute from anywhere, password
// checks run one a second (the others wait their turn); sessions are not
// checks and go on working.
inline constexpr int kBoardWideWrongTries = 30;
inline constexpr qint64 kCheckTurnMs = 1000;
class PasswordGate {
public:
    explicit PasswordGate(qint64 turnMs = kCheckTurnMs) : turnMs_(turnMs) {}
    bool InForce(qint64 nowMs) const;
    // How long a check must wait from now (0: it may run now).
    qint64 Wait(qint64 nowMs) const;
    // A check ran at nowMs, with this result.
    void Checked(qint64 nowMs, bool right);

private:
    std::deque<qint64> wrong_;  // the latest kBoardWideWrongTries + 1 wrong tries
    qint64 turnMs_;
    qint64 lastCheck_ = 0;
    bool checked_ = false;
};

// Random session tokens, each for who logged in with it; only their digests
// are kept, so looking one up tells nothing about the others. The oldest
// goes past kMaxSessions.
class WebSessions {
public:
    QByteArray Open(const WebIdentity& who = {WebRole::Admin, {}});  // the new token (hex)
    // Who the session is for; nullopt for no session.
    std::optional<WebIdentity> Find(const QByteArray& token) const;
    bool Valid(const QByteArray& token) const { return Find(token).has_value(); }
    void Close(const QByteArray& token);
    void Clear() { sessions_.clear(); }

private:
    std::deque<std::pair<QByteArray, WebIdentity>> sessions_;  // digest, who
};

}  // namespace glint
