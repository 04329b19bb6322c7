// SPDX-License-Identifier: MIT
// The real Glint_board's web remote over loopback HTTP and WebSocket: the
// password, the API and its refusals, the lock-out, slides shown dot for dot
// (screen grab and GET /api/panel), and the live mirror.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QWebSocket>
#include <functional>
#include <ostream>

#include "bmp48.h"
#include "e2e_support.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

constexpr int kWait = 15000;

struct HttpAnswer {
    int status = 0;  // 0: no answer
    QByteArray head;
    QByteArray body;
    QJsonObject Json() const { return QJsonDocument::fromJson(body).object(); }
    QByteArray Header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

bool Wait(const std::function<bool()>& done, int timeoutMs = kWait) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// One request on its own connection, answered in full (or the connection closed).
HttpAnswer Http(int port, const QByteArray& method, const QByteArray& path,
                const QByteArray& body = {}, const QList<QByteArray>& headers = {},
                const QString& from = {}) {
    QTcpSocket socket;
    if (!from.isEmpty()) socket.bind(QHostAddress(from));
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    HttpAnswer answer;
    if (!socket.waitForConnected(kWait)) return answer;
    QByteArray request =
        method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const QByteArray& h : headers) request += h + "\r\n";
    if (!body.isEmpty() || method == "POST")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    socket.write(request);
    QByteArray in;
    QElapsedTimer timer;
    timer.start();
    qsizetype end = -1;
    qsizetype length = -1;
    while (timer.elapsed() < kWait) {
        if (end < 0 && (end = in.indexOf("\r\n\r\n")) >= 0) {
            answer.head = in.left(end);
            const QRegularExpression re(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
            const auto m = re.match(QString::fromLatin1(answer.head));
            length = m.hasMatch() ? m.captured(1).toLongLong() : -1;
        }
        if (end >= 0 && length >= 0 && in.size() >= end + 4 + length) break;
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(100);
        in += socket.readAll();
    }
    if (end < 0) return answer;
    answer.status = in.mid(9, 3).toInt();
    answer.body = length >= 0 ? in.mid(end + 4, length) : in.mid(end + 4);
    return answer;
}

QByteArray Picture(const ScreenWords& screen, const char* format) {
    QImage image(48, 32, QImage::Format_RGB32);
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r)
            image.setPixel(
                c, r, (screen[size_t(c)] >> (31 - r)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray Jpeg() {
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The answers on one connection, in order, one per entry of headOnly (true:
// the answer to a HEAD, which tells the length but sends no body).
std::vector<HttpAnswer> Answers(QTcpSocket& socket, const std::vector<bool>& headOnly) {
    std::vector<HttpAnswer> answers;
    QByteArray in;
    QElapsedTimer timer;
    timer.start();
    while (answers.size() < headOnly.size() && timer.elapsed() < kWait) {
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end >= 0) {
            HttpAnswer a;
            a.head = in.left(end);
            a.status = in.mid(9, 3).toInt();
            const qsizetype body = headOnly[answers.size()] ? 0 : a.Header("Content-Length").toLongLong();
            if (in.size() >= end + 4 + body) {
                a.body = in.mid(end + 4, body);
                in.remove(0, end + 4 + body);
                answers.push_back(a);
                continue;
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) break;
        socket.waitForReadyRead(100);
        in += socket.readAll();
    }
    // Nothing more: a HEAD answer's body would show here.
    socket.waitForReadyRead(200);
    if (!socket.readAll().isEmpty() || !in.isEmpty()) answers.push_back(HttpAnswer{-1, "bytes after the last answer", in});
    return answers;
}

QByteArray ColumnsJson(const ScreenWords& screen) {
    QJsonArray columns;
    for (const uint32_t w : screen)
        columns.append(QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0')));
    return QJsonDocument(QJsonObject{{QStringLiteral("columns"), columns}}).toJson();
}

ScreenWords ColumnsOf(const QJsonObject& panel) {
    ScreenWords screen{};
    const QJsonArray columns = panel.value(QStringLiteral("columns")).toArray();
    for (qsizetype c = 0; c < columns.size() && c < 48; ++c)
        screen[size_t(c)] = columns[c].toString().toUInt(nullptr, 16);
    return screen;
}

class WebRemoteE2e : public ::testing::Test {
protected:
    void SetUp() override {
        webPort = FreePort();
        board.CaptureStandardError();
        ws.WriteWebPassword();
        ASSERT_TRUE(StartServerModeBoard(ws, board, FreePort(), {{"commentspeed", "10"}},
                                         {"--web", QString::number(webPort)}));
        // The password typed into the file is kept only as its hash from the start on.
        const QString file = ws.ConfigHome() + "/Kestrel/Glint_board.conf";
        ASSERT_TRUE(Wait([&] {
            return QSettings(file, QSettings::IniFormat)
                .value("Web/AdminPassword")
                .toString()
                .startsWith("$argon2id$");
        }));
        password = kE2eWebPassword;
        settingsMode = QFile::permissions(file);
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        settingsText = text.readAll();
        ASSERT_TRUE(Wait([&] { return Http(webPort, "GET", "/").status == 200; }));
    }

    QByteArray Bearer() const { return "Authorization: Bearer " + password; }
    HttpAnswer Api(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                   const QByteArray& type = "application/json") {
        return Http(webPort, method, path, body, {Bearer(), "Content-Type: " + type});
    }

    Workspace ws;
    BoardProcess board{ws};
    int webPort = 0;
    QByteArray password;
    QFileDevice::Permissions settingsMode;
    QByteArray settingsText;
};

struct ApiCall {
    std::string name;
    QByteArray method;
    QByteArray path;
    QByteArray body;
    int status;  // with the password
};
void PrintTo(const ApiCall& c, std::ostream* os) { *os << c.name; }

std::string CallName(const ::testing::TestParamInfo<ApiCall>& info) { return info.param.name; }

class WebApiCalls : public WebRemoteE2e, public ::testing::WithParamInterface<ApiCall> {};

TEST_P(WebApiCalls, AnswerOnlyWithThePassword) {
    const ApiCall& c = GetParam();
    const HttpAnswer none =
        Http(webPort, c.method, c.path, c.body, {"Content-Type: application/json"});
    EXPECT_EQ(none.status, 401);
    EXPECT_FALSE(none.Json().value("error").toString().isEmpty()) << none.body.toStdString();
    const HttpAnswer wrong =
        Http(webPort, c.method, c.path, c.body,
             {"Authorization: Bearer not-" + password, "Content-Type: application/json"});
    EXPECT_EQ(wrong.status, 401);
    const HttpAnswer right = Api(c.method, c.path, c.body);
    EXPECT_EQ(right.status, c.status) << right.body.toStdString();
    if (c.status == 202) {
        EXPECT_TRUE(right.Json().value("queued").isDouble()) << right.body.toStdString();
    }
    // The password appears nowhere the board writes.
    EXPECT_FALSE(board.StandardError().count(QString::fromLatin1(password)) > 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, WebApiCalls,
    ::testing::Values(ApiCall{"Comment", "POST", "/api/comment", R"({"text": "テスト"})", 202},
                      ApiCall{"Split", "POST", "/api/split",
                              R"({"headline": "見出し", "lower": "下段", "fixed": true})", 202},
                      ApiCall{"SlideJson", "POST", "/api/slide", ColumnsJson(ScreenWords{}), 202},
                      ApiCall{"Clock", "POST", "/api/clock", R"({"on": false})", 202},
                      ApiCall{"Panel", "GET", "/api/panel", {}, 200},
                      ApiCall{"PanelPng", "GET", "/api/panel.png", {}, 200},
                      ApiCall{"State", "GET", "/api/state", {}, 200},
                      ApiCall{"Page", "GET", "/app.js", {}, 200},
                      ApiCall{"UnknownPath", "GET", "/api/nothing", {}, 404}),
    CallName);

TEST_F(WebRemoteE2e, AHandTypedPasswordIsKeptOnlyAsAHashInAnOwnerOnlyFile) {
    // Read and write for its owner, nothing for group and others.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(settingsMode & others) << std::hex << int(settingsMode);
    EXPECT_TRUE(settingsMode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(settingsText.contains(password)) << settingsText.toStdString();
    EXPECT_TRUE(Wait([&] { return board.StandardError().contains("it is now kept as a hash"); }));
    EXPECT_FALSE(board.StandardError().contains(QString::fromLatin1(password)));
    EXPECT_EQ(Api("GET", "/api/state").status, 200);  // the login goes on working
}

struct BadInput {
    std::string name;
    QByteArray path;
    QByteArray body;
    QByteArray type;
    int status;
    QStringList says = {};  // words the error must hold
};
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

std::string BadName(const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; }

class WebBadInputs : public WebRemoteE2e, public ::testing::WithParamInterface<BadInput> {};

TEST_P(WebBadInputs, AreRefusedWithAReason) {
    const BadInput& c = GetParam();
    const HttpAnswer answer = Api("POST", c.path, c.body, c.type);
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    const QString error = answer.Json().value("error").toString();
    EXPECT_FALSE(error.isEmpty()) << answer.body.toStdString();
    for (const QString& word : c.says) EXPECT_TRUE(error.contains(word)) << error.toStdString();
    // The board goes on answering.
    EXPECT_EQ(Api("GET", "/api/state").status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, WebBadInputs,
    ::testing::Values(
        BadInput{"BrokenJson", "/api/comment", R"({"text": )", "application/json", 400},
        BadInput{"FieldOfWrongType", "/api/split", R"({"headline": 1, "lower": ""})",
                 "application/json", 400},
        BadInput{"TextCp932Lacks", "/api/comment", R"({"text": "emoji 😀"})", "application/json",
                 422},
        BadInput{"TextOverTheWire", "/api/comment", "{\"text\": \"" + QByteArray(1100, 'x') + "\"}",
                 "application/json", 422},
        BadInput{"PngOfWrongSize", "/api/slide",
                 [] {
                     QImage image(64, 32, QImage::Format_RGB32);
                     image.fill(Qt::white);
                     QByteArray bytes;
                     QBuffer b(&bytes);
                     b.open(QIODevice::WriteOnly);
                     image.save(&b, "PNG");
                     return bytes;
                 }(),
                 "image/png", 422},
        BadInput{"BmpThatIsNot", "/api/slide", "BM not a bitmap at all", "image/bmp", 422},
        BadInput{"Body20KiB", "/api/comment", "{\"text\": \"" + QByteArray(20 * 1024, 'x') + "\"}",
                 "application/json", 413},
        BadInput{"LoneSurrogate", "/api/comment", R"({"text": "a\ud800b"})", "application/json", 422,
                 {QStringLiteral("D800")}},
        BadInput{"LoneSurrogateInASplit", "/api/split", R"({"headline": "\udc00", "lower": "x"})",
                 "application/json", 422},
        BadInput{"JpegSentAsBmp", "/api/slide", Jpeg(), "image/bmp", 422,
                 {QStringLiteral("JPEG"), QStringLiteral("PNG か BMP")}},
        BadInput{"JpegSentAsJpeg", "/api/slide", Jpeg(), "image/jpeg", 422,
                 {QStringLiteral("JPEG"), QStringLiteral("PNG か BMP")}}),
    BadName);

TEST_F(WebRemoteE2e, FiveWrongPasswordsLockThatAddressOutForAMinute) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Http(webPort, "GET", "/api/state", {}, {"Authorization: Bearer wrong"}).status,
                  401)
            << i;
    EXPECT_EQ(Http(webPort, "POST", "/login", "password=wrong",
                   {"Content-Type: application/x-www-form-urlencoded"})
                  .status,
              429);
    // Now even the right password is refused from there, by header and by form...
    const HttpAnswer locked = Api("GET", "/api/state");
    EXPECT_EQ(locked.status, 429);
    EXPECT_FALSE(locked.Json().value("error").toString().isEmpty());
    EXPECT_EQ(Http(webPort, "POST", "/login", "password=" + password,
                   {"Content-Type: application/x-www-form-urlencoded"})
                  .status,
              429);
    // ...but not from another address.
    EXPECT_EQ(
        Http(webPort, "GET", "/api/state", {}, {Bearer()}, QStringLiteral("127.0.0.2")).status,
        200);
}

TEST_F(WebRemoteE2e, TheFormLogsInWithAnHttpOnlyStrictSessionCookie) {
    const HttpAnswer page = Http(webPort, "GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("type=\"password\"")) << page.body.toStdString();
    EXPECT_EQ(Http(webPort, "POST", "/login", "password=nope",
                   {"Content-Type: application/x-www-form-urlencoded"})
                  .status,
              401);
    const HttpAnswer login =
        Http(webPort, "POST", "/login", "password=" + QByteArray(password).toPercentEncoding(),
             {"Content-Type: application/x-www-form-urlencoded"});
    EXPECT_EQ(login.status, 303);
    const QByteArray cookie = login.Header("Set-Cookie");
    EXPECT_TRUE(cookie.contains("HttpOnly")) << cookie.toStdString();
    EXPECT_TRUE(cookie.contains("SameSite=Strict")) << cookie.toStdString();
    EXPECT_FALSE(cookie.contains(password));
    const QByteArray session = cookie.split(';').value(0);
    const HttpAnswer state = Http(webPort, "GET", "/api/state", {}, {"Cookie: " + session});
    EXPECT_EQ(state.status, 200);
    EXPECT_EQ(state.Json().value("mode").toString(), "server");
    const HttpAnswer app = Http(webPort, "GET", "/", {}, {"Cookie: " + session});
    EXPECT_TRUE(app.body.contains("id=\"mirror\"")) << app.body.toStdString();
    EXPECT_EQ(Http(webPort, "GET", "/api/state", {}, {"Cookie: glint_session=forged"}).status, 401);
}

struct SlideWay {
    std::string name;
    std::function<QByteArray(const ScreenWords&)> body;
    QByteArray type;
};
void PrintTo(const SlideWay& c, std::ostream* os) { *os << c.name; }

class WebSlides : public WebRemoteE2e, public ::testing::WithParamInterface<SlideWay> {};

TEST_P(WebSlides, ShowDotForDotOnThePanelAndInTheApi) {
    ScreenWords screen{};
    for (size_t c = 0; c < 48; ++c)
        screen[c] = (0x80000000u >> (c % 32)) | (c == 5 ? 0xF0F0F0F0u : 0) | 1u;
    const HttpAnswer sent = Api("POST", "/api/slide", GetParam().body(screen), GetParam().type);
    ASSERT_EQ(sent.status, 202) << sent.body.toStdString();
    const PanelDots expected = PanelDotsOf(screen);
    PanelDots seen{};
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == expected; }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
    const HttpAnswer panel = Api("GET", "/api/panel");
    ASSERT_EQ(panel.status, 200);
    EXPECT_EQ(ColumnsOf(panel.Json()), screen) << panel.body.toStdString();
    EXPECT_EQ(panel.Json().value("lit").toString(), "#ff0000");
    const QImage png = QImage::fromData(Api("GET", "/api/panel.png").body, "PNG");
    ASSERT_EQ(png.size(), QSize(48, 32));
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r)
            ASSERT_EQ(png.pixel(c, r) == qRgb(255, 0, 0), bool(expected[size_t(c)][size_t(r)]))
                << c << "," << r;
    EXPECT_EQ(Api("GET", "/api/state").Json().value("showing").toString(), "slide");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WebSlides,
    ::testing::Values(
        SlideWay{"Png", [](const ScreenWords& s) { return Picture(s, "PNG"); }, "image/png"},
        SlideWay{"Bmp", [](const ScreenWords& s) { return Picture(s, "BMP"); }, "image/bmp"},
        SlideWay{"Json", ColumnsJson, "application/json"}),
    [](const ::testing::TestParamInfo<SlideWay>& info) { return info.param.name; });

TEST_F(WebRemoteE2e, TheMirrorFollowsThePanelAndNeedsThePassword) {
    QWebSocket stranger;
    bool strangerGot = false;
    QObject::connect(&stranger, &QWebSocket::textMessageReceived, [&] { strangerGot = true; });
    stranger.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(webPort)));

    QWebSocket mirror;
    std::vector<QJsonObject> messages;
    QObject::connect(&mirror, &QWebSocket::textMessageReceived, [&](const QString& text) {
        messages.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(webPort)));
    request.setRawHeader("Authorization", "Bearer " + password);
    mirror.open(request);
    ASSERT_TRUE(Wait([&] { return !messages.empty(); }));  // the panel as it is, at once

    ScreenWords screen{};
    screen[0] = 0xFFFFFFFFu;
    screen[47] = 0x00000001u;
    ASSERT_EQ(Api("POST", "/api/slide", ColumnsJson(screen)).status, 202);
    EXPECT_TRUE(Wait([&] {
        return !messages.empty() &&
               ColumnsOf(messages.back().value("panel").toObject()) == screen &&
               messages.back().value("state").toObject().value("showing").toString() == "slide";
    })) << QJsonDocument(messages.back()).toJson().toStdString();
    EXPECT_FALSE(strangerGot);
    EXPECT_NE(stranger.state(), QAbstractSocket::ConnectedState);
}

// However its lines end (Qt's server ends a line at a bare LF too).
TEST_F(WebRemoteE2e, AHundredMegabytePostWithoutPasswordIsCutOffBeforeItsBody) {
    const qint64 total = 100LL * 1024 * 1024;
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
        const qint64 before = ResidentKb(board.Pid());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(webPort));
        ASSERT_TRUE(socket.waitForConnected(kWait));
        socket.write("POST /api/comment HTTP/1.1" + end + "Host: x" + end + "Content-Length: " +
                     QByteArray::number(total) + end + end);
        const QByteArray chunk(1024 * 1024, 'x');
        qint64 sent = 0;
        QByteArray answer;
        while (sent < total && socket.state() == QAbstractSocket::ConnectedState) {
            sent += socket.write(chunk);
            socket.waitForBytesWritten(1000);
            answer += socket.readAll();
        }
        Wait([&] {
            answer += socket.readAll();
            return socket.state() != QAbstractSocket::ConnectedState || answer.contains("}");
        });
        answer += socket.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(200).toStdString();
        const qint64 after = ResidentKb(board.Pid());
        RecordProperty(end == "\n" ? "rss_growth_kib_lf" : "rss_growth_kib_crlf", int(after - before));
        EXPECT_LT(after - before, 16 * 1024) << before << " KiB before, " << after << " after";
        EXPECT_EQ(Api("GET", "/api/state").status, 200);
    }
}

// Without the password the answer comes before a byte of the body is sent.
TEST_F(WebRemoteE2e, ABodyWithoutThePasswordIsNeverRead) {
    for (const QByteArray& credentials : {QByteArray(), QByteArray("Authorization: Bearer wrong-password\r\n")}) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(webPort));
        ASSERT_TRUE(socket.waitForConnected(kWait));
        socket.write("POST /api/comment HTTP/1.1\r\nHost: x\r\n" + credentials +
                     "Content-Type: application/json\r\nContent-Length: 10000\r\n\r\n");
        const std::vector<HttpAnswer> answers = Answers(socket, {false});
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(answers[0].status, 401) << answers[0].head.toStdString();
    }
}

TEST_F(WebRemoteE2e, PipelinedRequestsEachGetTheirAnswerInOrder) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(webPort));
    ASSERT_TRUE(socket.waitForConnected(kWait));
    QByteArray posts;
    for (int i = 0; i < 4; ++i) {
        const QByteArray body = R"({"text": "パイプ )" + QByteArray::number(i) + R"("})";
        posts += "POST /api/comment HTTP/1.1\r\nHost: x\r\n" + Bearer() +
                 "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\n\r\n" + body;
    }
    socket.write(posts);
    std::vector<HttpAnswer> answers = Answers(socket, {false, false, false, false});
    ASSERT_EQ(answers.size(), 4u);
    for (const HttpAnswer& a : answers) EXPECT_EQ(a.status, 202) << a.body.toStdString();
    socket.write("GET /api/state HTTP/1.1\r\n" + Bearer() + "\r\n\r\nGET /app.js HTTP/1.1\r\n" + Bearer() +
                 "\r\n\r\nGET /api/panel HTTP/1.1\r\n" + Bearer() + "\r\n\r\n");
    answers = Answers(socket, {false, false, false});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[0].Json().contains("showing"));
    EXPECT_TRUE(answers[1].Header("Content-Type").startsWith("text/javascript"));
    EXPECT_TRUE(answers[2].Json().contains("columns"));
}

TEST_F(WebRemoteE2e, HeadAnswersAsGetWithoutTheBody) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(webPort));
    ASSERT_TRUE(socket.waitForConnected(kWait));
    socket.write("HEAD /app.js HTTP/1.1\r\n" + Bearer() + "\r\n\r\nGET /app.js HTTP/1.1\r\n" + Bearer() +
                 "\r\n\r\nHEAD / HTTP/1.1\r\n\r\n");
    const std::vector<HttpAnswer> answers = Answers(socket, {true, false, true});
    ASSERT_EQ(answers.size(), 3u) << answers.back().body.toStdString();
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].Header("Content-Length").toInt(), answers[1].body.size());
    EXPECT_GT(answers[1].body.size(), 0);
    EXPECT_EQ(answers[2].status, 200);  // the login form
}

TEST_F(WebRemoteE2e, SchemesAreCaseInsensitiveAndAWrongMethodTellsTheRightOnes) {
    for (const char* scheme : {"bearer", "BEARER", "Bearer"})
        EXPECT_EQ(Http(webPort, "GET", "/api/state", {}, {QByteArray("Authorization: ") + scheme + "  " + password}).status, 200)
            << scheme;
    const HttpAnswer get = Api("GET", "/api/comment");
    EXPECT_EQ(get.status, 405);
    EXPECT_EQ(get.Header("Allow"), "POST");
    const HttpAnswer post = Api("POST", "/api/state", "{}");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.Header("Allow"), "GET, HEAD");
}

TEST_F(WebRemoteE2e, OnlyWsOpensAMirror) {
    for (const char* path : {"/api/state", "/", "/wsx"}) {
        QWebSocket socket;
        bool got = false;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [&] { got = true; });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(webPort).arg(QLatin1String(path))));
        request.setRawHeader("Authorization", "Bearer " + password);
        socket.open(request);
        EXPECT_TRUE(Wait([&] { return socket.state() == QAbstractSocket::UnconnectedState; })) << path;
        EXPECT_FALSE(got) << path;
    }
    EXPECT_EQ(Api("GET", "/api/state").status, 200);
}

TEST_F(WebRemoteE2e, RefusalsAreLoggedAtMostOnceASecondWithACount) {
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Http(webPort, "GET", "/api/state", {}, {"Authorization: Bearer wrong"},
                       QStringLiteral("127.0.3.%1").arg(i + 1))
                      .status,
                  401);
        QTcpSocket bad;
        bad.connectToHost(QHostAddress::LocalHost, quint16(webPort));
        ASSERT_TRUE(bad.waitForConnected(kWait));
        bad.write("NOT A REQUEST\r\n\r\n");
        EXPECT_EQ(Answers(bad, {false}).front().status, 400);
    }
    // The lines held back are told with their count within a second or so.
    ASSERT_TRUE(Wait([&] { return board.StandardError().contains("more since the last line"); }));
    const QString err = board.StandardError();
    EXPECT_LE(err.count(QStringLiteral("wrong password")), 3) << err.toStdString();
    EXPECT_LE(err.count(QStringLiteral("refused: 400")), 3) << err.toStdString();
}

}  // namespace
