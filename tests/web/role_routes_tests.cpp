// SPDX-License-Identifier: MIT
// Roles on the web remote's routes, over loopback in this process: what a
// viewer, an operator, an admin and a token may do; a session carries the
// role it logged in with; and a body a role may not send, or one over its
// route's limit, is refused from its head before a byte of it is read.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <filesystem>
#include <memory>

#include "board_fixture.h"
#include "board_server.h"
#include "content_api.h"
#include "route_request.h"
#include "server_hub.h"
#include "wait_for.h"
#include "web_remote.h"

using namespace glint;
using glint::testing::WaitFor;

namespace {

// No user name goes with these: the password alone decides the role, so the three must differ.
const std::string kViewer = "viewer-password-1";
const std::string kOperator = "operator-password-1";
const std::string kAdmin = "admin-password-1";

using Reply = glint::testing::RouteReply;

// Runs a real WebRemote in the test's own process and talks to it over loopback. Requests go
// through Send when a whole exchange is wanted, and through HeadOnly when the body must be
// announced but never sent.
class RoleRoutesTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    // The passwords and the token are made before SetCredentials hands the credentials to the
    // remote, and Start comes last, so the first request already meets the full set-up.
    // SetPassword answers with an empty string on success and otherwise with text that the
    // assertion prints.
    void SetUp() override {
        board.flags.mode = RunMode::Server;
        credentials.Load(settings);
        for (const auto& [role, password] :
             {std::pair{WebRole::Viewer, kViewer}, std::pair{WebRole::Operator, kOperator},
              std::pair{WebRole::Admin, kAdmin}})
            ASSERT_EQ(credentials.SetPassword(settings, role, password), "");
        std::string reason;
        // A failed MakeToken becomes an empty string here, which the next assertion catches and
        // explains with the reason.
        token = credentials.MakeToken(settings, "cron", WebRole::Operator, reason).value_or("");
        ASSERT_FALSE(token.empty()) << reason;
        web = std::make_unique<WebRemote>(hub.hub, nullptr);
        web->SetCredentials(credentials);
        web->SetContent(&content);
        // Port 0 lets the system choose a free port, so requests have to ask web->Port() for the
        // real one.
        ASSERT_TRUE(web->Start(0, QHostAddress(QHostAddress::LocalHost)))
            << web->ErrorText().toStdString();
    }

    // The secret travels as a bearer token and the cookie as a session. Either may be empty, and
    // then its header is left out; with both empty the request comes from nobody.
    Reply Send(const QByteArray& method, const QString& path, const std::string& secret,
               const QByteArray& body = {}, const QByteArray& cookie = {}) {
        QNetworkRequest request = glint::testing::RouteRequest(web->Port(), path);
        // The login takes a form. Other paths are labelled JSON, even when the body is raw
        // animation bytes.
        request.setRawHeader("Content-Type", path == "/login" ? "application/x-www-form-urlencoded"
                                                              : "application/json");
        if (!secret.empty())
            request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(secret));
        // A request with a cookie also names the remote's own address as its Origin, the way a
        // browser does for a page served from there.
        if (!cookie.isEmpty()) {
            request.setRawHeader("Cookie", cookie);
            request.setRawHeader("Origin",
                                 QStringLiteral("http://127.0.0.1:%1").arg(web->Port()).toUtf8());
        }
        return glint::testing::SendRoute(net, request, method, body);
    }

    // The answer to a head sent alone, and whether it came before any of its body.
    QByteArray HeadOnly(const QByteArray& head) {
        // A plain socket is used because QNetworkAccessManager would send the body along with the
        // head. Here the announced bytes never come, so an answer shows that the server decided
        // from the head alone.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(web->Port()));
        if (!WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; })) return {};
        socket.write(head);
        QByteArray got;
        // The answer may arrive in pieces, so they are gathered up to the blank line that ends its
        // head. After a timeout the bytes so far are returned, and the caller's check of the
        // status line fails on them.
        WaitFor([&] {
            got += socket.readAll();
            return got.contains("\r\n\r\n");
        });
        return got;
    }

    MemoryProfileStore settings;
    WebCredentials credentials;
    std::string token;
    BoardServer server{board};
    glint::testing::ServerHub hub{server};
    ContentApi content{board, credentials};
    // Declared after the content, hub and credentials it was given, so it is destroyed before
    // them; moving it up would leave it holding a pointer to a dead ContentApi.
    std::unique_ptr<WebRemote> web;
    QNetworkAccessManager net;
};

// Sends each row as nobody, viewer, operator and admin, 44 requests in all, to one board. What the
// admin's accepted requests changed is still there for the checks after the loop.
TEST_F(RoleRoutesTest, EachRoleDoesWhatItMayAndIsToldWhatItMayNot) {
    struct Case {
        const char* what;
        QByteArray method;
        const char* path;
        QByteArray body;
        // The status expected for each caller: 401 when nobody is known, 403 when the role is
        // known but too low.
        int none, viewer, operatorRole, admin;
    };
    // The admin's 404 for the split means that the role was let through and there was no such
    // split to remove.
    const Case cases[] = {
        {"the state", "GET", "/api/state", {}, 401, 200, 200, 200},
        {"the panel", "GET", "/api/panel", {}, 401, 200, 200, 200},
        {"a comment shown", "POST", "/api/comment", R"({"text": "a"})", 401, 403, 202, 202},
        {"the clock", "POST", "/api/clock", R"({"on": false})", 401, 403, 202, 202},
        {"the content", "GET", "/api/content", {}, 401, 403, 403, 200},
        {"a comment stored", "PUT", "/api/content/comment/1", R"({"text": "b"})", 401, 403, 403,
         200},
        {"a split removed", "DELETE", "/api/content/split/1", {}, 401, 403, 403, 404},
        {"the settings", "PUT", "/api/settings", R"({"commentspeed": 60})", 401, 403, 403, 200},
        {"the schedule", "GET", "/api/schedule", {}, 401, 403, 403, 200},
        {"the tokens", "GET", "/api/tokens", {}, 401, 403, 403, 200},
        {"the content page", "GET", "/content.js", {}, 401, 200, 200, 200},
    };
    for (const Case& c : cases) {
        const std::pair<std::string, int> asked[] = {
            {"", c.none}, {kViewer, c.viewer}, {kOperator, c.operatorRole}, {kAdmin, c.admin}};
        for (const auto& [secret, status] : asked) {
            const Reply r = Send(c.method, QString::fromLatin1(c.path), secret, c.body);
            EXPECT_EQ(r.status, status) << c.what << " as " << (secret.empty() ? "nobody" : secret)
                                        << ": " << r.body.toStdString();
            // A refusal by role must also say why, in the JSON field "error".
            if (r.status == 403) {
                EXPECT_FALSE(r.Json().value("error").toString().isEmpty()) << c.what;
            }
        }
    }
    // The operator's token is an operator.
    EXPECT_EQ(Send("POST", "/api/comment", token, R"({"text": "c"})").status, 202);
    EXPECT_EQ(Send("GET", "/api/content", token).status, 403);
    // The name is the one SetUp gave the token, so a script's requests can be told from those made
    // with a password.
    EXPECT_EQ(Send("GET", "/api/me", token).Json().value("token").toString(), "cron");
    // The 200 answers had real effects: the admin's PUT reached the board's settings, and the
    // stored comment is a file in the working directory.
    EXPECT_EQ(board.settings.commentspeed, 60);
    EXPECT_TRUE(std::filesystem::exists("comment1.txt"));
}

// Logs in with a password, then sends the cookie with no bearer secret, so the role can come from
// the session alone.
TEST_F(RoleRoutesTest, ASessionKeepsTheRoleItLoggedInWith) {
    // The password is put into the form unescaped, which works because it has just letters, digits
    // and hyphens; a '+' or '&' would need percent-encoding.
    const Reply login =
        Send("POST", "/login", {}, "password=" + QByteArray::fromStdString(kViewer));
    // The 303 is visible because RouteRequest leaves redirects to the test.
    ASSERT_EQ(login.status, 303) << login.body.toStdString();
    ASSERT_FALSE(login.Cookie().isEmpty());
    EXPECT_EQ(Send("GET", "/api/me", {}, {}, login.Cookie()).Json().value("role").toString(),
              "viewer");
    EXPECT_EQ(Send("GET", "/api/state", {}, {}, login.Cookie()).status, 200);
    EXPECT_EQ(Send("GET", "/api/content", {}, {}, login.Cookie()).status, 403);
    EXPECT_EQ(Send("POST", "/api/comment", {}, R"({"text": "a"})", login.Cookie()).status, 403);

    const Reply admin = Send("POST", "/login", {}, "password=" + QByteArray::fromStdString(kAdmin));
    ASSERT_EQ(admin.status, 303);
    EXPECT_EQ(Send("PUT", "/api/content/comment/2", {}, R"({"text": "x"})", admin.Cookie()).status,
              200);
}

// Each row is built to fail for one reason. The first three announce lengths within the limit, so
// the caller is what is refused; the last two come from an admin and are one byte over, so just
// the size is left to refuse.
TEST_F(RoleRoutesTest, BodiesAreRefusedFromTheirHeadBeforeAByteIsRead) {
    struct Case {
        const char* what;
        std::string secret;
        const char* path;
        // Announced in Content-Length; none of these bytes is sent.
        size_t length;
        // The spaces belong to the match: the code must follow "HTTP/1.1" directly and be exactly
        // three digits.
        const char* status;
    };
    const Case cases[] = {
        {"no password", "", "/api/content/animation/1", kMaxAnimationBody, " 401 "},
        {"a viewer", kViewer, "/api/content/animation/1", kMaxAnimationBody, " 403 "},
        {"an operator", kOperator, "/api/settings", 100, " 403 "},
        {"over a text's limit", kAdmin, "/api/content/comment/1", kMaxContentBody + 1, " 413 "},
        {"over an animation's limit", kAdmin, "/api/content/animation/1", kMaxAnimationBody + 1,
         " 413 "},
    };
    for (const Case& c : cases) {
        QByteArray head = "PUT " + QByteArray(c.path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                          "Content-Type: application/octet-stream\r\nContent-Length: " +
                          QByteArray::number(qulonglong(c.length)) + "\r\n";
        if (!c.secret.empty())
            head += "Authorization: Bearer " + QByteArray::fromStdString(c.secret) + "\r\n";
        const QByteArray answer = HeadOnly(head + "\r\n");
        EXPECT_TRUE(answer.startsWith("HTTP/1.1" + QByteArray(c.status)))
            << c.what << ": " << answer.toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists("animate1.ani"));
}

TEST_F(RoleRoutesTest, WhileChecksWaitTheirTurnALargeBodyIsToldToComeBack) {
    // Guessing from many addresses puts the board-wide pace in force.
    for (int i = 0; i <= kBoardWideWrongTries; ++i) {
        QTcpSocket guess;
        guess.bind(QHostAddress(QStringLiteral("127.0.4.%1").arg(i + 1)));
        guess.connectToHost(QHostAddress::LocalHost, quint16(web->Port()));
        ASSERT_TRUE(WaitFor([&] { return guess.state() == QAbstractSocket::ConnectedState; }));
        guess.write("GET /api/state HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer wrong-" +
                    QByteArray::number(i) + "\r\n\r\n");
        QByteArray got;
        // Waiting for each answer makes sure the server has dealt with this guess before the next
        // one starts.
        ASSERT_TRUE(WaitFor([&] {
            got += guess.readAll();
            return got.contains("\r\n\r\n");
        }));
    }
    const QByteArray head = "PUT /api/content/animation/1 HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                            QByteArray::number(qulonglong(kMaxAnimationBody)) +
                            "\r\nAuthorization: Bearer " + QByteArray::fromStdString(kAdmin) +
                            "\r\n\r\n";
    const QByteArray answer = HeadOnly(head);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 429 ")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Retry-After: 1")) << answer.toStdString();
}

TEST_F(RoleRoutesTest, AnAnimationAsLargeAsTheBoardTakesGoesThrough) {
    // The board's whole store: 4096 screens, well over what other bodies may have.
    const QByteArray ani(int(kColumnStoreBytes), '\x5a');
    const Reply r = Send("PUT", "/api/content/animation/6", kAdmin, ani);
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(r.Json().value("screens").toInt(), 4096);
    // The file is exactly as long as the upload, so nothing was cut off or added on the way.
    EXPECT_EQ(std::filesystem::file_size("animate6.ani"), kColumnStoreBytes);
}

}  // namespace
