// SPDX-License-Identifier: MIT
// Screens as pictures for export: each dot a square of `scale` pixels, lit
// dots in the signboard's animation colour (round or square) on black. The
// pictures are indexed (a palette of four), as GIF stores them and PNG keeps
// them small. Black lit dots would vanish on black, so with a black lit
// colour the unlit dots (and the ground around the dots) are dark grey.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ani_format.h"

namespace glint {

enum class DotShape { Round, Square };

inline constexpr int kMinPictureScale = 1;
inline constexpr int kMaxPictureScale = 32;
inline constexpr int kDefaultPictureScale = 6;  // the edit grid's pitch
// The signboard's defaults for animations: lit colour code 1 (blue), 50 ms a screen.
inline constexpr uint32_t kDefaultAnimationRgb = 0x0000FF;
inline constexpr int kDefaultAnimationFrameMs = 50;
// Screens in a row of a sprite sheet.
inline constexpr int kSheetColumns = 10;

// The LED colour codes 0..7 as RGB, in the order of the signboard's colour dialog.
uint32_t LedCodeRgb(int code);

struct PictureStyle {
    DotShape shape = DotShape::Round;
    int scale = kDefaultPictureScale;  // kMinPictureScale..kMaxPictureScale
    uint32_t litRgb = kDefaultAnimationRgb;
};

// Palette indexes of a picture: the ground (unlit dots and what lies
// between dots: black, or dark grey with a black lit colour), a lit dot, the
// grey between a sheet's screens.
enum : uint8_t { kPictureBlack = 0, kPictureLit = 1, kPictureGap = 2 };
inline constexpr uint32_t kSheetGapRgb = 0x404040;
inline constexpr uint32_t kGroundUnderBlackRgb = 0x303030;

// A sheet is refused over these: no picture viewer or editor takes more.
inline constexpr int kMaxSheetSide = 16384;
inline constexpr uint64_t kMaxSheetPixels = uint64_t{256} << 20;

struct PictureSize {
    int width = 0, height = 0;
};
// The sheet of n screens at scale, and whether it is within the limits.
PictureSize SheetSize(int screens, int scale);
bool SheetFits(int screens, int scale);
// The largest scale whose sheet fits (0: none).
int LargestSheetScale(int screens);

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row after row, one palette index each
    std::vector<uint32_t> palette;
};

IndexedPicture DrawScreen(const AniScreen& screen, const PictureStyle& style);
// All screens in rows of kSheetColumns, one dot's width of grey between them.
IndexedPicture DrawSheet(std::span<const AniScreen> screens, const PictureStyle& style);

}  // namespace glint
