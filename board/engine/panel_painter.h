// Turns the display state into pixels: 48 x 32 round dots, each in a 20 x 24
// cell, columns 21 px apart, rows 24 px apart (the panel is 1007 x 768 px).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display_state.h"
#include "led_palette.h"

namespace glint {

inline constexpr int kCellWidth = 20;
inline constexpr int kCellHeight = 24;
inline constexpr int kColumnPitch = 21;
inline constexpr int kPanelWidthPx = kColumnPitch * (kPanelColumns - 1) + kCellWidth;  // 1007
inline constexpr int kPanelHeightPx = kCellHeight * kPanelRows;                       // 768

// Pixels 0xFFRRGGBB, row-major; the layout of a 32-bit RGB image.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Framebuffer() = default;
    Framebuffer(int w, int h, Rgb fill = 0) : width(w), height(h), pixels(size_t(w) * h, 0xFF000000u | fill) {}
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
    void Fill(Rgb rgb);
};

// Inclusive horizontal span of the dot disc in row y of a cell; empty rows
// (outside 3..20) return first > last.
struct DiscSpan {
    int first;
    int last;
};
DiscSpan DotDiscSpan(int y);

struct PaintParams {
    int originX = 0;  // panel origin in window pixels
    int originY = 0;
    Rgb systemWindowColour = kWhite;
    bool paintCommentKind = true;  // normal mode paints kind 0 only while Comment is on
};

// Draws the panel as the display kind says; an unknown kind draws nothing and
// pixels outside the dots are left as they are (repaints do not erase).
void PaintPanel(const DisplayState& d, const PanelColours& colours, const PaintParams& params,
                Framebuffer& fb);

// The band words shown at column c (upper, lower) and the strips they use, or
// false when the kind paints nothing.
struct BandWords {
    uint16_t upper;
    uint16_t lower;
    Strip upperStrip;
    Strip lowerStrip;
};
bool ShownBandWords(const DisplayState& d, int column, BandWords& out);

}  // namespace glint
