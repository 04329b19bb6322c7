// SPDX-License-Identifier: MIT
// Who may drive the real Glint_board in server mode, over loopback only:
// the listen address, the allowed list (from the settings file or the command
// line) with clients bound to chosen loopback addresses, and the log lines.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>
#include <vector>

#include "e2e_support.h"
#include "frame_reader.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

constexpr int kWait = 15000;

// A client from `from` to `to`:port.
std::unique_ptr<QTcpSocket> ConnectFrom(const QString& from, const QString& to, int port) {
    auto s = std::make_unique<QTcpSocket>();
    if (!s->bind(QHostAddress(from), 0)) return nullptr;
    s->connectToHost(QHostAddress(to), quint16(port));
    if (!s->waitForConnected(kWait)) return nullptr;
    return s;
}

// One command and its "ok" on s.
bool Served(QTcpSocket& s) {
    const std::string frame = *EncodeFrame("zzzzzzzz");
    s.write(frame.data(), qint64(frame.size()));
    QByteArray got;
    while (got.size() < 5 && s.waitForReadyRead(kWait)) got += s.readAll();
    return got == QByteArray("\x00\x03ok\x00", 5);
}

// Reset or closed before anything came back.
bool ClosedUnserved(QTcpSocket& s) {
    const std::string frame = *EncodeFrame("zzzzzzzz");
    s.write(frame.data(), qint64(frame.size()));
    QByteArray got;
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(kWait))
        got += s.readAll();
    got += s.readAll();
    return s.state() != QAbstractSocket::ConnectedState && got.isEmpty();
}

bool HasIpv6Loopback() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

class Access : public ::testing::Test {
protected:
    // A server-mode board with these extra [Data] values and arguments; waits
    // until it answers on `answerOn`.
    void StartBoard(const std::map<QString, QString>& extra, const QString& answerOn,
                    const QStringList& arguments = {}) {
        ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
        port = FreePort();
        std::map<QString, QString> settings = LitColourSettings();
        settings.insert({{"Start", "0"}, {"Schedule", "2"}, {"PortNumber", QString::number(port)}});
        for (const auto& [k, v] : extra) settings[k] = v;
        ws.WriteSettings(settings);
        board.CaptureStandardError();
        ASSERT_TRUE(board.Start(arguments));
        for (int waited = 0; waited < kWait; waited += 100) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress(answerOn), quint16(port));
            if (probe.waitForConnected(1000)) return;
            QThread::msleep(100);
        }
        FAIL() << "the board never listened on " << answerOn.toStdString();
    }

    Workspace ws;
    int port = 0;
    BoardProcess board{ws};
};

}  // namespace

TEST_F(Access, AListenAddressIsServedAndNoOtherAddressIs) {
    ASSERT_NO_FATAL_FAILURE(StartBoard({{"ListenAddress", "127.0.0.2"}}, "127.0.0.2"));
    auto there = ConnectFrom("127.0.0.1", "127.0.0.2", port);
    ASSERT_TRUE(there);
    EXPECT_TRUE(Served(*there));
    QTcpSocket elsewhere;
    elsewhere.connectToHost(QHostAddress("127.0.0.1"), quint16(port));
    EXPECT_FALSE(elsewhere.waitForConnected(2000)) << "answered on 127.0.0.1 too";
    EXPECT_TRUE(board.StandardError().contains("listening on 127.0.0.2 port"));
}

TEST_F(Access, OnlyListedHostsAreServedAndRefusedOnesNeverTakeAPlace) {
    ASSERT_NO_FATAL_FAILURE(StartBoard({{"AllowFrom", "127.0.0.1/32"}}, "127.0.0.1"));
    auto allowed = ConnectFrom("127.0.0.1", "127.0.0.1", port);
    ASSERT_TRUE(allowed);
    EXPECT_TRUE(Served(*allowed));
    auto stranger = ConnectFrom("127.0.0.3", "127.0.0.1", port);
    // Null when the reset came during the handshake already.
    EXPECT_TRUE(!stranger || ClosedUnserved(*stranger));

    // Ten strangers left open on their side, then eight listed hosts: every
    // place is still free for them.
    std::vector<std::unique_ptr<QTcpSocket>> strangers, listed;
    for (int i = 0; i < 10; ++i) strangers.push_back(ConnectFrom("127.0.0.3", "127.0.0.1", port));
    allowed.reset();
    for (int i = 0; i < 8; ++i) {
        listed.push_back(ConnectFrom("127.0.0.1", "127.0.0.1", port));
        ASSERT_TRUE(listed.back()) << i;
        EXPECT_TRUE(Served(*listed.back())) << i;
    }
    const QString log = board.StandardError();
    EXPECT_TRUE(log.contains("connection from 127.0.0.3 on port")) << log.toStdString();
    EXPECT_TRUE(log.contains("refused: not allowed")) << log.toStdString();
    EXPECT_FALSE(log.contains("zzzzzzzz")) << "a payload reached the log";
}

TEST_F(Access, TheCommandLineTakesThePlaceOfTheStoredList) {
    ASSERT_NO_FATAL_FAILURE(StartBoard({{"AllowFrom", "127.0.0.3"}}, "127.0.0.1",
                                       {"--allow", "127.0.0.1"}));
    auto allowed = ConnectFrom("127.0.0.1", "127.0.0.1", port);
    ASSERT_TRUE(allowed);
    EXPECT_TRUE(Served(*allowed));
    auto stored = ConnectFrom("127.0.0.3", "127.0.0.1", port);
    EXPECT_TRUE(!stored || ClosedUnserved(*stored));
}

TEST_F(Access, AnIpv6ListServesIpv6LoopbackAndRefusesIpv4) {
    if (!HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
    ASSERT_NO_FATAL_FAILURE(StartBoard({{"AllowFrom", "::1/128"}}, "::1"));
    auto v6 = ConnectFrom("::1", "::1", port);
    ASSERT_TRUE(v6);
    EXPECT_TRUE(Served(*v6));
    auto v4 = ConnectFrom("127.0.0.1", "127.0.0.1", port);
    EXPECT_TRUE(!v4 || ClosedUnserved(*v4));
    EXPECT_TRUE(board.StandardError().contains("connection from 127.0.0.1 on port"));
}
