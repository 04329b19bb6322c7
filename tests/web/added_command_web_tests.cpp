// SPDX-License-Identifier: MIT
// A command added to the catalogue, and nothing else, is a route of the web
// remote: its JSON body is read as the entry lists it and it runs on the board.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <string>
#include <vector>

#include "added_command.h"
#include "board_fixture.h"
#include "board_server.h"
#include "server_hub.h"
#include "wait_for.h"
#include "web_remote.h"

using namespace glint;
using glint::testing::AddedCommand;
using glint::testing::WaitFor;

namespace {

// Sends an added command over local HTTP to a web remote in the same process, then steps the board
// server until the command has run. The fixture supplies the board, and SetUp puts it in server
// mode and sets the password before the remote starts, since Send signs each request with it.
const QByteArray kPassword = "test-password-0123";

class AddedCommandWebTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    void SetUp() override {
        UseRealFonts();
        ASSERT_TRUE(notice.Added());
        board.flags.mode = RunMode::Server;
        web = std::make_unique<WebRemote>(hub.hub, nullptr);
        web->SetPassword(QString::fromLatin1(kPassword));
        // Port 0 lets the system pick a free port, which Send reads back through Port().
        ASSERT_TRUE(web->Start(0, QHostAddress(QHostAddress::LocalHost)))
            << web->ErrorText().toStdString();
    }

    struct Answer {
        int status = 0;
        QByteArray body;
    };
    Answer Send(const QByteArray& method, const QByteArray& body) {
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1/api/notice").arg(web->Port())));
        request.setRawHeader("Authorization", "Bearer " + kPassword);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(net.sendCustomRequest(request, method, body));
        // A reply that misses the deadline gives status 0, which matches none of the expected
        // codes, so the caller's check fails.
        if (!WaitFor([&] { return reply->isFinished(); })) return {};
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll()};
    }

    // Built in this order and destroyed in reverse: hub needs server, and web, made in SetUp, goes
    // before the hub it was given.
    AddedCommand notice{"notice", "_notice_"};
    BoardServer server{board};
    glint::testing::ServerHub hub{server};
    std::unique_ptr<WebRemote> web;
    QNetworkAccessManager net;
};

}  // namespace

TEST_F(AddedCommandWebTest, ItsRouteTakesItsJsonAndRunsIt) {
    const Answer queued = Send("POST", R"({"text": "あ"})");
    EXPECT_EQ(queued.status, 202) << queued.body.toStdString();
    ASSERT_TRUE(WaitFor([&] {
        while (server.Step()) {
        }
        return !notice.performed.empty();
    }));
    // The JSON carried あ as UTF-8; the command receives its two CP932 bytes.
    EXPECT_EQ(notice.performed, std::vector<std::string>{"\x82\xa0"});

    const Answer wrongField = Send("POST", R"({"text": 5})");
    EXPECT_EQ(wrongField.status, 400);
    // The quotes are looked for with backslashes because the message sits inside a JSON string.
    EXPECT_TRUE(wrongField.body.contains("\\\"text\\\" (string)")) << wrongField.body.toStdString();
    EXPECT_EQ(Send("GET", {}).status, 405);
    EXPECT_EQ(notice.performed.size(), 1u);
}
