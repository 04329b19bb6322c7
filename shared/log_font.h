// The fourteen fields of a logical font request, as the settings store them.
// lfHeight < 0 asks for a character height of -lfHeight pixels.
#pragma once

#include <cstdint>
#include <string>

namespace glint {

struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 128;
    uint8_t lfOutPrecision = 3;
    uint8_t lfClipPrecision = 2;
    uint8_t lfQuality = 1;
    uint8_t lfPitchAndFamily = 49;
    std::string lfFaceName;  // cp932, at most kMaxFaceNameBytes

    static constexpr size_t kMaxFaceNameBytes = 31;

    bool operator==(const LogFont&) const = default;
};

// "ＭＳ ゴシック" in cp932: the stored default face of both fonts.
const std::string& DefaultFaceName();

// The system's default font request of the given height (the other fields at
// their stored defaults); also the fixed clock font at height -16.
LogFont DefaultLogFont(int32_t height);

}  // namespace glint
