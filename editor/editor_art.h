// SPDX-License-Identifier: MIT
// The editor's pictures, drawn here at start-up: dot images, toolbar icons,
// the pen and eraser cursors, the picture buttons and the program icon.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace glint {

// 14 x 7: image 0 (x 0..6) a lit dot, image 1 (x 7..13) a dark dot; each a
// 5 x 5 square in a one-pixel black frame, cyan when lit, white when dark.
QPixmap DotImages();
inline constexpr QRgb kLitDotColour = 0xFF00FFFF;   // cyan
inline constexpr QRgb kDarkDotColour = 0xFFFFFFFF;  // white
// One dot image for a grid at any pitch: (pitch + 1) pixels square, a
// one-pixel black frame round the fill; at pitch 6 the image of DotImages.
QPixmap ScaledDotImage(QRgb fill, int pitch);
// Onion skin: a dark dot lit on the screen depth (1 or 2) before or after the
// one on show; faint, and fainter further away.
QRgb OnionColour(bool before, int depth);

// A 16 x 15 toolbar picture for a command id; a null pixmap for unknown ids.
QPixmap ToolbarPicture(int commandId);

QCursor PenCursor();     // painting: hot spot at the pen's tip, top left
QCursor EraserCursor();  // clearing: hot spot top left

// Picture buttons: up and pressed images.
QPixmap PreviewButtonImage(bool pressed);  // 144 x 142, "TEST"
QPixmap GoFirstButtonImage(bool pressed);  // 16 x 18, arrow to the start
QPixmap GoLastButtonImage(bool pressed);   // 16 x 18, arrow to the end
QPixmap TickMarkImage();                   // small mark above the grid

QIcon ProgramIcon();

}  // namespace glint
