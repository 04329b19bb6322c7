// SPDX-License-Identifier: MIT
// The eight LED colour codes as RGB, in the order of the signboard's colour
// dialog: 黒色, 青色, 赤色, 紫色, 緑色, 水色, 黄色, 白色. The signboard paints with
// them; the editor exports pictures in them.
#pragma once

#include <cstdint>

namespace glint {

inline constexpr int kLedColourCodes = 8;
inline constexpr uint32_t kLedCodeRgb[kLedColourCodes] = {
    0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
};

}  // namespace glint
