// SPDX-License-Identifier: MIT
// Pre-drawn dot cells: one picture per pair of colours a cell shows, at the
// panel's geometry, so that drawing a changed dot is one copy of a cached
// picture however large the dots are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "panel_painter.h"

namespace glint {

// Window pixels to draw into: `bits` holds window pixel (x, y) at its start,
// `stride` pixels a line.
struct PixelTarget {
    uint32_t* bits = nullptr;
    size_t stride = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class DotSprites {
public:
    // Pictures of another geometry start over.
    void SetGeometry(const PanelGeometry& g);
    const PanelGeometry& Geometry() const { return geometry_; }

    // The whole cell in these colours, as PaintCell draws it; its disc's
    // square lies at (DiscOffsetX, DiscOffsetY). The reference holds until
    // the geometry changes or more than kMaxPictures are asked for.
    const Framebuffer& Cell(CellColours colours);
    size_t Count() const { return cells_.size(); }

    // A panel has at most nine disc and nine background colours; anything
    // beyond that starts over rather than grow.
    static constexpr size_t kMaxPictures = 128;

private:
    PanelGeometry geometry_ = FixedPanelGeometry();
    std::deque<std::pair<CellColours, Framebuffer>> cells_;  // references stay valid
};

// Copies the part of `sprite` from (sx, sy), width x height, to window pixel
// (x, y) of the target; the caller keeps it inside both.
void CopySprite(const Framebuffer& sprite, int sx, int sy, int width, int height, PixelTarget& to,
                int x, int y);
// Fills width x height from window pixel (x, y); inside the target.
void FillPixels(PixelTarget& to, int x, int y, int width, int height, uint32_t pixel);

}  // namespace glint
