#include "panel_canvas.h"

#include <algorithm>

namespace glint {
namespace {

// No painted cell has a zero alpha byte: marks cells the last fill left bare.
constexpr CellColours kBare{0, 0};

struct RowRun {
    int first;
    int last;
    size_t rect;  // index of the rectangle it belongs to
};

PixelRect Clip(PixelRect r, int width, int height) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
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
    if (ShownCells(d, colours, params, now)) {
        std::vector<RowRun> previous, current;
        for (int c = 0; c < kPanelColumns; ++c) {
            current.clear();
            const int x = params.originX + g.columnX[size_t(c)];
            for (int r = 0; r < kPanelRows; ++r) {
                const size_t i = size_t(c * kPanelRows + r);
                if (now[i] == shown_[i]) continue;
                PaintCell(fb_, g, x, params.originY + g.rowY[size_t(r)], now[i]);
                shown_[i] = now[i];
                if (!current.empty() && current.back().last == r - 1) {
                    current.back().last = r;
                } else {
                    current.push_back({r, r, 0});
                }
            }
            for (RowRun& run : current) {
                auto same = std::find_if(previous.begin(), previous.end(), [&](const RowRun& p) {
                    return p.first == run.first && p.last == run.last;
                });
                if (same != previous.end()) {
                    run.rect = same->rect;
                    rects[run.rect].width = x + g.cellWidth - rects[run.rect].x;
                } else {
                    run.rect = rects.size();
                    const int y = params.originY + g.rowY[size_t(run.first)];
                    rects.push_back({x, y, g.cellWidth,
                                     params.originY + g.rowY[size_t(run.last)] + g.cellHeight - y});
                }
            }
            std::swap(previous, current);
        }
    }
    if (full) return {{0, 0, fb_.width, fb_.height}};
    std::vector<PixelRect> shown;
    for (const PixelRect& r : rects) {
        const PixelRect clipped = Clip(r, fb_.width, fb_.height);
        if (clipped.width > 0 && clipped.height > 0) shown.push_back(clipped);
    }
    return shown;
}

}  // namespace glint
