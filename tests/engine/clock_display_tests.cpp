// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "board_fixture.h"
#include "clock_display.h"
#include "render_text.h"

using namespace glint;
using namespace glint::testing;

namespace {

using Dots = std::array<std::array<bool, kPanelRows>, kPanelColumns>;  // [column][row]

// What kind 5 shows: words [2c] (rows 0-15) and [2c+1] (rows 16-31).
Dots FrameDots(const DisplayState& d) {
    Dots dots{};
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r) {
            uint16_t w = d.ColumnStore[2 * c + (r < 16 ? 0 : 1)];
            // Bit 15 is the top row of each band. Column 3, row 17 is therefore bit 14 of word 7.
            dots[c][r] = (w >> (15 - r % 16)) & 1;
        }
    return dots;
}

// One line of text per panel row, so a failed comparison prints both panels as readable pictures.
std::string Picture(const Dots& dots) {
    std::string s;
    for (int r = 0; r < kPanelRows; ++r) {
        for (int c = 0; c < kPanelColumns; ++c) s += dots[c][r] ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The reference is a second board on the same host, clock and store, with its own display and its
// fonts made by the same factory. The expected glyphs are drawn there, so the board under test is
// not disturbed. The fixture is a base class, so the objects that reference is built from exist
// before it.
struct ClockTest : ::testing::Test, BoardFixture {
    Board reference{host, clock, store};

    void SetUp() override {
        UseRealFonts();
        reference.CreateFonts(factory);
        board.settings.commentcolor_d = 4;
        board.settings.commentcolor_e = 6;
        board.settings.commentcolor_b = 1;
    }

    // The five characters as DrawClockGlyph renders them, moved to panel rows
    // 8-23 from column 4; everything else dark.
    Dots Expected(const std::string& text) {
        // The reference board is used for several texts in one test, so what the last one drew is
        // cleared first.
        std::ranges::fill(reference.display.ColumnStore.Span(0, kColumnStoreWords), 0);
        for (uint32_t i = 0; i < text.size(); ++i)
            DrawClockGlyph(reference, static_cast<uint8_t>(text[i]), i);
        Dots dots{};
        for (int x = 0; x < 8 * static_cast<int>(text.size()); ++x) {
            // Character i lies in the eight words from 48 + 8i, one word for each column, with bit
            // 15 at the top. For x = 9, the second column of the second character, word 57 goes to
            // panel column 13, rows 8-23.
            uint16_t w = reference.display.ColumnStore[48 + x];
            for (int r = 0; r < 16; ++r) dots[4 + x][8 + r] = (w >> (15 - r)) & 1;
        }
        return dots;
    }

    // Both ends are included, so 4 to 11 covers the eight columns of the first character.
    static int LitIn(const Dots& dots, int firstColumn, int lastColumn) {
        int n = 0;
        for (int c = firstColumn; c <= lastColumn; ++c)
            for (bool b : dots[c]) n += b;
        return n;
    }
};

}  // namespace

TEST_F(ClockTest, ColonBlinksEverySecondShowing) {
    clock.Set({2024, 6, 1, 9, 5, 0});
    ShowClock(board);
    const Dots first = FrameDots(board.display);
    clock.SetTime(9, 5, 1);
    ShowClock(board);
    const Dots second = FrameDots(board.display);
    clock.SetTime(9, 5, 2);
    ShowClock(board);
    const Dots third = FrameDots(board.display);

    const Dots withColon = Expected("09:05");
    const Dots withoutColon = Expected("09 05");
    EXPECT_EQ(Picture(first), Picture(withColon));
    EXPECT_EQ(Picture(second), Picture(withoutColon));
    EXPECT_EQ(Picture(third), Picture(withColon));

    // The font really drew something: every digit, and the colon only when shown.
    for (int cell : {0, 1, 3, 4}) EXPECT_GT(LitIn(first, 4 + 8 * cell, 11 + 8 * cell), 0) << cell;
    // The colon is cell 2, at columns 4 + 16 = 20 to 27. Without this check two blank pictures
    // would also compare equal.
    EXPECT_GT(LitIn(first, 20, 27), 0);
    EXPECT_EQ(LitIn(second, 20, 27), 0);

    EXPECT_EQ(board.display.DisplayKind, Kind::Clock);
    EXPECT_EQ(board.display.TextLength, kClockTextBytes);
    const StripPalette& main = board.colours.strips[DotStripMain];
    EXPECT_EQ(main.unlit, LedRgb(4));
    EXPECT_EQ(main.lit, LedRgb(6));
    EXPECT_EQ(main.background, LedRgb(1));
    EXPECT_EQ(host.calls.back(), "repaint");
}

TEST_F(ClockTest, MidnightShowsZeroHoursAndTheFrameEdgesStayDark) {
    // Stale content everywhere the frame could leave it.
    std::ranges::fill(board.display.ColumnStore.Span(0, 400), 0xFFFF);
    board.display.HeadlineRow.fill(0xFFFF);
    clock.SetTime(0, 0);
    ShowClock(board);
    const Dots frame = FrameDots(board.display);
    EXPECT_EQ(Picture(frame), Picture(Expected("00:00")));
    for (int c = 0; c < kPanelColumns; ++c)
        for (int r = 0; r < kPanelRows; ++r) {
            // Five cells of eight columns from column 4 end at column 43, and the 16 rows from row
            // 8 end at row 23.
            const bool outside = c < 4 || c > 43 || r < 8 || r > 23;
            if (outside) {
                EXPECT_FALSE(frame[c][r]) << c << "," << r;
            }
        }
}

TEST_F(ClockTest, ToggleIsKeptBetweenClockRuns) {
    clock.SetTime(12, 34);
    ShowClock(board);  // colon
    // Something else is shown in between; the toggle carries on regardless.
    board.display.DisplayKind = Kind::Comment;
    board.display.ScrollPos = 10;
    // The time has not moved since the first call, so the missing colon comes from the call
    // itself: the toggle counts showings, not seconds.
    ShowClock(board);
    EXPECT_EQ(Picture(FrameDots(board.display)), Picture(Expected("12 34")));
}

TEST(TimeBanner, FullWidthDateAndTime) {
    struct Case {
        LocalTime time;
        const char* bytes;
    } cases[] = {
        // 只今の時刻　　３月　１日　７時３０分
        {{2024, 3, 1, 7, 30, 0},
         "\x91\xFC\x8D\xA1\x82\xCC\x8E\x9E\x8D\x8F\x81\x40\x81\x40\x82\x52\x8C\x8E\x81\x40\x82\x50"
         "\x93\xFA\x81\x40\x82\x56\x8E\x9E\x82\x52\x82\x4F\x95\xAA"},
        // 只今の時刻　１２月２５日２３時５９分
        {{2024, 12, 25, 23, 59, 0},
         "\x91\xFC\x8D\xA1\x82\xCC\x8E\x9E\x8D\x8F\x81\x40\x82\x50\x82\x51\x8C\x8E\x82\x51\x82\x54"
         "\x93\xFA\x82\x51\x82\x52\x8E\x9E\x82\x54\x82\x58\x95\xAA"},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        f.clock.Set(c.time);
        BuildTimeBanner(f.board);
        const DisplayState& d = f.board.display;
        // The banner is 18 full-width characters of two bytes each. A one-digit month, day or hour
        // gets a full-width space (81 40) in front, so both dates come out equally long.
        ASSERT_EQ(d.TextLength, 36u);
        EXPECT_EQ(std::string(d.TextBuffer.begin(), d.TextBuffer.begin() + 36), c.bytes);
    }
}
