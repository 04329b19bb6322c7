// SPDX-License-Identifier: MIT
// Screens drawn by hand for the drawing tools' tests: rows of '#' (lit) and
// '.' (dark) placed with their top-left corner at a cell, and a screen shown
// back the same way when a comparison fails.
#pragma once

#include <initializer_list>
#include <string>

#include "ani_format.h"

namespace glint {

inline AniScreen Art(std::initializer_list<const char*> rows, int left = 0, int top = 0,
                     AniScreen screen = {}) {
    int y = top;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x)
            if (row[x] == '#' && left + x < kAniColumns && y < kAniRows)
                screen[size_t(left + x)] |= kAniTopRow >> y;
        ++y;
    }
    return screen;
}

inline std::string ArtOf(const AniScreen& s) {
    std::string out = "\n";
    for (int r = 0; r < kAniRows; ++r) {
        for (int c = 0; c < kAniColumns; ++c) out += (s[size_t(c)] & (kAniTopRow >> r)) ? '#' : '.';
        out += '\n';
    }
    return out;
}

}  // namespace glint
