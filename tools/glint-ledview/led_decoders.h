// SPDX-License-Identifier: MIT
// The receiving side of the two LED wire formats, as a matrix of any size
// makes of the datagrams: DDP packets and FlaschenTaschen images into a
// picture. No Qt (the fuzzers and tests drive it directly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "led_frame.h"

namespace glint {

// RGB dots row by row from the top-left, 3 bytes each; starts black.
struct LedPicture {
    int width = kPanelColumns;
    int height = kPanelRows;
    std::vector<uint8_t> rgb;
    LedPicture(int w = kPanelColumns, int h = kPanelRows)
        : width(w), height(h), rgb(size_t(w) * h * kLedChannels, 0) {}
};

enum class LedFeed {
    Ignored,    // well formed but not display data for us (query, reply, other output)
    Stored,     // data kept for the next push
    Shown,      // the picture changed: a DDP push, or a FlaschenTaschen image
    Malformed,  // dropped
};

// A DDP display: data packets (RGB 8-bit, output 1 or "all") fill a buffer
// at their byte offset, clipped to the display; a packet with the push flag
// copies the buffer into the picture.
class DdpReceiver {
public:
    DdpReceiver(int width = kPanelColumns, int height = kPanelRows)
        : buffer_(width, height), picture_(width, height) {}
    LedFeed Feed(const uint8_t* data, size_t size);
    const LedPicture& Picture() const { return picture_; }

private:
    LedPicture buffer_;
    LedPicture picture_;
};

// A FlaschenTaschen display: draws one datagram (binary PPM, P6, any size,
// maxval up to 255, placed by an "#FT: x y z" header comment or an "x y z"
// footer) onto `picture`, clipped to it. Shown, or Malformed leaving the
// picture as it was.
LedFeed DrawFlaschenDatagram(const uint8_t* data, size_t size, LedPicture& picture);

}  // namespace glint
