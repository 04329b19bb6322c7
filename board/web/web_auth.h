// SPDX-License-Identifier: MIT
// The web remote's password: made from the system's cryptographic random
// source, compared in constant time; the lock-out of an address after five
// wrong tries in a minute; browser sessions behind an HttpOnly cookie.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>

namespace glint {

inline constexpr int kWebPasswordLength = 20;
inline constexpr int kMaxWrongTries = 5;
inline constexpr qint64 kWrongTryWindowMs = 60 * 1000;
inline constexpr qint64 kLockOutMs = 60 * 1000;
inline constexpr int kMaxSessions = 64;

// kWebPasswordLength letters and digits (no look-alikes such as 0/O, 1/l).
QString MakeWebPassword();

// Constant time in the bytes of both (their digests are compared, so not even
// the length shows).
bool SamePassword(const QByteArray& given, const QByteArray& password);

// Wrong tries per address; times in ms from any steady clock.
class LockOut {
public:
    // True while the address may not try: five wrong tries within a minute
    // lock it for a minute from the fifth.
    bool Locked(const QString& address, qint64 nowMs);
    void Wrong(const QString& address, qint64 nowMs);
    // A right password forgets the address's earlier wrong tries.
    void Right(const QString& address);

private:
    struct Tries {
        std::deque<qint64> wrong;  // the latest kMaxWrongTries
        qint64 lockedUntil = 0;
    };
    void Forget(qint64 nowMs);
    QHash<QString, Tries> tries_;
};

// Random session tokens; only their digests are kept, so looking one up
// tells nothing about the others. The oldest goes past kMaxSessions.
class WebSessions {
public:
    QByteArray Open();  // the new token (hex), for the cookie
    bool Valid(const QByteArray& token) const;
    void Close(const QByteArray& token);
    void Clear() { digests_.clear(); }

private:
    std::deque<QByteArray> digests_;
};

}  // namespace glint
