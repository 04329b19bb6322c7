// SPDX-License-Identifier: MIT
// The real Glint_board with no window (--headless, Display/Headless=1): with
// no display at all, on the offscreen platform and on an X display, it drives
// a DDP receiver on loopback with the content's own pictures and answers the
// TCP remote, and no window of it ever appears.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <map>
#include <optional>
#include <set>

#include "e2e_support.h"
#include "led_receivers.h"
#include "protocol.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

// Every pixel is the lit colour or black (unlit dots go out black by default).
bool OnlyLitAndBlack(const Frame& f) {
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (const uint32_t p = Pixel(f, c, r); p != kLitColour && p != 0) return false;
    return true;
}

void StoreHeadless(const Workspace& ws) {
    QSettings s(ws.ConfigHome() + "/Kestrel/Glint_board.conf", QSettings::IniFormat);
    s.setValue("Display/Headless", 1);
    s.sync();
}

// No window of the board is mapped on the e2e display (checked with a search
// that would find the board's full-screen window).
::testing::AssertionResult NoVisibleWindowOf(qint64 pid) {
    if (!RunXdotool({"getmouselocation"}))
        return ::testing::AssertionFailure() << "xdotool cannot reach the e2e display";
    if (const auto found = RunXdotool({"search", "--onlyvisible", "--pid", QString::number(pid)}))
        return ::testing::AssertionFailure() << "visible window(s): " << found->toStdString();
    return ::testing::AssertionSuccess();
}

// Normal mode with no DISPLAY and no platform named: the demo's first comment
// scrolls on the LED receiver exactly as the engine draws it, although the
// mode dialog is switched on.
TEST(Headless, WithNoDisplayTheDemoCommentScrollsOnTheLedReceiver) {
    QFile demo(QStringLiteral(GLINT_SOURCE_DIR "/demo/comment1.txt"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray comment = demo.readAll();
    Workspace ws;
    ws.WriteFile("comment1.txt", comment);
    std::map<QString, QString> settings = LitColourSettings();
    settings.insert({{"Start", "1"},
                     {"Schedule", "0"},
                     {"Clock", "0"},
                     {"Split", "0"},
                     {"Animate", "0"},
                     {"Jikoku", "0"},
                     {"CommentSelect", "1000000000"},
                     {"commentspeed", "10"}});
    ws.WriteSettings(settings);
    Receivers rx;
    BoardProcess board(ws);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        board.SetEnvironment(name, std::nullopt);
    ASSERT_TRUE(board.Start({"--headless", "--ddp", QString("127.0.0.1:%1").arg(rx.DdpPort())}));

    const std::vector<PanelDots> expected = CommentFrames(comment.toStdString());
    std::set<std::string> seen;
    size_t checked = 0;
    bool allExpected = true;
    ASSERT_TRUE(rx.WaitUntil([&] {
        for (; checked < rx.ddpFrames.size(); ++checked) {
            const Frame& f = rx.ddpFrames[checked];
            const PanelDots dots = LitDots(f);
            if (!OnlyLitAndBlack(f) || !Contains(expected, dots)) {
                allExpected = false;
                ADD_FAILURE() << "frame " << checked << " is not the comment:\n"
                              << DotsToText(dots);
            }
            if (AnyDotLit(dots)) seen.insert(DotsToText(dots));
        }
        return !allExpected || seen.size() >= 30 || !board.IsRunning();
    })) << "no DDP frames from the headless board";
    EXPECT_TRUE(board.IsRunning());
    EXPECT_GE(seen.size(), 30u) << "the comment did not scroll";
    EXPECT_TRUE(rx.DdpErrors().empty()) << rx.DdpErrors().front();
}

struct HeadlessCase {
    const char* name;
    const char* platform;  // QT_QPA_PLATFORM given to the board
    bool option;           // --headless, else Display/Headless=1
};

class HeadlessServer : public ::testing::TestWithParam<HeadlessCase> {};

// Server mode: the remote's slide is answered "ok" and arrives on the LED
// receiver dot for dot; the X display never shows a window of the board.
TEST_P(HeadlessServer, AnswersTheRemoteAndMirrorsItsSlideWithNoWindow) {
    const HeadlessCase& c = GetParam();
    Workspace ws;
    Receivers rx;
    BoardProcess board(ws);
    board.SetEnvironment("QT_QPA_PLATFORM", QString::fromLatin1(c.platform));
    QStringList args{"--ddp", QString("127.0.0.1:%1").arg(rx.DdpPort())};
    if (c.option)
        args << "--headless";
    else
        StoreHeadless(ws);
    const int port = FreePort();
    // Start=1 would show the mode dialog in a windowed board.
    ASSERT_TRUE(StartServerModeBoard(ws, board, port, {{"Start", "1"}}, args));

    WireClient client;
    ASSERT_TRUE(client.Connect(port));
    ScreenWords screen{};
    for (int col = 0; col < kColumns; ++col) screen[col] = 0x80000001u | (1u << (col % 30 + 1));
    ASSERT_TRUE(client.SendFrame(std::string(kTagSlide) + EncodeSlide(screen)));
    std::string reply;
    ASSERT_TRUE(client.Receive(reply, kLedWait));
    EXPECT_EQ(reply, "ok");
    const PanelDots expected = PanelDotsOf(screen);
    ASSERT_TRUE(rx.WaitUntil([&] {
        return !rx.ddpFrames.empty() && LitDots(rx.ddpFrames.back()) == expected;
    })) << (rx.ddpFrames.empty() ? std::string("no DDP frame")
                                 : DotsToText(LitDots(rx.ddpFrames.back())));
    EXPECT_TRUE(OnlyLitAndBlack(rx.ddpFrames.back()));
    EXPECT_TRUE(NoVisibleWindowOf(board.Pid()));
}

INSTANTIATE_TEST_SUITE_P(Platforms, HeadlessServer,
                         ::testing::Values(HeadlessCase{"OptionOnOffscreen", "offscreen", true},
                                           HeadlessCase{"StoredOnTheXDisplay", "xcb", false}),
                         [](const ::testing::TestParamInfo<HeadlessCase>& info) {
                             return info.param.name;
                         });

}  // namespace
