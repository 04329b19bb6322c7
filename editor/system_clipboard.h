// SPDX-License-Identifier: MIT
// Screens on the desktop's clipboard: as a 48 x 32 PNG for any image program
// (lit dots white on black) and as our own type with the exact dots, and back
// from either or from any picture (scaled and thresholded as GIF import does).
#pragma once

#include <QImage>
#include <QMimeData>
#include <memory>
#include <optional>

#include "draw_tools.h"

namespace glint {

// Our own clipboard type: 4 bytes (left, top, width, height of the part that
// was copied), then the screen's 192 bytes as in an .ani file, dark outside
// that part.
inline constexpr char kScreenMimeType[] = "application/x-reelcraft-screen";

// The part of screen inside part (the whole screen: {0, 0, 48, 32}).
std::unique_ptr<QMimeData> ScreenMimeData(const AniScreen& screen, CellRect part);

struct ClipboardScreen {
    AniScreen screen{};
    CellRect part{0, 0, kAniColumns, kAniRows};
};

// What mime holds as a screen: our type first, then any image; nothing
// for anything else (text, files) or a damaged copy of our type.
std::optional<ClipboardScreen> ScreenFromMimeData(const QMimeData* mime);
// Any picture as the GIF import reads a frame.
AniScreen ScreenFromImage(const QImage& image);

}  // namespace glint
