// SPDX-License-Identifier: MIT
#include "bmp48.h"

namespace glint {
namespace {

constexpr size_t kSizeLowByteOffset = 2;
constexpr size_t kWidthLowByteOffset = 18;

void PutLe32(std::string& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>(value >> (8 * i));
}

void PutLe16(std::string& out, size_t offset, uint16_t value) {
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>(value >> 8);
}

// Byte and bit of dot (row from the top, column) in the file.
size_t PixelByte(size_t row, size_t column) {
    return kBmp48PixelOffset + (kScreenRows - 1 - row) * kBmp48RowBytes + column / 8;
}
uint8_t PixelMask(size_t column) { return static_cast<uint8_t>(0x80 >> (column % 8)); }

}  // namespace

std::string EncodeBmp48(const ScreenWords& screen) {
    std::string file(kBmp48FileSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    PutLe32(file, 2, kBmp48FileSize);
    PutLe32(file, 10, kBmp48PixelOffset);
    PutLe32(file, 14, 40);  // information header size
    PutLe32(file, 18, kScreenColumns);
    PutLe32(file, 22, kScreenRows);  // positive: bottom-up
    PutLe16(file, 26, 1);            // planes
    PutLe16(file, 28, 1);            // bits per pixel
    PutLe32(file, 34, kScreenRows * kBmp48RowBytes);
    PutLe32(file, 46, 2);           // colours used
    PutLe32(file, 50, 2);           // important colours
    PutLe32(file, 58, 0xFFFFFFFF);  // colour 1 white; colour 0 stays black
    for (size_t row = 0; row < kScreenRows; ++row) {
        for (size_t column = 0; column < kScreenColumns; ++column) {
            const bool lit = screen[column] >> (kScreenRows - 1 - row) & 1;
            if (!lit) file[PixelByte(row, column)] |= static_cast<char>(PixelMask(column));
        }
    }
    return file;
}

std::optional<ScreenWords> DecodeBmp48(std::string_view file) {
    if (file.size() != kBmp48FileSize) return std::nullopt;
    if (static_cast<uint8_t>(file[kSizeLowByteOffset]) != (kBmp48FileSize & 0xFF) ||
        static_cast<uint8_t>(file[kWidthLowByteOffset]) != kScreenColumns)
        return std::nullopt;
    ScreenWords screen{};
    for (size_t row = 0; row < kScreenRows; ++row) {
        for (size_t column = 0; column < kScreenColumns; ++column) {
            const bool white =
                static_cast<uint8_t>(file[PixelByte(row, column)]) & PixelMask(column);
            if (!white) screen[column] |= uint32_t{1} << (kScreenRows - 1 - row);
        }
    }
    return screen;
}

}  // namespace glint
