// SPDX-License-Identifier: MIT
// What the window shows between paints: which colours every dot cell shows,
// where the cells lie and the background around them. A repaint finds the
// cells that changed and the rectangles to put on screen; any part of the
// window is drawn again from that record and the cells' pictures, always
// exactly what a full repaint (fill on erase, then PaintPanel) would leave.
// No window-sized pixels are kept.
#pragma once

#include <cstdint>
#include <vector>

#include "dot_sprites.h"
#include "panel_painter.h"

namespace glint {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// One cell that changed: its disc only, or the whole cell where its
// background changed.
struct ChangedCell {
    int column;
    int row;
    bool wholeCell;
    CellColours colours;
};

struct PanelChanges {
    bool full = false;               // fill the window, then every cell
    std::vector<ChangedCell> cells;  // otherwise the cells that changed
    // Where the window changed, in the window system's region form (see
    // PanelCanvas::Update); the whole window when full.
    std::vector<PixelRect> rects;
    bool Empty() const { return rects.empty(); }
};

class PanelCanvas {
public:
    // Sending a few unchanged cells costs less than one more rectangle while
    // they are small: up to kJoinGap cells, kJoinPixels pixels of disc band
    // in all (two cells of the fixed panel; none of a 4K one).
    static constexpr int kJoinGap = 2;
    static constexpr int kJoinPixels = kJoinGap * kColumnPitch * kDiscSize;
    // The unchanged cells joined into a run at this geometry.
    static int JoinGap(const PanelGeometry& g);

    // A new size starts over: the next update fills and draws everything.
    void Resize(int width, int height);
    // The next update fills the window background first (a background change
    // or an expose that lost the pixels).
    void EraseAll() { erase_ = true; }
    bool ErasePending() const { return erase_; }

    // Brings the record up to date and returns what changed: the whole
    // window after an erase, otherwise the changed cells and one band per
    // panel row with changes: its runs of changed cells (gaps of up to
    // JoinGap unchanged cells joined in), as high as the discs, or as the
    // cells where a background changed. The bands are sorted top to bottom
    // and left to right, every rectangle of a band as high as the band, none
    // touching another of its band, and a band that would continue the one
    // above with the same spans merged into it. Valid until the next update.
    const PanelChanges& Update(const DisplayState& d, const PanelColours& colours,
                               const PaintParams& params);

    // Draws what the window shows inside `area` (cut to the window and the
    // target) into the target, from the cells' pictures.
    void Draw(PixelTarget& target, PixelRect area, DotSprites& sprites) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t Background() const { return background_; }
    const PanelGeometry& Geometry() const { return geometry_; }
    // Window pixel of a cell's top-left corner.
    int CellX(int column) const { return origin_[0] + geometry_.columnX[size_t(column)]; }
    int CellY(int row) const { return origin_[1] + geometry_.rowY[size_t(row)]; }
    // What a cell shows; Bare() when the last fill left it empty.
    CellColours Shown(int column, int row) const {
        return shown_[size_t(column * kPanelRows + row)];
    }
    static constexpr CellColours Bare() { return {0, 0}; }  // no painted cell has alpha 0

private:
    // Spans of window pixels along one axis: a cell's index, or -1 between cells.
    struct Span {
        int from;
        int to;  // exclusive
        int index;
    };
    void Layout();

    int width_ = 0;
    int height_ = 0;
    bool erase_ = true;
    uint32_t background_ = 0xFF000000u;  // the last fill
    PanelCells shown_{};                 // what each cell shows
    int origin_[2] = {0, 0};             // where the cells of shown_ lie
    PanelGeometry geometry_ = FixedPanelGeometry();
    std::vector<Span> columns_;  // the window's width cut into cells and gaps
    std::vector<Span> rows_;
    PanelChanges changes_;
    std::vector<PixelRect> band_;
};

}  // namespace glint
