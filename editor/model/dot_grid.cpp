// SPDX-License-Identifier: MIT
#include "dot_grid.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace glint {

bool InsideGrid(const GridRect& grid, int x, int y) {
    return grid.left < x && grid.top < y && x < grid.right - 1 && y < grid.bottom - 2;
}

std::optional<GridCell> CellAt(const GridRect& grid, int x, int y) {
    if (!(grid.left < x && grid.top < y)) return std::nullopt;
    const GridCell cell{(x - grid.left) / kDotPitch, (y - grid.top) / kDotPitch};
    if (cell.column >= kAniColumns || cell.row >= kAniRows) return std::nullopt;
    return cell;
}

void ClampToPaintArea(const GridRect& grid, int& x, int& y) {
    x = std::clamp(x, grid.left + 1, grid.right - 3);
    y = std::clamp(y, grid.top + 1, grid.bottom - 3);
}

std::string GridStatusText(const GridRect& grid, int x, int y) {
    if (!InsideGrid(grid, x, y)) return kStatusReady;
    char text[32];
    std::snprintf(text, sizeof text, "(%3d,%3d)", (x - grid.left) / kDotPitch,
                  (y - grid.top) / kDotPitch);
    return text;
}

bool DotLit(const AniScreen& screen, GridCell cell) {
    return (screen[cell.column] & (kAniTopRow >> cell.row)) != 0;
}

void SetDot(AniScreen& screen, GridCell cell, bool lit) {
    if (cell.column < 0 || cell.column >= kAniColumns || cell.row < 0 || cell.row >= kAniRows)
        return;
    const uint32_t mask = kAniTopRow >> cell.row;
    if (lit)
        screen[cell.column] |= mask;
    else
        screen[cell.column] &= ~mask;
}

namespace {

struct Pattern {
    int size;
    std::array<GridCell, 5> cells;
};

// kPatterns[ady - 2][adx - 2]: the cells between start and end of a segment
// |dx| across and |dy| down. With the end cell each pattern has max(|dx|, |dy|)
// cells and steps at most one cell at a time.
constexpr Pattern kPatterns[5][5] = {
    {{1, {{{1, 1}}}},
     {2, {{{1, 1}, {2, 1}}}},
     {3, {{{1, 1}, {2, 1}, {3, 2}}}},
     {4, {{{1, 1}, {2, 1}, {3, 2}, {4, 2}}}},
     {5, {{{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}}}},
    {{2, {{{1, 1}, {1, 2}}}},
     {2, {{{1, 1}, {2, 2}}}},
     {3, {{{1, 0}, {2, 1}, {3, 2}}}},
     {4, {{{1, 1}, {2, 1}, {3, 2}, {4, 2}}}},
     {5, {{{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}}}},
    {{3, {{{1, 1}, {1, 2}, {2, 3}}}},
     {3, {{{0, 1}, {1, 2}, {2, 3}}}},
     {3, {{{1, 1}, {2, 2}, {3, 3}}}},
     {4, {{{1, 1}, {2, 2}, {3, 2}, {4, 3}}}},
     {5, {{{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}}}},
    {{4, {{{1, 1}, {1, 2}, {2, 3}, {2, 4}}}},
     {4, {{{1, 1}, {1, 2}, {2, 3}, {2, 4}}}},
     {4, {{{1, 1}, {2, 2}, {2, 3}, {3, 4}}}},
     {4, {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}},
     {5, {{{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}}}},
    {{5, {{{1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}}},
     {5, {{{0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}}},
     {5, {{{1, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}}}},
     {5, {{{1, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}}},
     {5, {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}}}},
};

int Sign(int v) { return v < 0 ? -1 : 1; }

void SegmentCells(GridCell a, GridCell b, std::vector<GridCell>& out) {
    const int dx = b.column - a.column;
    const int dy = b.row - a.row;
    const int adx = std::abs(dx);
    const int ady = std::abs(dy);
    auto horizontal = [&] {
        const int first = dx >= 0 ? a.column : b.column;
        const int last = dx >= 0 ? b.column : a.column - 1;
        for (int c = first; c <= last; ++c) out.push_back({c, a.row});
    };
    auto vertical = [&] {
        const int first = dy >= 0 ? a.row : b.row;
        const int last = dy >= 0 ? b.row : a.row - 1;
        for (int r = first; r <= last; ++r) out.push_back({b.column, r});
    };
    if (adx == 1 || ady == 1 || adx > 6 || ady > 6) {
        // An elbow: along the start row, then up or down the end column.
        horizontal();
        vertical();
    } else if (dy == 0) {
        horizontal();
    } else if (dx == 0) {
        vertical();
    } else {
        out.push_back(b);
        for (GridCell c : StrokePattern(adx, ady))
            out.push_back({a.column + Sign(dx) * c.column, a.row + Sign(dy) * c.row});
    }
}

}  // namespace

std::span<const GridCell> StrokePattern(int adx, int ady) {
    if (adx < 2 || adx > 6 || ady < 2 || ady > 6) return {};
    const Pattern& p = kPatterns[ady - 2][adx - 2];
    return {p.cells.data(), static_cast<size_t>(p.size)};
}

std::vector<GridCell> StrokeCells(GridCell from, GridCell to) {
    std::vector<GridCell> cells;
    if (std::abs(to.column - from.column) > 6) {
        // Only the horizontal distance splits, and only once.
        const int k = from.row >= to.row ? 1 : 0;
        const GridCell middle{(from.column + to.column) / 2, (from.row + to.row + k) / 2};
        SegmentCells(from, middle, cells);
        SegmentCells(middle, to, cells);
    } else {
        SegmentCells(from, to, cells);
    }
    return cells;
}

void PaintStroke(AniScreen& screen, GridCell from, GridCell to, bool lit) {
    for (GridCell c : StrokeCells(from, to)) SetDot(screen, c, lit);
}

bool PaintButtonDown(EditorState& s, const GridRect& grid, int x, int y, bool lit) {
    s.previewOffset = 0;
    const std::optional<GridCell> cell = CellAt(grid, x, y);
    if (!cell) return false;
    SetDot(ActiveScreen(s, s.current), *cell, lit);
    s.modified = true;
    s.lastCell = *cell;
    return true;
}

bool PaintMove(EditorState& s, const GridRect& grid, int x, int y, MoveKeys keys) {
    const std::optional<GridCell> cell = CellAt(grid, x, y);
    if (!cell || *cell == s.lastCell) return false;
    if (keys != MoveKeys::Other)
        PaintStroke(ActiveScreen(s, s.current), s.lastCell, *cell, keys == MoveKeys::LeftOnly);
    s.lastCell = *cell;
    return true;
}

}  // namespace glint
