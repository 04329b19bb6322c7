// SPDX-License-Identifier: MIT
#include "draw_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dot_grid.h"

namespace glint {
namespace {

bool OnPanel(GridCell c) {
    return c.column >= 0 && c.column < kAniColumns && c.row >= 0 && c.row < kAniRows;
}

// Cells off the panel read as dark here and are dropped by Put, so the tools may compute positions
// past the edge without testing them.
bool Lit(const AniScreen& s, GridCell c) { return OnPanel(c) && DotLit(s, c); }

void Put(AniScreen& s, GridCell c, bool lit) {
    if (OnPanel(c)) SetDot(s, c, lit);
}

// The dots of r, row by row, and r cleared.
std::vector<bool> Lift(AniScreen& s, CellRect r) {
    // r must already be clipped and not empty, as a negative side would turn into a huge size.
    // Lifting the dots before anything is written lets the old and new places overlap.
    std::vector<bool> dots(size_t(r.width) * size_t(r.height));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const GridCell c{r.left + x, r.top + y};
            dots[size_t(y) * r.width + x] = Lit(s, c);
            Put(s, c, false);
        }
    return dots;
}

}  // namespace

std::vector<GridCell> LineCells(GridCell a, GridCell b) {
    // Always drawn from the same end, so that a line and its reverse agree.
    if (std::pair(b.column, b.row) < std::pair(a.column, a.row)) std::swap(a, b);
    std::vector<GridCell> cells;
    const int dx = std::abs(b.column - a.column), dy = -std::abs(b.row - a.row);
    const int sx = a.column < b.column ? 1 : -1, sy = a.row < b.row ? 1 : -1;
    // err weighs the steps across against the steps down. From (0,0) to (4,2) it starts at 4 - 2 =
    // 2, and the cells are (0,0), (1,1), (2,1), (3,2), (4,2).
    int err = dx + dy;
    GridCell c = a;
    for (;;) {
        cells.push_back(c);
        // Tested after the push and before the step, so the end cell is included and a line with a
        // == b is one cell.
        if (c == b) break;
        // Taken once, so that both tests judge the same error although the first changes err. When
        // both pass, the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            c.column += sx;
        }
        if (e2 <= dx) {
            err += dx;
            c.row += sy;
        }
    }
    return cells;
}

CellRect RectBetween(GridCell a, GridCell b) {
    // The + 1 below counts both corners: columns 5 and 2 give left 2 and width 4.
    const int l = std::min(a.column, b.column), t = std::min(a.row, b.row);
    return ClipToPanel({l, t, std::abs(a.column - b.column) + 1, std::abs(a.row - b.row) + 1});
}

// Works on exclusive right and bottom edges: left -3 with width 5 ends at 2, so it becomes left 0,
// width 2. A rectangle wholly outside comes back as all zeros, whatever its position was.
CellRect ClipToPanel(CellRect r) {
    const int l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int rr = std::min(r.left + r.width, kAniColumns),
              b = std::min(r.top + r.height, kAniRows);
    if (rr <= l || b <= t) return {};
    return {l, t, rr - l, b - t};
}

// Cells come row by row, each once, and are not cut to the panel; DrawCells does that when they
// are drawn.
std::vector<GridCell> RectangleCells(GridCell a, GridCell b, bool filled) {
    const int l = std::min(a.column, b.column), r = std::max(a.column, b.column);
    const int t = std::min(a.row, b.row), bo = std::max(a.row, b.row);
    std::vector<GridCell> cells;
    for (int y = t; y <= bo; ++y)
        for (int x = l; x <= r; ++x)
            if (filled || x == l || x == r || y == t || y == bo) cells.push_back({x, y});
    return cells;
}

std::vector<GridCell> EllipseCells(GridCell a, GridCell b) {
    const int x0 = std::min(a.column, b.column), x1 = std::max(a.column, b.column);
    const int y0 = std::min(a.row, b.row), y1 = std::max(a.row, b.row);
    // With fewer than three columns or rows every cell is on the border anyway. Leaving here also
    // keeps rx and ry at 1 or more for the divisions below.
    if (x1 - x0 < 2 || y1 - y0 < 2) return RectangleCells(a, b, false);
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    const double rx = (x1 - x0) / 2.0, ry = (y1 - y0) / 2.0;
    std::vector<GridCell> cells;
    // Sampled once per column and once per row, so steep and flat parts both
    // close; the far side is the mirror of the near one, so the outline is
    // symmetric whatever the rounding.
    for (int x = x0; x <= x1; ++x) {
        const double u = (x - cx) / rx;
        // The max keeps a rounding error at the ends, where u is -1 or 1, from giving sqrt a
        // negative number.
        const double d = ry * std::sqrt(std::max(0.0, 1.0 - u * u));
        // Rounds to the nearest row. For corners (0,0) and (4,4), x = 1 gives d = 1.73 and top =
        // floor(0.77) = 0, mirrored to row 4.
        const int top = int(std::floor(cy - d + 0.5));
        cells.push_back({x, top});
        cells.push_back({x, y0 + y1 - top});
    }
    for (int y = y0; y <= y1; ++y) {
        const double v = (y - cy) / ry;
        const double d = rx * std::sqrt(std::max(0.0, 1.0 - v * v));
        const int left = int(std::floor(cx - d + 0.5));
        cells.push_back({left, y});
        cells.push_back({x0 + x1 - left, y});
    }
    // The two passes produce many cells twice, and unique drops only neighbouring equals, so the
    // sort has to come first.
    std::sort(cells.begin(), cells.end(), [](GridCell p, GridCell q) {
        return std::pair(p.row, p.column) < std::pair(q.row, q.column);
    });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

void DrawCells(AniScreen& screen, const std::vector<GridCell>& cells, bool lit) {
    for (GridCell c : cells) Put(screen, c, lit);
}

int FloodFill(AniScreen& screen, GridCell start, bool lit) {
    // Without the second test a start that is already as asked would be counted as a change.
    if (!OnPanel(start) || DotLit(screen, start) == lit) return 0;
    const bool from = !lit;
    int changed = 0;
    std::vector<GridCell> todo{start};
    // A cell is set when it is pushed, not when it is popped. Its new state marks it as visited,
    // so it enters the stack once and changed counts it once.
    SetDot(screen, start, lit);
    while (!todo.empty()) {
        const GridCell c = todo.back();
        todo.pop_back();
        ++changed;
        const GridCell next[] = {{c.column - 1, c.row},
                                 {c.column + 1, c.row},
                                 {c.column, c.row - 1},
                                 {c.column, c.row + 1}};
        for (GridCell n : next)
            if (OnPanel(n) && DotLit(screen, n) == from) {
                SetDot(screen, n, lit);
                todo.push_back(n);
            }
    }
    return changed;
}

CellRect MoveSelection(AniScreen& screen, CellRect r, int dx, int dy) {
    r = ClipToPanel(r);
    if (r.Empty()) return {};
    // From here on r is dark on the screen, and dots holds the only copy of what it showed.
    const std::vector<bool> dots = Lift(screen, r);
    // Only lit dots are written, so dark dots of the selection leave lit ones at the new place as
    // they are.
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (dots[size_t(y) * r.width + x]) Put(screen, {r.left + x + dx, r.top + y + dy}, true);
    // The part past the edge is gone for later moves too: left 40, width 8, moved by 3 gives left
    // 43, width 5.
    return ClipToPanel({r.left + dx, r.top + dy, r.width, r.height});
}

void FlipSelection(AniScreen& screen, CellRect r, bool horizontal) {
    r = ClipToPanel(r);
    if (r.Empty()) return;
    const std::vector<bool> dots = Lift(screen, r);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // Looks up the source for each target cell. In a width of 5, x = 0 reads column 4 and
            // the middle column reads itself.
            const int sx = horizontal ? r.width - 1 - x : x;
            const int sy = horizontal ? y : r.height - 1 - y;
            Put(screen, {r.left + x, r.top + y}, dots[size_t(sy) * r.width + sx]);
        }
}

CellRect RotateSelection(AniScreen& screen, CellRect r, bool clockwise) {
    r = ClipToPanel(r);
    if (r.Empty()) return {};
    const std::vector<bool> dots = Lift(screen, r);
    // Floor division, so that the centre stays put for negative offsets too.
    auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    // 6 wide and 3 high at (10, 10) turns into 3 wide and 6 high at (11, 8), as half(3) is 1 and
    // half(-3) is -2.
    const CellRect to{r.left + half(r.width - r.height), r.top + half(r.height - r.width), r.height,
                      r.width};
    for (int y = 0; y < to.height; ++y)
        for (int x = 0; x < to.width; ++x) {
            // Clockwise: the new top row is the old left column, read bottom up.
            const int sx = clockwise ? y : r.width - 1 - y;
            // For the new top left cell this reads the old bottom left when clockwise, the old top
            // right otherwise.
            const int sy = clockwise ? r.height - 1 - x : x;
            if (dots[size_t(sy) * r.width + sx]) Put(screen, {to.left + x, to.top + y}, true);
        }
    return ClipToPanel(to);
}

}  // namespace glint
