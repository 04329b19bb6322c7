// SPDX-License-Identifier: MIT
// Glyph sources on FreeType with fontconfig resolving the face: the Linux
// stand-in for a GDI font with GetGlyphOutline(GGO_BITMAP).
//
// A LogFont becomes a fontconfig pattern (family, pixel size, weight, slant,
// lang=ja). Windows Japanese face names ("ＭＳ ゴシック", "MS Mincho" ...) go
// through our own alias table to the IPA faces (Noto CJK JP as a fallback),
// because the system's name matching maps them to fonts without kanji.
// Bitmaps are rendered monochrome with fixed load flags so they repeat exactly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "glyph_source.h"

namespace glint {

// Rendered glyphs kept per source; a 2304-byte text needs at most 2304.
inline constexpr size_t kGlyphCacheEntries = 4096;

class FreeTypeGlyphSourceFactory : public GlyphSourceFactory {
public:
    FreeTypeGlyphSourceFactory();
    ~FreeTypeGlyphSourceFactory() override;
    FreeTypeGlyphSourceFactory(const FreeTypeGlyphSourceFactory&) = delete;
    FreeTypeGlyphSourceFactory& operator=(const FreeTypeGlyphSourceFactory&) = delete;

    // The sources share the factory's faces and keep them alive on their own.
    std::unique_ptr<GlyphSource> Create(const LogFont& font) override;

    // The font file that a request resolves to (empty when none); for tests
    // and diagnostics.
    std::string ResolvedFile(const LogFont& font);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// UTF-8 family names tried for a Windows face name (cp932 bytes); empty when
// the name is not one of the aliased Windows faces.
std::vector<std::string> AliasFamilies(const std::string& faceNameCp932);

// Pixel em size of a request: -lfHeight for character heights, a cell height
// scaled by em / (ascent + descent) for positive heights.
int PixelSizeFor(int32_t lfHeight, double cellToEm);

}  // namespace glint
