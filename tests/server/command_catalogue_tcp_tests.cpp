// SPDX-License-Identifier: MIT
// A command added to the catalogue, and nothing else, is read by the web and
// MQTT readers and runs when it arrives on the TCP port.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <string>
#include <vector>

#include "added_command.h"
#include "board_fixture.h"
#include "board_server.h"
#include "command_catalogue.h"
#include "command_request.h"
#include "command_worker.h"
#include "connect_socket.h"
#include "cp932.h"
#include "server_hub.h"
#include "tcp_listener.h"
#include "wait_for.h"

using namespace glint;
using glint::testing::AddedCommand;
using glint::testing::WaitFor;

namespace {

// Two extra commands are put in the catalogue as fixture members, and the tests follow them
// through each way in. One test only reads requests, from JSON and from a plain body, and checks
// the wire text or the reason for refusal. The others run commands, once over a real loopback
// connection and once by queueing straight into a worker, and compare what was performed with what
// was answered.
class AddedCommandTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    void SetUp() override {
        UseRealFonts();
        board.flags.mode = RunMode::Server;
        board.flags.serverScroll = ServerScroll::Running;
        // A fatal failure in SetUp skips the test body, so no test runs with a command that was
        // not added.
        ASSERT_TRUE(notice.Added());
        ASSERT_TRUE(quiet.Added());
    }

    AddedCommand notice{"notice", "_notice_"};
    // Both wire prefixes are eight characters long; the false makes this the command that gets no
    // "ok".
    AddedCommand quiet{"quiet", "_quiet__", false};
};

}  // namespace

TEST_F(AddedCommandTest, TheWebAndMqttReadersTakeIt) {
    const CommandRequest json = RequestFromJson(notice.Entry(), R"({"text": "あ"})");
    EXPECT_EQ(json.wireText.toStdString(), "_notice_\x82\xa0");
    EXPECT_EQ(RequestFromBody(notice.Entry(), "plain").wireText.toStdString(), "_notice_plain");
    // The raw string leaves the escape for the JSON reader to decode, giving a low surrogate with
    // no high one before it.
    const CommandRequest lone = RequestFromJson(notice.Entry(), R"({"text": "a\udc00"})");
    EXPECT_EQ(lone.reason.toStdString(), command_text::LoneSurrogate(0xDC00));
    const CommandRequest wrong = RequestFromJson(notice.Entry(), R"({"text": 1})");
    EXPECT_EQ(wrong.fault, RequestFault::BadRequest);
    EXPECT_EQ(wrong.reason.toStdString(), "\"text\" (string) がありません。");
    // One character over: 1015 are allowed, which with the eight of "_notice_" makes 1023.
    const CommandRequest tooLong =
        RequestFromJson(notice.Entry(), "{\"text\": \"" + QByteArray(1016, 'x') + "\"}");
    EXPECT_EQ(tooLong.reason.toStdString(), command_text::TooLong(1015));
}

TEST_F(AddedCommandTest, ItRunsWhenItArrivesOnTheTcpPortAndIsAnswered) {
    BoardServer server{board};
    glint::testing::ServerHub hubs{server};
    TcpListener tcp{hubs.hub};
    ASSERT_TRUE(tcp.Start(0));
    CConnectSocket client;
    std::vector<std::string> replies;
    QObject::connect(
        &client, &CConnectSocket::Received,
        [&](CConnectSocket*, const QByteArray& text) { replies.push_back(text.toStdString()); });
    QSignalSpy finished(&client, &CConnectSocket::ConnectFinished);
    client.ConnectServer(tcp.Port(), "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));

    const CommandOutcome wire = RemoteCommands().FromText(notice.Entry(), "こんにちは");
    ASSERT_TRUE(wire.Ok()) << wire.reason;
    ASSERT_TRUE(client.SendText(wire.wireText));
    // Stepping happens inside the wait because the command reaches the queue only once events are
    // pumped, and nothing else here runs it.
    ASSERT_TRUE(WaitFor([&] {
        while (server.Step()) {
        }
        return !replies.empty();
    }));
    // The command is handed its text without the prefix, in CP932 rather than UTF-8.
    EXPECT_EQ(notice.performed, std::vector<std::string>{*cp932::FromUtf8("こんにちは")});
    EXPECT_EQ(replies, std::vector<std::string>{"ok"});
}

TEST_F(AddedCommandTest, OneItsEntryLeavesUnansweredRunsWithoutAnOk) {
    std::vector<uint64_t> replies;
    CommandWorker worker{
        board, [&](uint64_t connection, const std::string&) { replies.push_back(connection); }};
    // The unanswered command goes first, so the single reply to connection 2 also shows that the
    // worker carried on past it.
    ASSERT_TRUE(worker.Enqueue(RemoteCommands().FromText(quiet.Entry(), "shh").wireText, 1));
    ASSERT_TRUE(worker.Enqueue(RemoteCommands().FromText(notice.Entry(), "hi").wireText, 2));
    while (worker.Step()) {
    }
    EXPECT_EQ(quiet.performed, std::vector<std::string>{"shh"});
    EXPECT_EQ(notice.performed, std::vector<std::string>{"hi"});
    EXPECT_EQ(replies, std::vector<uint64_t>{2});
}
