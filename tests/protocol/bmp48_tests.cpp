// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bmp48.h"
#include "protocol.h"

using namespace glint;

namespace {

// Checks the codec between a 48 by 32 dot screen and a one-bit BMP file. A screen is one 32-bit
// word for each column with the top dot in the highest bit, while the file stores rows from the
// bottom up, so both directions have to turn the picture. The tests read header fields from the
// raw bytes, change single pixels and decode damaged copies.
uint8_t At(const std::string& file, size_t offset) { return static_cast<uint8_t>(file[offset]); }

uint32_t Le32(const std::string& file, size_t offset) {
    // The top byte is widened before the shift because a uint8_t promotes to int, and 0xFF << 24
    // does not fit in one.
    return At(file, offset) | At(file, offset + 1) << 8 | At(file, offset + 2) << 16 |
           static_cast<uint32_t>(At(file, offset + 3)) << 24;
}

}  // namespace

TEST(Bmp48, BlankScreenWritesTheStandardHeaderAndWhiteRows) {
    const std::string file = EncodeBmp48(ScreenWords{});
    ASSERT_EQ(file.size(), kBmp48FileSize);
    EXPECT_EQ(file.substr(0, 2), "BM");
    // 62 bytes of header and palette plus 32 rows of 8 bytes.
    EXPECT_EQ(Le32(file, 2), 318u);
    EXPECT_EQ(Le32(file, 10), 62u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), 48u);
    EXPECT_EQ(Le32(file, 22), 32u);
    EXPECT_EQ(Le32(file, 26), 0x00010001u);  // planes 1, 1 bit per pixel
    EXPECT_EQ(Le32(file, 34), 256u);
    EXPECT_EQ(Le32(file, 46), 2u);
    EXPECT_EQ(Le32(file, 54), 0u);           // colour 0 black
    EXPECT_EQ(Le32(file, 58), 0xFFFFFFFFu);  // colour 1 white
    for (size_t row = 0; row < kScreenRows; ++row) {
        const std::string bytes = file.substr(kBmp48PixelOffset + row * 8, 8);
        // 48 pixels fill 6 bytes and rows are padded to a multiple of 4, hence two zero bytes. The
        // explicit length keeps them, since a plain literal would end at the first zero.
        EXPECT_EQ(bytes, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00", 8)) << row;
    }
}

TEST(Bmp48, TopLeftBlackPixelIsTheTopDotOfColumnZero) {
    // Stored rows run bottom-up: the top row is the last one in the file.
    std::string file = EncodeBmp48(ScreenWords{});
    // 0x7F clears the highest bit, the leftmost pixel; a 0 bit is black and becomes a set dot.
    file[kBmp48PixelOffset + 31 * 8] = static_cast<char>(0x7F);
    const auto screen = DecodeBmp48(file);
    ASSERT_TRUE(screen.has_value());
    ScreenWords expected{};
    expected[0] = 0x80000000u;
    EXPECT_EQ(*screen, expected);
    EXPECT_EQ(EncodeSlide(*screen), "80000000" + std::string(376, '0'));

    // Bottom-right dot: first stored row, byte 5, lowest bit.
    file = EncodeBmp48(ScreenWords{});
    file[kBmp48PixelOffset + 5] = static_cast<char>(0xFE);
    expected = {};
    expected[47] = 1;
    EXPECT_EQ(DecodeBmp48(file).value(), expected);
}

TEST(Bmp48, RoundTripsEveryDotPattern) {
    std::mt19937 random(5800);
    ScreenWords patterns[3] = {};
    patterns[1].fill(0xFFFFFFFFu);
    for (auto& word : patterns[2]) word = random();
    for (const auto& screen : patterns) EXPECT_EQ(DecodeBmp48(EncodeBmp48(screen)).value(), screen);
}

TEST(Bmp48, RefusesOtherSizesAndWidths) {
    const std::string good = EncodeBmp48(ScreenWords{});
    std::string wrongSizeByte = good;
    // 318 is 0x13E, so 0x3F makes the header claim 319 bytes while the file still has 318.
    wrongSizeByte[2] = 0x3F;
    std::string wrongWidth = good;
    wrongWidth[18] = 32;
    struct Case {
        const char* name;
        // 190 is 62 plus 32 rows of 4 bytes, the size of a 32 by 32 file.
        std::string file;
    } cases[] = {
        {"32 x 32 file", good.substr(0, 190)}, {"one byte short", good.substr(0, 317)},
        {"one byte long", good + '\0'},        {"empty", ""},
        {"size byte", wrongSizeByte},          {"width byte", wrongWidth},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeBmp48(c.file).has_value()) << c.name;
}
