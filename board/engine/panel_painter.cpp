#include "panel_painter.h"

#include <algorithm>

namespace glint {
namespace {

// Disc spans for rows 3..20 of a cell, as the sprite rule gives them.
constexpr DiscSpan kDisc[18] = {
    {7, 12}, {5, 14}, {4, 15}, {3, 16}, {2, 17}, {2, 17}, {1, 18}, {1, 18}, {1, 18},
    {1, 18}, {1, 18}, {1, 18}, {2, 17}, {2, 17}, {3, 16}, {4, 15}, {5, 14}, {7, 12},
};
constexpr int kDiscTop = 3;

uint16_t WordAt(const DisplayState& d, uint64_t index) {
    // Positions past the store read as dark dots rather than past the array.
    return index < d.ColumnStore.size() ? d.ColumnStore[index] : 0;
}

// Draws one 8-dot sprite (bit 7 at the top) at (x, y).
void DrawSprite(Framebuffer& fb, int x, int y, uint8_t bits, const StripPalette& pal,
                Rgb windowColour) {
    const uint32_t lit = 0xFF000000u | ShownColour(pal.lit, windowColour);
    const uint32_t unlit = 0xFF000000u | ShownColour(pal.unlit, windowColour);
    const uint32_t back = 0xFF000000u | ShownColour(pal.background, windowColour);
    for (int k = 0; k < 8; ++k) {
        const uint32_t dot = (bits >> (7 - k)) & 1 ? lit : unlit;
        for (int row = 0; row < kCellHeight; ++row) {
            int py = y + k * kCellHeight + row;
            if (py < 0 || py >= fb.height) continue;
            DiscSpan span = DotDiscSpan(row);
            uint32_t* line = &fb.pixels[size_t(py) * fb.width];
            for (int col = 0; col < kCellWidth; ++col) {
                int px = x + col;
                if (px < 0 || px >= fb.width) continue;
                line[px] = (col >= span.first && col <= span.last) ? dot : back;
            }
        }
    }
}

}  // namespace

void Framebuffer::Fill(Rgb rgb) { std::fill(pixels.begin(), pixels.end(), 0xFF000000u | rgb); }

DiscSpan DotDiscSpan(int y) {
    if (y < kDiscTop || y >= kDiscTop + 18) return {1, 0};
    return kDisc[y - kDiscTop];
}

bool ShownBandWords(const DisplayState& d, int c, BandWords& out) {
    const uint64_t pos = d.ScrollPos;
    switch (d.DisplayKind) {
        case kKindComment:
        case kKindTimeBanner:
            out = {WordAt(d, pos + 2 * c), WordAt(d, pos + 2 * c + 1), DotStripMain, DotStripMain};
            return true;
        case kKindSplit:
            out = {d.HeadlineRow[c], WordAt(d, pos + c), DotStripMain, DotStripLower};
            return true;
        case kKindAnimation:
            out = {WordAt(d, pos + 2 * c + 1), WordAt(d, pos + 2 * c), DotStripMain, DotStripMain};
            return true;
        case kKindClock:
            out = {WordAt(d, 2 * c), WordAt(d, 2 * c + 1), DotStripMain, DotStripMain};
            return true;
        default:
            return false;
    }
}

void PaintPanel(const DisplayState& d, const PanelColours& colours, const PaintParams& p,
                Framebuffer& fb) {
    if (d.DisplayKind == kKindComment && !p.paintCommentKind) return;
    for (int c = 0; c < kPanelColumns; ++c) {
        BandWords w;
        if (!ShownBandWords(d, c, w)) return;
        const int x = p.originX + kColumnPitch * c;
        const int yUpper = p.originY;
        const int yLower = p.originY + 16 * kCellHeight;
        const StripPalette& up = colours.strips[w.upperStrip];
        const StripPalette& low = colours.strips[w.lowerStrip];
        DrawSprite(fb, x, yUpper, w.upper >> 8, up, p.systemWindowColour);
        DrawSprite(fb, x, yUpper + 8 * kCellHeight, w.upper & 0xFF, up, p.systemWindowColour);
        DrawSprite(fb, x, yLower, w.lower >> 8, low, p.systemWindowColour);
        DrawSprite(fb, x, yLower + 8 * kCellHeight, w.lower & 0xFF, low, p.systemWindowColour);
    }
}

}  // namespace glint
