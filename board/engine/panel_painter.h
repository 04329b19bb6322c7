// SPDX-License-Identifier: MIT
// Turns the display state into pixels: 48 x 32 round dots, each in a 20 x 24
// cell, columns 21 px apart, rows 24 px apart (the panel is 1007 x 768 px), or
// the same panel scaled to another size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display_state.h"
#include "led_palette.h"

namespace glint {

inline constexpr int kCellWidth = 20;
inline constexpr int kCellHeight = 24;
inline constexpr int kColumnPitch = 21;
inline constexpr int kDiscSize = 18;
inline constexpr int kPanelWidthPx = kColumnPitch * (kPanelColumns - 1) + kCellWidth;  // 1007
inline constexpr int kPanelHeightPx = kCellHeight * kPanelRows;                        // 768

// Pixels 0xFFRRGGBB, row-major; the layout of a 32-bit RGB image.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Framebuffer() = default;
    Framebuffer(int w, int h, Rgb fill = 0)
        : width(w), height(h), pixels(size_t(w) * h, 0xFF000000u | fill) {}
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
    void Fill(Rgb rgb);
};

// Inclusive horizontal span of the dot disc in row y of a cell; empty rows
// return first > last.
struct DiscSpan {
    int first;
    int last;
    bool operator==(const DiscSpan&) const = default;
};
// The fixed panel's disc: rows 3..20 of the 20 x 24 cell.
DiscSpan DotDiscSpan(int y);

// Where the dots go, relative to the panel origin. Cells never overlap and
// discs of neighbouring cells never touch.
struct PanelGeometry {
    int cellWidth = kCellWidth;
    int cellHeight = kCellHeight;
    int discSize = kDiscSize;
    std::array<int, kPanelColumns> columnX{};  // left edge of each column's cells
    std::array<int, kPanelRows> rowY{};        // top edge of each row's cells
    int width = 0;                             // the painted panel
    int height = 0;
    std::vector<DiscSpan> spans;  // the disc in each pixel row of a cell

    bool operator==(const PanelGeometry&) const = default;
};

// 20 x 24 cells, columns 21 px apart: the panel as it always was.
const PanelGeometry& FixedPanelGeometry();
// The fixed panel scaled by num / den: every length scaled and rounded down,
// the disc a circle as large as the scaled one that keeps one free pixel to
// its neighbours. A scale of 1 gives the fixed panel exactly.
PanelGeometry ScaledPanelGeometry(int num, int den);
// The largest scaled panel that fits width x height, with cells of at least
// 4 x 5 pixels.
PanelGeometry FittedPanelGeometry(int width, int height);

struct PaintParams {
    int originX = 0;  // panel origin in window pixels
    int originY = 0;
    Rgb systemWindowColour = kWhite;
    bool paintCommentKind = true;             // normal mode paints kind 0 only while Comment is on
    const PanelGeometry* geometry = nullptr;  // none: the fixed panel

    const PanelGeometry& Geometry() const { return geometry ? *geometry : FixedPanelGeometry(); }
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

// What one dot cell shows: its disc and the cell around it, 0xFFRRGGBB.
struct CellColours {
    uint32_t disc;
    uint32_t back;
    bool operator==(const CellColours&) const = default;
};
// Every cell of the panel, column by column: index = column * 32 + row.
using PanelCells = std::array<CellColours, kPanelColumns * kPanelRows>;

// The colours of every cell as PaintPanel would draw them now; false when it
// would draw nothing.
bool ShownCells(const DisplayState& d, const PanelColours& colours, const PaintParams& params,
                PanelCells& out);

// Draws one cell with its top-left corner at (x, y), cut to the framebuffer.
void PaintCell(Framebuffer& fb, const PanelGeometry& g, int x, int y, CellColours colours);
// Draws only the disc of the cell at (x, y); the pixels around it stay.
void PaintDisc(Framebuffer& fb, const PanelGeometry& g, int x, int y, uint32_t disc);

// Where the disc of a cell lies: its square bounds from the cell's corner.
inline int DiscOffsetX(const PanelGeometry& g) { return (g.cellWidth - g.discSize) / 2; }
inline int DiscOffsetY(const PanelGeometry& g) { return (g.cellHeight - g.discSize) / 2; }

}  // namespace glint
