// SPDX-License-Identifier: MIT
// The dot grid of the edit view: hit test, mouse painting and the stroke that
// joins two cells of one mouse move. Coordinates are view pixels; the grid's
// dots sit at a 6-pixel pitch from its top-left corner.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "screen_buffers.h"

namespace glint {

inline constexpr int kDotPitch = 6;      // pixels from one dot to the next
inline constexpr int kDotImageSize = 7;  // neighbouring frames overlap by one pixel
// The grid's pixel size: 48 x 32 dots, plus the frame line and the two
// pixels at the right and bottom that the hit test leaves out.
inline constexpr int kGridWidth = kAniColumns * kDotPitch + 1;  // 289
inline constexpr int kGridHeight = kAniRows * kDotPitch + 2;    // 194

inline constexpr char kStatusReady[] = "ﾚﾃﾞｨ       ";  // "ﾚﾃﾞｨ" and seven blanks

// Right and bottom are exclusive, as in a window rectangle.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = kGridWidth;
    int bottom = kGridHeight;
};

// Inside: left < x, top < y, x < right - 1, y < bottom - 2.
bool InsideGrid(const GridRect& grid, int x, int y);
// The cell under (x, y) when left < x and top < y and the cell lies within
// the 48 x 32 dots.
std::optional<GridCell> CellAt(const GridRect& grid, int x, int y);
// Where the pointer may go while painting: the grid shrunk by 1 pixel at the
// left and top and 2 at the right and bottom; a position outside is pulled in.
void ClampToPaintArea(const GridRect& grid, int& x, int& y);

// Status pane text for the pointer at (x, y): "(%3d,%3d)" inside the grid,
// else kStatusReady (UTF-8).
std::string GridStatusText(const GridRect& grid, int x, int y);

bool DotLit(const AniScreen& screen, GridCell cell);
void SetDot(AniScreen& screen, GridCell cell, bool lit);

// The cells a mouse move from `from` to `to` paints, in painting order (may
// repeat a cell). `from` itself is painted only where a run covers it.
std::vector<GridCell> StrokeCells(GridCell from, GridCell to);
void PaintStroke(AniScreen& screen, GridCell from, GridCell to, bool lit);

// The cells between the start and the end of a short diagonal segment,
// 2 <= adx, ady <= 6, relative to the start, for a move right and down.
std::span<const GridCell> StrokePattern(int adx, int ady);

// A mouse button pressed at (x, y): the preview offset goes back to 0; on a
// valid cell the dot is set (lit) or cleared, the document is marked modified
// and the cell remembered. True when a dot was painted: the view then holds
// the mouse until the button is released.
bool PaintButtonDown(EditorState& s, const GridRect& grid, int x, int y, bool lit);

// Buttons and keys held during a move: painting needs exactly one button.
enum class MoveKeys { LeftOnly, RightOnly, Other };
// A move while the view holds the mouse: a new valid cell is joined to the
// last one by a stroke (left only: set; right only: clear; anything else
// paints nothing) and becomes the last cell. True when the grid must repaint.
bool PaintMove(EditorState& s, const GridRect& grid, int x, int y, MoveKeys keys);

}  // namespace glint
