// SPDX-License-Identifier: MIT
// A frame as DDP (Distributed Display Protocol) packets, as WLED and
// Falcon/FPP controllers take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "led_frame.h"

namespace glint {

// --- DDP (Distributed Display Protocol) ---
inline constexpr int kDdpHeaderBytes = 10;
inline constexpr int kDdpMaxData = 1440;       // 480 RGB pixels per packet
inline constexpr uint8_t kDdpVersion1 = 0x40;  // flags: version bits 01
inline constexpr uint8_t kDdpPush = 0x01;      // flags: last packet of a frame
inline constexpr uint8_t kDdpTypeRgb8 = 0x0B;  // data type: RGB, 8 bits per channel
inline constexpr uint8_t kDdpDefaultOutput = 1;
inline constexpr uint8_t kDdpMaxSequence = 15;

inline constexpr size_t kDdpFramePackets = (kLedFrameBytes + kDdpMaxData - 1) / kDdpMaxData;

// The header of the DDP packet carrying `length` bytes from `offset` of a
// frame: the push flag when it ends the frame.
void WriteDdpHeader(uint8_t* header, size_t offset, size_t length, bool last, uint8_t sequence);
// One frame as DDP packets of at most 1440 data bytes, each carrying its byte
// offset and length, the push flag on the last, all with one sequence number.
std::vector<std::vector<uint8_t>> EncodeDdpFrame(const LedFrame& pixels, uint8_t sequence);
// Sequence numbers count 1..15 and wrap to 1 (0 means "unused" to receivers).
inline uint8_t NextDdpSequence(uint8_t sequence) {
    return sequence >= kDdpMaxSequence ? 1 : uint8_t(sequence + 1);
}

}  // namespace glint
