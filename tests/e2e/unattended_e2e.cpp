// SPDX-License-Identifier: MIT
// The real Glint_board left to run unattended, as a service runs it: its LED
// matrices never keep an earlier run's picture (a frame at start, repeated
// every second in every mode, one of unlit dots at a clean stop), a content
// folder replaced under its name is read afresh, a missing file is logged
// once, and a log reader that goes away does not take the board with it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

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
    ASSERT_TRUE(board.Start({"--headless", "--mode", GetParam().mode, "--port",
                             QString::number(port), "--ddp",
                             QString("127.0.0.1:%1").arg(rx.DdpPort())}));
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

}  // namespace
