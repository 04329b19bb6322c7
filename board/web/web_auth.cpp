// SPDX-License-Identifier: MIT
#include "web_auth.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>

namespace glint {
namespace {

QByteArray Digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool SameDigest(const QByteArray& a, const QByteArray& b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

QString MakeWebPassword() {
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr quint32 kCount = sizeof(kAlphabet) - 1;
    // The system generator reads the kernel's cryptographic source.
    QRandomGenerator* random = QRandomGenerator::system();
    QString password;
    for (int i = 0; i < kWebPasswordLength; ++i) password += QChar(kAlphabet[random->bounded(kCount)]);
    return password;
}

bool SamePassword(const QByteArray& given, const QByteArray& password) {
    return !password.isEmpty() && SameDigest(Digest(given), Digest(password));
}

bool LockOut::Locked(const QString& address, qint64 nowMs) {
    Forget(nowMs);
    const auto it = tries_.constFind(address);
    return it != tries_.cend() && it->lockedUntil > nowMs;
}

void LockOut::Wrong(const QString& address, qint64 nowMs) {
    Tries& t = tries_[address];
    t.wrong.push_back(nowMs);
    while (!t.wrong.empty() && t.wrong.front() <= nowMs - kWrongTryWindowMs) t.wrong.pop_front();
    if (int(t.wrong.size()) >= kMaxWrongTries) {
        t.lockedUntil = nowMs + kLockOutMs;
        t.wrong.clear();
    }
}

void LockOut::Right(const QString& address) { tries_.remove(address); }

void LockOut::Forget(qint64 nowMs) {
    // Addresses with nothing recent go, so the table cannot grow without end.
    for (auto it = tries_.begin(); it != tries_.end();) {
        const bool recent = !it->wrong.empty() && it->wrong.back() > nowMs - kWrongTryWindowMs;
        if (!recent && it->lockedUntil <= nowMs)
            it = tries_.erase(it);
        else
            ++it;
    }
}

QByteArray WebSessions::Open() {
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray token = QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex();
    digests_.push_back(Digest(token));
    while (int(digests_.size()) > kMaxSessions) digests_.pop_front();
    return token;
}

bool WebSessions::Valid(const QByteArray& token) const {
    if (token.isEmpty()) return false;
    const QByteArray digest = Digest(token);
    bool found = false;
    for (const QByteArray& d : digests_) found |= SameDigest(d, digest);
    return found;
}

void WebSessions::Close(const QByteArray& token) {
    const QByteArray digest = Digest(token);
    std::erase_if(digests_, [&](const QByteArray& d) { return SameDigest(d, digest); });
}

}  // namespace glint
