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
    // A new size starts over: the next update fills and draws everything.
    void Resize(int width, int height);
    // The next update fills the window background first (a background change
    // or an expose that lost the pixels).
    void EraseAll() { erase_ = true; }
    bool ErasePending() const { return erase_; }

    // Brings the pixels up to date and returns the rectangles that changed:
    // the whole canvas after an erase, otherwise one rectangle per run of
    // changed cells in a column, runs of neighbouring columns with the same
    // rows joined. Empty when nothing changed.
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
