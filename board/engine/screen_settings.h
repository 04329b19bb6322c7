// SPDX-License-Identifier: MIT
// Where the signboard's window goes: section "Display" of the board's settings
// file, edited by hand (the settings dialog leaves it alone). The defaults keep
// the fixed panel at the top-left of the first screen.
#pragma once

#include <cstdint>

#include "profile_store.h"

namespace glint {

inline constexpr char kSectionDisplay[] = "Display";

struct ScreenSettings {
    // 0: the fixed panel at its fixed origin; 1: the largest panel that fits
    // the screen, centred.
    int32_t Fit = 0;
    // Index of the screen to cover; one that does not exist means the primary
    // screen.
    int32_t Screen = 0;
    // 1: no window at all; the panel goes only to the LED outputs and the
    // remote channels.
    int32_t Headless = 0;
};

// Reads the section; never writes. Any Fit or Headless other than 0 is on; a
// negative screen index is the first screen.
ScreenSettings LoadScreenSettings(const ProfileStore& store);

}  // namespace glint
