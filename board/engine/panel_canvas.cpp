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

size_t CellIndex(int column, int row) { return size_t(column * kPanelRows + row); }

}  // namespace

void PanelCanvas::Resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    erase_ = true;
}

bool PanelCanvas::StartsOver(const PaintParams& params) const {
    // Cells that moved leave what the window shows around them stale too.
    return erase_ || params.originX != origin_[0] || params.originY != origin_[1] ||
           params.Geometry() != geometry_;
}

std::vector<PixelRect> PanelCanvas::Pending(const DisplayState& d, const PanelColours& colours,
                                            const PaintParams& params) const {
    if (StartsOver(params)) return {{0, 0, width_, height_}};
    PanelCells now;
    if (!ShownCells(d, colours, params, now)) return {};
    return Bands(now, params);
}

std::vector<PixelRect> PanelCanvas::Update(const DisplayState& d, const PanelColours& colours,
                                           const PaintParams& params, const PixelView& pixels) {
    const bool full = StartsOver(params);
    if (full) {
        origin_[0] = params.originX;
        origin_[1] = params.originY;
        geometry_ = params.Geometry();
        background_ = colours.windowBackgroundRgb;
        FillPixels(pixels, background_);
        shown_.fill(kBare);
        erase_ = false;
    }
    std::vector<PixelRect> rects;
    if (full) rects.push_back({0, 0, width_, height_});
    PanelCells now;
    if (!ShownCells(d, colours, params, now)) return rects;
    if (!full) rects = Bands(now, params);

    // Row by row across the panel, so that the writes keep to consecutive
    // memory: a cell whose background changed is drawn whole, otherwise only
    // its disc (the rest of the cell stays).
    const PanelGeometry& g = geometry_;
    const int discTop = DiscOffsetY(g), discEnd = discTop + g.discSize;
    for (int r = 0; r < kPanelRows; ++r) {
        int changed[kPanelColumns];
        bool whole[kPanelColumns];
        int count = 0;
        bool anyWhole = false;
        for (int c = 0; c < kPanelColumns; ++c) {
            const size_t i = CellIndex(c, r);
            if (now[i] == shown_[i]) continue;
            whole[count] = now[i].back != shown_[i].back;
            anyWhole |= whole[count];
            changed[count++] = c;
        }
        if (count == 0) continue;
        const int y = origin_[1] + g.rowY[size_t(r)];
        const int first = anyWhole ? 0 : discTop, end = anyWhole ? g.cellHeight : discEnd;
        for (int row = first; row < end; ++row) {
            const bool inDisc = row >= discTop && row < discEnd;
            for (int k = 0; k < count; ++k) {
                if (!whole[k] && !inDisc) continue;
                const int c = changed[k];
                PaintCellRow(pixels, g, origin_[0] + g.columnX[size_t(c)], y, row,
                             now[CellIndex(c, r)], !whole[k]);
            }
        }
        for (int k = 0; k < count; ++k)
            shown_[CellIndex(changed[k], r)] = now[CellIndex(changed[k], r)];
    }
    return rects;
}

std::vector<PixelRect> PanelCanvas::Bands(const PanelCells& now, const PaintParams& params) const {
    const PanelGeometry& g = params.Geometry();
    const int discX = DiscOffsetX(g), discY = DiscOffsetY(g);
    std::vector<PixelRect> rects;
    size_t lastBand = 0;  // index of the last band's first rectangle
    std::vector<PixelRect> band;
    for (int r = 0; r < kPanelRows; ++r) {
        int changed[kPanelColumns];
        int count = 0;
        bool wholeCells = false;
        for (int c = 0; c < kPanelColumns; ++c) {
            const size_t i = CellIndex(c, r);
            if (now[i] == shown_[i]) continue;
            wholeCells |= now[i].back != shown_[i].back;
            changed[count++] = c;
        }
        if (count == 0) continue;

        // The row's band: runs of changed columns (a gap of up to kJoinGap
        // unchanged cells joined in), all as high as the discs, or the cells
        // where a background changed.
        const int y = params.originY + g.rowY[size_t(r)];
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
            const PixelRect clipped = Clip({left, top, right - left, height}, width_, height_);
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
    return rects;
}

void PanelCanvas::Redraw(const PixelView& pixels) const {
    FillPixels(pixels, background_);
    const PanelGeometry& g = geometry_;
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r)
            if (shown_[CellIndex(c, r)] != kBare)
                PaintCell(pixels, g, origin_[0] + g.columnX[size_t(c)],
                          origin_[1] + g.rowY[size_t(r)], shown_[CellIndex(c, r)]);
}

}  // namespace glint
