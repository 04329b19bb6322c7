// SPDX-License-Identifier: MIT
// DDP datagrams as glint-ledview receives them, on arbitrary bytes. The first
// two bytes size the display; the rest is cut into datagrams, each after its
// 2-byte big-endian length. Checks every outcome and the picture against a
// display modelled byte by byte on the protocol, then that a frame the board
// sends (its dots taken from the input) shows exactly, in both wirings.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ddp_encoder.h"
#include "led_decoders.h"

namespace {

using glint::LedFeed;

void Check(bool condition) {
    if (!condition) std::abort();
}

// A display of `bytes` RGB bytes as the DDP description has it: flags are
// VV.TSRQP (version 1, timecode, storage, reply, query, push), then sequence,
// data type, output id, a 32-bit byte offset and a 16-bit length.
struct ModelDisplay {
    std::vector<uint8_t> buffer, picture;
    explicit ModelDisplay(size_t bytes) : buffer(bytes, 0), picture(bytes, 0) {}

    LedFeed Feed(const uint8_t* p, size_t n) {
        if (n < 10 || (p[0] >> 6) != 1) return LedFeed::Malformed;
        const bool push = p[0] & 0x01, query = p[0] & 0x02, reply = p[0] & 0x04,
                   storage = p[0] & 0x08, timecode = p[0] & 0x10;
        if (query || reply || storage) return LedFeed::Ignored;
        if (p[3] != 1 && p[3] != 255) return LedFeed::Ignored;      // our output, or all
        if (p[2] != 0x0B && p[2] != 0x00) return LedFeed::Ignored;  // RGB 8-bit, or default
        const uint64_t offset =
            uint64_t(p[4]) << 24 | uint64_t(p[5]) << 16 | uint64_t(p[6]) << 8 | uint64_t(p[7]);
        const uint64_t length = uint64_t(p[8]) << 8 | p[9];
        const uint64_t dataAt = timecode ? 14 : 10;
        if (dataAt + length > n) return LedFeed::Malformed;
        for (uint64_t i = 0; i < length; ++i)
            if (offset + i < buffer.size()) buffer[offset + i] = p[dataAt + i];
        if (!push) return LedFeed::Stored;
        picture = buffer;
        return LedFeed::Shown;
    }
};

void SentFrameShows(const uint8_t* data, size_t size) {
    glint::LedFrame frame{};
    for (size_t i = 0; i < frame.size() && size > 0; ++i) frame[i] = data[i % size];
    const uint8_t sequence = glint::NextDdpSequence(size > 0 ? data[0] : 0);
    for (const glint::LedLayout layout : {glint::kLayoutRows, glint::kLayoutSerpentine}) {
        const auto packets = glint::EncodeDdpFrame(
            glint::ArrangeLedFrame(frame, glint::kMaxBrightness, layout), sequence);
        glint::DdpReceiver receiver;
        for (size_t i = 0; i < packets.size(); ++i) {
            Check(packets[i].size() <= size_t(glint::kDdpHeaderBytes + glint::kDdpMaxData));
            const LedFeed fed = receiver.Feed(packets[i].data(), packets[i].size());
            Check(fed == (i + 1 == packets.size() ? LedFeed::Shown : LedFeed::Stored));
        }
        glint::LedPicture shown = receiver.Picture();
        // glint-ledview undoes the serpentine wiring before it paints.
        if (layout == glint::kLayoutSerpentine)
            glint::ReverseOddRows(shown.rgb.data(), shown.width, shown.height);
        Check(std::equal(shown.rgb.begin(), shown.rgb.end(), frame.begin(), frame.end()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = 1 + data[0] % 96, height = 1 + data[1] % 64;
    glint::DdpReceiver receiver(width, height);
    ModelDisplay model(size_t(width) * height * glint::kLedChannels);
    size_t at = 2;
    while (at + 2 <= size) {
        const size_t length = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
        const uint8_t* datagram = data + at + 2;
        at += 2 + length;
        const LedFeed fed = receiver.Feed(datagram, length);
        Check(fed == model.Feed(datagram, length));
        const glint::LedPicture& picture = receiver.Picture();
        Check(picture.width == width && picture.height == height);
        Check(picture.rgb == model.picture);
    }
    SentFrameShows(data + 2, size - 2);
    return 0;
}
