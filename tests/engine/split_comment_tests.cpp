// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board_fixture.h"
#include "comment_display.h"
#include "render_text.h"
#include "split_display.h"
#include "text_file.h"

using namespace glint;
using namespace glint::testing;

namespace {

// Checks what the display engine puts into the column store and the headline row for split texts
// and scrolling comments. Most tests write text files, start a display on the board and read back
// words, text length, scroll range and host calls. A second board, the reference, renders the same
// text on its own, and its words are the expected values. Both boards share one host, clock and
// store, so their warnings land in the same list. SetUp has to give the reference its fonts before
// a test renders with it.
struct DisplayTest : ::testing::Test, BoardFixture {
    Board reference{host, clock, store};
    void SetUp() override {
        UseRealFonts();
        reference.CreateFonts(factory);
    }
    // 16-dot words 48..95 of a text rendered on its own.
    std::vector<uint16_t> Rendered16(const std::string& text, uint32_t words = 48) {
        // Without this, words of an earlier and longer text could remain behind a shorter one:
        // HeadlineShowsItsFirstSixHalfWidthLetters renders "ABCDEF" and then "xyz" in the same
        // store.
        std::ranges::fill(reference.display.ColumnStore.Span(0, kColumnStoreWords), 0);
        SetTextBuffer(reference.display, text);
        RenderText16(reference);
        // Text starts at word 48, behind the lead-in. One word is one 16-dot column, so a
        // half-width letter takes 8 words and the default of 48 words covers six of them. The
        // result is a copy, which a later call cannot change.
        auto first = reference.display.ColumnStore.begin() + 48;
        return std::vector<uint16_t>(first, first + words);
    }
    // Counts lit dots as set bits; count is in words, not dots. Comparing two renderings would
    // also succeed if both were blank, so the tests use this to prove that something was drawn.
    static int Lit(const uint16_t* words, int count) {
        int n = 0;
        for (int i = 0; i < count; ++i) n += __builtin_popcount(words[i]);
        return n;
    }
};

}  // namespace

TEST(FreezeHeadline, CopiesTheFirst48ColumnsAfterTheLeadIn) {
    BoardFixture f;
    auto& store = f.board.display.ColumnStore;
    // Each word gets a value of its own, so a copy that starts one column off is noticed: the row
    // has to begin with 0x1030, which is word 48.
    for (uint32_t w = 0; w < 200; ++w) store[w] = static_cast<uint16_t>(0x1000 + w);
    FreezeHeadline(f.board);
    for (int i = 0; i < kHeadlineWords; ++i)
        EXPECT_EQ(f.board.display.HeadlineRow[i], 0x1000 + 48 + i) << i;
}

TEST_F(DisplayTest, HeadlineShowsItsFirstSixHalfWidthLetters) {
    // Eight letters need 64 words but the headline row holds 48, so G and H must be cut off.
    WorkingFolder::Write("headline2.txt", "ABCDEFGH");
    WorkingFolder::Write("comment_split2.txt", "xyz");
    const std::vector<uint16_t> sixLetters = Rendered16("ABCDEF");
    const std::vector<uint16_t> lower = Rendered16("xyz", 24);

    // The number selects both files, here headline2.txt and comment_split2.txt.
    StartSplit(board, 2);
    const DisplayState& d = board.display;
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(std::vector<uint16_t>(d.HeadlineRow.begin(), d.HeadlineRow.end()), sixLetters);
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_GT(Lit(d.HeadlineRow.data() + 8 * cell, 8), 0) << "letter " << cell;
    // The lower row holds the lower text; its length is what the scroll runs on.
    EXPECT_EQ(std::vector<uint16_t>(d.ColumnStore.begin() + 48, d.ColumnStore.begin() + 72), lower);
    EXPECT_EQ(d.TextLength, 3u);
    // Three cells of 8 columns plus 48 more give 72. The cut headline has no part in this sum.
    EXPECT_EQ(SplitScrollEnd(d), 3u * 8 + 48);
    EXPECT_EQ(d.DisplayKind, Kind::Split);
    EXPECT_EQ(d.ScrollPos, 0u);
}

TEST_F(DisplayTest, MissingHeadlineLeavesTheUpperRowBlank) {
    WorkingFolder::Write("comment_split1.txt", "AB");
    // Starting with every dot lit proves that the load itself blanks the row.
    board.display.HeadlineRow.fill(0xFFFF);
    LoadSplitText(board, 1);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, InCurrentFolder("headline1.txt") + "がありません。");
    EXPECT_TRUE(std::all_of(board.display.HeadlineRow.begin(), board.display.HeadlineRow.end(),
                            [](uint16_t w) { return w == 0; }));
    // The missing headline does not stop the lower text: "AB" is loaded and sets the length.
    EXPECT_EQ(board.display.TextLength, 2u);
}

TEST(SplitColours, LowerStripThenMainStripShareTheBackground) {
    BoardFixture f;
    DisplaySettings& s = f.board.settings;
    // Five different numbers make any mix-up visible. The names ending in _d feed the lower strip
    // and those ending in _u the main strip, d for unlit and e for lit dots.
    s.splitcolor_d_d = 1, s.splitcolor_e_d = 2, s.splitcolor_d_u = 3, s.splitcolor_e_u = 4;
    s.splitcolor_b = 5;
    SetSplitColours(f.board);
    const StripPalette& lower = f.board.colours.strips[DotStripLower];
    const StripPalette& main = f.board.colours.strips[DotStripMain];
    EXPECT_EQ(lower.unlit, LedRgb(1));
    EXPECT_EQ(lower.lit, LedRgb(2));
    EXPECT_EQ(main.unlit, LedRgb(3));
    EXPECT_EQ(main.lit, LedRgb(4));
    EXPECT_EQ(lower.background, LedRgb(5));
    EXPECT_EQ(main.background, LedRgb(5));
    EXPECT_EQ(f.board.colours.windowBackgroundCode, 5);
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"repaint-erase"});  // once, for the window
}

TEST_F(DisplayTest, EmptyCommentPassesBlankIn48Steps) {
    WorkingFolder::Write("comment5.txt", "");
    // Lit words left by an earlier text have to be cleared by the start of an empty one, or they
    // would scroll past.
    std::ranges::fill(board.display.ColumnStore.Span(0, 1000), 0xFFFF);
    StartComment(board, 5);
    const DisplayState& d = board.display;
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(d.TextLength, 0u);
    int steps = 0;
    // d refers to the live display, so moving ScrollPos through board below also advances this
    // condition.
    for (; d.ScrollPos < CommentScrollEnd(d); ++steps) {
        // Every shown position (48 columns of 2 words) is dark.
        for (uint32_t w = 0; w < 96; ++w)
            ASSERT_EQ(d.ColumnStore[d.ScrollPos + w], 0) << d.ScrollPos;
        board.display.ScrollPos += kCommentStep;
    }
    EXPECT_EQ(steps, 48);
}

TEST_F(DisplayTest, CommentOfTwoCellsScrollsIn80Steps) {
    WorkingFolder::Write("comment1.txt", "AB");
    StartComment(board, 1);
    int steps = 0;
    for (DisplayState& d = board.display; d.ScrollPos < CommentScrollEnd(d); ++steps)
        d.ScrollPos += kCommentStep;
    // An empty text takes 48 steps and each half-width cell adds 16, so two cells make 48 + 2 * 16
    // = 80.
    EXPECT_EQ(steps, 80);
}

TEST_F(DisplayTest, StartupCommentIsTheFirstSelectedAndKeepsTheCursorHidden) {
    board.settings.commentList = BuildSelectedItems("0010100000");  // comments 3 and 5
    struct Case {
        std::string content;
        uint32_t cells;
        std::vector<std::string> calls;
    } cases[] = {
        {"AB", 2, {}}, {std::string(2048, 'A'), 0, {"warning"}},  // no "cursor+" while starting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        host.calls.clear();
        host.warnings.clear();
        WorkingFolder::Write("comment3.txt", c.content);
        // A decoy: loading comment 1 instead of the first selected one would give a length of 7.
        WorkingFolder::Write("comment1.txt", "ABCDEFG");
        LoadStartupComment(board);
        EXPECT_EQ(host.calls, c.calls);
        if (!c.calls.empty()) {
            EXPECT_EQ(host.warnings[0].text, "comment3.txtのファイルが大きすぎます。");
        }
        EXPECT_EQ(board.display.TextLength, c.cells);
        // The flag must be down again after a refused file too, since it is what keeps the cursor
        // call back.
        EXPECT_FALSE(board.flags.startupLoading);
        EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
        EXPECT_EQ(board.display.ScrollPos, 0u);
    }
    // Later file errors show the cursor again.
    host.calls.clear();
    // The file still holds the 2048 bytes of the last case, so the same refusal now runs with the
    // startup flag down.
    LoadTextFile(board, "comment3.txt");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cursor+", "warning"}));
}

// Texts received over the network take the same road as the files.
TEST_F(DisplayTest, TextsInMemoryRenderLikeTheirFiles) {
    WorkingFolder::Write("headline4.txt", "ABCDEFGH");
    WorkingFolder::Write("comment_split4.txt", "xyz");
    WorkingFolder::Write("comment4.txt", "\x82\xA0Q");  // あQ
    LoadSplitText(reference, 4);
    LoadSplitTexts(board, "ABCDEFGH", "xyz");
    EXPECT_EQ(board.display.HeadlineRow, reference.display.HeadlineRow);
    EXPECT_EQ(board.display.TextLength, reference.display.TextLength);
    EXPECT_TRUE(std::equal(board.display.ColumnStore.begin(),
                           board.display.ColumnStore.begin() + 200,
                           reference.display.ColumnStore.begin()));

    board.settings.commentcolor_e = 3;
    StartComment(reference, 4);
    // A position other than 0 shows that starting a comment rewinds the scroll.
    board.display.ScrollPos = 40;
    StartCommentText(board, "\x82\xA0Q");
    // Length counts cp932 bytes, which equal half-width cells: two for the kana and one for Q.
    EXPECT_EQ(board.display.TextLength, 3u);
    EXPECT_EQ(board.display.ColumnStore, reference.display.ColumnStore);
    EXPECT_GT(Lit(board.display.ColumnStore.data() + 96, 96), 0);  // あ really drawn
    EXPECT_EQ(board.colours.strips[DotStripMain].lit, LedRgb(3));
    EXPECT_EQ(board.display.DisplayKind, Kind::Comment);
    EXPECT_EQ(board.display.ScrollPos, 0u);
}

// Characters of the IBM extension rows in a UTF-8 file (as Linux editors save
// them) reach the panel as the NEC-selected codes, which are drawn; their IBM
// codes (lead FA..FC) would be blank cells.
TEST_F(DisplayTest, IbmExtensionKanjiOfAUtf8HeadlineAreDrawn) {
    const std::string nec = "\xEE\xE0\xED\x95\xEE\xEF";  // 髙﨑ⅰ, NEC-selected
    WorkingFolder::Write("headline5.txt", "髙﨑ⅰ");
    WorkingFolder::Write("comment_split5.txt", "ⅰ");
    StartSplit(board, 5);
    EXPECT_TRUE(host.warnings.empty());
    const DisplayState& d = board.display;
    // The expected words come from cp932 codes set directly in the buffer, so they do not depend
    // on the conversion of the file.
    EXPECT_EQ(std::vector<uint16_t>(d.HeadlineRow.begin(), d.HeadlineRow.end()), Rendered16(nec));
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_GT(Lit(d.HeadlineRow.data() + 16 * cell, 16), 0) << "character " << cell;
    EXPECT_EQ(d.TextLength, 2u);
    EXPECT_EQ(std::vector<uint16_t>(d.ColumnStore.begin() + 48, d.ColumnStore.begin() + 64),
              Rendered16("\xEE\xEF", 16));
    EXPECT_GT(Lit(d.ColumnStore.data() + 48, 16), 0);
}
