// SPDX-License-Identifier: MIT
// Length-prefixed framing of the message socket: a 2-byte big-endian length
// (text bytes + the terminating 0x00), then the text and its 0x00.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glint {

inline constexpr size_t kFrameHeaderSize = 2;
// Both ends hold a frame in a 1024-byte buffer: the length field never exceeds it.
inline constexpr size_t kMaxFrameLength = 1024;
inline constexpr size_t kMaxFrameText = kMaxFrameLength - 1;

// Header and text of one frame, ready for a single write; nullopt when the
// text is longer than kMaxFrameText bytes.
std::optional<std::string> EncodeFrame(std::string_view text);

// Reassembles frames from a byte stream cut at arbitrary points (even inside
// the header). Pure and allocation-bounded: it never holds more than one frame.
class FrameReader {
public:
    // Consumes all of bytes and appends the text of every completed frame (up to
    // its first 0x00) to frames. A length-0 header yields no text; it is only
    // counted (TakeEmptyFrames), since a stream of them costs the receiver as
    // much as commands do. Returns false when
    // a header announces more than kMaxFrameLength bytes; the reader then stays
    // failed and ignores further input, since the stream can no longer be trusted.
    bool Feed(std::string_view bytes, std::vector<std::string>& frames);

    bool Failed() const { return failed_; }
    // Length-0 frames read since the last call.
    size_t TakeEmptyFrames() { return std::exchange(emptyFrames_, 0); }
    // True while part of a frame (or of its header) has been read.
    bool InFrame() const { return headerHave_ != 0 || expected_ != 0; }
    // True while a frame that carries a text has begun (its whole header read).
    bool InText() const { return expected_ != 0; }

private:
    std::array<uint8_t, kFrameHeaderSize> header_{};
    size_t headerHave_ = 0;
    size_t expected_ = 0;  // 0 while waiting for a header
    size_t received_ = 0;
    std::array<char, kMaxFrameLength> buffer_{};
    size_t emptyFrames_ = 0;
    bool failed_ = false;
};

}  // namespace glint
