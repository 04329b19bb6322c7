// SPDX-License-Identifier: MIT
// Scripted fonts for rasteriser tests, and the dots they left on the board.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board.h"
#include "glyph_source.h"

namespace glint::testing {

// A glyph of w x h pixels, every pixel inked unless ink says otherwise.
inline Glyph MakeGlyph(uint32_t w, uint32_t h, int32_t originX, int32_t originY,
                       bool (*ink)(uint32_t x, uint32_t r) = nullptr) {
    Glyph g;
    g.Allocate(w, h);
    g.originX = originX;
    g.originY = originY;
    for (uint32_t r = 0; r < h; ++r)
        for (uint32_t x = 0; x < w; ++x)
            if (!ink || ink(x, r)) g.SetPixel(x, r);
    return g;
}

// What a scripted face answers: a fixed glyph per code, a default for the rest.
struct FakeFace {
    int32_t ascent = 14;
    bool cannotServe = false;
    std::map<uint16_t, Glyph> glyphs;
    Glyph fallback;  // blank unless set
};

class FakeGlyphSource : public GlyphSource {
public:
    FakeGlyphSource(const FakeFace* face, std::vector<uint16_t>* requests)
        : face_(face), requests_(requests) {}
    int32_t Ascent() const override { return face_->ascent; }
    int Request(uint16_t code, const Glyph*& glyph) override {
        requests_->push_back(code);
        if (face_->cannotServe) return kGlyphCannotServe;
        auto it = face_->glyphs.find(code);
        glyph = it != face_->glyphs.end() ? &it->second : &face_->fallback;
        return kGlyphOk;
    }

private:
    const FakeFace* face_;
    std::vector<uint16_t>* requests_;
};

// Faces by face name; an unknown name cannot serve. Requests of every source
// it made are logged per face name.
class FakeGlyphFactory : public GlyphSourceFactory {
public:
    std::map<std::string, FakeFace> faces;
    std::map<std::string, std::vector<uint16_t>> requests;
    std::vector<LogFont> created;

    std::unique_ptr<GlyphSource> Create(const LogFont& font) override {
        created.push_back(font);
        static const FakeFace kUnusable = [] {
            FakeFace f;
            f.cannotServe = true;
            return f;
        }();
        auto it = faces.find(font.lfFaceName);
        const FakeFace* face = it != faces.end() ? &it->second : &kUnusable;
        return std::make_unique<FakeGlyphSource>(face, &requests[font.lfFaceName]);
    }
};

// Dot at (column, row) of the 32-dot layout and of the 16-dot layout.
inline bool Dot32(const Board& b, int64_t column, int row) {
    const auto& s = b.display.ColumnStore;
    return row < 16 ? (s[2 * column] >> (15 - row)) & 1 : (s[2 * column + 1] >> (31 - row)) & 1;
}
inline bool Dot16(const Board& b, int64_t column, int row) {
    return (b.display.ColumnStore[column] >> (15 - row)) & 1;
}

}  // namespace glint::testing
