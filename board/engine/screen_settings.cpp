// SPDX-License-Identifier: MIT
#include "screen_settings.h"

#include <algorithm>

namespace glint {

ScreenSettings LoadScreenSettings(const ProfileStore& store) {
    ScreenSettings s;
    // Collapsed to exactly 0 or 1: a stored 5 or -1 becomes 1.
    s.Fit = store.GetInt(kSectionDisplay, "Fit", 0) != 0 ? 1 : 0;
    // Only the lower end is clamped: -2 becomes 0, 7 stays.
    s.Screen = std::max<int32_t>(0, store.GetInt(kSectionDisplay, "Screen", 0));
    s.Headless = store.GetInt(kSectionDisplay, "Headless", 0) != 0 ? 1 : 0;
    return s;
}

}  // namespace glint
