// SPDX-License-Identifier: MIT
// The signboard's three glyph fonts: 16-dot and 32-dot from the settings, and
// the fixed clock font. A null source is a deleted font (a glyph error deletes
// it; the rasteriser then asks the user for another).
//
// The program (and a test) makes a Board, then gives it fonts:
//     FreeTypeGlyphSourceFactory factory;       // or a test's own factory
//     board.CreateFonts(factory);               // must outlive the board's fonts
#pragma once

#include <memory>

#include "display_settings.h"
#include "glyph_source.h"
#include "log_font.h"

namespace glint {

inline constexpr int32_t kClockFontHeight = -16;

struct BoardFonts {
    GlyphSourceFactory* factory = nullptr;  // not owned
    std::unique_ptr<GlyphSource> font16;
    std::unique_ptr<GlyphSource> font32;
    std::unique_ptr<GlyphSource> clockFont;  // made once, never remade

    // At construction: both fonts from the settings and the clock font.
    void Create(GlyphSourceFactory& f, const DisplaySettings& settings) {
        factory = &f;
        Recreate(settings);
        clockFont = f.Create(DefaultLogFont(kClockFontHeight));
    }

    // After the settings dialog: the 16-dot and 32-dot fonts again.
    void Recreate(const DisplaySettings& settings) {
        if (!factory) return;
        font16 = factory->Create(settings.font16);
        font32 = factory->Create(settings.font32);
    }

    std::unique_ptr<GlyphSource> Make(const LogFont& font) {
        return factory ? factory->Create(font) : nullptr;
    }
};

}  // namespace glint
