// SPDX-License-Identifier: MIT
// The 48 x 32 dot colours as the RGB bytes LED matrices take: the frame the
// panel shows, its brightness and wiring order, kept up to date from the dots
// that changed. Pure; the sockets live in the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "display_state.h"
#include "led_palette.h"
#include "panel_painter.h"

namespace glint {

inline constexpr int kLedChannels = 3;  // R, G, B, 8 bits each
inline constexpr size_t kLedFrameBytes = size_t(kPanelColumns) * kPanelRows * kLedChannels;
inline constexpr int kMaxBrightness = 255;

enum LedLayout : int {
    kLayoutRows = 0,        // row by row from the top-left
    kLayoutSerpentine = 1,  // every second row runs right to left, as matrices are often wired
};

// RGB of every dot, row by row from the top-left (index (row * 48 + column) * 3).
using LedFrame = std::array<uint8_t, kLedFrameBytes>;

// The dot colours the panel shows now: lit dots in their lit colour, unlit
// dots in their unlit colour or black. False when the panel would paint
// nothing (its dots keep what they showed), leaving `out` as it was. The
// first frame of a LedFrameBuilder at full brightness: the colour of a dot
// is chosen in one place.
bool ShownLedFrame(const DisplayState& d, const PanelColours& colours, const PaintParams& params,
                   bool unlitBlack, LedFrame& out);

// The frame with every channel scaled by brightness / 255 (rounded), in the
// order the LEDs are wired.
LedFrame ArrangeLedFrame(const LedFrame& frame, int brightness, LedLayout layout);

// Turns serpentine wiring order into row order and back (the same operation):
// every second row of `width` x `height` RGB dots reversed in place.
void ReverseOddRows(uint8_t* rgb, int width, int height);

// A channel value 0..255 at one brightness.
using BrightnessScale = std::array<uint8_t, 256>;

// The frame the LEDs are sent (row order, brightness applied), kept up to
// date from the dots that changed: a column whose band words and colours are
// those it was last built from is not written again. After every update the
// frame a fresh builder would make from the same panel; nothing is allocated.
class LedFrameBuilder {
public:
    LedFrameBuilder(int brightness, bool unlitBlack);
    // True when the frame changed; false when it is the same or the panel
    // would paint nothing (the last frame stands).
    bool Update(const DisplayState& d, const PanelColours& colours, const PaintParams& params);
    // Every dot unlit, in the main strip's unlit colour (black with
    // UnlitBlack): what a matrix shows when the board stops. The next Update
    // builds the whole frame again.
    void SetUnlit(const PanelColours& colours, const PaintParams& params);
    // Every channel scaled by brightness / 255 from the next Update on, which
    // builds the whole frame again.
    void SetBrightness(int brightness);
    // Whether any frame has been built yet.
    bool HasFrame() const { return built_; }
    const LedFrame& Frame() const { return frame_; }

private:
    struct Column {
        uint16_t words[2];
        Rgb lit[2];
        Rgb unlit[2];
        bool operator==(const Column&) const = default;
    };
    std::array<Column, kPanelColumns> columns_{};
    BrightnessScale scaled_;
    LedFrame frame_{};
    bool unlitBlack_;
    bool built_ = false;
    bool whole_ = false;  // the frame no longer matches columns_
};

}  // namespace glint
