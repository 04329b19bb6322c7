// SPDX-License-Identifier: MIT
// The web remote in this process over real loopback connections, with its
// limits shortened where a test waits for them: places given back however a
// connection ends, clients without a session that cannot keep a logged-in one
// out, requests from other sites, and the pace of password checks when many
// addresses guess.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <memory>
#include <vector>

#include "allow_list.h"
#include "board_fixture.h"
#include "board_server.h"
#include "http_answer.h"
#include "server_hub.h"
#include "wait_for.h"
#include "web_remote.h"

using namespace glint;
using glint::testing::WaitFor;

namespace {

// Eighteen characters, well past the twelve that the last test shows to be the minimum. It has
// only letters, digits and hyphens, so LogIn can put it into a form body without percent-encoding.
const QByteArray kPassword = "test-password-0123";

using Answer = glint::testing::HttpAnswer;

// A raw HTTP client that reads every answer on its connection in order.
class Client {
public:
    explicit Client(int port, const QString& from = QStringLiteral("127.0.0.1")) {
        socket_.bind(QHostAddress(from));
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { Read(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { closed = true; });
        socket_.connectToHost(QHostAddress::LocalHost, quint16(port));
    }
    // Being closed ends the wait early and counts as failure, so a connection that was accepted
    // and dropped at once does not pass as connected.
    bool WaitConnected() {
        return WaitFor(
                   [&] { return socket_.state() == QAbstractSocket::ConnectedState || closed; }) &&
               !closed;
    }
    void Send(const QByteArray& bytes) { socket_.write(bytes); }
    // n counts the answers since the connection opened, not new ones. A close ends the wait, but
    // answers that came before it still count, as with a 408 followed by the server closing.
    bool WaitAnswers(size_t n) {
        return WaitFor([&] { return answers.size() >= n || closed; }) && answers.size() >= n;
    }
    bool WaitClosed() {
        return WaitFor([&] { return closed; });
    }
    // Aborting drops the connection at once and discards unsent bytes, unlike an orderly
    // disconnect that would first flush them.
    void Close() { socket_.abort(); }
    QTcpSocket& Socket() { return socket_; }

    std::vector<Answer> answers;
    // Declared before socket_, so it is destroyed after it: a disconnected signal raised while the
    // socket goes away still writes to a live member.
    bool closed = false;

private:
    // TCP may deliver part of an answer or several together, so bytes gather in in_ and the loop
    // takes off whole answers until what is left is incomplete.
    void Read() {
        in_ += socket_.readAll();
        for (;;) {
            const qsizetype end = in_.indexOf("\r\n\r\n");
            if (end < 0) return;
            Answer a;
            a.head = in_.left(end);
            // The status follows the nine characters of "HTTP/1.1 ", so "HTTP/1.1 404 Not Found"
            // gives 404.
            a.status = in_.mid(9, 3).toInt();
            // An empty value reads as 0, an answer without a body. Answers to HEAD cannot be read
            // here, since their length describes a body that does not follow.
            const qsizetype length = a.Header("Content-Length").toLongLong();
            // Nothing is taken from in_ yet: the head is parsed again when more bytes arrive.
            if (in_.size() < end + 4 + length) return;
            a.body = in_.mid(end + 4, length);
            // With a head of 100 bytes and a body of 20, this removes 124, the four being the
            // blank line. What remains starts at the next answer's status line.
            in_.remove(0, end + 4 + length);
            answers.push_back(a);
        }
    }
    QTcpSocket socket_;
    QByteArray in_;
};

// Builds the bytes of one request, so that several can be joined and sent in one write. Headers
// are given as whole lines without their line ends.
QByteArray Request(const QByteArray& method, const QByteArray& path,
                   const QList<QByteArray>& headers = {}, const QByteArray& body = {}) {
    QByteArray r = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const QByteArray& h : headers) r += h + "\r\n";
    // A POST without a body still announces a length of 0, so the server knows where the request
    // ends.
    if (!body.isEmpty() || method == "POST")
        r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

// Built from kPassword during static initialization, which runs in order of definition within a
// file, so it must stay below it.
const QByteArray kBearer = "Authorization: Bearer " + kPassword;

// Linux only. Listing the directory opens a descriptor of its own, which is counted too, so the
// result is good for comparing two calls rather than as an exact number. QDir::System is needed
// because links to sockets lead to no path in the file system.
int OpenFds() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

// Each test calls Start itself, because the limits differ from test to test and are handed over
// when the WebRemote is built.
class WebRemoteTest : public ::testing::Test, public glint::testing::BoardFixture {
protected:
    // Port 0 lets the system choose a free port, which is read back once listening, so tests can
    // run side by side. It has to return void, since ASSERT_TRUE leaves the function without a
    // value.
    void Start(WebLimits limits = {}) {
        board.flags.mode = RunMode::Server;
        web = std::make_unique<WebRemote>(hub.hub, nullptr, limits);
        web->SetPassword(QString::fromLatin1(kPassword));
        ASSERT_TRUE(web->Start(0, QHostAddress(QHostAddress::LocalHost)))
            << web->ErrorText().toStdString();
        port = web->Port();
    }
    // One request on its own connection, answered.
    Answer Ask(const QByteArray& request, const QString& from = QStringLiteral("127.0.0.1")) {
        // The connection lives only as long as this call. If it fails or closes unanswered, the
        // empty Answer returned matches none of the expected statuses.
        Client c(port, from);
        if (!c.WaitConnected()) return {};
        c.Send(request);
        return c.WaitAnswers(1) ? c.answers[0] : Answer{};
    }
    // Returns only the name and value of the cookie: "glint_session=abc; HttpOnly" becomes
    // "glint_session=abc". Callers put "Cookie: " in front of it.
    QByteArray LogIn() {
        const Answer a =
            Ask(Request("POST", "/login", {"Content-Type: application/x-www-form-urlencoded"},
                        "password=" + kPassword));
        EXPECT_EQ(a.status, 303) << a.head.toStdString();
        return a.Header("Set-Cookie").split(';').value(0);
    }
    // The first message is the proof of being let in, since a refused upgrade ends unconnected
    // without one. The counter is written by the socket's lambda, so it must live as long as
    // messages can arrive.
    bool Mirror(QWebSocket& ws, const QNetworkRequest& request, int* messages) {
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [messages] { ++*messages; });
        ws.open(request);
        return WaitFor([&] {
                   return *messages > 0 || ws.state() == QAbstractSocket::UnconnectedState;
               }) &&
               *messages > 0;
    }
    // Uses port, so it can be called only after Start. An empty header name leaves the request
    // without credentials.
    QNetworkRequest MirrorRequest(const QByteArray& header, const QByteArray& value) {
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        if (!header.isEmpty()) request.setRawHeader(header, value);
        return request;
    }

    // The order matters: the server is built on the board of the base class, the hub on the server
    // and the remote on the hub. Destruction runs backwards, so the remote goes before what it
    // uses.
    BoardServer server{board};
    glint::testing::ServerHub hub{server};
    std::unique_ptr<WebRemote> web;
    int port = 0;
};

// Each block ends about 1,000 connections in a different way and the counts must return to where
// they began. A single place or descriptor lost in each cycle would soon add up to far more than
// the checks allow.
TEST_F(WebRemoteTest, EveryPlaceComesBackHoweverTheConnectionEnds) {
    // Short, so that the last block, which can end only by this limit, takes moments per round.
    Start({.requestMs = 60});
    // Warm up what Qt opens once (its event fds), then count.
    ASSERT_EQ(Ask(Request("GET", "/api/state", {kBearer})).status, 200);
    const int fds = OpenFds();
    // 1,000 cycles of each kind, 50 at a time from 50 addresses.
    constexpr int kRounds = 20;
    constexpr int kAtOnce = 50;
    auto from = [](int i) { return QStringLiteral("127.0.1.%1").arg(i + 1); };
    // True for an empty list as well, so the lists must be filled before they are waited on.
    auto all = [](const auto& items, const auto& done) {
        return std::all_of(items.begin(), items.end(), done);
    };

    for (int round = 0; round < kRounds; ++round) {  // HTTP: a request and its answer
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < kAtOnce; ++i) {
            clients.push_back(std::make_unique<Client>(port, from(i)));
            // Sent without waiting for the connection: QTcpSocket keeps the bytes until it stands.
            clients.back()->Send(Request("GET", "/api/state", {kBearer}));
        }
        ASSERT_TRUE(WaitFor([&] {
            return all(clients, [](const auto& c) { return !c->answers.empty(); });
        })) << "HTTP round "
            << round;
        for (auto& c : clients) EXPECT_EQ(c->answers[0].status, 200);
        // Destroying the clients ends the connections from their side. The wait below lets the
        // server notice before the same addresses come back in the next round.
        clients.clear();
        ASSERT_TRUE(WaitFor([&] { return web->HttpConnections() == 0; })) << "HTTP round " << round;
    }
    // A mirror: its first message, then closed; 8 at a time (one address's share).
    for (int round = 0; round < 1000 / 8; ++round) {
        std::vector<std::unique_ptr<QWebSocket>> mirrors;
        // Given its full size up front and never resized, so the pointers taken into it below stay
        // valid. 1000 / 8 is 125 rounds, again 1,000 connections.
        std::vector<int> messages(8, 0);
        for (int i = 0; i < 8; ++i) {
            mirrors.push_back(std::make_unique<QWebSocket>());
            int* count = &messages[size_t(i)];
            QObject::connect(mirrors.back().get(), &QWebSocket::textMessageReceived,
                             [count] { ++*count; });
            mirrors.back()->open(MirrorRequest("Authorization", "Bearer " + kPassword));
        }
        ASSERT_TRUE(WaitFor([&] { return all(messages, [](int n) { return n > 0; }); }))
            << "WebSocket round " << round;
        for (auto& m : mirrors) m->close();
        ASSERT_TRUE(WaitFor([&] {
            return all(mirrors, [](const auto& m) {
                return m->state() == QAbstractSocket::UnconnectedState;
            });
        }));
        // The client side being unconnected does not mean the server has given the place back, so
        // that is waited for separately.
        ASSERT_TRUE(WaitFor([&] { return web->MirrorPlaces() == 0; }))
            << "WebSocket round " << round;
    }
    web->SetAllowList(*ParseAllowList("127.0.0.1").list);
    for (int round = 0; round < kRounds; ++round) {  // refused before a byte is read
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < kAtOnce; ++i)
            clients.push_back(std::make_unique<Client>(port, from(i)));
        ASSERT_TRUE(WaitFor([&] { return all(clients, [](const auto& c) { return c->closed; }); }))
            << "refused round " << round;
        for (auto& c : clients) EXPECT_TRUE(c->answers.empty());
    }
    // An empty list lets the same addresses in again, as the 408 answers below show: a refused
    // client would get none.
    web->SetAllowList(AllowList());
    for (int round = 0; round < kRounds; ++round) {  // timed out: a head begun and never ended
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < kAtOnce; ++i) {
            clients.push_back(std::make_unique<Client>(port, from(i)));
            // Stops in the middle of the request line, so no head is ever complete and only the
            // time limit can end the connection.
            clients.back()->Send("GET /api/state HT");
        }
        ASSERT_TRUE(WaitFor([&] { return all(clients, [](const auto& c) { return c->closed; }); }))
            << "timed-out round " << round;
        for (auto& c : clients) {
            ASSERT_EQ(c->answers.size(), 1u);
            EXPECT_EQ(c->answers[0].status, 408);
        }
    }

    ASSERT_TRUE(WaitFor([&] { return web->HttpConnections() == 0 && web->MirrorPlaces() == 0; }))
        << web->HttpConnections() << " HTTP places and " << web->MirrorPlaces()
        << " mirror places still taken";
    // Two descriptors of slack for what the process may open on its own. One lost in each 1,000
    // connections would already make about four.
    EXPECT_TRUE(WaitFor([&] { return OpenFds() <= fds + 2; }))
        << OpenFds() << " fds open, " << fds << " before";
    EXPECT_EQ(Ask(Request("GET", "/api/state", {kBearer})).status, 200);
}

TEST_F(WebRemoteTest, DrippersWithoutASessionNeverKeepALoggedInClientOut) {
    Start();  // the real limits: the drippers never finish a head within them here
    // Logged in before the drippers arrive, since the test is about a session that already exists.
    const QByteArray cookie = "Cookie: " + LogIn();
    // 64 connections from 127.0.0.2-9, each sending one byte of a head at a time.
    std::vector<std::unique_ptr<Client>> drippers;
    for (int i = 0; i < 64; ++i)
        drippers.push_back(
            std::make_unique<Client>(port, QStringLiteral("127.0.0.%1").arg(2 + i % 8)));
    // The head is 250 bytes long and has no blank line. When the drip wraps around to its start,
    // the new bytes just continue the X-Slow value, so the head never ends. At 20 ms a byte one
    // pass takes five seconds.
    const QByteArray slowHead =
        "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(200, 'x');
    int at = 0;
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (auto& d : drippers)
            if (d->Socket().state() == QAbstractSocket::ConnectedState)
                d->Send(slowHead.mid(at, 1));
        at = (at + 1) % int(slowHead.size());
    });
    drip.start(20);
    // All 64 places must be held before the logged-in client tries, or its success would prove
    // nothing.
    ASSERT_TRUE(WaitFor([&] { return web->HttpConnections() >= 64; }));

    // The logged-in phone reloads and polls, on new connections and on one kept open.
    Client kept(port);
    ASSERT_TRUE(kept.WaitConnected());
    // Answers add up on the kept connection, so round i waits for i + 1 of them, while the other
    // request proves a new connection gets in each time.
    for (size_t i = 0; i < 20; ++i) {
        const Answer fresh = Ask(Request("GET", "/api/state", {cookie}));
        ASSERT_EQ(fresh.status, 200) << "request " << i << " on a new connection";
        kept.Send(Request("GET", "/api/state", {cookie}));
        ASSERT_TRUE(kept.WaitAnswers(i + 1)) << "request " << i << " on the kept connection";
        EXPECT_EQ(kept.answers[i].status, 200);
    }
    // No address holds more than its share, and the drippers never got an answer.
    EXPECT_LE(web->HttpConnections(), 64);
    for (auto& d : drippers) EXPECT_TRUE(d->answers.empty());
}

TEST_F(WebRemoteTest, OneAddressHoldsAtMostEightConnectionsTheIdlestGoingFirst) {
    Start();
    std::vector<std::unique_ptr<Client>> from2;
    for (int i = 0; i < 9; ++i) {
        from2.push_back(std::make_unique<Client>(port, QStringLiteral("127.0.0.2")));
        // Waiting after each one fixes the order in which they were accepted, and so which is
        // idlest. The count climbs from 1 to 8 and stays there for the ninth. That last wait can
        // pass before the ninth is handled, so the closing of the first is checked on its own.
        ASSERT_TRUE(WaitFor([&] { return web->HttpConnections() == std::min(i + 1, 8); })) << i;
    }
    EXPECT_TRUE(from2[0]->WaitClosed());  // the one idle longest
    for (int i = 1; i < 9; ++i) EXPECT_FALSE(from2[size_t(i)]->closed) << i;
    // Another address is not held back by it.
    EXPECT_EQ(Ask(Request("GET", "/api/state", {kBearer}), QStringLiteral("127.0.0.3")).status,
              200);
}

TEST_F(WebRemoteTest, MirrorsHavePlacesOfTheirOwn) {
    // Fewer HTTP places than the 20 mirrors below, so they could not all stay open if they counted
    // against these.
    Start({.httpPlaces = 8});
    std::vector<std::unique_ptr<QWebSocket>> mirrors;
    std::vector<int> messages(20, 0);
    for (size_t i = 0; i < 20; ++i) {
        mirrors.push_back(std::make_unique<QWebSocket>());
        ASSERT_TRUE(Mirror(*mirrors.back(), MirrorRequest("Authorization", "Bearer " + kPassword),
                           &messages[i]))
            << i;
    }
    EXPECT_EQ(web->Mirrors(), 20);
    // An upgraded connection has given its HTTP place back, which leaves all eight for the plain
    // request that follows.
    EXPECT_EQ(web->HttpConnections(), 0);
    EXPECT_EQ(Ask(Request("GET", "/api/state", {kBearer})).status, 200);
    for (auto& m : mirrors) EXPECT_EQ(m->state(), QAbstractSocket::ConnectedState);
}

// The page's heartbeat: a ping is answered at once, whatever else comes is not.
TEST_F(WebRemoteTest, TheMirrorAnswersEachPingAndNothingElse) {
    Start();
    QWebSocket ws;
    std::vector<QString> got;
    QObject::connect(&ws, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { got.push_back(text); });
    ws.open(MirrorRequest("Authorization", "Bearer " + kPassword));
    ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
    // The first message comes without being asked for. It is dropped so that only replies to the
    // messages below are counted.
    got.clear();
    // Only two of these six are exactly "ping". The binary one after them gets no reply either,
    // and the closing text ping brings the third pong.
    for (const char* text : {"hello", "ping", "PING", "ping ", "{\"ping\":1}", "ping"})
        ws.sendTextMessage(QString::fromLatin1(text));
    ws.sendBinaryMessage("ping");
    ws.sendTextMessage(QStringLiteral("ping"));
    // Answered in order: by the third pong every message before it has had its turn.
    ASSERT_TRUE(WaitFor([&] { return got.size() >= 3; })) << got.size();
    for (const QString& text : got) EXPECT_EQ(text, QLatin1String(kMirrorPong));
    EXPECT_EQ(got.size(), 3u);
}

// A browser attaches the cookie to requests by itself, whichever page caused them, so a cookie
// alone must not be enough to act. A password in a header is put there on purpose and needs no
// origin.
TEST_F(WebRemoteTest, TheCookieActsOnlyForTheBoardsOwnPage) {
    Start();
    const QByteArray cookie = "Cookie: " + LogIn();
    const QByteArray comment = R"({"text": "テスト"})";
    // Matches the Host line that Request writes, which has no port.
    const QByteArray own = "Origin: http://127.0.0.1";
    struct Case {
        const char* what;
        QList<QByteArray> headers;
        int status;
    };
    // The first case shows the order of the checks: a foreign text form gets 403 for its origin,
    // not 415 for its type. The last shows that neither check applies to the password.
    const std::vector<Case> cases{
        {"a page of another port, as a text form",
         {cookie, "Origin: http://127.0.0.1:9999", "Content-Type: text/plain"},
         403},
        {"a page of another port, as JSON",
         {cookie, "Origin: http://127.0.0.1:9999", "Content-Type: application/json"},
         403},
        {"no origin at all", {cookie, "Content-Type: application/json"}, 403},
        {"the own page, as a text form", {cookie, own, "Content-Type: text/plain"}, 415},
        {"the own page", {cookie, own, "Content-Type: application/json"}, 202},
        {"the own page by its referrer",
         {cookie, "Referer: http://127.0.0.1/", "Content-Type: application/json"},
         202},
        {"a script with the password", {kBearer, "Content-Type: text/plain"}, 202},
    };
    for (const Case& c : cases) {
        const Answer a = Ask(Request("POST", "/api/comment", c.headers, comment));
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.toStdString();
    }
    // Refused, so the session stays open, and the own mirror below relies on that.
    EXPECT_EQ(Ask(Request("POST", "/logout", {cookie, "Origin: http://evil.example"})).status, 403);

    QWebSocket foreign;
    int foreignMessages = 0;
    // The first eight characters are "Cookie: ", which the raw header call adds by itself from the
    // name.
    QNetworkRequest request = MirrorRequest("Cookie", cookie.mid(8));
    request.setRawHeader("Origin", "http://127.0.0.1:9999");
    EXPECT_FALSE(Mirror(foreign, request, &foreignMessages));
    QWebSocket ownMirror;
    int ownMessages = 0;
    // Replaces the foreign origin set above. The port is part of it here because the WebSocket
    // client names the port in its Host header, unlike Request.
    request.setRawHeader("Origin", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
    EXPECT_TRUE(Mirror(ownMirror, request, &ownMessages));
}

TEST_F(WebRemoteTest, EveryAnswerForbidsFramesInlineScriptsAndTypeGuessing) {
    Start();
    const QByteArray cookie = "Cookie: " + LogIn();
    // The list covers pages, the script, the API and refusals. The last one announces 99,999 bytes
    // and sends none, so it gets an answer only if the server does not wait for the body.
    const std::vector<QByteArray> requests{
        Request("GET", "/"),  // the login form
        Request("GET", "/", {cookie}),
        Request("GET", "/app.js", {cookie}),
        Request("GET", "/api/state", {kBearer}),
        Request("GET", "/api/nothing", {kBearer}),
        Request("POST", "/api/comment", {}, QByteArray(100, 'x')),  // refused before its body
        "POST /api/comment HTTP/1.1\r\nContent-Length: 99999\r\n\r\n",
    };
    for (const QByteArray& r : requests) {
        const Answer a = Ask(r);
        // Status 0 means that no answer came at all, which would make the header checks below
        // misleading.
        ASSERT_NE(a.status, 0) << r.left(30).toStdString();
        const QByteArray csp = a.Header("Content-Security-Policy");
        EXPECT_TRUE(csp.contains("frame-ancestors 'none'"))
            << r.left(30).toStdString() << ": " << csp.toStdString();
        EXPECT_TRUE(csp.contains("script-src 'self'")) << csp.toStdString();
        EXPECT_FALSE(csp.contains("unsafe-inline")) << csp.toStdString();
        EXPECT_EQ(a.Header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(a.Header("Referrer-Policy"), "same-origin");
    }
}

TEST_F(WebRemoteTest, GuessingFromManyAddressesPacesPasswordChecksButNotSessions) {
    Start({.checkTurnMs = 400});
    // Taken before the wrong tries, so that the login is not itself slowed by them.
    const QByteArray cookie = "Cookie: " + LogIn();
    // Past 30 wrong tries within a minute, from 31 addresses (none of them locked out).
    for (int i = 0; i < kBoardWideWrongTries + 1; ++i)
        EXPECT_EQ(Ask(Request("GET", "/api/state", {"Authorization: Bearer wrong"}),
                      QStringLiteral("127.0.2.%1").arg(i + 1))
                      .status,
                  401);
    // Three right passwords at once: each check waits its turn.
    std::vector<std::unique_ptr<Client>> scripts;
    // -1 marks a script whose answer has not been seen yet.
    std::vector<qint64> answeredAt(3, -1);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i) {
        scripts.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(scripts.back()->WaitConnected());
        scripts.back()->Send(Request("GET", "/api/state", {kBearer}));
    }
    // A session is no password check: answered at once, while the checks wait.
    const Answer withSession = Ask(Request("GET", "/api/state", {cookie}));
    EXPECT_EQ(withSession.status, 200);
    // The condition also records: each time it is polled, it notes the clock for answers newly
    // seen. One that came during the session's request above gets its time at the first poll here.
    ASSERT_TRUE(WaitFor([&] {
        for (size_t i = 0; i < 3; ++i)
            if (answeredAt[i] < 0 && !scripts[i]->answers.empty()) answeredAt[i] = clock.elapsed();
        return std::all_of(answeredAt.begin(), answeredAt.end(), [](qint64 t) { return t >= 0; });
    }));
    // Which script gets the first turn is left open, so only the sorted times are compared.
    std::sort(answeredAt.begin(), answeredAt.end());
    // One a turn: the last no sooner than two turns after the first.
    EXPECT_GE(answeredAt[2] - answeredAt[0], 2 * 400 - 50) << answeredAt[0] << " " << answeredAt[2];
    // Waiting a turn delays a right password but does not refuse it.
    for (auto& s : scripts) EXPECT_EQ(s->answers[0].status, 200);
}

TEST_F(WebRemoteTest, AnswersWaitingForAPasswordCheckHoldBackTheOnesBehindThem) {
    Start({.checkTurnMs = 400});
    const QByteArray cookie = "Cookie: " + LogIn();
    for (int i = 0; i < kBoardWideWrongTries + 1; ++i)
        ASSERT_EQ(Ask(Request("GET", "/api/state", {"Authorization: Bearer wrong"}),
                      QStringLiteral("127.0.4.%1").arg(i + 1))
                      .status,
                  401);
    // The second check waits its turn; the session's requests behind it are
    // answered at once but go out after it, a path without a route too.
    Client c(port);
    ASSERT_TRUE(c.WaitConnected());
    // Four requests in one write on one connection. HTTP/1.1 demands answers in the order of the
    // requests, and a client could not match them up otherwise.
    c.Send(Request("GET", "/api/state", {kBearer}) + Request("GET", "/api/state", {kBearer}) +
           Request("GET", "/api/panel", {cookie}) + Request("GET", "/api/nothing", {cookie}));
    ASSERT_TRUE(c.WaitAnswers(4));
    // The bodies tell the order: "showing" belongs to the state and "columns" to the panel, so a
    // panel that overtook the second check would show up here.
    EXPECT_TRUE(c.answers[0].body.contains("showing")) << c.answers[0].body.toStdString();
    EXPECT_TRUE(c.answers[1].body.contains("showing")) << c.answers[1].body.toStdString();
    EXPECT_TRUE(c.answers[2].body.contains("columns")) << c.answers[2].body.toStdString();
    EXPECT_EQ(c.answers[3].status, 404);
    c.Close();

    // A client gone while its answers wait leaves nothing behind.
    {
        Client gone(port);
        ASSERT_TRUE(gone.WaitConnected());
        gone.Send(Request("GET", "/api/state", {kBearer}) +
                  Request("GET", "/api/state", {kBearer}) + Request("GET", "/api/panel", {cookie}));
        // Once the first answer is in, the second check is still waiting for its turn, so the
        // close hits while answers are held back.
        ASSERT_TRUE(gone.WaitAnswers(1));
        gone.Close();
    }
    ASSERT_TRUE(WaitFor([&] { return web->HttpConnections() == 0; }));
    EXPECT_EQ(Ask(Request("GET", "/api/state", {cookie})).status, 200);
}

TEST_F(WebRemoteTest, APasswordShorterThanTwelveIsRefusedAtStart) {
    board.flags.mode = RunMode::Server;
    // Built here without the fixture's Start, which would set a valid password and expect success.
    WebRemote shortOne(hub.hub);
    shortOne.SetPassword(QStringLiteral("elevenchars"));
    EXPECT_FALSE(shortOne.Start(0, QHostAddress(QHostAddress::LocalHost)));
    // The error names the minimum, so whoever sets the password can see what is missing.
    EXPECT_TRUE(shortOne.ErrorText().contains(QStringLiteral("12")))
        << shortOne.ErrorText().toStdString();
    WebRemote twelve(hub.hub);
    // Exactly twelve characters against eleven above, which pins the limit from both sides.
    twelve.SetPassword(QStringLiteral("twelve-chars"));
    EXPECT_TRUE(twelve.Start(0, QHostAddress(QHostAddress::LocalHost)));
}

}  // namespace
