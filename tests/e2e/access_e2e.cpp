// SPDX-License-Identifier: MIT
// Who may drive the real Glint_board in server mode, over loopback only:
// the listen address, the allowed list (from the settings file or the command
// line) with clients bound to chosen loopback addresses, and the log lines; a
// list or address that does not read keeps the web remote shut as well.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cerrno>
#include <cstring>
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

// Server mode on port, with these extra [Data] values.
void WriteServerSettings(const Workspace& ws, int port, const std::map<QString, QString>& extra) {
    std::map<QString, QString> settings = LitColourSettings();
    settings.insert({{"Start", "0"}, {"Schedule", "2"}, {"PortNumber", QString::number(port)}});
    for (const auto& [k, v] : extra) settings[k] = v;
    ws.WriteSettings(settings);
}

// Whether anything accepts a connection on address:port.
bool Answers(const QString& address, int port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress(address), quint16(port));
    return probe.waitForConnected(1000);
}

class Access : public ::testing::Test {
protected:
    // A server-mode board with these extra [Data] values and arguments; waits
    // until it answers on `answerOn`.
    void StartBoard(const std::map<QString, QString>& extra, const QString& answerOn,
                    const QStringList& arguments = {}) {
        ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
        port = FreePort();
        WriteServerSettings(ws, port, extra);
        ws.WriteWebPassword();  // so only the list or address can keep the web remote shut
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

namespace {

// Refusals for reason the log tells, counting those it left out, and the
// number of lines it took.
struct Told {
    int refusals = 0;
    int lines = 0;
};
Told RefusalsTold(const QString& log, const QString& reason) {
    Told told;
    const QRegularExpression line(
        QStringLiteral(
            "connection from \\S+ on port \\d+: %1(?: \\((\\d+) more since the last line\\))?$")
            .arg(QRegularExpression::escape(reason)),
        QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(log); it.hasNext();) {
        ++told.lines;
        told.refusals += 1 + it.next().captured(1).toInt();
    }
    return told;
}

}  // namespace

// One plain connection from `from`, kept until the board has reset it, so
// each is taken before the next comes (a full backlog would hold the rest
// back for seconds) and counts exactly once.
bool RefusedFrom(const char* from, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in local{}, to{};
    local.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(uint16_t(port));
    bool reset = ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    // A reset may already have come before this thread woke up.
    if (reset && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        pollfd p{fd, POLLIN, 0};
        char byte;
        reset = ::poll(&p, 1, kWait) == 1 && ::recv(fd, &byte, 1, 0) < 0 && errno == ECONNRESET;
    } else {
        reset = reset && errno == ECONNRESET;
    }
    const int error = errno;
    ::close(fd);
    if (!reset)
        ADD_FAILURE() << "no reset for a connection from " << from << ": " << std::strerror(error);
    return reset;
}

// A burst of refused connections costs the log one line a second per
// reason, and every refusal is still counted in it.
TEST_F(Access, RefusalsAreLoggedAtMostOnceASecondPerReasonWithTheirCount) {
    ASSERT_NO_FATAL_FAILURE(StartBoard({{"AllowFrom", "127.0.0.1"}}, "127.0.0.1"));
    std::vector<std::unique_ptr<QTcpSocket>> holders;
    for (int i = 0; i < 8; ++i) {
        holders.push_back(ConnectFrom("127.0.0.1", "127.0.0.1", port));
        ASSERT_TRUE(holders.back() && Served(*holders.back())) << i;
    }
    constexpr int kEach = 100;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kEach; ++i) {
        ASSERT_TRUE(RefusedFrom("127.0.0.3", port));  // not allowed
        ASSERT_TRUE(RefusedFrom("127.0.0.1", port));  // every place taken
    }
    const qint64 burstMs = t.elapsed();
    const QString notAllowed = QStringLiteral("refused: not allowed");
    const QString full = QStringLiteral("refused: all places taken");
    // The last second's count comes once that second is over. Reading the log
    // waits (50 ms at most) for the board's next lines.
    QString log;
    while (t.elapsed() < burstMs + kWait) {
        log = board.StandardError();
        if (RefusalsTold(log, notAllowed).refusals >= kEach &&
            RefusalsTold(log, full).refusals >= kEach)
            break;
    }
    for (const QString& reason : {notAllowed, full}) {
        SCOPED_TRACE(reason.toStdString());
        const Told told = RefusalsTold(log, reason);
        EXPECT_EQ(told.refusals, kEach) << log.toStdString();
        // One line for each second begun, and one for the count left at the end.
        EXPECT_LE(told.lines, int(burstMs / 1000) + 2) << "in " << burstMs << " ms";
        EXPECT_GE(told.lines, 2);
    }
    for (auto& h : holders) EXPECT_TRUE(Served(*h));
}

TEST_F(Access, TheCommandLineTakesThePlaceOfTheStoredList) {
    ASSERT_NO_FATAL_FAILURE(
        StartBoard({{"AllowFrom", "127.0.0.3"}}, "127.0.0.1", {"--allow", "127.0.0.1"}));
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

namespace {

// A board started headless (a warning only goes to the log) with these
// [Data] values and its web remote asked for, until its log has `line`.
struct StartedBoard {
    ::testing::AssertionResult Start(const std::map<QString, QString>& extra, const QString& line,
                                     const QStringList& arguments = {}) {
        port = FreePort();
        webPort = FreePort();
        WriteServerSettings(ws, port, extra);
        ws.WriteWebPassword();  // so only the list or address can keep the web remote shut
        board.CaptureStandardError();
        if (!board.Start(QStringList{"--headless", "--web", QString::number(webPort)} + arguments))
            return ::testing::AssertionFailure() << "the board did not start";
        QElapsedTimer t;
        t.start();
        while (!board.StandardError().contains(line))
            if (t.elapsed() > kWait || !board.IsRunning())
                return ::testing::AssertionFailure() << "no \"" << line.toStdString() << "\" in "
                                                     << board.StandardError().toStdString();
        return ::testing::AssertionSuccess();
    }
    // Neither port answers anywhere on loopback for a while after the start.
    bool StaysShut() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000)
            for (const char* address : {"127.0.0.1", "127.0.0.2"})
                if (Answers(address, port) || Answers(address, webPort)) return false;
        return true;
    }

    Workspace ws;
    BoardProcess board{ws};
    int port = 0, webPort = 0;
};

}  // namespace

// A list that does not read, or names nobody, must not leave the web remote
// open to everyone: both channels stay shut, and one line names the entry.
TEST(AccessRefused, ABadListOrAddressKeepsBothRemotesShut) {
    ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
    const struct {
        const char* key;
        const char* value;
        const char* named;
    } cases[] = {
        {"AllowFrom", ",", "「,」"},
        {"AllowFrom", "bogus", "「bogus」"},
        {"AllowFrom", "127.0.0.1,bogus", "「bogus」"},
        {"AllowFrom", "127.0.0.0/08", "「127.0.0.0/08」"},
        {"ListenAddress", "bogus", "ListenAddress:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        StartedBoard b;
        ASSERT_TRUE(b.Start({{c.key, c.value}}, QString::fromUtf8(c.named)));
        EXPECT_TRUE(b.StaysShut()) << b.board.StandardError().toStdString();
        const QString log = b.board.StandardError();
        EXPECT_EQ(log.count(QString::fromUtf8(c.named)), 1) << log.toStdString();
        EXPECT_FALSE(log.contains("web: listening")) << log.toStdString();
        EXPECT_TRUE(b.board.IsRunning());
    }
}

// --listen stands for the stored address for one run: without an address of
// its own the web remote listens there too, not on every address.
TEST(AccessRefused, TheListenAddressOfTheCommandLineHoldsForTheWebRemoteToo) {
    ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
    StartedBoard b;
    ASSERT_TRUE(b.Start({}, "web: listening", {"--listen", "127.0.0.2"}));
    EXPECT_TRUE(Answers("127.0.0.2", b.webPort));
    EXPECT_TRUE(Answers("127.0.0.2", b.port));
    EXPECT_FALSE(Answers("127.0.0.1", b.webPort)) << "the web remote answered on 127.0.0.1";
    const QString log = b.board.StandardError();
    EXPECT_TRUE(log.contains(QString("web: listening on 127.0.0.2 port %1").arg(b.webPort)))
        << log.toStdString();
}

TEST_F(Access, AnIpv4MappedNetworkAllowsIpv4Clients) {
    ASSERT_NO_FATAL_FAILURE(StartBoard({{"AllowFrom", "::ffff:127.0.0.0/120"}}, "127.0.0.1"));
    auto v4 = ConnectFrom("127.0.0.1", "127.0.0.1", port);
    ASSERT_TRUE(v4);
    EXPECT_TRUE(Served(*v4));
    if (HasIpv6Loopback()) {
        auto v6 = ConnectFrom("::1", "::1", port);
        EXPECT_TRUE(!v6 || ClosedUnserved(*v6));
    }
}
