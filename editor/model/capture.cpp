// SPDX-License-Identifier: MIT
// Character capture on the glyph layer: the glyph walk, placement and the font test.
#include "capture.h"

#include <algorithm>

#include "cp932.h"

namespace glint {
namespace {

constexpr char kNoOutlineText[] = "TrueTypeの日本語を選んでください。";
constexpr char kTooLargeText[] = "フォントが大きすぎます。";
constexpr char kTestNoOutlineText[] = "日本語を選んでください。";
constexpr uint32_t kLowHalf = 0x0000FFFFu;

// Geometry of one capture size.
struct Layout {
    int bandRows;        // rows of the character band, also the black-box limit
    int columnsPerByte;  // cell width of a half-width character
    int fullCell;        // columns a full-width character clears
    int halfCell;        // columns a half-width character clears
    int halfPixels;      // pixels of a half-width glyph row that are placed
};
constexpr Layout kLayout16{16, 8, 16, 8, 8};
constexpr Layout kLayout32{32, 16, 32, 16, 32};

const Layout& LayoutOf(CaptureSize size) {
    return size == CaptureSize::Dots16 ? kLayout16 : kLayout32;
}

void ClearColumns(CaptureColumns& columns, int64_t first, int width) {
    for (int64_t c = std::max<int64_t>(first, 0); c < std::min<int64_t>(first + width, kAniColumns);
         ++c)
        columns[c] = 0;
}

void StopPreview(EditorState& s, EditorHost& host) {
    if (!s.previewRunning) return;
    host.StopPreviewTimer();
    s.previewRunning = false;
}

// Walks text with the font, reporting each failing character.
CaptureColumns WalkText(EditorState& s, EditorHost& host, std::unique_ptr<GlyphSource>& font,
                        CaptureSize size, const std::string& text) {
    CaptureColumns columns{};
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t p = 0; p < text.size();) {
        const bool full = p + 1 < text.size() && cp932::IsDoubleByte(bytes[p], bytes[p + 1]);
        const uint16_t code = full ? static_cast<uint16_t>(bytes[p] << 8 | bytes[p + 1]) : bytes[p];
        const int result = RenderCaptureGlyph(font, size, code, static_cast<int>(p), full, columns);
        if (result != kGlyphOk) {
            StopPreview(s, host);
            host.ShowWarning(result == kGlyphTooLarge ? kTooLargeText : kNoOutlineText,
                             kCaptureErrorCaption);
        }
        p += full ? 2 : 1;
    }
    return columns;
}

bool ChooseCaptureFont(EditorHost& host, CaptureState& c, CaptureSize size) {
    LogFont& logfont = size == CaptureSize::Dots16 ? c.logfont16 : c.logfont32;
    std::unique_ptr<GlyphSource>& font = size == CaptureSize::Dots16 ? c.font16 : c.font32;
    for (;;) {
        LogFont chosen = logfont;
        // Cancel leaves at once: a font that failed stays released, and the
        // next capture says so, rather than holding the user in the dialog.
        if (!host.ChooseFont(chosen)) return false;
        logfont = chosen;
        font = c.factory ? c.factory->Create(chosen) : nullptr;
        CaptureColumns scratch{};
        const int result = RenderCaptureGlyph(font, size, kFontTestCharacter, 0, true, scratch);
        if (result == kGlyphOk) return true;
        host.ShowWarning(result == kGlyphTooLarge ? kTooLargeText : kTestNoOutlineText,
                         kEditorErrorCaption);
    }
}

}  // namespace

void LoadCaptureFonts(CaptureState& c, const ProfileStore& store, GlyphSourceFactory& factory) {
    c.factory = &factory;
    c.logfont16 = LoadLogFont(store, kCaptureFontSection, -16);
    c.logfont32 = LoadLogFont(store, kCaptureFontSection, -32);
    c.font16 = factory.Create(c.logfont16);
    c.font32 = factory.Create(c.logfont32);
}

int RenderCaptureGlyph(std::unique_ptr<GlyphSource>& font, CaptureSize size, uint16_t code, int p,
                       bool fullWidth, CaptureColumns& columns) {
    const Layout& layout = LayoutOf(size);
    const Glyph* glyph = nullptr;
    if (!font || font->Request(code, glyph) != kGlyphOk || !glyph) {
        font.reset();
        return kGlyphCannotServe;
    }
    const auto limit = static_cast<uint32_t>(layout.bandRows);
    if (glyph->blackBoxX > limit || glyph->blackBoxY > limit) {
        font.reset();
        return kGlyphTooLarge;
    }
    const int64_t cell = int64_t{p} * layout.columnsPerByte;
    ClearColumns(columns, cell, fullWidth ? layout.fullCell : layout.halfCell);
    // A glyph reaching above the ascent starts on the band's first row
    // instead of losing its top.
    const int64_t top = std::max<int64_t>(0, int64_t{font->Ascent()} - glyph->originY);
    const uint32_t width =
        fullWidth ? glyph->blackBoxX : std::min<uint32_t>(glyph->blackBoxX, layout.halfPixels);
    for (uint32_t y = 0; y < glyph->blackBoxY; ++y) {
        const int64_t row = top + y;
        if (row >= layout.bandRows) break;
        for (uint32_t x = 0; x < width; ++x) {
            const int64_t column = cell + glyph->originX + x;
            if (column < 0 || column >= kAniColumns || !glyph->Pixel(x, y)) continue;
            columns[column] |= uint32_t{1} << (layout.bandRows - 1 - row);
        }
    }
    return kGlyphOk;
}

bool Capture16(EditorState& s, EditorHost& host, CaptureState& c, Started) {
    const CaptureColumns band = WalkText(s, host, c.font16, CaptureSize::Dots16, c.text16);
    AniScreen& screen = ActiveScreen(s, s.current);
    for (int i = 0; i < kAniColumns; ++i) screen[i] = band[i] & kLowHalf;
    host.RepaintGrid();
    s.modified = true;
    return true;
}

bool Capture32(EditorState& s, EditorHost& host, CaptureState& c, Started) {
    const CaptureColumns band = WalkText(s, host, c.font32, CaptureSize::Dots32, c.text32);
    ActiveScreen(s, s.current) = band;
    host.RepaintGrid();
    s.modified = true;
    return true;
}

bool ChooseCaptureFont16(EditorHost& host, CaptureState& c) {
    return ChooseCaptureFont(host, c, CaptureSize::Dots16);
}

bool ChooseCaptureFont32(EditorHost& host, CaptureState& c) {
    return ChooseCaptureFont(host, c, CaptureSize::Dots32);
}

std::string CaptureTextLimitMessage(int maxBytes) {
    return std::to_string(maxBytes) + " 文字以内で入力してください。";
}

}  // namespace glint
