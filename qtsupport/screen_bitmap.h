// SPDX-License-Identifier: MIT
// A 48 x 32 screen from a BMP file in any layout Qt's reader knows: 1, 4, 8,
// 16, 24 or 32 bits per pixel, with or without a colour table, any
// information header (40-byte, V4, V5), rows bottom-up or top-down. Dark
// pixels are lit dots, whatever order the colour table has. The editor's
// bitmap import and the remote's slide pictures read files through this.
#pragma once

#include <string_view>

#include "bmp48.h"

namespace glint {

// file: the file's bytes from its start; more than kScreenBitmapMaxBytes are
// never needed. WrongSize when it is a bitmap of another size, Unreadable
// when it is not a bitmap at all (only BMP is tried, whatever the bytes are).
ScreenBitmap DecodeScreenBitmap(std::string_view file);
// The same for a picture of the named Qt image format ("bmp", "png"); only
// that format is tried.
ScreenBitmap DecodeScreenPicture(std::string_view file, const char* format);

}  // namespace glint
