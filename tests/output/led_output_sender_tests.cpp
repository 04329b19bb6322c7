// SPDX-License-Identifier: MIT
// The sender on real UDP sockets: receivers on loopback decode what it sends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <algorithm>
#include <functional>

#include "led_output_sender.h"
#include "output_test_support.h"
#include "wire_decoders.h"

namespace glint {
namespace {

using test::WaitFor;
// Qt's sockets and event loop need an application object, so each sender test calls this before it
// makes a receiver or a sender.
QCoreApplication& App() { return test::TestApplication<QCoreApplication>(); }

// A UDP socket on loopback. Binding to port 0 lets the system choose a free port, so nothing
// clashes with a port already in use, and Port() gives the chosen number to the sender. Datagrams
// stay in arrival order until a test clears them.
struct Receiver {
    QUdpSocket socket;
    Receiver() { EXPECT_TRUE(socket.bind(QHostAddress::LocalHost, 0)); }
    int Port() const { return socket.localPort(); }
    std::vector<std::vector<uint8_t>> datagrams;
    void Collect() {
        // Drains what has already arrived and never waits, so it can run again and again inside
        // WaitFor. Each buffer gets the pending datagram's own size, so nothing is cut off.
        while (socket.hasPendingDatagrams()) {
            std::vector<uint8_t> d(size_t(socket.pendingDatagramSize()));
            socket.readDatagram(reinterpret_cast<char*>(d.data()), qint64(d.size()));
            datagrams.push_back(std::move(d));
        }
    }
};

struct Panel {
    DisplayState d;
    PanelColours colours;
    PaintParams params;
    Panel() {
        d.DisplayKind = Kind::Clock;
        d.ColumnStore[0] = 0x8000;  // column 0, row 0
        SetStripColours(colours, DotStripMain, 0, 2, 0, kWhite);
    }
};

Rgb PixelAt(const std::vector<uint8_t>& f, int column, int row) {
    // Rows follow one another, three bytes to a dot: column 1 of row 17 starts at byte (17 * 48 +
    // 1) * 3 = 2451.
    const size_t i = (size_t(row) * kPanelColumns + column) * kLedChannels;
    return Rgb(f[i]) << 16 | Rgb(f[i + 1]) << 8 | f[i + 2];
}

TEST(LedOutputSender, ReceiversDecodeThePanelAndStillPicturesRepeat) {
    App();
    // The settings name no host here. The two explicit targets, DDP first and Flaschen second, are
    // what switch the sender on.
    Receiver ddpRx, ftRx;
    OutputSettings s;
    s.Layout = kLayoutSerpentine;
    s.Brightness = 128;
    LedOutputSender sender(
        s, {HostPort{"127.0.0.1", ddpRx.Port()}, HostPort{"127.0.0.1", ftRx.Port()}});
    ASSERT_TRUE(sender.Enabled());
    Panel p;
    // Bit 14 is the second row of its word, so in the lower half it is row 16 + 1 = 17. An odd row
    // is needed to see the reversal.
    p.d.ColumnStore[3] = 0x4000;  // column 1, row 17: a reversed row under serpentine
    sender.PanelPainted(p.d, p.colours, p.params);

    test::DdpDecoder ddp(kLedFrameBytes);
    std::optional<std::vector<uint8_t>> frame;
    // Both sockets are read on each pass because either may be served first. The DDP datagrams are
    // cleared once fed, as feeding one twice would give the decoder a repeated packet; the
    // Flaschen ones are kept for the decoding below.
    ASSERT_TRUE(WaitFor([&] {
        ddpRx.Collect();
        ftRx.Collect();
        for (const auto& d : ddpRx.datagrams)
            if (auto f = ddp.Feed(d)) frame = f;
        ddpRx.datagrams.clear();
        return frame.has_value() && !ftRx.datagrams.empty();
    }));
    EXPECT_TRUE(ddp.errors.empty());
    // 255 * 128 / 255 = 128, which is 0x80 in the red channel.
    EXPECT_EQ(PixelAt(*frame, 0, 0), 0x800000u);                   // red at half brightness
    // Column 1 lands at 47 - 1 = 46, and the next check makes sure that its unreversed place stays
    // dark.
    EXPECT_EQ(PixelAt(*frame, kPanelColumns - 2, 17), 0x800000u);  // row 17 runs backwards
    EXPECT_EQ(PixelAt(*frame, 1, 17), 0u);

    const auto img = test::DecodePpm(ftRx.datagrams.front());
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(PixelAt(img->pixels, 0, 0), 0x800000u);
    EXPECT_EQ(PixelAt(img->pixels, 1, 17), 0x800000u);  // an image keeps its own orientation

    // One frame so far, its five datagrams to both receivers in one call.
    EXPECT_EQ(sender.FramesSent(), 1);
#if defined(__linux__)
    // The five are four DDP packets and one Flaschen image.
    EXPECT_EQ(sender.LastSendCalls(), 1);
#endif

    // The same dots again send nothing at once, but the picture comes again
    // within about a second.
    ftRx.datagrams.clear();
    for (int i = 0; i < 3; ++i) sender.PanelPainted(p.d, p.colours, p.params);
    // Up to 50 ms of events gives a frame sent by mistake the chance to go out, yet ends well
    // before the repeat is due.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ftRx.Collect();
    EXPECT_TRUE(ftRx.datagrams.empty());
    EXPECT_EQ(sender.FramesSent(), 1);
    ASSERT_TRUE(WaitFor([&] {
        ftRx.Collect();
        return !ftRx.datagrams.empty();
    }));
    // Emptied so that the wait below needs a newly completed frame. The decoder itself is kept, so
    // its list of sequence numbers runs on from the first frame.
    frame.reset();
    ASSERT_TRUE(WaitFor([&] {
        ddpRx.Collect();
        for (const auto& d : ddpRx.datagrams)
            if (auto f = ddp.Feed(d)) frame = f;
        ddpRx.datagrams.clear();
        return frame.has_value();
    }));
    EXPECT_TRUE(ddp.errors.empty());
    // An assertion, not an expectation, because the next line indexes the second entry.
    ASSERT_GE(ddp.sequences.size(), 2u);
    EXPECT_EQ(ddp.sequences[1], 2);
    EXPECT_EQ(sender.FramesSent(), 2);  // the repeat, nothing else
}

TEST(LedOutputSender, OffByDefaultAndADeadTargetLeavesTheOtherWorking) {
    App();
    // With default settings both hosts are unset, and that alone leaves the sender off.
    EXPECT_FALSE(LedOutputSender(OutputSettings{}).Enabled());

    Receiver ftRx;
    OutputSettings s;
    // The .invalid domain is reserved and never resolves, so the lookup fails on whatever network
    // the test runs.
    s.DdpHost = "no-such-led-matrix.invalid";  // the lookup fails
    s.FlaschenHost = "127.0.0.1";
    s.FlaschenPort = ftRx.Port();
    LedOutputSender sender(s);
    Panel p;
    // Each pass stores a different number and so lights different dots. No frame can be dropped as
    // a repeat, which is why 20 paintings must give at least 20 datagrams. Running events in
    // between lets the lookup go on while frames are being sent.
    for (int i = 1; i <= 20; ++i) {
        p.d.ColumnStore[0] = uint16_t(i);
        sender.PanelPainted(p.d, p.colours, p.params);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(WaitFor([&] {
        ftRx.Collect();
        // More than 20 is allowed, since a timed repeat may slip in. It would carry the last
        // picture again, so the newest datagram still shows the number 20.
        return ftRx.datagrams.size() >= 20;
    }));
    const auto img = test::DecodePpm(ftRx.datagrams.back());
    ASSERT_TRUE(img.has_value());
    // Bit b of the word is row 15 - b, and the default brightness of 255 leaves red at full
    // strength.
    EXPECT_EQ(PixelAt(img->pixels, 0, 11), 0xFF0000u);  // 20 = bits 4 and 2: rows 11 and 13
    EXPECT_EQ(PixelAt(img->pixels, 0, 13), 0xFF0000u);
    EXPECT_EQ(PixelAt(img->pixels, 0, 12), 0u);
    // The failed lookup has answered (and been survived) before the test ends.
    EXPECT_TRUE(WaitFor([&] { return !sender.LookupsPending(); }));
}

}  // namespace
}  // namespace glint
