// The server's listener and command queue together, over real loopback
// connections; the test steps the command worker itself.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <functional>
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

// A board in server mode whose server listens on a free port.
class BoardServerTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    void SetUp() override {
        UseRealFonts();
        board.flags.serverMode = board.flags.serverRunning = true;
        ASSERT_TRUE(server.Start(0));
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
};

}  // namespace

TEST_F(BoardServerTest, ADepartedClientsFullQueueNeitherCutsOffNorHoldsUpTheNext) {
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
    host.calls.clear();
    ASSERT_TRUE(StepUntil([&] { return b->replies.size() == 2 || b->closed; }));
    EXPECT_EQ(b->replies, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_FALSE(b->closed);
    EXPECT_TRUE(b->socket->IsConnected());
    EXPECT_EQ(server.OpenConnections(), 1);
    // Every command that starts stops the clock first: only B's two started.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "timer2-stop"), 2);
}

TEST_F(BoardServerTest, OnlyTheConnectionThatOverflowsIsClosed) {
    auto quiet = Connect(server.Port());
    auto flood = Connect(server.Port());
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 2; }));
    for (size_t i = 0; i <= kMaxQueuedCommands; ++i) flood->socket->SendText("_commentA");
    ASSERT_TRUE(WaitFor([&] { return flood->closed; }));
    EXPECT_FALSE(quiet->closed);

    ASSERT_TRUE(quiet->socket->SendText("unknown!"));
    ASSERT_TRUE(StepUntil([&] { return !quiet->replies.empty(); }));
    EXPECT_EQ(quiet->replies, std::vector<std::string>{"ok"});
    EXPECT_EQ(server.OpenConnections(), 1);
}
