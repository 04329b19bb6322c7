// SPDX-License-Identifier: MIT
#include "led_palette.h"

#include "led_colour_codes.h"

namespace glint {
namespace {

static_assert(kLedColourCodes == kLedColourCount);
constexpr const Rgb (&kCodeRgb)[kLedColourCount] = kLedCodeRgb;

void PatchEntry(StripPalette& s, uint8_t code, ColourRole role) {
    if (code >= kLedColourCount) return;
    Rgb rgb = kCodeRgb[code];
    switch (role) {
        case UnlitColour:
            s.unlit = rgb;
            break;
        case LitColour:
            s.lit = rgb;
            break;
        case BackgroundColour:
            s.background = rgb;
            break;
    }
}

bool ApplyWindowBackground(PanelColours& p, Strip strip, uint8_t code, Rgb systemWindowColour) {
    if (strip != DotStripMain || code == p.windowBackgroundCode) return false;
    p.windowBackgroundCode = code;
    // Code 7 is drawn in the system window colour, like the strips' white.
    // A code above 7 keeps the previous fill.
    if (code < kLedColourCount)
        p.windowBackgroundRgb = ShownColour(kCodeRgb[code], systemWindowColour);
    return true;
}

}  // namespace

Rgb LedRgb(uint8_t code) { return code < kLedColourCount ? kCodeRgb[code] : 0; }

bool SetStripColour(PanelColours& p, Strip strip, uint8_t code, ColourRole role,
                    Rgb systemWindowColour) {
    PatchEntry(p.strips[strip], code, role);
    if (role != BackgroundColour) return false;
    return ApplyWindowBackground(p, strip, code, systemWindowColour);
}

bool SetStripColours(PanelColours& p, Strip strip, uint8_t unlit, uint8_t lit, uint8_t background,
                     Rgb systemWindowColour) {
    PatchEntry(p.strips[strip], unlit, UnlitColour);
    PatchEntry(p.strips[strip], lit, LitColour);
    PatchEntry(p.strips[strip], background, BackgroundColour);
    return ApplyWindowBackground(p, strip, background, systemWindowColour);
}

}  // namespace glint
