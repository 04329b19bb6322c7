// SPDX-License-Identifier: MIT
#include "panel_painter.h"

#include <algorithm>

namespace glint {
namespace {

// Turns a display state into pixels in stages: ShownBandWords picks two 16-bit words per column,
// ShownCells expands their bits into cell colours, and PaintPanel draws those cells into a
// framebuffer. The colour stage can be used without painting, so a caller can compare cells first.
// Positions and disc shape come from a PanelGeometry computed beforehand by ScaledPanelGeometry,
// and painting only clips and fills its spans.
constexpr int kMinCellHeight = 5;

uint16_t WordAt(const DisplayState& d, uint64_t index) {
    // Positions past the store read as dark dots rather than past the array.
    return index < d.ColumnStore.size() ? d.ColumnStore[index] : 0;
}

// The disc of diameter `size` centred in a cell: a pixel belongs to it when
// its centre lies within the circle. For the fixed 18-pixel disc this gives
// exactly the sprite rule's spans (7-12, 5-14, ... in rows 3..20).
std::vector<DiscSpan> DiscSpans(int cellWidth, int cellHeight, int size) {
    // Rows the disc does not reach keep this empty span. The disc is never larger than the cell in
    // either direction, so the offsets are not negative and the row index stays in range.
    std::vector<DiscSpan> spans(size_t(cellHeight), DiscSpan{1, 0});
    const int left = (cellWidth - size) / 2;  // DiscOffsetX, DiscOffsetY
    const int top = (cellHeight - size) / 2;
    // Distances are doubled to stay in integers, so the squared radius becomes size * size. For
    // size 18 and y 0, dy is -17 and 324 - 289 = 35 allows dx from -5 to 5: x 6..11, or 7..12
    // after the left offset of 1.
    const int r2 = size * size;
    for (int y = 0; y < size; ++y) {
        const int dy = 2 * y + 1 - size;
        int first = size, last = -1;
        for (int x = 0; x < size; ++x) {
            const int dx = 2 * x + 1 - size;
            if (dx * dx + dy * dy <= r2) {
                first = std::min(first, x);
                last = x;
            }
        }
        spans[size_t(top + y)] = {left + first, left + last};
    }
    return spans;
}

}  // namespace

void Framebuffer::Fill(Rgb rgb) { std::fill(pixels.begin(), pixels.end(), 0xFF000000u | rgb); }

DiscSpan DotDiscSpan(int y) {
    const PanelGeometry& g = FixedPanelGeometry();
    if (y < 0 || y >= g.cellHeight) return {1, 0};
    return g.spans[size_t(y)];
}

const PanelGeometry& FixedPanelGeometry() {
    // Built once on first use and kept for the life of the program, so references and pointers to
    // it stay valid.
    static const PanelGeometry fixed = ScaledPanelGeometry(1, 1);
    return fixed;
}

PanelGeometry ScaledPanelGeometry(int num, int den) {
    // Lengths are floors of the scaled ones, so a panel never outgrows its
    // target; the smallest spacing between cells is then floor(21 s)
    // across and floor(24 s) down, and the disc keeps one pixel free of both.
    auto scaled = [num, den](int length) { return static_cast<int>(int64_t(length) * num / den); };
    PanelGeometry g;
    g.cellWidth = std::max(1, scaled(kCellWidth));
    g.cellHeight = std::max(1, scaled(kCellHeight));
    // The limits matter when rounding eats the gap: at scale 2/9 the disc would be 4 pixels, but
    // the pitch is also 4, so it becomes 3.
    g.discSize = std::max(1, std::min({scaled(kDiscSize), scaled(kColumnPitch) - 1,
                                       scaled(kCellHeight) - 1, g.cellWidth}));
    // Each offset is scaled from the unscaled position, so rounding does not add up: at half size
    // column 2 starts at 42 / 2 = 21, not at twice 10.
    for (int c = 0; c < kPanelColumns; ++c) g.columnX[size_t(c)] = scaled(kColumnPitch * c);
    for (int r = 0; r < kPanelRows; ++r) g.rowY[size_t(r)] = scaled(kCellHeight * r);
    g.width = g.columnX.back() + g.cellWidth;
    g.height = g.rowY.back() + g.cellHeight;
    g.spans = DiscSpans(g.cellWidth, g.cellHeight, g.discSize);
    return g;
}

PanelGeometry FittedPanelGeometry(int width, int height) {
    // The smaller of the two scales, but cells of at least 4 x 5 pixels: below
    // that a dot has too few pixels left to be round.
    int num = width, den = kPanelWidthPx;
    // Compares height / 768 with width / 1007 by cross-multiplying, without fractions. For 1920 x
    // 1080 the height decides: the scale is 1080 / 768 and the cells are 28 x 33.
    if (int64_t(height) * kPanelWidthPx < int64_t(width) * kPanelHeightPx) {
        num = height;
        den = kPanelHeightPx;
    }
    // Zero and negative sizes end here too. At this least scale, 5 / 24, the panel is 209 x 160
    // and can exceed the space given.
    if (int64_t(num) * kCellHeight < int64_t(den) * kMinCellHeight) {
        num = kMinCellHeight;
        den = kCellHeight;
    }
    return ScaledPanelGeometry(num, den);
}

bool ShownBandWords(const DisplayState& d, int c, BandWords& out) {
    const uint64_t pos = d.ScrollPos;
    switch (d.DisplayKind) {
        case Kind::Comment:
        case Kind::TimeBanner:
            // ScrollPos counts words, two to a column: at position 96, column 1 shows words 98 and
            // 99.
            out = {WordAt(d, pos + 2 * c), WordAt(d, pos + 2 * c + 1), DotStripMain, DotStripMain};
            return true;
        case Kind::Split:
            // Only the lower band scrolls, by one word per column; the upper one stays on the
            // headline.
            out = {d.HeadlineRow[c], WordAt(d, pos + c), DotStripMain, DotStripLower};
            return true;
        case Kind::Animation:
            // Here the lower word of each pair comes first in the store, the reverse of the
            // comment layout.
            out = {WordAt(d, pos + 2 * c + 1), WordAt(d, pos + 2 * c), DotStripMain, DotStripMain};
            return true;
        case Kind::Clock:
            // Read from the start of the store, whatever the scroll position.
            out = {WordAt(d, 2 * c), WordAt(d, 2 * c + 1), DotStripMain, DotStripMain};
            return true;
        default:
            return false;
    }
}

bool ShownCells(const DisplayState& d, const PanelColours& colours, const PaintParams& p,
                PanelCells& out) {
    if (d.DisplayKind == Kind::Comment && !p.paintCommentKind) return false;
    for (int c = 0; c < kPanelColumns; ++c) {
        BandWords w;
        // The kind is the same for every column, so this can fail only at column 0, before
        // anything is written to out.
        if (!ShownBandWords(d, c, w)) return false;
        const StripPalette* strip[2] = {&colours.strips[w.upperStrip],
                                        &colours.strips[w.lowerStrip]};
        const uint16_t word[2] = {w.upper, w.lower};
        for (int band = 0; band < 2; ++band) {
            const StripPalette& pal = *strip[band];
            const uint32_t lit = 0xFF000000u | ShownColour(pal.lit, p.systemWindowColour);
            const uint32_t unlit = 0xFF000000u | ShownColour(pal.unlit, p.systemWindowColour);
            const uint32_t back = 0xFF000000u | ShownColour(pal.background, p.systemWindowColour);
            for (int k = 0; k < 16; ++k) {
                // The highest bit is the band's top dot: 0x8000 lights only the first of its 16
                // rows.
                const bool on = (word[band] >> (15 - k)) & 1;
                out[size_t(c * kPanelRows + band * 16 + k)] = {on ? lit : unlit, back};
            }
        }
    }
    return true;
}

void PaintCell(Framebuffer& fb, const PanelGeometry& g, int x, int y, CellColours colours) {
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + g.cellWidth, fb.width);  // exclusive
    if (x0 >= x1) return;
    for (int row = 0; row < g.cellHeight; ++row) {
        const int py = y + row;
        if (py < 0 || py >= fb.height) continue;
        uint32_t* line = &fb.pixels[size_t(py) * size_t(fb.width)];
        const DiscSpan span = g.spans[size_t(row)];
        // Background before the disc, the disc, background after it.
        const int discFirst = std::clamp(x + span.first, x0, x1);
        // Clamping from discFirst makes the empty span {1, 0} zero pixels wide, so the two
        // background fills cover the row between them.
        const int discEnd = std::clamp(x + span.last + 1, discFirst, x1);
        std::fill(line + x0, line + discFirst, colours.back);
        std::fill(line + discFirst, line + discEnd, colours.disc);
        std::fill(line + discEnd, line + x1, colours.back);
    }
}

void PaintDisc(Framebuffer& fb, const PanelGeometry& g, int x, int y, uint32_t disc) {
    const int top = DiscOffsetY(g);
    for (int row = top; row < top + g.discSize; ++row) {
        const int py = y + row;
        if (py < 0 || py >= fb.height) continue;
        const DiscSpan span = g.spans[size_t(row)];
        const int first = std::max(x + span.first, 0);
        const int end = std::min(x + span.last + 1, fb.width);
        // A disc wholly left or right of the framebuffer gives an end at or before its start,
        // which must not reach the fill.
        if (first < end)
            std::fill(&fb.pixels[size_t(py) * size_t(fb.width) + size_t(first)],
                      &fb.pixels[size_t(py) * size_t(fb.width) + size_t(end)], disc);
    }
}

void PaintPanel(const DisplayState& d, const PanelColours& colours, const PaintParams& p,
                Framebuffer& fb) {
    PanelCells cells;
    // The array is uninitialised until ShownCells succeeds, so it must not be read after a false
    // result.
    if (!ShownCells(d, colours, p, cells)) return;
    const PanelGeometry& g = p.Geometry();
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r)
            PaintCell(fb, g, p.originX + g.columnX[size_t(c)], p.originY + g.rowY[size_t(r)],
                      cells[size_t(c * kPanelRows + r)]);
}

}  // namespace glint
