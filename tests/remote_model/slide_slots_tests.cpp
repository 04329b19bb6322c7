// SPDX-License-Identifier: MIT
// Slide slots: bitmap files to slide commands, hit testing and stored names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bmp48.h"
#include "profile_store.h"
#include "remote_commands.h"
#include "scratch_dir.h"
#include "slide_slots.h"

using namespace glint;
namespace fs = std::filesystem;

namespace {

class SlideFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A white 48 x 32 bitmap as Windows writes it: colour 0 black, 1 white.
    static std::string WhiteBitmap() { return EncodeBmp48(ScreenWords{}); }

    glint::testing::ScratchDir scratch_;
    const fs::path dir_{scratch_.Path()};
};

TEST_F(SlideFileTest, OnlyTheTopLeftBlackPixelGivesTheTopBitOfColumnZero) {
    std::string bytes = WhiteBitmap();
    // The top row is the last stored row; its first pixel is bit 7 of byte 0.
    bytes[kBmp48PixelOffset + 31 * kBmp48RowBytes] &= 0x7F;
    const SlideFile file = ReadSlideFile(Write("corner.bmp", bytes));
    ASSERT_EQ(file.status, SlideFile::Status::Ok);
    EXPECT_EQ(file.screen[0], 0x80000000u);
    EXPECT_EQ(SlideCommand(file.screen), "___slide8" + std::string(383, '0'));

    const SlideFile white = ReadSlideFile(Write("white.bmp", WhiteBitmap()));
    ASSERT_EQ(white.status, SlideFile::Status::Ok);
    EXPECT_EQ(SlideCommand(white.screen), "___slide" + std::string(384, '0'));
}

TEST_F(SlideFileTest, BlackPixelsAreLitWhicheverColourTheTableHoldsFirst) {
    ScreenWords picture{};
    picture[0] = 0x80000001u;
    picture[47] = 0x00FF0000u;
    std::string swapped = EncodeBmp48(picture);
    // The same picture with white as colour 0: table entries and pixel bits swapped.
    for (size_t i = 0; i < 4; ++i) std::swap(swapped[54 + i], swapped[58 + i]);
    for (size_t i = kBmp48PixelOffset; i < swapped.size(); ++i) swapped[i] = char(~swapped[i]);
    EXPECT_EQ(ReadSlideFile(Write("black.bmp", EncodeBmp48(picture))).screen, picture);
    EXPECT_EQ(ReadSlideFile(Write("white.bmp", swapped)).screen, picture);
}

TEST_F(SlideFileTest, WrongSizesAndHeadersAreRefusedAndAMissingFileIsNamed) {
    const std::string good = WhiteBitmap();
    std::string badWidth = good;
    badWidth[18] = 0x20;
    std::string badSize = good;
    badSize[2] = 0x3F;
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"short.bmp", good.substr(0, 317)},  // a stored file cut short
        {"long.bmp", good + '\0'},
        {"32x32.bmp", std::string(190, '\0')},
        {"width.bmp", badWidth},
        {"size.bmp", badSize},
    };
    for (const auto& r : refused)
        EXPECT_EQ(ReadSlideFile(Write(r.name, r.bytes)).status, SlideFile::Status::WrongSize)
            << r.name;
    EXPECT_EQ(ReadSlideFile((dir_ / "gone.bmp").string()).status, SlideFile::Status::Missing);
    EXPECT_EQ(ReadSlideFile(dir_.string()).status, SlideFile::Status::Error);
}

TEST(SlideGridTest, HitsFollowTheStrictSlotBorders) {
    const struct {
        int x, y;
        SlideCell cell;
    } cases[] = {
        {44, 46, {0, 0}},    // first pixels inside
        {43, 46, {}},        // the slot's own first column is a border
        {44, 45, {}},        // and its first row
        {90, 77, {0, 0}},    // last pixels inside
        {91, 60, {}},        // 43 + 48: past the picture
        {60, 78, {}},        // 45 + 33
        {114, 101, {1, 1}},  // slot 6 starts at (113, 100)
        {43 + 280 + 1, 45 + 220 + 1, {4, 4}},
        {43 + 350 + 1, 60, {}},  // no sixth column
        {0, 0, {}},
        {-5, 60, {}},
    };
    for (const auto& c : cases) {
        const SlideCell cell = HitSlideCell(c.x, c.y);
        EXPECT_EQ(cell, c.cell) << c.x << "," << c.y;
    }
    EXPECT_EQ(HitSlideCell(114, 101).Slot(), 6);
    EXPECT_EQ(HitSlideCell(43 + 281, 45 + 221).Slot(), 24);
}

TEST(SlideSlotsTest, NamesLoadFromAndStoreToTheirValues) {
    MemoryProfileStore store;
    store.Seed("Data", "SlideBmpName3", "/tmp/a.bmp");
    store.Seed("Data", "SlideBmpName24", "/tmp/z.bmp");
    SlideSlots slots;
    slots.LoadNames(store);
    EXPECT_EQ(slots.Name(3), "/tmp/a.bmp");
    EXPECT_EQ(slots.Name(24), "/tmp/z.bmp");
    EXPECT_EQ(slots.Name(0), "");
    slots.StoreName(store, 3, "");
    EXPECT_EQ(slots.Name(3), "");
    ASSERT_EQ(store.Writes().size(), 1u);
    EXPECT_EQ(store.Writes()[0].name, "SlideBmpName3");
    EXPECT_EQ(store.Writes()[0].value, "");
}

}  // namespace
