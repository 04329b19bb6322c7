// SPDX-License-Identifier: MIT
// GIF import: any bytes are decoded, refused or turned into screens, never a
// crash, never more than the limits in memory or time.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gif_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const glint::GifFrames gif = glint::DecodeGifFrames(std::span<const uint8_t>(data, size));
    if (gif.status != glint::GifReadStatus::Ok) return 0;
    // Every whole frame is counted, the decoded ones are its first, and at
    // most an animation's worth of them is decoded.
    if (gif.frames.empty() || gif.frames.size() > size_t(gif.FrameCount()) ||
        gif.frames.size() > 800)
        __builtin_trap();
    const std::vector<glint::AniScreen> screens = glint::GifScreens(gif, {});
    if (screens.size() < gif.frames.size() || screens.size() > 800) __builtin_trap();
    // 反転 with the same threshold is the other dots exactly.
    glint::GifImportOptions inverted;
    inverted.invert = true;
    inverted.threshold = glint::GifThreshold(gif, {});
    const glint::AniScreen plain = glint::GifFrameScreen(gif, 0, {});
    const glint::AniScreen other = glint::GifFrameScreen(gif, 0, inverted);
    for (size_t c = 0; c < plain.size(); ++c)
        if ((plain[c] ^ other[c]) != 0xFFFFFFFFu) __builtin_trap();
    return 0;
}
