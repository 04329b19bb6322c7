// SPDX-License-Identifier: MIT
// GIF export and import of the editor's model: exported files decode back to
// the screens (light and dark ones, every colour), GIFs made by ImageMagick
// import to the expected dots with their background dark and their timing
// kept, files cut short keep their whole frames, files over a limit are
// refused with a message naming it, and an import is one step that offers
// what fits.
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

// Checks both directions between screens and GIF bytes, from the raw decoder up to an import into
// an editor's buffers. The helpers build screens from blocks and draw them as text; expected
// screens are then set against what comes back from the program's own exports, from pictures
// ImageMagick makes during the test, and from headers and frames written by hand. Decoding gives
// frames with a status, and turning frames into screens depends on options for time, threshold and
// inversion. The editor tests build on this and look at the buffers, the current screen, the
// modified flag and the host's messages.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Lit rectangle of a screen, columns c0..c1 and rows r0..r1 inclusive.
struct Block {
    int c0, r0, c1, r1;
};

// Sets one bit per lit dot, the top row being the highest bit, so rows 0 to 3 of a column give
// 0xF0000000. Overlapping blocks merge. Columns index the screen directly, so they must stay
// within 0 to 47, and rows within 0 to 31.
AniScreen Blocks(std::initializer_list<Block> blocks) {
    AniScreen s{};
    for (const Block& b : blocks)
        for (int c = b.c0; c <= b.c1; ++c)
            for (int r = b.r0; r <= b.r1; ++r) s[size_t(c)] |= kAniTopRow >> r;
    return s;
}

AniScreen Without(AniScreen s, std::initializer_list<Block> blocks) {
    const AniScreen holes = Blocks(blocks);
    for (int c = 0; c < kAniColumns; ++c) s[size_t(c)] &= ~holes[size_t(c)];
    return s;
}

// Draws 32 lines of 48 characters, so a failed comparison shows the two pictures instead of 48
// numbers.
std::string Picture(const AniScreen& s) {
    std::string out;
    for (int r = 0; r < kAniRows; ++r) {
        for (int c = 0; c < kAniColumns; ++c) out += (s[size_t(c)] & (kAniTopRow >> r)) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// Compares the screens and counts of the buffers and nothing else; the current screen and the
// modified flag have to be checked separately. The screen slots past the count take part too.
bool SameBuffers(const EditorState& a, const EditorState& b) {
    for (int i = 0; i < kEditorBufferCount; ++i)
        if (a.buffers[i].screens != b.buffers[i].screens ||
            a.buffers[i].count != b.buffers[i].count)
            return false;
    return true;
}

std::vector<AniScreen> Complement(std::vector<AniScreen> screens) {
    for (AniScreen& s : screens)
        for (uint32_t& w : s) w = ~w;
    return screens;
}

TEST(GifExport, DecodesBackToTheScreensInEveryStyleScaleAndColour) {
    // Mostly dark screens, and a reverse-video banner (mostly lit, dark
    // letters) exported as round dots.
    const std::vector<AniScreen> sparse = SparseScreens(12, 7);
    const std::vector<std::pair<const char*, std::vector<AniScreen>>> animations = {
        {"mostly dark", sparse}, {"reverse video", Complement(sparse)}};
    // The sparse set runs through 2 shapes, 6 scales and 3 colours, 36 exports; the inverted set
    // is left with round dots at the four scales from 3 up, 12 more. The two are told apart by
    // comparing them with sparse.
    for (const auto& [what, screens] : animations)
        for (DotShape shape : {DotShape::Square, DotShape::Round})
            for (int scale : {1, 2, 3, 4, 6, 11})
                for (int colour : {0, 2, 7}) {
                    // Square dots leave no ground between them to tell a lit
                    // background from dark letters (the import's 反転 does).
                    if (screens != sparse && (shape == DotShape::Square || scale < 3)) continue;
                    SCOPED_TRACE(::testing::Message()
                                 << what << ", scale " << scale
                                 << (shape == DotShape::Round ? " round" : " square") << ", colour "
                                 << colour);
                    const std::vector<uint8_t> gif =
                        EncodeAnimatedGif(screens, {shape, scale, LedCodeRgb(colour)}, 120);
                    ASSERT_FALSE(gif.empty());
                    GifImportOptions one;
                    // Frames of 120 ms are longer than the default 50 ms step, so an import by
                    // time could repeat screens and the counts would no longer match.
                    one.onePerFrame = true;
                    const GifReadResult back = DecodeGifScreens(gif, one);
                    ASSERT_EQ(back.status, GifReadStatus::Ok);
                    ASSERT_EQ(back.screens.size(), screens.size());
                    for (size_t i = 0; i < screens.size(); ++i)
                        ASSERT_EQ(Picture(back.screens[i]), Picture(screens[i])) << "frame " << i;
                }
}

TEST(GifExport, FramesAfterTheFirstHoldOnlyWhatChanged) {
    std::vector<AniScreen> screens = SparseScreens(3, 11);
    screens[1] = screens[0];
    screens[1][20] ^= kAniTopRow >> 5;  // one dot
    screens[2] = screens[1];            // nothing
    const std::vector<uint8_t> changed = EncodeAnimatedGif(screens, {DotShape::Round, 6, 0xFF}, 50);
    std::vector<AniScreen> same(3, screens[0]);
    const std::vector<uint8_t> still = EncodeAnimatedGif(same, {DotShape::Round, 6, 0xFF}, 50);
    const std::vector<uint8_t> first =
        EncodeAnimatedGif(std::vector<AniScreen>{screens[0]}, {DotShape::Round, 6, 0xFF}, 50);
    // A changed dot costs a few bytes, an unchanged screen fewer; neither a
    // whole picture of 288 x 192 pixels.
    EXPECT_LT(changed.size(), first.size() + 120);
    EXPECT_LT(still.size(), first.size() + 80);
    GifImportOptions one;
    one.onePerFrame = true;
    // Small isn't enough: the partial frames must also be laid over the ones before them, or a
    // decoded screen would miss the unchanged dots.
    EXPECT_EQ(DecodeGifScreens(changed, one).screens, screens);
    EXPECT_EQ(DecodeGifScreens(still, one).screens, same);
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
    // The command passes through a shell, which is why the arguments in the table escape their
    // parentheses and quote the drawing commands.
    const std::string command =
        std::string(GLINT_CONVERT) + " " + made.convertArguments + " '" + gif.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const GifFrames read = ReadGifFrames(gif.string());
    ASSERT_EQ(read.status, GifReadStatus::Ok);
    GifImportOptions one;
    one.onePerFrame = true;
    const std::vector<AniScreen> screens = GifScreens(read, one);
    ASSERT_EQ(screens.size(), made.screens.size());
    for (size_t i = 0; i < made.screens.size(); ++i)
        EXPECT_EQ(Picture(screens[i]), Picture(made.screens[i])) << "frame " << i;
}

// Expected blocks are the drawn pixels scaled to 48 x 32. At 96 x 64 the coordinates halve, so 10
// to 49 becomes 5 to 24. The 480 x 80 picture shrinks ten times to 48 x 8 and is centred: (32 - 8)
// / 2 = 12 gives rows 12 to 19. In the same way 48 x 6 starts at row 13. The 12 x 8 picture grows
// by 4, so 3 x 2 pixels fill 12 x 8 dots. The frame placed at 64,32 starts at dot 32,16.
INSTANTIATE_TEST_SUITE_P(
    ImageMagick, GifImport,
    ::testing::Values(
        // Half size, three frames with their own delays: dark squares on white light up.
        MadeGif{"ThreeFramesDarkOnLight",
                "-delay 10 -size 96x64 xc:white -fill black -draw 'rectangle 0,0 31,31' "
                "-delay 50 \\( -size 96x64 xc:white -fill black -draw 'rectangle 32,0 63,31' \\) "
                "-delay 200 \\( -size 96x64 xc:white -fill black -draw 'rectangle 64,0 95,31' \\)",
                {Blocks({{0, 0, 15, 15}}), Blocks({{16, 0, 31, 15}}), Blocks({{32, 0, 47, 15}})}},
        // A wide picture keeps its aspect: a band in the middle rows; its
        // background black, the white on it lights.
        MadeGif{"WideLightOnDark",
                "-size 480x80 xc:black -fill white -draw 'rectangle 0,0 119,79'",
                {Blocks({{0, 12, 11, 19}})}},
        // Wider than 4096: 8192 x 1024 scales to 48 x 6.
        MadeGif{"Wide8192",
                "-size 8192x1024 xc:white -fill black -draw 'rectangle 0,0 2047,1023'",
                {Blocks({{0, 13, 11, 18}})}},
        // Shapes drawn on transparency are ink whatever their colour.
        MadeGif{"WhiteOnTransparency",
                "-size 96x64 xc:none -fill white -draw 'rectangle 10,10 49,49'",
                {Blocks({{5, 5, 24, 24}})}},
        MadeGif{"RedOnTransparency",
                "-size 96x64 xc:none -fill red -draw 'rectangle 10,10 49,49'",
                {Blocks({{5, 5, 24, 24}})}},
        MadeGif{"BlackOnTransparency",
                "-size 96x64 xc:none -fill black -draw 'rectangle 10,10 49,49'",
                {Blocks({{5, 5, 24, 24}})}},
        // A yellow face with black eyes on transparency: the face lit, the eyes dark.
        MadeGif{"FaceOnTransparency",
                "-size 96x64 xc:none -fill yellow -draw 'rectangle 20,4 75,59' "
                "-fill black -draw 'rectangle 32,16 39,23' -draw 'rectangle 56,16 63,23'",
                {Without(Blocks({{10, 2, 37, 29}}), {{16, 8, 19, 11}, {28, 8, 31, 11}})}},
        // A frame that draws nothing somewhere leaves the background there.
        MadeGif{"SmallFrameOnEmptyCanvas",
                "-size 32x32 xc:yellow -repage 96x64+32+16",
                {Blocks({{16, 8, 31, 23}})}},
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
    // Width and height are stored as 16 bits with the low byte first: 8193 is 0x2001 and goes in
    // as 0x01, 0x20.
    return {'G',
            'I',
            'F',
            '8',
            '9',
            'a',
            uint8_t(width),
            uint8_t(width >> 8),
            uint8_t(height),
            uint8_t(height >> 8),
            0,
            0,
            0};
}

// One frame of the given size at 0,0 with a two-colour palette and nothing
// but a clear code and the end code: a few bytes that claim many pixels.
void AppendFrame(std::vector<uint8_t>& gif, int width, int height) {
    // The array is 21 bytes long whatever size it claims, which is what lets a small file state
    // huge dimensions.
    const uint8_t frame[] = {0x2C,
                             0,
                             0,
                             0,
                             0,
                             uint8_t(width),
                             uint8_t(width >> 8),
                             uint8_t(height),
                             uint8_t(height >> 8),
                             0x80,
                             0,
                             0,
                             0,
                             0xFF,
                             0xFF,
                             0xFF,
                             2,
                             2,
                             0x44,
                             0x01,
                             0};
    gif.insert(gif.end(), std::begin(frame), std::end(frame));
}

struct BadGif {
    const char* name;
    std::vector<uint8_t> bytes;
    GifReadStatus status;
    GifLimit limit = GifLimit::None;
    // The figure is the file's own value, such as a side of 8193, and not the limit it exceeds.
    uint64_t figure = 0;
};

void PrintTo(const BadGif& g, std::ostream* os) { *os << g.name; }

std::vector<BadGif> BadGifs() {
    const std::vector<uint8_t> good = EncodeAnimatedGif(RandomScreens(3, 9), {}, 50);
    // The canvas has 8192 x 4096 = 33,554,432 pixels, which is exactly 32 Mpixel and passes the
    // side and canvas limits. That leaves the total over the frames as the limit to be hit.
    std::vector<uint8_t> tooMuchWork = Header(8192, 4096);
    // A hundred frames of 32 Mpixel in 2 KB: refused before a pixel is decoded.
    for (int i = 0; i < 100; ++i) AppendFrame(tooMuchWork, 8192, 4096);
    tooMuchWork.push_back(0x3B);
    // A 48 x 32 canvas passes, so the refusal has to come from the frame's own height of 9000.
    std::vector<uint8_t> tallFrame = Header(48, 32);
    AppendFrame(tallFrame, 16, 9000);
    std::vector<uint8_t> tooManyFrames = Header(4, 4);
    // The loop runs one past the maximum, and 1 x 1 frames keep the pixel total tiny, so the frame
    // count is the limit that gets reached.
    for (int i = 0; i <= kGifMaxFrames; ++i) AppendFrame(tooManyFrames, 1, 1);
    // The expected total is one canvas for each of the 100 frames plus one more, 3,388,997,632
    // pixels. The cast keeps the product in 64 bits; a 32-bit int would overflow.
    const uint64_t work = uint64_t(8192) * 4096 * 101;
    return {
        {"NotAGif", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, GifReadStatus::NotGif},
        {"Empty", {}, GifReadStatus::NotGif},
        {"HeaderOnly", Header(48, 32), GifReadStatus::NotGif},
        {"CutInTheFirstFrame",
         std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 5)),
         GifReadStatus::NotGif},
        {"SideOver8192", Header(8193, 16), GifReadStatus::TooLarge, GifLimit::Side, 8193},
        {"FrameSideOver8192", tallFrame, GifReadStatus::TooLarge, GifLimit::Side, 9000},
        {"CanvasOver32Mpixel", Header(8192, 8192), GifReadStatus::TooLarge, GifLimit::CanvasPixels,
         uint64_t(8192) * 8192},
        {"TooMuchWork", tooMuchWork, GifReadStatus::TooLarge, GifLimit::Work, work},
        {"TooManyFrames", tooManyFrames, GifReadStatus::TooLarge, GifLimit::Frames,
         uint64_t(kGifMaxFrames) + 1},
    };
}

class GifRefusal : public ::testing::TestWithParam<BadGif> {
protected:
    testing::ScratchDir dir;
};

TEST_P(GifRefusal, IsToldWithTheLimitAndChangesNothing) {
    const BadGif& bad = GetParam();
    const GifFrames decoded = DecodeGifFrames(bad.bytes);
    EXPECT_EQ(decoded.status, bad.status);
    EXPECT_EQ(decoded.limit, bad.limit);
    EXPECT_EQ(decoded.figure, bad.figure);
    const fs::path path = fs::path(dir.Path()) / "bad.gif";
    WriteAll(path, bad.bytes);
    EditorState state;
    RecordingEditorHost host;
    const EditorState before = state;
    GifImportOptions options;
    EXPECT_FALSE(ImportGifFile(state, host, path.string(), options));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, GifRefusalText(decoded, path.string()));
    EXPECT_EQ(host.warnings[0].caption, kEditorErrorCaption);
    // A limit's message names the file's figure.
    if (bad.limit != GifLimit::None) {
        // The figure is searched for as plain digits, so the message must not group thousands:
        // 3388997632, for example.
        EXPECT_NE(host.warnings[0].text.find(std::to_string(bad.figure)), std::string::npos)
            << host.warnings[0].text;
    }
    EXPECT_TRUE(SameBuffers(state, before));
    EXPECT_FALSE(state.modified);
}

INSTANTIATE_TEST_SUITE_P(Files, GifRefusal, ::testing::ValuesIn(BadGifs()),
                         [](const ::testing::TestParamInfo<BadGif>& info) {
                             // GoogleTest builds the test name from this, so a case's name has to
                             // be unique and free of spaces.
                             return std::string(info.param.name);
                         });

TEST(GifRead, AFileOver256MegabytesIsRefusedUnread) {
    testing::ScratchDir dir;
    const fs::path path = fs::path(dir.Path()) / "big.gif";
    WriteAll(path, EncodeAnimatedGif(RandomScreens(2, 1), {}, 50));
    // Growing a valid GIF leaves its start intact, so the refusal must come from the size: 256 x
    // 1024 x 1024 + 1 = 268,435,457 bytes.
    fs::resize_file(path, kGifMaxFileBytes + 1);  // sparse: nothing written
    const GifFrames read = ReadGifFrames(path.string());
    EXPECT_EQ(read.status, GifReadStatus::TooLarge);
    EXPECT_EQ(read.limit, GifLimit::FileBytes);
    EXPECT_EQ(read.figure, kGifMaxFileBytes + 1);
    EXPECT_NE(GifRefusalText(read, path.string()).find("268435457"), std::string::npos);
    // Just under the limit the frames before the zeros are read.
    fs::resize_file(path, kGifMaxFileBytes);
    EXPECT_EQ(ReadGifFrames(path.string()).FrameCount(), 2);
}

TEST(GifRead, ItsOwn800ScreenExportAtScale11ComesBack) {
    // A full buffer at 48 x 11 = 528 by 32 x 11 = 352 pixels: 800 frames come to about 149 Mpixel
    // and must stay inside the reader's limits on frames and work. A frame of 50 ms equals one
    // default step, so no option is needed to get one screen per frame.
    const std::vector<AniScreen> screens = RandomScreens(kAniMaxScreens, 21);
    const std::vector<uint8_t> gif = EncodeAnimatedGif(screens, {DotShape::Square, 11, 0xFF}, 50);
    const GifReadResult back = DecodeGifScreens(gif);
    ASSERT_EQ(back.status, GifReadStatus::Ok);
    EXPECT_EQ(back.screens, screens);
}

TEST(GifRead, AFileCutInAFrameKeepsTheWholeFramesBeforeIt) {
    const std::vector<AniScreen> screens = SparseScreens(4, 5);
    const std::vector<uint8_t> gif = EncodeAnimatedGif(screens, {DotShape::Square, 2, 0xFF}, 50);
    // Cut inside the last frame's picture data.
    const std::vector<uint8_t> cut(gif.begin(), gif.end() - 20);
    const GifFrames read = DecodeGifFrames(cut);
    ASSERT_EQ(read.status, GifReadStatus::Ok);
    // Losing the last frame isn't a failure: the status stays Ok and this flag records the loss.
    // The three whole frames last 50 ms, so with default options they give one screen apiece.
    EXPECT_TRUE(read.cutShort);
    EXPECT_EQ(read.FrameCount(), 3);
    EXPECT_EQ(GifScreens(read, {}), std::vector<AniScreen>(screens.begin(), screens.begin() + 3));
    // Whole, without the trailer byte: nothing missing, nothing said.
    const GifFrames whole = DecodeGifFrames(std::vector<uint8_t>(gif.begin(), gif.end() - 1));
    // The end marker holds no picture, so a file that lacks it alone counts as complete.
    EXPECT_FALSE(whole.cutShort);
    EXPECT_EQ(whole.FrameCount(), 4);

    testing::ScratchDir dir;
    const fs::path path = fs::path(dir.Path()) / "cut.gif";
    WriteAll(path, cut);
    EditorState state;
    RecordingEditorHost host;
    GifImportOptions options;
    ASSERT_TRUE(ImportGifFile(state, host, path.string(), options));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, GifCutShortText(read, path.string()));
    EXPECT_NE(host.warnings[0].text.find(" 3 "), std::string::npos) << host.warnings[0].text;
    // The fresh document's ten blank screens give way to the frames, so the count is 3 and not 13.
    EXPECT_EQ(ActiveBuffer(state).count, 3);
}

// Frames shown 10, 500, 20 and 1000 ms (ImageMagick's delays are hundredths).
TEST(GifRead, EachFrameLastsAsManyBoardStepsAsItsTime) {
    testing::ScratchDir dir;
    const fs::path path = fs::path(dir.Path()) / "timed.gif";
    // The single black dot moves from column 0 to column 3, which marks the frame a screen came
    // from. At 48 x 32 one pixel is one dot.
    const std::string command =
        std::string(GLINT_CONVERT) +
        " -delay 1 -size 48x32 xc:white -fill black -draw 'point 0,0'"
        " -delay 50 \\( -size 48x32 xc:white -fill black -draw 'point 1,0' \\)"
        " -delay 2 \\( -size 48x32 xc:white -fill black -draw 'point 2,0' \\)"
        " -delay 100 \\( -size 48x32 xc:white -fill black -draw 'point 3,0' \\)"
        " '" +
        path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const GifFrames gif = ReadGifFrames(path.string());
    ASSERT_EQ(gif.status, GifReadStatus::Ok);
    struct Case {
        const char* name;
        GifImportOptions options;
        std::vector<int> screensPerFrame;
    };
    GifImportOptions slow, one;
    slow.stepMs = 100;
    one.onePerFrame = true;
    // Screens per frame are the time divided by the step: 500 / 50 = 10 and 1000 / 50 = 20, or 5
    // and 10 with a step of 100. The frames of 10 and 20 ms are shorter than a step and still get
    // one screen, so no frame disappears. One per frame ignores the times.
    for (const Case& c :
         {Case{"board step 50", {}, {1, 10, 1, 20}}, Case{"step 100", slow, {1, 5, 1, 10}},
          Case{"one per frame", one, {1, 1, 1, 1}}}) {
        SCOPED_TRACE(c.name);
        const std::vector<AniScreen> screens = GifScreens(gif, c.options);
        std::vector<AniScreen> want;
        for (int f = 0; f < 4; ++f) {
            AniScreen s{};
            s[size_t(f)] = kAniTopRow;
            want.insert(want.end(), size_t(c.screensPerFrame[size_t(f)]), s);
        }
        EXPECT_EQ(screens, want);
        // The count comes from a separate call and must agree with the list: 32, 17 and 4 screens
        // for the three cases.
        EXPECT_EQ(GifScreenCount(gif, c.options), int(want.size()));
    }
}

TEST(GifRead, InvertAndThresholdChangeWhichDotsLight) {
    testing::ScratchDir dir;
    const fs::path path = fs::path(dir.Path()) / "grey.gif";
    // Black, grey 100 and white bands on a white background.
    const std::string command = std::string(GLINT_CONVERT) +
                                " -size 48x32 xc:white -fill black -draw 'rectangle 0,4 15,27'"
                                " -fill 'rgb(100,100,100)' -draw 'rectangle 16,4 31,27' '" +
                                path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const GifFrames gif = ReadGifFrames(path.string());
    ASSERT_EQ(gif.status, GifReadStatus::Ok);
    GifImportOptions low, high, inverted;
    // Grey 100 lies above 50 and below 200. With the low threshold it goes with the white
    // background and stays dark; with the high one it lights along with the black band, as it does
    // by default.
    low.threshold = 50;
    high.threshold = 200;
    inverted.invert = true;
    EXPECT_EQ(Picture(GifFrameScreen(gif, 0, {})), Picture(Blocks({{0, 4, 31, 27}})));
    EXPECT_EQ(Picture(GifFrameScreen(gif, 0, low)), Picture(Blocks({{0, 4, 15, 27}})));
    EXPECT_EQ(Picture(GifFrameScreen(gif, 0, high)), Picture(Blocks({{0, 4, 31, 27}})));
    // Inverting lights what the default leaves dark: the strips above and below the bands, rows 0
    // to 3 and 28 to 31, and the white part in columns 32 to 47.
    EXPECT_EQ(Picture(GifFrameScreen(gif, 0, inverted)),
              Picture(Blocks({{0, 0, 47, 3}, {32, 4, 47, 27}, {0, 28, 47, 31}})));
}

class GifImportFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = (fs::path(dir.Path()) / "five.gif").string();
        WriteAll(path, EncodeAnimatedGif(frames, {DotShape::Square, 1, LedCodeRgb(1)}, 50));
    }
    testing::ScratchDir dir;
    const std::vector<AniScreen> frames = SparseScreens(5, 3);
    std::string path;
    EditorState state;
    RecordingEditorHost host;
    GifImportOptions options;
};

TEST_F(GifImportFile, InsertsAfterTheCurrentScreenAsOneStep) {
    const std::vector<AniScreen> old = RandomScreens(10, 4);
    std::copy(old.begin(), old.end(), state.buffers[0].screens.begin());
    state.current = 3;
    UndoHistory history;
    // The history takes its baseline after the ten screens and the current one are in place. Begin
    // and Commit then enclose the import, which is what makes one Undo take back all five screens
    // and return to screen 3.
    history.Reset(state);
    const EditorState start = state;

    history.Begin(state);
    ASSERT_TRUE(ImportGifFile(state, host, path, options));
    history.Commit(state);
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(ActiveBuffer(state).count, 15);
    EXPECT_EQ(state.current, 4);
    EXPECT_TRUE(state.modified);
    // The first inserted screen has become current. Old screens 1 to 3 keep their places, the
    // frames take 4 to 8, and old 4 to 10 move to 9 to 15.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ActiveScreen(state, i + 1), old[size_t(i)]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ActiveScreen(state, 4 + i), frames[size_t(i)]);
    for (int i = 3; i < 10; ++i) EXPECT_EQ(ActiveScreen(state, 6 + i), old[size_t(i)]);

    ASSERT_TRUE(history.Undo(state));
    EXPECT_TRUE(SameBuffers(state, start));
    EXPECT_EQ(state.current, 3);
}

TEST_F(GifImportFile, IntoAnUntouchedNewDocumentTheFramesReplaceItsBlankScreens) {
    ASSERT_TRUE(ImportGifFile(state, host, path, options));
    EXPECT_EQ(ActiveBuffer(state).count, 5);
    EXPECT_EQ(state.current, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ActiveScreen(state, i + 1), frames[size_t(i)]);

    // Once touched, the blank screens are the user's: the frames go after screen 1.
    EditorState touched;
    // The flag alone makes the difference: this document is just as blank, yet its ten screens
    // stay and the frames are inserted at 2 to 6.
    touched.modified = true;
    ASSERT_TRUE(ImportGifFile(touched, host, path, options));
    EXPECT_EQ(ActiveBuffer(touched).count, 15);
    EXPECT_EQ(ActiveScreen(touched, 1), AniScreen{});
    EXPECT_EQ(ActiveScreen(touched, 2), frames[0]);
}

TEST_F(GifImportFile, MoreScreensThanFitAreOfferedAsTheFirstThatFit) {
    // The flag keeps the blank screens from being replaced, and 800 - 797 leaves room for three of
    // the five frames.
    state.modified = true;
    state.buffers[0].count = 797;
    const EditorState full = state;
    // No: nothing changes. The question says how many it makes and how many fit.
    EXPECT_FALSE(ImportGifFile(state, host, path, options));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].text, GifOverflowText(5, 3));
    EXPECT_NE(host.questions[0].text.find(" 5 "), std::string::npos);
    EXPECT_NE(host.questions[0].text.find(" 3 "), std::string::npos);
    EXPECT_TRUE(SameBuffers(state, full));
    // Yes: the first three.
    host.answers = {true};
    ASSERT_TRUE(ImportGifFile(state, host, path, options));
    EXPECT_EQ(ActiveBuffer(state).count, 800);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ActiveScreen(state, 2 + i), frames[size_t(i)]);
    // No room at all: the limit's message.
    host.warnings.clear();
    // The buffer is now full at 800, so there is no smaller number to offer and the import fails
    // with a warning.
    EXPECT_FALSE(ImportGifFile(state, host, path, options));
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0].text, kScreenLimitText);
}

}  // namespace
}  // namespace glint
