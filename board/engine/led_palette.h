// SPDX-License-Identifier: MIT
// LED colours: the eight colour codes, the two sprite strips' palettes and the
// window background. Colours are 0xRRGGBB.
#pragma once

#include <cstdint>

namespace glint {

using Rgb = uint32_t;

inline constexpr int kLedColourCount = 8;
inline constexpr uint8_t kWhiteCode = 7;
inline constexpr Rgb kWhite = 0xFFFFFF;

// RGB of a colour code 0..7 (黒, 青, 赤, 紫, 緑, 水, 黄, 白).
Rgb LedRgb(uint8_t code);

enum Strip : int { DotStripMain = 0, DotStripLower = 1 };
enum ColourRole : int { UnlitColour = 0, LitColour = 1, BackgroundColour = 2 };

// The three palette entries of a sprite strip that are ever shown.
struct StripPalette {
    Rgb background;  // entry 0
    Rgb lit;         // entry 9
    Rgb unlit;       // entry 15
};

struct PanelColours {
    // Stock sprite palettes: entry 9 red in the main strip, blue in the lower.
    StripPalette strips[2] = {{0x000000, 0xFF0000, kWhite}, {0x000000, 0x0000FF, kWhite}};
    // Last background code applied to DotStripMain; what the window is filled with.
    uint8_t windowBackgroundCode = 0;
    Rgb windowBackgroundRgb = 0x000000;
};

// Sets one role; a code above 7 leaves the entry unchanged. Returns true when
// the window background changed, i.e. the whole window must be repainted with
// erasing (only DotStripMain's background role with a different code does).
bool SetStripColour(PanelColours& p, Strip strip, uint8_t code, ColourRole role,
                    Rgb systemWindowColour);

// Unlit, lit, background in that order, with the background rule applied once.
bool SetStripColours(PanelColours& p, Strip strip, uint8_t unlit, uint8_t lit, uint8_t background,
                     Rgb systemWindowColour);

// The colour a palette entry is drawn in: white is the strips' mask colour, so
// it shows the system window colour.
inline Rgb ShownColour(Rgb entry, Rgb systemWindowColour) {
    return entry == kWhite ? systemWindowColour : entry;
}

}  // namespace glint
