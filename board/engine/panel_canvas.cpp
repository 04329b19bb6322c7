// SPDX-License-Identifier: MIT
#include "panel_canvas.h"

#include <algorithm>

namespace glint {
namespace {

// No painted cell has a zero alpha byte: marks cells the last fill left bare.
constexpr CellColours kBare{0, 0};

PixelRect Clip(PixelRect r, int width, int height) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool SameSpans(const std::vector<PixelRect>& a, size_t aFrom, const std::vector<PixelRect>& b) {
    if (a.size() - aFrom != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[aFrom + i].x != b[i].x || a[aFrom + i].width != b[i].width) return false;
    return true;
}

}  // namespace

void PanelCanvas::Resize(int width, int height) {
    if (width == fb_.width && height == fb_.height) return;
    fb_ = Framebuffer(std::max(0, width), std::max(0, height));
    erase_ = true;
}

std::vector<PixelRect> PanelCanvas::Update(const DisplayState& d, const PanelColours& colours,
                                           const PaintParams& params) {
    const PanelGeometry& g = params.Geometry();
    if (params.originX != origin_[0] || params.originY != origin_[1] || g != geometry_) {
        // The cells moved: what the window shows around them is stale too.
        origin_[0] = params.originX;
        origin_[1] = params.originY;
        geometry_ = g;
        erase_ = true;
    }
    const bool full = erase_;
    if (erase_) {
        fb_.Fill(colours.windowBackgroundRgb);
        shown_.fill(kBare);
        erase_ = false;
    }

    std::vector<PixelRect> rects;
    PanelCells now;
    if (!ShownCells(d, colours, params, now))
        return full ? std::vector<PixelRect>{{0, 0, fb_.width, fb_.height}} : rects;

    const int discX = DiscOffsetX(g), discY = DiscOffsetY(g);
    size_t lastBand = 0;  // index of the last band's first rectangle
    std::vector<PixelRect> band;
    for (int r = 0; r < kPanelRows; ++r) {
        // Draw the row's changed cells and note their columns.
        const int y = params.originY + g.rowY[size_t(r)];
        int changed[kPanelColumns];
        int count = 0;
        bool wholeCells = false;
        for (int c = 0; c < kPanelColumns; ++c) {
            const size_t i = size_t(c * kPanelRows + r);
            if (now[i] == shown_[i]) continue;
            const int x = params.originX + g.columnX[size_t(c)];
            if (now[i].back != shown_[i].back) {
                PaintCell(fb_, g, x, y, now[i]);
                wholeCells = true;
            } else {
                PaintDisc(fb_, g, x, y, now[i].disc);  // the rest of the cell stays
            }
            shown_[i] = now[i];
            changed[count++] = c;
        }
        if (count == 0 || full) continue;

        // The row's band: runs of changed columns (a gap of up to kJoinGap
        // unchanged cells joined in), all as high as the discs, or the cells
        // where a background changed.
        const int top = y + (wholeCells ? 0 : discY);
        const int height = wholeCells ? g.cellHeight : g.discSize;
        const int inset = wholeCells ? 0 : discX;
        const int extent = wholeCells ? g.cellWidth : g.discSize;
        band.clear();
        for (int k = 0; k < count;) {
            int last = k;
            while (last + 1 < count && changed[last + 1] - changed[last] <= kJoinGap + 1) ++last;
            const int left = params.originX + g.columnX[size_t(changed[k])] + inset;
            const int right = params.originX + g.columnX[size_t(changed[last])] + inset + extent;
            const PixelRect clipped =
                Clip({left, top, right - left, height}, fb_.width, fb_.height);
            if (clipped.width > 0 && clipped.height > 0) band.push_back(clipped);
            k = last + 1;
        }
        if (band.empty()) continue;
        // A band that continues the one above with the same spans extends it.
        const bool continues = !rects.empty() &&
                               rects[lastBand].y + rects[lastBand].height == band[0].y &&
                               SameSpans(rects, lastBand, band);
        if (continues) {
            for (size_t i = lastBand; i < rects.size(); ++i) rects[i].height += band[0].height;
        } else {
            lastBand = rects.size();
            rects.insert(rects.end(), band.begin(), band.end());
        }
    }
    if (full) return {{0, 0, fb_.width, fb_.height}};
    return rects;
}

}  // namespace glint
