// SPDX-License-Identifier: MIT
// A frame as one FlaschenTaschen datagram (a binary PPM).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "led_frame.h"

namespace glint {

// The header of a frame's PPM; the frame's bytes follow it.
inline constexpr std::string_view kFlaschenHeader = "P6\n48 32\n255\n";
static_assert(kPanelColumns == 48 && kPanelRows == 32, "kFlaschenHeader names the panel's size");
// The frame as one binary PPM (P6, 48 x 32, maxval 255): the whole datagram.
std::vector<uint8_t> EncodeFlaschenFrame(const LedFrame& pixels);

}  // namespace glint
