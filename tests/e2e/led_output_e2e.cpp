// SPDX-License-Identifier: MIT
// The real Glint_board mirroring its panel to a DDP and a FlaschenTaschen
// receiver on loopback (--ddp / --flaschen); the receivers in this test decode
// the datagrams and compare them with the panel on screen.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "e2e_support.h"
#include "led_receivers.h"
#include "protocol.h"
#include "wire_client.h"

using namespace glint;
using namespace glint::e2e;

namespace {

constexpr int kWait = kLedWait;

class LedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        port = FreePort();
        ASSERT_TRUE(
            StartServerModeBoard(ws, board, port, {{"commentspeed", "20"}},
                                 {"--ddp", QString("127.0.0.1:%1").arg(rx.DdpPort()), "--flaschen",
                                  QString("127.0.0.1:%1").arg(rx.FlaschenPort())}));
        ASSERT_TRUE(client.Connect(port));
    }

    Receivers rx;
    Workspace ws;
    int port = 0;
    BoardProcess board{ws};
    WireClient client;
};

TEST_F(LedOutput, SlideArrivesAsThePanelShowsItAndIsRepeated) {
    ScreenWords screen{};
    for (int c = 0; c < kColumns; ++c) screen[c] = (1u << (31 - c % 32)) | (c == 0 ? ~0u : 0u) | 1u;
    ASSERT_TRUE(client.SendFrame(std::string(kTagSlide) + EncodeSlide(screen)));
    std::string reply;
    ASSERT_TRUE(client.Receive(reply, kWait));

    const PanelDots expected = PanelDotsOf(screen);
    auto showsSlide = [&](const std::vector<Frame>& frames) {
        return !frames.empty() && LitDots(frames.back()) == expected;
    };
    ASSERT_TRUE(rx.WaitUntil([&] { return showsSlide(rx.ddpFrames) && showsSlide(rx.ftFrames); }))
        << (rx.ddpFrames.empty() ? std::string("no DDP frame")
                                 : DotsToText(LitDots(rx.ddpFrames.back())));
    EXPECT_TRUE(rx.DdpErrors().empty()) << rx.DdpErrors().front();
    EXPECT_EQ(rx.ftErrors, 0);
    // Unlit dots go out black (UnlitBlack defaults to 1); lit ones in the lit colour.
    EXPECT_EQ(Pixel(rx.ddpFrames.back(), 1, 0), 0u);
    EXPECT_EQ(Pixel(rx.ddpFrames.back(), 0, 5), kLitColour);
    EXPECT_EQ(rx.ddpFrames.back(), rx.ftFrames.back());

    // The screen shows the same dots.
    PanelDots seen{};
    EXPECT_TRUE(WaitForDots([&](const PanelDots& d) { return d == expected; }, kLitColour,
                            kBackgroundColour, kWait, &seen))
        << DotsToText(seen);

    // A still picture comes again about once a second.
    const size_t before = rx.ddpFrames.size();
    ASSERT_TRUE(rx.WaitUntil([&] { return rx.ddpFrames.size() >= before + 2; }));
    EXPECT_TRUE(showsSlide(rx.ddpFrames));
    for (uint8_t s : rx.DdpSequences()) EXPECT_TRUE(s >= 1 && s <= 15);
}

TEST_F(LedOutput, ScrollingCommentArrivesFrameByFrame) {
    ASSERT_TRUE(client.SendFrame(std::string(kTagComment) + "Glint 123"));
    std::string reply;
    bool answered = false;
    ASSERT_TRUE(rx.WaitUntil(
        [&] {
            if (!answered) answered = client.Receive(reply, 1);
            return answered;
        },
        60000));
    rx.WaitUntil([] { return false; }, 300);  // the last frames still on their way
    EXPECT_TRUE(rx.DdpErrors().empty()) << rx.DdpErrors().front();
    EXPECT_EQ(rx.ftErrors, 0);

    // Drop repeats; every change is the picture moved left by whole columns.
    std::vector<PanelDots> changes;
    for (const Frame& f : rx.ddpFrames)
        if (changes.empty() || LitDots(f) != changes.back()) changes.push_back(LitDots(f));
    ASSERT_GT(changes.size(), 20u) << "the comment scrolled through in only a few frames";
    int lit = 0;
    for (size_t i = 1; i < changes.size(); ++i) {
        const PanelDots& a = changes[i - 1];
        const PanelDots& b = changes[i];
        bool shifted = false;
        for (int k = 1; k < kColumns && !shifted; ++k) {
            shifted = true;
            for (int c = 0; c + k < kColumns && shifted; ++c) shifted = a[c + k] == b[c];
        }
        EXPECT_TRUE(shifted) << "frame " << i << " is not the previous one scrolled left\n"
                             << DotsToText(a) << "\n"
                             << DotsToText(b);
        for (const auto& col : b)
            for (bool dot : col) lit += dot;
    }
    EXPECT_GT(lit, 0) << "the comment never showed";
    // The FlaschenTaschen receiver saw the same pictures.
    ASSERT_FALSE(rx.ftFrames.empty());
    for (const Frame& f : rx.ftFrames) {
        bool found = false;
        for (const Frame& g : rx.ddpFrames) found = found || g == f;
        EXPECT_TRUE(found);
    }
}

}  // namespace
