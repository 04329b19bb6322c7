// SPDX-License-Identifier: MIT
// The slide page's 25 picture slots: their grid in page pixels, the stored
// file names ("SlideBmpName%d" in section "Data") and reading a slot's
// 48 x 32 bitmap file.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bmp48.h"
#include "profile_store.h"

namespace glint {

inline constexpr int kSlideGridSize = 5;  // columns and rows
inline constexpr int kSlideSlots = kSlideGridSize * kSlideGridSize;
// Slot (c, r) has its top-left dot at (kSlideLeft + kSlidePitchX * c,
// kSlideTop + kSlidePitchY * r) in page pixels, one pixel per dot.
inline constexpr int kSlideLeft = 43;
inline constexpr int kSlideTop = 45;
inline constexpr int kSlidePitchX = 70;
inline constexpr int kSlidePitchY = 55;
// No cell: the hover value before the mouse first moves over the page.
inline constexpr int kNoCell = 6;

struct SlideCell {
    int column = kNoCell;
    int row = kNoCell;
    bool Hit() const { return column != kNoCell && row != kNoCell; }
    int Slot() const { return column + kSlideGridSize * row; }
    bool operator==(const SlideCell&) const = default;
};

// The cell under a page pixel: column c for 43 + 70c < x < 91 + 70c and row r
// for 45 + 55r < y < 78 + 55r; anything else is no cell.
SlideCell HitSlideCell(int x, int y);

// Stored name of a slot (cp932 path); empty when none.
std::string SlideNameValue(int slot);  // "SlideBmpName%d"

struct SlideFile {
    enum class Status { Ok, Missing, WrongSize, Unreadable, Error };
    Status status = Status::Error;
    ScreenWords screen{};  // set when Ok
};

// Turns a file's first bytes (at most kScreenBitmapMaxBytes) into a screen.
using ScreenBitmapDecoder = std::function<ScreenBitmap(std::string_view file)>;

// The one layout readable without an image library: anything but a 318-byte
// file with the size and width bytes of a 48 x 32 one-bit bitmap is
// WrongSize. Dark pixels are lit: when the colour table holds the lighter
// colour first, the picture is read inverted.
ScreenBitmap DecodeSlideBmp48(std::string_view file);

// Reads a slot's bitmap through decode (the program passes one that knows
// every BMP layout). Missing and Error come from the file system, before
// anything is decoded; no more than kScreenBitmapMaxBytes are read.
SlideFile ReadSlideFile(const std::string& path,
                        const ScreenBitmapDecoder& decode = DecodeSlideBmp48);

class SlideSlots {
public:
    // Names as stored; pictures all dark.
    void LoadNames(const ProfileStore& store);
    // Sets and stores a slot's name (empty erases it).
    void StoreName(ProfileStore& store, int slot, const std::string& name);

    const std::string& Name(int slot) const { return names_[static_cast<size_t>(slot)]; }
    const ScreenWords& Picture(int slot) const { return pictures_[static_cast<size_t>(slot)]; }
    void SetPicture(int slot, const ScreenWords& screen) {
        pictures_[static_cast<size_t>(slot)] = screen;
    }

private:
    std::array<ScreenWords, kSlideSlots> pictures_{};
    std::array<std::string, kSlideSlots> names_;
};

}  // namespace glint
