// SPDX-License-Identifier: MIT
// The real Glint_board in normal mode on a temporary working folder: the cycle
// shows a comment, a split display and an animation in turn.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "e2e_support.h"
#include "led_receivers.h"

using namespace glint::e2e;

namespace {

constexpr int kWait = 40000;  // a whole turn of the cycle on a loaded machine

using Screen = std::array<uint32_t, 48>;  // column words, bit 31 the top row

QByteArray AniBytes(const std::vector<Screen>& screens) {
    QByteArray bytes;
    for (const Screen& s : screens)
        for (uint32_t w : s)
            for (int i = 0; i < 4; ++i) bytes.append(char((w >> (8 * i)) & 0xFF));
    return bytes;
}

int LongestRun(const PanelDots& d, int c, int fromRow, int toRow) {
    int best = 0, run = 0;
    for (int r = fromRow; r <= toRow; ++r) {
        run = d[c][r] ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// A 32-dot "■" standing in some column: a lit run longer than one band.
bool ShowsComment(const PanelDots& d) {
    for (int c = 0; c < 48; ++c)
        if (LongestRun(d, c, 0, 31) >= 20) return true;
    return false;
}

// The 16-dot headline "■" stands at the left of the upper band while no
// column is lit across both bands.
bool ShowsSplit(const PanelDots& d) {
    int headline = 0;
    for (int c = 0; c < 16; ++c) headline += LongestRun(d, c, 0, 15) >= 8;
    for (int c = 0; c < 48; ++c)
        if (LongestRun(d, c, 0, 31) > 16) return false;
    return headline >= 10;
}

// Normal mode without the clock and the time banner, in the colours of
// LitColourSettings; values add the types and their speeds.
std::map<QString, QString> NormalModeSettings(std::map<QString, QString> values) {
    std::map<QString, QString> common = LitColourSettings();
    common.insert({{"Start", "0"}, {"Schedule", "0"}, {"Clock", "0"}, {"Jikoku", "0"}});
    values.merge(common);
    return values;
}

}  // namespace

TEST(NormalMode, CyclesCommentSplitAndAnimation) {
    ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
    Workspace ws;
    ws.WriteSettings(NormalModeSettings({{"Comment", "1"},
                                         {"Split", "1"},
                                         {"Animate", "1"},
                                         {"CommentSelect", "1000000000"},
                                         {"SplitSelect", "1000000000"},
                                         {"AnimateSelect", "1000000000"},
                                         {"commentspeed", "30"},
                                         {"splitspeed", "40"},
                                         {"animatespeed", "100"}}));
    const QByteArray square("\x81\xA1");  // "■" in cp932
    ws.WriteFile("comment1.txt", square);
    ws.WriteFile("headline1.txt", square);
    ws.WriteFile("comment_split1.txt", "x");

    std::vector<Screen> screens(3);
    for (int c = 0; c < 48; ++c) {
        screens[0][c] = 0x80000000u | (c == 0 ? 0xFFFFFFFFu : 0);  // top row and left column
        screens[1][c] = 1u << (c % 32);                            // a rising diagonal
        screens[2][c] = (c % 2 ? 0xAAAAAAAAu : 0x55555555u);       // checkerboard
    }
    ws.WriteFile("animate1.ani", AniBytes(screens));

    // Every step the board paints goes out as a frame on its LED output, so
    // the receiver sees each step of the cycle, even the animation's first
    // screen, which stands only for the last step of the split display; a
    // screen grab could miss it.
    Receivers rx;
    BoardProcess board(ws);
    ASSERT_TRUE(board.Start({"--ddp", QString("127.0.0.1:%1").arg(rx.DdpPort())}));
    // The window shows what the output sends.
    PanelDots seen{};
    ASSERT_TRUE(WaitForDots(ShowsComment, kLitColour, kBackgroundColour, kWait, &seen))
        << DotsToText(seen);

    struct Expected {
        std::string what;
        std::function<bool(const PanelDots&)> shows;
    };
    std::vector<Expected> cycle;
    for (int turn = 0; turn < 2; ++turn) {
        const std::string t = " of turn " + std::to_string(turn + 1);
        cycle.push_back({"the comment" + t, ShowsComment});
        cycle.push_back({"the split display" + t, ShowsSplit});
        for (size_t i = 0; i < screens.size(); ++i) {
            const PanelDots want = PanelDotsOf(screens[i]);
            cycle.push_back({"animation screen " + std::to_string(i + 1) + t,
                             [want](const PanelDots& d) { return d == want; }});
        }
    }
    size_t next = 0, read = 0;
    const bool whole = rx.WaitUntil(
        [&] {
            for (; read < rx.ddpFrames.size() && next < cycle.size(); ++read) {
                seen = LitDots(rx.ddpFrames[read]);
                if (cycle[next].shows(seen)) ++next;
            }
            return next == cycle.size();
        },
        kWait);
    ASSERT_TRUE(whole) << "never saw " << cycle[next].what << " after " << rx.ddpFrames.size()
                       << " frames; the last\n"
                       << DotsToText(seen);
    EXPECT_TRUE(rx.DdpErrors().empty());
    EXPECT_TRUE(board.IsRunning());
}

TEST(NormalMode, AStillPictureShowsWhenOnlyAnimationsAreOnAndNoTextFileExists) {
    ASSERT_FALSE(E2eDisplay().isEmpty()) << "needs the Xvfb display of scripts/test";
    Workspace ws;
    // Comments and split displays off, their files missing: no message may
    // stop the panel, and the one-screen animation must be seen.
    ws.WriteSettings(NormalModeSettings({{"Comment", "0"},
                                         {"Split", "0"},
                                         {"Animate", "1"},
                                         {"AnimateSelect", "1000000000"},
                                         {"animatespeed", "50"}}));
    Screen still{};
    for (int c = 0; c < 48; ++c) still[c] = c < 24 ? 0xFFFF0000u : 0x0000FFFFu;
    ws.WriteFile("animate1.ani", AniBytes({still}));

    BoardProcess board(ws);
    ASSERT_TRUE(board.Start());
    PanelDots seen{};
    const PanelDots want = PanelDotsOf(still);
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == want; }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << "want\n"
        << DotsToText(want) << "seen\n"
        << DotsToText(seen);
    EXPECT_TRUE(board.IsRunning());
}
