// SPDX-License-Identifier: MIT
// The panel's geometry: the fixed panel paints exactly the sprite rule's
// pixels, scaled panels keep every dot a round blob apart from its neighbours,
// and a fitted panel fills its target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "panel_painter.h"

using namespace glint;

namespace {

constexpr Rgb kWindow = 0xEEEEEE;
constexpr Rgb kCanvas = 0x123456;

// The sprite rule as the sprite bitmaps state it, row by row of a 20 x 24 cell.
constexpr int kSpriteSpans[24][2] = {{1, 0},  {1, 0},  {1, 0},  {7, 12}, {5, 14}, {4, 15},
                                     {3, 16}, {2, 17}, {2, 17}, {1, 18}, {1, 18}, {1, 18},
                                     {1, 18}, {1, 18}, {1, 18}, {2, 17}, {2, 17}, {3, 16},
                                     {4, 15}, {5, 14}, {7, 12}, {1, 0},  {1, 0},  {1, 0}};

// Today's panel drawn pixel by pixel from the sprite rule: cell (c, r) at
// (x0 + 21c, y0 + 24r), the disc in the dot's colour, the rest of the cell in
// its strip's background, nothing else touched.
Framebuffer ReferencePanel(const DisplayState& d, const PanelColours& pc, int x0, int y0, int w,
                           int h) {
    Framebuffer fb(w, h, kCanvas);
    for (int c = 0; c < 48; ++c) {
        BandWords words;
        if (!ShownBandWords(d, c, words)) return fb;
        for (int r = 0; r < 32; ++r) {
            const bool upper = r < 16;
            const StripPalette& pal = pc.strips[upper ? words.upperStrip : words.lowerStrip];
            const bool lit = ((upper ? words.upper : words.lower) >> (15 - r % 16)) & 1;
            const Rgb disc = ShownColour(lit ? pal.lit : pal.unlit, kWindow);
            const Rgb back = ShownColour(pal.background, kWindow);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 20; ++x) {
                    const int px = x0 + 21 * c + x, py = y0 + 24 * r + y;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    const bool in = x >= kSpriteSpans[y][0] && x <= kSpriteSpans[y][1];
                    fb.pixels[size_t(py) * w + px] = 0xFF000000u | (in ? disc : back);
                }
        }
    }
    return fb;
}

// Counts pixels that differ and names the first.
::testing::AssertionResult SamePixels(const Framebuffer& want, const Framebuffer& got) {
    if (want.width != got.width || want.height != got.height)
        return ::testing::AssertionFailure() << "sizes differ";
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < want.pixels.size(); ++i)
        if (want.pixels[i] != got.pixels[i] && wrong++ == 0) first = i;
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << wrong << " pixels differ, first at (" << first % want.width << ", "
           << first / want.width << "): want " << std::hex << want.pixels[first] << " got "
           << got.pixels[first];
}

}  // namespace

TEST(PanelGeometry, FixedPanelPaintsTheSpriteRuleForEveryKind) {
    DisplayState d;
    for (uint32_t i = 0; i < 8192; ++i) d.ColumnStore[i] = static_cast<uint16_t>(i * 40503u + 7);
    for (int i = 0; i < 48; ++i)
        d.HeadlineRow[size_t(i)] = static_cast<uint16_t>(0xA5A5 ^ (i * 977));
    PanelColours pc;
    SetStripColours(pc, DotStripMain, 7, 2, 4, kWindow);  // white unlit shows the window colour
    SetStripColours(pc, DotStripLower, 1, 6, 3, kWindow);
    struct Case {
        Kind kind;
        int pos, x0, y0, w, h;
    } cases[] = {
        {Kind::Comment, 10, 13, 7, 1040, 790},    // panel inside the window
        {Kind::Split, 7, 0, 0, 1007, 768},        // exactly the panel
        {Kind::Animation, 96, -5, -9, 900, 700},  // cut on every side
        {Kind::TimeBanner, 4, 100, 100, 1280, 1024}, {Kind::Clock, 200, 2, 3, 1010, 780},
    };
    for (const Case& c : cases) {
        d.DisplayKind = c.kind;
        d.ScrollPos = uint32_t(c.pos);
        Framebuffer fb(c.w, c.h, kCanvas);
        PaintPanel(d, pc, PaintParams{c.x0, c.y0, kWindow, true}, fb);
        EXPECT_TRUE(SamePixels(ReferencePanel(d, pc, c.x0, c.y0, c.w, c.h), fb))
            << "kind " << int(c.kind);
    }
    const PanelGeometry& g = FixedPanelGeometry();
    EXPECT_EQ(ScaledPanelGeometry(7, 7), g);
    EXPECT_EQ(FittedPanelGeometry(1007, 768), g);
    EXPECT_EQ(FittedPanelGeometry(1007, 2000), g);
    EXPECT_EQ(g.width, kPanelWidthPx);
    EXPECT_EQ(g.height, kPanelHeightPx);
}

// Every lit dot of a scaled panel, found as 8-connected blobs of the lit
// colour: 1536 of them (none touch), each a disc of the geometry's size in its
// own cell, symmetric both ways and about its diagonal, as full as a circle.
TEST(PanelGeometry, ScaledDotsAreSeparateRoundBlobs) {
    constexpr Rgb kLit = 0xFF0000, kBack = 0x00FF00;
    DisplayState d;
    d.DisplayKind = Kind::Clock;
    std::ranges::fill(d.ColumnStore.Span(0, 96), 0xFFFF);
    PanelColours pc;
    SetStripColours(pc, DotStripMain, 1, 2, 4, kWindow);
    for (int cellHeight :
         {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 19, 23, 24, 25, 31, 36, 47, 60, 72}) {
        const PanelGeometry g = ScaledPanelGeometry(cellHeight, 24);
        SCOPED_TRACE("cells " + std::to_string(g.cellWidth) + " x " + std::to_string(g.cellHeight));
        ASSERT_EQ(g.cellHeight, cellHeight);
        ASSERT_EQ(g.cellWidth, cellHeight * 20 / 24);
        const int margin = 2;
        Framebuffer fb(g.width + 2 * margin, g.height + 2 * margin, kCanvas);
        PaintParams params{margin, margin, kWindow, true, &g};
        PaintPanel(d, pc, params, fb);

        std::vector<uint8_t> seen(fb.pixels.size(), 0);
        int blobs = 0;
        for (int y0 = 0; y0 < fb.height; ++y0)
            for (int x0 = 0; x0 < fb.width; ++x0) {
                if (seen[size_t(y0) * fb.width + x0] || fb.At(x0, y0) != kLit) continue;
                ++blobs;
                std::vector<std::pair<int, int>> stack{{x0, y0}}, blob;
                seen[size_t(y0) * fb.width + x0] = 1;
                int minX = x0, maxX = x0, minY = y0, maxY = y0;
                while (!stack.empty()) {
                    auto [x, y] = stack.back();
                    stack.pop_back();
                    blob.push_back({x, y});
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= fb.width || ny >= fb.height) continue;
                            const size_t i = size_t(ny) * fb.width + nx;
                            if (seen[i] || fb.At(nx, ny) != kLit) continue;
                            seen[i] = 1;
                            stack.push_back({nx, ny});
                        }
                }
                const int size = g.discSize;
                ASSERT_EQ(maxX - minX + 1, size) << "blob at " << x0 << "," << y0;
                ASSERT_EQ(maxY - minY + 1, size) << "blob at " << x0 << "," << y0;
                // Symmetric: mirrored across both axes and the diagonal it stays lit.
                for (auto [x, y] : blob) {
                    const int bx = x - minX, by = y - minY;
                    ASSERT_EQ(fb.At(minX + size - 1 - bx, y), kLit);
                    ASSERT_EQ(fb.At(x, minY + size - 1 - by), kLit);
                    ASSERT_EQ(fb.At(minX + by, minY + bx), kLit);
                }
                // As full as a circle, up to the digitising error along its edge.
                const double circle = 3.14159265 * size * size / 4;
                ASSERT_NEAR(double(blob.size()) / circle, 1.0, 2.0 / size) << size;
                // Inside one cell, with cell background between it and the cell's edge.
                bool inCell = false;
                for (int col = 0; col < 48 && !inCell; ++col)
                    for (int row = 0; row < 32 && !inCell; ++row) {
                        const int cx = margin + g.columnX[size_t(col)],
                                  cy = margin + g.rowY[size_t(row)];
                        inCell = minX >= cx && maxX < cx + g.cellWidth && minY >= cy &&
                                 maxY < cy + g.cellHeight;
                    }
                ASSERT_TRUE(inCell) << "blob at " << x0 << "," << y0;
            }
        EXPECT_EQ(blobs, 48 * 32);
        // The cell around the disc is the strip's background; the gaps are not painted.
        EXPECT_EQ(fb.At(margin + g.columnX[1] - 1, margin + g.rowY[0] + g.cellHeight / 2),
                  g.columnX[1] > g.cellWidth ? kCanvas : kBack);
        EXPECT_EQ(fb.At(margin + g.width, margin), kCanvas);
        EXPECT_EQ(fb.At(margin, margin + g.height), kCanvas);
    }
}

TEST(PanelGeometry, FittedPanelFillsItsTargetWithinOneCell) {
    struct Target {
        int width, height;
    } targets[] = {{1920, 1080}, {3840, 2160}, {1024, 600}, {1280, 1024}, {800, 1280},
                   {1366, 768},  {2560, 1440}, {640, 480},  {320, 240},   {1007, 768}};
    for (const Target& t : targets) {
        const PanelGeometry g = FittedPanelGeometry(t.width, t.height);
        SCOPED_TRACE(std::to_string(t.width) + " x " + std::to_string(t.height));
        EXPECT_LE(g.width, t.width);
        EXPECT_LE(g.height, t.height);
        const bool fillsWidth = t.width - g.width < g.columnX[1] - g.columnX[0];
        const bool fillsHeight = t.height - g.height < g.rowY[1] - g.rowY[0];
        EXPECT_TRUE(fillsWidth || fillsHeight) << g.width << " x " << g.height;
        // Proportions kept: a dot as wide as it is high, cells about 20:24.
        EXPECT_NEAR(double(g.cellWidth) / g.cellHeight, 20.0 / 24.0, 0.1);
        EXPECT_LT(g.discSize, g.cellHeight);
    }
    // Below 4 x 5 cells the panel stops shrinking rather than lose its dots.
    EXPECT_EQ(FittedPanelGeometry(10, 10), ScaledPanelGeometry(5, 24));
}
