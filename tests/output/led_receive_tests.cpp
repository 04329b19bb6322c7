// SPDX-License-Identifier: MIT
// glint-ledview's decoders of the two wire formats: what the board's encoders
// send, and what other senders may send, as a matrix would show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ddp_encoder.h"
#include "flaschen_encoder.h"
#include "led_decoders.h"
#include "led_pattern.h"

namespace glint {
namespace {

using test::Pattern;

// The receiving side, as glint-ledview uses it: what the encoders send comes
// back as the frame, serpentine wiring undone.
TEST(LedReceive, DdpShowsOnPushAndSerpentineUnwinds) {
    // Neighbouring bytes differ in this frame, so a dot put in the wrong place or a row sent
    // backwards shows up as a mismatch; a plain coloured frame would hide both.
    const LedFrame f = Pattern();
    DdpReceiver rx;
    const auto packets = EncodeDdpFrame(ArrangeLedFrame(f, 255, kLayoutSerpentine), 5);
    for (size_t i = 0; i < packets.size(); ++i) {
        const bool last = i + 1 == packets.size();
        // Each packet before the last may only be stored; the last one carries the push and turns
        // the collected data into the shown picture.
        ASSERT_EQ(rx.Feed(packets[i].data(), packets[i].size()),
                  last ? LedFeed::Shown : LedFeed::Stored);
        if (!last) {
            // The picture has to stay black until the push, or a viewer would show half-received
            // frames.
            ASSERT_TRUE(std::ranges::all_of(rx.Picture().rgb, [](uint8_t b) { return !b; }));
        }
    }
    // A copy, since the rows are about to be turned round in place.
    LedPicture shown = rx.Picture();
    // As received, the picture must still differ from the frame. Without this check the test would
    // also pass if the serpentine arrangement did nothing on either side.
    EXPECT_FALSE(std::equal(f.begin(), f.end(), shown.rgb.begin()));
    ReverseOddRows(shown.rgb.data(), shown.width, shown.height);
    EXPECT_TRUE(std::equal(f.begin(), f.end(), shown.rgb.begin()));
}

// Builds a DDP datagram by hand, so that cases can hold headers the board's encoder has no reason
// to send. The offset goes out high byte first: 99999 is 0x0001869F and becomes 00 01 86 9F.
std::vector<uint8_t> DdpPacket(uint8_t flags, uint8_t type, uint8_t id, uint32_t offset,
                               std::vector<uint8_t> data, int lengthDelta = 0) {
    std::vector<uint8_t> p = {flags,
                              1,
                              type,
                              id,
                              uint8_t(offset >> 24),
                              uint8_t(offset >> 16),
                              uint8_t(offset >> 8),
                              uint8_t(offset)};
    // The delta makes the header lie about the data: three bytes with a delta of 1 state a length
    // of 4. The length counts the data alone, not the timecode.
    const size_t length = data.size() + lengthDelta;
    p.push_back(uint8_t(length >> 8));
    p.push_back(uint8_t(length));
    // The four extra bytes push the data from byte 10 to byte 14. A receiver that overlooks them
    // would draw 0, 0, 0 in place of 1, 2, 3.
    if (flags & 0x10) p.insert(p.end(), {0, 0, 0, 9});  // timecode
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

TEST(LedReceive, DdpPacketsOtherSendersMayUse) {
    // Byte offset of the last dot: of six data bytes sent there, the first three fit and the rest
    // fall off the end.
    constexpr size_t kLastDot = kLedFrameBytes - 3;
    struct Case {
        const char* what;
        std::vector<uint8_t> packet;
        LedFeed want;
        // kLedFrameBytes stands for "nowhere": the expected picture then stays black.
        size_t at;  // where 1, 2, 3 should land when shown
    };
    // Flags 0x41 are version 1 (0x40) with push (0x01); 0x02 marks a query, 0x04 a reply and 0x10
    // a timecode. Ignored is for well-formed packets that aren't meant for this display, Malformed
    // for a wrong version or a length that doesn't fit. A push past the display still counts as
    // Shown, though no dot changes.
    const Case cases[] = {
        {"plain push", DdpPacket(0x41, 0x0B, 1, 30, {1, 2, 3}), LedFeed::Shown, 30},
        {"undefined type, all outputs", DdpPacket(0x41, 0x00, 255, 0, {1, 2, 3}), LedFeed::Shown,
         0},
        {"timecode", DdpPacket(0x51, 0x0B, 1, 3, {1, 2, 3}), LedFeed::Shown, 3},
        {"longer strip clipped", DdpPacket(0x41, 0x0B, 1, kLastDot, {1, 2, 3, 4, 5, 6}),
         LedFeed::Shown, kLastDot},
        {"wholly past the display", DdpPacket(0x41, 0x0B, 1, 99999, {1, 2, 3}), LedFeed::Shown,
         kLedFrameBytes},
        {"no push", DdpPacket(0x40, 0x0B, 1, 0, {1, 2, 3}), LedFeed::Stored, kLedFrameBytes},
        {"query", DdpPacket(0x43, 0x0B, 1, 0, {1, 2, 3}), LedFeed::Ignored, kLedFrameBytes},
        {"reply", DdpPacket(0x45, 0x0B, 1, 0, {1, 2, 3}), LedFeed::Ignored, kLedFrameBytes},
        {"status output", DdpPacket(0x41, 0x0B, 251, 0, {1, 2, 3}), LedFeed::Ignored,
         kLedFrameBytes},
        {"RGBW", DdpPacket(0x41, 0x1B, 1, 0, {1, 2, 3}), LedFeed::Ignored, kLedFrameBytes},
        {"version 2", DdpPacket(0x81, 0x0B, 1, 0, {1, 2, 3}), LedFeed::Malformed, kLedFrameBytes},
        {"length past the datagram", DdpPacket(0x41, 0x0B, 1, 0, {1, 2, 3}, 1), LedFeed::Malformed,
         kLedFrameBytes},
        {"short header", {0x41, 1, 0x0B, 1, 0}, LedFeed::Malformed, kLedFrameBytes},
    };
    for (const Case& c : cases) {
        // A fresh receiver for each case, so no data stored by one can surface in the next.
        DdpReceiver rx;
        EXPECT_EQ(rx.Feed(c.packet.data(), c.packet.size()), c.want) << c.what;
        const std::vector<uint8_t>& rgb = rx.Picture().rgb;
        std::vector<uint8_t> want(kLedFrameBytes, 0);
        // The bound on the index leaves the picture black for cases whose offset is
        // kLedFrameBytes.
        for (size_t i = 0; i < 3 && c.at + i < want.size(); ++i) want[c.at + i] = uint8_t(i + 1);
        // Checked for refused and merely stored packets too: neither may touch the picture.
        EXPECT_EQ(rgb, want) << c.what;
    }
}

// Joins the text header, the raw dots and the optional footer with nothing added between them, so
// each case spells out its own whitespace.
std::vector<uint8_t> Bytes(std::string_view header, std::vector<uint8_t> raster = {},
                           std::string_view footer = "") {
    std::vector<uint8_t> d(header.begin(), header.end());
    d.insert(d.end(), raster.begin(), raster.end());
    d.insert(d.end(), footer.begin(), footer.end());
    return d;
}

TEST(LedReceive, FlaschenImagesArePlacedClippedAndScaled) {
    {
        const LedFrame f = Pattern();
        LedPicture pic;
        const auto d = EncodeFlaschenFrame(f);
        // One datagram is a whole image here, so it is shown at once, with no push to wait for.
        EXPECT_EQ(DrawFlaschenDatagram(d.data(), d.size(), pic), LedFeed::Shown);
        EXPECT_TRUE(std::equal(f.begin(), f.end(), pic.rgb.begin()));
    }
    const std::vector<uint8_t> twoDots = {10, 20, 30, 40, 50, 60};  // 2 x 1
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        LedFeed want;
        std::vector<std::pair<int, int>> dots;  // (column, row) of each raster dot, or off-picture
        // The maxval in the case's header; 255 leaves the dots' values as they are.
        int scaleFrom = 255;
    };
    // A position may come from an #FT comment in the header or from a footer after the raster; its
    // third number doesn't move the dots. Column 47 is the last one, so an image of two dots
    // placed there loses its second, and one placed at -1 loses its first. The short raster
    // promises three dots, nine bytes, and brings six.
    const Case cases[] = {
        {"top-left", Bytes("P6 2 1 255\n", twoDots), LedFeed::Shown, {{0, 0}, {1, 0}}},
        {"header placement",
         Bytes("P6\n#FT: 5 7 1\n2 1\n255\n", twoDots),
         LedFeed::Shown,
         {{5, 7}, {6, 7}}},
        {"footer placement",
         Bytes("P6\n2 1\n255\n", twoDots, "\n46 31 2\n"),
         LedFeed::Shown,
         {{46, 31}, {47, 31}}},
        {"clipped right",
         Bytes("P6\n2 1\n255\n", twoDots, "47 0\n"),
         LedFeed::Shown,
         {{47, 0}, {-1, -1}}},
        {"clipped left",
         Bytes("P6\n2 1\n255\n", twoDots, "-1 3\n"),
         LedFeed::Shown,
         {{-1, -1}, {0, 3}}},
        {"maxval 60", Bytes("P6 2 1 60\n", twoDots), LedFeed::Shown, {{0, 0}, {1, 0}}, 60},
        {"plain-text PPM", Bytes("P3 2 1 255\n", twoDots), LedFeed::Malformed, {}},
        {"short raster", Bytes("P6 3 1 255\n", twoDots), LedFeed::Malformed, {}},
        {"maxval 256", Bytes("P6 2 1 256\n", twoDots), LedFeed::Malformed, {}},
        {"no width", Bytes("P6 0 1 255\n", twoDots), LedFeed::Malformed, {}},
        {"huge width", Bytes("P6 99999999999 1 255\n", twoDots), LedFeed::Malformed, {}},
        {"header only", Bytes("P6 2 1 255"), LedFeed::Malformed, {}},
    };
    for (const Case& c : cases) {
        LedPicture pic;
        // A background of 7 rather than black shows that dots outside the image are kept and that
        // a malformed datagram draws nothing at all.
        pic.rgb.assign(pic.rgb.size(), 7);
        std::vector<uint8_t> want = pic.rgb;
        for (size_t i = 0; i < c.dots.size(); ++i) {
            const auto [col, row] = c.dots[i];
            // The skipped dot still uses up its three raster bytes, because i counts raster dots:
            // clipped left, column 0 gets 40, 50, 60.
            if (col < 0) continue;
            // Scales to 255, rounding to nearest. With maxval 60, 10 becomes (2550 + 30) / 60 =
            // 43, and 60 becomes 255.
            for (int ch = 0; ch < 3; ++ch)
                want[(size_t(row) * kPanelColumns + col) * 3 + ch] = uint8_t(
                    std::min(255, (twoDots[i * 3 + ch] * 255 + c.scaleFrom / 2) / c.scaleFrom));
        }
        EXPECT_EQ(DrawFlaschenDatagram(c.datagram.data(), c.datagram.size(), pic), c.want)
            << c.what;
        EXPECT_EQ(pic.rgb, want) << c.what;
    }
}

}  // namespace
}  // namespace glint
