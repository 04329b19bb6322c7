// SPDX-License-Identifier: MIT
#include "board_status.h"

#include "panel_painter.h"

namespace glint {

const char* ShowingName(ShowingKind kind) {
    switch (kind) {
        case ShowingKind::Comment:
            return "comment";
        case ShowingKind::Split:
            return "split";
        case ShowingKind::SplitFixed:
            return "split-fixed";
        case ShowingKind::Slide:
            return "slide";
        case ShowingKind::Clock:
            return "clock";
        case ShowingKind::Nothing:
            break;
    }
    return "nothing";
}

PanelSnapshot ShownPanel(const DisplayState& d, const PanelColours& colours,
                         Rgb systemWindowColour) {
    PanelSnapshot shot;
    Strip upperStrip = DotStripMain;
    Strip lowerStrip = DotStripMain;
    for (int c = 0; c < kPanelColumns; ++c) {
        BandWords w{};
        if (!ShownBandWords(d, c, w)) {
            shot.columns.fill(0);
            break;
        }
        shot.columns[size_t(c)] = uint32_t(w.upper) << 16 | w.lower;
        upperStrip = w.upperStrip;
        lowerStrip = w.lowerStrip;
    }
    const StripPalette& upper = colours.strips[upperStrip];
    shot.litUpper = ShownColour(upper.lit, systemWindowColour);
    shot.litLower = ShownColour(colours.strips[lowerStrip].lit, systemWindowColour);
    shot.unlit = ShownColour(upper.unlit, systemWindowColour);
    shot.background = ShownColour(upper.background, systemWindowColour);
    return shot;
}

}  // namespace glint
