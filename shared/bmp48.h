// SPDX-License-Identifier: MIT
// The 48 x 32 one-bit Windows bitmap (318 bytes, bottom-up rows) that the
// editor exports and the slide sender reads, converted to and from column words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glint {

inline constexpr size_t kScreenColumns = 48;
inline constexpr size_t kScreenRows = 32;
// One screen: column 0 on the left; in each word bit 31 is the top row, bit 0
// the bottom row, a set bit a lit dot.
using ScreenWords = std::array<uint32_t, kScreenColumns>;

inline constexpr size_t kBmp48FileSize = 318;
inline constexpr size_t kBmp48PixelOffset = 62;
inline constexpr size_t kBmp48RowBytes = 8;  // 6 bytes of pixels, 2 of padding

// A 48 x 32 picture in any BMP layout is far smaller: the most that a reader
// of such files needs to look at.
inline constexpr size_t kScreenBitmapMaxBytes = 64 * 1024;

// A picture file read as a screen.
enum class ScreenBitmapStatus {
    Ok,          // screen holds it
    WrongSize,   // a picture, but not 48 x 32 ("サイズが合いません。")
    Unreadable,  // not a picture in a layout the reader knows
};
struct ScreenBitmap {
    ScreenBitmapStatus status = ScreenBitmapStatus::Unreadable;
    ScreenWords screen{};
};

// The file for a screen: black pixels for lit dots, white for dark ones.
std::string EncodeBmp48(const ScreenWords& screen);

// The screen held in a file: a dot is lit where the pixel has colour index 0.
// nullopt unless the file is exactly 318 bytes with the size and width low
// bytes 0x3E and 0x30; no other header field is looked at, so files from other
// programs with a differing colour table still load.
std::optional<ScreenWords> DecodeBmp48(std::string_view file);

}  // namespace glint
