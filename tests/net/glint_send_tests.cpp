// SPDX-License-Identifier: MIT
// Runs the real glint-send program against an in-test server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <string>

#include "bmp48.h"
#include "cp932.h"
#include "net_test_support.h"
#include "protocol.h"

using namespace glint;
using namespace std::string_literals;
using test::WaitFor;

namespace {

// The exit codes glint-send documents.
constexpr int kExitFailure = 1;
// Given for a command line that cannot be parsed, such as the unknown command "blink"; a missing
// bitmap or a text over its limit gives kExitFailure instead.
constexpr int kExitUsage = 2;

// What one run of the program left behind. An exitCode of -1 means it did not end normally, which
// no test here takes for an exit code of its own.
struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

class GlintSend : public ::testing::Test {
protected:
    // Starts glint-send with the server's port (unless args name one) and
    // waits, pumping events so the server can work, until it ends.
    RunResult Start(QStringList args, const QByteArray& input = {}, bool withPort = true) {
        // The port goes in front of the caller's arguments, so the command and its texts stay
        // last. A test that passes its own --port turns withPort off.
        if (withPort) args = QStringList{"--port", QString::number(server.Port())} + args;
        QProcess process;
        process.start(GLINT_SEND_PATH, args);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // Closing the channel gives the program its end of input; without it a "-" argument would
        // leave it reading stdin for ever.
        process.closeWriteChannel();
        // The server lives in this thread, so a blocking waitForFinished() would keep it from
        // accepting or answering, and the program would wait for a reply that cannot come.
        EXPECT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }));
        RunResult run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    QString WriteFile(const QString& name, const std::string& bytes) {
        const QString path = dir.filePath(name);
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is handed to another process. Binary mode keeps the bitmap's
        // bytes as they are.
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

    static void ExpectOneLineError(const RunResult& run, const char* what) {
        EXPECT_NE(run.exitCode, 0) << what;
        // This must come before the newline check: on an empty string find() gives npos and size()
        // - 1 wraps to the same value, so the comparison would pass.
        ASSERT_FALSE(run.err.empty()) << what;
        // The first newline must also be the last character: "bad\n" has size 4 and its newline at
        // 3. Two lines or a missing final newline both fail.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << what << ": " << run.err;
    }

    // gtest builds a new fixture for each test, so connections, frames and the reply settings
    // start fresh every time.
    test::RawServer server;
    QTemporaryDir dir;
};

std::string Cp932(const char* utf8) { return cp932::FromUtf8(utf8).value(); }

}  // namespace

TEST_F(GlintSend, DisplayCommandsSendCp932AndEndWithTheOk) {
    // A display command ends only after an "ok", so without this each run below would end in a
    // timeout.
    server.SetAutoReply(true);
    ScreenWords topLeft{};
    topLeft[0] = 0x80000000u;
    const QString bmp = WriteFile("top-left.bmp", EncodeBmp48(topLeft));
    // The upper split text always fills 6 bytes: "AB" gets four spaces, and split-fixed cuts the
    // ten bytes of "見出しです" to three characters. Text from stdin loses its final newline but keeps
    // inner line ends, while --cp932 passes the bytes on unchanged, newline included. The slide is
    // 8 + 376 = 384 hex digits, 48 words of 8 digits.
    struct Case {
        QStringList args;
        QByteArray input;
        std::string expected;
    } cases[] = {
        {{"comment", "こんにちは\\~"}, {}, "_comment" + Cp932("こんにちは\\~")},
        {{"comment", "-"}, "行1\r\n行2\n", "_comment" + Cp932("行1\r\n行2")},
        {{"--cp932", "comment", "-"}, "\x82\xa0\x5c\n", "_comment\x82\xa0\x5c\n"},
        {{"comment", ""}, {}, "_comment"},
        {{"split", "AB", "lower"}, {}, "comspl_mAB    lower"},
        {{"split-fixed", "見出しです", "-"}, "下段", "comspl_s" + Cp932("見出し下段")},
        // The IBM extension rows go as the NEC-selected codes the board draws.
        {{"split", "髙﨑ⅰ", "ⅰ"}, {}, "comspl_m\xEE\xE0\xED\x95\xEE\xEF\xEE\xEF"},
        {{"slide", bmp}, {}, "___slide80000000" + std::string(376, '0')},
        {{"--timeout", "30", "comment", "x"}, {}, "_commentx"},
    };
    for (const auto& c : cases) {
        const RunResult run = Start(c.args, c.input);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << what << ": " << run.err;
        EXPECT_EQ(run.err, "") << what;
        // The program's end and the server's notice of the closed connection are separate events,
        // so wait for the second before looking at the frames.
        ASSERT_TRUE(WaitFor([&] { return server.clientClosed; })) << what;
        EXPECT_EQ(server.frames, std::vector<std::string>{c.expected}) << what;
    }
}

// No auto reply is set, so a clock command that waited for an "ok" would fail here instead of
// ending with 0.
TEST_F(GlintSend, ClockCommandsLeaveAsBareTagsAndWaitForNothing) {
    for (const char* command : {"clock-on", "clock-off"}) {
        const RunResult run = Start({command});
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        ASSERT_TRUE(WaitFor([&] { return server.clientClosed; }));
        const std::string tag = command == "clock-on"s ? "clock_on" : "clock_of";
        // The header is the length, high byte first: 8 tag bytes plus the terminating zero make 9.
        // The s suffix keeps the leading zero byte in the literal.
        EXPECT_EQ(server.raw.toStdString(), "\x00\x09"s + tag + '\0');
    }
}

TEST_F(GlintSend, DisplayCommandIsNotDoneUntilTheOkComes) {
    QProcess process;
    // Started by hand because Start() returns only once the program has ended, and this test has
    // to act while it is still waiting.
    process.start(GLINT_SEND_PATH, {"--port", QString::number(server.Port()), "comment", "x"});
    ASSERT_TRUE(WaitFor([&] { return server.frames.size() == 1; }));
    // Another text is not the reply.
    server.Send("not ok");
    server.Send("ok");
    ASSERT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(process.exitCode(), 0);
}

// The board read the command and closed before the reply: an orderly close,
// at once (killed, or quit) or well after the connection was taken, and
// never taken for a refusal.
struct CloseCase {
    const char* name;
    // In milliseconds, counted from the moment the server has the whole frame; 0 closes without
    // any pause.
    int closeAfterMs;
};
// gtest prints the parameter through this; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// GlintSend is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class GlintSendClosed : public GlintSend, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(GlintSendClosed, ConnectionClosedBeforeTheReplyIsAFailureNotNamedAsFull) {
    QProcess process;
    process.start(GLINT_SEND_PATH, {"--port", QString::number(server.Port()), "comment", "x"});
    // The frame must have been read before the close, so that what follows is a lost reply and not
    // a connection turned away.
    ASSERT_TRUE(WaitFor([&] { return server.frames.size() == 1; }));
    // qWait keeps the event loop running during the pause, so the server stays responsive.
    if (GetParam().closeAfterMs > 0) QTest::qWait(GetParam().closeAfterMs);
    server.CloseClient();
    ASSERT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }));
    RunResult run{process.exitCode(), "", process.readAllStandardError().toStdString()};
    ExpectOneLineError(run, "closed");
    EXPECT_NE(run.err.find("before the reply came"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("at most 8 connections"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Closes, GlintSendClosed,
                         ::testing::Values(CloseCase{"AtOnce", 0},
                                           CloseCase{"AfterTheRefusalWindow", 2300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlintSend, ABoardThatClosesTheConnectionAtOnceIsNamedAsFull) {
    server.SetCloseAtOnce(true);
    // One command that waits for no reply and one that does: the early close must be noticed by
    // both.
    for (const char* command : {"clock-on", "comment"}) {
        QStringList args{command};
        if (command == "comment"s) args << "x";
        const RunResult run = Start(args);
        ExpectOneLineError(run, command);
        EXPECT_EQ(run.exitCode, kExitFailure) << command;
        EXPECT_NE(run.err.find("at most 8 connections"), std::string::npos) << run.err;
    }
}

TEST_F(GlintSend, LimitsAndExitCodesAreSaidInTheUsersTerms) {
    const RunResult help = Start({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Exit codes: 0 done, 1 failed"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("2 bad command line"), std::string::npos) << help.out;
    EXPECT_EQ(Start({"blink"}).exitCode, kExitUsage);
    EXPECT_EQ(Start({"slide", dir.filePath("none.bmp")}).exitCode, kExitFailure);

    // A frame holds 1023 bytes of text. After the 8-byte tag 1015 are left for a comment, and
    // after the 6-byte upper text 1009 for the lower one. 508 kana of 2 bytes each make 1016, one
    // too many.
    struct Case {
        QStringList args;
        const char* said;
    } cases[] = {
        {{"split", "AB", QString(1010, 'x')},
         "1010 bytes in cp932, a split text may have at most 1009"},
        {{"split-fixed", "AB", QString(1010, 'x')}, "at most 1009"},
        {{"comment", QString(508, QChar(0x3042))},
         "1016 bytes in cp932, a comment may have at most 1015"},
    };
    for (const auto& c : cases) {
        const RunResult run = Start(c.args);
        ExpectOneLineError(run, c.said);
        EXPECT_EQ(run.exitCode, kExitFailure);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // The most a split text may have still goes.
    server.SetAutoReply(true);
    EXPECT_EQ(Start({"split", "AB", QString(1009, 'x')}).exitCode, 0);
    // The successful run is the single connection, so every refused one above ended without
    // reaching the server.
    EXPECT_EQ(server.connections, 1);
}

TEST_F(GlintSend, NoReplyWithinTheTimeoutIsAFailure) {
    // The timeout is in seconds and may be a fraction. The server reads the command but, with auto
    // reply off, never answers.
    const RunResult run = Start({"--timeout", "0.2", "comment", "x"});
    ExpectOneLineError(run, "timeout");
    EXPECT_NE(run.err.find("timeout"), std::string::npos) << run.err;
    EXPECT_EQ(server.frames, std::vector<std::string>{"_commentx"});
}

TEST_F(GlintSend, RefusedConnectionIsAFailure) {
    // Listening on port 0 finds a free port; closing the probe leaves a port number that nobody
    // serves.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(probe.serverPort());
    probe.close();
    const RunResult run = Start({"--host", "127.0.0.1", "--port", port, "clock-on"}, {}, false);
    ExpectOneLineError(run, "refused");
    EXPECT_NE(run.err.find(port.toStdString()), std::string::npos) << run.err;
}

TEST_F(GlintSend, BadInputIsRefusedBeforeConnecting) {
    std::string bmp = EncodeBmp48(ScreenWords{});
    std::string narrow = bmp;
    // Byte 18 is the low byte of the width in a BMP header, so the file keeps its full size but
    // claims to be 32 pixels wide.
    narrow[18] = 32;
    // 190 bytes is the size of a 32 x 32 one-bit bitmap: 62 bytes of headers and colours, then 32
    // rows of 4 bytes.
    const QString small = WriteFile("small.bmp", bmp.substr(0, 190));
    const QString wrongWidth = WriteFile("narrow.bmp", narrow);
    // 1023 - 8 = 1015 bytes, the longest comment. The split case below uses 1023 - 8 - 5 = 1010,
    // one past its limit because the upper text takes 6.
    const std::string longest(kMaxFrameText - kTagLength, 'x');
    struct Case {
        const char* what;
        QStringList args;
        QByteArray input;
    } cases[] = {
        {"frame too long", {"comment", QString::fromStdString(longest + "x")}, {}},
        {"split too long", {"split", "AB", QString(kMaxFrameText - kTagLength - 5, 'x')}, {}},
        {"not in cp932", {"comment", "😀"}, {}},
        {"stdin not in cp932", {"comment", "-"}, "ok \xf0\x9f\x98\x80"},
        {"not UTF-8", {"comment", "-"}, "\x82\xa0"},
        {"32 x 32 bitmap", {"slide", small}, {}},
        {"wrong width byte", {"slide", wrongWidth}, {}},
        {"missing bitmap", {"slide", dir.filePath("none.bmp")}, {}},
        {"unknown command", {"blink"}, {}},
        {"missing argument", {"split", "AB"}, {}},
        {"bad port", {"--port", "70000", "clock-on"}, {}},
        {"timeout past what a timer holds", {"--timeout", "1e10", "comment", "x"}, {}},
        {"endless timeout", {"--timeout", "inf", "comment", "x"}, {}},
        {"--cp932 with an argument", {"--cp932", "comment", "x"}, {}},
    };
    for (const auto& c : cases) ExpectOneLineError(Start(c.args, c.input), c.what);
    // Lets the server take any connection still pending; otherwise the count could be 0 merely
    // because nobody had looked.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connections, 0);

    // The longest text that fits still goes.
    server.SetAutoReply(true);
    const RunResult run = Start({"comment", QString::fromStdString(longest)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(server.frames, std::vector<std::string>{"_comment" + longest});
    // 0x0400 is 1024: 1023 bytes of text and the terminator, the largest length a frame may
    // announce.
    EXPECT_EQ(server.raw.left(2).toStdString(), "\x04\x00"s);
}
