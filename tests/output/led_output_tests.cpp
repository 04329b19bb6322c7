// SPDX-License-Identifier: MIT
// The panel's dot colours as LED pixels, the settings section and the two
// wire formats, checked through decoders written from the protocols.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "ddp_encoder.h"
#include "flaschen_encoder.h"
#include "host_port.h"
#include "led_frame.h"
#include "led_pattern.h"
#include "output_settings.h"
#include "profile_store.h"
#include "wire_decoders.h"

namespace glint {
namespace {

using test::DdpDecoder;
using test::DecodePpm;
using test::Pattern;

// Compares LED frames with what the panel painter shows, then encodes frames and reads them back
// to compare bytes. SplitPanel supplies one known display to the frame tests; PaintedLedFrame
// computes the same frame a second, slower way for the builder test, which feeds one builder a
// chain of panel changes and so depends on their order. A frame is stored row by row with three
// bytes per pixel, red first, while PanelCells run column by column, so the two need different
// index sums. The settings and host tests stand alone.
Rgb PixelAt(const LedFrame& f, int column, int row) {
    const size_t i = (size_t(row) * kPanelColumns + column) * kLedChannels;
    return Rgb(f[i]) << 16 | Rgb(f[i + 1]) << 8 | f[i + 2];
}

// A split display: distinct strips above and below, a few lit dots.
struct SplitPanel {
    DisplayState d;
    PanelColours colours;
    PaintParams params;
    SplitPanel() {
        d.DisplayKind = Kind::Split;
        // The highest bit is the top dot, so 0x8000 lights row 0 and 0x0001 lights row 15 of the
        // upper half.
        d.HeadlineRow[0] = 0x8001;                                 // rows 0 and 15 of column 0
        // Bits in the lower half count from row 16: 0x4000 is the second bit from the top, hence
        // 16 + 1 = 17.
        d.ColumnStore[47] = 0x4000;                                // row 17 of column 47
        // The unlit colour index comes before the lit one. All four colours on this panel differ,
        // so a dot taken from the wrong strip or the wrong state shows up in the comparisons.
        SetStripColours(colours, DotStripMain, 6, 2, 0, kWhite);   // unlit yellow, lit red
        SetStripColours(colours, DotStripLower, 5, 4, 0, kWhite);  // unlit cyan, lit green
        params.systemWindowColour = 0x102030;
    }
};

TEST(LedFrame, DotsTakeTheColoursThePanelPaints) {
    SplitPanel p;
    LedFrame f{};
    ASSERT_TRUE(ShownLedFrame(p.d, p.colours, p.params, /*unlitBlack=*/false, f));
    PanelCells cells{};
    ASSERT_TRUE(ShownCells(p.d, p.colours, p.params, cells));
    // Covers every dot against the painter; the disc value is masked to its low 24 bits because a
    // frame holds only red, green and blue.
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r)
            ASSERT_EQ(PixelAt(f, c, r), cells[size_t(c) * kPanelRows + r].disc & 0xFFFFFF)
                << "column " << c << " row " << r;
    // Fixed colours as well, so that a mistake shared by the frame and the painter's cells is
    // still noticed.
    EXPECT_EQ(PixelAt(f, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(f, 0, 15), 0xFF0000u);
    EXPECT_EQ(PixelAt(f, 0, 1), 0xFFFF00u);
    EXPECT_EQ(PixelAt(f, 47, 17), 0x00FF00u);
    EXPECT_EQ(PixelAt(f, 47, 16), 0x00FFFFu);
}

TEST(LedFrame, UnlitBlackAndWhiteShownAsTheWindowColour) {
    SplitPanel p;
    // Lit and unlit get the same colour here, so the black at row 1 can only come from the dot
    // being unlit, not from its colour. The lower strip keeps its green and shows that the window
    // colour replaces white alone.
    SetStripColours(p.colours, DotStripMain, 7, 7, 0, kWhite);  // white lit and unlit
    LedFrame f{};
    ASSERT_TRUE(ShownLedFrame(p.d, p.colours, p.params, /*unlitBlack=*/true, f));
    EXPECT_EQ(PixelAt(f, 0, 0), 0x102030u);  // lit white shows as the window colour
    EXPECT_EQ(PixelAt(f, 0, 1), 0u);         // unlit goes out black
    EXPECT_EQ(PixelAt(f, 47, 17), 0x00FF00u);
    EXPECT_EQ(PixelAt(f, 47, 16), 0u);
}

TEST(LedFrame, NothingPaintedKeepsTheLastFrame) {
    SplitPanel p;
    LedFrame f{};
    // A marker that any write to the first byte would disturb. Both refused calls below must
    // return false and leave it at 42, since the caller goes on using the frame it has.
    f[0] = 42;
    p.d.DisplayKind = Kind(4);  // paints nothing
    EXPECT_FALSE(ShownLedFrame(p.d, p.colours, p.params, true, f));
    p.d.DisplayKind = Kind::Comment;
    p.params.paintCommentKind = false;  // normal mode with Comment off
    EXPECT_FALSE(ShownLedFrame(p.d, p.colours, p.params, true, f));
    EXPECT_EQ(f[0], 42);
}

TEST(LedFrame, SerpentineReversesEverySecondRowAndBrightnessScales) {
    LedFrame f{};
    for (int r = 0; r < kPanelRows; ++r)
        for (int c = 0; c < kPanelColumns; ++c) {
            const size_t i = (size_t(r) * kPanelColumns + c) * kLedChannels;
            // Column in red and row in green make each pixel unique, so a pixel that lands in the
            // wrong place cannot pass for the right one. Both fit a byte: at most 47 and 31.
            f[i] = uint8_t(c);
            f[i + 1] = uint8_t(r);
            f[i + 2] = 255;
        }
    const LedFrame rows = ArrangeLedFrame(f, 255, kLayoutRows);
    EXPECT_EQ(rows, f);
    const LedFrame snake = ArrangeLedFrame(f, 255, kLayoutSerpentine);
    for (int r = 0; r < kPanelRows; ++r)
        for (int c = 0; c < kPanelColumns; ++c) {
            // Odd rows are mirrored: in row 1, output column 0 takes input column 47 and output
            // column 47 takes input column 0. Even rows stay as they are.
            const int from = r % 2 ? kPanelColumns - 1 - c : c;
            ASSERT_EQ(PixelAt(snake, c, r), PixelAt(f, from, r)) << c << "," << r;
        }
    struct Case {
        int brightness;
        uint8_t in, out;
    };
    // Scaling is by brightness / 255, rounded: 100 * 128 / 255 = 50.2 gives 50. Brightness outside
    // 0 to 255 is clamped, so 300 acts as 255 and -5 as 0.
    for (const Case k : {Case{0, 255, 0}, Case{128, 255, 128}, Case{128, 100, 50}, Case{255, 7, 7},
                         Case{300, 200, 200}, Case{-5, 200, 0}}) {
        LedFrame one{};
        one.fill(k.in);
        // The input is one value throughout, so any index would do; 100 is just a byte inside the
        // frame.
        EXPECT_EQ(ArrangeLedFrame(one, k.brightness, kLayoutRows)[100], k.out)
            << "brightness " << k.brightness << " of " << int(k.in);
    }
}

// The LED frame built without the builder, from the panel painter's cells:
// every dot in its disc colour (black for an unlit dot when asked), each
// channel scaled by brightness / 255, rounded. False when nothing is painted.
bool PaintedLedFrame(const SplitPanel& p, bool unlitBlack, int brightness, LedFrame& out) {
    PanelCells cells{};
    // Returns before `out` is touched, so the caller's frame keeps its contents when nothing is
    // painted.
    if (!ShownCells(p.d, p.colours, p.params, cells)) return false;
    // Which dots are lit: the same panel with a lit colour no unlit dot has.
    constexpr Rgb kLitMark = 0x123456;
    PanelColours marked = p.colours;
    // Painting a second time with marked palettes finds the lit dots even when the real lit and
    // unlit colours are equal. The mark must not be white, which would be shown as the window
    // colour and no longer match.
    for (StripPalette& s : marked.strips) s = {0, kLitMark, 0};
    PanelCells lit{};
    EXPECT_TRUE(ShownCells(p.d, marked, p.params, lit));
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r) {
            const size_t cell = size_t(c) * kPanelRows + r;
            const bool on = (lit[cell].disc & 0xFFFFFF) == kLitMark;
            const Rgb rgb = unlitBlack && !on ? 0 : cells[cell].disc & 0xFFFFFF;
            const size_t i = (size_t(r) * kPanelColumns + c) * kLedChannels;
            // Shifts of 16, 8 and 0 take red, green and blue in turn. At brightness 128 a channel
            // of 64 gives 32.13 + 0.5, cut to 32. Nothing is clamped here, so brightness must
            // already lie within 0 to 255.
            for (int ch = 0; ch < kLedChannels; ++ch)
                out[i + ch] = uint8_t(((rgb >> (16 - 8 * ch)) & 0xFF) * brightness / 255.0 + 0.5);
        }
    return true;
}

// The frame kept up to date from the changed columns equals one built from
// the painter's cells after every change, and says it changed exactly when
// its bytes did: scrolling, kinds, a kind that paints nothing, Comment off,
// colours that no dot uses, the window colour behind white, at several
// brightnesses.
struct BuilderCase {
    // Becomes the suffix of the test name, so it must be unique in the suite and use only letters,
    // digits and underscores.
    const char* name;
    int brightness;
    bool unlitBlack;
};
class LedFrameBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(LedFrameBuilderTest, EqualsAFrameBuiltFromScratchAfterEveryChange) {
    const BuilderCase k = GetParam();
    SplitPanel p;
    // A fixed scatter of bits, the same in every run: neighbouring columns differ, so a scroll by
    // one column really moves dots. Column 1, for example, gets 40503 >> 3 = 5062.
    for (size_t i = 0; i < 600; ++i) p.d.ColumnStore[i] = uint16_t(i * 40503u >> 3);
    LedFrameBuilder builder(k.brightness, k.unlitBlack);
    // Stays empty until something has been painted, then outlives the steps that paint nothing, as
    // the builder's own frame must.
    std::optional<LedFrame> last;  // the last frame from scratch
    int step = 0;
    // Captures by reference: each step edits `p` and then calls this once. Update is called
    // exactly once per step because its answer is relative to the call before. A failed ASSERT
    // leaves only this lambda, so the later steps still run.
    auto check = [&](const char* what) {
        SCOPED_TRACE(std::string(what) + " at step " + std::to_string(step++));
        LedFrame want{};
        const bool paints = PaintedLedFrame(p, k.unlitBlack, k.brightness, want);
        const bool changed = builder.Update(p.d, p.colours, p.params);
        if (!paints) {
            EXPECT_FALSE(changed);
        } else {
            // True for the first painted frame, later only if the output bytes differ. Different
            // colours can scale to equal bytes: at brightness 128 channel values 1 and 2 both
            // become 1, and then no change may be reported.
            EXPECT_EQ(changed, !last || *last != want);
            last = want;
        }
        ASSERT_TRUE(builder.HasFrame() == last.has_value());
        if (last) {
            ASSERT_TRUE(builder.Frame() == *last);
        }
    };
    check("first frame");
    // Nothing was edited since the first frame, so Update has to answer false.
    check("same panel");
    for (int i = 0; i < 12; ++i) {
        p.d.ScrollPos += 1;
        check("lower row scrolls");
    }
    p.d.HeadlineRow[5] ^= 0x0F0F;
    check("headline dots");
    p.d.DisplayKind = Kind::Comment;
    check("comment");
    p.d.ScrollPos += 2;
    check("comment scrolls");
    p.params.paintCommentKind = false;
    // Scrolls while nothing is painted. The builder must keep its old frame now and still take in
    // this movement once Comment is painted again, two steps on.
    p.d.ScrollPos += 2;
    check("comment off");
    p.params.paintCommentKind = true;
    check("comment on");
    p.d.DisplayKind = Kind(4);
    check("a kind that paints nothing");
    p.d.DisplayKind = Kind::Animation;
    check("animation");
    SetStripColour(p.colours, DotStripLower, 3, LitColour, kWhite);
    check("a colour no shown dot uses");
    SetStripColour(p.colours, DotStripMain, 7, LitColour, kWhite);
    check("lit white");
    // Only the paint parameters change here, not dots or palettes; a builder that watched just
    // those two would keep the old colour.
    p.params.systemWindowColour = 0x405060;
    check("white shows as the new window colour");
    // With unlitBlack set, unlit dots are black whatever their colour, so the frame stays the same
    // and Update must answer false.
    SetStripColour(p.colours, DotStripMain, 1, UnlitColour, kWhite);
    check("unlit blue");
    for (int i = 0; i < 5; ++i) {
        // Flips four dots in a single stored column without scrolling, at offsets 0, 7, 14, 21 and
        // 28 from the scroll position.
        p.d.ColumnStore[size_t(p.d.ScrollPos + 7 * i)] ^= 0x1111;
        check("one column");
    }
    p.d.DisplayKind = Kind::Clock;
    check("clock");
    p.d.DisplayKind = Kind::TimeBanner;
    check("banner");
}

// In the Off case every byte is 0, so only the very first Update may report a change, whatever the
// panel does afterwards.
INSTANTIATE_TEST_SUITE_P(Brightness, LedFrameBuilderTest,
                         ::testing::Values(BuilderCase{"Full", 255, true},
                                           BuilderCase{"FullUnlitShown", 255, false},
                                           BuilderCase{"Half", 128, false},
                                           BuilderCase{"Off", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ddp, FrameArrivesWholeInPacketsOfAtMost1440Bytes) {
    const LedFrame f = Pattern();
    const auto packets = EncodeDdpFrame(f, 3);
    ASSERT_EQ(packets.size(), 4u);  // 4608 bytes: 1440 + 1440 + 1440 + 288
    DdpDecoder rx(kLedFrameBytes);
    for (size_t i = 0; i < packets.size(); ++i) {
        const auto frame = rx.Feed(packets[i]);
        EXPECT_EQ(frame.has_value(), i + 1 == packets.size()) << "push only on the last packet";
        if (frame) {
            EXPECT_TRUE(std::equal(frame->begin(), frame->end(), f.begin()));
        }
    }
    // The streamed message is evaluated only on failure, when there is an error to show; front()
    // is not called on an empty list.
    EXPECT_TRUE(rx.errors.empty()) << rx.errors.front();
    // One entry although four packets were fed: the sequence number belongs to the frame, not to
    // the packet.
    EXPECT_EQ(rx.sequences, std::vector<uint8_t>{3});
    EXPECT_EQ(rx.bytesPerFrame, std::vector<size_t>{kLedFrameBytes});
    EXPECT_EQ(packets[3].size(), 10u + 288u);
}

TEST(Ddp, SequenceCountsOneToFifteen) {
    uint8_t seq = 0;
    DdpDecoder rx(kLedFrameBytes);
    for (int frame = 0; frame < 31; ++frame) {
        // Starting from 0 gives 1, and 15 is followed by 1 again, so 0 is never sent. The 31
        // frames pass that wrap twice, at frames 16 and 31.
        seq = NextDdpSequence(seq);
        for (const auto& p : EncodeDdpFrame(Pattern(), seq)) rx.Feed(p);
    }
    EXPECT_TRUE(rx.errors.empty());
    ASSERT_EQ(rx.sequences.size(), 31u);
    for (size_t i = 0; i < rx.sequences.size(); ++i) EXPECT_EQ(rx.sequences[i], i % 15 + 1);
}

TEST(Flaschen, OneP6ImageOf48By32) {
    const LedFrame f = Pattern();
    const auto img = DecodePpm(EncodeFlaschenFrame(f));
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 48);
    EXPECT_EQ(img->height, 32);
    EXPECT_EQ(img->maxval, 255);
    EXPECT_TRUE(std::equal(img->pixels.begin(), img->pixels.end(), f.begin()));
}

TEST(OutputSettings, DefaultsAndStoredValues) {
    MemoryProfileStore empty;
    const OutputSettings d = LoadOutputSettings(empty);
    EXPECT_FALSE(d.Enabled());
    EXPECT_EQ(d.DdpPort, 4048);
    EXPECT_EQ(d.FlaschenPort, 1337);
    EXPECT_EQ(d.Brightness, 255);
    EXPECT_EQ(d.Layout, kLayoutRows);
    EXPECT_TRUE(d.UnlitBlack);

    MemoryProfileStore store;
    store.Seed("Output", "DdpHost", "wled.local");
    store.Seed("Output", "DdpPort", "4049");
    store.Seed("Output", "FlaschenHost", "ft.local");
    store.Seed("Output", "FlaschenPort", "70000");  // out of range: default
    store.Seed("Output", "Brightness", "300");      // clamped
    store.Seed("Output", "Layout", "1");
    store.Seed("Output", "UnlitBlack", "0");
    // Bad numbers are treated in two ways: port 70000 falls back to the default 1337, while
    // brightness 300 is moved to the nearest limit, 255.
    const OutputSettings s = LoadOutputSettings(store);
    EXPECT_TRUE(s.Enabled());
    EXPECT_EQ(s.DdpHost, "wled.local");
    EXPECT_EQ(s.DdpPort, 4049);
    EXPECT_EQ(s.FlaschenHost, "ft.local");
    EXPECT_EQ(s.FlaschenPort, 1337);
    EXPECT_EQ(s.Brightness, 255);
    EXPECT_EQ(s.Layout, kLayoutSerpentine);
    EXPECT_FALSE(s.UnlitBlack);
    // Loading only reads; corrected values are not written back to the store.
    EXPECT_TRUE(store.Writes().empty());
}

TEST(HostPortOption, Parses) {
    struct Case {
        const char* text;
        std::optional<HostPort> want;
    };
    // A missing port takes the default passed in. An IPv6 address needs brackets to carry a port,
    // so the bare "fe80::1" is all host. An empty host, an empty port, a port outside 1 to 65535
    // or trailing characters reject the whole text.
    const Case cases[] = {
        {"wled.local", HostPort{"wled.local", 4048}},
        {"192.168.1.20:4049", HostPort{"192.168.1.20", 4049}},
        {"[::1]:5000", HostPort{"::1", 5000}},
        {"[::1]", HostPort{"::1", 4048}},
        {"fe80::1", HostPort{"fe80::1", 4048}},
        {"", std::nullopt},
        {":4048", std::nullopt},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:12x", std::nullopt},
        {"[::1]x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHostPort(c.text, 4048), c.want) << c.text;
}

}  // namespace
}  // namespace glint
