// SPDX-License-Identifier: MIT
// The real Glint_board in server mode against hostile and unlucky clients on
// loopback: streams of empty frames, a frame left half sent, and glint-send
// telling a full board from one that went away after taking its command, and
// a quiet remote giving its place to a newcomer after 30 s of silence; a
// flooder cut off at once, and connect floods that never pile up sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <cerrno>
#include <deque>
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

// A non-blocking plain client on loopback, to see write failures as they
// happen and to hold many connections without an event loop.
class PlainSocket {
public:
    // Connects within timeoutMs; fd() is -1 when it did not.
    PlainSocket(int port, int timeoutMs) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0) return;
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            pollfd p{fd_, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            if (errno != EINPROGRESS || ::poll(&p, 1, timeoutMs) != 1 ||
                getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
                ::close(fd_);
                fd_ = -1;
            }
        }
    }
    ~PlainSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;
    int fd() const { return fd_; }
    // Bytes taken (0 when the buffers are full), or -1 once the connection failed.
    ssize_t Write(const QByteArray& bytes) const {
        const ssize_t n = ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n >= 0) return n;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
    // The board reset it (a board that closed in order leaves it waiting to
    // close, TCP_CLOSE_WAIT, with the board's end still open).
    bool Reset() const {
        tcp_info info{};
        socklen_t size = sizeof info;
        return getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
               info.tcpi_state == TCP_CLOSE;
    }

private:
    int fd_;
};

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

// A client streaming empty frames is cut off, not drained: once the board has
// said so, the client's next write fails, and the board is idle again.
TEST_F(ServerLimits, AFlooderIsResetAtOnceAndTheBoardGoesBackToIdle) {
    WireClient good;
    ASSERT_TRUE(good.Connect(port));
    PlainSocket flood(port, kWait);
    ASSERT_GE(flood.fd(), 0);
    const QByteArray empties(65536, '\0');
    QElapsedTimer t;
    t.start();
    qint64 loggedAt = -1, failedAt = -1;
    double cpuFrom = -1, cpuTo = -1;
    qint64 measuredFrom = 0, measuredTo = 0;
    // The flooder goes on trying for 3 s past the log line, as it would; the
    // board's own CPU time is read over the last 2 s of that.
    while (t.elapsed() < 4 * kWait) {
        if (failedAt < 0 && flood.Write(empties) < 0) failedAt = t.elapsed();
        if (failedAt >= 0) flood.Write(empties);
        if (loggedAt < 0 && board.StandardError().contains("closed: flood")) loggedAt = t.elapsed();
        if (loggedAt >= 0 && cpuFrom < 0 && t.elapsed() >= loggedAt + 1000) {
            cpuFrom = CpuSeconds(board.Pid());
            measuredFrom = t.elapsed();
        }
        if (cpuFrom >= 0 && t.elapsed() >= loggedAt + 3000) {
            cpuTo = CpuSeconds(board.Pid());
            measuredTo = t.elapsed();
            break;
        }
        pollfd p{flood.fd(), POLLOUT, 0};
        ::poll(&p, 1, 5);
    }
    ASSERT_GE(loggedAt, 0) << "no flood line: " << board.StandardError().toStdString();
    ASSERT_GE(failedAt, 0) << "the flooder could go on writing";
    EXPECT_LE(failedAt - loggedAt, 1000) << "its writes kept succeeding after the log line";
    ASSERT_GE(cpuTo, 0);
    const double share = (cpuTo - cpuFrom) / (double(measuredTo - measuredFrom) / 1000.0);
    RecordProperty("board_cpu_after_flood_percent", int(share * 100));
    EXPECT_LT(share, 0.25) << "the board still works at " << share * 100 << " % of a core";

    ASSERT_TRUE(good.SendFrame("zzzzzzzz"));
    std::string reply;
    ASSERT_TRUE(good.Receive(reply, kWait));
    EXPECT_EQ(reply, "ok");
}

// Connect, send 40 empty frames, keep the socket open, again and again: each
// such connection is cut and its socket freed at once, so the board's file
// descriptors stay few and a well-behaved remote is served all along.
TEST_F(ServerLimits, AConnectFloodNeitherPilesUpSocketsNorKeepsARemoteOut) {
    WireClient good;
    ASSERT_TRUE(good.Connect(port));
    const QByteArray fortyEmpty(80, '\0');
    std::deque<std::unique_ptr<PlainSocket>> held;
    constexpr size_t kHeld = 400;  // the attacker's own descriptors stay bounded
    long mostFds = OpenFds(board.Pid());
    ASSERT_GT(mostFds, 0);
    const long startFds = mostFds;
    QElapsedTimer t;
    t.start();
    int attacks = 0, roundTrips = 0;
    // Enough to pile up hundreds of sockets on a board that lets them linger,
    // few enough to leave the machine's ephemeral ports to everyone else.
    // Counted, not timed, so a loaded machine makes it slower, not weaker.
    constexpr int kAttacks = 600;
    while (attacks < kAttacks && t.elapsed() < 120000) {
        auto s = std::make_unique<PlainSocket>(port, 200);
        if (s->fd() >= 0) {
            s->Write(fortyEmpty);
            ++attacks;
            held.push_back(std::move(s));
        }
        // Those the board has reset are of no more use to the attacker; the
        // others it keeps open.
        std::erase_if(held, [](const std::unique_ptr<PlainSocket>& h) { return h->Reset(); });
        while (held.size() > kHeld) held.pop_front();
        if (attacks % 10 == 0) mostFds = std::max(mostFds, OpenFds(board.Pid()));
        // The remote is served all along: a command every 50 connections.
        if (attacks >= 50 * (roundTrips + 1)) {
            board.StandardError();  // its log pipe must not fill up and stop it
            ASSERT_TRUE(good.SendFrame("zzzzzzzz"));
            std::string reply;
            ASSERT_TRUE(good.Receive(reply, kWait)) << "round trip " << roundTrips;
            ASSERT_EQ(reply, "ok");
            ++roundTrips;
        }
    }
    mostFds = std::max(mostFds, OpenFds(board.Pid()));
    RecordProperty("attack_connections", attacks);
    RecordProperty("board_fds_at_start", int(startFds));
    RecordProperty("board_fds_most", int(mostFds));
    EXPECT_EQ(attacks, kAttacks);
    EXPECT_EQ(roundTrips, kAttacks / 50);
    EXPECT_LT(mostFds, 64) << "from " << startFds << " at the start, after " << attacks
                           << " connections";
    EXPECT_TRUE(board.IsRunning());
}
