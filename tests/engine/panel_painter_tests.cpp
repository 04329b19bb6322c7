// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "panel_painter.h"

using namespace glint;

namespace {

constexpr int X0 = 13, Y0 = 7;
constexpr Rgb kWindow = 0xEEEEEE;  // stands for the system window colour
constexpr Rgb kCanvas = 0x123456;  // what was on screen before the paint

struct Painted {
    Framebuffer fb{X0 + kPanelWidthPx + 5, Y0 + kPanelHeightPx + 5, kCanvas};
};

Painted Paint(const DisplayState& d, const PanelColours& colours, bool comment = true) {
    Painted p;
    PaintPanel(d, colours, PaintParams{X0, Y0, kWindow, comment}, p.fb);
    return p;
}

// Centre pixel of dot (c, r).
Rgb Dot(const Painted& p, int c, int r) { return p.fb.At(X0 + 21 * c + 10, Y0 + 24 * r + 12); }

// Lit dots of the panel as 48 x 32 booleans, judged by the lit colour.
std::vector<std::vector<bool>> LitDots(const Painted& p, Rgb lit) {
    std::vector<std::vector<bool>> dots(48, std::vector<bool>(32));
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r) dots[c][r] = Dot(p, c, r) == lit;
    return dots;
}

PanelColours Colours(uint8_t unlit, uint8_t lit, uint8_t back) {
    PanelColours pc;
    SetStripColours(pc, DotStripMain, unlit, lit, back, kWindow);
    SetStripColours(pc, DotStripLower, unlit, lit, back, kWindow);
    return pc;
}

}  // namespace

TEST(PanelPainter, DotCellHasExactlyTheDiscSpans) {
    DisplayState d;
    d.ColumnStore[2 * 5] = 0x8000 >> 3;  // column 5, row 3 lit
    PanelColours pc = Colours(1, 2, 4);  // unlit blue, lit red, background green
    Painted p = Paint(d, pc);
    const int spans[24][2] = {{1, 0},  {1, 0},  {1, 0},  {7, 12}, {5, 14}, {4, 15},
                              {3, 16}, {2, 17}, {2, 17}, {1, 18}, {1, 18}, {1, 18},
                              {1, 18}, {1, 18}, {1, 18}, {2, 17}, {2, 17}, {3, 16},
                              {4, 15}, {5, 14}, {7, 12}, {1, 0},  {1, 0},  {1, 0}};
    for (int cell : {0, 1}) {  // the lit dot (5,3) and the unlit dot (5,4)
        const Rgb dotColour = cell == 0 ? 0xFF0000 : 0x0000FF;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 20; ++x) {
                bool inDisc = x >= spans[y][0] && x <= spans[y][1];
                EXPECT_EQ(p.fb.At(X0 + 21 * 5 + x, Y0 + 24 * (3 + cell) + y),
                          inDisc ? dotColour : 0x00FF00)
                    << "cell " << cell << " x " << x << " y " << y;
            }
    }
    // The 1-pixel gap between columns belongs to the window, not the painter.
    EXPECT_EQ(p.fb.At(X0 + 20, Y0 + 12), kCanvas);
    EXPECT_EQ(p.fb.At(X0 + 21 * 47 + 19, Y0 + 12), 0x00FF00);
    EXPECT_EQ(p.fb.At(X0 + 21 * 47 + 20, Y0 + 12), kCanvas);
    EXPECT_EQ(p.fb.At(X0 - 1, Y0), kCanvas);
    EXPECT_EQ(p.fb.At(X0, Y0 + 768), kCanvas);
}

TEST(PanelPainter, ColourCodesMapToRgbAndWhiteShowsTheWindowColour) {
    const Rgb rgb[8] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                        0x00FF00, 0x00FFFF, 0xFFFF00, kWindow};
    for (uint8_t code = 0; code < 8; ++code) {
        DisplayState d;
        d.ColumnStore[0] = 0x8000;
        for (int role = 0; role < 3; ++role) {
            PanelColours pc =
                Colours(role == 0 ? code : 1, role == 1 ? code : 2, role == 2 ? code : 3);
            Painted p = Paint(d, pc);
            const Rgb shown = role == 0 ? Dot(p, 1, 0) : role == 1 ? Dot(p, 0, 0) : p.fb.At(X0, Y0);
            EXPECT_EQ(shown, rgb[code]) << int(code) << " role " << role;
        }
    }
}

TEST(PanelPainter, CodeAboveSevenLeavesThePaletteEntry) {
    PanelColours pc = Colours(1, 2, 4);
    EXPECT_FALSE(SetStripColour(pc, DotStripMain, 8, LitColour, kWindow));
    EXPECT_EQ(pc.strips[DotStripMain].lit, 0xFF0000u);
    SetStripColour(pc, DotStripMain, 200, BackgroundColour, kWindow);
    EXPECT_EQ(pc.strips[DotStripMain].background, 0x00FF00u);
    EXPECT_EQ(pc.windowBackgroundCode, 200);
    EXPECT_EQ(pc.windowBackgroundRgb, 0x00FF00u);  // keeps the previous fill
}

TEST(PanelPainter, OnlyMainStripBackgroundChangesTheWindow) {
    PanelColours pc;
    EXPECT_FALSE(SetStripColour(pc, DotStripLower, 2, BackgroundColour, kWindow));
    EXPECT_EQ(pc.windowBackgroundCode, 0);
    EXPECT_FALSE(SetStripColour(pc, DotStripMain, 0, BackgroundColour, kWindow));  // same code
    EXPECT_FALSE(SetStripColour(pc, DotStripMain, 3, LitColour, kWindow));
    EXPECT_TRUE(SetStripColour(pc, DotStripMain, 2, BackgroundColour, kWindow));
    EXPECT_EQ(pc.windowBackgroundRgb, 0xFF0000u);
    EXPECT_FALSE(SetStripColours(pc, DotStripMain, 1, 2, 2, kWindow));
    EXPECT_TRUE(SetStripColours(pc, DotStripMain, 1, 2, 7, kWindow));
    EXPECT_EQ(pc.windowBackgroundRgb, kWindow);
}

TEST(PanelPainter, BandWordBitsMapToRows) {
    DisplayState d;
    d.ColumnStore[0] = 0x8001;  // kind 0, column 0, upper band
    PanelColours pc = Colours(1, 2, 0);
    auto lit = LitDots(Paint(d, pc), 0xFF0000);
    for (int r = 0; r < 32; ++r) EXPECT_EQ(lit[0][r], r == 0 || r == 15) << r;
}

TEST(PanelPainter, EachKindReadsItsBandWords) {
    // Fill the store and headline with distinct patterns, then compare what each
    // kind shows with the word table.
    DisplayState d;
    for (uint32_t i = 0; i < 4096; ++i) d.ColumnStore[i] = static_cast<uint16_t>(i * 40503u + 7);
    for (int i = 0; i < 48; ++i) d.HeadlineRow[i] = static_cast<uint16_t>(0xA5A5 ^ (i * 977));
    PanelColours pc = Colours(1, 2, 0);
    struct Case {
        int kind;
        uint32_t pos;
    } cases[] = {{0, 10}, {1, 7}, {2, 96}, {3, 4}, {5, 200}};
    for (const auto& c : cases) {
        d.DisplayKind = Kind(c.kind);
        d.ScrollPos = c.pos;
        auto lit = LitDots(Paint(d, pc), 0xFF0000);
        for (int col = 0; col < 48; ++col) {
            uint16_t up, low;
            switch (c.kind) {
                case 1:
                    up = d.HeadlineRow[col];
                    low = d.ColumnStore[c.pos + col];
                    break;
                case 2:
                    up = d.ColumnStore[c.pos + 2 * col + 1];
                    low = d.ColumnStore[c.pos + 2 * col];
                    break;
                case 5:
                    up = d.ColumnStore[2 * col];
                    low = d.ColumnStore[2 * col + 1];
                    break;
                default:
                    up = d.ColumnStore[c.pos + 2 * col];
                    low = d.ColumnStore[c.pos + 2 * col + 1];
            }
            for (int r = 0; r < 16; ++r) {
                ASSERT_EQ(lit[col][r], bool(up >> (15 - r) & 1))
                    << c.kind << " " << col << " " << r;
                ASSERT_EQ(lit[col][16 + r], bool(low >> (15 - r) & 1))
                    << c.kind << " " << col << " " << r;
            }
        }
    }
}

TEST(PanelPainter, SplitUsesTheLowerStripBelowAndShowsLeadIn) {
    DisplayState d;
    d.DisplayKind = Kind::Split;
    d.HeadlineRow[0] = 0xFFFF;
    for (int i = 48; i < 96; ++i) d.ColumnStore[i] = 0xFFFF;  // first columns after the lead-in
    PanelColours pc;
    SetStripColours(pc, DotStripMain, 1, 2, 0, kWindow);
    SetStripColours(pc, DotStripLower, 1, 4, 0, kWindow);
    Painted p = Paint(d, pc);
    EXPECT_EQ(Dot(p, 0, 0), 0xFF0000u);
    for (int c = 0; c < 48; ++c) EXPECT_EQ(Dot(p, c, 20), 0x0000FFu) << c;  // blank lead-in
    d.ScrollPos = 48;
    p = Paint(d, pc);
    EXPECT_EQ(Dot(p, 47, 31), 0x00FF00u);
}

TEST(PanelPainter, NothingIsPaintedForUnknownKindOrHiddenComment) {
    DisplayState d;
    PanelColours pc = Colours(1, 2, 0);
    for (int kind : {4, 6, -1}) {
        d.DisplayKind = Kind(kind);
        Painted p = Paint(d, pc);
        EXPECT_EQ(Dot(p, 0, 0), kCanvas);
    }
    d.DisplayKind = Kind::Comment;
    EXPECT_EQ(Dot(Paint(d, pc, false), 3, 3), kCanvas);
    d.DisplayKind = Kind::TimeBanner;
    EXPECT_EQ(Dot(Paint(d, pc, false), 3, 3), 0x0000FFu);
}

TEST(DisplayState, BlankingClearsItsUnitAndStaysInsideTheStore) {
    DisplayState d;
    std::ranges::fill(d.ColumnStore.Span(0, kColumnStoreWords), 0xFFFF);
    BlankColumns(d, 12);
    EXPECT_EQ(d.ColumnStore[95], 0xFFFF);
    for (int i = 96; i < 192; ++i) EXPECT_EQ(d.ColumnStore[i], 0);
    EXPECT_EQ(d.ColumnStore[192], 0xFFFF);
    BlankColumns16(d, 1);
    EXPECT_EQ(d.ColumnStore[7], 0xFFFF);
    EXPECT_EQ(d.ColumnStore[8], 0);
    EXPECT_EQ(d.ColumnStore[55], 0);
    EXPECT_EQ(d.ColumnStore[56], 0xFFFF);
    BlankColumns(d, 49151);  // last 96 words: 8 * 49151 + 96 > store, cut
    EXPECT_EQ(d.ColumnStore[kColumnStoreWords - 1], 0);
    BlankColumns(d, 0xFFFFFFFF);  // no effect, no crash
}
