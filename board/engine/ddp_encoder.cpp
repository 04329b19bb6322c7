// SPDX-License-Identifier: MIT
#include "ddp_encoder.h"

#include <algorithm>

namespace glint {

// Cuts one LED frame into packets that each say where their bytes belong: EncodeDdpFrame steps
// through the frame by kDdpMaxData, and WriteDdpHeader fills the ten bytes ahead of each copied
// slice.
void WriteDdpHeader(uint8_t* p, size_t offset, size_t length, bool last, uint8_t sequence) {
    p[0] = uint8_t(kDdpVersion1 | (last ? kDdpPush : 0));
    p[1] = uint8_t(sequence & 0x0F);
    p[2] = kDdpTypeRgb8;
    p[3] = kDdpDefaultOutput;
    // Offset and length are big-endian, counted in bytes.
    p[4] = uint8_t(offset >> 24);
    // An offset of 1440 is 0x05A0, so bytes 4 to 7 become 0, 0, 0x05, 0xA0.
    p[5] = uint8_t(offset >> 16);
    p[6] = uint8_t(offset >> 8);
    p[7] = uint8_t(offset);
    p[8] = uint8_t(length >> 8);
    p[9] = uint8_t(length);
}

std::vector<std::vector<uint8_t>> EncodeDdpFrame(const LedFrame& pixels, uint8_t sequence) {
    std::vector<std::vector<uint8_t>> packets;
    for (size_t offset = 0; offset < pixels.size(); offset += kDdpMaxData) {
        // The last packet takes what remains, so its end equals the frame size and sets the push
        // flag.
        const size_t length = std::min<size_t>(kDdpMaxData, pixels.size() - offset);
        std::vector<uint8_t> p(kDdpHeaderBytes + length);
        WriteDdpHeader(p.data(), offset, length, offset + length == pixels.size(), sequence);
        std::copy_n(pixels.begin() + offset, length, p.begin() + kDdpHeaderBytes);
        packets.push_back(std::move(p));
    }
    return packets;
}

}  // namespace glint
