// SPDX-License-Identifier: MIT
// Animations uploaded as GIFs, and GIF previews of the board's animations,
// made by the editor's own GIF import and export (its Qt-free model). Here
// rather than in the engine, which may not use the editor's model: the web
// remote sits above both.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display_settings.h"

namespace glint {

// A GIF's signature ("GIF87a" or "GIF89a").
bool LooksLikeGif(std::span<const uint8_t> bytes);

// An upload as the bytes of an .ani: a GIF converted as the editor's import
// converts it (default polarity and threshold, one screen per animation step
// of this board), anything else taken as it is. `refusal` (UTF-8) says why a
// GIF cannot become an animation: not a GIF, over the import's limits, or
// more screens than an animation holds.
struct AnimationUpload {
    std::vector<uint8_t> ani;
    std::string refusal;
    bool fromGif = false;
};
AnimationUpload AnimationFromUpload(std::span<const uint8_t> bytes,
                                    const DisplaySettings& settings);

// The animation's screens as an animated GIF in the board's lit animation
// colour, one frame per step at the board's animation speed; empty when the
// bytes are no whole screens.
std::vector<uint8_t> AnimationPreviewGif(std::span<const uint8_t> ani,
                                         const DisplaySettings& settings);

}  // namespace glint
