// SPDX-License-Identifier: MIT
// The window's pixels kept between paints, with what every dot cell in them
// shows, so that a repaint draws only the dots that changed and tells the
// window which rectangles to put on screen. The pixels are always exactly what
// a full repaint (fill on erase, then PaintPanel) would leave.
#pragma once

#include <vector>

#include "panel_painter.h"

namespace glint {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

class PanelCanvas {
public:
    // Sending a few unchanged cells costs less than one more rectangle.
    static constexpr int kJoinGap = 2;

    // A new size starts over: the next update fills and draws everything.
    void Resize(int width, int height);
    // The next update fills the window background first (a background change
    // or an expose that lost the pixels).
    void EraseAll() { erase_ = true; }
    bool ErasePending() const { return erase_; }

    // Brings the pixels up to date and returns the rectangles that changed:
    // the whole canvas after an erase, otherwise one band per panel row with
    // changes: its runs of changed cells (gaps of up to kJoinGap unchanged
    // cells joined in), as high as the discs, or as the cells where a
    // background changed. The bands are in the window system's region form:
    // sorted top to bottom and left to right, every rectangle of a band as
    // high as the band, none touching another of its band, and a band that
    // would continue the one above with the same spans merged into it.
    // Empty when nothing changed.
    std::vector<PixelRect> Update(const DisplayState& d, const PanelColours& colours,
                                  const PaintParams& params);

    const Framebuffer& Pixels() const { return fb_; }

private:
    Framebuffer fb_;
    bool erase_ = true;
    PanelCells shown_{};      // what each cell of fb_ shows
    int origin_[2] = {0, 0};  // where the cells of shown_ lie
    PanelGeometry geometry_ = FixedPanelGeometry();
};

}  // namespace glint
