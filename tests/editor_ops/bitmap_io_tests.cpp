// SPDX-License-Identifier: MIT
// Bitmap export and import of the current screen: the exact file, the round
// trip, a file from another program, refusals, and the clipboard and
// recording rules around an import.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bitmap_io.h"
#include "macro_player.h"
#include "ops_fixture.h"
#include "screen_ops.h"

namespace glint::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(GLINT_SOURCE_DIR) / "tests/editor_ops/data";

class BitmapTest : public EditorFixture {
public:
    glint::testing::ScratchDir dir;

    void SetUp() override { Fill(10, 4); }

    std::string Export(const AniScreen& screen) {
        Screen(4) = screen;
        const fs::path file = dir / "out.bmp";
        host.fileNames = {file.string()};
        EXPECT_TRUE(ExportBitmap(s, host, macro));
        return ReadAll(file);
    }

    RecordingEditorHost::Message SizeMessage() const {
        return {"サイズが合いません。", "エラー発生！"};
    }
};

uint32_t Le32(const std::string& f, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(f[at + i]);
    return v;
}
uint16_t Le16(const std::string& f, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1])
                                                                   << 8);
}

TEST_F(BitmapTest, ABlankScreenExportsAsTheExact318ByteFile) {
    const std::string f = Export(AniScreen{});
    ASSERT_EQ(f.size(), 318u);
    EXPECT_EQ(f.substr(0, 2), "BM");
    struct Field {
        size_t at;
        int size;
        uint32_t value;
    };
    for (const Field& field :
         {Field{2, 4, 318}, Field{6, 4, 0}, Field{10, 4, 62}, Field{14, 4, 40}, Field{18, 4, 48},
          Field{22, 4, 32}, Field{26, 2, 1}, Field{28, 2, 1}, Field{30, 4, 0}, Field{34, 4, 256},
          Field{38, 4, 0}, Field{42, 4, 0}, Field{46, 4, 2}, Field{50, 4, 2}, Field{54, 4, 0},
          Field{58, 4, 0xFFFFFFFF}})
        EXPECT_EQ(field.size == 4 ? Le32(f, field.at) : Le16(f, field.at), field.value)
            << "offset " << field.at;
    const std::string row("\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00", 8);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(f.substr(62 + 8 * i, 8), row) << "row " << i;
    EXPECT_TRUE(s.modified);  // export counts as a change of the document
    EXPECT_EQ(host.fileFilters.back(), "ﾋﾞｯﾄﾏｯﾌﾟ ﾌｧｲﾙ (*.bmp)");
}

TEST_F(BitmapTest, LitDotsAreBlackPixelsBottomRowFirst) {
    AniScreen screen{};
    SetDot(screen, 0, 0);    // top-left: last file row, first bit
    SetDot(screen, 31, 47);  // bottom-right: first file row, byte 5, last bit
    const std::string f = Export(screen);
    EXPECT_EQ(static_cast<uint8_t>(f[62 + 8 * 31]), 0x7F);
    EXPECT_EQ(static_cast<uint8_t>(f[62 + 5]), 0xFE);
}

TEST_F(BitmapTest, ExportThenImportGivesTheSameScreen) {
    // Random patterns, and patterns whose file bytes are 10, 13 and 26 (a
    // line feed, carriage return and end-of-file mark in text mode).
    struct Pattern {
        AniScreen screen;
        int byte;  // the value every pixel byte takes in the file, -1 for any
    };
    std::vector<Pattern> patterns;
    for (uint32_t seed = 1; seed <= 8; ++seed) patterns.push_back({RandomScreen(seed), -1});
    for (uint8_t byte : {10, 13, 26}) {
        AniScreen p{};
        const uint8_t lit = static_cast<uint8_t>(~byte);  // black pixels are lit dots
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 48; ++c)
                if (lit >> (7 - c % 8) & 1) SetDot(p, r, c);
        patterns.push_back({p, byte});
    }
    for (const Pattern& p : patterns) {
        const std::string file = Export(p.screen);
        if (p.byte >= 0) {
            EXPECT_EQ(static_cast<uint8_t>(file[62 + 8 * 17 + 3]), p.byte);
        }
        Screen(4) = RandomScreen(99);
        host.fileNames = {(dir / "out.bmp").string()};
        ASSERT_TRUE(ImportBitmap(s, host, macro));
        EXPECT_EQ(Screen(4), p.screen) << "byte " << p.byte;
    }
}

TEST_F(BitmapTest, ABitmapFromAnotherProgramImportsWithItsInkLit) {
    ASSERT_TRUE(ImportBitmapFile(s, host, macro, (kData / "ink_48x32.bmp").string()));
    AniScreen expected{};
    for (int r = 3; r <= 8; ++r)
        for (int c = 2; c <= 10; ++c) SetDot(expected, r, c);
    SetDot(expected, 31, 47);
    SetDot(expected, 0, 0);
    EXPECT_EQ(Screen(4), expected);
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(BitmapTest, WrongSizesAreRefusedAndChangeNothing) {
    const std::string good = Export(RandomScreen(5));
    const fs::path shortFile = dir / "short.bmp";
    WriteAll(shortFile, good.substr(0, 317));
    struct Case {
        const char* name;
        fs::path file;
    };
    for (const Case& c : {Case{"32 x 32", kData / "square_32x32.bmp"}, Case{"short", shortFile}}) {
        SCOPED_TRACE(c.name);
        host.warnings.clear();
        s.modified = false;
        const AniScreen before = Screen(4), clip = s.screenClip;
        EXPECT_FALSE(ImportBitmapFile(s, host, macro, c.file.string()));
        EXPECT_EQ(host.warnings, (std::vector<RecordingEditorHost::Message>{SizeMessage()}));
        EXPECT_EQ(Screen(4), before);
        EXPECT_EQ(s.screenClip, clip);
        EXPECT_FALSE(s.modified);
    }
}

TEST_F(BitmapTest, OnlyTheFirst318BytesOfALongerFileAreRead) {
    const AniScreen pattern = RandomScreen(6);
    const std::string file = Export(pattern) + std::string(100, '\0');
    WriteAll(dir / "long.bmp", file);
    Screen(4) = AniScreen{};
    ASSERT_TRUE(ImportBitmapFile(s, host, macro, (dir / "long.bmp").string()));
    EXPECT_EQ(Screen(4), pattern);
}

TEST_F(BitmapTest, TheOldScreenCanBePastedBackAfterAnImport) {
    const AniScreen imported = RandomScreen(7);
    Export(imported);
    const AniScreen old = RandomScreen(8);
    Screen(4) = old;
    s.previewOffset = 3;
    s.modified = false;
    ASSERT_TRUE(ImportBitmapFile(s, host, macro, (dir / "out.bmp").string()));
    EXPECT_EQ(Screen(4), imported);
    EXPECT_EQ(s.previewOffset, 0);
    EXPECT_TRUE(s.modified);
    PasteScreen(s, host);
    EXPECT_EQ(Screen(4), old);
}

TEST_F(BitmapTest, AnImportIsRecordedOnceWhetherConfirmedOrCancelled) {
    macro.record = true;
    EXPECT_FALSE(HandleOperation(ctx, MacroCode::ImportBitmap));  // cancelled
    Export(RandomScreen(9));
    host.fileNames = {(dir / "out.bmp").string()};
    EXPECT_TRUE(HandleOperation(ctx, MacroCode::ImportBitmap));
    EXPECT_EQ(macro.text, "32,32,");
    EXPECT_EQ(macro.playing, 0);

    // The replay asks for the file again.
    Screen(4) = AniScreen{};
    SetMacroText(macro, "32,");
    host.fileNames = {(dir / "out.bmp").string()};
    PlayMacro(ctx);
    EXPECT_EQ(Screen(4), RandomScreen(9));
    EXPECT_TRUE(host.fileNames.empty());
}

TEST_F(BitmapTest, MissingFilesAndFailedWritesAreReported) {
    const AniScreen before = Screen(4);
    EXPECT_FALSE(ImportBitmapFile(s, host, macro, (dir / "none.bmp").string()));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, (dir / "none.bmp").string() + " が見つかりません。");
    EXPECT_EQ(Screen(4), before);

    host.fileNames = {(dir / "no_such_folder" / "x.bmp").string()};
    EXPECT_FALSE(ExportBitmap(s, host, macro));
    EXPECT_EQ(host.warnings.size(), 2u);
}

}  // namespace
}  // namespace glint::testing
