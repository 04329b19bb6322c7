// SPDX-License-Identifier: MIT
// GIF import: any bytes are decoded, refused or turned into screens, never a
// crash, never more than the limits in memory or time.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gif_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const glint::GifReadResult r = glint::DecodeGifScreens(std::span<const uint8_t>(data, size));
    if (r.status == glint::GifReadStatus::Ok && (r.screens.empty() || r.screens.size() > 800))
        __builtin_trap();
    return 0;
}
