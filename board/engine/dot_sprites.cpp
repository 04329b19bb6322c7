// SPDX-License-Identifier: MIT
#include "dot_sprites.h"

#include <algorithm>
#include <cstring>

namespace glint {

void DotSprites::SetGeometry(const PanelGeometry& g) {
    if (g == geometry_) return;
    geometry_ = g;
    cells_.clear();
}

const Framebuffer& DotSprites::Cell(CellColours colours) {
    for (const auto& [key, picture] : cells_)
        if (key == colours) return picture;
    if (cells_.size() >= kMaxPictures) cells_.clear();
    Framebuffer picture(geometry_.cellWidth, geometry_.cellHeight);
    PaintCell(picture, geometry_, 0, 0, colours);
    cells_.emplace_back(colours, std::move(picture));
    return cells_.back().second;
}

void CopySprite(const Framebuffer& sprite, int sx, int sy, int width, int height, PixelTarget& to,
                int x, int y) {
    for (int row = 0; row < height; ++row)
        std::memcpy(to.bits + size_t(y - to.y + row) * to.stride + size_t(x - to.x),
                    &sprite.pixels[size_t(sy + row) * size_t(sprite.width) + size_t(sx)],
                    size_t(width) * 4);
}

void FillPixels(PixelTarget& to, int x, int y, int width, int height, uint32_t pixel) {
    for (int row = 0; row < height; ++row) {
        uint32_t* line = to.bits + size_t(y - to.y + row) * to.stride + size_t(x - to.x);
        std::fill(line, line + width, pixel);
    }
}

}  // namespace glint
