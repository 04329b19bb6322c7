// SPDX-License-Identifier: MIT
#include "dot_picture.h"

#include <algorithm>

#include "led_colour_codes.h"

namespace glint {
namespace {

// Which pixels of one dot's square a lit dot covers.
std::vector<uint8_t> DotMask(const PictureStyle& style) {
    const int s = style.scale;
    std::vector<uint8_t> mask(size_t(s) * s, 1);
    if (style.shape == DotShape::Square || s < 3) return mask;
    // A disc a little smaller than the square, so neighbours stay apart as on the board.
    const double r = s * 0.45, c = s / 2.0;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            mask[size_t(y) * s + x] = dx * dx + dy * dy <= r * r;
        }
    return mask;
}

void Blit(IndexedPicture& pic, int left, int top, const AniScreen& screen,
          const std::vector<uint8_t>& mask, int s) {
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r) {
            if (!(screen[c] & (kAniTopRow >> r))) continue;
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x)
                    if (mask[size_t(y) * s + x])
                        pic.pixels[size_t(top + r * s + y) * pic.width + left + c * s + x] =
                            kPictureLit;
        }
}

PictureStyle Checked(PictureStyle style) {
    style.scale = std::clamp(style.scale, kMinPictureScale, kMaxPictureScale);
    return style;
}

IndexedPicture Blank(int width, int height, uint8_t fill, const PictureStyle& style) {
    IndexedPicture pic;
    pic.width = width;
    pic.height = height;
    pic.pixels.assign(size_t(width) * height, fill);
    pic.palette = {style.litRgb == 0x000000 ? kGroundUnderBlackRgb : 0x000000, style.litRgb,
                   kSheetGapRgb};
    return pic;
}

}  // namespace

PictureSize SheetSize(int screens, int scale) {
    const int n = std::max(1, screens);
    const int across = std::min(n, kSheetColumns);
    const int down = (n + kSheetColumns - 1) / kSheetColumns;
    return {across * kAniColumns * scale + (across - 1) * scale,
            down * kAniRows * scale + (down - 1) * scale};
}

bool SheetFits(int screens, int scale) {
    const PictureSize size = SheetSize(screens, scale);
    return size.width <= kMaxSheetSide && size.height <= kMaxSheetSide &&
           uint64_t(size.width) * uint64_t(size.height) <= kMaxSheetPixels;
}

int LargestSheetScale(int screens) {
    for (int scale = kMaxPictureScale; scale >= kMinPictureScale; --scale)
        if (SheetFits(screens, scale)) return scale;
    return 0;
}

uint32_t LedCodeRgb(int code) {
    return code >= 0 && code < kLedColourCodes ? kLedCodeRgb[code] : kDefaultAnimationRgb;
}

IndexedPicture DrawScreen(const AniScreen& screen, const PictureStyle& requested) {
    const PictureStyle style = Checked(requested);
    const int s = style.scale;
    IndexedPicture pic = Blank(kAniColumns * s, kAniRows * s, kPictureBlack, style);
    Blit(pic, 0, 0, screen, DotMask(style), s);
    return pic;
}

IndexedPicture DrawSheet(std::span<const AniScreen> screens, const PictureStyle& requested) {
    const PictureStyle style = Checked(requested);
    const int s = style.scale;
    const int n = std::max<int>(1, int(screens.size()));
    const int cellW = kAniColumns * s, cellH = kAniRows * s;
    const PictureSize size = SheetSize(n, s);
    IndexedPicture pic = Blank(size.width, size.height, kPictureGap, style);
    const std::vector<uint8_t> mask = DotMask(style);
    for (int i = 0; i < n; ++i) {
        const int left = (i % kSheetColumns) * (cellW + s), top = (i / kSheetColumns) * (cellH + s);
        for (int y = 0; y < cellH; ++y)
            std::fill_n(pic.pixels.begin() + ptrdiff_t(size_t(top + y) * pic.width + left), cellW,
                        kPictureBlack);
        if (size_t(i) < screens.size()) Blit(pic, left, top, screens[size_t(i)], mask, s);
    }
    return pic;
}

}  // namespace glint
