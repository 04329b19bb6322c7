// The server's listener and command queue together, over real loopback
// connections; the test steps the command worker itself.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_server.h"
#include "connect_socket.h"
#include "net_test_support.h"

using namespace glint;
using glint::test::WaitFor;

namespace {

struct Client {
    std::unique_ptr<CConnectSocket> socket = std::make_unique<CConnectSocket>();
    std::vector<std::string> replies;
    bool closed = false;
};

std::unique_ptr<Client> Connect(int port) {
    auto client = std::make_unique<Client>();
    Client* c = client.get();
    QObject::connect(c->socket.get(), &CConnectSocket::Received, [c](int, const QByteArray& text) {
        c->replies.push_back(text.toStdString());
    });
    QObject::connect(c->socket.get(), &CConnectSocket::Closed, [c](int) { c->closed = true; });
    QSignalSpy finished(c->socket.get(), &CConnectSocket::ConnectFinished);
    c->socket->ConnectServer(port, "127.0.0.1");
    EXPECT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    EXPECT_TRUE(c->socket->IsConnected());
    return client;
}

}  // namespace

TEST(BoardServer, ADepartedClientsFullQueueNeitherCutsOffNorHoldsUpTheNext) {
    glint::testing::BoardFixture f;
    f.UseRealFonts();
    f.board.flags.serverMode = f.board.flags.serverRunning = true;
    BoardServer server(f.board);
    ASSERT_TRUE(server.Start(0));
    QSignalSpy queued(&server, &BoardServer::WorkQueued);

    // A queues 32 long comments and leaves before any has started.
    auto a = Connect(server.Port());
    for (size_t i = 0; i < kMaxQueuedCommands; ++i)
        ASSERT_TRUE(a->socket->SendText("_commentAAAAAAAAAAAAAAAAAAAA"));
    ASSERT_TRUE(WaitFor([&] { return queued.count() == int(kMaxQueuedCommands); }));
    a->socket->Close();
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));

    // B's first pair of commands is taken, run and answered on B.
    auto b = Connect(server.Port());
    ASSERT_TRUE(b->socket->SendText("comspl_sABCDEFx"));
    ASSERT_TRUE(b->socket->SendText("_commentB"));
    ASSERT_TRUE(WaitFor([&] { return queued.count() == int(kMaxQueuedCommands) + 2; }));
    f.host.calls.clear();
    ASSERT_TRUE(WaitFor([&] {
        while (server.Step()) {
        }
        return b->replies.size() == 2 || b->closed;
    }));
    EXPECT_EQ(b->replies, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_FALSE(b->closed);
    EXPECT_TRUE(b->socket->IsConnected());
    EXPECT_EQ(server.OpenConnections(), 1);
    // Every command that starts stops the clock first: only B's two started.
    EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "timer2-stop"), 2);
}

TEST(BoardServer, OnlyTheConnectionThatOverflowsIsClosed) {
    glint::testing::BoardFixture f;
    f.UseRealFonts();
    f.board.flags.serverMode = f.board.flags.serverRunning = true;
    BoardServer server(f.board);
    ASSERT_TRUE(server.Start(0));
    auto quiet = Connect(server.Port());
    auto flood = Connect(server.Port());
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 2; }));
    for (size_t i = 0; i <= kMaxQueuedCommands; ++i) flood->socket->SendText("_commentA");
    ASSERT_TRUE(WaitFor([&] { return flood->closed; }));
    EXPECT_FALSE(quiet->closed);

    ASSERT_TRUE(quiet->socket->SendText("unknown!"));
    ASSERT_TRUE(WaitFor([&] {
        while (server.Step()) {
        }
        return !quiet->replies.empty();
    }));
    EXPECT_EQ(quiet->replies, std::vector<std::string>{"ok"});
    EXPECT_EQ(server.OpenConnections(), 1);
}
