// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "dot_grid.h"

namespace glint {
namespace {

using CellSet = std::set<std::pair<int, int>>;

// Turns a screen into the set of its lit cells as (column, row) pairs. Sets make the painting
// tests independent of the order in which dots were drawn, and a comparison catches stray dots as
// well as missing ones.
CellSet LitCells(const AniScreen& screen) {
    CellSet lit;
    for (int c = 0; c < kAniColumns; ++c)
        for (int r = 0; r < kAniRows; ++r)
            if (DotLit(screen, {c, r})) lit.insert({c, r});
    return lit;
}

// Both ends count, so Row(5, 10, 20) is 11 cells. The ends must be given in rising order, since a
// falling pair gives an empty set.
CellSet Row(int row, int from, int to) {
    CellSet cells;
    for (int c = from; c <= to; ++c) cells.insert({c, row});
    return cells;
}

CellSet Column(int column, int from, int to) {
    CellSet cells;
    for (int r = from; r <= to; ++r) cells.insert({column, r});
    return cells;
}

// Cells that two parts share count once, so the legs of an elbow can both name their common
// corner.
CellSet Union(std::initializer_list<CellSet> parts) {
    CellSet all;
    for (const CellSet& p : parts) all.insert(p.begin(), p.end());
    return all;
}

// Pixel in the middle of a cell of a grid whose corner is at (10, 20).
constexpr GridRect kGrid{10, 20, 10 + kGridWidth, 20 + kGridHeight};
// Three pixels into the cell, clear of the border line: column 0 gives x = 10 + 3 = 13.
int PixelX(int column) { return kGrid.left + column * kDotPitch + 3; }
int PixelY(int row) { return kGrid.top + row * kDotPitch + 3; }

// The right and bottom edges differ by a pixel: the last x inside is right - 2, but the last y is
// bottom - 3. InsideGrid() and CellAt() have to agree on every position.
TEST(DotGridTest, HitTestKeepsBorderLinesAndTheRightAndBottomEdgesOut) {
    struct Case {
        int x, y;
        bool inside;
        std::optional<GridCell> cell;
    } cases[] = {
        {kGrid.left, kGrid.top + 5, false, std::nullopt},  // left border line
        {kGrid.left + 5, kGrid.top, false, std::nullopt},  // top border line
        {kGrid.left + 1, kGrid.top + 1, true, GridCell{0, 0}},
        {kGrid.right - 2, kGrid.bottom - 3, true, GridCell{47, 31}},
        {kGrid.right - 1, kGrid.top + 3, false, std::nullopt},    // beyond column 47
        {kGrid.left + 3, kGrid.bottom - 2, false, std::nullopt},  // beyond row 31
        {PixelX(20), PixelY(7), true, GridCell{20, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(InsideGrid(kGrid, c.x, c.y), c.inside);
        EXPECT_EQ(CellAt(kGrid, c.x, c.y), c.cell);
    }
}

TEST(DotGridTest, StatusTextShowsTheCellOrReady) {
    // Column and row are each padded to three places, which keeps the text at one width while the
    // mouse moves.
    EXPECT_EQ(GridStatusText(kGrid, PixelX(5), PixelY(12)), "(  5, 12)");
    EXPECT_EQ(GridStatusText(kGrid, PixelX(47), PixelY(31)), "( 47, 31)");
    EXPECT_EQ(GridStatusText(kGrid, kGrid.left, kGrid.top + 3), "ﾚﾃﾞｨ       ");
    EXPECT_EQ(GridStatusText(kGrid, 0, 0), kStatusReady);
}

// The position is changed in place through its references. Pulled in this way, a point outside
// lands in the nearest edge cell: far left and below gives (0, 31), far right and above gives (47,
// 0).
TEST(DotGridTest, PositionsOutsideThePaintAreaArePulledIn) {
    int x = -50, y = 1000;
    ClampToPaintArea(kGrid, x, y);
    EXPECT_EQ(x, kGrid.left + 1);
    EXPECT_EQ(y, kGrid.bottom - 3);
    EXPECT_EQ(CellAt(kGrid, x, y), (GridCell{0, 31}));
    x = 5000;
    y = -3;
    ClampToPaintArea(kGrid, x, y);
    EXPECT_EQ(CellAt(kGrid, x, y), (GridCell{47, 0}));
}

// A press on a border line reports false and leaves both the dots and the modified flag alone. One
// pixel further in, it paints cell (0, 0).
TEST(DotGridTest, ClickOnTheBorderPaintsNothing) {
    EditorState s;
    EXPECT_FALSE(PaintButtonDown(s, kGrid, kGrid.left, PixelY(4), true));
    EXPECT_FALSE(PaintButtonDown(s, kGrid, PixelX(4), kGrid.top, true));
    EXPECT_TRUE(LitCells(ActiveScreen(s, 1)).empty());
    EXPECT_FALSE(s.modified);

    EXPECT_TRUE(PaintButtonDown(s, kGrid, kGrid.left + 1, kGrid.top + 1, true));
    EXPECT_EQ(LitCells(ActiveScreen(s, 1)), (CellSet{{0, 0}}));
    EXPECT_TRUE(s.modified);
}

TEST(DotGridTest, StrokesOfOneMove) {
    // Long strokes are split at the middle, rounded down: from (5,5) to (12,20) that is ((5+12)/2,
    // (5+20)/2) = (8,12), and each half then runs along its row before its column. Short diagonals
    // follow the pattern table, with signs turned for strokes to the left or up: the steps of
    // (3,4) lead from (10,10) to (7,6) through (10,9), (9,8) and (8,7).
    struct Case {
        const char* name;
        GridCell from, to;
        CellSet painted;  // with the start cell, which the button-down painted
    } cases[] = {
        {"row split at column 15", {10, 5}, {20, 5}, Row(5, 10, 20)},
        {"short diagonal from the table", {0, 0}, {3, 4}, {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"mirrored diagonal", {10, 10}, {7, 6}, {{10, 10}, {10, 9}, {9, 8}, {8, 7}, {7, 6}}},
        {"elbow through the split (8,12)",
         {5, 5},
         {12, 20},
         Union({Row(5, 5, 8), Column(8, 5, 12), Row(12, 8, 12), Column(12, 12, 20)})},
        // Backwards runs stop one short of the start cell.
        {"one row up and left", {9, 9}, {4, 8}, Union({{{9, 9}}, Row(9, 4, 8), Column(4, 8, 8)})},
        {"straight down", {3, 2}, {3, 6}, Column(3, 2, 6)},
        {"straight up", {3, 6}, {3, 2}, Column(3, 2, 6)},
        {"neighbour", {3, 3}, {4, 4}, {{3, 3}, {4, 3}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState s;
        // The press paints the start cell and makes it the one the move starts from.
        ASSERT_TRUE(PaintButtonDown(s, kGrid, PixelX(c.from.column), PixelY(c.from.row), true));
        EXPECT_TRUE(PaintMove(s, kGrid, PixelX(c.to.column), PixelY(c.to.row), MoveKeys::LeftOnly));
        EXPECT_EQ(LitCells(ActiveScreen(s, 1)), c.painted);
        // The end becomes the start of the next stroke, so a drag made of several moves has no
        // gaps.
        EXPECT_EQ(s.lastCell, c.to);

        // A clearing stroke takes away exactly the cells the setting one lit.
        AniScreen all;
        all.fill(0xFFFFFFFFu);
        // Called directly, without a button press, so the start cell may be left lit. It is added
        // to the cleared set below before the comparison.
        PaintStroke(all, c.from, c.to, false);
        CellSet cleared;
        for (int col = 0; col < kAniColumns; ++col)
            for (int r = 0; r < kAniRows; ++r)
                if (!DotLit(all, {col, r})) cleared.insert({col, r});
        cleared.insert({c.from.column, c.from.row});
        EXPECT_EQ(cleared, c.painted);
    }
}

TEST(DotGridTest, RightButtonClearsAndOtherKeysOnlyTrackTheCell) {
    EditorState s;
    ActiveScreen(s, 1).fill(0xFFFFFFFFu);
    ASSERT_TRUE(PaintButtonDown(s, kGrid, PixelX(2), PixelY(2), false));
    // The stroke ends at column 6, and the dot right after it must still be lit.
    EXPECT_TRUE(PaintMove(s, kGrid, PixelX(6), PixelY(2), MoveKeys::RightOnly));
    for (int c = 2; c <= 6; ++c) EXPECT_FALSE(DotLit(ActiveScreen(s, 1), {c, 2})) << c;
    EXPECT_TRUE(DotLit(ActiveScreen(s, 1), {7, 2}));

    // SHIFT (or a second button) held: nothing painted, but the cell is tracked.
    EditorState t;
    ASSERT_TRUE(PaintButtonDown(t, kGrid, PixelX(2), PixelY(2), true));
    // Returns true because the cell changed, although nothing is painted. Tracking it means that a
    // later stroke starts from column 9 and does not draw a line back to column 2.
    EXPECT_TRUE(PaintMove(t, kGrid, PixelX(9), PixelY(2), MoveKeys::Other));
    EXPECT_EQ(LitCells(ActiveScreen(t, 1)), (CellSet{{2, 2}}));
    EXPECT_EQ(t.lastCell, (GridCell{9, 2}));
    // The same cell again, or no cell at all, changes nothing.
    EXPECT_FALSE(PaintMove(t, kGrid, PixelX(9) + 1, PixelY(2), MoveKeys::LeftOnly));
    EXPECT_FALSE(PaintMove(t, kGrid, kGrid.left, PixelY(2), MoveKeys::LeftOnly));
    EXPECT_EQ(LitCells(ActiveScreen(t, 1)), (CellSet{{2, 2}}));
}

TEST(DotGridTest, PaintingGoesToTheCurrentScreenOfTheActiveBuffer) {
    EditorState s;
    s.active = 2;
    s.current = 4;
    // With this offset the preview would be showing screen 7. Painting drops the offset first, so
    // the dot lands on screen 4, the current one.
    s.previewOffset = 3;
    ASSERT_TRUE(PaintButtonDown(s, kGrid, PixelX(1), PixelY(1), true));
    EXPECT_EQ(s.previewOffset, 0);
    EXPECT_TRUE(DotLit(BufferScreen(s, 2, 4), {1, 1}));
    EXPECT_FALSE(DotLit(BufferScreen(s, 0, 4), {1, 1}));
}

// Every pattern, with its end cell, has max(|dx|, |dy|) cells, walks from the
// start to the end one neighbouring cell at a time and never steps back.
TEST(DotGridTest, PatternTableFollowsItsRule) {
    for (int ady = 2; ady <= 6; ++ady) {
        for (int adx = 2; adx <= 6; ++adx) {
            SCOPED_TRACE(testing::Message() << "dx " << adx << " dy " << ady);
            // Takes begin() and end() from two separate calls, which is valid only while
            // StrokePattern() refers to one fixed table and does not build a new container per
            // call.
            std::vector<GridCell> walk(StrokePattern(adx, ady).begin(),
                                       StrokePattern(adx, ady).end());
            // The table leaves the end cell out, so it is added to complete the walk. For (3,4)
            // that makes three cells from the table and the end, or max(3, 4) = 4.
            walk.push_back({adx, ady});
            EXPECT_EQ(static_cast<int>(walk.size()), std::max(adx, ady));
            GridCell prev{0, 0};
            for (GridCell c : walk) {
                const int stepX = c.column - prev.column;
                const int stepY = c.row - prev.row;
                // Each step may go right, down or both, by one cell at most. The sum excludes a
                // repeated cell.
                EXPECT_TRUE(stepX >= 0 && stepX <= 1 && stepY >= 0 && stepY <= 1 &&
                            stepX + stepY > 0)
                    << "(" << c.column << "," << c.row << ")";
                prev = c;
            }
        }
    }
    // Offsets outside 2 to 6 have no pattern and give an empty result, not an error.
    EXPECT_TRUE(StrokePattern(1, 4).empty());
    EXPECT_TRUE(StrokePattern(7, 4).empty());
}

}  // namespace
}  // namespace glint
