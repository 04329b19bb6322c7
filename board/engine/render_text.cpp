// SPDX-License-Identifier: MIT
#include "render_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cp932.h"

namespace glint {
namespace {

constexpr uint32_t kCellColumns16 = 8;   // half-width cell, 16-dot text
constexpr uint32_t kCellColumns32 = 16;  // half-width cell, 32-dot text
constexpr uint32_t kLimit16 = 16;        // largest black box, 16-dot font and clock font
constexpr uint32_t kLimit32 = 32;
constexpr int kBandRows = 16;
constexpr uint32_t kLeadOutUnits32 = 12;  // BlankColumns unit TextLength * 4 + 12
constexpr uint32_t kUnitsPerCell32 = 4;
constexpr uint32_t kLeadOutUnits16 = 6;  // BlankColumns16 unit TextLength + 6

constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kSpace = 0x20;
constexpr uint16_t kFullWidthSpace = 0x8140;

constexpr char kFontCaption[] = "電光掲示板";
constexpr char kNoOutlineMessage[] = "TrueTypeの日本語を選んでください。";
constexpr char kTooLargeMessage[] = "フォントが大きすぎます。";

// Cell arithmetic of one text size: the cell of byte n is
// n + lineWeight * L + tabWeight * T; LF and TAB fill that many cells.
struct TextLayout {
    bool dots32;
    uint32_t lineWeight;
    uint32_t tabWeight;
    uint32_t lineCells;
    uint32_t tabCells;
};
constexpr TextLayout kLayout32{true, 2, 1, 3, 2};
constexpr TextLayout kLayout16{false, 4, 2, 5, 3};

using Store = ColumnWords;

void ClearWords(Store& store, uint64_t first, uint64_t count) {
    std::ranges::fill(store.Span(first, count), 0);
}

void OrWord(Store& store, int64_t word, uint16_t bits) {
    // Spill and odd fonts may reach past the store's ends: never write there.
    if (bits == 0 || word < 0 || word >= static_cast<int64_t>(store.size())) return;
    store[word] |= bits;
}

// A glyph reaching above the line (its origin higher than the font's ascent,
// e.g. a full-width macron) is moved down onto the first row rather than cut.
int64_t TopRow(int32_t ascent, const Glyph& g) {
    return std::max<int64_t>(0, int64_t{ascent} - g.originY);
}

// The glyph turned on its side: for each of its first `columns` columns, the
// ink of line rows 0..31 (bit 31 = row 0), the glyph's top at line row `top`.
// The rows are laid out as 32 words and the 32 x 32 bit matrix transposed in
// five swap rounds, so a glyph costs the same few hundred operations however
// much ink it has, instead of a test per pixel.
using Columns = std::array<uint32_t, kLimit32>;
Columns TurnGlyph(const Glyph& g, int64_t top, uint32_t columns) {
    Columns m{};
    if (columns == 0) return m;
    const uint32_t mask = columns >= 32 ? ~0u : ~(~0u >> columns);
    const uint32_t pitch = g.Pitch();
    for (uint32_t r = 0; r < g.blackBoxY && top + r < int64_t{kLimit32}; ++r) {
        const uint8_t* p = &g.bits[size_t{r} * pitch];
        m[top + r] = (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]) &
                     mask;  // bit 31 = x 0
    }
    // Swap the off-diagonal blocks of 16, then of 8, 4, 2 and 1 (Hacker's Delight 7-3).
    uint32_t blockMask = 0x0000FFFFu;
    for (uint32_t j = 16; j != 0; j >>= 1, blockMask ^= blockMask << j)
        for (uint32_t k = 0; k < 32; k = (k + j + 1) & ~j) {
            const uint32_t t = (m[k] ^ (m[k + j] >> j)) & blockMask;
            m[k] ^= t;
            m[k + j] ^= t << j;
        }
    return m;
}

// 16-dot layout: one word per column; a half-width cell clears and draws 8
// columns, a full-width one 16.
void Blit16(Store& store, const Glyph& g, int32_t ascent, uint32_t cell, bool fullWidth) {
    const int64_t first = kLeadColumns + int64_t{kCellColumns16} * cell;
    const uint32_t width = fullWidth ? 2 * kCellColumns16 : kCellColumns16;
    ClearWords(store, first, width);
    const uint32_t columns = std::min(g.blackBoxX, width);
    const Columns ink = TurnGlyph(g, TopRow(ascent, g), columns);
    for (uint32_t x = 0; x < columns; ++x)
        OrWord(store, first + g.originX + x, uint16_t(ink[x] >> kBandRows));  // rows 0-15 only
}

// 32-dot layout: words [2c] (rows 0-15) and [2c+1] (rows 16-31); both widths
// clear 32 columns and draw up to 32.
void Blit32(Store& store, const Glyph& g, int32_t ascent, uint32_t cell) {
    const int64_t first = kLeadColumns + int64_t{kCellColumns32} * cell;
    ClearWords(store, 2 * first, 2 * kLimit32);
    const uint32_t columns = std::min(g.blackBoxX, kLimit32);
    const Columns ink = TurnGlyph(g, TopRow(ascent, g), columns);
    for (uint32_t x = 0; x < columns; ++x) {
        const int64_t column = first + g.originX + x;
        OrWord(store, 2 * column, uint16_t(ink[x] >> kBandRows));
        OrWord(store, 2 * column + 1, uint16_t(ink[x]));
    }
}

// One glyph request and blit; returns the glyph result.
int DrawGlyph(Store& store, GlyphSource* font, const TextLayout& layout, uint16_t code,
              uint32_t cell, bool fullWidth) {
    if (layout.dots32 && (code == kSpace || code == kFullWidthSpace)) return kGlyphOk;
    if (!font) return kGlyphCannotServe;  // deleted font
    const Glyph* glyph = nullptr;
    if (font->Request(code, glyph) != kGlyphOk || !glyph) return kGlyphCannotServe;
    const uint32_t limit = layout.dots32 ? kLimit32 : kLimit16;
    if (glyph->blackBoxX > limit || glyph->blackBoxY > limit) return kGlyphTooLarge;
    if (layout.dots32)
        Blit32(store, *glyph, font->Ascent(), cell);
    else
        Blit16(store, *glyph, font->Ascent(), cell, fullWidth);
    return kGlyphOk;
}

// The failing font is deleted; the user is told and may choose it again.
// False when the walk must stop (the board is closing, or has no fonts at all).
bool ChooseFontAgain(Board& board, const TextLayout& layout, int result) {
    std::unique_ptr<GlyphSource>& font = layout.dots32 ? board.fonts.font32 : board.fonts.font16;
    LogFont& logFont = layout.dots32 ? board.settings.font32 : board.settings.font16;
    font.reset();
    board.host.ShowCursor(true);
    board.host.ShowWarning(result == kGlyphTooLarge ? kTooLargeMessage : kNoOutlineMessage,
                           kFontCaption);
    if (board.flags.Closing) return false;
    LogFont chosen = logFont;
    if (board.host.ChooseFont(chosen) && !board.flags.Closing) {
        font = board.fonts.Make(chosen);
        logFont = chosen;
        {
            ProfileWriteBatch batch(board.store);
            SaveLogFont(board.store, layout.dots32 ? kSectionFont32 : kSectionFont16, chosen);
        }
        board.WarnIfSettingsNotSaved();  // the chosen font is in use either way
    }
    // Without a factory no choice can ever succeed: asking again would never end.
    return !board.flags.Closing && board.fonts.factory != nullptr;
}

// Lays the text out from byte 0; returns the cell count. Restarts after a
// font re-choice; stops early only when ChooseFontAgain says so.
uint32_t WalkText(Board& board, const TextLayout& layout) {
    DisplayState& d = board.display;
    Store& store = d.ColumnStore;
    const uint32_t bytes = std::min(d.TextLength, kTextBufferBytes);
    for (;;) {
        uint32_t n = 0, lines = 0, tabs = 0;
        auto cellOf = [&](uint32_t index) {
            return index + layout.lineWeight * lines + layout.tabWeight * tabs;
        };
        GlyphSource* font = (layout.dots32 ? board.fonts.font32 : board.fonts.font16).get();
        int result = kGlyphOk;
        while (n < bytes) {
            const uint8_t b = d.TextBuffer[n];
            if (n + 1 < bytes && cp932::IsDoubleByte(b, d.TextBuffer[n + 1])) {
                const uint16_t code = static_cast<uint16_t>(b << 8 | d.TextBuffer[n + 1]);
                result = DrawGlyph(store, font, layout, code, cellOf(n), true);
                if (result != kGlyphOk) break;
                n += 2;
                continue;
            }
            uint32_t spaces = 0;
            if (b == kCarriageReturn)
                spaces = 1;
            else if (b == kLineFeed)
                spaces = layout.lineCells;
            else if (b == kTab)
                spaces = layout.tabCells;
            if (spaces == 0) {
                result = DrawGlyph(store, font, layout, b, cellOf(n), false);
            } else {
                for (uint32_t i = 0; i < spaces && result == kGlyphOk; ++i)
                    result = DrawGlyph(store, font, layout, kSpace, cellOf(n + i), false);
            }
            if (result != kGlyphOk) break;
            if (b == kLineFeed) ++lines;
            if (b == kTab) ++tabs;
            ++n;
        }
        if (result == kGlyphOk) return cellOf(n);
        if (!ChooseFontAgain(board, layout, result)) return cellOf(n);
    }
}

}  // namespace

void RenderText32(Board& board) {
    DisplayState& d = board.display;
    ClearColumnStore(d);
    d.TextLength = WalkText(board, kLayout32);
    BlankColumns(d, 0);
    BlankColumns(d, d.TextLength * kUnitsPerCell32 + kLeadOutUnits32);
}

void RenderText16(Board& board) {
    DisplayState& d = board.display;
    d.TextLength = WalkText(board, kLayout16);
    BlankColumns16(d, 0);
    BlankColumns16(d, d.TextLength + kLeadOutUnits16);
}

void DrawClockGlyph(Board& board, uint8_t ch, uint32_t cell) {
    std::unique_ptr<GlyphSource>& font = board.fonts.clockFont;
    Store& store = board.display.ColumnStore;
    if (DrawGlyph(store, font.get(), kLayout16, ch, cell, false) == kGlyphOk) return;
    // Never recreated: the clock shows blanks from now on.
    font.reset();
    ClearWords(store, kLeadColumns + int64_t{kCellColumns16} * cell, kCellColumns16);
}

}  // namespace glint
