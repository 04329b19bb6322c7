// SPDX-License-Identifier: MIT
#include "led_frame.h"

#include <algorithm>
#include <iterator>

namespace glint {

namespace {

// Every channel value scaled by brightness / 255, rounded.
BrightnessScale ScaleForBrightness(int brightness) {
    // Holding b to 0..255 keeps each result within a byte. Adding 127 before the division rounds:
    // at brightness 128, 255 gives 32767 / 255 = 128 and 1 gives 255 / 255 = 1.
    const int b = std::clamp(brightness, 0, kMaxBrightness);
    BrightnessScale scaled{};
    for (int v = 0; v < 256; ++v)
        scaled[size_t(v)] = uint8_t((v * b + kMaxBrightness / 2) / kMaxBrightness);
    return scaled;
}

}  // namespace

bool ShownLedFrame(const DisplayState& d, const PanelColours& colours, const PaintParams& params,
                   bool unlitBlack, LedFrame& out) {
    // A fresh builder writes every dot: its first frame is the frame from scratch.
    LedFrameBuilder builder(kMaxBrightness, unlitBlack);
    // out is assigned after Update succeeds, so a refusal leaves the caller's frame alone.
    if (!builder.Update(d, colours, params)) return false;
    out = builder.Frame();
    return true;
}

LedFrame ArrangeLedFrame(const LedFrame& frame, int brightness, LedLayout layout) {
    const BrightnessScale scaled = ScaleForBrightness(brightness);
    LedFrame out{};
    for (size_t i = 0; i < frame.size(); ++i) out[i] = scaled[frame[i]];
    if (layout == kLayoutSerpentine) ReverseOddRows(out.data(), kPanelColumns, kPanelRows);
    return out;
}

void ReverseOddRows(uint8_t* rgb, int width, int height) {
    for (int row = 1; row < height; row += 2) {
        // Dots swap as whole triples, which keeps R, G, B in order. A width of 48 swaps 0 with 47
        // up to 23 with 24; an odd width leaves its middle dot in place.
        uint8_t* first = rgb + size_t(row) * width * kLedChannels;
        for (int l = 0, r = width - 1; l < r; ++l, --r)
            std::swap_ranges(first + size_t(l) * kLedChannels, first + size_t(l + 1) * kLedChannels,
                             first + size_t(r) * kLedChannels);
    }
}

LedFrameBuilder::LedFrameBuilder(int brightness, bool unlitBlack)
    : scaled_(ScaleForBrightness(brightness)), unlitBlack_(unlitBlack) {}

void LedFrameBuilder::SetBrightness(int brightness) {
    scaled_ = ScaleForBrightness(brightness);
    // Brightness is not part of Column, so without this flag unchanged columns would keep bytes at
    // the old scale.
    whole_ = true;
}

bool LedFrameBuilder::Update(const DisplayState& d, const PanelColours& colours,
                             const PaintParams& params) {
    // Leaves built_ and whole_ untouched, so a rebuild that is due still happens at the next
    // Update that paints.
    if (d.DisplayKind == Kind::Comment && !params.paintCommentKind) return false;
    // Each strip's two colours, as shown and as sent, worked out once a frame.
    constexpr size_t kStrips = std::size(PanelColours{}.strips);
    Rgb lit[kStrips], unlit[kStrips];
    uint8_t litBytes[kStrips][kLedChannels], unlitBytes[kStrips][kLedChannels];
    for (size_t s = 0; s < kStrips; ++s) {
        lit[s] = ShownColour(colours.strips[s].lit, params.systemWindowColour);
        unlit[s] =
            unlitBlack_ ? 0 : ShownColour(colours.strips[s].unlit, params.systemWindowColour);
        for (int k = 0; k < kLedChannels; ++k) {
            // An Rgb holds red in bits 16..23: k = 0, 1, 2 shifts by 16, 8, 0 and gives R, G, B.
            const int shift = 8 * (kLedChannels - 1 - k);
            litBytes[s][k] = scaled_[(lit[s] >> shift) & 0xFF];
            unlitBytes[s][k] = scaled_[(unlit[s] >> shift) & 0xFF];
        }
    }
    constexpr size_t kRowBytes = size_t(kPanelColumns) * kLedChannels;
    uint8_t differs = 0;  // any byte of the frame changed
    for (int c = 0; c < kPanelColumns; ++c) {
        BandWords w{};
        if (!ShownBandWords(d, c, w)) return false;  // every column or none: the kind decides
        const size_t strips[2] = {size_t(w.upperStrip), size_t(w.lowerStrip)};
        const Column now{{w.upper, w.lower},
                         {lit[strips[0]], lit[strips[1]]},
                         {unlit[strips[0]], unlit[strips[1]]}};
        if (built_ && !whole_ && now == columns_[size_t(c)]) continue;
        columns_[size_t(c)] = now;
        // New words or colours may still give the same bytes (a colour no dot
        // of the column uses, brightness 0): only new bytes make a new frame.
        for (int band = 0; band < 2; ++band) {
            const uint8_t* on = litBytes[strips[band]];
            const uint8_t* off = unlitBytes[strips[band]];
            // Band 1 starts at row 16: its column 5 begins at byte 16 * 144 + 5 * 3 = 2319, and
            // each kRowBytes goes one row down.
            uint8_t* dot = &frame_[size_t(band * 16) * kRowBytes + size_t(c) * kLedChannels];
            for (int bit = 0; bit < 16; ++bit, dot += kRowBytes) {
                // The highest bit is the band's top row, so 0x8000 lights that row alone.
                const uint8_t* bytes = (now.words[band] >> (15 - bit)) & 1 ? on : off;
                for (int k = 0; k < kLedChannels; ++k) {
                    differs |= uint8_t(dot[k] ^ bytes[k]);
                    dot[k] = bytes[k];
                }
            }
        }
    }
    // frame_ starts zeroed, so an all-black first frame differs in no byte; !built_ still reports
    // it.
    const bool changed = differs != 0 || !built_;
    built_ = true;
    whole_ = false;
    return changed;
}

void LedFrameBuilder::SetUnlit(const PanelColours& colours, const PaintParams& params) {
    const Rgb unlit =
        unlitBlack_ ? 0
                    : ShownColour(colours.strips[DotStripMain].unlit, params.systemWindowColour);
    for (size_t i = 0; i < frame_.size(); i += kLedChannels)
        for (int k = 0; k < kLedChannels; ++k)
            frame_[i + size_t(k)] = scaled_[(unlit >> (8 * (kLedChannels - 1 - k))) & 0xFF];
    built_ = true;
    // columns_ still describes the picture before this one, so the next Update must not skip by
    // it. With built_ true, that Update reports a change just when some byte differs from the
    // unlit frame.
    whole_ = true;
}

}  // namespace glint
