// SPDX-License-Identifier: MIT
// The TCP listener and server mode's command queue together, over real
// loopback connections; the test steps the command worker itself.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_server.h"
#include "command_catalogue.h"
#include "command_request.h"
#include "connect_socket.h"
#include "server_hub.h"
#include "tcp_listener.h"
#include "wait_for.h"

using namespace glint;
using glint::testing::WaitFor;

namespace {

struct Client {
    std::unique_ptr<CConnectSocket> socket = std::make_unique<CConnectSocket>();
    std::vector<std::string> replies;
    bool closed = false;
};

std::unique_ptr<Client> Connect(int port) {
    auto client = std::make_unique<Client>();
    Client* c = client.get();
    QObject::connect(
        c->socket.get(), &CConnectSocket::Received,
        [c](CConnectSocket*, const QByteArray& text) { c->replies.push_back(text.toStdString()); });
    QObject::connect(c->socket.get(), &CConnectSocket::Closed,
                     [c](CConnectSocket*) { c->closed = true; });
    QSignalSpy finished(c->socket.get(), &CConnectSocket::ConnectFinished);
    c->socket->ConnectServer(port, "127.0.0.1");
    EXPECT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    EXPECT_TRUE(c->socket->IsConnected());
    return client;
}

// A raw client bound to one of the loopback addresses, connected to port.
std::unique_ptr<QTcpSocket> ClientFrom(const QString& from, int port) {
    auto socket = std::make_unique<QTcpSocket>();
    EXPECT_TRUE(socket->bind(QHostAddress(from), 0)) << from.toStdString();
    socket->connectToHost(QHostAddress::LocalHost, quint16(port));
    // Pumping events: the server in this thread must take it from its backlog.
    EXPECT_TRUE(WaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    return socket;
}

// A board in server mode whose listener listens on a free port.
class BoardServerTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    void SetUp() override {
        UseRealFonts();
        board.flags.mode = RunMode::Server;
        board.flags.serverScroll = ServerScroll::Running;
        ASSERT_TRUE(tcp.Start(0));
    }

    // Steps the command worker until done() holds.
    bool StepUntil(const std::function<bool()>& done) {
        return WaitFor([&] {
            while (server.Step()) {
            }
            return done();
        });
    }

    BoardServer server{board};
    glint::testing::ServerHub hubs{server};
    TcpListener tcp{hubs.hub};
};

}  // namespace

TEST_F(BoardServerTest, ADepartedClientsFullQueueNeitherCutsOffNorHoldsUpTheNext) {
    QSignalSpy queued(&server, &BoardServer::WorkQueued);

    // A queues 32 long comments and leaves before any has started.
    auto a = Connect(tcp.Port());
    for (size_t i = 0; i < kMaxQueuedCommands; ++i)
        ASSERT_TRUE(a->socket->SendText("_commentAAAAAAAAAAAAAAAAAAAA"));
    ASSERT_TRUE(WaitFor([&] { return queued.count() == int(kMaxQueuedCommands); }));
    a->socket->Close();
    ASSERT_TRUE(WaitFor([&] { return tcp.OpenConnections() == 0; }));

    // B's first pair of commands is taken, run and answered on B.
    auto b = Connect(tcp.Port());
    ASSERT_TRUE(b->socket->SendText("comspl_sABCDEFx"));
    ASSERT_TRUE(b->socket->SendText("_commentB"));
    ASSERT_TRUE(WaitFor([&] { return queued.count() == int(kMaxQueuedCommands) + 2; }));
    host.calls.clear();
    ASSERT_TRUE(StepUntil([&] { return b->replies.size() == 2 || b->closed; }));
    EXPECT_EQ(b->replies, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_FALSE(b->closed);
    EXPECT_TRUE(b->socket->IsConnected());
    EXPECT_EQ(tcp.OpenConnections(), 1);
    // Every command that starts stops the clock first: only B's two started.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "timer2-stop"), 2);
}

// Clients that fill their queue with clock commands (never answered) and
// reconnect must not pile commands up behind a long comment: what a closed
// connection left waiting goes with it, and a newcomer is served next.
TEST_F(BoardServerTest, ClosingAndReconnectingNeverGrowsTheQueue) {
    QSignalSpy queued(&server, &BoardServer::WorkQueued);
    auto runner = Connect(tcp.Port());
    ASSERT_TRUE(runner->socket->SendText("_commentA long comment that scrolls for a while"));
    ASSERT_TRUE(WaitFor([&] { return queued.count() == 1; }));
    ASSERT_TRUE(server.Step());  // it runs; everything else has to wait
    const std::string clock = "clock_on" + std::string(1000, 'x');
    size_t mostWaiting = 0;
    for (int round = 0; round < 4; ++round) {
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 6; ++i) clients.push_back(Connect(tcp.Port()));
        const int before = queued.count();
        for (auto& c : clients)
            for (size_t n = 0; n < kMaxQueuedCommands; ++n) ASSERT_TRUE(c->socket->SendText(clock));
        ASSERT_TRUE(
            WaitFor([&] { return queued.count() == before + 6 * int(kMaxQueuedCommands); }));
        mostWaiting = std::max(mostWaiting, server.Status().waiting);
        for (auto& c : clients) c->socket->Close();
        ASSERT_TRUE(WaitFor([&] { return tcp.OpenConnections() == 1; })) << round;
        EXPECT_EQ(server.Status().waiting, 0u) << "round " << round;
    }
    EXPECT_EQ(mostWaiting, 6 * kMaxQueuedCommands);
    auto probe = Connect(tcp.Port());
    ASSERT_TRUE(probe->socket->SendText("zzzzzzzz"));
    ASSERT_TRUE(WaitFor([&] { return server.Status().waiting == 1; }));
    host.calls.clear();
    ASSERT_TRUE(StepUntil([&] { return !probe->replies.empty(); }));
    EXPECT_EQ(probe->replies, std::vector<std::string>{"ok"});
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "timer2-start"), 0)
        << "a departed client's clock command ran";
}

TEST_F(BoardServerTest, OnlyTheConnectionThatOverflowsIsClosed) {
    auto quiet = Connect(tcp.Port());
    auto flood = Connect(tcp.Port());
    ASSERT_TRUE(WaitFor([&] { return tcp.OpenConnections() == 2; }));
    for (size_t i = 0; i <= kMaxQueuedCommands; ++i) flood->socket->SendText("_commentA");
    ASSERT_TRUE(WaitFor([&] { return flood->closed; }));
    EXPECT_FALSE(quiet->closed);

    ASSERT_TRUE(quiet->socket->SendText("unknown!"));
    ASSERT_TRUE(StepUntil([&] { return !quiet->replies.empty(); }));
    EXPECT_EQ(quiet->replies, std::vector<std::string>{"ok"});
    EXPECT_EQ(tcp.OpenConnections(), 1);
}

TEST_F(BoardServerTest, AStreamOfEmptyFramesIsCutOffLikeAFloodOfCommands) {
    auto quiet = Connect(tcp.Port());
    QTcpSocket flood;
    flood.connectToHost(QHostAddress::LocalHost, quint16(tcp.Port()));
    ASSERT_TRUE(flood.waitForConnected(15000));
    ASSERT_TRUE(WaitFor([&] { return tcp.OpenConnections() == 2; }));
    // Nothing runs meanwhile, as while a long comment scrolls: the frames wait.
    const QByteArray empties(2 * (kMaxQueuedCommands + 1), '\0');
    flood.write(empties);
    ASSERT_TRUE(WaitFor([&] { return flood.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(quiet->closed);

    // Up to the limit they are only taken; nothing answers them.
    QTcpSocket within;
    within.connectToHost(QHostAddress::LocalHost, quint16(tcp.Port()));
    ASSERT_TRUE(within.waitForConnected(15000));
    within.write(QByteArray("\x00\x09zzzzzzzz\x00", 11) +
                 QByteArray(2 * (kMaxQueuedCommands - 1), '\0'));
    ASSERT_TRUE(quiet->socket->SendText("unknown!"));
    ASSERT_TRUE(StepUntil([&] { return !quiet->replies.empty(); }));
    ASSERT_TRUE(StepUntil([&] {
        return within.bytesAvailable() >= 5 || within.state() != QAbstractSocket::ConnectedState;
    }));
    EXPECT_EQ(within.readAll(), QByteArray("\x00\x03ok\x00", 5));
    EXPECT_EQ(tcp.OpenConnections(), 2);
}

namespace {

// The same server with limits short enough to wait out in a test.
class ServerLimitsTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    static constexpr int kFrameLimitMs = 400, kSilentLimitMs = 800;

    void SetUp() override {
        board.flags.mode = RunMode::Server;
        board.flags.serverScroll = ServerScroll::Running;
        ASSERT_TRUE(tcp.Start(0));
    }

    std::unique_ptr<QTcpSocket> Raw() {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(tcp.Port()));
        // Pumping events: the server in this thread must take it from its backlog.
        EXPECT_TRUE(WaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        return socket;
    }
    std::unique_ptr<QTcpSocket> RawFrom(const QString& from) {
        return ClientFrom(from, tcp.Port());
    }
    static bool Gone(const QTcpSocket& s) { return s.state() == QAbstractSocket::UnconnectedState; }
    void StepAll() {
        while (server.Step()) {
        }
    }

    BoardServer server{board};
    glint::testing::ServerHub hubs{server};
    TcpListener tcp{
        hubs.hub, nullptr, {.frameLimitMs = kFrameLimitMs, .silentLimitMs = kSilentLimitMs}};
};

}  // namespace

TEST_F(ServerLimitsTest, AFrameBegunButNotFinishedInTimeEndsOnlyItsConnection) {
    auto idle = Raw();     // connected, sends nothing: a remote while its user types
    auto trickle = Raw();  // a frame one byte at a time, never finished
    const QByteArray frame = QByteArray("\x00\x09zzzzzzzz\x00", 11);
    QElapsedTimer sent;
    sent.start();
    int next = 0;
    ASSERT_TRUE(WaitFor([&] {
        if (!Gone(*trickle) && next < frame.size() - 1 && sent.elapsed() > next * 100) {
            trickle->write(frame.mid(next++, 1));
            trickle->flush();
        }
        return Gone(*trickle);
    }));
    // Bytes kept coming, yet the frame began more than the limit before.
    EXPECT_GE(next, 2);
    EXPECT_FALSE(Gone(*idle));
    EXPECT_EQ(tcp.OpenConnections(), 1);

    // A frame split over pauses shorter than the limit is served.
    idle->write(frame.left(5));
    idle->flush();
    QTest::qWait(kFrameLimitMs / 2);
    idle->write(frame.mid(5));
    ASSERT_TRUE(WaitFor([&] {
        StepAll();
        return idle->bytesAvailable() >= 5 || Gone(*idle);
    }));
    EXPECT_EQ(idle->readAll(), QByteArray("\x00\x03ok\x00", 5));
}

// Holders that send nothing but empty frames are silent: once the silent
// limit has passed, a newcomer takes a place although every holder keeps
// sending them.
TEST_F(ServerLimitsTest, EmptyFramesDoNotCountAsSpeaking) {
    std::vector<std::unique_ptr<QTcpSocket>> holders;
    for (int i = 0; i < CListenSocket::kMaxConnections; ++i)
        holders.push_back(RawFrom(QStringLiteral("127.0.0.%1").arg(2 + i / 2)));
    ASSERT_TRUE(WaitFor([&] { return tcp.OpenConnections() == CListenSocket::kMaxConnections; }));
    QElapsedTimer t, sinceEmpty;
    t.start();
    sinceEmpty.start();
    std::unique_ptr<QTcpSocket> newcomer;
    ASSERT_TRUE(WaitFor([&] {
        if (sinceEmpty.elapsed() >= kSilentLimitMs / 8) {
            for (auto& h : holders)
                if (!Gone(*h)) h->write(QByteArray("\x00\x00", 2));
            sinceEmpty.restart();
        }
        StepAll();
        if (!newcomer && t.elapsed() > kSilentLimitMs + 200)
            newcomer = RawFrom(QStringLiteral("127.0.0.9"));
        const bool holderGone =
            std::any_of(holders.begin(), holders.end(), [](auto& h) { return Gone(*h); });
        return newcomer && (Gone(*newcomer) || (holderGone && tcp.OpenConnections() ==
                                                                  CListenSocket::kMaxConnections));
    }));
    ASSERT_FALSE(Gone(*newcomer)) << "a holder sending only empty frames kept its place";
    newcomer->write(QByteArray("\x00\x09zzzzzzzz\x00", 11));
    ASSERT_TRUE(WaitFor([&] {
        StepAll();
        return newcomer->bytesAvailable() >= 5 || Gone(*newcomer);
    }));
    EXPECT_EQ(newcomer->readAll(), QByteArray("\x00\x03ok\x00", 5));
}

TEST_F(ServerLimitsTest, ANewcomerTakesOnlyThePlaceOfTheLongestSilentWithNothingWaiting) {
    std::vector<std::unique_ptr<QTcpSocket>> open;
    QSignalSpy queued(&server, &BoardServer::WorkQueued);
    open.push_back(Raw());
    // The first has a command waiting (nothing is stepped yet).
    open[0]->write(QByteArray("\x00\x09zzzzzzzz\x00", 11));
    open[0]->flush();
    ASSERT_TRUE(WaitFor([&] { return queued.count() == 1; }));
    for (int i = 1; i < CListenSocket::kMaxConnections; ++i) open.push_back(Raw());
    ASSERT_TRUE(WaitFor([&] { return tcp.OpenConnections() == CListenSocket::kMaxConnections; }));

    // Nobody silent long enough yet: refused.
    auto early = Raw();
    ASSERT_TRUE(WaitFor([&] { return Gone(*early); }));

    // Silent long enough, but the longest silent awaits its reply: refused.
    QTest::qWait(kSilentLimitMs + 100);
    auto waiting = Raw();
    ASSERT_TRUE(WaitFor([&] { return Gone(*waiting); }));
    for (const auto& s : open) EXPECT_FALSE(Gone(*s));

    // Answered, it has nothing waiting: the next newcomer takes its place.
    StepAll();
    ASSERT_TRUE(WaitFor([&] { return open[0]->bytesAvailable() >= 5; }));
    auto newcomer = Raw();
    ASSERT_TRUE(WaitFor([&] { return Gone(*open[0]); }));
    for (size_t i = 1; i < open.size(); ++i) EXPECT_FALSE(Gone(*open[i])) << i;
    newcomer->write(QByteArray("\x00\x09zzzzzzzz\x00", 11));
    ASSERT_TRUE(WaitFor([&] {
        StepAll();
        return newcomer->bytesAvailable() >= 5 || Gone(*newcomer);
    }));
    EXPECT_EQ(newcomer->readAll(), QByteArray("\x00\x03ok\x00", 5));
    EXPECT_EQ(tcp.OpenConnections(), CListenSocket::kMaxConnections);
}

TEST_F(BoardServerTest, ASourcesCommandsTakeTheirTurnAmongTheConnectionsAndAreAnsweredToIt) {
    QSignalSpy queued(&server, &BoardServer::WorkQueued);
    QSignalSpy status(&server, &BoardServer::StatusChanged);
    std::vector<std::string> sourceReplies;
    const quint64 web =
        server.OpenSource(QStringLiteral("web 127.0.0.1"),
                          [&](const std::string& reply) { sourceReplies.push_back(reply); });
    auto a = Connect(tcp.Port());
    ASSERT_TRUE(a->socket->SendText("_commentA1"));
    ASSERT_TRUE(WaitFor([&] { return queued.count() == 1; }));
    ASSERT_TRUE(server.Submit(web, "_commentS1"));
    ASSERT_TRUE(a->socket->SendText("_commentA2"));
    ASSERT_TRUE(WaitFor([&] { return queued.count() == 3; }));
    EXPECT_EQ(server.Status().waiting, 3u);
    EXPECT_GE(status.count(), 3);
    EXPECT_TRUE(server.SourceBusy(web));

    // Which text shows, in turn: arrival order over both kinds of source.
    std::vector<std::string> shown;
    ASSERT_TRUE(WaitFor([&] {
        while (server.Step()) {
            const std::string text = server.Status().text;
            if (shown.empty() || shown.back() != text) shown.push_back(text);
        }
        return a->replies.size() == 2;
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"A1", "S1", "A2"}));
    EXPECT_EQ(sourceReplies, std::vector<std::string>{"ok"});
    EXPECT_EQ(a->replies, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_FALSE(server.SourceBusy(web));
    EXPECT_FALSE(server.Status().running);
}

TEST_F(BoardServerTest, ATcpRemoteKeepsItsOwnShareThroughTheHubAndOutlivesAClear) {
    QSignalSpy queued(&server, &BoardServer::WorkQueued);
    // The web's source has its limit waiting: a remote's commands are still taken.
    const quint64 web = hubs.hub.OpenSource(QStringLiteral("web"), nullptr);
    const CommandEntry& comment = *RemoteCommands().Find("comment");
    for (size_t i = 0; i < kMaxQueuedCommands; ++i)
        ASSERT_EQ(hubs.hub.Submit(web, comment, RequestFromBody(comment, "W")).status, 202);
    auto a = Connect(tcp.Port());
    for (const char* text : {"_commentA1", "_commentA2"}) ASSERT_TRUE(a->socket->SendText(text));
    ASSERT_TRUE(WaitFor([&] { return queued.count() == int(kMaxQueuedCommands) + 2; }));

    // A clear drops what the web left waiting; each remote waits for its "ok".
    EXPECT_EQ(server.DropSourceCommands(), kMaxQueuedCommands);
    EXPECT_EQ(server.Status().waiting, 2u);
    ASSERT_TRUE(StepUntil([&] { return a->replies.size() == 2; }));
    EXPECT_EQ(server.Status().text, "A2");
    EXPECT_EQ(a->replies, (std::vector<std::string>{"ok", "ok"}));
}

TEST_F(BoardServerTest, ASourceHasTheConnectionsQueueLimitAndClosingDropsWhatWaits) {
    std::vector<std::string> replies;
    const quint64 web = server.OpenSource(QStringLiteral("web"),
                                          [&](const std::string& r) { replies.push_back(r); });
    const quint64 other = server.OpenSource(QStringLiteral("mqtt"), nullptr);
    EXPECT_NE(web, other);
    for (size_t i = 0; i < kMaxQueuedCommands; ++i) ASSERT_TRUE(server.Submit(web, "_commentW"));
    EXPECT_FALSE(server.Submit(web, "_commentW"));
    // The others' places are their own.
    EXPECT_TRUE(server.Submit(other, "_commentO"));

    server.CloseSource(web);
    EXPECT_FALSE(server.Submit(web, "_commentW"));
    EXPECT_EQ(server.Status().waiting, 1u);
    ASSERT_TRUE(StepUntil([&] { return !server.HasWork(); }));
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(server.Status().text, "O");
    EXPECT_FALSE(server.Submit(12345, "_commentX"));  // never opened
}

namespace {

// The server with its real limits: nobody falls silent for long in a test.
class AddressShareTest : public BoardServerTest {
protected:
    std::unique_ptr<QTcpSocket> From(const QString& from) { return ClientFrom(from, tcp.Port()); }
    static bool Gone(const QTcpSocket& s) { return s.state() == QAbstractSocket::UnconnectedState; }
    // Kept (served a command) or refused, whichever the board does.
    bool Served(QTcpSocket& s) {
        s.write(QByteArray("\x00\x09zzzzzzzz\x00", 11));
        EXPECT_TRUE(StepUntil([&] { return s.bytesAvailable() >= 5 || Gone(s); }));
        return s.readAll() == QByteArray("\x00\x03ok\x00", 5);
    }
};

}  // namespace

// One address holding every place keeps only 4 of them while clients from
// other addresses come; among its own, the silent longest with nothing
// waiting goes first. Past that, the usual rules hold.
TEST_F(AddressShareTest, OneAddressKeepsAtMostFourPlacesWhileOthersWait) {
    std::vector<std::unique_ptr<QTcpSocket>> holders;
    for (int i = 0; i < CListenSocket::kMaxConnections; ++i) {
        holders.push_back(From(QStringLiteral("127.0.0.2")));
        ASSERT_TRUE(WaitFor([&] { return tcp.OpenConnections() == i + 1; }));
    }
    // The oldest holder has a command waiting; it is not the one to go.
    holders[0]->write(QByteArray("\x00\x09zzzzzzzz\x00", 11));
    ASSERT_TRUE(WaitFor([&] { return server.HasWork(); }));
    std::vector<std::unique_ptr<QTcpSocket>> others;
    for (int i = 0; i < CListenSocket::kMaxConnections - CListenSocket::kMaxPerAddress; ++i) {
        others.push_back(From(QStringLiteral("127.0.0.%1").arg(3 + i)));
        ASSERT_TRUE(WaitFor([&] {
            return std::count_if(holders.begin(), holders.end(),
                                 [](auto& h) { return Gone(*h); }) == i + 1;
        })) << "newcomer "
            << i;
        // The silent longest of those with nothing waiting: next in age.
        EXPECT_TRUE(Gone(*holders[size_t(i) + 1])) << i;
        EXPECT_FALSE(Gone(*others.back()));
    }
    EXPECT_FALSE(Gone(*holders[0]));
    EXPECT_EQ(tcp.OpenConnections(), CListenSocket::kMaxConnections);
    // Four places each way now: nobody is over its share or silent 30 s.
    auto late = From(QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(WaitFor([&] { return Gone(*late); }));
    auto same = From(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(WaitFor([&] { return Gone(*same); }));
    for (auto& o : others) EXPECT_TRUE(Served(*o));
}
