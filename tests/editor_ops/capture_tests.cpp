// SPDX-License-Identifier: MIT
// Character capture: with the real IPA Gothic font where the shapes matter,
// with scripted glyphs for placement, failures and the font dialog's test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "capture.h"
#include "cp932.h"
#include "fake_glyphs.h"
#include "freetype_glyph_source.h"
#include "macro_codes.h"
#include "ops_fixture.h"

namespace glint::testing {
namespace {

std::string Sjis(const char* utf8) { return *cp932::FromUtf8(utf8); }

bool AnyDot(const AniScreen& screen, int rows0, int rows1, int cols0, int cols1) {
    for (int r = rows0; r <= rows1; ++r)
        for (int c = cols0; c <= cols1; ++c)
            if (Dot(screen, r, c)) return true;
    return false;
}

class IpaCaptureTest : public EditorFixture {
public:
    FreeTypeGlyphSourceFactory factory;
    MemoryProfileStore store;

    void SetUp() override {
        LoadCaptureFonts(capture, store, factory);
        const std::string file = factory.ResolvedFile(capture.logfont16);
        ASSERT_FALSE(file.empty()) << "IPA Gothic is not installed (scripts/setup installs it)";
        ASSERT_EQ(std::filesystem::canonical(file).filename(), "ipag.ttf");
        Fill(10, 2);  // every screen full of dots, so what a capture clears shows
    }
};

TEST_F(IpaCaptureTest, HalfWidthTextFillsOnlyItsCellsInTheLowerHalf) {
    capture.text16 = "AB";
    ASSERT_TRUE(Capture16(s, host, capture));
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_TRUE(AnyDot(Screen(2), 16, 31, 0, 7));
    EXPECT_TRUE(AnyDot(Screen(2), 16, 31, 8, 15));
    EXPECT_FALSE(AnyDot(Screen(2), 0, 15, 0, 47));
    EXPECT_FALSE(AnyDot(Screen(2), 16, 31, 16, 47));
    EXPECT_TRUE(s.modified);
}

TEST_F(IpaCaptureTest, ThreeFullWidthCharactersFillTheWidth) {
    capture.text16 = Sjis("日本語");
    ASSERT_TRUE(Capture16(s, host, capture));
    EXPECT_TRUE(host.warnings.empty());
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_TRUE(AnyDot(Screen(2), 16, 31, 16 * cell, 16 * cell + 15)) << cell;
    EXPECT_FALSE(AnyDot(Screen(2), 0, 15, 0, 47));
}

TEST_F(IpaCaptureTest, OneFullWidthCharacterAt32DotsLeavesTheRightThirdDark) {
    capture.text16 = Sjis("日本語");
    ASSERT_TRUE(Capture16(s, host, capture));
    capture.text32 = Sjis("日");
    ASSERT_TRUE(Capture32(s, host, capture));
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_TRUE(AnyDot(Screen(2), 0, 15, 0, 31));
    EXPECT_TRUE(AnyDot(Screen(2), 16, 31, 0, 31));
    EXPECT_FALSE(AnyDot(Screen(2), 0, 31, 32, 47));
}

TEST_F(IpaCaptureTest, EmptyTextsDarkenTheScreen) {
    ASSERT_TRUE(Capture16(s, host, capture));
    EXPECT_EQ(Screen(2), AniScreen{});
    Screen(2) = RandomScreen(4);
    ASSERT_TRUE(Capture32(s, host, capture));
    EXPECT_EQ(Screen(2), AniScreen{});
}

TEST_F(IpaCaptureTest, TheDefaultFontsPassTheFontTest) {
    host.fontChoices = {capture.logfont16};
    EXPECT_TRUE(ChooseCaptureFont16(host, capture));
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(host.fontDialogs.size(), 1u);
}

TEST_F(IpaCaptureTest, AFontTooLargeForTheSixteenDotBandReopensTheDialog) {
    host.fontChoices = {DefaultLogFont(-22), DefaultLogFont(-16)};
    EXPECT_TRUE(ChooseCaptureFont16(host, capture));
    EXPECT_EQ(
        host.warnings,
        (std::vector<RecordingEditorHost::Message>{{"フォントが大きすぎます。", "エラー発生！"}}));
    EXPECT_EQ(host.fontDialogs.size(), 2u);
    EXPECT_EQ(capture.logfont16, DefaultLogFont(-16));
}

// Scripted faces: "Good" has 10 x 12 glyphs, "Big" 18 x 18 ones, any other
// name cannot serve.
class ScriptedCaptureTest : public EditorFixture {
public:
    FakeGlyphFactory factory;
    MemoryProfileStore store;

    static LogFont Face(const char* name, int32_t height) {
        LogFont f = DefaultLogFont(height);
        f.lfFaceName = name;
        return f;
    }

    void SetUp() override {
        FakeFace good;
        good.ascent = 14;
        good.fallback = MakeGlyph(10, 12, 0, 13);
        factory.faces["Good"] = good;
        FakeFace big;
        big.fallback = MakeGlyph(18, 18, 0, 14);
        factory.faces["Big"] = big;
        store.Seed(kCaptureFontSection, "lfFaceName", "Good");
        LoadCaptureFonts(capture, store, factory);
        Fill(10, 2);
    }
};

TEST_F(ScriptedCaptureTest, BothFontsReadSectionFontWithTheirOwnHeightDefaults) {
    EXPECT_EQ(capture.logfont16, Face("Good", -16));
    EXPECT_EQ(capture.logfont32, Face("Good", -32));
    store.Seed(kCaptureFontSection, "lfHeight", "-20");
    store.Seed(kCaptureFontSection, "lfWeight", "700");
    LoadCaptureFonts(capture, store, factory);
    EXPECT_EQ(capture.logfont16.lfHeight, -20);
    EXPECT_EQ(capture.logfont32.lfHeight, -20);
    EXPECT_EQ(capture.logfont32.lfWeight, 700);
    EXPECT_TRUE(store.Writes().empty());
}

TEST_F(ScriptedCaptureTest, GlyphsArePlacedByOriginAndAscent) {
    // 'A': 3 x 2 at origin (1, 10) with ascent 14: rows 4..5 of the band.
    factory.faces["Good"].glyphs['A'] = MakeGlyph(3, 2, 1, 10);
    // 'W': 12 wide, of which a half-width cell uses 8 pixels.
    factory.faces["Good"].glyphs['W'] = MakeGlyph(12, 1, 0, 14);
    LoadCaptureFonts(capture, store, factory);
    capture.text16 = "WA";
    ASSERT_TRUE(Capture16(s, host, capture));
    AniScreen expected{};
    for (int c = 0; c < 8; ++c) SetDot(expected, 16, c);
    for (int r = 20; r <= 21; ++r)
        for (int c = 9; c <= 11; ++c) SetDot(expected, r, c);
    EXPECT_EQ(Screen(2), expected);
}

TEST_F(ScriptedCaptureTest, AGlyphAboveTheAscentStartsOnTheTopRow) {
    factory.faces["Good"].glyphs['A'] = MakeGlyph(2, 3, 0, 20);
    LoadCaptureFonts(capture, store, factory);
    capture.text32 = "A";
    ASSERT_TRUE(Capture32(s, host, capture));
    AniScreen expected{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) SetDot(expected, r, c);
    EXPECT_EQ(Screen(2), expected);
}

TEST_F(ScriptedCaptureTest, AFailingGlyphReleasesTheFontUntilOneIsChosen) {
    s.previewRunning = true;
    host.previewTimerRunning = true;
    capture.font16 = factory.Create(Face("Big", -16));
    capture.text16 = "AB";
    ASSERT_TRUE(Capture16(s, host, capture));
    const RecordingEditorHost::Message tooLarge{"フォントが大きすぎます。", "Brightrow"};
    const RecordingEditorHost::Message noOutline{"TrueTypeの日本語を選んでください。", "Brightrow"};
    // The first character is too large and releases the font; the second finds none.
    EXPECT_EQ(host.warnings, (std::vector<RecordingEditorHost::Message>{tooLarge, noOutline}));
    EXPECT_FALSE(s.previewRunning);
    EXPECT_FALSE(host.previewTimerRunning);
    EXPECT_EQ(capture.font16, nullptr);
    EXPECT_EQ(Screen(2), AniScreen{});

    host.warnings.clear();
    capture.text16 = "A";
    Capture16(s, host, capture);
    EXPECT_EQ(host.warnings, (std::vector<RecordingEditorHost::Message>{noOutline}));

    host.warnings.clear();
    host.fontChoices = {Face("Good", -16)};
    ASSERT_TRUE(ChooseCaptureFont16(host, capture));
    Capture16(s, host, capture);
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_NE(Screen(2), AniScreen{});
}

TEST_F(ScriptedCaptureTest, TheFontDialogComesBackUntilAFontPassesTheTest) {
    host.fontChoices = {Face("Big", -16), Face("Latin", -16), Face("Good", -16)};
    EXPECT_TRUE(ChooseCaptureFont16(host, capture));
    EXPECT_EQ(host.warnings, (std::vector<RecordingEditorHost::Message>{
                                 {"フォントが大きすぎます。", "エラー発生！"},
                                 {"日本語を選んでください。", "エラー発生！"}}));
    EXPECT_EQ(host.fontDialogs.size(), 3u);
    EXPECT_EQ(host.fontDialogs[1], Face("Big", -16));  // each round starts from the last choice
    EXPECT_EQ(capture.logfont16, Face("Good", -16));
    EXPECT_EQ(factory.requests["Good"].back(), kFontTestCharacter);
    EXPECT_TRUE(store.Writes().empty());  // the editor never stores its fonts
}

TEST_F(ScriptedCaptureTest, CancelLeavesTheFontAsItWas) {
    const LogFont before = capture.logfont32;
    EXPECT_FALSE(ChooseCaptureFont32(host, capture));
    EXPECT_EQ(capture.logfont32, before);
    EXPECT_NE(capture.font32, nullptr);

    // After a failing choice, Cancel ends the dialog; captures then report the font.
    host.fontChoices = {Face("Latin", -32)};
    EXPECT_FALSE(ChooseCaptureFont32(host, capture));
    EXPECT_EQ(host.fontDialogs.size(), 3u);
    EXPECT_EQ(capture.font32, nullptr);
}

TEST_F(ScriptedCaptureTest, AThirtyTwoDotGlyphFitsTheLargeCaptureButNotTheSmall) {
    factory.faces["Big"].fallback = MakeGlyph(32, 32, 0, 14);
    host.fontChoices = {Face("Big", -32)};
    EXPECT_TRUE(ChooseCaptureFont32(host, capture));
    host.fontChoices = {Face("Big", -16)};
    EXPECT_FALSE(ChooseCaptureFont16(host, capture));
    EXPECT_EQ(host.warnings.size(), 1u);
}

TEST_F(ScriptedCaptureTest, ReplayAsksForTheTextAndCapturesEvenWhenCancelled) {
    capture.text16 = "A";
    host.captureTexts = {};
    ASSERT_TRUE(MacroOperationOf(MacroCode::Capture16).run(ctx, Started::ByReplay));
    EXPECT_EQ(host.captureCaptions, (std::vector<std::string>{"文字入力　１６×１６ドット"}));
    EXPECT_EQ(capture.text16, "A");
    EXPECT_TRUE(AnyDot(Screen(2), 16, 31, 0, 7));  // captured with the previous text

    host.captureTexts = {"ABCDEFGH"};  // a dialog that let more through is cut to the limit
    ASSERT_TRUE(MacroOperationOf(MacroCode::Capture16).run(ctx, Started::ByReplay));
    EXPECT_EQ(capture.text16, "ABCDEF");

    Screen(2) = RandomScreen(3);
    host.captureTexts = {"B"};
    ASSERT_TRUE(MacroOperationOf(MacroCode::Capture32).run(ctx, Started::ByReplay));
    EXPECT_EQ(host.captureCaptions.back(), "文字入力　３２×３２ドット");
    EXPECT_EQ(capture.text32, "B");
    EXPECT_TRUE(AnyDot(Screen(2), 0, 31, 0, 15));
    EXPECT_FALSE(AnyDot(Screen(2), 0, 31, 16, 47));
}

TEST(CaptureTextTest, LimitMessage) {
    EXPECT_EQ(CaptureTextLimitMessage(kCapture16MaxBytes), "6 文字以内で入力してください。");
    EXPECT_EQ(CaptureTextLimitMessage(kCapture32MaxBytes), "3 文字以内で入力してください。");
}

}  // namespace
}  // namespace glint::testing
