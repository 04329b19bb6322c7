#include "slide_slots.h"

#include <sys/stat.h>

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

int Brightness(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) + static_cast<unsigned char>(bytes[at + 1]) +
           static_cast<unsigned char>(bytes[at + 2]);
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

SlideFile ReadSlideFile(const std::string& path) {
    SlideFile result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        result.status = errno == ENOENT ? SlideFile::Status::Missing : SlideFile::Status::Error;
        return result;
    }
    if (!S_ISREG(info.st_mode)) return result;
    if (info.st_size != static_cast<off_t>(kBmp48FileSize)) {
        result.status = SlideFile::Status::WrongSize;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(kBmp48FileSize, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return result;
    const auto screen = DecodeBmp48(bytes);
    if (!screen) {
        result.status = SlideFile::Status::WrongSize;
        return result;
    }
    result.status = SlideFile::Status::Ok;
    result.screen = *screen;
    // Colour 0 is lit. Most writers put black there, but some (ImageMagick)
    // put white first; black must light the dots either way.
    if (Brightness(bytes, kColour0) > Brightness(bytes, kColour1))
        for (uint32_t& word : result.screen) word = ~word;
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
