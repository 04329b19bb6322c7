// SPDX-License-Identifier: MIT
// The web remote's routes in this process, asked through Qt's own HTTP
// client on an ephemeral loopback port: who may use each path, the method a
// path takes, what HEAD and the paths without a route answer, the headers
// every answer carries, the login and the commands of the catalogue.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_server.h"
#include "command_catalogue.h"
#include "route_request.h"
#include "server_hub.h"
#include "wait_for.h"
#include "web_remote.h"

using namespace glint;
using glint::testing::WaitFor;

namespace {

const QByteArray kPassword = "test-password-0123";

// None sends no Authorization header at all. That differs from a wrong password, for which the
// script's path adds a challenge to its 401.
enum class Auth { None, Password, WrongPassword };

using Reply = glint::testing::RouteReply;

// Unlike tests that tune limits, these run with the defaults, so the remote is started once in
// SetUp. The members build on one another in the order they are declared and are destroyed in
// reverse.
class WebRoutesTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests need not
    // check that the remote is listening.
    void SetUp() override {
        board.flags.mode = RunMode::Server;
        web = std::make_unique<WebRemote>(hub.hub, nullptr);
        web->SetPassword(QString::fromLatin1(kPassword));
        ASSERT_TRUE(web->Start(0, QHostAddress(QHostAddress::LocalHost)))
            << web->ErrorText().toStdString();
    }

    // Signed in with the password unless told otherwise, so tests about sessions must pass
    // Auth::None or the password would hide what the cookie does.
    Reply Send(const QByteArray& method, const QString& path, Auth auth = Auth::Password,
               const QByteArray& body = {},
               const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request = glint::testing::RouteRequest(web->Port(), path);
        if (auth != Auth::None)
            request.setRawHeader("Authorization",
                                 "Bearer " + (auth == Auth::Password ? kPassword : "wrong"));
        // Set after the password, so an Authorization given here replaces it.
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        return glint::testing::SendRoute(net, request, method, body);
    }

    BoardServer server{board};
    glint::testing::ServerHub hub{server};
    std::unique_ptr<WebRemote> web;
    // Shared by all requests of a test, which lets Qt reuse a connection between them. The HEAD
    // test depends on that to notice stray bytes.
    QNetworkAccessManager net;
};

// A failure is reported at a line in this function, so what has to name the case or path that was
// asked.
void ExpectCommonHeaders(const Reply& r, const std::string& what) {
    EXPECT_TRUE(r.Header("Content-Security-Policy").contains("frame-ancestors 'none'")) << what;
    EXPECT_EQ(r.Header("X-Content-Type-Options"), "nosniff") << what;
    EXPECT_EQ(r.Header("X-Frame-Options"), "DENY") << what;
    EXPECT_EQ(r.Header("Referrer-Policy"), "same-origin") << what;
}

TEST_F(WebRoutesTest, EachPathTellsWhoMayUseItAndWhichMethodItTakes) {
    struct Case {
        const char* what;
        QByteArray method;
        const char* path;
        Auth auth;
        int status;
        // Compared in each case, so an answer for which this is empty must not carry an Allow
        // header.
        QByteArray allow = {};   // on 405
        QByteArray type = {};    // the start of Content-Type on success
        // Also compared both ways: a challenge where none is expected fails as well.
        bool challenge = false;  // WWW-Authenticate: Bearer
    };
    // Signing in is checked before the method and the route: signed out, POST to the page and an
    // unknown path both give 401, not 405 or 404. Open paths such as /healthz go straight to the
    // method check. The panelXpng case guards against the dot in panel.png being taken as a
    // pattern's wildcard.
    const std::vector<Case> cases{
        {"the login page's look", "GET", "/style.css", Auth::None, 200, {}, "text/css"},
        {"the look by POST", "POST", "/style.css", Auth::None, 405, "GET, HEAD"},
        {"the login by GET", "GET", "/login", Auth::None, 405, "POST"},
        {"health", "GET", "/healthz", Auth::None, 200, {}, "application/json"},
        {"health by POST", "POST", "/healthz", Auth::None, 405, "GET, HEAD"},
        {"the page signed out: the login form", "GET", "/", Auth::None, 200, {}, "text/html"},
        {"the page by POST signed out", "POST", "/", Auth::None, 401},
        {"the script signed out", "GET", "/app.js", Auth::None, 401},
        {"the script with a wrong password",
         "GET",
         "/app.js",
         Auth::WrongPassword,
         401,
         {},
         {},
         true},
        {"the API signed out", "GET", "/api/state", Auth::None, 401, {}, {}, true},
        {"the API with a wrong password",
         "GET",
         "/api/state",
         Auth::WrongPassword,
         401,
         {},
         {},
         true},
        {"a path without a route, signed out", "GET", "/nothing", Auth::None, 401},
        {"the page", "GET", "/", Auth::Password, 200, {}, "text/html"},
        {"the script", "GET", "/app.js", Auth::Password, 200, {}, "text/javascript"},
        {"the script by PUT", "PUT", "/app.js", Auth::Password, 405, "GET, HEAD"},
        {"the state", "GET", "/api/state", Auth::Password, 200, {}, "application/json"},
        {"the state by POST", "POST", "/api/state", Auth::Password, 405, "GET, HEAD"},
        {"the info", "GET", "/api/info", Auth::Password, 200, {}, "application/json"},
        {"the panel", "GET", "/api/panel", Auth::Password, 200, {}, "application/json"},
        {"the panel as a picture", "GET", "/api/panel.png", Auth::Password, 200, {}, "image/png"},
        {"a command by GET", "GET", "/api/comment", Auth::Password, 405, "POST"},
        {"the logout by GET", "GET", "/logout", Auth::Password, 405, "POST"},
        {"no such command", "GET", "/api/nothing", Auth::Password, 404},
        {"a path a pattern would match", "GET", "/api/panelXpng", Auth::Password, 404},
        {"no such page", "GET", "/nothing", Auth::Password, 404},
        {"the mirror's path without an upgrade", "GET", "/ws", Auth::Password, 404},
    };
    for (const Case& c : cases) {
        const Reply r = Send(c.method, QString::fromLatin1(c.path), c.auth);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.toStdString();
        EXPECT_EQ(r.Header("Allow"), c.allow) << c.what;
        // An empty type means the case does not look at it. Only the start is compared, because a
        // charset may follow.
        if (!c.type.isEmpty()) {
            EXPECT_TRUE(r.Header("Content-Type").startsWith(c.type)) << c.what;
        }
        EXPECT_EQ(r.Header("WWW-Authenticate") == "Bearer", c.challenge) << c.what;
        // Refusals carry a JSON body with a readable error, even for paths that otherwise serve
        // HTML or a script.
        if (r.status >= 400) {
            EXPECT_FALSE(r.Json().value("error").toString().isEmpty()) << c.what;
        }
        ExpectCommonHeaders(r, c.what);
    }
}

TEST_F(WebRoutesTest, HeadTellsTheLengthOfWhatGetSendsAndSendsNoBody) {
    const Reply get = Send("GET", QStringLiteral("/app.js"));
    ASSERT_EQ(get.status, 200);
    // With an empty body the comparison of lengths below would pass at 0 without showing anything.
    ASSERT_GT(get.body.size(), 0);
    // One path for each kind of answer: a success, a 404 and a 405, since comment takes only POST.
    // Refusals have bodies too, so they need the same care.
    for (const char* path : {"/app.js", "/api/nothing", "/api/comment"}) {
        const Reply head = Send("HEAD", QString::fromLatin1(path));
        const Reply asGet = Send("GET", QString::fromLatin1(path));
        EXPECT_EQ(head.status, asGet.status) << path;
        // The length is that of the GET body, though the HEAD answer itself brings nothing.
        EXPECT_EQ(head.Header("Content-Length").toInt(), asGet.body.size()) << path;
        EXPECT_TRUE(head.body.isEmpty()) << path;
        ExpectCommonHeaders(head, path);
    }
    // A body after a HEAD answer would be read as the answer to the next request.
    const Reply after = Send("GET", QStringLiteral("/api/state"));
    EXPECT_EQ(after.status, 200);
    EXPECT_TRUE(after.Json().contains(QStringLiteral("showing"))) << after.body.toStdString();
}

TEST_F(WebRoutesTest, HealthAndInfoAnswerWhatTheBoardTells) {
    // With no health callback set, the board counts as healthy.
    EXPECT_EQ(Send("GET", QStringLiteral("/healthz"), Auth::None).Json().value("status").toString(),
              "ok");
    // The first callback lists problems and the second gives the info. They are set while the
    // remote is already running and apply from the next request. One entry in the list is enough
    // to turn 200 into 503.
    web->SetHealth([] { return QStringList{QStringLiteral("no font")}; },
                   [] {
                       return QJsonObject{{QStringLiteral("version"), QStringLiteral("9.9")}};
                   });
    const Reply sick = Send("GET", QStringLiteral("/healthz"), Auth::None);
    EXPECT_EQ(sick.status, 503);
    EXPECT_EQ(sick.Json().value("status").toString(), "error");
    EXPECT_EQ(sick.Json().value("problems").toArray().first().toString(),
              QStringLiteral("no font"));
    // A stored answer could go on reporting an old state of health.
    EXPECT_EQ(sick.Header("Cache-Control"), "no-store");
    // The info is for signed-in clients only.
    EXPECT_EQ(Send("GET", QStringLiteral("/api/info"), Auth::None).status, 401);
    EXPECT_EQ(Send("GET", QStringLiteral("/api/info")).Json().value("version").toString(),
              QStringLiteral("9.9"));
}

TEST_F(WebRoutesTest, TheFormOpensASessionAndTheLogoutEndsIt) {
    // The login reads the password from a form body, so the type has to say so.
    const QList<std::pair<QByteArray, QByteArray>> form{
        {"Content-Type", "application/x-www-form-urlencoded"}};
    // A failed login answers with a page, not with the API's JSON, and must not hand out a cookie.
    const Reply wrong = Send("POST", QStringLiteral("/login"), Auth::None, "password=wrong", form);
    EXPECT_EQ(wrong.status, 401);
    EXPECT_TRUE(wrong.Header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(wrong.Header("Set-Cookie").isEmpty());

    const Reply in =
        Send("POST", QStringLiteral("/login"), Auth::None, "password=" + kPassword, form);
    ASSERT_EQ(in.status, 303);
    EXPECT_EQ(in.Header("Location"), "/");
    // HttpOnly keeps the cookie from scripts in the page, and SameSite=Strict keeps browsers from
    // sending it along with requests from other sites.
    const QByteArray setCookie = in.Header("Set-Cookie");
    EXPECT_TRUE(setCookie.contains("HttpOnly")) << setCookie.toStdString();
    EXPECT_TRUE(setCookie.contains("SameSite=Strict")) << setCookie.toStdString();
    // Only the part before the first semicolon goes back to the server. The attributes after it
    // are meant for the browser.
    const QByteArray cookie = setCookie.split(';').value(0);
    ASSERT_TRUE(cookie.startsWith("glint_session=")) << cookie.toStdString();
    const std::pair<QByteArray, QByteArray> withCookie{"Cookie", cookie};
    EXPECT_EQ(Send("GET", QStringLiteral("/api/state"), Auth::None, {}, {withCookie}).status, 200);

    // Logging out by cookie needs the board's own origin, here with the port, as Qt's client names
    // it in Host.
    const std::pair<QByteArray, QByteArray> ownPage{
        "Origin", "http://127.0.0.1:" + QByteArray::number(web->Port())};
    const Reply out =
        Send("POST", QStringLiteral("/logout"), Auth::None, {}, {withCookie, ownPage});
    EXPECT_EQ(out.status, 303);
    // Max-Age=0 tells the browser to drop the cookie.
    EXPECT_TRUE(out.Header("Set-Cookie").contains("Max-Age=0"))
        << out.Header("Set-Cookie").toStdString();
    // The same cookie is sent once more although the browser would have dropped it: the 401 shows
    // that the session ended on the server too.
    EXPECT_EQ(Send("GET", QStringLiteral("/api/state"), Auth::None, {}, {withCookie}).status, 401);
}

TEST_F(WebRoutesTest, EveryCommandOfTheCatalogueHasItsRouteAndIsQueuedThroughIt) {
    // A path without a route would answer 404, not name the method it takes.
    for (const CommandEntry* entry : RemoteCommands().Entries()) {
        // Asking by GET finds out whether the route exists without running the command, so nothing
        // is queued by this loop.
        const Reply r = Send("GET", QStringLiteral("/api/") + QString::fromStdString(entry->name));
        EXPECT_EQ(r.status, 405) << entry->name;
        // The notify command is the one whose path also takes DELETE, to end all notifications.
        EXPECT_EQ(r.Header("Allow"), entry->name == kNotifyCommand ? "POST, DELETE" : "POST")
            << entry->name;
    }
    QByteArray columns;
    // Writes 48 quoted strings of eight digits, with a comma before each but the first: i = 0
    // gives "80000000" and i = 12 gives ,"80000002".
    for (int i = 0; i < 48; ++i)
        columns += QByteArray(i ? "," : "") + "\"8000000" + QByteArray::number(i % 10) + '"';
    const std::pair<QByteArray, QByteArray> json{"Content-Type", "application/json"};
    struct Case {
        const char* path;
        QByteArray body;
    };
    const std::vector<Case> cases{
        {"/api/comment", R"({"text": "テスト"})"},
        {"/api/split", R"({"headline": "見出し", "lower": "下段", "fixed": true})"},
        {"/api/slide", R"({"columns": [)" + columns + "]}"},
        {"/api/clock", R"({"on": false})"},
    };
    for (const Case& c : cases) {
        const Reply r = Send("POST", QString::fromLatin1(c.path), Auth::Password, c.body, {json});
        EXPECT_EQ(r.status, 202) << c.path << ": " << r.body.toStdString();
        // Accepted with 202 means queued, not shown yet, and the answer gives a number for it.
        EXPECT_TRUE(r.Json().value("queued").isDouble()) << c.path;
        ExpectCommonHeaders(r, c.path);
    }
    // Exactly the four commands posted above. A refused request that still queued something would
    // raise the count.
    EXPECT_EQ(server.Status().waiting, cases.size());
}

// The web's own forms of board commands: a notification by its id (a path
// under /api/notify/), all of them, and the queue; each answers what the
// board did, and takes only DELETE.
TEST_F(WebRoutesTest, DeleteRoutesEndNotificationsAndEmptyTheQueue) {
    // No notification was posted here, so ending one by its id gives 404, while ending all of them
    // succeeds with nothing to do. The two 405 cases show that neither path takes the other's
    // method.
    const struct {
        const char* method;
        const char* path;
        int status;
        const char* answer;  // a member of the JSON answer
    } cases[] = {
        {"DELETE", "/api/notify/n1", 404, "error"}, {"DELETE", "/api/notify", 200, "dismissed"},
        {"DELETE", "/api/queue", 200, "dropped"},   {"POST", "/api/queue", 405, "error"},
        {"DELETE", "/api/comment", 405, "error"},
    };
    for (const auto& c : cases) {
        const Reply r = Send(c.method, QString::fromLatin1(c.path), Auth::Password);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << ": " << r.body.toStdString();
        // Looking for the member, not only the status, shows that the answer came from the
        // intended command.
        EXPECT_TRUE(r.Json().contains(c.answer)) << c.path << ": " << r.body.toStdString();
    }
    // The same unknown id again, now for the text: the board's own message reaches the client as
    // the error.
    EXPECT_EQ(Send("DELETE", "/api/notify/n1", Auth::Password).Json()["error"].toString(),
              QString::fromUtf8("その id の通知はありません"));
    EXPECT_EQ(Send("DELETE", "/api/queue", Auth::None).status, 401);
}

TEST_F(WebRoutesTest, ARouteAddedAfterStartIsServedWithTheTablesRules) {
    int answered = 0;
    // Added to the table of a remote that is already listening. The handler refers to the local
    // counter, so no request may reach this route after the test body ends.
    web->Routes().Add(QStringLiteral("/api/extra"), WebRoute::Verb::Get, WebRoute::Gate::Signed,
                      [&answered](const WebRequest&, Access) {
                          ++answered;
                          return WebReply{200, "application/json", R"({"extra":1})", {}};
                      });
    EXPECT_EQ(Send("GET", QStringLiteral("/api/extra"), Auth::None).status, 401);
    EXPECT_EQ(Send("POST", QStringLiteral("/api/extra")).Header("Allow"), "GET, HEAD");
    // Both refusals above came from the table's gate and method rules, before the handler was
    // called.
    EXPECT_EQ(answered, 0);
    const Reply r = Send("GET", QStringLiteral("/api/extra"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Json().value("extra").toInt(), 1);
    ExpectCommonHeaders(r, "an added route");
    // Eleven is the length of {"extra":1}, so HEAD on an added route tells the handler's real body
    // size.
    EXPECT_EQ(Send("HEAD", QStringLiteral("/api/extra")).Header("Content-Length"), "11");
    // One call for the GET and one for the HEAD, which runs the same handler and leaves out the
    // body.
    EXPECT_EQ(answered, 2);
}

}  // namespace
