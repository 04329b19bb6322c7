// SPDX-License-Identifier: MIT
// The web remote's password, lock-out and sessions.
#include <gtest/gtest.h>

#include "web_auth.h"

using namespace glint;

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

TEST(LockOut, ManyAddressesStayWithinTheBoundAndAreForgottenInTime) {
    LockOut lock;
    for (int i = 0; i < 3 * kMaxTrackedAddresses; ++i)
        lock.Wrong(QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256), 1000);
    EXPECT_LE(lock.Addresses(), kMaxTrackedAddresses);
    lock.Wrong(QStringLiteral("192.0.2.9"), 2000);
    // Past the window and the lock-out after the last try, nothing is kept.
    EXPECT_FALSE(lock.Locked(QStringLiteral("192.0.2.9"), 2000 + kWrongTryWindowMs + kLockOutMs));
    EXPECT_EQ(lock.Addresses(), 0);
}

TEST(PasswordGate, PastThirtyWrongTriesAMinuteChecksRunOneATurn) {
    PasswordGate gate(1000);
    qint64 t = 0;
    for (int i = 0; i < kBoardWideWrongTries; ++i) {
        EXPECT_EQ(gate.Wait(t), 0) << i;
        gate.Checked(t += 10, false);
    }
    EXPECT_EQ(gate.Wait(t), 0);  // thirty are allowed
    gate.Checked(t += 10, false);
    EXPECT_TRUE(gate.InForce(t));
    EXPECT_EQ(gate.Wait(t), 1000);
    EXPECT_EQ(gate.Wait(t + 400), 600);
    gate.Checked(t += 1000, true);  // a right one waits its turn too
    EXPECT_EQ(gate.Wait(t), 1000);
    // A minute after the guessing stops, checks run at once again.
    EXPECT_FALSE(gate.InForce(t + kWrongTryWindowMs));
    EXPECT_EQ(gate.Wait(t + kWrongTryWindowMs), 0);
}

TEST(WebForms, CookieFormAndBearerAreReadAsBrowsersAndScriptsWriteThem) {
    EXPECT_EQ(CookieValue("a=1; glint_session=abc; glint_session_old=x", "glint_session"), "abc");
    EXPECT_EQ(CookieValue("glint_sessionx=1", "glint_session"), "");
    EXPECT_EQ(FormValue("x=1&password=a+b%2Bc%26d", "password"), QByteArray("a b+c&d"));
    EXPECT_FALSE(FormValue("pass=1", "password").has_value());
    EXPECT_EQ(BearerToken("bearer  tok en "), QByteArray("tok en"));
    EXPECT_EQ(BearerToken("BEARER\ttok"), QByteArray("tok"));
    EXPECT_FALSE(BearerToken("Basic dG9r").has_value());
    EXPECT_FALSE(BearerToken("Bearertok").has_value());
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
