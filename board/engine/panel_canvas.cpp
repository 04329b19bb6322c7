// SPDX-License-Identifier: MIT
#include "panel_canvas.h"

#include <algorithm>

namespace glint {
namespace {

// Keeps a record of the colours each dot cell shows and derives both the changed rectangles and
// the pixels from it. Update compares the display state with the record, stores the new colours
// and returns the differences; Draw only reads the record, so it shows a new state only after
// Update has run. Resize, EraseAll or a moved panel leave an erase pending, which the next Update
// turns into a full repaint. Layout cuts both window axes into spans, and must run again whenever
// size, origin or geometry changes, because Draw finds its cells through them.
PixelRect Clip(PixelRect r, int width, int height) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Compares the rectangles of a from aFrom to its end with b by horizontal position only; the
// caller checks the vertical fit.
bool SameSpans(const std::vector<PixelRect>& a, size_t aFrom, const std::vector<PixelRect>& b) {
    if (a.size() - aFrom != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[aFrom + i].x != b[i].x || a[aFrom + i].width != b[i].width) return false;
    return true;
}

}  // namespace

int PanelCanvas::JoinGap(const PanelGeometry& g) {
    // The fixed panel has pitch 987 / 47 = 21 and 756 / (21 * 18) = 2 joined cells; at double size
    // 756 / (42 * 36) gives 0. A tiny panel can have pitch 0, hence the divisor of at least 1.
    const int pitch = (g.columnX.back() - g.columnX.front()) / (kPanelColumns - 1);
    return std::min(kJoinGap, kJoinPixels / std::max(1, pitch * g.discSize));
}

void PanelCanvas::Resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    erase_ = true;
    Layout();
}

void PanelCanvas::Layout() {
    // Produces sorted spans that cover 0..limit without holes, which the binary search in Draw
    // needs. With origin 5, cells 20 wide and 21 apart, it starts {0,5,-1}, {5,25,0}, {25,26,-1}.
    // A cell outside the window is clamped to nothing and gets no span.
    auto cut = [](std::vector<Span>& spans, int origin, const auto& starts, int length, int limit) {
        spans.clear();
        int at = 0;
        for (size_t i = 0; i < starts.size(); ++i) {
            const int from = std::clamp(origin + starts[i], 0, limit);
            const int to = std::clamp(origin + starts[i] + length, 0, limit);
            if (from > at) spans.push_back({at, from, -1});
            if (to > from) spans.push_back({from, to, int(i)});
            at = std::max(at, to);
        }
        if (at < limit) spans.push_back({at, limit, -1});
    };
    cut(columns_, origin_[0], geometry_.columnX, geometry_.cellWidth, width_);
    cut(rows_, origin_[1], geometry_.rowY, geometry_.cellHeight, height_);
}

const PanelChanges& PanelCanvas::Update(const DisplayState& d, const PanelColours& colours,
                                        const PaintParams& params) {
    const PanelGeometry& g = params.Geometry();
    if (params.originX != origin_[0] || params.originY != origin_[1] || g != geometry_) {
        // The cells moved: what the window shows around them is stale too.
        origin_[0] = params.originX;
        origin_[1] = params.originY;
        geometry_ = g;
        erase_ = true;
        Layout();
    }
    PanelChanges& out = changes_;
    out.cells.clear();
    out.rects.clear();
    // Taken before the flag is cleared below, so the result still tells that this update erased.
    out.full = erase_;
    if (erase_) {
        background_ = 0xFF000000u | colours.windowBackgroundRgb;
        // Painted colours have alpha 0xFF, so after this reset every painted cell differs from the
        // record and is reported as a whole cell.
        shown_.fill(Bare());
        erase_ = false;
    }

    PanelCells now;
    // When the kind paints nothing, the record stays: old dots remain, or after an erase the cells
    // stay bare and Draw fills them with the background.
    if (ShownCells(d, colours, params, now)) {
        const int discX = DiscOffsetX(g), discY = DiscOffsetY(g);
        const int joinGap = JoinGap(g);
        size_t lastBand = 0;  // index of the last band's first rectangle
        for (int r = 0; r < kPanelRows; ++r) {
            // Note the row's changed cells.
            const size_t first = out.cells.size();
            bool wholeCells = false;
            for (int c = 0; c < kPanelColumns; ++c) {
                const size_t i = size_t(c * kPanelRows + r);
                if (now[i] == shown_[i]) continue;
                const bool whole = now[i].back != shown_[i].back;
                wholeCells |= whole;
                out.cells.push_back({c, r, whole, now[i]});
                shown_[i] = now[i];
            }
            if (out.cells.size() == first || out.full) continue;

            // The row's band: runs of changed columns (a gap of up to joinGap
            // unchanged cells joined in), all as high as the discs, or the
            // cells where a background changed.
            const int y = CellY(r);
            // One changed background makes the whole row's band cell-high, so its rectangles share
            // top and height. In the fixed panel that is 24 pixels from offset 0 instead of 18
            // from offset 3.
            const int top = y + (wholeCells ? 0 : discY);
            const int height = wholeCells ? g.cellHeight : g.discSize;
            const int inset = wholeCells ? 0 : discX;
            const int extent = wholeCells ? g.cellWidth : g.discSize;
            band_.clear();
            for (size_t k = first; k < out.cells.size();) {
                size_t last = k;
                // With joinGap 2, changed columns 3, 6 and 10 give the runs 3..6 and 10: a step of
                // 3 joins, a step of 4 does not.
                while (last + 1 < out.cells.size() &&
                       out.cells[last + 1].column - out.cells[last].column <= joinGap + 1)
                    ++last;
                const int left = CellX(out.cells[k].column) + inset;
                const int right = CellX(out.cells[last].column) + inset + extent;
                const PixelRect clipped = Clip({left, top, right - left, height}, width_, height_);
                if (clipped.width > 0 && clipped.height > 0) band_.push_back(clipped);
                k = last + 1;
            }
            if (band_.empty()) continue;
            // A band that continues the one above with the same spans extends it.
            std::vector<PixelRect>& rects = out.rects;
            const bool continues = !rects.empty() &&
                                   rects[lastBand].y + rects[lastBand].height == band_[0].y &&
                                   SameSpans(rects, lastBand, band_);
            if (continues) {
                // lastBand stays put and the heights grow, so a third matching row can extend the
                // same rectangles.
                for (size_t i = lastBand; i < rects.size(); ++i) rects[i].height += band_[0].height;
            } else {
                lastBand = rects.size();
                rects.insert(rects.end(), band_.begin(), band_.end());
            }
        }
    }
    if (out.full) {
        out.rects.clear();
        if (width_ > 0 && height_ > 0) out.rects.push_back({0, 0, width_, height_});
    }
    return out;
}

void PanelCanvas::Draw(PixelTarget& target, PixelRect area, DotSprites& sprites) const {
    area = Clip(area, width_, height_);
    const int x0 = std::max(area.x, target.x), y0 = std::max(area.y, target.y);
    const int x1 = std::min(area.x + area.width, target.x + target.width);
    const int y1 = std::min(area.y + area.height, target.y + target.height);
    if (x0 >= x1 || y0 >= y1) return;
    // The pictures must have the geometry of the last update, since the offsets below are computed
    // from it.
    sprites.SetGeometry(geometry_);
    auto firstAfter = [](const std::vector<Span>& spans, int at) {
        // Finds the first span ending after the given pixel; exclusive ends make pixel 20 skip a
        // span 0..20.
        return std::upper_bound(spans.begin(), spans.end(), at,
                                [](int v, const Span& s) { return v < s.to; });
    };
    for (auto row = firstAfter(rows_, y0); row != rows_.end() && row->from < y1; ++row) {
        const int by0 = std::max(row->from, y0), by1 = std::min(row->to, y1);
        for (auto col = firstAfter(columns_, x0); col != columns_.end() && col->from < x1; ++col) {
            const int bx0 = std::max(col->from, x0), bx1 = std::min(col->to, x1);
            // The index test comes first, since a gap's -1 must not reach the lookup in Shown.
            const CellColours cell =
                row->index < 0 || col->index < 0 ? Bare() : Shown(col->index, row->index);
            if (cell == Bare()) {
                FillPixels(target, bx0, by0, bx1 - bx0, by1 - by0, background_);
            } else {
                // The source offset is counted from the cell's true corner: a cell starting at -5
                // is copied from its picture's column 5.
                CopySprite(sprites.Cell(cell), bx0 - CellX(col->index), by0 - CellY(row->index),
                           bx1 - bx0, by1 - by0, target, bx0, by0);
            }
        }
    }
}

}  // namespace glint
