// SPDX-License-Identifier: MIT
// The drawing tools against drawings made another way: lines against exact
// rounding of the line's equation, shapes and selections against pictures
// drawn by hand, ellipses against their defining properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "dot_grid.h"
#include "draw_art.h"
#include "draw_tools.h"
#include "tool_session.h"

namespace glint {
namespace {

AniScreen Drawn(const std::vector<GridCell>& cells) {
    AniScreen s{};
    DrawCells(s, cells, true);
    return s;
}

// The line's cells by its equation: along the longer axis one cell a step,
// the other coordinate the nearest whole number (the cases have no ties:
// their longer side is odd or the shorter one 0).
std::set<std::pair<int, int>> ReferenceLine(GridCell a, GridCell b) {
    std::set<std::pair<int, int>> cells;
    const int dx = b.column - a.column, dy = b.row - a.row;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return {{a.column, a.row}};
    for (int i = 0; i <= n; ++i) {
        // a + i/n * d, rounded: floor((2 * i * d + n) / (2n)).
        auto at = [n, i](int from, int d) {
            const long num = 2L * i * d + n, den = 2L * n;
            EXPECT_NE(std::abs(2L * i * d) % den, long(n)) << "a tie";
            return from + int(num >= 0 ? num / den : -((-num + den - 1) / den));
        };
        cells.insert({at(a.column, dx), at(a.row, dy)});
    }
    return cells;
}

TEST(DrawTools, LinesInEveryDirectionAreTheirEquationRounded) {
    const std::pair<GridCell, GridCell> lines[] = {
        {{2, 1}, {11, 4}},   {{11, 4}, {2, 1}},    {{0, 31}, {47, 0}}, {{5, 3}, {8, 26}},
        {{40, 30}, {33, 3}}, {{10, 10}, {10, 20}}, {{3, 7}, {44, 7}},  {{20, 20}, {20, 20}},
        {{0, 0}, {31, 31}},  {{30, 5}, {1, 16}},
    };
    for (const auto& [a, b] : lines) {
        const std::vector<GridCell> got = LineCells(a, b);
        std::set<std::pair<int, int>> cells;
        for (GridCell c : got) cells.insert({c.column, c.row});
        EXPECT_EQ(cells, ReferenceLine(a, b))
            << a.column << "," << a.row << " " << b.column << "," << b.row;
        EXPECT_EQ(got.size(), cells.size()) << "a cell twice";
        EXPECT_EQ(got.front(), std::min(a, b, [](GridCell p, GridCell q) {
                      return std::pair(p.column, p.row) < std::pair(q.column, q.row);
                  }));
    }
}

TEST(DrawTools, RectanglesAndTheCircleMatchTheirPictures) {
    EXPECT_EQ(Drawn(RectangleCells({9, 6}, {3, 2}, false)), Art({"#######",  //
                                                                 "#.....#",  //
                                                                 "#.....#",  //
                                                                 "#.....#",  //
                                                                 "#######"},
                                                                3, 2));
    EXPECT_EQ(Drawn(RectangleCells({45, 29}, {47, 31}, true)), Art({"###", "###", "###"}, 45, 29));
    EXPECT_EQ(Drawn(EllipseCells({20, 16}, {26, 10})), Art({"..###..",  //
                                                            ".#...#.",  //
                                                            "#.....#",  //
                                                            "#.....#",  //
                                                            "#.....#",  //
                                                            ".#...#.",  //
                                                            "..###.."},
                                                           20, 10));
    // Too thin for a curve: the box itself.
    EXPECT_EQ(Drawn(EllipseCells({4, 4}, {9, 5})), Art({"######", "######"}, 4, 4));
}

TEST(DrawTools, EllipsesAreClosedSymmetricAndTouchTheirBox) {
    for (int w = 3; w <= 48; w += 5)
        for (int h = 3; h <= 32; h += 4) {
            const GridCell a{0, 0}, b{w - 1, h - 1};
            const std::vector<GridCell> cells = EllipseCells(a, b);
            std::set<std::pair<int, int>> set;
            for (GridCell c : cells) set.insert({c.column, c.row});
            int minX = 99, maxX = -1, minY = 99, maxY = -1;
            for (auto [x, y] : set) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
                EXPECT_TRUE(set.count({w - 1 - x, y}) && set.count({x, h - 1 - y}))
                    << w << "x" << h << " not symmetric at " << x << "," << y;
                // No cell stands alone.
                int neighbours = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if ((dx || dy) && set.count({x + dx, y + dy})) ++neighbours;
                EXPECT_GE(neighbours, 1) << w << "x" << h << " alone at " << x << "," << y;
            }
            EXPECT_EQ(std::tuple(minX, maxX, minY, maxY), std::tuple(0, w - 1, 0, h - 1))
                << w << "x" << h;
            // Closed: a fill from the middle reaches neither the box's corners
            // nor anything outside the box.
            AniScreen s = Drawn(cells);
            FloodFill(s, {(w - 1) / 2, (h - 1) / 2}, true);
            for (GridCell corner : {a, b, GridCell{0, h - 1}, GridCell{w - 1, 0}})
                EXPECT_FALSE(DotLit(s, corner)) << w << "x" << h;
            for (int c = w; c < kAniColumns; ++c) EXPECT_EQ(s[size_t(c)], 0u) << w << "x" << h;
        }
}

TEST(DrawTools, FloodFillStaysInAClosedShapeAndLeaksThroughAGap) {
    const AniScreen closed = Art({"######",  //
                                  "#....#",  //
                                  "#.##.#",  //
                                  "#....#",  //
                                  "######"},
                                 10, 10);
    AniScreen s = closed;
    EXPECT_EQ(FloodFill(s, {11, 11}, true), 10);
    EXPECT_EQ(s, Art({"######", "######", "######", "######", "######"}, 10, 10));

    // A gap at a corner joined only diagonally does not let the fill out.
    AniScreen corner = Art({".#####",  //
                            "#....#",  //
                            "######"},
                           0, 0);
    FloodFill(corner, {2, 1}, true);
    EXPECT_EQ(corner, Art({".#####", "######", "######"}));

    // One dot missing from the side: everything dark becomes lit.
    AniScreen open = closed;
    SetDot(open, {15, 12}, false);
    FloodFill(open, {12, 11}, true);
    AniScreen all;
    all.fill(0xFFFFFFFFu);
    EXPECT_EQ(open, all) << ArtOf(open);

    // Clearing fills the lit region instead; a cell already so changes nothing.
    EXPECT_EQ(FloodFill(open, {0, 0}, true), 0);
    EXPECT_EQ(FloodFill(open, {0, 0}, false), kAniColumns * kAniRows);
    EXPECT_EQ(open, AniScreen{});
}

const AniScreen kShape = Art({"##.",  //
                              "#..",  //
                              "#.#"},
                             20, 8);

TEST(DrawTools, SelectionsMoveFlipAndTurnAsDrawn) {
    const CellRect r{20, 8, 3, 3};
    AniScreen s = kShape;
    FlipSelection(s, r, true);
    EXPECT_EQ(s, Art({".##", "..#", "#.#"}, 20, 8));
    s = kShape;
    FlipSelection(s, r, false);
    EXPECT_EQ(s, Art({"#.#", "#..", "##."}, 20, 8));

    // A 4 x 2 block turned clockwise about its centre: 2 wide, 4 high.
    const AniScreen wide = Art({"####",  //
                                "#..."},
                               10, 5);
    s = wide;
    EXPECT_EQ(RotateSelection(s, {10, 5, 4, 2}, true), (CellRect{11, 4, 2, 4}));
    EXPECT_EQ(s, Art({"##",  //
                      ".#",  //
                      ".#",  //
                      ".#"},
                     11, 4))
        << ArtOf(s);
    s = wide;
    RotateSelection(s, {10, 5, 4, 2}, false);
    EXPECT_EQ(s, Art({"#.",  //
                      "#.",  //
                      "#.",  //
                      "##"},
                     11, 4))
        << ArtOf(s);
    // Four turns give the picture back.
    s = kShape;
    CellRect at = r;
    for (int i = 0; i < 4; ++i) at = RotateSelection(s, at, true);
    EXPECT_EQ(s, kShape);
    EXPECT_EQ(at, r);

    // Moved past the right edge, the part outside is lost; moved back, it stays lost.
    s = Art({"#", "#"}, 5, 5, kShape);
    CellRect moved = MoveSelection(s, r, 26, 1);
    EXPECT_EQ(moved, (CellRect{46, 9, 2, 3}));
    EXPECT_EQ(s, Art({"##", "#.", "#."}, 46, 9, Art({"#", "#"}, 5, 5)));
    MoveSelection(s, moved, -26, -1);
    EXPECT_EQ(s, Art({"##", "#.", "#."}, 20, 8, Art({"#", "#"}, 5, 5)));
}

TEST(DrawTools, ASessionShowsTheShapeFromThePressAndMovesTheSelection) {
    EditorState s;
    ActiveScreen(s, 1) = kShape;
    ToolSession t;
    t.tool = DrawTool::Line;
    EXPECT_TRUE(t.Press(s, {0, 0}, true));
    t.Move(s, {40, 31});
    t.Move(s, {9, 3});  // the line follows; the first one is gone
    EXPECT_TRUE(t.Release(s));
    EXPECT_EQ(ActiveScreen(s, 1), Art({"##........",  //
                                       "..###.....",  //
                                       ".....###..",  //
                                       "........##"},
                                      0, 0, kShape));
    EXPECT_TRUE(s.modified);

    // Right button: a cleared filled rectangle.
    t.tool = DrawTool::FilledRectangle;
    t.Press(s, {21, 10}, false);
    t.Move(s, {20, 8});
    t.Release(s);
    EXPECT_EQ(ActiveScreen(s, 1), Art({"..#"}, 20, 10,
                                      Art({"##........",  //
                                           "..###.....",  //
                                           ".....###..",  //
                                           "........##"})));

    // A selection dragged from inside it moves its dots.
    ActiveScreen(s, 1) = kShape;
    t.tool = DrawTool::Select;
    t.Press(s, {20, 8}, true);
    t.Move(s, {22, 10});
    t.Release(s);
    ASSERT_EQ(t.selection, (CellRect{20, 8, 3, 3}));
    t.Press(s, {21, 9}, true);
    t.Move(s, {25, 9});
    t.Move(s, {24, 12});
    t.Release(s);
    EXPECT_EQ(t.selection, (CellRect{23, 11, 3, 3}));
    EXPECT_EQ(ActiveScreen(s, 1), Art({"##.", "#..", "#.#"}, 23, 11));
    EXPECT_TRUE(t.RotateSelected(s, true));
    EXPECT_EQ(ActiveScreen(s, 1), Art({"###", "..#", "#.."}, 23, 11)) << ArtOf(ActiveScreen(s, 1));
    // A click outside lets it go.
    t.Press(s, {0, 30}, true);
    t.Release(s);
    EXPECT_FALSE(t.selection);
    EXPECT_FALSE(t.RotateSelected(s, true));
}

}  // namespace
}  // namespace glint
