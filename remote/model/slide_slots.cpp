// SPDX-License-Identifier: MIT
#include "slide_slots.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "remote_settings.h"

namespace glint {
namespace {

// Column or row index of a coordinate, or kNoCell.
int CellIndex(int v, int origin, int pitch, int extent) {
    for (int i = 0; i < kSlideGridSize; ++i) {
        const int first = origin + pitch * i;
        if (first < v && v < first + extent) return i;
    }
    return kNoCell;
}

// Offsets of the two colour-table entries (blue, green, red, reserved).
constexpr size_t kColour0 = 54;
constexpr size_t kColour1 = 58;

int Brightness(std::string_view bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) + static_cast<unsigned char>(bytes[at + 1]) +
           static_cast<unsigned char>(bytes[at + 2]);
}

// A bitmap shorter than its header says (a copy that stopped early) would
// send a picture with made-up rows; it is refused as a file of the wrong size.
// A header that states no size (0) is taken at its word.
bool CutShort(std::string_view bytes, off_t fileSize) {
    if (bytes.size() < 6 || bytes.substr(0, 2) != "BM") return false;
    uint32_t stated = 0;
    for (size_t i = 5; i >= 2; --i) stated = stated << 8 | static_cast<unsigned char>(bytes[i]);
    return static_cast<off_t>(stated) > fileSize;
}

}  // namespace

SlideCell HitSlideCell(int x, int y) {
    // Both borders are strict: a slot's first pixel column and row are not
    // part of it, while the row just below its picture is.
    SlideCell cell{CellIndex(x, kSlideLeft, kSlidePitchX, int(kScreenColumns)),
                   CellIndex(y, kSlideTop, kSlidePitchY, int(kScreenRows) + 1)};
    if (!cell.Hit()) return {};
    return cell;
}

std::string SlideNameValue(int slot) { return "SlideBmpName" + std::to_string(slot); }

ScreenBitmap DecodeSlideBmp48(std::string_view file) {
    ScreenBitmap picture{ScreenBitmapStatus::WrongSize, {}};
    const auto screen = DecodeBmp48(file);
    if (!screen) return picture;
    picture.status = ScreenBitmapStatus::Ok;
    picture.screen = *screen;
    // Colour 0 is lit. Most writers put black there, but some (ImageMagick)
    // put white first; black must light the dots either way.
    if (Brightness(file, kColour0) > Brightness(file, kColour1))
        for (uint32_t& word : picture.screen) word = ~word;
    return picture;
}

SlideFile ReadSlideFile(const std::string& path, const ScreenBitmapDecoder& decode) {
    SlideFile result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        result.status = errno == ENOENT ? SlideFile::Status::Missing : SlideFile::Status::Error;
        return result;
    }
    if (!S_ISREG(info.st_mode)) return result;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::min(static_cast<size_t>(info.st_size), kScreenBitmapMaxBytes), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return result;
    // The exact 318-byte form has always been taken whatever its other header
    // fields say; only other layouts are held to their stated size.
    if (info.st_size != static_cast<off_t>(kBmp48FileSize) && CutShort(bytes, info.st_size)) {
        result.status = SlideFile::Status::WrongSize;
        return result;
    }
    const ScreenBitmap picture = decode(bytes);
    switch (picture.status) {
        case ScreenBitmapStatus::Ok:
            result.status = SlideFile::Status::Ok;
            result.screen = picture.screen;
            break;
        case ScreenBitmapStatus::WrongSize:
            result.status = SlideFile::Status::WrongSize;
            break;
        case ScreenBitmapStatus::Unreadable:
            result.status = SlideFile::Status::Unreadable;
            break;
    }
    return result;
}

void SlideSlots::LoadNames(const ProfileStore& store) {
    for (int slot = 0; slot < kSlideSlots; ++slot)
        names_[static_cast<size_t>(slot)] =
            store.GetString(kRemoteSection, SlideNameValue(slot), std::string());
}

void SlideSlots::StoreName(ProfileStore& store, int slot, const std::string& name) {
    names_[static_cast<size_t>(slot)] = name;
    store.WriteString(kRemoteSection, SlideNameValue(slot), name);
}

}  // namespace glint
