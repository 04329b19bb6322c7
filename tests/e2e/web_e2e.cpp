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
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QTime>
#include <QWebSocket>
#include <functional>
#include <ostream>

#include "bmp48.h"
#include "e2e_support.h"
#include "http_answer.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

// In milliseconds. It bounds a single wait, not a test: connecting, a whole HTTP exchange, the
// editor's run and a panel wait each get their own 15 seconds.
constexpr int kWait = 15000;

using glint::testing::HttpAnswer;

// Polls done() and runs this thread's event loop between polls, which is what lets QWebSocket
// signals arrive and sockets change state. done() is asked before the clock is read, so a
// condition that already holds passes whatever the timeout. The clock is read only between polls:
// a done() that blocks, as one that calls Http() can, may carry the wait past timeoutMs.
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
    // Binding the client end to another loopback address makes the board see a different caller,
    // which the tests of the lock-out and of the refusal log rely on. Left empty, the system picks
    // the address.
    if (!from.isEmpty()) socket.bind(QHostAddress(from));
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    HttpAnswer answer;
    // A board that is not listening yet gives an answer nothing was filled into, not a test
    // failure, so SetUp can call this again and again inside Wait until the server is up.
    if (!socket.waitForConnected(kWait)) return answer;
    QByteArray request =
        method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const QByteArray& h : headers) request += h + "\r\n";
    // A POST tells its length even when the body is empty, as "Content-Length: 0". Other methods
    // without a body send no length at all.
    if (!body.isEmpty() || method == "POST")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    socket.write(request);
    QByteArray in;
    QElapsedTimer timer;
    timer.start();
    // -1 stands for not known yet. An end below 0 means the blank line after the header has not
    // arrived; a length below 0 after that means the answer named no length, so its body runs
    // until the connection closes.
    qsizetype end = -1;
    qsizetype length = -1;
    while (timer.elapsed() < kWait) {
        // The header is parsed once, when its blank line first shows. In the pattern, i ignores
        // the case of the name and m lets ^ match at the start of any line, not just at the status
        // line.
        if (end < 0 && (end = in.indexOf("\r\n\r\n")) >= 0) {
            answer.head = in.left(end);
            const QRegularExpression re(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
            const auto m = re.match(QString::fromLatin1(answer.head));
            length = m.hasMatch() ? m.captured(1).toLongLong() : -1;
        }
        // The 4 is the blank line itself. With a header of 100 bytes and a length of 20, the
        // answer is whole at 124 bytes, and there is no need to wait for the close.
        if (end >= 0 && length >= 0 && in.size() >= end + 4 + length) break;
        // A closed connection ends the loop only when no bytes are left to read; otherwise the
        // last part of an answer, sent just before the close, would be lost.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(100);
        in += socket.readAll();
    }
    if (end < 0) return answer;
    // "HTTP/1.1 " takes 9 characters, so the three digits of the status start at index 9.
    answer.status = in.mid(9, 3).toInt();
    answer.body = length >= 0 ? in.mid(end + 4, length) : in.mid(end + 4);
    return answer;
}

// Draws a screen one pixel per dot, a lit dot black and a dark one white. Bit 31 of a column word
// is the top row and bit 0 the bottom one: 0x80000001 in column 0 blackens (0, 0) and (0, 31).
// format is the name QImage::save takes, such as "PNG".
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

// A sound picture of the right size, 48 by 32, so that a refusal of it can rest only on its
// format.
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
    // Takes the answers apart from one stream of bytes. The number of answers already found is the
    // index into headOnly for the one being read, so that list must follow the order in which the
    // requests were sent.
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
            // An answer to HEAD names the length a GET would have, so that length must not be
            // waited for. For other answers a missing header reads as 0, an empty body.
            const qsizetype body =
                headOnly[answers.size()] ? 0 : a.Header("Content-Length").toLongLong();
            if (in.size() >= end + 4 + body) {
                a.body = in.mid(end + 4, body);
                // What follows this answer is the start of the next one. The loop goes round
                // without reading first, because one read may already have brought several
                // answers, and waiting on the socket then would waste time.
                in.remove(0, end + 4 + body);
                answers.push_back(a);
                continue;
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(100);
        in += socket.readAll();
    }
    // Nothing more: a HEAD answer's body would show here.
    socket.waitForReadyRead(200);
    // Anything left over becomes one more entry with status -1, so a caller that compares the
    // number of answers sees stray bytes as one too many. A half-received answer at the time limit
    // is reported the same way.
    if (!socket.readAll().isEmpty() || !in.isEmpty())
        answers.push_back(HttpAnswer{-1, "bytes after the last answer", in});
    return answers;
}

// The form the slide API takes: one string of eight hex digits per column, padded with zeros, so
// that 1 becomes "00000001".
QByteArray ColumnsJson(const ScreenWords& screen) {
    QJsonArray columns;
    for (const uint32_t w : screen)
        columns.append(QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0')));
    return QJsonDocument(QJsonObject{{QStringLiteral("columns"), columns}}).toJson();
}

// The reverse of ColumnsJson. Absent columns and text that is not hex read as 0, and columns past
// the 48th are dropped, so a malformed panel compares unequal to a lit screen instead of stopping
// the test.
ScreenWords ColumnsOf(const QJsonObject& panel) {
    ScreenWords screen{};
    const QJsonArray columns = panel.value(QStringLiteral("columns")).toArray();
    for (qsizetype c = 0; c < columns.size() && c < 48; ++c)
        screen[size_t(c)] = columns[c].toString().toUInt(nullptr, 16);
    return screen;
}

// GoogleTest builds a new fixture for each test, so each one runs a board process of its own, with
// its own workspace and port. Wrong passwords counted in one test can therefore not lock out the
// next.
class WebRemoteE2e : public ::testing::Test {
protected:
    void SetUp() override {
        webPort = FreePort();
        board.CaptureStandardError();
        // This has to come before the start: the board reads the plain password from its settings
        // file and puts the hash in its place.
        ws.WriteWebPassword();
        ASSERT_TRUE(StartServerModeBoard(ws, board, FreePort(), {{"commentspeed", "10"}},
                                         {"--web", QString::number(webPort)}));
        // The password typed into the file is kept only as its hash from the start on.
        const QString file = ws.ConfigHome() + "/Kestrel/Glint_board.conf";
        // Until the hash is there the file may still hold the plain password, and the copies of
        // its mode and text taken below would be of the wrong moment. The settings are opened anew
        // at each poll to pick up what the other process wrote.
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
        // The root path answers 200 without a password, with the login form, so this waits for the
        // web server alone and sends no credentials.
        ASSERT_TRUE(Wait([&] { return Http(webPort, "GET", "/").status == 200; }));
    }

    QByteArray Bearer() const { return "Authorization: Bearer " + password; }
    // The call of an administrator who is logged in: the right password goes in the header. Tests
    // that need another password, or none, call Http() themselves.
    HttpAnswer Api(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                   const QByteArray& type = "application/json") {
        return Http(webPort, method, path, body, {Bearer(), "Content-Type: " + type});
    }

    Workspace ws;
    // Declared after ws, which it is built from, so it is also destroyed before it.
    BoardProcess board{ws};
    int webPort = 0;
    QByteArray password;
    // This and settingsText are a copy of the settings file taken right after the password turned
    // into its hash. The test of the hand-typed password checks them later.
    QFileDevice::Permissions settingsMode;
    QByteArray settingsText;
};

// One request and the status it must get with the right password. Without it the expected status
// is 401 for all of them, so that is not a field.
struct ApiCall {
    std::string name;
    QByteArray method;
    QByteArray path;
    QByteArray body;
    int status;  // with the password
};
// GoogleTest finds this by the argument's type and prints the name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const ApiCall& c, std::ostream* os) { *os << c.name; }

// The end of the test's name, so the names in the table have to be unique and made of letters and
// digits.
std::string CallName(const ::testing::TestParamInfo<ApiCall>& info) { return info.param.name; }

class WebApiCalls : public WebRemoteE2e, public ::testing::WithParamInterface<ApiCall> {};

// Sends the same request three times: without a password, with a wrong one and with the right one.
// The single wrong password stays below the five that lock an address out, so the third call still
// gets through.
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

// Requests that change the panel are only queued, hence 202, while reads answer 200. The last row
// shows that the password is asked for before the path is looked up: an unknown path gives 401
// without it and 404 with it.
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
    // An overlap of even one bit with this mask means that group or others can reach the file.
    EXPECT_FALSE(settingsMode & others) << std::hex << int(settingsMode);
    EXPECT_TRUE(settingsMode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(settingsText.contains(password)) << settingsText.toStdString();
    EXPECT_TRUE(Wait([&] { return board.StandardError().contains("it is now kept as a hash"); }));
    EXPECT_FALSE(board.StandardError().contains(QString::fromLatin1(password)));
    EXPECT_EQ(Api("GET", "/api/state").status, 200);  // the login goes on working
}

// One POST, sent with the right password, and how it must be refused. says stays empty where any
// reason will do; the rows that list words require every one of them in the error text.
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

// The statuses tell the kinds of refusal apart. 400 is for JSON that does not parse or has a field
// of the wrong type, 422 for well-formed input the panel cannot take, and 413 for a body that is
// too long. The text of 1100 letters makes a body of 1112 bytes, small enough to be read and then
// refused with 422; the one of 20 KiB makes 20492 bytes and gets 413.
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
                     // A valid PNG with the right height; only the width, 64 instead of 48, is
                     // wrong.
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
        BadInput{"LoneSurrogate",
                 "/api/comment",
                 R"({"text": "a\ud800b"})",
                 "application/json",
                 422,
                 {QStringLiteral("D800")}},
        BadInput{"LoneSurrogateInASplit", "/api/split", R"({"headline": "\udc00", "lower": "x"})",
                 "application/json", 422},
        BadInput{"JpegSentAsBmp",
                 "/api/slide",
                 Jpeg(),
                 "image/bmp",
                 422,
                 {QStringLiteral("JPEG"), QStringLiteral("PNG か BMP")}},
        BadInput{"JpegSentAsJpeg",
                 "/api/slide",
                 Jpeg(),
                 "image/jpeg",
                 422,
                 {QStringLiteral("JPEG"), QStringLiteral("PNG か BMP")}}),
    BadName);

TEST_F(WebRemoteE2e, FiveWrongPasswordsLockThatAddressOutForAMinute) {
    // Four wrong passwords by header each get 401, and the fifth, sent by the form, is already
    // answered 429: both ways of logging in feed one count. SetUp's polls of the root path came
    // from the same address but carried no password, and they do not count.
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
    // The part of Set-Cookie before the first semicolon is the name and value, and that is all a
    // client sends back. The attributes after it, such as HttpOnly, are for the client.
    const QByteArray session = cookie.split(';').value(0);
    const HttpAnswer state = Http(webPort, "GET", "/api/state", {}, {"Cookie: " + session});
    EXPECT_EQ(state.status, 200);
    EXPECT_EQ(state.Json().value("mode").toString(), "server");
    // The same path that gave the login form above gives the application once the session cookie
    // comes with it.
    const HttpAnswer app = Http(webPort, "GET", "/", {}, {"Cookie: " + session});
    EXPECT_TRUE(app.body.contains("id=\"mirror\"")) << app.body.toStdString();
    EXPECT_EQ(Http(webPort, "GET", "/api/state", {}, {"Cookie: glint_session=forged"}).status, 401);
}

// One way to send a slide: body turns a screen into the bytes to post and type names their format.
// The expected panel is the same for all of them.
struct SlideWay {
    std::string name;
    std::function<QByteArray(const ScreenWords&)> body;
    QByteArray type;
};
void PrintTo(const SlideWay& c, std::ostream* os) { *os << c.name; }

class WebSlides : public WebRemoteE2e, public ::testing::WithParamInterface<SlideWay> {};

TEST_P(WebSlides, ShowDotForDotOnThePanelAndInTheApi) {
    ScreenWords screen{};
    // A diagonal with the bottom row lit in every column, plus a block in column 5. Column 0 is
    // 0x80000001, column 1 is 0x40000001 and column 5 is 0xF4F0F0F1. The pattern is not
    // symmetrical, so a picture that is flipped, shifted by a column or inverted on its way does
    // not match.
    for (size_t c = 0; c < 48; ++c)
        screen[c] = (0x80000000u >> (c % 32)) | (c == 5 ? 0xF0F0F0F0u : 0) | 1u;
    const HttpAnswer sent = Api("POST", "/api/slide", GetParam().body(screen), GetParam().type);
    ASSERT_EQ(sent.status, 202) << sent.body.toStdString();
    const PanelDots expected = PanelDotsOf(screen);
    PanelDots seen{};
    // 202 says only that the slide is queued, so the panel is watched until it shows it. The API
    // is read after that, when it should report the same screen. seen is there for the failure
    // message.
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == expected; }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
    const HttpAnswer panel = Api("GET", "/api/panel");
    ASSERT_EQ(panel.status, 200);
    EXPECT_EQ(ColumnsOf(panel.Json()), screen) << panel.body.toStdString();
    EXPECT_EQ(panel.Json().value("lit").toString(), "#ff0000");
    const QImage png = QImage::fromData(Api("GET", "/api/panel.png").body, "PNG");
    ASSERT_EQ(png.size(), QSize(48, 32));
    // The PNG has one pixel per dot, and a pixel must be exactly the lit colour where the dot is
    // lit and must not be it where the dot is dark.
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
    // Connects without a password and is opened first, so it has the whole length of the test in
    // which a message could reach it. It is judged at the very end.
    QWebSocket stranger;
    bool strangerGot = false;
    QObject::connect(&stranger, &QWebSocket::textMessageReceived, [&] { strangerGot = true; });
    stranger.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(webPort)));

    QWebSocket mirror;
    std::vector<QJsonObject> messages;
    QObject::connect(&mirror, &QWebSocket::textMessageReceived, [&](const QString& text) {
        messages.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    // The password has to go in a header of the opening handshake, and a plain QUrl cannot carry
    // one, hence the request object.
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(webPort)));
    request.setRawHeader("Authorization", "Bearer " + password);
    mirror.open(request);
    ASSERT_TRUE(Wait([&] { return !messages.empty(); }));  // the panel as it is, at once

    ScreenWords screen{};
    screen[0] = 0xFFFFFFFFu;
    screen[47] = 0x00000001u;
    ASSERT_EQ(Api("POST", "/api/slide", ColumnsJson(screen)).status, 202);
    // Several messages may come between the request and the change, so only the latest one is
    // compared, and its picture and its state must both fit the slide. The wait above made sure
    // there is at least one, which the failure text needs.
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
        // The header announces 100 MiB and carries no password. The line ending is the loop's, so
        // the whole header, with the blank line that closes it, is sent once with CRLF and once
        // with bare LF.
        socket.write("POST /api/comment HTTP/1.1" + end + "Host: x" + end +
                     "Content-Length: " + QByteArray::number(total) + end + end);
        const QByteArray chunk(1024 * 1024, 'x');
        qint64 sent = 0;
        QByteArray answer;
        // Stops as soon as the board closes the connection. The answer is collected while the body
        // is still being written, because the board may answer and close long before the last
        // chunk.
        while (sent < total && socket.state() == QAbstractSocket::ConnectedState) {
            sent += socket.write(chunk);
            socket.waitForBytesWritten(1000);
            answer += socket.readAll();
        }
        // Ends at the close or at the brace that ends the JSON error, whichever comes first. The
        // result is not looked at: if neither comes, the check of the answer below fails.
        Wait([&] {
            answer += socket.readAll();
            return socket.state() != QAbstractSocket::ConnectedState || answer.contains("}");
        });
        answer += socket.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(200).toStdString();
        const qint64 after = ResidentKb(board.Pid());
        // Goes into the test report as a number. Each line ending has its own key, because a
        // second value under the same key would replace the first.
        RecordProperty(end == "\n" ? "rss_growth_kib_lf" : "rss_growth_kib_crlf",
                       int(after - before));
        // In KiB, so the limit is 16 MiB. A board that held the body of 100 MiB in memory would go
        // far beyond it.
        EXPECT_LT(after - before, 16 * 1024) << before << " KiB before, " << after << " after";
        EXPECT_EQ(Api("GET", "/api/state").status, 200);
    }
}

// Without the password the answer comes before a byte of the body is sent.
TEST_F(WebRemoteE2e, ABodyWithoutThePasswordIsNeverRead) {
    for (const QByteArray& credentials :
         {QByteArray(), QByteArray("Authorization: Bearer wrong-password\r\n")}) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(webPort));
        ASSERT_TRUE(socket.waitForConnected(kWait));
        // Promises a body of 10000 bytes and never sends one. A board that waited for the body
        // before checking the password would give no answer, and Answers() would come back empty
        // after its time limit.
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
        // Content-Length counts bytes, not characters. In UTF-8 each of the three kana takes 3
        // bytes, so this body is 23 bytes long; a count of characters would make the board take
        // the rest for the start of the next request.
        const QByteArray body = R"({"text": "パイプ )" + QByteArray::number(i) + R"("})";
        posts += "POST /api/comment HTTP/1.1\r\nHost: x\r\n" + Bearer() +
                 "\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    socket.write(posts);
    std::vector<HttpAnswer> answers = Answers(socket, {false, false, false, false});
    // The exact number matters: one too many would mean bytes that belong to no answer.
    ASSERT_EQ(answers.size(), 4u);
    for (const HttpAnswer& a : answers) EXPECT_EQ(a.status, 202) << a.body.toStdString();
    // Three different resources, so that each answer can be recognised and a changed order would
    // show. They go over the connection that carried the posts, which must therefore still be
    // open.
    socket.write("GET /api/state HTTP/1.1\r\n" + Bearer() + "\r\n\r\nGET /app.js HTTP/1.1\r\n" +
                 Bearer() + "\r\n\r\nGET /api/panel HTTP/1.1\r\n" + Bearer() + "\r\n\r\n");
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
    // HEAD and then GET for one path on one connection, so the length the first names can be held
    // against the body the second brings. A body sent after a HEAD would be taken for the start of
    // the next answer and upset the count. The last HEAD has no password and asks for the login
    // form.
    socket.write("HEAD /app.js HTTP/1.1\r\n" + Bearer() + "\r\n\r\nGET /app.js HTTP/1.1\r\n" +
                 Bearer() + "\r\n\r\nHEAD / HTTP/1.1\r\n\r\n");
    const std::vector<HttpAnswer> answers = Answers(socket, {true, false, true});
    ASSERT_EQ(answers.size(), 3u) << answers.back().body.toStdString();
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].Header("Content-Length").toInt(), answers[1].body.size());
    EXPECT_GT(answers[1].body.size(), 0);
    EXPECT_EQ(answers[2].status, 200);  // the login form
}

TEST_F(WebRemoteE2e, SchemesAreCaseInsensitiveAndAWrongMethodTellsTheRightOnes) {
    // Besides the case of the scheme this tries two spaces before the password; both must be
    // accepted.
    for (const char* scheme : {"bearer", "BEARER", "Bearer"})
        EXPECT_EQ(Http(webPort, "GET", "/api/state", {},
                       {QByteArray("Authorization: ") + scheme + "  " + password})
                      .status,
                  200)
            << scheme;
    // The password is right and the path exists, so only the method is wrong, and Allow must name
    // the ones that path takes.
    const HttpAnswer get = Api("GET", "/api/comment");
    EXPECT_EQ(get.status, 405);
    EXPECT_EQ(get.Header("Allow"), "POST");
    const HttpAnswer post = Api("POST", "/api/state", "{}");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.Header("Allow"), "GET, HEAD");
}

TEST_F(WebRemoteE2e, OnlyWsOpensAMirror) {
    // The password is right each time, so the path alone decides. /wsx is there because a
    // comparison of just the first characters would take it for /ws.
    for (const char* path : {"/api/state", "/", "/wsx"}) {
        QWebSocket socket;
        bool got = false;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [&] { got = true; });
        QNetworkRequest request(
            QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(webPort).arg(QLatin1String(path))));
        request.setRawHeader("Authorization", "Bearer " + password);
        socket.open(request);
        EXPECT_TRUE(Wait([&] { return socket.state() == QAbstractSocket::UnconnectedState; }))
            << path;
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
    // Twenty refusals of each kind may leave at most three lines. It is not one, because the loop
    // and the wait after it can reach over more than one second.
    EXPECT_LE(err.count(QStringLiteral("wrong password")), 3) << err.toStdString();
    EXPECT_LE(err.count(QStringLiteral("refused: 400")), 3) << err.toStdString();
}

// --- Content, settings and schedule through the real board, with roles ---

const QByteArray kViewerPassword = "e2e-viewer-password-1";
const QByteArray kOperatorPassword = "e2e-operator-password-1";

// reelcraft converting without a window; its exit code.
int RunReelcraft(const Workspace& ws, const QStringList& arguments) {
    // Runs the editor as a process of its own and waits for it. The offscreen platform lets it
    // start without a display, and the configuration folder is the workspace's, so settings of
    // whoever runs the tests play no part.
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", ws.ConfigHome());
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(GLINT_BINARY_DIR "/editor/reelcraft"), arguments);
    // Also false when the program could not be started. Both cases give -1, which a caller
    // expecting 0 reports as a failure; the second wait lets the killed process end before editor
    // is destroyed.
    if (!editor.waitForFinished(kWait)) {
        editor.kill();
        editor.waitForFinished();
        return -1;
    }
    return editor.exitCode();
}

// Three different screens, each column its own word, for a GIF made by the editor.
QByteArray MovingAni() {
    QByteArray ani;
    for (int screen = 0; screen < 3; ++screen)
        for (int column = 0; column < 48; ++column) {
            // On screen s the columns whose number leaves s when divided by 3 carry the pattern,
            // shifted down by s rows; the others light just the bottom dot. On screen 1, columns
            // 1, 4, 7 and so on hold 0x78787878. The whole is 3 * 48 * 4 = 576 bytes, lowest byte
            // first.
            const quint32 word = column % 3 == screen ? 0xF0F0F0F0u >> screen : 0x00000001u;
            for (int b = 0; b < 4; ++b) ani += char((word >> (8 * b)) & 0xFF);
        }
    return ani;
}

// The screens of an .ani file: 48 little-endian column words each.
std::vector<std::array<uint32_t, 48>> AniScreens(const QByteArray& ani) {
    // 48 columns of 4 bytes make 192 bytes a screen; a remainder at the end is ignored. 1152 bytes
    // give 6 screens.
    std::vector<std::array<uint32_t, 48>> screens(ani.size() / 192);
    for (size_t s = 0; s < screens.size(); ++s)
        for (int c = 0; c < 48; ++c) {
            uint32_t word = 0;
            // The cast to uchar matters: where char is signed, a byte such as 0xF0 would otherwise
            // widen to 0xFFFFFFF0 and fill the upper bytes of the word.
            for (int b = 0; b < 4; ++b)
                word |= uint32_t(uchar(ani[int(s) * 192 + c * 4 + b])) << (8 * b);
            screens[s][c] = word;
        }
    return screens;
}

class ContentE2e : public WebRemoteE2e {
protected:
    void SetUp() override {
        // Typed into the file by hand, as the admin's is.
        ws.WriteSection(QStringLiteral("Web"),
                        {{"ViewerPassword", QString::fromLatin1(kViewerPassword)},
                         {"OperatorPassword", QString::fromLatin1(kOperatorPassword)}});
        // The base class starts the board, so the two extra passwords must be in the file before
        // this call.
        WebRemoteE2e::SetUp();
    }
    // An empty secret sends no Authorization header at all, which is a request without a login and
    // not one with a wrong password.
    HttpAnswer As(const QByteArray& secret, const QByteArray& method, const QByteArray& path,
                  const QByteArray& body = {}, const QByteArray& type = "application/json") {
        QList<QByteArray> headers{"Content-Type: " + type};
        if (!secret.isEmpty()) headers << "Authorization: Bearer " + secret;
        return Http(webPort, method, path, body, headers);
    }
    // A missing file and an empty one both give an empty result. The test of refused inputs uses
    // that to show that nothing was written.
    QByteArray Folder(const QString& name) const {
        QFile f(ws.Dir() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int Reelcraft(const QStringList& arguments) { return RunReelcraft(ws, arguments); }
};

TEST_F(ContentE2e, EachRoleMayDoWhatItsRoleAllowsAndNothingMore) {
    // One request and the status each role must get. Without a password all of them must give 401,
    // so that has no field.
    struct Call {
        const char* what;
        QByteArray method, path, body;
        int viewer, operatorRole, admin;
    };
    const Call calls[] = {
        {"the state", "GET", "/api/state", {}, 200, 200, 200},
        {"a comment shown", "POST", "/api/comment", R"({"text": "a"})", 403, 202, 202},
        {"the content", "GET", "/api/content", {}, 403, 403, 200},
        {"a comment stored", "PUT", "/api/content/comment/2", R"({"text": "二番の文"})", 403, 403,
         200},
        {"a split stored", "PUT", "/api/content/split/3",
         R"({"headline": "本日", "lower": "特売"})", 403, 403, 200},
        {"the settings", "PUT", "/api/settings", R"({"commentcolor_e": 4})", 403, 403, 200},
        {"the schedule", "GET", "/api/schedule", {}, 403, 403, 200},
        {"a token made", "POST", "/api/tokens", R"({"name": "cron", "role": "viewer"})", 403, 403,
         201},
    };
    // Goes from no rights to full rights, and the refused calls must leave nothing behind for the
    // admin's to meet. The eight requests without a password do not lock the address out, since
    // they offer none.
    for (const Call& c : calls) {
        EXPECT_EQ(As({}, c.method, c.path, c.body).status, 401) << c.what;
        EXPECT_EQ(As(kViewerPassword, c.method, c.path, c.body).status, c.viewer) << c.what;
        EXPECT_EQ(As(kOperatorPassword, c.method, c.path, c.body).status, c.operatorRole) << c.what;
        const HttpAnswer admin = As(password, c.method, c.path, c.body);
        EXPECT_EQ(admin.status, c.admin) << c.what << ": " << admin.body.toStdString();
    }
    // The files are the board's: cp932, in its working folder.
    EXPECT_EQ(Folder("comment2.txt"), QByteArray("\x93\xf1\x94\xd4\x82\xcc\x95\xb6"));
    EXPECT_EQ(Folder("headline3.txt"), QByteArray("\x96\x7b\x93\xfa"));
    const QString file = ws.ConfigHome() + "/Kestrel/Glint_board.conf";
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("Data/commentcolor_e").toInt(), 4);

    // Every change is logged with who and from where, never what it holds.
    ASSERT_TRUE(Wait(
        [&] { return board.StandardError().contains("admin from 127.0.0.1: comment 2 written"); }));
    const QString log = board.StandardError();
    EXPECT_TRUE(log.contains("admin from 127.0.0.1: settings changed (commentcolor_e)"))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("二番の文"))) << log.toStdString();
    // No password or token in the clear in the settings file, which is the owner's alone.
    QFile settings(file);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    for (const QByteArray& secret : {password, kViewerPassword, kOperatorPassword})
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    // The token call was sent by all three roles, but only the admin's was accepted. A fifth hash
    // would mean that a refused call had still stored a token.
    EXPECT_EQ(text.count("$argon2id$"), 4) << text.toStdString();  // three passwords, one token
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(ContentE2e, BadInputsAreRefusedWithTheirReason) {
    struct Bad {
        const char* what;
        QByteArray path, body, type;
        int status;
        QString says;
    };
    // Each row is wrong in one point. The schedule has ten entries, nine with hour 24 and an empty
    // one, so its length is not what is refused. The animation has 193 bytes, one more than a
    // whole screen of 192. The long comment has 20480 bytes where 16384 are allowed.
    const Bad bad[] = {
        {"a speed out of range", "/api/settings", R"({"commentspeed": 5})", "application/json", 422,
         QStringLiteral("10 から 1000 までの整数を入力してください。")},
        {"a text cp932 cannot hold", "/api/content/comment/1", R"({"text": "안녕"})",
         "application/json", 422, QStringLiteral("U+C548")},
        {"an hour out of range", "/api/schedule",
         "[" + QByteArray(R"({"hour": 24},)").repeated(9) + "{}]", "application/json", 422,
         QStringLiteral("0 から 23 までの整数を入力してください。")},
        {"an .ani that is not whole screens", "/api/content/animation/1", QByteArray(193, '\x01'),
         "application/octet-stream", 422, QStringLiteral("画面の途中")},
        {"a body over 16 KiB", "/api/content/comment/1", QByteArray(20 * 1024, ' '),
         "application/json", 413, QStringLiteral("16 KiB")},
    };
    for (const Bad& b : bad) {
        const HttpAnswer a = As(password, "PUT", b.path, b.body, b.type);
        EXPECT_EQ(a.status, b.status) << b.what << ": " << a.body.toStdString();
        EXPECT_TRUE(a.Json().value("error").toString().contains(b.says))
            << b.what << ": " << a.body.toStdString();
    }
    // A refused input must not leave a file, not even a part of one.
    EXPECT_TRUE(Folder("comment1.txt").isEmpty());
    EXPECT_TRUE(Folder("animate1.ani").isEmpty());
}

TEST_F(ContentE2e, AnUploadedGifIsTheEditorsOwnImportDotForDot) {
    // A GIF of three screens shown 100 ms each, made by the editor itself.
    const QByteArray ani = MovingAni();
    const QString source = ws.Dir() + "/source.ani", gif = ws.Dir() + "/moving.gif";
    WriteWholeFile(source, ani);
    ASSERT_EQ(Reelcraft({"--export", gif, source, "--frame-ms", "100"}), 0);
    QFile gifFile(gif);
    ASSERT_TRUE(gifFile.open(QIODevice::ReadOnly));
    const HttpAnswer put =
        As(password, "PUT", "/api/content/animation/4", gifFile.readAll(), "image/gif");
    ASSERT_EQ(put.status, 200) << put.body.toStdString();
    EXPECT_EQ(put.Json().value("screens").toInt(), 6);  // 100 ms at the board's 50 ms step

    const QString imported = ws.Dir() + "/imported.ani";
    // The reference: the editor reads the same GIF at the board's step of 50 ms. The board's
    // stored file is then compared with it byte by byte, so board and editor must agree on how a
    // frame's time is divided into screens.
    ASSERT_EQ(Reelcraft({"--import", gif, imported, "--frame-ms", "50"}), 0);
    QFile editorOwn(imported);
    ASSERT_TRUE(editorOwn.open(QIODevice::ReadOnly));
    EXPECT_EQ(Folder("animate4.ani"), editorOwn.readAll());

    const HttpAnswer back = As(password, "GET", "/api/content/animation/4");
    EXPECT_EQ(back.body, Folder("animate4.ani"));
    const HttpAnswer preview = As(password, "GET", "/api/content/animation/4.gif");
    EXPECT_EQ(preview.status, 200);
    EXPECT_EQ(preview.Header("Content-Type"), "image/gif");
    EXPECT_TRUE(preview.body.startsWith("GIF89a"));

    // A GIF the animation cannot hold: 401 frames of 100 ms make 802 screens.
    QByteArray longAni;
    // Repeats the three screens in turn, 192 bytes at a time, so neighbouring frames always
    // differ. The error must name the number of screens the GIF would need, 401 * 100 / 50 = 802.
    for (int i = 0; i < 401; ++i) longAni += ani.mid((i % 3) * 192, 192);
    WriteWholeFile(source, longAni);
    ASSERT_EQ(Reelcraft({"--export", gif, source, "--frame-ms", "100", "--scale", "1"}), 0);
    QFile longGif(gif);
    ASSERT_TRUE(longGif.open(QIODevice::ReadOnly));
    const HttpAnswer tooLong =
        As(password, "PUT", "/api/content/animation/5", longGif.readAll(), "image/gif");
    EXPECT_EQ(tooLong.status, 422);
    EXPECT_TRUE(tooLong.Json().value("error").toString().contains("802"))
        << tooLong.body.toStdString();
}

// A notification through the web over the programme of each run mode: the
// panel shows it dot for dot, and once it is dismissed the programme's
// comment scrolls on.
struct ModeProgramme {
    std::string name;
    QString mode;  // as --mode and the state name it
};
void PrintTo(const ModeProgramme& c, std::ostream* os) { *os << c.name; }

// Stands apart from WebRemoteE2e because it writes the settings of each run mode itself and starts
// the board with --mode. Other fixtures derive from it and change the programme through
// Programme().
class WebNotifications : public ::testing::TestWithParam<ModeProgramme> {
protected:
    static constexpr char kComment[] = "GLINT 123";

    void SetUp() override {
        webPort = FreePort();
        const QString mode = GetParam().mode;
        std::map<QString, QString> settings = LitColourSettings();
        // insert() leaves a key alone that the map already has, so the values of
        // LitColourSettings() win. The assignments with [] below and in Programme() replace what
        // is there.
        settings.insert({{"Start", "0"},
                         {"Clock", "0"},
                         {"Jikoku", "0"},
                         {"Comment", "1"},
                         {"Split", "0"},
                         {"Animate", "0"},
                         {"CommentSelect", "1000000000"},
                         {"commentspeed", "20"},
                         {"PortNumber", QString::number(FreePort())}});
        settings["Schedule"] = mode == "normal" ? "0" : mode == "schedule" ? "1" : "2";
        // Comes before the settings are written, so that what a fixture changes here is in the
        // file the board starts from.
        Programme(settings);
        if (mode == "schedule") {
            // Each of the next ten minutes starts the row of comment 1.
            const QTime now = QTime::currentTime();
            // Row 1 is the current minute and row 10 the one nine minutes on, so a row starts
            // within each minute the test can last. QTime wraps at midnight: from 23:55, row 6 is
            // 00:00.
            for (int row = 1; row <= 10; ++row) {
                const QTime at = now.addSecs(60 * (row - 1));
                settings[QStringLiteral("ScheduleHour%1").arg(row)] = QString::number(at.hour());
                settings[QStringLiteral("ScheduleMin%1").arg(row)] = QString::number(at.minute());
                settings[QStringLiteral("ScheduleComment%1").arg(row)] = QStringLiteral("1");
            }
        }
        ws.WriteSettings(settings);
        ws.WriteWebPassword();
        ws.WriteFile(QStringLiteral("comment1.txt"), kComment);
        ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
        ASSERT_TRUE(board.Start({"--mode", mode, "--web", QString::number(webPort)}));
        password = kE2eWebPassword;
        // Asks for the state with the password, so SetUp ends only when the server is up and the
        // login works.
        ASSERT_TRUE(Wait([&] { return Api("GET", "/api/state").status == 200; }));
    }
    HttpAnswer Api(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                   const QByteArray& type = "application/json") {
        return Http(webPort, method, path, body,
                    {"Authorization: Bearer " + password, "Content-Type: " + type});
    }
    // What a fixture changes in the programme before the board starts.
    virtual void Programme(std::map<QString, QString>&) {}

    Workspace ws;
    BoardProcess board{ws};
    int webPort = 0;
    QByteArray password;
};

TEST_P(WebNotifications, ShowDotForDotAndThenTheProgrammeGoesOn) {
    const QString mode = GetParam().mode;
    // Server mode's programme is the remote command being shown.
    if (mode == "server") {
        ASSERT_EQ(
            Api("POST", "/api/comment", QByteArray(R"({"text": ")") + kComment + "\"}").status,
            202);
    }
    const std::vector<PanelDots> frames = CommentFrames(kComment);
    PanelDots seen{};
    // A scrolling comment may have moments with no dot lit, and a dark panel would then match.
    // Asking for a lit dot makes sure that the comment is really seen.
    auto programme = [&](const PanelDots& d) { return AnyDotLit(d) && Contains(frames, d); };
    ASSERT_TRUE(WaitForDots(programme, kLitColour, kBackgroundColour, kWait, &seen))
        << DotsToText(seen);

    ScreenWords slide{};
    // Flipping one bit per column makes the stripes uneven: column 0 is 0xF0F0F0F1 and column 1 is
    // 0x0F0F0F0D. A frame of the comment cannot be mistaken for this screen.
    for (size_t c = 0; c < 48; ++c)
        slide[c] = (c % 3 == 0 ? 0xF0F0F0F0u : 0x0F0F0F0Fu) ^ (1u << (c % 32));
    QJsonObject body = QJsonDocument::fromJson(ColumnsJson(slide)).object();
    // A notification takes the slide's own JSON with two more fields. The id is chosen here so
    // that the DELETE below can name it; that call is what ends the notification in this test.
    body.insert(QStringLiteral("seconds"), 0);
    body.insert(QStringLiteral("id"), QStringLiteral("e2e"));
    const HttpAnswer sent = Api("POST", "/api/notify", QJsonDocument(body).toJson());
    // Dividing by 100 accepts any status from 200 to 299.
    ASSERT_EQ(sent.status / 100, 2) << sent.body.toStdString();
    EXPECT_EQ(sent.Json().value("id").toString(), "e2e") << sent.body.toStdString();
    const PanelDots expected = PanelDotsOf(slide);
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == expected; }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
    const QJsonObject during = Api("GET", "/api/state").Json();
    EXPECT_EQ(during.value("showing").toString(), "notification")
        << QJsonDocument(during).toJson().toStdString();
    EXPECT_EQ(during.value("mode").toString(), mode);

    ASSERT_EQ(Api("DELETE", "/api/notify/e2e").status / 100, 2);
    // The comment again, and moving: two different frames of it.
    ASSERT_TRUE(WaitForDots(programme, kLitColour, kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
    const PanelDots first = seen;
    // One matching frame could also be a panel that stands still. A second one that differs from
    // the first shows that the comment is scrolling.
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return programme(d) && d != first; },
                            kLitColour, kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
    const QJsonObject after = Api("GET", "/api/state").Json();
    EXPECT_EQ(after.value("showing").toString(), "comment")
        << QJsonDocument(after).toJson().toStdString();
    EXPECT_EQ(after.value("mode").toString(), mode);
}

INSTANTIATE_TEST_SUITE_P(Modes, WebNotifications,
                         ::testing::Values(ModeProgramme{"Normal", "normal"},
                                           ModeProgramme{"Schedule", "schedule"},
                                           ModeProgramme{"Server", "server"}),
                         [](const ::testing::TestParamInfo<ModeProgramme>& info) {
                             return info.param.name;
                         });

// A comment stored through the content API in normal mode is what the panel
// shows the next time the item comes round, scrolling as comments do.
class WebContentTurn : public WebNotifications {};

// The class adds nothing to its base; it has a name of its own so that this test runs in normal
// mode alone. The old comment must be seen first, so that the new one is known to replace an item
// already playing.
TEST_P(WebContentTurn, AStoredCommentShowsWhenItsItemComesRound) {
    const std::vector<PanelDots> before = CommentFrames(kComment);
    PanelDots seen{};
    ASSERT_TRUE(WaitForDots([&](const PanelDots& d) { return AnyDotLit(d) && Contains(before, d); },
                            kLitColour, kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
    const char kNew[] = "NEW 456";
    const HttpAnswer put =
        Api("PUT", "/api/content/comment/1", QByteArray(R"({"text": ")") + kNew + "\"}");
    // Storing answers 200, not the 202 of a queued display: the text is kept now, while the panel
    // takes it up later, when the item's turn comes.
    ASSERT_EQ(put.status, 200) << put.body.toStdString();
    const std::vector<PanelDots> after = CommentFrames(kNew);
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return AnyDotLit(d) && Contains(after, d); },
                            kLitColour, kBackgroundColour, kWait, &seen))
        << DotsToText(seen);
    const QJsonObject state = Api("GET", "/api/state").Json();
    EXPECT_TRUE(QJsonDocument(state).toJson().contains(kNew))
        << QJsonDocument(state).toJson().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Normal, WebContentTurn,
                         ::testing::Values(ModeProgramme{"Normal", "normal"}),
                         [](const ::testing::TestParamInfo<ModeProgramme>& info) {
                             return info.param.name;
                         });

// A GIF uploaded in normal mode plays on the panel, the next time its item
// comes round, screen by screen as the editor imports the same file.
class WebAnimationTurn : public WebNotifications {
protected:
    // The file of the one animation selected below. The upload to /api/content/animation/4
    // replaces it.
    static constexpr char kSeedFile[] = "animate4.ani";
    void SetUp() override {
        // The item plays from the start, so its turn is seen before the upload.
        ws.WriteFile(QString::fromLatin1(kSeedFile), SeedAni());
        WebNotifications::SetUp();
    }
    void Programme(std::map<QString, QString>& settings) override {
        // Only animation 4, slow enough that each screen stays for several grabs.
        settings["Comment"] = "0";
        settings["Animate"] = "1";
        // One digit per animation, the first for number 1, so the 1 in fourth place selects number
        // 4. These keys are assigned because the base has already given Comment and Animate their
        // values.
        settings["AnimateSelect"] = "0001000000";
        settings["animatespeed"] = "150";
    }
    // A single screen of 192 bytes, a chequered pattern with 0x55555555 in even columns and
    // 0xAAAAAAAA in odd ones. None of MovingAni's screens looks like it, so old and new content
    // cannot be confused.
    static QByteArray SeedAni() {
        QByteArray ani;
        for (int c = 0; c < 48; ++c)
            for (int b = 0; b < 4; ++b)
                ani += char(((c % 2 ? 0xAAAAAAAAu : 0x55555555u) >> (8 * b)) & 0xFF);
        return ani;
    }
};

TEST_P(WebAnimationTurn, AnUploadedGifPlaysAsTheEditorsOwnImportDotForDot) {
    PanelDots seen{};
    const PanelDots seed = PanelDotsOf(AniScreens(SeedAni()).front());
    // Seeing the seed first shows that the item is playing before its file is replaced.
    ASSERT_TRUE(WaitForDots([&](const PanelDots& d) { return d == seed; }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << DotsToText(seen);

    const QString source = ws.Dir() + "/source.ani", gif = ws.Dir() + "/moving.gif";
    WriteWholeFile(source, MovingAni());
    ASSERT_EQ(RunReelcraft(ws, {"--export", gif, source, "--frame-ms", "100"}), 0);
    QFile gifFile(gif);
    ASSERT_TRUE(gifFile.open(QIODevice::ReadOnly));
    const HttpAnswer put = Api("PUT", "/api/content/animation/4", gifFile.readAll(), "image/gif");
    ASSERT_EQ(put.status, 200) << put.body.toStdString();

    const QString imported = ws.Dir() + "/imported.ani";
    ASSERT_EQ(RunReelcraft(ws, {"--import", gif, imported, "--frame-ms", "50"}), 0);
    QFile editorOwn(imported);
    ASSERT_TRUE(editorOwn.open(QIODevice::ReadOnly));
    const std::vector<std::array<uint32_t, 48>> screens = AniScreens(editorOwn.readAll());
    ASSERT_EQ(screens.size(), 6u);
    // Each screen of the import in the order it plays; equal neighbours are one wait.
    for (size_t i = 0; i < screens.size(); ++i) {
        const PanelDots want = PanelDotsOf(screens[i]);
        // EXPECT and not ASSERT, so that one missing screen does not hide which of the later ones
        // are missing too.
        EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == want; }, kLitColour,
                                kBackgroundColour, kWait, &seen))
            << "screen " << i + 1 << " of the import never showed; the last\n"
            << DotsToText(seen);
    }
}

INSTANTIATE_TEST_SUITE_P(Normal, WebAnimationTurn,
                         ::testing::Values(ModeProgramme{"Normal", "normal"}),
                         [](const ::testing::TestParamInfo<ModeProgramme>& info) {
                             return info.param.name;
                         });

}  // namespace
