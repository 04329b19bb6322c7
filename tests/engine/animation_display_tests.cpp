// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "animation_display.h"
#include "board_fixture.h"

using namespace glint;
using namespace glint::testing;

namespace {

constexpr uint16_t kOld = 0xA5C3;  // what the store held before a load

// Each test starts with the whole store at kOld and TextLength at 1234, so it can tell apart what
// a load wrote, what it cleared and what it left alone.
struct AnimationLoad : ::testing::Test, BoardFixture {
    void SetUp() override {
        std::ranges::fill(board.display.ColumnStore.Span(0, kColumnStoreWords), kOld);
        board.display.TextLength = 1234;
    }
    // The size is checked along with the words: all_of is true for an empty range, so a store that
    // had been emptied or cut short would otherwise pass.
    bool StoreUntouched() const {
        const auto& s = board.display.ColumnStore;
        return s.size() == kColumnStoreWords &&
               std::all_of(s.begin(), s.end(), [](uint16_t w) { return w == kOld; });
    }
};

}  // namespace

TEST_F(AnimationLoad, BytesGoFromWordZeroLittleEndianAndTheRestStays) {
    // The odd length makes the file stop in the middle of a word: bytes 0-199 fill words 0-99, and
    // byte 200 goes into word 100. A column takes four bytes, which is two words.
    std::string bytes(201, '\0');
    bytes[3] = '\x80';  // column 0: 00 00 00 80, the top dot
    bytes[4] = '\x01';  // column 1: 01 00 00 00, the bottom dot
    bytes[200] = '\x7E';
    WorkingFolder::Write("animate1.ani", bytes);
    ASSERT_TRUE(LoadAnimationFile(board, "animate1.ani"));
    const auto& s = board.display.ColumnStore;
    EXPECT_EQ(board.display.TextLength, 201u);
    EXPECT_EQ(s[0], 0x0000);  // column 0, lower band
    EXPECT_EQ(s[1], 0x8000);  // column 0, upper band: bit 15 is row 0
    EXPECT_EQ(s[2], 0x0001);  // column 1, lower band: bit 0 is row 31
    EXPECT_EQ(s[3], 0x0000);
    EXPECT_EQ(s[99], 0x0000);
    EXPECT_EQ(s[100], 0xA57E);  // odd last byte: only the low half is the file's
    EXPECT_EQ(s[101], kOld);    // a partial last screen shows what the store held
    EXPECT_EQ(s[kColumnStoreWords - 1], kOld);
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(AnimationEnd(192), kAnimationWordsPerScreen);  // one screen, one step
}

TEST_F(AnimationLoad, FileFillingTheStoreExactlyIsTaken) {
    std::string bytes(kColumnStoreBytes, '\x11');
    // A last byte unlike the others proves that the end of the file arrives too, as the high half
    // of the last word: 0x2211.
    bytes.back() = '\x22';
    WorkingFolder::Write("animate10.ani", bytes);
    ASSERT_TRUE(LoadAnimationFile(board, "animate10.ani"));
    EXPECT_EQ(board.display.TextLength, kColumnStoreBytes);
    EXPECT_EQ(board.display.ColumnStore.size(), kColumnStoreWords);
    EXPECT_EQ(board.display.ColumnStore[0], 0x1111);
    EXPECT_EQ(board.display.ColumnStore.back(), 0x2211);
}

TEST_F(AnimationLoad, FailuresWarnAndLeaveTheStoreAlone) {
    // One byte over the store's size, the first length past the exact fit that the test above
    // accepts.
    WorkingFolder::Write("animate2.ani", std::string(kColumnStoreBytes + 1, '\x11'));
    ::mkdir("animate3.ani", 0700);
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a load that
    // opened it that way would hang the test.
    ASSERT_EQ(::mkfifo("animate4.ani", 0600), 0);  // must not block
    struct Case {
        const char* name;
        RecordingHost::Warning warning;
    } cases[] = {
        {"animate2.ani", {"animate2.aniのファイルが大きすぎます。", "エラー発生！"}},
        {"animate3.ani", {"animate3.aniのファイルが大きすぎます。", "エラー発生！"}},
        {"animate4.ani", {"animate4.aniのファイルが大きすぎます。", "エラー発生！"}},
        {"animate5.ani", {InCurrentFolder("animate5.ani") + "がありません。", "エラー発生！"}},
    };
    for (const Case& c : cases) {
        host.warnings.clear();
        // Set anew for each case; otherwise the 0 left by one failure would hide that the next one
        // did not clear the length.
        board.display.TextLength = 1234;
        EXPECT_FALSE(LoadAnimationFile(board, c.name)) << c.name;
        EXPECT_EQ(board.display.TextLength, 0u) << c.name;
        EXPECT_EQ(host.warnings, std::vector<RecordingHost::Warning>{c.warning});
        EXPECT_TRUE(StoreUntouched()) << c.name;
    }
}

TEST_F(AnimationLoad, ColoursComeFromTheAnimationSettings) {
    board.settings.animatecolor_d = 3, board.settings.animatecolor_e = 5,
    board.settings.animatecolor_b = 6;
    SetAnimationColours(board);
    const StripPalette& main = board.colours.strips[DotStripMain];
    EXPECT_EQ(main.unlit, LedRgb(3));
    EXPECT_EQ(main.lit, LedRgb(5));
    EXPECT_EQ(main.background, LedRgb(6));
    EXPECT_EQ(board.colours.windowBackgroundCode, 6);
}
