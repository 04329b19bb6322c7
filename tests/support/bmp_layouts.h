// SPDX-License-Identifier: MIT
// The 48 x 32 picture that tests/qtsupport/data holds in the BMP layouts other
// programs write (made by ImageMagick, see its README.md), as the screen it
// must give, and a top-down copy of any uncompressed BMP.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bmp48.h"

namespace glint::testing {

inline const std::filesystem::path kBmpLayoutData =
    std::filesystem::path(GLINT_SOURCE_DIR) / "tests/qtsupport/data";

inline std::string ReadBmpFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Black ink (a rectangle from (2,3) to (10,8), the corners (0,0) and (47,31))
// and a dark red dot at (20,20) are lit; light colours stay dark.
inline ScreenWords LayoutPicture() {
    ScreenWords s{};
    auto set = [&s](int column, int row) { s[size_t(column)] |= uint32_t{1} << (31 - row); };
    for (int c = 2; c <= 10; ++c)
        for (int r = 3; r <= 8; ++r) set(c, r);
    set(0, 0);
    set(47, 31);
    set(20, 20);
    return s;
}

// The same picture stored top-down: rows in the opposite order, height negated.
inline std::string TopDown(std::string file) {
    auto le32 = [&file](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(file[at + size_t(i)]);
        return v;
    };
    const uint32_t offset = le32(10);
    const auto width = static_cast<int32_t>(le32(18));
    const auto height = static_cast<int32_t>(le32(22));
    const uint32_t bits = static_cast<uint8_t>(file[28]) | static_cast<uint8_t>(file[29]) << 8;
    EXPECT_EQ(le32(30) == 0 || le32(30) == 3, true) << "compressed rows cannot be turned over";
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    const std::string rows = file.substr(offset, stride * size_t(height));
    for (int32_t r = 0; r < height; ++r)
        file.replace(offset + stride * size_t(r), stride,
                     rows.substr(stride * size_t(height - 1 - r), stride));
    const auto negated = static_cast<uint32_t>(-height);
    for (int i = 0; i < 4; ++i) file[22 + size_t(i)] = static_cast<char>(negated >> (8 * i));
    return file;
}

}  // namespace glint::testing
