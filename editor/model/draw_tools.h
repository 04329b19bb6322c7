// SPDX-License-Identifier: MIT
// Drawing tools on one screen besides the freehand stroke: line, rectangle
// (outline or filled), ellipse, flood fill, and a rectangular selection that
// moves, flips and turns by 90 degrees. Cells are columns 0..47 and rows
// 0..31; whatever falls outside the panel is cut off at its edge.
#pragma once

#include <optional>
#include <vector>

#include "screen_buffers.h"

namespace glint {

enum class DrawTool { Freehand, Line, Rectangle, FilledRectangle, Ellipse, Fill, Select };

// The cells of a straight line from a to b, both ends included, each step
// one cell across, down or diagonally (Bresenham); the same cells either way.
std::vector<GridCell> LineCells(GridCell a, GridCell b);
// The rectangle with corners a and b (any two opposite ones): its border, or
// every cell inside it too.
std::vector<GridCell> RectangleCells(GridCell a, GridCell b, bool filled);
// The outline of the ellipse inscribed in the rectangle with corners a and b:
// symmetric about both middle lines of that rectangle, touching each of its
// sides, and closed (no gap between neighbouring cells, diagonals included).
std::vector<GridCell> EllipseCells(GridCell a, GridCell b);

// Lights or clears the cells that lie on the panel; the others are ignored.
void DrawCells(AniScreen& screen, const std::vector<GridCell>& cells, bool lit);

// Flood fill from start: the cells joined to it across sides (not corners)
// that are in the same state as start all become lit (or dark). Returns how
// many changed; 0 when start already is as asked.
int FloodFill(AniScreen& screen, GridCell start, bool lit);

// A rectangle of cells; empty when width or height is 0.
struct CellRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(GridCell c) const {
        return c.column >= left && c.column < left + width && c.row >= top && c.row < top + height;
    }
    bool operator==(const CellRect&) const = default;
};

// The rectangle with corners a and b, cut to the panel.
CellRect RectBetween(GridCell a, GridCell b);
CellRect ClipToPanel(CellRect r);

// The dots of r move by (dx, dy): r is cleared first, then its dots are
// written at the new place, those past the panel's edge lost. Returns where
// the selection is now (cut to the panel; empty when it left it).
CellRect MoveSelection(AniScreen& screen, CellRect r, int dx, int dy);
// Mirrors the dots of r left to right (horizontal) or top to bottom.
void FlipSelection(AniScreen& screen, CellRect r, bool horizontal);
// Turns the dots of r by 90 degrees (clockwise, or not) about r's centre: the
// new rectangle is r's height wide and r's width high, its corner at
// (left + (width - height) / 2, top + (height - width) / 2), rounded down;
// r is cleared first and dots past the panel's edge are lost. Returns the
// new rectangle cut to the panel.
CellRect RotateSelection(AniScreen& screen, CellRect r, bool clockwise);

}  // namespace glint
