// SPDX-License-Identifier: MIT
// Receivers' view of the two LED wire formats, written from the protocols'
// descriptions, so that tests check what a real receiver would make of the
// bytes rather than what the encoder meant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glint::test {

// A DDP receiver: collects data packets into a display buffer and hands over
// the buffer when a packet with the push flag arrives.
class DdpDecoder {
public:
    explicit DdpDecoder(size_t bufferBytes) : buffer_(bufferBytes, 0) {}

    // Feeds one datagram; returns the finished frame on push. A malformed
    // datagram records an error and is ignored.
    std::optional<std::vector<uint8_t>> Feed(const std::vector<uint8_t>& p) {
        if (p.size() < 10) return Fail("short header");
        if ((p[0] & 0xC0) != 0x40) return Fail("not version 1");
        if (p[0] & 0x10) return Fail("unexpected timecode");
        if (p[2] != 0x0B) return Fail("data type is not RGB 8-bit");
        if (p[3] != 1) return Fail("not the default output");
        const uint32_t offset =
            uint32_t(p[4]) << 24 | uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7];
        const size_t length = size_t(p[8]) << 8 | p[9];
        if (length > 1440) return Fail("more than 1440 data bytes");
        if (p.size() != 10 + length) return Fail("length field disagrees with the datagram");
        if (offset + length > buffer_.size()) return Fail("data past the display");
        const uint8_t seq = p[1] & 0x0F;
        if (seq < 1 || seq > 15) return Fail("sequence outside 1..15");
        if (frameSequence_ && seq != *frameSequence_)
            return Fail("sequence changed within a frame");
        frameSequence_ = seq;
        std::copy(p.begin() + 10, p.end(), buffer_.begin() + offset);
        received_ += length;
        if (!(p[0] & 0x01)) return std::nullopt;
        sequences.push_back(seq);
        frameSequence_.reset();
        bytesPerFrame.push_back(received_);
        received_ = 0;
        return buffer_;
    }

    std::vector<std::string> errors;
    std::vector<uint8_t> sequences;     // of every pushed frame
    std::vector<size_t> bytesPerFrame;  // data bytes received per pushed frame

private:
    std::nullopt_t Fail(const char* why) {
        errors.emplace_back(why);
        return std::nullopt;
    }
    std::vector<uint8_t> buffer_;
    std::optional<uint8_t> frameSequence_;
    size_t received_ = 0;
};

// A FlaschenTaschen receiver: a binary PPM, P6, whitespace-separated width,
// height and maxval (comments allowed), one whitespace byte, then the pixels.
struct PpmImage {
    int width = 0, height = 0, maxval = 0;
    std::vector<uint8_t> pixels;
};
inline std::optional<PpmImage> DecodePpm(const std::vector<uint8_t>& d) {
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < d.size()) {
            if (d[i] == '#') {
                while (i < d.size() && d[i] != '\n') ++i;
            } else if (d[i] == ' ' || d[i] == '\n' || d[i] == '\r' || d[i] == '\t') {
                ++i;
            } else {
                break;
            }
        }
    };
    auto number = [&]() -> int {
        skipSpace();
        int v = -1;
        while (i < d.size() && d[i] >= '0' && d[i] <= '9')
            v = (v < 0 ? 0 : v * 10) + (d[i++] - '0');
        return v;
    };
    if (d.size() < 2 || d[0] != 'P' || d[1] != '6') return std::nullopt;
    i = 2;
    PpmImage img;
    img.width = number();
    img.height = number();
    img.maxval = number();
    if (img.width <= 0 || img.height <= 0 || img.maxval <= 0 || img.maxval > 255)
        return std::nullopt;
    if (i >= d.size()) return std::nullopt;
    ++i;  // the single whitespace byte before the raster
    const size_t n = size_t(img.width) * img.height * 3;
    if (d.size() - i < n) return std::nullopt;
    img.pixels.assign(d.begin() + i, d.begin() + i + n);
    return img;
}

}  // namespace glint::test
