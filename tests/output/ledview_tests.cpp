// SPDX-License-Identifier: MIT
// glint-ledview: its command line, and its window showing what the board's
// own sender puts on the wire, over real UDP on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "led_output_sender.h"
#include "led_receiver.h"
#include "ledview_options.h"
#include "ledview_window.h"
#include "output_test_support.h"

namespace glint {
namespace {

using test::WaitFor;

TEST(LedViewOptions, CommandLine) {
    // The expected options count only where ok is true; rows that must be refused are checked for
    // their outcome alone.
    struct Case {
        QStringList args;
        LedProtocol protocol;
        int port;
        LedLayout layout;
        int width, height;
        bool ok;
    };
    const auto D = LedProtocol::Ddp, F = LedProtocol::Flaschen;
    // Without a port, DDP gets 4048 and FlaschenTaschen 1337, while an explicit 0 is kept as 0.
    // Values may follow as the next word or after an equals sign. Refused are a port above 65535,
    // both protocols at once, an unknown or absent layout, a size lacking a part, with a zero or
    // too large, and a stray word.
    const Case cases[] = {
        {{}, D, 4048, kLayoutRows, 48, 32, true},
        {{"--ddp"}, D, 4048, kLayoutRows, 48, 32, true},
        {{"--ddp", "4049", "--layout", "serpentine"}, D, 4049, kLayoutSerpentine, 48, 32, true},
        {{"--flaschen", "--size", "64x16"}, F, 1337, kLayoutRows, 64, 16, true},
        {{"--flaschen=0", "--layout=rows"}, F, 0, kLayoutRows, 48, 32, true},
        {{"--ddp", "70000"}, D, 4048, kLayoutRows, 48, 32, false},
        {{"--ddp", "--flaschen"}, D, 4048, kLayoutRows, 48, 32, false},
        {{"--layout", "zigzag"}, D, 4048, kLayoutRows, 48, 32, false},
        {{"--layout"}, D, 4048, kLayoutRows, 48, 32, false},
        {{"--size", "48"}, D, 4048, kLayoutRows, 48, 32, false},
        {{"--size", "0x32"}, D, 4048, kLayoutRows, 48, 32, false},
        {{"--size", "2000x32"}, D, 4048, kLayoutRows, 48, 32, false},
        {{"4048"}, D, 4048, kLayoutRows, 48, 32, false},
    };
    for (const Case& c : cases) {
        const std::string line = c.args.join(' ').toStdString();
        // The parser expects the program's name first, as in argv.
        const ParsedLedViewOptions p =
            LedViewCommandLine().Parse(QStringList{"glint-ledview"} + c.args);
        EXPECT_EQ(p.outcome == ProgramCommandLine::Outcome::Run, c.ok)
            << line << p.error.toStdString();
        if (!c.ok) continue;
        EXPECT_EQ(p.options.protocol, c.protocol) << line;
        EXPECT_EQ(p.options.port, c.port) << line;
        EXPECT_EQ(p.options.layout, c.layout) << line;
        EXPECT_EQ(p.options.width, c.width) << line;
        EXPECT_EQ(p.options.height, c.height) << line;
    }
    // Help is an outcome of its own, even beside an otherwise valid option.
    EXPECT_EQ(LedViewCommandLine().Parse({"glint-ledview", "--ddp", "--help"}).outcome,
              ProgramCommandLine::Outcome::Help);
}

// A panel with every dot's colour telling where it is: lit dots in a
// checker pattern, lit and unlit colours distinct per strip.
struct Panel {
    DisplayState d;
    PanelColours colours;
    PaintParams params;
    explicit Panel(int shift) {
        d.DisplayKind = Kind::Split;
        for (int c = 0; c < kPanelColumns; ++c) {
            // The shift moves the pattern from frame to frame: column 0 holds 0x4211 for shift 1
            // and 0x2109 for shift 2.
            d.HeadlineRow[c] = uint16_t(0x8421u >> ((c + shift) % 4) | 1u << (c % 16));
            // The cast drops what is shifted beyond 16 bits: by 7, 0x0F0F becomes 0x8780.
            d.ColumnStore[c] = uint16_t(0x0F0Fu << ((c + shift) % 8));
        }
        SetStripColours(colours, DotStripMain, 6, 2, 0, kWhite);
        SetStripColours(colours, DotStripLower, 5, 4, 0, kWhite);
    }
};

TEST(LedView, ShowsWhatTheBoardSends) {
    // Qt needs its application object before any widget is made.
    test::TestApplication<QApplication>();
    for (const LedProtocol protocol : {LedProtocol::Ddp, LedProtocol::Flaschen}) {
        const bool ddp = protocol == LedProtocol::Ddp;
        SCOPED_TRACE(ddp ? "DDP, serpentine" : "FlaschenTaschen");
        LedViewOptions options;
        options.protocol = protocol;
        // Port 0 lets the system choose a free port, so the test can't collide with a running
        // viewer. The real number is known only after Listen(), which therefore comes before the
        // sender's settings.
        options.port = 0;
        options.layout = ddp ? kLayoutSerpentine : kLayoutRows;
        LedReceiver receiver(options);
        ASSERT_TRUE(receiver.Listen()) << receiver.Error().toStdString();
        LedViewWindow window(receiver);
        // Ten pixels for each dot, with 40 more in height, so every dot has a centre well away
        // from its neighbours.
        window.setGeometry(0, 0, 48 * 10, 32 * 10 + 40);
        window.show();

        // Only the protocol under test is given a host and the receiver's port.
        OutputSettings settings;
        (ddp ? settings.DdpHost : settings.FlaschenHost) = "127.0.0.1";
        (ddp ? settings.DdpPort : settings.FlaschenPort) = receiver.Port();
        // For FlaschenTaschen the viewer is set to plain rows, so this also checks that the sender
        // doesn't apply the serpentine there.
        settings.Layout = kLayoutSerpentine;  // the viewer must undo it for DDP
        settings.UnlitBlack = false;
        LedOutputSender sender(settings);

        // The second frame differs from the first, so a picture or window that stopped updating
        // after one frame fails.
        for (int frame = 1; frame <= 2; ++frame) {
            const Panel panel(frame);
            LedFrame want{};
            // The expected dots come straight from the panel's state, in plain row order, without
            // passing through the network.
            ASSERT_TRUE(ShownLedFrame(panel.d, panel.colours, panel.params, false, want));
            sender.PanelPainted(panel.d, panel.colours, panel.params);
            // UDP arrival isn't immediate. The receiver is new for each protocol, so its count
            // reaches 1 and then 2 along with the loop.
            ASSERT_TRUE(WaitFor([&] { return receiver.Frames() >= frame; }))
                << "frame " << frame << " never arrived";
            EXPECT_TRUE(std::equal(want.begin(), want.end(), receiver.Picture().rgb.begin()));
            // Grabbing renders the widget itself, so the check doesn't depend on when the window
            // is next repainted.
            const QImage shot = window.Dots().grab().toImage();
            for (int row = 0; row < kPanelRows; ++row)
                for (int c = 0; c < kPanelColumns; ++c) {
                    // Dots lie row by row: column 2 of row 1 starts at (48 + 2) * 3 = 150.
                    const size_t i = (size_t(row) * kPanelColumns + c) * kLedChannels;
                    const QRgb pixel = shot.pixel(window.Dots().DotRect(c, row).center());
                    // An assertion rather than an expectation, so a wrong picture reports its
                    // first bad dot instead of hundreds.
                    ASSERT_EQ(pixel, qRgb(want[i], want[i + 1], want[i + 2]))
                        << "frame " << frame << ", dot " << c << "," << row;
                }
        }
        // Matching frames aren't enough: no datagram of the board's own sender may be counted as
        // dropped.
        EXPECT_EQ(receiver.Dropped(), 0);
    }
}

}  // namespace
}  // namespace glint
