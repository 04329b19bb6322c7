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

QByteArray CookieValue(const QByteArray& cookies, const QByteArray& name) {
    for (const QByteArray& part : cookies.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.size() > name.size() && item.startsWith(name) && item[name.size()] == '=')
            return item.mid(name.size() + 1);
    }
    return {};
}

std::optional<QByteArray> FormValue(const QByteArray& body, const QByteArray& name) {
    auto decode = [](QByteArray text) {
        return QByteArray::fromPercentEncoding(text.replace('+', ' '));
    };
    for (const QByteArray& field : body.split('&')) {
        const qsizetype equals = field.indexOf('=');
        if (decode(field.left(equals)) != name) continue;
        return equals < 0 ? QByteArray() : decode(field.mid(equals + 1));
    }
    return std::nullopt;
}

std::optional<QByteArray> BearerToken(const QByteArray& authorization) {
    const QByteArray text = authorization.trimmed();
    qsizetype space = 0;
    while (space < text.size() && text[space] != ' ' && text[space] != '\t') ++space;
    if (text.left(space).compare("bearer", Qt::CaseInsensitive) != 0) return std::nullopt;
    return text.mid(space).trimmed();
}

bool LockOut::Locked(const QString& address, qint64 nowMs) {
    Forget(nowMs);
    const auto it = tries_.constFind(address);
    return it != tries_.cend() && it->lockedUntil > nowMs;
}

void LockOut::Wrong(const QString& address, qint64 nowMs) {
    Forget(nowMs);
    Tries& t = tries_[address];
    t.lastMs = nowMs;
    order_.emplace_back(address, nowMs);
    t.wrong.push_back(nowMs);
    while (!t.wrong.empty() && t.wrong.front() <= nowMs - kWrongTryWindowMs) t.wrong.pop_front();
    if (int(t.wrong.size()) >= kMaxWrongTries) {
        t.lockedUntil = nowMs + kLockOutMs;
        t.wrong.clear();
    }
    // Past the bound the oldest go, however recent.
    while (int(tries_.size()) > kMaxTrackedAddresses && !order_.empty()) {
        const auto [oldest, at] = order_.front();
        order_.pop_front();
        const auto it = tries_.find(oldest);
        if (it != tries_.end() && it->lastMs == at) tries_.erase(it);
    }
}

void LockOut::Right(const QString& address) { tries_.remove(address); }

void LockOut::Forget(qint64 nowMs) {
    // A try matters for the window and the lock-out after it; each is looked
    // at once, when it leaves the front of the order.
    const qint64 stale = nowMs - kWrongTryWindowMs - kLockOutMs;
    while (!order_.empty() && order_.front().second <= stale) {
        const auto it = tries_.find(order_.front().first);
        if (it != tries_.end() && it->lastMs == order_.front().second) tries_.erase(it);
        order_.pop_front();
    }
}

bool PasswordGate::InForce(qint64 nowMs) const {
    return int(wrong_.size()) > kBoardWideWrongTries && wrong_.front() > nowMs - kWrongTryWindowMs;
}

qint64 PasswordGate::Wait(qint64 nowMs) const {
    if (!InForce(nowMs) || !checked_) return 0;
    return std::max<qint64>(0, lastCheck_ + turnMs_ - nowMs);
}

void PasswordGate::Checked(qint64 nowMs, bool right) {
    lastCheck_ = nowMs;
    checked_ = true;
    if (right) return;
    wrong_.push_back(nowMs);
    while (int(wrong_.size()) > kBoardWideWrongTries + 1) wrong_.pop_front();
}

QByteArray WebSessions::Open(const WebIdentity& who) {
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray token =
        QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex();
    sessions_.emplace_back(Digest(token), who);
    while (int(sessions_.size()) > kMaxSessions) sessions_.pop_front();
    return token;
}

std::optional<WebIdentity> WebSessions::Find(const QByteArray& token) const {
    if (token.isEmpty()) return std::nullopt;
    const QByteArray digest = Digest(token);
    // Every digest is compared, so the time tells nothing of where it matched.
    std::optional<WebIdentity> found;
    for (const auto& [d, who] : sessions_)
        if (SameDigest(d, digest)) found = who;
    return found;
}

void WebSessions::Close(const QByteArray& token) {
    const QByteArray digest = Digest(token);
    std::erase_if(sessions_, [&](const auto& s) { return SameDigest(s.first, digest); });
}

}  // namespace glint
