// SPDX-License-Identifier: MIT
// Painting only what changed: over a whole cycle the canvas draws exactly what
// a full repaint draws, the rectangles it hands the window cover every
// changed pixel and little more, and the cells' pictures draw what the
// painter draws at every size of dot.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board_fixture.h"
#include "clock_display.h"
#include "comment_display.h"
#include "item_files.h"
#include "panel_canvas.h"
#include "sequencer.h"

using namespace glint;
using namespace glint::testing;

namespace {

constexpr Rgb kWindow = 0xF0F0F0;

// What the window showed before: every repaint paints the whole panel, after a
// fill when an erase was asked for. `screen` is what the window shows when only
// the canvas's rectangles are drawn on it.
struct Window {
    Framebuffer full;
    Framebuffer screen;
    PanelCanvas canvas;
    DotSprites sprites;
    PaintParams params;

    Window(int w, int h, PaintParams p) : full(w, h), screen(w, h), params(p) {
        canvas.Resize(w, h);
    }

    // One paint of both; returns the rectangles drawn on screen.
    std::vector<PixelRect> Paint(const Board& board, bool erase) {
        if (erase) {
            full.Fill(board.colours.windowBackgroundRgb);
            canvas.EraseAll();
        }
        PaintPanel(board.display, board.colours, params, full);
        const std::vector<PixelRect> rects =
            canvas.Update(board.display, board.colours, params).rects;
        PixelTarget to = Target(screen);
        for (const PixelRect& r : rects) canvas.Draw(to, r, sprites);
        return rects;
    }
    // The whole window drawn again from the canvas.
    Framebuffer Redrawn() {
        Framebuffer fb(full.width, full.height, 0x123456);
        PixelTarget to = Target(fb);
        canvas.Draw(to, {0, 0, fb.width, fb.height}, sprites);
        return fb;
    }
    static PixelTarget Target(Framebuffer& fb) {
        return {fb.pixels.data(), size_t(fb.width), 0, 0, fb.width, fb.height};
    }
};

// The window system's region form: bands top to bottom, rectangles of a band
// equally high, left to right and apart; abutting bands differ in their spans.
::testing::AssertionResult Banded(const std::vector<PixelRect>& rects) {
    size_t bandStart = 0;
    for (size_t i = 1; i < rects.size(); ++i) {
        const PixelRect &a = rects[i - 1], &b = rects[i];
        if (b.y == a.y) {
            if (b.height != a.height || b.x <= a.x + a.width)
                return ::testing::AssertionFailure() << "rectangle " << i << " in its band";
            continue;
        }
        if (b.y < a.y + a.height)
            return ::testing::AssertionFailure() << "band at " << b.y << " overlaps";
        if (b.y == a.y + a.height) {
            size_t end = i;
            while (end < rects.size() && rects[end].y == b.y) ++end;
            bool same = end - i == i - bandStart;
            for (size_t k = 0; same && k < i - bandStart; ++k)
                same = rects[bandStart + k].x == rects[i + k].x &&
                       rects[bandStart + k].width == rects[i + k].width;
            if (same)
                return ::testing::AssertionFailure()
                       << "band at " << b.y << " continues the one above";
        }
        bandStart = i;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const Framebuffer& want, const Framebuffer& got) {
    for (size_t i = 0; i < want.pixels.size(); ++i)
        if (want.pixels[i] != got.pixels[i])
            return ::testing::AssertionFailure()
                   << "pixel (" << i % want.width << ", " << i / want.width << ") want " << std::hex
                   << want.pixels[i] << " got " << got.pixels[i];
    return ::testing::AssertionSuccess();
}

// Counts cells whose colours differ between two panels (all of them when
// either shows nothing).
int ChangedCells(bool hadBefore, const PanelCells& before, bool hasNow, const PanelCells& now) {
    if (!hasNow) return 0;
    if (!hadBefore) return kPanelColumns * kPanelRows;
    int n = 0;
    for (size_t i = 0; i < now.size(); ++i) n += before[i] != now[i];
    return n;
}

struct CycleFixture {
    BoardFixture f;
    Board& board = f.board;

    CycleFixture() {
        f.UseRealFonts();
        // A kanji comment, a split item, a three-screen animation and the banner,
        // each kind in its own colours so every item change recolours the panel
        // and most change the window background.
        WorkingFolder::Write(CommentFileName(1), "\x93\xC1\x94\x84\x93\xFA\x82\xC5\x82\xB7 SALE");
        WorkingFolder::Write(HeadlineFileName(1), "\x96\x7B\x93\xFA");
        WorkingFolder::Write(SplitFileName(1), "OPEN 10:00");
        std::string ani;
        for (int screen = 0; screen < 3; ++screen)
            for (int c = 0; c < 48; ++c) {
                const uint32_t w = screen == 0   ? 0x80000001u << (c % 2)
                                   : screen == 1 ? 1u << (c % 32)
                                                 : 0xAAAAAAAAu >> (c % 2);
                for (int i = 0; i < 4; ++i) ani.push_back(char((w >> (8 * i)) & 0xFF));
            }
        WorkingFolder::Write(AnimationFileName(1), ani);
        DisplaySettings& s = board.settings;
        s.CommentSelect = s.SplitSelect = s.AnimateSelect = "1000000000";
        s.commentList = s.splitList = s.animateList = BuildSelectedItems("1000000000");
        s.Comment = s.Split = s.Animate = s.Jikoku = 1;
        s.commentcolor_e = 2, s.commentcolor_d = 7, s.commentcolor_b = 0;
        s.splitcolor_e_u = 6, s.splitcolor_d_u = 1, s.splitcolor_e_d = 4, s.splitcolor_d_d = 5;
        s.splitcolor_b = 3;
        s.animatecolor_e = 5, s.animatecolor_d = 1, s.animatecolor_b = 0;
        board.systemWindowColour = kWindow;
        f.clock.Set({2026, 12, 14, 9, 41, 0});
    }

    // Whether an erase was asked for since the last call.
    bool TakeErase() {
        bool erase = false;
        for (const std::string& call : f.host.calls) erase |= call == "repaint-erase";
        f.host.calls.clear();
        return erase;
    }
};

}  // namespace

// The whole normal-mode cycle (comment, split, animation, banner, comment
// again), then the clock with its blinking colon, a resume from the clock, and
// a comment while Comment is off: after every step the canvas equals a full
// repaint, and a window that puts only the handed rectangles on screen shows
// the same pixels.
TEST(PanelCanvas, EqualsAFullRepaintOverAWholeCycle) {
    for (bool offset : {false, true}) {
        CycleFixture fx;
        Board& board = fx.board;
        Window win(offset ? 1160 : 1007, offset ? 880 : 768,
                   PaintParams{offset ? 137 : 0, offset ? 99 : 0, kWindow, true});
        SCOPED_TRACE(offset ? "panel inside the window" : "panel at the corner");
        board.SetCommentColours();
        LoadStartupComment(board);
        SequencerMachine machine(board);
        ASSERT_TRUE(machine.Start());

        std::set<Kind> kinds;
        long cellArea = 0, rectArea = 0;
        bool erased = true;  // the first paint fills the window
        auto paint = [&](const char* what, int step) {
            const bool erase = fx.TakeErase() || erased;
            erased = false;
            const std::vector<PixelRect> rects = win.Paint(board, erase);
            ASSERT_TRUE(Banded(rects)) << what << " step " << step;
            long area = 0;
            for (const PixelRect& r : rects) area += long(r.width) * r.height;
            ASSERT_TRUE(Same(win.full, win.Redrawn())) << what << " step " << step;
            ASSERT_TRUE(Same(win.full, win.screen)) << what << " step " << step;
            if (!erase) rectArea += area;
        };

        // Cells that change between steps, counted against the rectangles' area.
        PanelCells last{};
        bool hadLast = false;
        auto countCells = [&] {
            PanelCells now{};
            const bool has = ShownCells(board.display, board.colours, win.params, now);
            cellArea +=
                long(ChangedCells(hadLast, last, has, now)) * (kCellWidth + 1) * kCellHeight;
            if (has) {
                last = now;
                hadLast = true;
            }
        };

        paint("start", 0);
        countCells();
        int step = 0;
        bool backToComment = false;
        for (; step < 20000 && !backToComment && !HasFatalFailure(); ++step) {
            ASSERT_TRUE(machine.Step().has_value());
            kinds.insert(board.display.DisplayKind);
            backToComment = kinds.size() == 4 && board.display.DisplayKind == Kind::Comment;
            countCells();
            paint("cycle", step);
        }
        EXPECT_EQ(kinds,
                  (std::set<Kind>{Kind::Comment, Kind::Split, Kind::Animation, Kind::TimeBanner}));
        EXPECT_TRUE(backToComment);
        // Only changed cells go to the screen (plus the gaps between them and
        // the few unchanged cells joined into a run), far less than a full
        // panel per step.
        EXPECT_LE(rectArea, (1 + PanelCanvas::kJoinGap) * cellArea);
        EXPECT_LT(rectArea, long(step) * kPanelWidthPx * kPanelHeightPx / 4);

        // The clock: the colon blinks and the minute turns over.
        board.settings.Clock = 1;
        for (int tick = 0; tick < 4; ++tick) {
            fx.f.clock.SetTime(9, 41 + tick / 2, tick);
            ShowClock(board);
            paint("clock", tick);
        }
        if (HasFatalFailure()) return;
        // A resume from the clock starts over with a blank banner.
        board.settings.Clock = 0;
        board.flags.Paused = true;
        machine.Stop();
        ResumeSequencer(board, machine);
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(machine.Step().has_value());
            paint("resumed", i);
            if (HasFatalFailure()) return;
        }
        // Comment off in normal mode: a comment is not painted, what stood stays.
        win.params.paintCommentKind = false;
        StartCommentText(board, "ABC");
        paint("comment off", 0);
        board.display.ScrollPos += 40;
        paint("comment off", 1);
        win.params.paintCommentKind = true;
        paint("comment on", 0);
        // A colour applied without a repaint request shows at the next paint.
        board.SetStripColour(DotStripMain, 6, LitColour);
        paint("new lit colour", 0);
    }
}

TEST(PanelCanvas, HandsOverOnlyTheCellsThatChanged) {
    BoardFixture f;
    Board& board = f.board;
    const PaintParams params{10, 20, kWindow, true};
    PanelCanvas canvas;
    canvas.Resize(1100, 800);
    board.display.DisplayKind = Kind::Clock;

    // The first update fills and draws everything.
    EXPECT_EQ(canvas.Update(board.display, board.colours, params).rects,
              (std::vector<PixelRect>{{0, 0, 1100, 800}}));
    EXPECT_TRUE(canvas.Update(board.display, board.colours, params).rects.empty());

    // Lit dots: the box of their discs (18 x 18 at 1, 3 in the cell), the
    // cells' backgrounds being unchanged. Column 3, rows 0, 1 and 31.
    board.display.ColumnStore[6] = 0xC000;
    board.display.ColumnStore[7] = 0x0001;
    const PanelChanges& lit = canvas.Update(board.display, board.colours, params);
    EXPECT_EQ(lit.rects, (std::vector<PixelRect>{{10 + 63 + 1, 20 + 3, 18, 18},
                                                 {10 + 63 + 1, 20 + 24 + 3, 18, 18},
                                                 {10 + 63 + 1, 20 + 31 * 24 + 3, 18, 18}}));
    // The cells themselves, discs only, for a presenter that draws each one.
    ASSERT_EQ(lit.cells.size(), 3u);
    EXPECT_FALSE(lit.full);
    for (const ChangedCell& c : lit.cells) {
        EXPECT_EQ(c.column, 3);
        EXPECT_FALSE(c.wholeCell);
        EXPECT_EQ(c.colours, canvas.Shown(c.column, c.row));
    }
    EXPECT_EQ(lit.cells[2].row, 31);

    // Changed cells of a row join into one rectangle across up to two
    // unchanged ones: row 7, columns 10 to 13 and 16; column 20 stands apart.
    for (int c : {10, 11, 12, 13, 16, 20}) board.display.ColumnStore[size_t(2 * c)] = 0x0100;
    EXPECT_EQ(canvas.Update(board.display, board.colours, params).rects,
              (std::vector<PixelRect>{{10 + 210 + 1, 20 + 7 * 24 + 3, 6 * 21 + 18, 18},
                                      {10 + 420 + 1, 20 + 7 * 24 + 3, 18, 18}}));

    // Large dots join no unchanged cell into a run: fitted to 3840 x 2160,
    // one cell in between keeps two rectangles apart.
    {
        const PanelGeometry big = FittedPanelGeometry(3840, 2160);
        EXPECT_EQ(PanelCanvas::JoinGap(big), 0);
        EXPECT_EQ(PanelCanvas::JoinGap(FixedPanelGeometry()), PanelCanvas::kJoinGap);
        PaintParams fitted{0, 0, kWindow, true, &big};
        PanelCanvas large;
        large.Resize(3840, 2160);
        large.Update(board.display, board.colours, fitted);
        for (int c : {30, 32}) board.display.ColumnStore[size_t(2 * c)] ^= 0x0100;
        EXPECT_EQ(large.Update(board.display, board.colours, fitted).rects.size(), 2u);
        for (int c : {30, 32}) board.display.ColumnStore[size_t(2 * c)] ^= 0x0100;
    }

    // A new background for the cells: whole cells, here the lower band of a split.
    board.display.DisplayKind = Kind::Split;
    canvas.Update(board.display, board.colours, params);
    SetStripColour(board.colours, DotStripLower, 2, BackgroundColour, kWindow);
    EXPECT_EQ(canvas.Update(board.display, board.colours, params).rects,
              (std::vector<PixelRect>{{10, 20 + 16 * 24, kPanelWidthPx, 16 * 24}}));

    // A kind that paints nothing changes nothing.
    board.display.DisplayKind = Kind(4);
    EXPECT_TRUE(canvas.Update(board.display, board.colours, params).rects.empty());

    // A new origin, geometry or size starts over.
    board.display.DisplayKind = Kind::Clock;
    PaintParams moved = params;
    moved.originX = 11;
    EXPECT_EQ(canvas.Update(board.display, board.colours, moved).rects.size(), 1u);
    const PanelGeometry small = ScaledPanelGeometry(1, 2);
    moved.geometry = &small;
    EXPECT_EQ(canvas.Update(board.display, board.colours, moved).rects,
              (std::vector<PixelRect>{{0, 0, 1100, 800}}));
    canvas.Resize(500, 400);
    EXPECT_EQ(canvas.Update(board.display, board.colours, moved).rects,
              (std::vector<PixelRect>{{0, 0, 500, 400}}));

    // Cells cut by the window edge hand over only their visible part.
    canvas.Resize(60, 30);
    canvas.Update(board.display, board.colours, params);
    board.display.ColumnStore[0] = 0x8000;
    board.display.ColumnStore[2] = 0x8000;
    EXPECT_EQ(canvas.Update(board.display, board.colours, params).rects,
              (std::vector<PixelRect>{{11, 23, 39, 7}}));
}

// The cells' pictures draw exactly what the painter draws, at every size of
// dot: a 4K and a 1080p screen fitted, odd sizes, the fixed panel cut by a
// small window, tiny dots. Each case runs dots changing, new colours, whole
// cells (a new background) and a new window colour.
struct GeometryCase {
    const char* name;
    int width, height;
    enum { Fitted, Fixed, Scaled } kind;
    int originX = 0, originY = 0;  // Fixed and Scaled
};
class SpriteGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(SpriteGeometry, DrawsWhatThePainterDraws) {
    const GeometryCase k = GetParam();
    const PanelGeometry g = k.kind == GeometryCase::Fitted  ? FittedPanelGeometry(k.width, k.height)
                            : k.kind == GeometryCase::Fixed ? FixedPanelGeometry()
                                                            : ScaledPanelGeometry(7, 5);
    PaintParams params{k.originX, k.originY, kWindow, true, &g};
    if (k.kind == GeometryCase::Fitted) {
        params.originX = (k.width - g.width) / 2;
        params.originY = (k.height - g.height) / 2;
    }
    BoardFixture f;
    Board& board = f.board;
    board.display.DisplayKind = Kind::Clock;
    for (size_t i = 0; i < 96; ++i) board.display.ColumnStore[i] = uint16_t(i * 40503u);
    Window win(k.width, k.height, params);
    auto paint = [&](const char* what, bool erase) {
        win.Paint(board, erase);
        ASSERT_TRUE(Same(win.full, win.screen)) << what;
    };
    paint("first", true);
    for (int step = 0; step < 3; ++step) {
        for (size_t i = 0; i < 96; i += 3) board.display.ColumnStore[i] ^= uint16_t(0x1234 << step);
        paint("dots", false);
    }
    SetStripColour(board.colours, DotStripMain, 4, LitColour, kWindow);
    paint("lit colour", false);
    board.display.DisplayKind = Kind::Split;
    paint("split", false);
    SetStripColour(board.colours, DotStripLower, 5, BackgroundColour, kWindow);
    paint("lower background", false);
    SetStripColour(board.colours, DotStripMain, 3, BackgroundColour, kWindow);
    paint("window background", true);
    ASSERT_TRUE(Same(win.full, win.Redrawn()));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SpriteGeometry,
    ::testing::Values(GeometryCase{"Fit3840x2160", 3840, 2160, GeometryCase::Fitted},
                      GeometryCase{"Fit1920x1080", 1920, 1080, GeometryCase::Fitted},
                      GeometryCase{"Fit1001x767", 1001, 767, GeometryCase::Fitted},
                      GeometryCase{"Fit333x211", 333, 211, GeometryCase::Fitted},
                      GeometryCase{"Fit120x90", 120, 90, GeometryCase::Fitted},
                      GeometryCase{"FixedIn1280x1024", 1280, 1024, GeometryCase::Fixed, 136, 128},
                      GeometryCase{"FixedCutBy500x300", 500, 300, GeometryCase::Fixed, -30, -10},
                      GeometryCase{"Scaled7To5", 1500, 1100, GeometryCase::Scaled, 3, 5}),
    [](const auto& info) { return std::string(info.param.name); });
