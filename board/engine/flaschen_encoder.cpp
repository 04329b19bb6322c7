// SPDX-License-Identifier: MIT
#include "flaschen_encoder.h"

#include <algorithm>

namespace glint {

// Joins the fixed header and the frame's bytes in one buffer sized up front: 13 + 4608 = 4621
// bytes.
std::vector<uint8_t> EncodeFlaschenFrame(const LedFrame& pixels) {
    const std::string_view header = kFlaschenHeader;
    std::vector<uint8_t> out(header.size() + pixels.size());
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(pixels.begin(), pixels.end(), out.begin() + header.size());
    return out;
}
}  // namespace glint
