// SPDX-License-Identifier: MIT
// A frame whose every byte differs from its neighbours, for the wire tests.
#pragma once

#include "led_frame.h"

namespace glint::test {

inline LedFrame Pattern() {
    LedFrame f{};
    for (size_t i = 0; i < f.size(); ++i) f[i] = uint8_t(i * 7 + i / 251);
    return f;
}

}  // namespace glint::test
