// SPDX-License-Identifier: MIT
// Reproducible screens of random dots for the editor's tests.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "ani_format.h"

namespace glint {

inline std::vector<AniScreen> RandomScreens(int count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<AniScreen> screens(static_cast<size_t>(count));
    for (AniScreen& s : screens)
        for (uint32_t& w : s) w = static_cast<uint32_t>(random());
    return screens;
}

// About a quarter of the dots lit: light dots on a dark picture, as an
// imported picture's polarity takes them.
inline std::vector<AniScreen> SparseScreens(int count, uint32_t seed) {
    std::vector<AniScreen> screens = RandomScreens(count, seed);
    const std::vector<AniScreen> mask = RandomScreens(count, seed + 7919);
    for (size_t i = 0; i < screens.size(); ++i)
        for (int c = 0; c < kAniColumns; ++c) screens[i][size_t(c)] &= mask[i][size_t(c)];
    return screens;
}

}  // namespace glint
