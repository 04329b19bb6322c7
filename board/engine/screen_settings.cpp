// SPDX-License-Identifier: MIT
#include "screen_settings.h"

#include <algorithm>

namespace glint {

// Reads the window placement settings, with a default for each key; a screen index of -3 becomes
// 0.
ScreenSettings LoadScreenSettings(const OwnSettings& store) {
    ScreenSettings s;
    s.Fit = store.FlagOr(kSectionDisplay, "Fit", false);
    s.Screen = std::max<int32_t>(0, store.IntOr(kSectionDisplay, "Screen", 0));
    s.Headless = store.FlagOr(kSectionDisplay, "Headless", false);
    return s;
}

}  // namespace glint
