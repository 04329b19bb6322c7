// SPDX-License-Identifier: MIT
// The real Glint_board in server mode, driven over loopback TCP by glint-send
// and a plain test client; what it shows is read back from the screen.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

#include "bmp48.h"
#include "e2e_support.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

// These tests start a fresh board for each case, send it commands over loopback and judge it by
// two outputs: the replies on the socket and the dots read from the screen. The fixture brings the
// board up before the test body runs. Commands then go either through the glint-send program,
// whose exit code carries the verdict, or through a client in the test, which controls each frame,
// pause and hang-up. Since one connection is answered in command order, a harmless unknown command
// serves as a probe that the commands before it are done.
constexpr int kWait = 15000;

class ServerMode : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a board
    // that did not start.
    void SetUp() override {
        port = FreePort();
        ASSERT_TRUE(
            StartServerModeBoard(ws, board, port, {{"commentspeed", "10"}, {"splitspeed", "10"}}));
    }

    // Gives glint-send's own exit code, or -1 if it did not start, ran past timeoutMs or crashed.
    // err is filled once the program has finished; after a timeout it keeps its old value.
    int RunSend(const QStringList& args, int timeoutMs = kWait, QString* err = nullptr) {
        QProcess send;
        send.start(QStringLiteral(GLINT_BINARY_DIR "/tools/glint-send/glint-send"),
                   QStringList{"--port", QString::number(port)} + args);
        if (!send.waitForFinished(timeoutMs)) {
            send.kill();
            send.waitForFinished();
            return -1;
        }
        if (err) *err = QString::fromUtf8(send.readAllStandardError());
        // After a crash exitCode() means nothing, so the exit status is checked first.
        return send.exitStatus() == QProcess::NormalExit ? send.exitCode() : -1;
    }

    // A bitmap file of this screen in dir; its path.
    static QString WriteBmp(const QTemporaryDir& dir, const QString& name,
                            const ScreenWords& screen) {
        const QString path = dir.path() + "/" + name;
        const std::string bytes = EncodeBmp48(screen);
        // The length is passed along because bitmap bytes contain zeros, which would end a plain C
        // string.
        WriteWholeFile(path, QByteArray(bytes.data(), qsizetype(bytes.size())));
        return path;
    }

    // Must stay above board, which is built from it: members are destroyed in reverse order, so
    // the board object goes first.
    Workspace ws;
    int port = 0;
    BoardProcess board{ws};
};

}  // namespace

TEST_F(ServerMode, SlideShowsExactlyItsDotsAndIsAnswered) {
    ScreenWords screen{};
    PanelDots expected{};
    for (int c = 0; c < 48; ++c) {
        int r = c % 32;
        // Bit 31 is the top row, so row r is bit 31 - r. Column 37 has r = 5 and gets bit 26 plus
        // bit 0: rows 5 and 31 are lit. The expected dots are worked out by row, not with
        // PanelDotsOf, so a mistake in the bit order cannot cancel itself out.
        screen[c] = (1u << (31 - r)) | (c == 0 ? 0xFFFFFFFFu : 0) | 1u;
        for (int row = 0; row < 32; ++row) expected[c][row] = row == r || c == 0 || row == 31;
    }
    QTemporaryDir dir;
    EXPECT_EQ(RunSend({"slide", WriteBmp(dir, "slide.bmp", screen)}), 0);
    PanelDots seen{};
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == expected; }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
}

TEST_F(ServerMode, ClockCommandsGetNoReplyAndStartOrBlankTheClock) {
    WireClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.SendFrame("clock_on"));
    // An unknown command is still answered, so its "ok" shows that the board has got past
    // clock_on.
    ASSERT_TRUE(client.SendFrame("whatever"));
    std::string reply;
    ASSERT_TRUE(client.Receive(reply, kWait));
    EXPECT_EQ(reply, "ok");
    EXPECT_TRUE(client.Drain(700).empty());  // exactly one reply for two commands

    PanelDots seen{};
    // True when something is lit and every lit dot lies in rows 8 to 23 and columns 4 to 43. A
    // blank panel fails because lit stays false.
    auto clockShown = [](const PanelDots& d) {
        bool lit = false;
        for (int c = 0; c < 48; ++c)
            for (int r = 0; r < 32; ++r) {
                if (!d[c][r]) continue;
                if (r < 8 || r > 23 || c < 4 || c > 43) return false;
                lit = true;
            }
        return lit;
    };
    EXPECT_TRUE(WaitForDots(clockShown, kLitColour, kBackgroundColour, kWait, &seen))
        << DotsToText(seen);

    ASSERT_TRUE(client.SendFrame("clock_of"));
    ASSERT_TRUE(client.SendFrame("whatever"));
    ASSERT_TRUE(client.Receive(reply, kWait));
    EXPECT_TRUE(client.Drain(700).empty());
    // Blank, and it stays blank: timer 2 no longer redraws the clock.
    EXPECT_TRUE(WaitForDots([](const PanelDots& d) { return !AnyDotLit(d); }, kLitColour,
                            kBackgroundColour, kWait));
    QThread::msleep(1500);
    // The limit is short on purpose: the panel has to be blank now, not at some later moment
    // within kWait.
    EXPECT_TRUE(WaitForDots([](const PanelDots& d) { return !AnyDotLit(d); }, kLitColour,
                            kBackgroundColour, 500));
}

TEST_F(ServerMode, RepliesComeInCommandOrderAndCommentsWaitForTheirScroll) {
    EXPECT_EQ(RunSend({"comment", "テスト"}), 0);  // returns once the text has passed
    WireClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.SendFrame("_commentAB"));
    ASSERT_TRUE(client.SendFrame("comspl_sABCDEFlower"));
    ASSERT_TRUE(client.SendFrame("unknown!"));
    for (int i = 0; i < 3; ++i) {
        std::string reply;
        ASSERT_TRUE(client.Receive(reply, kWait)) << i;
        EXPECT_EQ(reply, "ok");
    }
    EXPECT_TRUE(client.Drain(500).empty());
    // The fixed split stands: the headline lights dots in the upper band.
    EXPECT_TRUE(WaitForDots(
        [](const PanelDots& d) {
            // All three replies are in by now, so the comment has finished scrolling and cannot be
            // what lights rows 0 to 15.
            for (int c = 0; c < 48; ++c)
                for (int r = 0; r < 16; ++r)
                    if (d[c][r]) return true;
            return false;
        },
        kLitColour, kBackgroundColour, kWait));
}

TEST_F(ServerMode, ReplyOfAClosedClientIsNotPassedToTheNext) {
    WireClient first;
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(first.SendFrame("_commentABCDEFGHIJ"));  // about 2 s of scrolling
    // Closed while its comment scrolls.
    ASSERT_TRUE(WaitForDots(AnyDotLit, kLitColour, kBackgroundColour, kWait));
    first.Abort();

    WireClient second;
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(second.SendFrame("comspl_sABCDEFx"));
    std::string reply;
    ASSERT_TRUE(second.Receive(reply, kWait));
    EXPECT_EQ(reply, "ok");
    EXPECT_TRUE(second.Drain(1500).empty());
}

TEST_F(ServerMode, BadClientsNeverStopTheBoardServingTheNext) {
    {
        WireClient oversized;
        ASSERT_TRUE(oversized.Connect(port));
        // The header is the length, high byte first: 0x04 0x02 is 4 * 256 + 2 = 1026, matching the
        // bytes that follow.
        oversized.SendRaw(QByteArray("\x04\x02", 2) + QByteArray(1026, 'x'));
        EXPECT_TRUE(oversized.Drain(500).empty());
    }
    {
        WireClient noise;
        ASSERT_TRUE(noise.Connect(port));
        QByteArray junk;
        uint32_t x = 12345;
        for (int i = 0; i < 4000; ++i) {
            // The fixed seed sends the same noise in every run. The top byte is used because the
            // low bits of such a generator repeat after short periods.
            x = x * 1103515245u + 12345u;
            junk.append(char(x >> 24));
        }
        noise.SendRaw(junk);
        // The result is ignored: noise may happen to form whole frames, which the board may
        // answer.
        noise.Drain(300);
    }
    {
        WireClient abrupt;
        ASSERT_TRUE(abrupt.Connect(port));
        // The explicit length matters: without it the string would end at its zero byte and
        // nothing would be sent.
        abrupt.SendRaw(QByteArray("\x00", 1));  // half a header, then gone
        abrupt.Abort();
    }
    WireClient good;
    ASSERT_TRUE(good.Connect(port));
    ASSERT_TRUE(good.SendFrame("zzzzzzzz"));
    std::string reply;
    ASSERT_TRUE(good.Receive(reply, kWait));
    EXPECT_EQ(reply, "ok");
    EXPECT_TRUE(board.IsRunning());
}

TEST_F(ServerMode, AnIdleRemoteHoldsNobodyUpAndANinthConnectionIsClosedAtOnce) {
    // A remote left open on a page: connected, sending nothing.
    WireClient idle;
    ASSERT_TRUE(idle.Connect(port));

    ScreenWords screen{};
    for (int c = 0; c < 48; ++c) screen[c] = c % 3 == 0 ? 0xF0F0F0F0u : 0x0F0F0F0Fu;
    const PanelDots expected = PanelDotsOf(screen);
    QTemporaryDir dir;
    QElapsedTimer answered;
    answered.start();
    // A board that served one connection at a time would leave this waiting behind idle, and
    // RunSend would return -1. The time is recorded but not checked, as it includes starting
    // glint-send.
    EXPECT_EQ(RunSend({"slide", WriteBmp(dir, "stripes.bmp", screen)}), 0);
    RecordProperty("slide_answered_ms", int(answered.elapsed()));
    PanelDots seen{};
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == expected; }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << DotsToText(seen);

    // Seven more: eight open, each served on its own connection.
    std::vector<std::unique_ptr<WireClient>> open;
    for (int i = 0; i < 7; ++i) {
        open.push_back(std::make_unique<WireClient>());
        ASSERT_TRUE(open.back()->Connect(port)) << i;
        // The handshake alone proves little, as the system can complete it before the board
        // accepts. A reply shows that the connection is really served.
        ASSERT_TRUE(open.back()->SendFrame("zzzzzzzz")) << i;
        std::string reply;
        ASSERT_TRUE(open.back()->Receive(reply, kWait)) << i;
        EXPECT_EQ(reply, "ok");
    }

    // The ninth gets through the handshake and is reset at once, unserved;
    // the reset may come so soon that the wait for the handshake already sees it.
    QTcpSocket ninth;
    ninth.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (ninth.waitForConnected(kWait)) {
        const std::string frame = *EncodeFrame("zzzzzzzz");
        ninth.write(frame.data(), qint64(frame.size()));
    }
    // The state is tested first because waitForDisconnected() returns false on a socket that is
    // already unconnected.
    EXPECT_TRUE(ninth.state() == QAbstractSocket::UnconnectedState ||
                ninth.waitForDisconnected(kWait));
    EXPECT_TRUE(ninth.readAll().isEmpty());
    QString err;
    // Exit code 1 means glint-send gave up by itself; a hang would have given -1.
    EXPECT_EQ(RunSend({"comment", "x"}, kWait, &err), 1);
    EXPECT_TRUE(err.contains("at most 8 connections")) << err.toStdString();

    // The eight are still served; once one leaves, the next client is.
    ASSERT_TRUE(idle.SendFrame("zzzzzzzz"));
    std::string reply;
    ASSERT_TRUE(idle.Receive(reply, kWait));
    // Frees one of the eight places; idle and the other six stay connected.
    open.front()->Close();
    QElapsedTimer retry;
    retry.start();
    int code = -1;
    // The board notices the close in its own time: glint-send may still find it full.
    while ((code = RunSend({"slide", WriteBmp(dir, "stripes.bmp", screen)})) != 0 &&
           retry.elapsed() < kWait)
        QThread::msleep(100);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(board.IsRunning());
}
