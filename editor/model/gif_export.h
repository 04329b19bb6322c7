// SPDX-License-Identifier: MIT
// Screens as an animated GIF: one frame a screen, drawn as dot_picture.h
// draws them, each shown for the frame time, looping for ever. After the
// first, a frame holds only the rectangle of dots that changed, with the
// pixels that stay the same transparent, over the frame before (which stays).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dot_picture.h"

namespace glint {

// GIF keeps frame times in hundredths of a second; viewers show shorter ones
// slower than asked, so 20 ms is the least we write.
inline constexpr int kMinGifFrameMs = 20;
inline constexpr int kMaxGifFrameMs = 655350;

// The file's bytes; empty only when giflib failed (out of memory).
std::vector<uint8_t> EncodeAnimatedGif(std::span<const AniScreen> screens,
                                       const PictureStyle& style, int frameMs);

// Encodes and writes the file atomically; false on failure, errno telling why.
bool WriteAnimatedGif(const std::string& path, std::span<const AniScreen> screens,
                      const PictureStyle& style, int frameMs);

}  // namespace glint
