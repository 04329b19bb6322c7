// SPDX-License-Identifier: MIT
// The fourteen fields of a logical font request, as the settings store them,
// and their load/save rules against a ProfileStore section.
// lfHeight < 0 asks for a character height of -lfHeight pixels.
#pragma once

#include <cstdint>
#include <string>

#include "profile_store.h"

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

// The fourteen values of a section ("lfHeight" ... "lfFaceName"); a missing
// value takes the default font's, the byte fields keep their low byte and the
// face name is cut to 31 bytes on a character boundary. Never writes.
LogFont LoadLogFont(const ProfileStore& store, const char* section, int32_t defaultHeight);
void SaveLogFont(ProfileStore& store, const char* section, const LogFont& font);

}  // namespace glint
