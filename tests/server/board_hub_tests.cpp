// SPDX-License-Identifier: MIT
// The command hub between the channels and a board: the commands of the
// wire only in server mode and into its queue, board commands at once, a
// source that outlives a server, and the state told only when it moved.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>
#include <vector>

#include "board_fixture.h"
#include "board_hub.h"
#include "board_server.h"
#include "command_request.h"
#include "server_hub.h"

using namespace glint;

namespace {

// A board that says what it shows and records the notifications it is given.
class Steering : public glint::testing::ServerOnly {
public:
    explicit Steering(const BoardServer& server) : ServerOnly(server) {}
    RunMode mode = RunMode::Normal;
    std::string showing = "comment";
    std::vector<Notification> notified;

    RunMode Mode() const override { return mode; }
    ProgrammeState State(const BoardStatus&) const override {
        ProgrammeState state;
        state.mode = RunModeName(mode);
        state.shown.showing = showing;
        return state;
    }
    NotificationReceipt Notify(Notification n) override {
        notified.push_back(n);
        return {NotificationRefusal::None, "n1", 0};
    }
};

class BoardHubTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    CommandRequest Read(std::string_view command, const QByteArray& body) {
        return RequestFromJson(*RemoteCommands().Find(command), body);
    }
    BoardAnswer Submit(quint64 source, std::string_view command, const QByteArray& body) {
        return hub.Submit(source, *RemoteCommands().Find(command), Read(command, body));
    }

    BoardServer server{board};
    Steering steering{server};
    BoardHub hub{steering};
};

}  // namespace

TEST_F(BoardHubTest, CommandsOfTheWireQueueOnlyInServerModeAndASourceOutlivesItsServer) {
    const quint64 source = hub.OpenSource(QStringLiteral("test"), {});
    const BoardAnswer outside = Submit(source, kCommentCommand, R"({"text": "a"})");
    EXPECT_EQ(outside.status, 409);
    EXPECT_NE(outside.error.find("通常モード"), std::string::npos) << outside.error;

    board.flags.mode = RunMode::Server;
    steering.mode = RunMode::Server;
    hub.SetServer(&server);
    const BoardAnswer queued = Submit(source, kCommentCommand, R"({"text": "a"})");
    EXPECT_EQ(queued.status, 202);
    EXPECT_EQ(queued.fields,
              (std::vector<std::pair<std::string, BoardAnswer::Value>>{{"queued", int64_t(1)}}));
    EXPECT_TRUE(hub.SourceBusy(source));
    EXPECT_EQ(Submit(source, kCommentCommand, R"({"text": 1})").status, 400);

    // Server mode started again: the old queue lets the source go, the new one takes it.
    BoardServer again{board};
    hub.SetServer(&again);
    EXPECT_EQ(server.Status().waiting, 0u);
    EXPECT_FALSE(hub.SourceBusy(source));
    EXPECT_EQ(Submit(source, kSlideCommand, R"({"columns": []})").status, 422);
    EXPECT_EQ(Submit(source, kClockCommand, R"({"on": true})").status, 202);
    EXPECT_EQ(again.Status().waiting, 1u);
    hub.CloseSource(source);
    EXPECT_EQ(again.Status().waiting, 0u);
}

TEST_F(BoardHubTest, BoardCommandsRunAtOnceAndTheStateIsToldOnlyWhenItMoved) {
    QSignalSpy stateChanged(&hub, &CommandHub::StateChanged);
    QSignalSpy panelChanged(&hub, &CommandHub::PanelChanged);
    QSignalSpy notificationChanged(&hub, &CommandHub::NotificationChanged);
    hub.NoteStateChanged();
    hub.NoteStateChanged();
    EXPECT_EQ(stateChanged.count(), 1);

    const quint64 source = hub.OpenSource(QStringLiteral("test"), {});
    const BoardAnswer taken = Submit(source, kNotifyCommand, R"({"text": "閉店", "seconds": 5})");
    EXPECT_EQ(taken.status, 202);
    ASSERT_EQ(steering.notified.size(), 1u);
    EXPECT_EQ(steering.notified[0].text, "\x95\xc2\x93\x58");
    EXPECT_EQ(steering.notified[0].seconds, 5);
    EXPECT_EQ(stateChanged.count(), 1);  // the board's state has not moved

    steering.showing = "notification";
    hub.NotePanelChanged();
    EXPECT_EQ(panelChanged.count(), 1);
    EXPECT_EQ(stateChanged.count(), 2);
    EXPECT_EQ(hub.State()["showing"].toString(), "notification");
    EXPECT_EQ(hub.State()["mode"].toString(), "normal");

    hub.NoteNotification("n1", "ended");
    ASSERT_EQ(notificationChanged.count(), 1);
    EXPECT_EQ(notificationChanged[0][0].toString(), "n1");
    EXPECT_EQ(notificationChanged[0][1].toString(), "ended");
}
