// SPDX-License-Identifier: MIT
// Where the signboard's window goes: section "Display" of the board's settings
// file, edited by hand (the settings dialog leaves it alone). The defaults keep
// the fixed panel at the top-left of the first screen.
#pragma once

#include <cstdint>

#include "own_settings.h"

namespace glint {

inline constexpr char kSectionDisplay[] = "Display";

struct ScreenSettings {
    // Off: the fixed panel at its fixed origin; on: the largest panel that
    // fits the screen, centred.
    bool Fit = false;
    // Index of the screen to cover; one that does not exist means the primary
    // screen.
    int32_t Screen = 0;
    // No window at all; the panel goes only to the LED outputs and the
    // remote channels.
    bool Headless = false;
};

// Reads the section. Fit and Headless are flags (a number other than 0 is
// on); a negative screen index is the first screen.
ScreenSettings LoadScreenSettings(const OwnSettings& store);

}  // namespace glint
