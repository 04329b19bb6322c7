// SPDX-License-Identifier: MIT
// The real Glint_board in server mode against hostile and unlucky clients on
// loopback: streams of empty frames, a frame left half sent, and glint-send
// telling a full board from one that went away after taking its command, and
// a quiet remote giving its place to a newcomer after 30 s of silence.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <memory>
#include <vector>

#include "e2e_support.h"
#include "wire_client.h"

using namespace glint::e2e;

namespace {

constexpr int kWait = 15000;

class ServerLimits : public ::testing::Test {
protected:
    void SetUp() override {
        port = FreePort();
        board.CaptureStandardError();
        ASSERT_TRUE(StartServerModeBoard(ws, board, port));
    }

    std::unique_ptr<QTcpSocket> Raw() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, quint16(port));
        EXPECT_TRUE(s->waitForConnected(kWait));
        return s;
    }

    Workspace ws;
    int port = 0;
    BoardProcess board{ws};
};

bool Gone(QTcpSocket& s) {
    if (s.state() == QAbstractSocket::ConnectedState) s.waitForReadyRead(1);
    return s.state() != QAbstractSocket::ConnectedState;
}

}  // namespace

TEST_F(ServerLimits, EmptyFrameFloodsAreClosedWhileAWellBehavedClientIsServed) {
    WireClient good;
    ASSERT_TRUE(good.Connect(port));
    std::vector<std::unique_ptr<QTcpSocket>> floods;
    for (int i = 0; i < 7; ++i) floods.push_back(Raw());
    const QByteArray empties(8192, '\0');
    QElapsedTimer t;
    t.start();
    int roundTrips = 0;
    qint64 slowestMs = 0;
    size_t gone = 0;
    while (t.elapsed() < kWait) {
        gone = 0;
        for (auto& s : floods) {
            if (Gone(*s)) {
                ++gone;
                continue;
            }
            if (s->bytesToWrite() < 65536) s->write(empties);
            s->waitForBytesWritten(1);
        }
        QElapsedTimer rt;
        rt.start();
        ASSERT_TRUE(good.SendFrame("zzzzzzzz"));
        std::string reply;
        ASSERT_TRUE(good.Receive(reply, kWait)) << "round trip " << roundTrips;
        ASSERT_EQ(reply, "ok");
        slowestMs = std::max(slowestMs, rt.elapsed());
        ++roundTrips;
        if (gone == floods.size() && roundTrips >= 20) break;
    }
    EXPECT_EQ(gone, floods.size()) << "floods still connected after " << t.elapsed() << " ms";
    RecordProperty("slowest_round_trip_ms", int(slowestMs));
    const QString log = board.StandardError();
    EXPECT_TRUE(log.contains("closed: flood")) << log.toStdString();
    EXPECT_TRUE(board.IsRunning());
}

TEST_F(ServerLimits, AHalfFrameEndsItsConnectionWhileAnIdleRemoteKeepsIts) {
    WireClient idle;
    ASSERT_TRUE(idle.Connect(port));
    auto half = Raw();
    half->write(QByteArray("\x00\x09zzz", 5));
    half->waitForBytesWritten(kWait);
    QElapsedTimer t;
    t.start();
    // The board allows a frame 10 s; give it some more before calling it stuck.
    while (!Gone(*half) && t.elapsed() < 10000 + kWait) QThread::msleep(50);
    EXPECT_TRUE(Gone(*half));
    EXPECT_GE(t.elapsed(), 5000) << "closed long before its frame's time was up";
    ASSERT_TRUE(idle.SendFrame("zzzzzzzz"));
    std::string reply;
    ASSERT_TRUE(idle.Receive(reply, kWait));
    EXPECT_EQ(reply, "ok");
    const QString log = board.StandardError();
    EXPECT_TRUE(log.contains("closed: half frame")) << log.toStdString();
    EXPECT_FALSE(log.contains("zzz")) << "a payload reached the log";
}

TEST_F(ServerLimits, GlintSendTellsABoardThatDiedAfterTheSendFromAFullOne) {
    // A long comment: its reply comes only after a scroll of many seconds.
    QProcess send;
    send.start(QStringLiteral(GLINT_BINARY_DIR "/tools/glint-send/glint-send"),
               {"--port", QString::number(port), "comment", QString(40, QChar('x'))});
    ASSERT_TRUE(send.waitForStarted(kWait));
    // Killed while the comment scrolls, before its reply.
    ASSERT_TRUE(WaitForDots(AnyDotLit, kLitColour, kBackgroundColour, kWait));
    board.Kill();
    ASSERT_TRUE(send.waitForFinished(kWait));
    const QString err = QString::fromUtf8(send.readAllStandardError());
    EXPECT_EQ(send.exitCode(), 1);
    EXPECT_TRUE(err.contains("before the reply came")) << err.toStdString();
    EXPECT_FALSE(err.contains("at most 8 connections")) << err.toStdString();
}

// All eight places held by quiet remotes: a newcomer is refused until one of
// them has been silent for 30 s, then takes the place of the one silent
// longest (here the newest connection, as the others spoke since), and the
// others keep theirs.
TEST_F(ServerLimits, ANewcomerTakesThePlaceOfTheRemoteSilentLongestAfterThirtySeconds) {
    std::vector<std::unique_ptr<WireClient>> talkers;
    for (int i = 0; i < 7; ++i) {
        talkers.push_back(std::make_unique<WireClient>());
        ASSERT_TRUE(talkers.back()->Connect(port));
    }
    QElapsedTimer sinceSilent;
    auto silent = Raw();
    sinceSilent.start();
    ASSERT_EQ(silent->state(), QAbstractSocket::ConnectedState);

    const auto refusedAtOnce = [this] {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!s.waitForConnected(kWait)) return true;  // reset before the handshake ended
        QElapsedTimer t;
        t.start();
        while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 5000)
            s.waitForReadyRead(100);
        return s.state() != QAbstractSocket::ConnectedState;
    };
    EXPECT_TRUE(refusedAtOnce()) << "a newcomer was let in while every place was in use";

    // The other seven speak well within the 30 s, the last one does not.
    QThread::msleep(15000);
    for (auto& talker : talkers) {
        ASSERT_TRUE(talker->SendFrame("zzzzzzzz"));
        std::string reply;
        ASSERT_TRUE(talker->Receive(reply, kWait));
        EXPECT_EQ(reply, "ok");
    }
    EXPECT_FALSE(Gone(*silent));
    while (sinceSilent.elapsed() < 31000) QThread::msleep(100);

    WireClient newcomer;
    ASSERT_TRUE(newcomer.Connect(port));
    ASSERT_TRUE(newcomer.SendFrame("zzzzzzzz"));
    std::string reply;
    ASSERT_TRUE(newcomer.Receive(reply, kWait)) << "the newcomer was not served";
    EXPECT_EQ(reply, "ok");
    QElapsedTimer t;
    t.start();
    while (!Gone(*silent) && t.elapsed() < kWait) QThread::msleep(50);
    EXPECT_TRUE(Gone(*silent)) << "the remote silent longest kept its place";
    for (auto& talker : talkers) {
        ASSERT_TRUE(talker->SendFrame("zzzzzzzz"));
        ASSERT_TRUE(talker->Receive(reply, kWait)) << "a remote that spoke lost its place";
        EXPECT_EQ(reply, "ok");
    }
    const QString log = board.StandardError();
    EXPECT_TRUE(log.contains("place given to a new connection")) << log.toStdString();
}
