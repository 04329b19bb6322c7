// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ani_format.h"
#include "scratch_dir.h"

using namespace glint;
namespace fs = std::filesystem;

namespace {

// Checks the animation file format from byte layout up to saving on disk, using real files in a
// scratch folder. A screen is 48 column words of 4 bytes, 192 bytes in all, and a file is nothing
// but screens one after another, with no header. The tests write raw bytes and read them through
// ReadAniFile, or save screens with WriteAniFile and compare the raw bytes, so that a mistake
// shared by the encoder and the decoder still shows.
class AniFile : public ::testing::Test {
protected:
    std::string Write(const std::vector<uint8_t>& bytes, const char* name = "a.ani") {
        std::string path = (dir_ / name).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller opens it by path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Stream buffer iterators skip no whitespace, so bytes such as 0x0A and 0x20 come back
    // unchanged.
    std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    glint::testing::ScratchDir scratch_;
    // Initialised from scratch_, so it must stay declared after it.
    const fs::path dir_{scratch_.Path()};
};

}  // namespace

TEST_F(AniFile, LengthCheckAcceptsWholeScreensUpToEightHundred) {
    // A good length is a multiple of 192 from 192 to 153600, so 384 / 192 gives 2 screens. Zero
    // has a status of its own, apart from a wrong length.
    struct Case {
        uint64_t length;
        AniReadStatus status;
        size_t screens;
    } cases[] = {
        {0, AniReadStatus::Empty, 0},
        {191, AniReadStatus::NotAnimation, 0},
        {192, AniReadStatus::Ok, 1},
        {193, AniReadStatus::NotAnimation, 0},
        {384, AniReadStatus::Ok, 2},
        {153600, AniReadStatus::Ok, 800},
        {153600 + 192, AniReadStatus::NotAnimation, 0},  // 801 screens
        {153601, AniReadStatus::NotAnimation, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckAniLength(c.length), c.status) << c.length;
        // The whole file path, with real files: nothing is read from a rejected one.
        std::vector<uint8_t> bytes(c.length, 0x5A);
        AniReadResult r = ReadAniFile(Write(bytes));
        EXPECT_EQ(r.status, c.status) << c.length;
        EXPECT_EQ(r.screens.size(), c.screens) << c.length;
    }
}

TEST_F(AniFile, ColumnWordsAreLittleEndianWithBit31OnTop) {
    std::vector<uint8_t> bytes(192, 0);
    bytes[0] = 0x00, bytes[1] = 0x00, bytes[2] = 0x00, bytes[3] = 0x80;  // column 0: top dot
    bytes[4] = 0x01;                                                     // column 1: bottom dot
    // The lowest byte comes first, so 78 56 34 12 reads as 0x12345678. In the same way 00 00 00 80
    // in column 0 is 0x80000000, the top row alone.
    bytes[188] = 0x78, bytes[189] = 0x56, bytes[190] = 0x34, bytes[191] = 0x12;  // column 47
    AniReadResult r = ReadAniFile(Write(bytes));
    ASSERT_EQ(r.status, AniReadStatus::Ok);
    ASSERT_EQ(r.screens.size(), 1u);
    const AniScreen& s = r.screens[0];
    EXPECT_EQ(s[0], kAniTopRow >> 0);  // row 0 lit, rows 1..31 dark
    EXPECT_EQ(s[1], kAniTopRow >> 31);
    EXPECT_EQ(s[47], 0x12345678u);
    for (int c = 2; c < 47; ++c) EXPECT_EQ(s[c], 0u) << c;
    // And back to the same bytes.
    EXPECT_EQ(EncodeAniScreens(r.screens), bytes);
}

TEST_F(AniFile, ScreensFollowEachOtherInFileOrder) {
    std::vector<AniScreen> screens(3);
    // Gives each column of each screen its own word, so a swap of columns or screens cannot pass
    // unnoticed. The inputs s * 1000 + c differ because c stays below 48, and multiplying by an
    // odd number modulo 2^32 keeps them different.
    for (size_t s = 0; s < screens.size(); ++s)
        for (int c = 0; c < kAniColumns; ++c) screens[s][c] = uint32_t(s * 1000 + c) * 2654435761u;
    std::vector<uint8_t> bytes = EncodeAniScreens(screens);
    ASSERT_EQ(bytes.size(), 3 * 192u);
    // Column c of screen s (from 1) at (s - 1) * 192 + c * 4; row 0 is the last byte's bit 7.
    EXPECT_EQ(bytes[192 + 5 * 4 + 3], uint8_t(screens[1][5] >> 24));
    EXPECT_EQ(bytes[2 * 192 + 47 * 4], uint8_t(screens[2][47]));
    EXPECT_EQ(DecodeAniScreens(bytes), screens);
}

TEST_F(AniFile, SavingANewDocumentWrites1920ZeroBytes) {
    std::string path = (dir_ / "new.ani").string();
    std::vector<AniScreen> blank(10, AniScreen{});
    ASSERT_TRUE(WriteAniFile(path, blank));
    EXPECT_EQ(Bytes(path), std::vector<uint8_t>(1920, 0));
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AniFile, SavingReplacesTheWholeFileAndKeepsItsMode) {
    // Starts with 7104 bytes of 0xFF and saves only 384, so any old tail left behind would fail
    // the comparison.
    std::string path = Write(std::vector<uint8_t>(37 * 192, 0xFF), "old.ani");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::vector<AniScreen> two(2, AniScreen{});
    two[1][3] = 0xA5A5A5A5u;
    ASSERT_TRUE(WriteAniFile(path, two));
    EXPECT_EQ(Bytes(path), EncodeAniScreens(two));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AniFile, FailedSaveLeavesTheTargetAlone) {
    // The folder does not exist: no temporary file can be made.
    std::string path = (dir_ / "missing" / "x.ani").string();
    EXPECT_FALSE(WriteAniFile(path, std::vector<AniScreen>(1)));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AniFile, WhatIsNotARegularReadableFileCannotBeRead) {
    EXPECT_EQ(ReadAniFile((dir_ / "none.ani").string()).status, AniReadStatus::CannotRead);
    EXPECT_EQ(ReadAniFile(dir_.string()).status, AniReadStatus::CannotRead);
    std::string fifo = (dir_ / "fifo.ani").string();
    // Nothing opens this FIFO for writing, and a plain blocking open for reading would wait for a
    // writer forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadAniFile(fifo).status, AniReadStatus::CannotRead);  // and does not hang
}
