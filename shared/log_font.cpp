// SPDX-License-Identifier: MIT
#include "log_font.h"

#include "cp932.h"

namespace glint {
namespace {

// Moves a LogFont to and from one section of a ProfileStore, each field under its own name.
// Loading starts from DefaultLogFont and asks the store for every field with a default, so an
// empty section still gives a complete request. GetByte narrows the one-byte fields, so a stored
// 256 loads as 0 and -1 as 255.
uint8_t GetByte(const ProfileStore& s, const char* section, const char* name, uint8_t def) {
    return static_cast<uint8_t>(s.GetInt(section, name, def));
}

}  // namespace

// Converted once, on the first call; later calls return a reference to the same string. The ASCII
// name takes over if the conversion yields nothing.
const std::string& DefaultFaceName() {
    static const std::string name = cp932::FromUtf8("ＭＳ ゴシック").value_or("MS Gothic");
    return name;
}

LogFont DefaultLogFont(int32_t height) {
    LogFont f;
    f.lfHeight = height;
    f.lfFaceName = DefaultFaceName();
    return f;
}

LogFont LoadLogFont(const ProfileStore& s, const char* section, int32_t defaultHeight) {
    LogFont f = DefaultLogFont(defaultHeight);
    f.lfHeight = s.GetInt(section, "lfHeight", defaultHeight);
    f.lfWidth = s.GetInt(section, "lfWidth", 0);
    f.lfEscapement = s.GetInt(section, "lfEscapement", 0);
    f.lfOrientation = s.GetInt(section, "lfOrientation", 0);
    // The defaults passed here and below repeat LogFont's member initialisers. Change both
    // together, or a font loaded from an empty section will no longer equal DefaultLogFont.
    f.lfWeight = s.GetInt(section, "lfWeight", 400);
    f.lfItalic = GetByte(s, section, "lfItalic", 0);
    f.lfUnderline = GetByte(s, section, "lfUnderline", 0);
    f.lfStrikeOut = GetByte(s, section, "lfStrikeOut", 0);
    f.lfCharSet = GetByte(s, section, "lfCharSet", 128);
    f.lfOutPrecision = GetByte(s, section, "lfOutPrecision", 3);
    f.lfClipPrecision = GetByte(s, section, "lfClipPrecision", 2);
    f.lfQuality = GetByte(s, section, "lfQuality", 1);
    f.lfPitchAndFamily = GetByte(s, section, "lfPitchAndFamily", 49);
    // The face name field holds 31 bytes; cut on a character boundary so a
    // double-byte character is never split.
    f.lfFaceName = cp932::TruncateOnCharBoundary(
        s.GetString(section, "lfFaceName", DefaultFaceName()), LogFont::kMaxFaceNameBytes);
    return f;
}

// Makes fourteen separate writes and opens no batch itself; hold a ProfileWriteBatch around the
// call to have a file-backed store write its file once.
void SaveLogFont(ProfileStore& s, const char* section, const LogFont& f) {
    s.WriteInt(section, "lfHeight", f.lfHeight);
    s.WriteInt(section, "lfWidth", f.lfWidth);
    s.WriteInt(section, "lfEscapement", f.lfEscapement);
    s.WriteInt(section, "lfOrientation", f.lfOrientation);
    s.WriteInt(section, "lfWeight", f.lfWeight);
    s.WriteInt(section, "lfItalic", f.lfItalic);
    s.WriteInt(section, "lfUnderline", f.lfUnderline);
    s.WriteInt(section, "lfStrikeOut", f.lfStrikeOut);
    s.WriteInt(section, "lfCharSet", f.lfCharSet);
    s.WriteInt(section, "lfOutPrecision", f.lfOutPrecision);
    s.WriteInt(section, "lfClipPrecision", f.lfClipPrecision);
    s.WriteInt(section, "lfQuality", f.lfQuality);
    s.WriteInt(section, "lfPitchAndFamily", f.lfPitchAndFamily);
    // Written uncut: a name over 31 bytes comes back shortened by LoadLogFont.
    s.WriteString(section, "lfFaceName", f.lfFaceName);
}

}  // namespace glint
