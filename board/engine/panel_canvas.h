// What every dot cell of the window's pixels shows, so that a repaint draws
// only the dots that changed and tells the window which rectangles to put on
// screen. The pixels themselves live elsewhere (normally the window's own
// backing image); they are always exactly what a full repaint (fill on erase,
// then PaintPanel) would leave.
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

    // The size of the pixels painted into; a new size starts over: the next
    // update fills and draws everything.
    void Resize(int width, int height);
    // The next update fills the window background first (a background change,
    // or pixels that were lost or replaced).
    void EraseAll() { erase_ = true; }
    bool ErasePending() const { return erase_; }

    // Brings `pixels` (of the canvas's size, holding what the last update left
    // there) up to date and returns the rectangles that changed: the whole
    // canvas after an erase, otherwise one band per panel row with changes:
    // its runs of changed cells (gaps of up to kJoinGap unchanged cells joined
    // in), as high as the discs, or as the cells where a background changed.
    // The bands are in the window system's region form: sorted top to bottom
    // and left to right, every rectangle of a band as high as the band, none
    // touching another of its band, and a band that would continue the one
    // above with the same spans merged into it. Empty when nothing changed.
    std::vector<PixelRect> Update(const DisplayState& d, const PanelColours& colours,
                                  const PaintParams& params, const PixelView& pixels);
    // The rectangles the same Update would return, without painting.
    std::vector<PixelRect> Pending(const DisplayState& d, const PanelColours& colours,
                                   const PaintParams& params) const;
    // Draws what the pixels of the last update show into other pixels of the
    // same size, from nothing.
    void Redraw(const PixelView& pixels) const;

private:
    bool StartsOver(const PaintParams& params) const;
    // The bands of the cells where `now` differs from what is shown.
    std::vector<PixelRect> Bands(const PanelCells& now, const PaintParams& params) const;

    int width_ = 0;
    int height_ = 0;
    bool erase_ = true;
    Rgb background_ = 0;      // the fill of the last erase
    PanelCells shown_{};      // what each cell of the pixels shows
    int origin_[2] = {0, 0};  // where the cells of shown_ lie
    PanelGeometry geometry_ = FixedPanelGeometry();
};

}  // namespace glint
