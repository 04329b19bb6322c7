// SPDX-License-Identifier: MIT
// The rasteriser with the installed IPA fonts, through FreeType and fontconfig.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "board_fixture.h"
#include "cp932.h"
#include "fake_glyphs.h"
#include "freetype_glyph_source.h"
#include "render_text.h"

namespace glint::testing {
namespace {

// Draws with real fonts, both by asking a glyph source for single glyphs and by rendering whole
// texts into the board's column store. The fixture has the board create its fonts before each
// test; a test that wants another font changes board.settings and calls Recreate, or asks the
// factory for a source directly. Warnings and font dialogs are recorded in the host, and the
// answer to a dialog has to be queued in host.choices before the text is drawn.
const char* kNoOutline = "TrueTypeの日本語を選んでください。";
const char* kTooLarge = "フォントが大きすぎます。";

std::string Cp932(const char* utf8) { return cp932::FromUtf8(utf8).value(); }

LogFont FontNamed(const char* utf8, int32_t height) {
    LogFont f = DefaultLogFont(height);
    f.lfFaceName = Cp932(utf8);
    return f;
}

// Every double-byte code of JIS rows 1..94 that the code page converts.
std::vector<uint16_t> ConvertibleJisCodes() {
    std::vector<uint16_t> codes;
    for (int j1 = 0x21; j1 <= 0x7E; ++j1)
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            // Two JIS rows share a lead byte, and rows past 0x5E jump over the lead values 0xA0 to
            // 0xDF. Row 0x21 gives 0x11 + 0x70 = 0x81, row 0x5F gives 0x30 + 0xB0 = 0xE0.
            const int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
            // Odd rows take the trail bytes from 0x40 and step over 0x7F: cell 0x5F gives 0x7E,
            // cell 0x60 gives 0x80. Even rows follow on from 0x9F.
            const int s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
            const auto code = static_cast<uint16_t>(s1 << 8 | s2);
            EXPECT_EQ(cp932::ToJis(s1, s2), j1 << 8 | j2);
            if (cp932::ToCodePoint(code)) codes.push_back(code);
        }
    return codes;
}

uint64_t InkCount(const Board& b) {
    uint64_t n = 0;
    for (uint16_t w : b.display.ColumnStore) n += __builtin_popcount(w);
    return n;
}

// Counts within the black box alone, so a glyph whose box has no rows gives 0.
uint64_t InkOf(const Glyph& g) {
    uint64_t n = 0;
    for (uint32_t r = 0; r < g.blackBoxY; ++r)
        for (uint32_t x = 0; x < g.blackBoxX; ++x) n += g.Pixel(x, r);
    return n;
}

// gtest makes a new fixture object for each test, but the factory is static and serves the whole
// suite, so whatever a test changes in it would reach the tests after it.
class RealFontTest : public ::testing::Test, public BoardFixture {
protected:
    static void SetUpTestSuite() { factory_ = new FreeTypeGlyphSourceFactory; }
    static void TearDownTestSuite() {
        delete factory_;
        factory_ = nullptr;
    }
    void SetUp() override { board.CreateFonts(*factory_); }
    void SetText(const std::string& bytes) { BoardFixture::SetText(bytes); }
    static FreeTypeGlyphSourceFactory& Factory() { return *factory_; }

private:
    static FreeTypeGlyphSourceFactory* factory_;
};
FreeTypeGlyphSourceFactory* RealFontTest::factory_ = nullptr;

TEST_F(RealFontTest, EveryConvertibleJisCodeRendersFromTheDefaultSettings) {
    const std::vector<uint16_t> codes = ConvertibleJisCodes();
    // Without this floor a conversion that failed for nearly all codes would leave the loops below
    // little to check, and the test would still pass.
    ASSERT_GT(codes.size(), 7000u);
    for (bool dots32 : {false, true}) {
        GlyphSource& font = dots32 ? *board.fonts.font32 : *board.fonts.font16;
        const int32_t limit = dots32 ? 32 : 16;
        int blanks = 0;
        for (uint16_t code : codes) {
            const Glyph* g = nullptr;
            // Has to stop the test on failure, because g is still null until a Request succeeds
            // and the next lines read through it.
            ASSERT_EQ(font.Request(code, g), kGlyphOk) << std::hex << code;
            ASSERT_LE(g->blackBoxX, uint32_t(limit)) << std::hex << code;
            ASSERT_LE(g->blackBoxY, uint32_t(limit)) << std::hex << code;
            if (g->blackBoxY == 0) {
                // Blank: the full-width space, or an NEC special the face lacks.
                EXPECT_TRUE(code == 0x8140 || code >> 8 == 0x87) << std::hex << code;
                ++blanks;
                continue;
            }
            // Placed by ascent and origin, no row falls below the band.
            const int32_t top = std::max(0, font.Ascent() - g->originY);
            // With an ascent of 14, an originY of 13 and 15 rows, top is 1 and the glyph ends
            // exactly at 16, which still fits.
            EXPECT_LE(top + int32_t(g->blackBoxY), limit) << std::hex << code;
        }
        EXPECT_LE(blanks, 3);

        // And through the walk, a full text buffer at a time: no font dialog.
        for (size_t first = 0; first < codes.size(); first += kTextBufferBytes / 2) {
            // A code takes two bytes, so a batch of kTextBufferBytes / 2 codes cannot exceed the
            // buffer; the last batch holds what remains.
            std::string text;
            for (size_t i = first; i < std::min(codes.size(), first + kTextBufferBytes / 2); ++i) {
                text += char(codes[i] >> 8);
                text += char(codes[i] & 0xFF);
            }
            SetText(text);
            dots32 ? RenderText32(board) : RenderText16(board);
            EXPECT_EQ(board.display.TextLength, text.size());
        }
        EXPECT_TRUE(host.warnings.empty());
        EXPECT_TRUE(host.dialogShown.empty());
    }
}

TEST_F(RealFontTest, BytesTheFontCannotShowAreBlankCells) {
    struct Case {
        std::string text;
        // The TextLength expected, where a single byte counts 1 and a pair 2. A lead byte 0x82
        // with nothing after it counts 1; 0x85 0x40 counts 2 although it converts to no character.
        uint32_t cells;
    };
    for (const Case& c : {Case{"\x80", 1}, Case{"\xA0", 1}, Case{"\xFD", 1}, Case{"\xFE", 1},
                          Case{"\xFF", 1}, Case{"\x82", 1}, Case{"\x85\x40", 2}}) {
        for (bool dots32 : {false, true}) {
            // Starts with every dot lit, so the zeros found afterwards must have been written by
            // the render and are not left from an empty store.
            std::ranges::fill(board.display.ColumnStore.Span(0, kColumnStoreWords), 0xFFFF);
            SetText(c.text);
            dots32 ? RenderText32(board) : RenderText16(board);
            // The loop below covers 48 + 8 * 7 = 104 words for one cell of 16-dot text, and 2 *
            // (48 + 16 * 8) = 352 for two cells of 32-dot text.
            EXPECT_EQ(board.display.TextLength, c.cells);
            // The cells and lead-in/lead-out are blank (16-dot text: the rest is left).
            for (uint32_t w = 0;
                 w < (dots32 ? 2u : 1u) * (48 + 8 * (dots32 ? 2 : 1) * (c.cells + 6)); ++w)
                ASSERT_EQ(board.display.ColumnStore[w], 0) << c.text.size() << " " << w;
        }
    }
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(RealFontTest, FaceWithoutJapaneseCannotServe) {
    const LogFont dejaVu = FontNamed("DejaVu Sans", -32);
    auto source = Factory().Create(dejaVu);
    const Glyph* g = nullptr;
    // Even a letter the face can draw is refused: the answer depends on the face as a whole, not
    // on the character asked for.
    EXPECT_EQ(source->Request('A', g), kGlyphCannotServe);
    EXPECT_EQ(source->Request(0x82A0, g), kGlyphCannotServe);

    board.settings.font32 = dejaVu;
    board.fonts.Recreate(board.settings);
    host.choices = {DefaultLogFont(-32)};
    SetText("A");
    RenderText32(board);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, kNoOutline);
    EXPECT_EQ(host.dialogShown[0], dejaVu);
    EXPECT_GT(InkCount(board), 0u);  // drawn with the chosen font
}

TEST_F(RealFontTest, TwentyPixelFontIsTooLargeFor16DotText) {
    board.settings.font16 = DefaultLogFont(-20);
    board.fonts.Recreate(board.settings);
    host.choices = {DefaultLogFont(-16)};
    SetText(Cp932("あ"));
    RenderText16(board);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, kTooLarge);
    EXPECT_EQ(board.settings.font16, DefaultLogFont(-16));
    // The font picked in the dialog must reach the stored profile as well as the settings in
    // memory.
    EXPECT_EQ(store.GetInt("Font16", "lfHeight", 0), -16);
    EXPECT_GT(InkCount(board), 0u);
}

TEST(FreeTypeFactory, WindowsJapaneseFacesResolveToTheIpaFonts) {
    FreeTypeGlyphSourceFactory factory;
    struct Case {
        const char* face;
        const char* file;
    };
    for (const Case& c : {Case{"ＭＳ ゴシック", "ipag.ttf"}, Case{"MS Gothic", "ipag.ttf"},
                          Case{"ms gothic", "ipag.ttf"}, Case{"ＭＳ Ｐゴシック", "ipagp.ttf"},
                          Case{"MS PGothic", "ipagp.ttf"}, Case{"ＭＳ 明朝", "ipam.ttf"},
                          Case{"MS Mincho", "ipam.ttf"}, Case{"ＭＳ Ｐ明朝", "ipamp.ttf"},
                          Case{"IPAMincho", "ipam.ttf"}}) {
        const std::string file = factory.ResolvedFile(FontNamed(c.face, -16));
        // Must come before canonical, which throws for a path that does not exist. Canonical also
        // follows symbolic links, so the name compared is that of the real file.
        ASSERT_FALSE(file.empty()) << c.face;
        EXPECT_EQ(std::filesystem::canonical(file).filename(), c.file) << c.face;
    }
}

// The one-stroke kanji "一" is a horizontal bar in the middle of the em.
TEST_F(RealFontTest, RealGlyphSitsOnTheBaselineInsideItsCells) {
    SetText(Cp932("一"));
    RenderText32(board);
    // The limits start outside the scanned area, so the first lit dot sets all four. If nothing is
    // drawn, maxCol - minCol is -1001 and the width check fails.
    int minRow = 32, maxRow = -1, minCol = 1000, maxCol = -1;
    for (int c = 0; c < 200; ++c)
        for (int r = 0; r < 32; ++r)
            if (Dot32(board, c, r)) {
                minRow = std::min(minRow, r), maxRow = std::max(maxRow, r);
                minCol = std::min(minCol, c), maxCol = std::max(maxCol, c);
            }
    // Text starts after 48 blank columns and a double-byte character is 32 columns wide, so its
    // dots belong in columns 48 to 79.
    EXPECT_GE(minCol, 48);
    EXPECT_LT(maxCol, 80);
    EXPECT_GE(maxCol - minCol, 24);
    EXPECT_GE(minRow, 10);
    EXPECT_LE(maxRow, 20);
    EXPECT_LE(maxRow - minRow, 4);
}

TEST_F(RealFontTest, BoldAndItalicAreSynthesisedFromTheOutlines) {
    const uint16_t day = 0x93FA;  // 日
    LogFont regular = DefaultLogFont(-32), bold = regular, italic = regular;
    bold.lfWeight = 700;
    italic.lfItalic = 1;
    auto r = Factory().Create(regular), b = Factory().Create(bold), i = Factory().Create(italic);
    const Glyph *gr = nullptr, *gb = nullptr, *gi = nullptr;
    ASSERT_EQ(r->Request(day, gr), kGlyphOk);
    ASSERT_EQ(b->Request(day, gb), kGlyphOk);
    ASSERT_EQ(i->Request(day, gi), kGlyphOk);
    // Bold has to light over a tenth more dots: with 300 in the regular glyph, 330 is not enough
    // and 331 is.
    EXPECT_GT(InkOf(*gb), InkOf(*gr) * 11 / 10);
    EXPECT_GT(gi->blackBoxX, gr->blackBoxX);  // slanted strokes widen the box
}

// A negative lfHeight sets the em height, a positive one the whole cell with ascent and descent,
// so 16 gives smaller characters than -16.
TEST_F(RealFontTest, PositiveHeightIsTheCellHeight) {
    auto character = Factory().Create(DefaultLogFont(-16));
    auto cell = Factory().Create(DefaultLogFont(16));
    EXPECT_LT(cell->Ascent(), character->Ascent());
    const Glyph* g = nullptr;
    ASSERT_EQ(cell->Request(0x93FA, g), kGlyphOk);
    EXPECT_LT(g->blackBoxY, 16u);
}

// A stored width beyond any real font asks for the widest face we make, never
// for a narrow one through an overflowed size: the cell limit then refuses it.
TEST_F(RealFontTest, HugeWidthIsTheWidestFontNotANarrowOne) {
    // FreeType sizes count in 1/64 pixel, so 1 << 30 scaled that way is 2^36, which would wrap to
    // 0 in 32 bits.
    for (int32_t width : {int32_t{1} << 30, std::numeric_limits<int32_t>::max()}) {
        LogFont wide = DefaultLogFont(-16);
        wide.lfWidth = width;
        auto source = Factory().Create(wide);
        const Glyph* g = nullptr;
        // The source itself still answers kGlyphOk for a box wider than any cell; the size is
        // judged when text is drawn.
        ASSERT_EQ(source->Request(0x93FA, g), kGlyphOk) << width;  // 日
        EXPECT_GT(g->blackBoxX, 32u) << width;
    }
}

}  // namespace
}  // namespace glint::testing
