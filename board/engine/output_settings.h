// SPDX-License-Identifier: MIT
// Section "Output" of the board's settings: where the panel is mirrored to
// LED matrices, and how.
#pragma once

#include <cstdint>
#include <string>

#include "led_frame.h"
#include "own_settings.h"

namespace glint {

// Section "Output" of the board's settings file.
inline constexpr char kSectionOutput[] = "Output";
inline constexpr int kDefaultDdpPort = 4048;
inline constexpr int kDefaultFlaschenPort = 1337;

struct OutputSettings {
    std::string DdpHost;  // empty: no DDP output
    int32_t DdpPort = kDefaultDdpPort;
    std::string FlaschenHost;  // empty: no FlaschenTaschen output
    int32_t FlaschenPort = kDefaultFlaschenPort;
    int32_t Brightness = kMaxBrightness;  // 0..255, scales every channel
    int32_t Layout = kLayoutRows;
    bool UnlitBlack = true;  // unlit dots go out black (LEDs have no "unlit" look)

    bool Enabled() const { return !DdpHost.empty() || !FlaschenHost.empty(); }
};

// Reads the section. A port outside 1..65535 takes its default, a brightness
// is clamped to 0..255, a layout other than 1 is row by row.
OutputSettings LoadOutputSettings(const OwnSettings& store);

}  // namespace glint
