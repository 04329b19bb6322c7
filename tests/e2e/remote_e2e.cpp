// SPDX-License-Identifier: MIT
// The real Glint_remote against the real Glint_board in server mode, both on
// the Xvfb display, driven by mouse and keys sent through the X server: a
// slide clicked on the remote shows dot for dot on the board, a line typed on
// the direct page scrolls across it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <optional>

#include "bmp48.h"
#include "e2e_support.h"
#include "remote_ui.h"
#include "slide_slots.h"
#include "wire_client.h"

namespace glint::e2e {
namespace {

constexpr int kWaitMs = 15000;
constexpr int kStartMs = 30000;
// Far right of the 1280-pixel screen: out of the way of the board's panel.
constexpr int kOffScreenX = 1400;

// A picture that cannot be mistaken for anything else on the screen: a frame
// with a diagonal.
ScreenWords SlidePicture() {
    ScreenWords s{};
    for (size_t c = 0; c < kScreenColumns; ++c) {
        s[c] = 0x80000001u | (0x40000000u >> (c % 30));
        if (c == 0 || c == 47) s[c] = 0xFFFFFFFFu;
    }
    return s;
}

// The top-left dot of a slot drawn with picture (black lit, white dark).
std::optional<QPoint> FindSlot(const QImage& img, const ScreenWords& picture) {
    const PanelDots dots = PanelDotsOf(picture);
    auto matches = [&](int x0, int y0) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                const QRgb want = dots[x][y] ? 0x000000 : 0xFFFFFF;
                if ((img.pixel(x0 + x, y0 + y) & 0xFFFFFF) != want) return false;
            }
        return true;
    };
    for (int y = 0; y + 32 <= img.height(); ++y)
        for (int x = 0; x + 48 <= img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == 0 && matches(x, y)) return QPoint(x, y);
    return std::nullopt;
}

class RemoteAgainstBoard : public ::testing::Test {
protected:
    void SetUp() override {
        port = FreePort();
        ASSERT_TRUE(StartServerModeBoard(ws, board, port, {{"commentspeed", "25"}}));

        const std::string bmp = EncodeBmp48(SlidePicture());
        ws.WriteFile(QStringLiteral("slide.bmp"), QByteArray(bmp.data(), qsizetype(bmp.size())));
        ws.WriteSettings({{"IpAddress", "127.0.0.1"},
                          {"PortNumber", QString::number(port)},
                          {"SlideBmpName0", ws.Dir() + "/slide.bmp"}},
                         QStringLiteral("Glint_remote"));

        ASSERT_TRUE(remote.Start());
        const auto found = RunXdotool({"search", "--sync", "--pid", QString::number(remote.Pid()),
                                       "--name", "^GLINT_REMOTE$"},
                                      kStartMs);
        ASSERT_TRUE(found && !found->isEmpty()) << "the remote's window never appeared";
        window = found->split('\n').front();
        ASSERT_TRUE(RunXdotool({"windowmove", "--sync", window, "0", "0"}));
        ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", window}));
        // To the slide page, whose slot 0 shows where the pages lie.
        ASSERT_TRUE(RunXdotool({"key", "ctrl+Next", "ctrl+Next"}));
        QElapsedTimer timer;
        timer.start();
        std::optional<QPoint> slot;
        while (!slot && timer.elapsed() < kWaitMs) {
            slot = FindSlot(GrabScreen(), SlidePicture());
            if (!slot) QThread::msleep(100);
        }
        ASSERT_TRUE(slot) << "slot 0 never showed its picture";
        pageOrigin = *slot - QPoint(kSlideLeft, kSlideTop);
    }

    QPoint At(int x, int y, int w, int h) const {
        return pageOrigin + PageUnits().Rect(x, y, w, h).center();
    }
    void ClickAt(QPoint p) {
        ASSERT_TRUE(RunXdotool(
            {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "1"}));
    }
    // Clicks "接続" and waits until "切断" is drawn enabled.
    void Connect() {
        const QRect off = PageUnits().Rect(243, 222, 43, 14).translated(pageOrigin);
        const QImage before = GrabScreen().copy(off);
        ClickAt(At(243, 140, 43, 14));
        QElapsedTimer timer;
        timer.start();
        while (GrabScreen().copy(off) == before) {
            ASSERT_LT(timer.elapsed(), kWaitMs) << "the remote never connected";
            QThread::msleep(50);
        }
    }
    void MoveRemoteAway() {
        ASSERT_TRUE(
            RunXdotool({"windowmove", "--sync", window, QString::number(kOffScreenX), "0"}));
    }

    Workspace ws;
    int port = 0;
    BoardProcess board{ws};
    ProgramProcess remote{ws, QStringLiteral("remote/Glint_remote")};
    QString window;
    QPoint pageOrigin;
};

TEST_F(RemoteAgainstBoard, ASlideClickedOnTheRemoteShowsDotForDot) {
    Connect();
    ClickAt(pageOrigin + QPoint(kSlideLeft + 24, kSlideTop + 16));
    MoveRemoteAway();
    const PanelDots expected = PanelDotsOf(SlidePicture());
    PanelDots seen{};
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == expected; }, kLitColour,
                            kBackgroundColour, kWaitMs, &seen))
        << DotsToText(seen);
}

// b shows a's dots moved k > 0 columns to the left, with something lit.
bool ScrolledLeft(const PanelDots& a, const PanelDots& b) {
    for (int k = 1; k < 40; ++k) {
        bool same = true, lit = false;
        for (int c = 0; c + k < 48 && same; ++c)
            for (int r = 0; r < 32 && same; ++r) {
                same = b[size_t(c)][size_t(r)] == a[size_t(c + k)][size_t(r)];
                lit |= b[size_t(c)][size_t(r)];
            }
        if (same && lit) return true;
    }
    return false;
}

TEST_F(RemoteAgainstBoard, ALineTypedOnTheDirectPageScrollsOnTheBoard) {
    ASSERT_TRUE(RunXdotool({"key", "ctrl+Prior"}));
    Connect();  // the standard input then has the focus
    ASSERT_TRUE(RunXdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(RunXdotool({"type", "--delay", "30", "GLINT REMOTE"}));
    ASSERT_TRUE(RunXdotool({"key", "Return"}));
    MoveRemoteAway();

    PanelDots first{};
    ASSERT_TRUE(WaitForDots(AnyDotLit, kLitColour, kBackgroundColour, kWaitMs, &first))
        << "nothing lit on the board";
    PanelDots later{};
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return ScrolledLeft(first, d); }, kLitColour,
                            kBackgroundColour, kWaitMs, &later))
        << DotsToText(first) << "\n"
        << DotsToText(later);
}

}  // namespace
}  // namespace glint::e2e
