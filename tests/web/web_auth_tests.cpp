// SPDX-License-Identifier: MIT
// The web remote's password, lock-out and sessions.
#include <gtest/gtest.h>

#include <QSet>

#include "web_auth.h"

using namespace glint;

TEST(WebPassword, IsLongRandomAndOfUnmistakableCharacters) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString password = MakeWebPassword();
        EXPECT_GE(password.size(), 16);
        for (const QChar c : password) {
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << password.toStdString();
            EXPECT_FALSE(QStringLiteral("0O1lI").contains(c)) << password.toStdString();
        }
        seen.insert(password);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(WebPassword, MatchesOnlyItselfAndNeverWhenUnset) {
    EXPECT_TRUE(SamePassword("secret-Pw1", "secret-Pw1"));
    EXPECT_FALSE(SamePassword("secret-Pw", "secret-Pw1"));
    EXPECT_FALSE(SamePassword("secret-Pw1x", "secret-Pw1"));
    EXPECT_FALSE(SamePassword("Secret-Pw1", "secret-Pw1"));
    EXPECT_FALSE(SamePassword("", ""));  // no password set: nobody gets in
}

TEST(LockOut, FiveWrongTriesInAMinuteLockThatAddressForAMinute) {
    LockOut lock;
    const QString a = QStringLiteral("192.0.2.1");
    const QString b = QStringLiteral("192.0.2.2");
    qint64 t = 1000;
    for (int i = 0; i < kMaxWrongTries - 1; ++i) {
        lock.Wrong(a, t += 1000);
        EXPECT_FALSE(lock.Locked(a, t));
    }
    lock.Wrong(a, t += 1000);
    EXPECT_TRUE(lock.Locked(a, t));
    EXPECT_FALSE(lock.Locked(b, t));  // only that address
    EXPECT_TRUE(lock.Locked(a, t + kLockOutMs - 1));
    EXPECT_FALSE(lock.Locked(a, t + kLockOutMs));
}

TEST(LockOut, TriesSpreadOverMoreThanAMinuteOrForgottenByARightOneDoNotLock) {
    LockOut lock;
    const QString a = QStringLiteral("2001:db8::1");
    qint64 t = 0;
    for (int i = 0; i < 3 * kMaxWrongTries; ++i) {
        lock.Wrong(a, t += kWrongTryWindowMs / (kMaxWrongTries - 1) + 1);
        EXPECT_FALSE(lock.Locked(a, t)) << i;
    }
    LockOut other;
    for (int i = 0; i < kMaxWrongTries - 1; ++i) other.Wrong(a, 10);
    other.Right(a);
    other.Wrong(a, 11);
    EXPECT_FALSE(other.Locked(a, 11));
}

TEST(WebSessions, TokensAreValidUntilClosedAndTheOldestGoes) {
    WebSessions sessions;
    const QByteArray first = sessions.Open();
    const QByteArray second = sessions.Open();
    EXPECT_EQ(first.size(), 64);
    EXPECT_NE(first, second);
    EXPECT_TRUE(sessions.Valid(first));
    EXPECT_FALSE(sessions.Valid(first.left(63)));
    EXPECT_FALSE(sessions.Valid(QByteArray()));
    sessions.Close(first);
    EXPECT_FALSE(sessions.Valid(first));
    EXPECT_TRUE(sessions.Valid(second));
    for (int i = 0; i < kMaxSessions; ++i) sessions.Open();
    EXPECT_FALSE(sessions.Valid(second));
}
