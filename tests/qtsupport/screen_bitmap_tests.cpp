// SPDX-License-Identifier: MIT
// Screens read from BMP files in the layouts other programs write (files made
// by ImageMagick, see data/README.md), top-down ones made from them, our own
// exact 318-byte form, and what is refused: another size, or no bitmap.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <random>
#include <string>

#include "bmp_layouts.h"
#include "screen_bitmap.h"

namespace glint {
namespace {

namespace fs = std::filesystem;
using testing::kBmpLayoutData;
using testing::ReadBmpFile;
using testing::TopDown;

// Hands whole BMP files, as byte strings, to DecodeScreenBitmap and checks both parts of its
// answer, the status and the screen words. Sample files in different layouts must all give the one
// picture that LayoutPicture returns; after them come round trips through EncodeBmp48, a file cut
// short, and input that must be refused as WrongSize or Unreadable. Lit is how the tests look at a
// single dot: the word is the column and its highest bit is the top row, so row 0 is bit 31 and
// row 31 is bit 0.
bool Lit(const ScreenWords& s, int column, int row) { return s[size_t(column)] >> (31 - row) & 1; }

// One row of the layout table. The file name is relative to kBmpLayoutData, and topDown means the
// bytes go through TopDown before they are decoded, so one file can serve two rows.
struct Layout {
    const char* name;
    const char* file;
    bool topDown;
};

// googletest finds this by argument-dependent lookup and prints the layout's name in failure
// output instead of the struct's raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class ScreenBitmapLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ScreenBitmapLayoutTest, ReadsThePictureRightWayUpWithDarkPixelsLit) {
    std::string file = ReadBmpFile(kBmpLayoutData / GetParam().file);
    // Stops here when the sample could not be read, so that neither TopDown nor the decoder is
    // blamed for an empty string.
    ASSERT_FALSE(file.empty());
    if (GetParam().topDown) file = TopDown(file);
    const ScreenBitmap picture = DecodeScreenBitmap(file);
    ASSERT_EQ(picture.status, ScreenBitmapStatus::Ok);
    EXPECT_EQ(picture.screen, testing::LayoutPicture());
    EXPECT_TRUE(Lit(picture.screen, 0, 0));
    EXPECT_FALSE(Lit(picture.screen, 0, 31));  // upside down would light this one
    EXPECT_FALSE(Lit(picture.screen, 21, 20));
}

// The last argument turns each name into part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ScreenBitmapLayoutTest,
    ::testing::Values(Layout{"v4_header_1bit_white_first", "v4_1bit.bmp", false},
                      Layout{"exact_318_bytes_white_first", "v3_1bit.bmp", false},
                      Layout{"v5_header_4bit", "v5_4bit.bmp", false},
                      Layout{"v5_header_8bit", "v5_8bit.bmp", false},
                      Layout{"rle8", "v3_8bit_rle.bmp", false},
                      Layout{"info_header_24bit", "v3_24bit.bmp", false},
                      Layout{"v5_header_24bit", "v5_24bit.bmp", false},
                      Layout{"v5_header_32bit_bitfields", "v5_32bit.bmp", false},
                      Layout{"top_down_1bit_318_bytes", "v3_1bit.bmp", true},
                      Layout{"top_down_v4_1bit", "v4_1bit.bmp", true},
                      Layout{"top_down_4bit", "v5_4bit.bmp", true},
                      Layout{"top_down_24bit", "v5_24bit.bmp", true}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// Our own export, black first in its colour table, reads back dot for dot.
TEST(ScreenBitmapTest, OurOwn318ByteFileReadsBackAsItWasWritten) {
    // The fixed seed gives the same four random screens on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::vector<ScreenWords> screens{ScreenWords{}, testing::LayoutPicture()};
    ScreenWords all;
    all.fill(0xFFFFFFFFu);
    screens.push_back(all);
    for (int i = 0; i < 4; ++i) {
        ScreenWords s;
        // The generator yields 32-bit values, one for each column word, so all 32 rows take part.
        for (uint32_t& w : s) w = random();
        screens.push_back(s);
    }
    for (const ScreenWords& s : screens) {
        const ScreenBitmap picture = DecodeScreenBitmap(EncodeBmp48(s));
        ASSERT_EQ(picture.status, ScreenBitmapStatus::Ok);
        EXPECT_EQ(picture.screen, s);
    }
}

// Bytes missing at the end read as 0, colour 0: black in our own file.
TEST(ScreenBitmapTest, AFileCutShortReadsItsMissingBytesAsZero) {
    // A 48-dot row is 6 bytes padded to 8, so the 16 bytes cut off below are two rows. Rows are
    // stored bottom-up, which makes them the top two: on this blank screen only r = 0 and r = 1
    // turn dark, and so lit.
    const std::string file = EncodeBmp48(ScreenWords{});
    for (int pass = 0; pass < 2; ++pass) {  // the same both times: nothing left to chance
        const ScreenBitmap picture = DecodeScreenBitmap(file.substr(0, file.size() - 16));
        ASSERT_EQ(picture.status, ScreenBitmapStatus::Ok);
        for (int c = 0; c < 48; ++c)
            for (int r = 0; r < 32; ++r)
                EXPECT_EQ(Lit(picture.screen, c, r), r < 2) << c << "," << r;
    }
}

// Lets Qt write the image into memory and returns the file's bytes. The check is an EXPECT because
// a fatal ASSERT cannot be used in a function that returns a value.
std::string QtImageFile(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

TEST(ScreenBitmapTest, OtherSizesAndFilesThatAreNoBitmapAreToldApart) {
    QImage big(480, 320, QImage::Format_RGB888);
    big.fill(Qt::white);
    QImage png(48, 32, QImage::Format_RGB888);
    png.fill(Qt::black);
    const std::string ours = EncodeBmp48(testing::LayoutPicture());
    std::string badSignature = ours;
    badSignature[0] = 'X';
    // Pixels said to start far past the end: Qt would leave them as memory held.
    std::string offsetPastTheEnd = ours;
    offsetPastTheEnd.replace(10, 4, std::string("\xff\xff\x00\x28", 4));
    struct Case {
        const char* name;
        std::string file;
        ScreenBitmapStatus status;
    };
    const Case cases[] = {
        {"40 x 32", ReadBmpFile(kBmpLayoutData / "v5_40x32.bmp"), ScreenBitmapStatus::WrongSize},
        {"32 x 32, one bit",
         ReadBmpFile(fs::path(GLINT_SOURCE_DIR) / "tests/editor_ops/data/square_32x32.bmp"),
         ScreenBitmapStatus::WrongSize},
        // Told from its header: the pixels past the first 64 KiB are never needed.
        {"480 x 320, cut to what is read", QtImageFile(big, "BMP").substr(0, kScreenBitmapMaxBytes),
         ScreenBitmapStatus::WrongSize},
        {"a 48 x 32 PNG", QtImageFile(png, "PNG"), ScreenBitmapStatus::Unreadable},
        {"text", "48 x 32, honestly", ScreenBitmapStatus::Unreadable},
        {"empty", "", ScreenBitmapStatus::Unreadable},
        {"no BM signature", badSignature, ScreenBitmapStatus::Unreadable},
        {"header cut short", ours.substr(0, 20), ScreenBitmapStatus::Unreadable},
        {"pixels past the end", offsetPastTheEnd, ScreenBitmapStatus::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenBitmap picture = DecodeScreenBitmap(c.file);
        EXPECT_EQ(picture.status, c.status);
        EXPECT_EQ(picture.screen, ScreenWords{});
    }
}

}  // namespace
}  // namespace glint
