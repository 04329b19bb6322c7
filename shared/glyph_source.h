// SPDX-License-Identifier: MIT
// Glyph bitmaps and text metrics of one font, as the signboard's rasteriser
// needs them: a black box of 1-bit rows, placed by the font's ascent and the
// glyph's origin. Pixel coordinates; y grows downwards inside the bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "log_font.h"

namespace glint {

// Request results. kGlyphTooLarge is decided by the rasteriser against its
// cell limit (16 or 32); a source only answers kGlyphOk or kGlyphCannotServe.
inline constexpr int kGlyphOk = 0;
inline constexpr int kGlyphCannotServe = 1;
inline constexpr int kGlyphTooLarge = 2;

struct Glyph {
    uint32_t blackBoxX = 0;  // bitmap width in pixels; 0 for a blank glyph
    uint32_t blackBoxY = 0;  // bitmap height in rows; 0 for a blank glyph
    int32_t originX = 0;     // left edge of the black box from the pen position
    int32_t originY = 0;     // top edge of the black box above the baseline
    // blackBoxY rows of Pitch() bytes each; pixel x of row r is
    // bit (7 - x % 8) of byte r * Pitch() + x / 8 (1 = ink). Padding bits are 0.
    std::vector<uint8_t> bits;

    uint32_t Pitch() const { return (blackBoxX + 31) / 32 * 4; }
    bool Pixel(uint32_t x, uint32_t row) const {
        return (bits[row * Pitch() + x / 8] >> (7 - x % 8)) & 1;
    }
    // A clear bitmap of w x h pixels.
    void Allocate(uint32_t w, uint32_t h) {
        blackBoxX = w;
        blackBoxY = h;
        bits.assign(size_t{Pitch()} * h, 0);
    }
    void SetPixel(uint32_t x, uint32_t row) {
        bits[row * Pitch() + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;

    // Pixels from the top of a text line to the baseline (tmAscent).
    virtual int32_t Ascent() const = 0;

    // Glyph of a cp932 character code: one byte (0x00..0xFF) or lead << 8 | trail.
    // kGlyphOk fills glyph (a character the font lacks is a blank glyph);
    // kGlyphCannotServe means the font as a whole is unusable (not loadable,
    // not scalable, no Japanese coverage) and every request answers so.
    // The pointer stays valid until the next request or the source's end.
    virtual int Request(uint16_t code, const Glyph*& glyph) = 0;
};

// Makes glyph sources from logical font requests. Sources it creates may
// share the factory's caches: the factory must outlive them.
class GlyphSourceFactory {
public:
    virtual ~GlyphSourceFactory() = default;
    // Never null; a font that cannot serve answers kGlyphCannotServe.
    virtual std::unique_ptr<GlyphSource> Create(const LogFont& font) = 0;
};

}  // namespace glint
