// SPDX-License-Identifier: MIT
// GIF export and import of the editor's model: exported files decode back to
// the screens, GIFs made by ImageMagick import to the expected dots, damaged
// and oversized files are refused with a message, and an import is one step
// that stays within the 800-screen limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gif_export.h"
#include "gif_import.h"
#include "random_screens.h"
#include "recording_editor_host.h"
#include "scratch_dir.h"
#include "undo_history.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Lit rectangle of a screen, columns c0..c1 and rows r0..r1 inclusive.
struct Block {
    int c0, r0, c1, r1;
};

AniScreen Blocks(std::initializer_list<Block> blocks) {
    AniScreen s{};
    for (const Block& b : blocks)
        for (int c = b.c0; c <= b.c1; ++c)
            for (int r = b.r0; r <= b.r1; ++r) s[size_t(c)] |= kAniTopRow >> r;
    return s;
}

std::string Picture(const AniScreen& s) {
    std::string out;
    for (int r = 0; r < kAniRows; ++r) {
        for (int c = 0; c < kAniColumns; ++c) out += (s[size_t(c)] & (kAniTopRow >> r)) ? '#' : '.';
        out += '\n';
    }
    return out;
}

bool SameBuffers(const EditorState& a, const EditorState& b) {
    for (int i = 0; i < kEditorBufferCount; ++i)
        if (a.buffers[i].screens != b.buffers[i].screens || a.buffers[i].count != b.buffers[i].count)
            return false;
    return true;
}

TEST(GifExport, DecodesBackToTheScreensInEveryStyleAndScale) {
    const std::vector<AniScreen> screens = SparseScreens(12, 7);
    for (DotShape shape : {DotShape::Square, DotShape::Round})
        for (int scale : {1, 2, 6, 11}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << (shape == DotShape::Round ? " round" : " square"));
            const std::vector<uint8_t> gif =
                EncodeAnimatedGif(screens, {shape, scale, LedCodeRgb(2)}, 120);
            ASSERT_FALSE(gif.empty());
            // The exported dots are light on black: the reader lights them again.
            const GifReadResult back = DecodeGifScreens(gif);
            ASSERT_EQ(back.status, GifReadStatus::Ok);
            ASSERT_EQ(back.screens.size(), screens.size());
            for (size_t i = 0; i < screens.size(); ++i)
                ASSERT_EQ(Picture(back.screens[i]), Picture(screens[i])) << "frame " << i;
        }
}

// A GIF made by ImageMagick in the test, and the screens it must give.
struct MadeGif {
    const char* name;
    const char* convertArguments;  // before the output file
    std::vector<AniScreen> screens;
};

void PrintTo(const MadeGif& g, std::ostream* os) { *os << g.name; }

class GifImport : public ::testing::TestWithParam<MadeGif> {
protected:
    testing::ScratchDir dir;
};

TEST_P(GifImport, GivesTheExpectedDots) {
    const MadeGif& made = GetParam();
    const fs::path gif = fs::path(dir.Path()) / "made.gif";
    const std::string command =
        std::string(GLINT_CONVERT) + " " + made.convertArguments + " '" + gif.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const GifReadResult read = ReadGifScreens(gif.string());
    ASSERT_EQ(read.status, GifReadStatus::Ok);
    ASSERT_EQ(read.screens.size(), made.screens.size());
    for (size_t i = 0; i < made.screens.size(); ++i)
        EXPECT_EQ(Picture(read.screens[i]), Picture(made.screens[i])) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagick, GifImport,
    ::testing::Values(
        // Half size, three frames with their own delays: dark squares on white light up.
        MadeGif{"ThreeFramesDarkOnLight",
                "-delay 10 -size 96x64 xc:white -fill black -draw 'rectangle 0,0 31,31' "
                "-delay 50 \\( -size 96x64 xc:white -fill black -draw 'rectangle 32,0 63,31' \\) "
                "-delay 200 \\( -size 96x64 xc:white -fill black -draw 'rectangle 64,0 95,31' \\)",
                {Blocks({{0, 0, 15, 15}}), Blocks({{16, 0, 31, 15}}), Blocks({{32, 0, 47, 15}})}},
        // A wide picture keeps its aspect: a band in the middle rows; white on
        // black lights the white.
        MadeGif{"WideLightOnDark",
                "-size 480x80 xc:black -fill white -draw 'rectangle 0,0 119,79'",
                {Blocks({{0, 12, 11, 19}})}},
        // A small picture grows four times.
        MadeGif{"SmallGrows",
                "-size 12x8 xc:white -fill black -draw 'rectangle 0,0 2,1'",
                {Blocks({{0, 0, 11, 7}})}},
        // A smaller second frame placed at an offset over the first.
        MadeGif{"OffsetFrameOverTheFirst",
                "-size 96x64 xc:white -dispose none -delay 20 "
                "\\( -size 32x32 xc:black -repage +64+32 \\)",
                {AniScreen{}, Blocks({{32, 16, 47, 31}})}}),
    [](const ::testing::TestParamInfo<MadeGif>& info) { return std::string(info.param.name); });

// A minimal GIF's header: signature, canvas size, no global palette.
std::vector<uint8_t> Header(int width, int height) {
    return {'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8), uint8_t(height),
            uint8_t(height >> 8), 0, 0, 0};
}

struct BadGif {
    const char* name;
    std::vector<uint8_t> bytes;
    GifReadStatus status;
};

void PrintTo(const BadGif& g, std::ostream* os) { *os << g.name; }

std::vector<BadGif> BadGifs() {
    const std::vector<uint8_t> good = EncodeAnimatedGif(RandomScreens(3, 9), {}, 50);
    std::vector<uint8_t> huge = Header(65535, 65535);
    std::vector<uint8_t> tooMuchWork = Header(2048, 2048);
    // Two hundred one-pixel frames over a 4 Mpixel canvas: small file, a long decode.
    for (int i = 0; i < 200; ++i) {
        const uint8_t frame[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                                 2, 2, 0x44, 0x01, 0};
        tooMuchWork.insert(tooMuchWork.end(), std::begin(frame), std::end(frame));
    }
    tooMuchWork.push_back(0x3B);
    return {
        {"NotAGif", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, GifReadStatus::NotGif},
        {"Empty", {}, GifReadStatus::NotGif},
        {"HeaderOnly", Header(48, 32), GifReadStatus::NotGif},
        {"CutInHalf", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 2)),
         GifReadStatus::NotGif},
        {"CutInTheFirstFrame",
         std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 5)),
         GifReadStatus::NotGif},
        {"HugeCanvas", huge, GifReadStatus::TooLarge},
        {"TooMuchWork", tooMuchWork, GifReadStatus::TooLarge},
    };
}

class GifRefusal : public ::testing::TestWithParam<BadGif> {
protected:
    testing::ScratchDir dir;
};

TEST_P(GifRefusal, IsToldAndChangesNothing) {
    const BadGif& bad = GetParam();
    EXPECT_EQ(DecodeGifScreens(bad.bytes).status, bad.status);
    const fs::path path = fs::path(dir.Path()) / "bad.gif";
    WriteAll(path, bad.bytes);
    EditorState state;
    RecordingEditorHost host;
    const EditorState before = state;
    EXPECT_FALSE(ImportGifFile(state, host, path.string()));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, GifRefusalText(bad.status, path.string()));
    EXPECT_EQ(host.warnings[0].caption, kEditorErrorCaption);
    EXPECT_TRUE(SameBuffers(state, before));
    EXPECT_FALSE(state.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GifRefusal, ::testing::ValuesIn(BadGifs()),
    [](const ::testing::TestParamInfo<BadGif>& info) { return std::string(info.param.name); });

TEST(GifImportFile, InsertsAfterTheCurrentScreenAsOneStepWithinTheLimit) {
    testing::ScratchDir dir;
    const std::vector<AniScreen> frames = SparseScreens(5, 3);
    const fs::path path = fs::path(dir.Path()) / "five.gif";
    WriteAll(path, EncodeAnimatedGif(frames, {DotShape::Square, 1, LedCodeRgb(1)}, 50));

    EditorState state;
    RecordingEditorHost host;
    const std::vector<AniScreen> old = RandomScreens(10, 4);
    std::copy(old.begin(), old.end(), state.buffers[0].screens.begin());
    state.current = 3;
    UndoHistory history;
    history.Reset(state);
    const EditorState start = state;

    history.Begin(state);
    ASSERT_TRUE(ImportGifFile(state, host, path.string()));
    history.Commit(state);
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(ActiveBuffer(state).count, 15);
    EXPECT_EQ(state.current, 4);
    EXPECT_TRUE(state.modified);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ActiveScreen(state, i + 1), old[size_t(i)]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ActiveScreen(state, 4 + i), frames[size_t(i)]);
    for (int i = 3; i < 10; ++i) EXPECT_EQ(ActiveScreen(state, 6 + i), old[size_t(i)]);

    ASSERT_TRUE(history.Undo(state));
    EXPECT_TRUE(SameBuffers(state, start));
    EXPECT_EQ(state.current, 3);

    // Five more do not fit after 796 screens: the usual message, nothing changed.
    state.buffers[0].count = 796;
    history.Reset(state);
    const EditorState full = state;
    host.warnings.clear();
    EXPECT_FALSE(ImportGifFile(state, host, path.string()));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, kScreenLimitText);
    EXPECT_TRUE(SameBuffers(state, full));
}

}  // namespace
}  // namespace glint
