// SPDX-License-Identifier: MIT
// Text walk, framing and glyph placement of RenderText32/16 with scripted fonts.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <utility>

#include "board_fixture.h"
#include "fake_glyphs.h"
#include "render_text.h"

namespace glint::testing {
namespace {

// Runs RenderText32 and RenderText16 against scripted fonts and checks the bits they leave in the
// column store. A test sets glyphs and text, Render creates the fonts and starts the walk, and the
// result is read back as marks, ink counts, requested character codes and host warnings. Further
// tests script a failing font and the host's dialog answers to follow the retry path, and the last
// ones draw single clock glyphs. Fonts have to be created before a walk or a clock glyph can draw,
// so tests that call the renderers directly depend on whether CreateFonts ran first.
constexpr int32_t kAscent = 14;

// Each marker code draws one dot in its own row at the cell's first column,
// so the dots say where every character went.
const std::map<uint16_t, int> kMarkerRows = {{'A', 1},  {'B', 2},    {0x82A0, 3},
                                             {0x82, 4}, {0x8140, 5}, {' ', 6}};

FakeFace MarkerFace() {
    FakeFace face;
    face.ascent = kAscent;
    // A glyph's top row is the ascent minus its vertical origin, so origin kAscent - row puts the
    // dot exactly in that row.
    for (auto [code, row] : kMarkerRows) face.glyphs[code] = MakeGlyph(1, 1, 0, kAscent - row);
    return face;
}

using Marks = std::set<std::pair<int, int>>;  // (column, row)

// Reads the store through the accessor for its text size, because 32-dot text keeps two words per
// column and 16-dot text one. Ink beyond the given number of columns is not reported.
Marks MarksOf(const Board& b, bool dots32, int columns) {
    Marks marks;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < (dots32 ? 32 : 16); ++r)
            if (dots32 ? Dot32(b, c, r) : Dot16(b, c, r)) marks.insert({c, r});
    return marks;
}

// Counts set bits over the whole store, which catches ink that falls outside the columns MarksOf
// looks at.
uint64_t InkCount(const Board& b) {
    uint64_t n = 0;
    for (uint16_t w : b.display.ColumnStore) n += __builtin_popcount(w);
    return n;
}

class RenderTextTest : public ::testing::Test, public BoardFixture {
protected:
    FakeGlyphFactory factory;  // scripted faces, in place of the fixture's real ones
    const std::string face = DefaultFaceName();

    // Registers the marker face under the default face name, which the board's fonts use unless a
    // test changes their lfFaceName.
    void SetUp() override { factory.faces[face] = MarkerFace(); }
    FakeFace& Face() { return factory.faces[face]; }
    void Render(bool dots32) {
        // Fonts are made anew before each walk, so one deleted by an earlier error does not carry
        // over into the next Render.
        board.CreateFonts(factory);
        if (dots32)
            RenderText32(board);
        else
            RenderText16(board);
    }
    std::vector<uint16_t>& Requests() { return factory.requests[face]; }
};

struct WalkCase {
    // Also becomes the test's name suffix, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    bool dots32;
    std::string text;
    // Expected length in half-width cells after expansion: a full-width character counts as two,
    // and tabs and line ends count as the cells they take up.
    uint32_t cells;
    Marks marks;
    // Codes the font is asked for, in order. Characters that are skipped advance the position but
    // do not appear here.
    std::vector<uint16_t> requests;
};
// A failing or listed case is named, not dumped as bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkTest : public RenderTextTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, LaysOutCellsAndRequests) {
    const WalkCase& c = GetParam();
    SetText(c.text);
    Render(c.dots32);
    // TextLength changes meaning during the walk: it goes in as a byte count and comes out as a
    // count of cells.
    EXPECT_EQ(board.display.TextLength, c.cells);
    EXPECT_EQ(MarksOf(board, c.dots32, 400), c.marks);
    EXPECT_EQ(Requests(), c.requests);
    EXPECT_TRUE(host.warnings.empty());
}

const uint16_t A = 'A', B = 'B', S = ' ';
// Text starts at column 48, after the blank lead-in, and a half-width cell is 16 columns wide in
// 32-dot text and 8 in 16-dot text. In CrLf_32 the line end takes four cells, so B lands at 48 + 5
// * 16 = 128; in CrLf_16 it takes six, so B lands at 48 + 7 * 8 = 104. Spaces are requested and
// drawn only in 16-dot text, where the marker in row 6 proves it. A lead byte with nothing after
// it is looked up as a single half-width code.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkTest,
    ::testing::Values(
        WalkCase{"AB_32", true, "AB", 2, {{48, 1}, {64, 2}}, {A, B}},
        WalkCase{"AB_16", false, "AB", 2, {{48, 1}, {56, 2}}, {A, B}},
        WalkCase{"CrLf_32", true, "A\r\nB", 6, {{48, 1}, {128, 2}}, {A, B}},
        WalkCase{"CrLf_16",
                 false,
                 "A\r\nB",
                 8,
                 {{48, 1}, {56, 6}, {64, 6}, {72, 6}, {80, 6}, {88, 6}, {96, 6}, {104, 2}},
                 {A, S, S, S, S, S, S, B}},
        WalkCase{"Tab_32", true, "A\tB", 4, {{48, 1}, {96, 2}}, {A, B}},
        WalkCase{"Tab_16",
                 false,
                 "A\tB",
                 5,
                 {{48, 1}, {56, 6}, {64, 6}, {72, 6}, {80, 2}},
                 {A, S, S, S, B}},
        WalkCase{"FullThenHalf_32",
                 true,
                 "\x82\xA0"
                 "A",
                 3,
                 {{48, 3}, {80, 1}},
                 {0x82A0, A}},
        WalkCase{"FullThenHalf_16",
                 false,
                 "\x82\xA0"
                 "A",
                 3,
                 {{48, 3}, {64, 1}},
                 {0x82A0, A}},
        WalkCase{"LoneLeadByte_32", true, "A\x82", 2, {{48, 1}, {64, 4}}, {A, 0x82}},
        WalkCase{"LoneLeadByte_16", false, "A\x82", 2, {{48, 1}, {56, 4}}, {A, 0x82}},
        WalkCase{"FullWidthSpaceSkipped_32",
                 true,
                 "\x81\x40"
                 "B",
                 3,
                 {{80, 2}},
                 {B}},
        WalkCase{"FullWidthSpaceDrawn_16",
                 false,
                 "\x81\x40"
                 "B",
                 3,
                 {{48, 5}, {64, 2}},
                 {0x8140, B}},
        WalkCase{"SpaceSkipped_32", true, "A B", 3, {{48, 1}, {80, 2}}, {A, B}},
        WalkCase{"SpaceDrawn_16", false, "A B", 3, {{48, 1}, {56, 6}, {64, 2}}, {A, S, B}},
        WalkCase{"Empty_32", true, "", 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTextTest, Framing16KeepsTheStoreOutsideTheTextAndBlanksLeadInAndOut) {
    // Starts from all ones, so cleared words and untouched words can be told apart afterwards.
    std::ranges::fill(board.display.ColumnStore.Span(0, kColumnStoreWords), 0xFFFF);
    SetText("AB");
    Render(false);
    const auto& s = board.display.ColumnStore;
    for (int c = 0; c < 48; ++c) EXPECT_EQ(s[c], 0) << c;        // lead-in
    EXPECT_EQ(s[48], 1u << 14);                                  // A, row 1
    for (int c = 49; c < 56; ++c) EXPECT_EQ(s[c], 0) << c;       // rest of A's cell
    EXPECT_EQ(s[56], 1u << 13);                                  // B, row 2
    for (int c = 57; c < 64 + 48; ++c) EXPECT_EQ(s[c], 0) << c;  // B's cell, lead-out
    EXPECT_EQ(s[64 + 48], 0xFFFF);                               // never cleared
}

TEST_F(RenderTextTest, Framing32ClearsTheWholeStoreFirst) {
    std::ranges::fill(board.display.ColumnStore.Span(0, kColumnStoreWords), 0xFFFF);
    SetText("AB");
    Render(true);
    EXPECT_EQ(MarksOf(board, true, 80), (Marks{{48, 1}, {64, 2}}));
    // Two dots in the entire store prove that the ones beyond the 80 columns checked above were
    // cleared as well.
    EXPECT_EQ(InkCount(board), 2u);
}

// A full-width 32 x 32 diagonal: pixel (x, x) lands in row x of column 48 + x, crossing
// from the upper band word to the lower one at row 16.
TEST_F(RenderTextTest, Blit32PlacesEveryRowInTheRightBandWord) {
    Face().glyphs[0x82A0] =
        MakeGlyph(32, 32, 0, kAscent, [](uint32_t x, uint32_t r) { return x == r; });
    SetText("\x82\xA0");
    Render(true);
    const auto& s = board.display.ColumnStore;
    for (int x = 0; x < 32; ++x) {
        const int column = 48 + x;
        // Within a band, bit 15 is the top row. For x = 16 the dot is in row 16 of column 64,
        // which is bit 15 of word 129, the lower word; the upper word 128 stays zero.
        EXPECT_EQ(s[2 * column], x < 16 ? 1u << (15 - x) : 0u) << x;
        EXPECT_EQ(s[2 * column + 1], x >= 16 ? 1u << (31 - x) : 0u) << x;
    }
    // The loop covers only the glyph's own columns; the total rules out stray bits elsewhere.
    EXPECT_EQ(InkCount(board), 32u);
}

// The horizontal origin shifts the glyph inside its cell, here from column 48 to column 50.
TEST_F(RenderTextTest, PlacementFollowsAscentAndGlyphOrigin) {
    // top = ascent - originY = 3, left = 2
    Face().glyphs['A'] = MakeGlyph(2, 2, 2, kAscent - 3);
    SetText("A");
    Render(false);
    EXPECT_EQ(MarksOf(board, false, 100), (Marks{{50, 3}, {50, 4}, {51, 3}, {51, 4}}));
}

// A glyph four pixels wide and fully inked, placed so that it starts above the text line or runs
// past the bottom row.
struct BandCase {
    const char* name;
    bool dots32;
    int32_t top;  // ascent - originY
    uint32_t height;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class BandTest : public RenderTextTest, public ::testing::WithParamInterface<BandCase> {};

// Rows below the band are dropped, never wrapped into a neighbouring word.
TEST_P(BandTest, RowsBelowTheBandAreDropped) {
    const BandCase& c = GetParam();
    // Turns the wanted top row back into a glyph origin; a negative top gives an origin above the
    // ascent.
    Face().glyphs['A'] = MakeGlyph(4, c.height, 0, kAscent - c.top);
    SetText("A");
    Render(c.dots32);
    const int rows = c.dots32 ? 32 : 16;
    Marks expected;
    // For Above16 the top of -2 becomes 0 and all 14 rows are kept, rows 0 to 13. Below16 starts
    // at row 4 and loses its last four rows. Clamping first also keeps a negative value out of the
    // unsigned addition with the height.
    const int top = std::max(0, c.top);  // a glyph above the line moves down onto row 0
    for (int x = 0; x < 4; ++x)
        for (int r = top; r < std::min<int>(rows, top + c.height); ++r)
            expected.insert({48 + x, r});
    EXPECT_EQ(MarksOf(board, c.dots32, 200), expected);
    // Catches dropped rows that reappear as ink outside the 200 columns examined.
    EXPECT_EQ(InkCount(board), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, BandTest,
                         ::testing::Values(BandCase{"Below16", false, 4, 16},
                                           BandCase{"Below32", true, 8, 32},
                                           BandCase{"Above16", false, -2, 14},
                                           BandCase{"Above32", true, -5, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wide glyph spills into the next cell; the next character's clear erases
// the spill, a skipped full-width space leaves it, the lead-out blanks it.
TEST_F(RenderTextTest, SpillIntoTheNextCell32) {
    Face().glyphs['W'] = MakeGlyph(24, 1, 0, kAscent);  // row 0, columns 48..71
    struct Case {
        std::string text;
        int spillColumns;  // of 64..71 still inked
    };
    // In "WA" the second cell is columns 64 to 79 and gets cleared for A. The full-width space
    // moves the lead-out to column 96, so its skipped cells keep all 8 spilled columns. With "W"
    // alone the lead-out begins at 64.
    for (const Case& c : {Case{"WA", 0}, Case{"W\x81\x40", 8}, Case{"W", 0}}) {
        SetText(c.text);
        Requests().clear();
        Render(true);
        int spill = 0;
        for (int col = 64; col < 72; ++col) spill += Dot32(board, col, 0);
        EXPECT_EQ(spill, c.spillColumns) << c.text;
        for (int col = 48; col < 64; ++col) EXPECT_TRUE(Dot32(board, col, 0)) << c.text << col;
    }
}

TEST_F(RenderTextTest, HalfWidth16DrawsEightPixelsAndSpillsByItsBearing) {
    // 12 pixels wide, left bearing 2: pixels 0..7 land on columns 50..57.
    Face().glyphs['W'] = MakeGlyph(12, 1, 2, kAscent);
    SetText("W");
    Render(false);
    Marks expected;
    // A half-width character draws at most 8 pixels in 16-dot text, so the last 4 of the 12 are
    // lost, and the bearing moves the rest to the right.
    for (int col = 50; col < 58; ++col) expected.insert({col, 0});
    // Columns 56, 57 lie in the lead-out, which is blanked after the walk.
    expected.erase({56, 0});
    expected.erase({57, 0});
    EXPECT_EQ(MarksOf(board, false, 200), expected);

    SetText("W\x81\x40");  // the full-width space is drawn in 16-dot text and clears
    Render(false);
    Marks withSpace = expected;
    // The space's cells begin at column 56: clearing them removes the spill, and then its own
    // marker goes into row 5.
    withSpace.insert({56, 5});
    EXPECT_EQ(MarksOf(board, false, 200), withSpace);

    SetText("WB");
    // With B present the lead-out starts only at column 64, so the missing spill in columns 56 and
    // 57 must come from clearing B's cell.
    Face().glyphs['B'] = MakeGlyph(0, 0, 0, 0);  // blank, yet its cell is cleared
    Render(false);
    EXPECT_EQ(MarksOf(board, false, 200), expected);
}

TEST_F(RenderTextTest, GlyphFarOutsideTheStoreWritesNothing) {
    // The bearings are near the limits of int32_t: doubling such a column to get a word index
    // already exceeds 32 signed bits, so the bounds check has to hold for extreme values in both
    // directions.
    Face().glyphs['A'] = MakeGlyph(16, 16, 2000000000, kAscent);
    Face().glyphs['B'] = MakeGlyph(16, 16, -2000000000, kAscent);
    SetText("AB");
    for (bool dots32 : {true, false}) {
        Render(dots32);
        EXPECT_EQ(InkCount(board), 0u);
        EXPECT_TRUE(host.warnings.empty());
    }
}

TEST_F(RenderTextTest, LongestTextOfLineFeedsAndTabsStaysInsideTheStore) {
    Face().glyphs[' '] = MakeGlyph(8, 16, 0, kAscent);  // spaces ink their cells in 16-dot text
    struct Case {
        char byte;
        bool dots32;
        uint32_t cells;
    };
    const uint32_t n = kTextBufferBytes;
    // Cells per byte: a line feed expands to 3 cells in 32-dot text and 5 in 16-dot text, a tab to
    // 2 and 3. A buffer full of line feeds in 16-dot text is the longest of these four in cells.
    for (const Case& c : {Case{'\n', true, 3 * n}, Case{'\n', false, 5 * n},
                          Case{'\t', true, 2 * n}, Case{'\t', false, 3 * n}}) {
        SetText(std::string(n, c.byte));
        // Set after SetText so that the walk sees the excessive length; the cell count below still
        // comes from n bytes alone.
        board.display.TextLength = n + 5000;  // a corrupt length reads no further
        Render(c.dots32);
        EXPECT_EQ(board.display.TextLength, c.cells);
    }
    // The 16-dot text of line feeds inks every cell up to its last one.
    SetText(std::string(n, '\n'));
    Render(false);
    // The text's last inked column. Column lastColumn - 8 is the right edge of the cell before it,
    // and lastColumn + 1 is the first column of the blank lead-out.
    const uint32_t lastColumn = 48 + 8 * (5 * n) - 1;
    EXPECT_EQ(board.display.ColumnStore[lastColumn - 8], 0xFFFF);
    EXPECT_EQ(board.display.ColumnStore[lastColumn + 1], 0);
}

// --- font errors and the re-choice through the host ---

LogFont GoodFont(int32_t height) {
    // Starts from the default font and changes only the name and weight, two values that are later
    // read back from the settings store.
    LogFont f = DefaultLogFont(height);
    f.lfFaceName = "Good";
    f.lfWeight = 700;
    return f;
}

// Listed in the order the values are written, because the test compares the store's writes with
// this list index by index.
const std::vector<std::string> kFontValueNames = {
    "lfHeight",        "lfWidth",     "lfEscapement",     "lfOrientation", "lfWeight",
    "lfItalic",        "lfUnderline", "lfStrikeOut",      "lfCharSet",     "lfOutPrecision",
    "lfClipPrecision", "lfQuality",   "lfPitchAndFamily", "lfFaceName"};

struct FontErrorCase {
    const char* name;
    bool dots32;
    Glyph glyph;  // what the failing face answers for 'A'
    // When set, the face refuses the request itself, so the glyph member is left empty in those
    // cases.
    bool cannotServe;
    const char* message;
};
void PrintTo(const FontErrorCase& c, std::ostream* os) { *os << c.name; }

class FontErrorTest : public RenderTextTest, public ::testing::WithParamInterface<FontErrorCase> {};

// Follows one complete recovery: the failing font raises a warning, the dialog opens on that font,
// the chosen font is stored and taken into the settings, and the text is rendered again from the
// start.
TEST_P(FontErrorTest, MessageThenDialogThenOkSavesTheFontAndRetries) {
    const FontErrorCase& c = GetParam();
    FakeFace bad = MarkerFace();
    bad.cannotServe = c.cannotServe;
    bad.glyphs['A'] = c.glyph;
    factory.faces["Bad"] = bad;
    factory.faces["Good"] = MarkerFace();
    // A reference into the live settings, so the comparison after Render sees the font that the
    // walk put there.
    LogFont& font = c.dots32 ? board.settings.font32 : board.settings.font16;
    font.lfFaceName = "Bad";
    // Copied before Render because the settings entry is overwritten when the choice is accepted.
    const LogFont failing = font;
    const LogFont chosen = GoodFont(c.dots32 ? -30 : -15);
    host.choices = {chosen};
    SetText("AB");
    Render(c.dots32);

    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, c.message);
    EXPECT_EQ(host.warnings[0].caption, "電光掲示板");
    EXPECT_EQ(host.cursorShows, 1);
    ASSERT_EQ(host.dialogShown.size(), 1u);
    EXPECT_EQ(host.dialogShown[0], failing);
    EXPECT_EQ(font, chosen);

    const char* section = c.dots32 ? "Font32" : "Font16";
    // Exactly one write per font value, all in the section for this text size; the other size's
    // font is not saved.
    ASSERT_EQ(store.Writes().size(), kFontValueNames.size());
    for (size_t i = 0; i < kFontValueNames.size(); ++i) {
        EXPECT_EQ(store.Writes()[i].section, section);
        EXPECT_EQ(store.Writes()[i].name, kFontValueNames[i]);
    }
    EXPECT_EQ(store.GetInt(section, "lfHeight", 0), chosen.lfHeight);
    EXPECT_EQ(store.GetInt(section, "lfWeight", 0), 700);
    EXPECT_EQ(store.GetString(section, "lfFaceName", ""), "Good");

    // The walk restarted from the first byte with the new font.
    EXPECT_EQ(factory.requests["Bad"], std::vector<uint16_t>{'A'});
    // Bad was given up after its first request, while Good served both characters, so nothing
    // drawn with the old font is kept.
    EXPECT_EQ(factory.requests["Good"], (std::vector<uint16_t>{'A', 'B'}));
    EXPECT_EQ(board.display.TextLength, 2u);
    EXPECT_TRUE(c.dots32 ? Dot32(board, 48, 1) : Dot16(board, 48, 1));
}

const char* kNoOutline = "TrueTypeの日本語を選んでください。";
const char* kTooLarge = "フォントが大きすぎます。";
// The limit is the band height in both directions, not the half-width cell: each size fails at one
// pixel over, 17 or 33, although 'A' itself occupies only 8 or 16 columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontErrorTest,
    ::testing::Values(FontErrorCase{"CannotServe32", true, {}, true, kNoOutline},
                      FontErrorCase{"CannotServe16", false, {}, true, kNoOutline},
                      FontErrorCase{"TooWide16", false, MakeGlyph(17, 1, 0, 0), false, kTooLarge},
                      FontErrorCase{"TooHigh16", false, MakeGlyph(1, 17, 0, 0), false, kTooLarge},
                      FontErrorCase{"TooWide32", true, MakeGlyph(33, 1, 0, 0), false, kTooLarge},
                      FontErrorCase{"TooHigh32", true, MakeGlyph(1, 33, 0, 0), false, kTooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTextTest, ChosenFontThatCannotBeStoredIsUsedAndTheUserIsTold) {
    factory.faces["Bad"] = MarkerFace();
    factory.faces["Bad"].cannotServe = true;
    factory.faces["Good"] = MarkerFace();
    board.settings.font32.lfFaceName = "Bad";
    host.choices = {GoodFont(-32)};
    // Makes saving fail while the choice itself succeeds, so the second warning comes from the
    // store and not from the font.
    store.FailWritesWith(ENOSPC);
    SetText("A");
    Render(true);

    ASSERT_EQ(host.warnings.size(), 2u);
    EXPECT_EQ(host.warnings[1].text,
              "ディスクがいっぱいのため、設定を保存できませんでした。\n(memory)");
    EXPECT_EQ(host.warnings[1].caption, "エラー発生！");
    // The failed save does not undo the choice: the new font stays in the settings in memory and
    // draws the text.
    EXPECT_EQ(board.settings.font32.lfFaceName, "Good");
    EXPECT_TRUE(Dot32(board, 48, 1));
}

TEST_F(RenderTextTest, LargestGlyphThatFitsIsDrawn) {
    // Uses a full-width code because a half-width one would have only 8 of its 16 columns drawn.
    // All 16 * 16 = 256 dots must appear, and 32 * 32 = 1024 in the larger size.
    Face().glyphs[0x82A0] = MakeGlyph(16, 16, 0, kAscent);
    SetText("\x82\xA0");
    Render(false);
    EXPECT_EQ(InkCount(board), 256u);
    Face().glyphs[0x82A0] = MakeGlyph(32, 32, 0, kAscent);
    Render(true);
    EXPECT_EQ(InkCount(board), 1024u);
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(RenderTextTest, CancelLeavesTheFontDeletedSoTheWalkAsksAgain) {
    factory.faces["Good"] = MarkerFace();
    // No face is scripted under this name, and its first request is answered with the no-outline
    // error.
    board.settings.font32.lfFaceName = "Raster";
    const LogFont failing = board.settings.font32;
    // The first dialog is cancelled and the second accepted. After the cancel the walk has no font
    // left, reports the same message again and asks once more, so the loop ends only with a usable
    // choice or when the board closes.
    host.choices = {std::nullopt, GoodFont(-32)};
    SetText("AB");
    Render(true);

    ASSERT_EQ(host.warnings.size(), 2u);
    EXPECT_EQ(host.warnings[0].text, kNoOutline);
    EXPECT_EQ(host.warnings[1].text, kNoOutline);
    EXPECT_EQ(host.cursorShows, 2);
    ASSERT_EQ(host.dialogShown.size(), 2u);
    EXPECT_EQ(host.dialogShown[1], failing);  // Cancel changed nothing
    // Only the deleted font answered the second time: no request reached a font.
    EXPECT_EQ(factory.requests["Raster"], std::vector<uint16_t>{'A'});
    // One set of values: the cancelled dialog saved nothing and only the accepted one wrote the
    // font.
    EXPECT_EQ(store.Writes().size(), kFontValueNames.size());
    EXPECT_EQ(board.settings.font32, GoodFont(-32));
    EXPECT_EQ(MarksOf(board, true, 100), (Marks{{48, 1}, {64, 2}}));
}

TEST_F(RenderTextTest, ClosingDuringTheDialogStopsTheWalk) {
    board.settings.font16.lfFaceName = "Raster";
    // The flag is raised while the dialog is open, which separates this from a plain cancel: the
    // walk must give up instead of warning a second time.
    host.closingOnDialog = &board.flags.Closing;  // the host answers "cancelled" while closing
    SetText("AB");
    Render(false);
    EXPECT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.dialogShown.size(), 1u);
    EXPECT_EQ(board.display.TextLength, 0u);
    EXPECT_TRUE(store.Writes().empty());
}

// Without any fonts (no factory attached) no choice could ever succeed: the
// user is told once and the text stays blank instead of asking forever.
TEST_F(RenderTextTest, BoardWithoutFontsReportsOnceAndStops) {
    host.choices = {GoodFont(-32), GoodFont(-32)};
    SetText("AB");
    // Called directly, since Render would create the fonts first. The two waiting choices would
    // let a loop that keeps asking go on, and the single warning shows that it does not.
    RenderText32(board);
    EXPECT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(board.display.TextLength, 0u);
    EXPECT_EQ(InkCount(board), 0u);
}

TEST_F(RenderTextTest, ErrorAfterSomeCellsRestartsFromTheFirstByte) {
    Face().glyphs['B'] = MakeGlyph(40, 1, 0, 0);  // too large in both sizes
    factory.faces["Good"] = MarkerFace();
    host.choices = {GoodFont(-32)};
    // A and the tab are already placed when B fails. The restart has to drop those three cells:
    // the final length is 1 + 2 + 1 = 4, and B lands at 48 + 3 * 16 = 96.
    SetText("A\tB");
    Render(true);
    EXPECT_EQ(Requests(), (std::vector<uint16_t>{'A', 'B'}));
    EXPECT_EQ(factory.requests["Good"], (std::vector<uint16_t>{'A', 'B'}));
    EXPECT_EQ(board.display.TextLength, 4u);  // tabs counted once, not per attempt
    EXPECT_EQ(MarksOf(board, true, 200), (Marks{{48, 1}, {96, 2}}));
}

// The order of creation is fixed: the 16-dot font, the 32-dot font, then the clock font, which
// uses the default font at height -16 whatever the settings say.
TEST_F(RenderTextTest, CreateFontsMakesBothSettingsFontsAndTheFixedClockFont) {
    board.CreateFonts(factory);
    ASSERT_EQ(factory.created.size(), 3u);
    EXPECT_EQ(factory.created[0], board.settings.font16);
    EXPECT_EQ(factory.created[1], board.settings.font32);
    EXPECT_EQ(factory.created[2], DefaultLogFont(-16));
    EXPECT_EQ(factory.created[2].lfPitchAndFamily, 49);
}

// --- clock glyphs ---

TEST_F(RenderTextTest, ClockGlyphIsAHalfWidth16DotGlyphAtItsCell) {
    board.CreateFonts(factory);
    std::ranges::fill(board.display.ColumnStore.Span(0, kColumnStoreWords), 0xFFFF);
    // Clock cells are 8 columns wide and counted from column 48, so cell 2 covers columns 64 to
    // 71. The words on either side must keep their ones.
    DrawClockGlyph(board, 'A', 2);
    const auto& s = board.display.ColumnStore;
    EXPECT_EQ(s[64], 1u << 14);
    for (int c = 65; c < 72; ++c) EXPECT_EQ(s[c], 0) << c;
    EXPECT_EQ(s[63], 0xFFFF);
    EXPECT_EQ(s[72], 0xFFFF);
    DrawClockGlyph(board, ' ', 3);  // the clock's hidden colon is requested like any glyph
    // The space marker sits in row 6, which is bit 15 - 6 = 9.
    EXPECT_EQ(s[72], 1u << 9);
    for (int c = 73; c < 80; ++c) EXPECT_EQ(s[c], 0) << c;
}

TEST_F(RenderTextTest, ClockFontErrorsLeaveTheCellBlankAndAreNeverReported) {
    for (const Glyph& bad : {MakeGlyph(17, 1, 0, 0), MakeGlyph(1, 17, 0, 0)}) {
        Face().glyphs['1'] = bad;
        // Emptied on each pass so that the later count of three covers only the fonts made in this
        // one.
        factory.created.clear();
        board.CreateFonts(factory);
        std::ranges::fill(board.display.ColumnStore.Span(0, kColumnStoreWords), 0xFFFF);
        DrawClockGlyph(board, '1', 0);
        // An oversized glyph deletes the clock font. Unlike the text walk, the clock opens no
        // dialog to replace it.
        EXPECT_EQ(board.fonts.clockFont, nullptr);
        Requests().clear();
        DrawClockGlyph(board, 'A', 1);  // deleted and never made again
        EXPECT_TRUE(Requests().empty());
        EXPECT_EQ(factory.created.size(), 3u);
        // Covers both cells: the cell is cleared even when the glyph is rejected or there is no
        // font at all, so old digits do not stay on the panel.
        for (int c = 48; c < 64; ++c) EXPECT_EQ(board.display.ColumnStore[c], 0) << c;
        EXPECT_TRUE(host.warnings.empty());
        EXPECT_TRUE(host.dialogShown.empty());
    }
}

}  // namespace
}  // namespace glint::testing
