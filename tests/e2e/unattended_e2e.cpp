// SPDX-License-Identifier: MIT
// The real Glint_board left to run unattended, as a service runs it: its LED
// matrices never keep an earlier run's picture (a frame at start, repeated
// every second in every mode, one of unlit dots at a clean stop), a content
// folder replaced under its name is read afresh, a missing file is logged
// once, and a log reader that goes away does not take the board with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "e2e_support.h"
#include "led_receivers.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

constexpr int kWait = 20000;

bool AllBlack(const Frame& f) {
    return std::all_of(f.begin(), f.end(), [](uint8_t b) { return b == 0; });
}

bool AnyLit(const Frame& f) {
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (Pixel(f, c, r) == kLitColour) return true;
    return false;
}

// Waits for the process to end; its exit code, or -1 when it did not end or crashed.
int ExitCodeAfterEnd(BoardProcess& board, int ms = kWait) {
    if (!board.Process().waitForFinished(ms)) return -1;
    return board.Process().exitStatus() == QProcess::NormalExit ? board.Process().exitCode() : -1;
}

// A board as a service starts it: no display, no platform named.
void NoDisplay(BoardProcess& board) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        board.SetEnvironment(name, std::nullopt);
}

struct ModeCase {
    const char* name;
    const char* mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class LedFramesInEveryMode : public ::testing::TestWithParam<ModeCase> {};

// A board that draws nothing yet (a blank server, a schedule before its first
// row) still sends its frame at once and again every second, and a SIGTERM
// ends it cleanly with one frame of unlit dots after its last picture.
TEST_P(LedFramesInEveryMode, FrameAtStartEverySecondAndUnlitAtAStop) {
    Workspace ws;
    std::map<QString, QString> settings = LitColourSettings();
    settings.insert({{"Start", "0"}, {"Clock", "0"}, {"Jikoku", "0"}});
    ws.WriteSettings(settings);
    Receivers rx;
    BoardProcess board(ws);
    NoDisplay(board);
    board.CaptureStandardError();
    const int port = FreePort();
    ASSERT_TRUE(
        board.Start({"--headless", "--mode", GetParam().mode, "--port", QString::number(port),
                     "--ddp", QString("127.0.0.1:%1").arg(rx.DdpPort())}));
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(rx.WaitUntil([&] { return !rx.ddpFrames.empty(); }))
        << "no frame at start; stderr: " << board.StandardError().toStdString();
    EXPECT_TRUE(AllBlack(rx.ddpFrames.front()));
    // The picture stands still: it is repeated, not sent once.
    const size_t first = rx.ddpFrames.size();
    ASSERT_TRUE(rx.WaitUntil([&] { return rx.ddpFrames.size() >= first + 2; }))
        << "the still picture was not repeated";

    if (std::string(GetParam().mode) == "server") {
        // A lit picture, so the stop has something to put out.
        WireClient client;
        ASSERT_TRUE(client.Connect(port));
        ASSERT_TRUE(client.SendFrame("___slide" + std::string(384, 'f')));
        std::string reply;
        ASSERT_TRUE(client.Receive(reply, kWait));
        ASSERT_TRUE(rx.WaitUntil([&] { return AnyLit(rx.ddpFrames.back()); }));
    }
    ::kill(pid_t(board.Pid()), SIGTERM);
    EXPECT_EQ(ExitCodeAfterEnd(board), 0);
    rx.WaitUntil([] { return false; }, 300);  // the last datagrams in flight
    ASSERT_FALSE(rx.ddpFrames.empty());
    EXPECT_TRUE(AllBlack(rx.ddpFrames.back())) << "the matrix keeps the last picture";
    const QString log = board.StandardError();
    EXPECT_EQ(log.count("stopped by SIGTERM"), 1) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, LedFramesInEveryMode,
                         ::testing::Values(ModeCase{"BlankServer", "server"},
                                           ModeCase{"ScheduleBeforeItsFirstRow", "schedule"}),
                         [](const auto& info) { return std::string(info.param.name); });

// mv content old; mkdir content; rm -rf old: the board says once that the
// file is missing, by its full path, and shows the new file when it comes,
// without a restart.
TEST(Unattended, AReplacedContentFolderIsReadAfreshAndAMissingFileLoggedOnce) {
    Workspace ws;
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString content = parent.filePath("content");
    ASSERT_TRUE(QDir().mkpath(content));
    WriteWholeFile(content + "/comment1.txt", "AB");
    std::map<QString, QString> settings = LitColourSettings();
    settings.insert({{"Start", "0"},
                     {"Clock", "0"},
                     {"Jikoku", "0"},
                     {"Split", "0"},
                     {"Animate", "0"},
                     {"CommentSelect", "1000000000"},
                     {"commentspeed", "5"}});
    ws.WriteSettings(settings);
    Receivers rx;
    BoardProcess board(ws);
    NoDisplay(board);
    board.CaptureStandardError();
    ASSERT_TRUE(board.Start({"--headless", "--mode", "normal", "--folder", content, "--ddp",
                             QString("127.0.0.1:%1").arg(rx.DdpPort())}));
    ASSERT_TRUE(rx.WaitUntil([&] { return !rx.ddpFrames.empty() && AnyLit(rx.ddpFrames.back()); }))
        << board.StandardError().toStdString();

    ASSERT_TRUE(QDir().rename(content, parent.filePath("old")));
    ASSERT_TRUE(QDir().mkpath(content));
    ASSERT_TRUE(QDir(parent.filePath("old")).removeRecursively());
    const QString missing = content + "/comment1.txtがありません。";
    QElapsedTimer t;
    t.start();
    while (!board.StandardError().contains(missing) && t.elapsed() < kWait) {
    }
    ASSERT_TRUE(board.StandardError().contains(missing)) << board.StandardError().toStdString();
    // The sequencer tries the file many times a second meanwhile.
    rx.WaitUntil([] { return false; }, 2000);
    EXPECT_EQ(board.StandardError().count(missing), 1) << board.StandardError().toStdString();

    WriteWholeFile(content + "/comment1.txt", "CD");
    rx.ddpFrames.clear();
    EXPECT_TRUE(rx.WaitUntil([&] { return !rx.ddpFrames.empty() && AnyLit(rx.ddpFrames.back()); }))
        << "the new folder's comment never showed";
    EXPECT_TRUE(board.IsRunning());
}

// Glint_board ... 2>&1 | head -n 1: once head has gone, every log line meets
// a pipe nobody reads. The board runs on and answers its remotes.
TEST(Unattended, ALogReaderThatWentAwayDoesNotEndTheBoard) {
    Workspace ws;
    ws.WriteSettings(LitColourSettings());
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    BoardProcess board(ws);
    NoDisplay(board);
    const int writeEnd = fds[1];
    board.Process().setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDERR_FILENO); });
    const int port = FreePort();
    ASSERT_TRUE(board.Start({"--headless", "--mode", "server", "--port", QString::number(port)}));
    ::close(fds[1]);
    // The first line arrives, then the reader goes, as head does.
    pollfd p{fds[0], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, kWait), 1) << "nothing logged";
    char byte = 0;
    ASSERT_EQ(::read(fds[0], &byte, 1), 1);
    ::close(fds[0]);

    // Each connection is a log line.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        WireClient client;
        ASSERT_TRUE(client.Connect(port)) << "the board is gone";
        ASSERT_TRUE(client.SendFrame("_commentA"));
        std::string reply;
        ASSERT_TRUE(client.Receive(reply, kWait));
        EXPECT_EQ(reply, "ok");
    }
    EXPECT_TRUE(board.IsRunning());
}

struct HttpReply {
    int status = 0;
    QByteArray body;
};

// One GET on loopback, read until the server closes.
HttpReply Get(int port, const QByteArray& path, const QByteArray& extraHeader = {}) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(5000)) return {};
    socket.write("GET " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n" +
                 (extraHeader.isEmpty() ? QByteArray() : extraHeader + "\r\n") + "\r\n");
    // Until the whole body of Content-Length is in, or the server closes.
    QByteArray all;
    QElapsedTimer t;
    t.start();
    HttpReply reply;
    for (;;) {
        all += socket.readAll();
        const qsizetype end = all.indexOf("\r\n\r\n");
        if (end >= 0) {
            const QByteArray head = all.left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            const qsizetype length =
                at < 0 ? -1
                       : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (length >= 0 && all.size() >= end + 4 + length) {
                reply.body = all.mid(end + 4, length);
                break;
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState || t.elapsed() > kWait) {
            if (end >= 0) reply.body = all.mid(end + 4);
            break;
        }
        socket.waitForReadyRead(200);
    }
    const qsizetype space = all.indexOf(' ');
    if (space > 0) reply.status = all.mid(space + 1, 3).toInt();
    return reply;
}

// /healthz answers anyone, with what is wrong and no content; /api/info
// answers a signed-in client with the board's version, mode, folder,
// channels, memory and frames sent.
TEST(Unattended, HealthzSaysWhatIsWrongToAnyoneAndInfoTellsTheChannelsToUsers) {
    struct Case {
        const char* name;
        bool badTarget;
    } cases[] = {{"all well", false}, {"an LED receiver unreachable", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.WriteSettings(LitColourSettings());
        ws.WriteWebPassword();
        ws.WriteFile("comment1.txt", "SECRET-CONTENT");
        Receivers rx;
        BoardProcess board(ws);
        NoDisplay(board);
        const int webPort = FreePort();
        QStringList args = {"--headless",
                            "--mode",
                            "server",
                            "--port",
                            QString::number(FreePort()),
                            "--web",
                            QString::number(webPort),
                            "--ddp",
                            QString("127.0.0.1:%1").arg(rx.DdpPort())};
        if (c.badTarget)
            args << "--flaschen"
                 << "no-such-host.invalid";
        ASSERT_TRUE(board.Start(args));
        ASSERT_TRUE(rx.WaitUntil([&] { return !rx.ddpFrames.empty(); }));
        const int expected = c.badTarget ? 503 : 200;
        HttpReply health;
        QElapsedTimer t;
        t.start();
        // The name lookup of the bad target takes its time to fail.
        do health = Get(webPort, "/healthz");
        while (health.status != expected && t.elapsed() < kWait);
        EXPECT_EQ(health.status, expected) << health.body.toStdString();
        const QJsonObject answer = QJsonDocument::fromJson(health.body).object();
        EXPECT_EQ(answer.value("status").toString(), c.badTarget ? "error" : "ok");
        if (c.badTarget) {
            EXPECT_TRUE(answer.value("problems")
                            .toArray()
                            .first()
                            .toString()
                            .startsWith("LED receiver unreachable: flaschen no-such-host.invalid"))
                << health.body.toStdString();
        }
        EXPECT_FALSE(health.body.contains("SECRET")) << "content in /healthz";

        EXPECT_EQ(Get(webPort, "/api/info").status, 401) << "info without a password";
        const QByteArray password = kE2eWebPassword;
        const HttpReply info = Get(webPort, "/api/info", "Authorization: Bearer " + password);
        ASSERT_EQ(info.status, 200) << info.body.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(info.body).object();
        EXPECT_FALSE(o.value("version").toString().isEmpty());
        EXPECT_EQ(o.value("mode").toString(), "server");
        EXPECT_EQ(QDir(o.value("folder").toString()).canonicalPath(),
                  QDir(ws.Dir()).canonicalPath());
        EXPECT_GE(o.value("uptime_s").toDouble(-1), 0);
        EXPECT_GT(o.value("resident_kib").toDouble(), 1000);
        EXPECT_GT(o.value("frames_sent").toInt(), 0);
        const QJsonObject channels = o.value("channels").toObject();
        EXPECT_TRUE(channels.value("tcp").toObject().value("listening").toBool());
        EXPECT_EQ(channels.value("web").toObject().value("port").toInt(), webPort);
        const QJsonArray led = channels.value("led").toArray();
        ASSERT_EQ(led.size(), c.badTarget ? 2 : 1);
        EXPECT_TRUE(led[0].toObject().value("reachable").toBool());
    }
}

// Under systemd, standard error is the journal: every line starts with its
// priority ("<4>" a warning) and carries no time of its own (the journal keeps
// it). Qt's own messages go the same way. No web password is made there,
// where nobody would see it: the web remote stays off and says how to set one.
TEST(Unattended, IntoTheJournalLinesCarryTheirPriorityAndNoPasswordIsMade) {
    Workspace ws;
    ws.WriteSettings(LitColourSettings());
    QTemporaryDir logs;
    const QString journal = logs.filePath("journal");
    const int fd =
        ::open(QFile::encodeName(journal).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    BoardProcess board(ws);
    NoDisplay(board);
    board.SetEnvironment("JOURNAL_STREAM", QString("%1:%2").arg(st.st_dev).arg(st.st_ino));
    board.Process().setChildProcessModifier([fd] { ::dup2(fd, STDERR_FILENO); });
    // A receiver whose name cannot be found: a warning; the web remote without a password.
    const int webPort = FreePort();
    ASSERT_TRUE(
        board.Start({"--headless", "--mode", "server", "--port", QString::number(FreePort()),
                     "--web", QString::number(webPort), "--ddp", "no-such-host.invalid"}));
    ::close(fd);
    auto read = [&] {
        QFile f(journal);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString warning = "<4>Glint_board: DDP output to no-such-host.invalid:4048: ";
    const QString howTo = "set one with `Glint_board --web-password admin`";
    QElapsedTimer t;
    t.start();
    while (!(read().contains(warning) && read().contains(howTo)) && t.elapsed() < kWait) {
    }
    EXPECT_EQ(Get(webPort, "/healthz").status, 0) << "the web remote serves without a password";
    board.Kill();
    const QString text = read();
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QRegularExpression shape(QStringLiteral("^<[0-7]>Glint_board: "));
    for (const QString& line : lines)
        EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(text.contains(warning)) << text.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^<6>Glint_board: started in server mode")).size(), 1)
        << text.toStdString();
    EXPECT_TRUE(text.contains(howTo)) << text.toStdString();
    const QString file = ws.ConfigHome() + "/Kestrel/Glint_board.conf";
    QSettings stored(file, QSettings::IniFormat);
    EXPECT_TRUE(stored.value("Web/AdminPassword").toString().isEmpty());
    EXPECT_TRUE(stored.value("Web/Password").toString().isEmpty());
}

// Another program holds both ports when the board starts: each is said once,
// in the operator's language, tried again every few seconds without a word,
// and listened on soon after it is free, which is said once too.
struct PortsCase {
    const char* name;
    const char* lang;
    const char* tcpBusy;  // %1: the port
    const char* webBusy;
};

void PrintTo(const PortsCase& c, std::ostream* os) { *os << c.name; }

class PortsInUse : public ::testing::TestWithParam<PortsCase> {};

TEST_P(PortsInUse, AreTriedAgainUntilFreeAndSaidOnceInTheUsersLanguage) {
    const PortsCase& c = GetParam();
    Workspace ws;
    ws.WriteSettings(LitColourSettings());
    ws.WriteWebPassword();
    auto tcp = std::make_unique<QTcpServer>(), web = std::make_unique<QTcpServer>();
    ASSERT_TRUE(tcp->listen(QHostAddress::Any, 0));
    ASSERT_TRUE(web->listen(QHostAddress::Any, 0));
    const int tcpPort = tcp->serverPort(), webPort = web->serverPort();
    BoardProcess board(ws);
    NoDisplay(board);
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        board.SetEnvironment(name, std::nullopt);
    board.SetEnvironment("LANG", QString::fromLatin1(c.lang));
    board.CaptureStandardError();
    ASSERT_TRUE(board.Start({"--headless", "--mode", "server", "--port", QString::number(tcpPort),
                             "--web", QString::number(webPort)}));
    const QString tcpBusy = QString::fromUtf8(c.tcpBusy).arg(tcpPort);
    const QString webBusy = QString::fromUtf8(c.webBusy).arg(webPort);
    QElapsedTimer t;
    t.start();
    while (!(board.StandardError().contains(tcpBusy) && board.StandardError().contains(webBusy)) &&
           t.elapsed() < kWait) {
    }
    ASSERT_TRUE(board.StandardError().contains(tcpBusy)) << board.StandardError().toStdString();
    ASSERT_TRUE(board.StandardError().contains(webBusy)) << board.StandardError().toStdString();
    // Past the first retry, still in use: nothing more is said.
    t.restart();
    while (t.elapsed() < 6500) board.StandardError();
    QString log = board.StandardError();
    EXPECT_EQ(log.count(QString::number(tcpPort)), 1) << log.toStdString();
    EXPECT_EQ(log.count(QString::number(webPort)), 1) << log.toStdString();

    tcp.reset();
    web.reset();
    WireClient client;
    t.restart();
    while (!client.Connect(tcpPort, 1000) && t.elapsed() < kWait) {
    }
    EXPECT_TRUE(client.Connect(tcpPort)) << "the freed TCP port is never listened on";
    QTcpSocket http;
    t.restart();
    bool webServes = false;
    while (!webServes && t.elapsed() < kWait) {
        http.connectToHost(QHostAddress::LocalHost, quint16(webPort));
        webServes = http.waitForConnected(1000);
        if (!webServes) http.abort();
    }
    EXPECT_TRUE(webServes) << "the freed web port is never listened on";
    log = board.StandardError();
    EXPECT_EQ(log.count(QString("listening on all addresses port %1").arg(tcpPort)), 1)
        << log.toStdString();
    EXPECT_EQ(log.count(QString("listening on all addresses port %1").arg(webPort)), 1)
        << log.toStdString();
    EXPECT_EQ(log.count(tcpBusy), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PortsInUse,
    ::testing::Values(
        PortsCase{"English", "C.UTF-8",
                  "cannot listen on port %1 (in use?); trying again every 5 s",
                  "web remote: cannot listen on port %1 (in use?); trying again every 5 s"},
        PortsCase{"Japanese", "ja_JP.UTF-8",
                  "ポート %1 で待ち受けできません。5 秒ごとにやり直します。",
                  "Web リモート: ポート %1 で待ち受けできません。5 秒ごとにやり直します。"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
